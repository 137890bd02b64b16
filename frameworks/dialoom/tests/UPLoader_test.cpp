/*
 * These tests load a real panel bundle through the process-wide UPLoader and check what comes
 * back. Options go straight to the panel, while its request, the reply and the final result pass
 * through the delegate as XML property lists, which the recording delegate parses for the checks.
 * Because the loader is shared by the tests, the fixture empties it after each one. A test that
 * sets a delegate clears it again before that local object goes out of scope.
 */
#include "frameworks/dialoom/UPLoader.h"

#include "platform/core/PropertyList.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/core/notify/NotificationCenter.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using plat::Value;
using plat::ValueRef;

// A delegate that answers the font-data request and keeps the result.
class RecordingDelegate : public UPPanelDelegate {
  public:
    void panelConnected() override { ++connected; }
    void panelDisconnected() override { ++disconnected; }
    std::optional<plat::Data> requestPanelOptions(const plat::Data& request) override {
        requests.push_back(plat::readPropertyList(request).value);
        plat::Data reply;
        // The panel copies this reply into its result under "Reply", so the text "Comic" makes the
        // whole round trip and can be checked at the end.
        plat::writePropertyList(*Value::dictionary({{"Font Data Array", Value::array({Value::string("Comic")})}}),
                                plat::PropertyListFormat::XML, &reply);
        return reply;
    }
    void panelDidEndWithData(const plat::Data& data) override {
        result = plat::readPropertyList(data).value;
    }

    int connected = 0;
    int disconnected = 0;
    std::vector<ValueRef> requests;
    ValueRef result;
};

// A delegate that implements none of the messages.
class SilentDelegate : public UPPanelDelegate {};

class UPLoaderTest : public ::testing::Test {
  protected:
    // An empty path loads nothing and releases the held panel, so the next test starts with none
    // loaded.
    void TearDown() override { UPLoader::sharedInstance().loadPanelFromBundleAtPath(""); }
};

TEST_F(UPLoaderTest, OneLoaderPerProcess) {
    EXPECT_EQ(&UPLoader::sharedInstance(), &UPLoader::sharedInstance());
}

TEST_F(UPLoaderTest, LoadsTheBundlesPrincipalClass) {
    UPLoader& loader = UPLoader::sharedInstance();
    auto panel = loader.loadPanelFromBundleAtPath(DAUBERY_TEST_PANEL);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(loader.isPanelLoaded()); // the panel said so
    EXPECT_EQ(loader.loadedPanel(), panel);
}

TEST_F(UPLoaderTest, RunsModallyAndReturnsItsResult) {
    UPLoader& loader = UPLoader::sharedInstance();
    auto panel = loader.loadPanelFromBundleAtPath(DAUBERY_TEST_PANEL);
    ASSERT_TRUE(panel);
    RecordingDelegate delegate;
    panel->setDelegate(&delegate);
    EXPECT_EQ(delegate.connected, 1);
    // The panel answers with the number under "AnswerWith": 1 here becomes "UPPanelResult" 1,
    // where leaving it out would give 0. The whole dictionary returns under "Echo".
    panel->setPanelOptions(Value::dictionary({{"AnswerWith", Value::integer(1)},
                                              {"Name", Value::string("Preferences")}}));
    panel->setWindowLayer(4);
    // One show and no hide takes the balance from 0 to 1, which is the "Shown" value expected
    // below.
    panel->showWindow();
    // The panel's timer builds and delivers the result inside the modal loop, so the delegate
    // holds it by the time this returns.
    loader.runPanel();
    ASSERT_TRUE(delegate.result);
    EXPECT_EQ(delegate.result->get(kUPPanelResultKey)->asInteger(), 1);
    EXPECT_EQ(delegate.result->get("Echo")->get("Name")->asUTF8(), "Preferences");
    EXPECT_EQ(delegate.result->get("Layer")->asInteger(), 4);
    EXPECT_EQ(delegate.result->get("Shown")->asInteger(), 1);
    ASSERT_EQ(delegate.requests.size(), 1u);
    EXPECT_EQ(delegate.requests[0]->at(0)->asUTF8(), "Font Data Array");
    EXPECT_EQ(delegate.result->get("Reply")->get("Font Data Array")->at(0)->asUTF8(), "Comic");
    // The loader still holds the panel after this test's body, and the panel's destructor calls
    // its delegate. Clearing it here keeps that call from reaching a destroyed local, and gives
    // the one disconnection counted below.
    panel->setDelegate(nullptr);
    EXPECT_EQ(delegate.disconnected, 1);
}

TEST_F(UPLoaderTest, ADelegateWithoutMessagesServes) {
    auto panel = UPLoader::sharedInstance().loadPanelFromBundleAtPath(DAUBERY_TEST_PANEL);
    ASSERT_TRUE(panel);
    SilentDelegate delegate;
    // The base class answers nothing, so the panel leaves "Reply" out of its result.
    EXPECT_EQ(delegate.requestPanelOptions({}), std::nullopt);
    panel->setDelegate(&delegate);
    UPLoader::sharedInstance().runPanel(); // ends although nothing answers
    panel->setDelegate(nullptr);
}

TEST_F(UPLoaderTest, ANewLoadReleasesThePrevious) {
    UPLoader& loader = UPLoader::sharedInstance();
    // Weak pointers keep the test from owning the panels: the returned shared pointer dies with
    // the statement, leaving the loader's reference to decide whether the panel lives.
    std::weak_ptr<UPUniPanel> first = loader.loadPanelFromBundleAtPath(DAUBERY_TEST_PANEL);
    EXPECT_FALSE(first.expired());
    std::weak_ptr<UPUniPanel> second = loader.loadPanelFromBundleAtPath(DAUBERY_TEST_PANEL);
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(second.expired());
    EXPECT_EQ(loader.loadPanelFromBundleAtPath(""), nullptr);
    EXPECT_TRUE(second.expired());
    EXPECT_FALSE(loader.isPanelLoaded());
    EXPECT_EQ(loader.loadedPanel(), nullptr);
    loader.runPanel(); // nothing loaded: returns at once
}

TEST_F(UPLoaderTest, BundlesThatCannotMakeAPanel) {
    // The bundles lie in a program bundle of the test's own, so that the
    // trust check lets a copy of the panel's object load, and refuses a
    // link to one outside it.
    plat::testing::TempFolder folder;
    // This setting is global to the process and is put back at the end of the test.
    plat::Bundle::setMainForTesting(folder.path());
    const fs::path object = fs::path(DAUBERY_TEST_PANEL) / "Contents/MacOS/TestPanel.so";
    enum class Code { Copy, LinkOut };
    // Builds a minimal bundle and returns its path. An empty principal leaves the NSPrincipalClass
    // key out altogether, rather than writing an empty one.
    auto make = [&](const std::string& name, const std::string& principal, Code code = Code::Copy) {
        fs::path bundle = folder / (name + ".bundle");
        fs::create_directories(bundle / "Contents/MacOS");
        if (code == Code::Copy)
            fs::copy_file(object, bundle / "Contents/MacOS/TestPanel.so");
        else
            fs::create_symlink(object, bundle / "Contents/MacOS/TestPanel.so");
        std::string entries = "<key>CFBundleExecutable</key><string>TestPanel.so</string>";
        if (!principal.empty())
            entries += "<key>NSPrincipalClass</key><string>" + principal + "</string>";
        plat::testing::writeText(bundle / "Contents/Info.plist",
                                 "<plist version=\"1.0\"><dict>" + entries + "</dict></plist>");
        return bundle.string();
    };
    UPLoader& loader = UPLoader::sharedInstance();
    // In turn: no class named, a class for which the object exports no factory, a name with a
    // space that cannot be a C++ class, an executable linked from outside the program bundle, and
    // a bundle that does not exist.
    for (const std::string& path :
         {make("NoClass", ""), make("Missing", "Missing"), make("Odd", "Test Panel"),
          make("Outside", "TestPanel", Code::LinkOut), (folder / "Absent.bundle").string()})
        EXPECT_EQ(loader.loadPanelFromBundleAtPath(path), nullptr) << path;
    // The real class through another bundle holding the same object.
    EXPECT_TRUE(loader.loadPanelFromBundleAtPath(make("Same", "TestPanel")));
    plat::Bundle::setMainForTesting({});
}

TEST_F(UPLoaderTest, PanelDeathIsAnnounced) {
    UPLoader& loader = UPLoader::sharedInstance();
    auto panel = loader.loadPanelFromBundleAtPath(DAUBERY_TEST_PANEL);
    const void* announced = nullptr;
    auto& center = plat::NotificationCenter::defaultCenter();
    auto token = center.addObserver(kUPPanelDidDieNotification, {}, [&](const plat::Notification& n) {
        // std::get throws if the notification carries another kind of object, so this also checks
        // that a plain pointer was posted.
        announced = std::get<const void*>(n.object);
    });
    std::weak_ptr<UPUniPanel> watch = panel;
    // The test's own reference has to go first, or the panel would outlive the loader's release
    // and the weak pointer would not expire.
    panel.reset();
    loader.panelDidDie();
    // The observer writes to a local variable by reference, so it is removed before that variable
    // goes.
    center.removeObserver(token);
    EXPECT_NE(announced, nullptr);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(loader.isPanelLoaded());
}

} // namespace
