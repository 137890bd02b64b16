#include "shell/RApplication.h"
#include "shell/RStartupNotices.h"
#include "shell/RStartupSeams.h"
#include "shell/RSupportLayers.h"

#include "archive/objects/ArchiveResources.h"
#include "framework/events/wkxStartup.h"
#include "framework/events/wkxToolbox.h"
#include "framework/memory/memory.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/display/SystemNotice.h"
#include "platform/fs/BundlePaths.h"
#include "platform/toolbox/Resources.h"
#include "platform/toolbox/WindowServer.h"
#include "vdriver/vdCore.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace Pictorion;

// What the process's end would have been.
struct Ended {
    int status;
};
void throwEnd(int status) {
    throw Ended{status};
}

// The application with its messages and screen switches recorded.
class TestApplication : public RApplication {
  public:
    TestApplication() : RApplication(tString("Daubery", 0)) {}
    void ListenToMessage(RMessage& m, int) override {
        messages.push_back(m.messageId);
        data.push_back(uint32_t(uintptr_t(m.data)));
    }
    int16_t SwitchToSplash() override {
        messages.push_back(kMsgShowSplash);
        return 0;
    }
    std::vector<uint32_t> messages, data;
};

constexpr const char* kStandardIni = "[MasterResolution]\nwidth=800\nheight=600\ndepth=32\n"
                                     "[MinResolution]\nwidth=800\nheight=600\ndepth=32\n";

class StartupTest : public testing::Test {
  protected:
    void SetUp() override {
        bundle = folder / "Daubery.app";
        fs::create_directories(bundle / "Contents" / "Resources");
        fs::create_directories(bundle / "Contents" / "MacOS");
        fs::copy_file(fs::path(DAUBERY_BUNDLE) / "Contents" / "Info.plist",
                      bundle / "Contents" / "Info.plist");
        fs::copy(fs::path(DAUBERY_BUNDLE) / "Contents" / "Resources" / "en.lproj",
                 bundle / "Contents" / "Resources" / "en.lproj");
        ini(kStandardIni);
        plat::Bundle::setMainForTesting(bundle);
        plat::setMainBundleForTesting(bundle.string());
        ASSERT_EQ(wkxInitToolbox(), 0);
        ASSERT_EQ(memInit(), 0);
        resources = ArchiveResources::ReadFile(fileSpec(DAUBERY_APP_ARCHIVE, fileEncodingPOSIX));
        ASSERT_NE(resources, nullptr);
        plat::setResourceSource(resources.get());
        plat::resetWindowServer(800, 600);
        plat::installDisplay(plat::makeHeadlessDisplay());
        ResetStartupSeams();
        SetProcessExit(throwEnd);
        plat::setNoticeAnswerer([this](const plat::Notice& n) {
            notices.push_back(n.title);
            return answer;
        });
        StartupOutcome() = {};
        app = std::make_unique<TestApplication>();
    }
    void TearDown() override {
        if (started) app->Shutdown();
        wkxRunExitRegistrations();
        app.reset();
        plat::setNoticeAnswerer(nullptr);
        SetProcessExit(nullptr);
        ResetStartupSeams();
        plat::installDisplay(nullptr);
        plat::setResourceSource(nullptr);
        plat::Bundle::setMainForTesting({});
        plat::setMainBundleForTesting("");
        wkxResetToolboxForTesting();
    }
    void ini(const std::string& text) {
        std::ofstream(bundle / "Contents" / "Resources" / "DBSX.ini") << text;
    }
    int16_t initialize(int32_t kind = 0, int16_t count = 0, char** paths = nullptr) {
        started = true;
        return app->Initialize(kind, count, paths);
    }

    plat::testing::TempFolder folder;
    fs::path bundle;
    std::unique_ptr<ArchiveResources> resources;
    std::unique_ptr<TestApplication> app;
    std::vector<std::string> notices;
    plat::NoticeAnswer answer;
    bool started = false;
};

// Started without documents: the ports, the offscreen and the stage exist
// over the window at the design size, and the log-in request goes to the
// paint zone.
TEST_F(StartupTest, StartsTheLayersTheWindowAndTheStage) {
    ASSERT_EQ(initialize(), 0);
    EXPECT_TRUE(app->LayoutReady());
    EXPECT_EQ(app->CurrentMode().width, 800);
    EXPECT_EQ(app->CurrentMode().height, 600);
    EXPECT_EQ(app->Layout().GetDriverView().windowRect, (dcRect{0, 0, 800, 600}));
    EXPECT_EQ(app->Layout().GetDesignRect(), (dcRect{0, 0, 800, 600}));
    EXPECT_EQ(&app->Layout(), &GetSmartLayout());
    ASSERT_NE(app->GetMainWindow(), nullptr);
    EXPECT_TRUE(app->GetMainWindow()->isVisible());
    EXPECT_NE(app->WindowPort(), 0);
    EXPECT_NE(app->OffscreenPort(), 0);
    EXPECT_EQ(memGetHandleSize(app->OffscreenPixels()), 1024u * 4096u);
    EXPECT_EQ(vdGetState(), app->Stage());
    // The stage goes to the screen through the display's stage renderer.
    vdInvalidateStage();
    vdScreenUpdate(true);
    EXPECT_NE(app->Stage()->blit.renderer, nullptr);
    EXPECT_TRUE(plat::display()->showsStage());
    EXPECT_EQ(app->messages, (std::vector<uint32_t>{kMsgLoginRequest}));
    EXPECT_EQ(app->data, (std::vector<uint32_t>{kMsgGoToPaintZone}));
    EXPECT_EQ(app->GetPictureFileType(), kPictureFileType);
    EXPECT_TRUE(notices.empty());
}

TEST_F(StartupTest, SplashScreenWhenTheSettingsAskForIt) {
    ini(std::string(kStandardIni) + "[GeneralSettings]\nShowSplashScreen=TRUE\n");
    ASSERT_EQ(initialize(), 0);
    EXPECT_EQ(app->messages, (std::vector<uint32_t>{kMsgShowSplash}));
}

// Three documents to open keep the first; three to print keep all.
TEST_F(StartupTest, DocumentsGivenAtLaunch) {
    char a[] = "/tmp/a.dbx", b[] = "/tmp/b.dbx", c[] = "/tmp/c.dbx";
    char* paths[] = {a, b, c};
    ASSERT_EQ(initialize(kwkxOpenDocuments, 3, paths), 0);
    EXPECT_EQ(app->StartDocuments(), (std::vector<std::string>{"/tmp/a.dbx"}));
    EXPECT_EQ(app->LoginTarget(), kMsgGoToPaintZone);
    app->Shutdown();
    started = false;
    wkxRunExitRegistrations();

    app = std::make_unique<TestApplication>();
    StartupSeams().documentFileType = [](const char*) { return kProjectFileType; };
    ASSERT_EQ(initialize(kwkxPrintDocuments, 3, paths), 0);
    EXPECT_EQ(app->StartDocuments().size(), 3u);
    EXPECT_EQ(app->LoginTarget(), kMsgGoToPicker);
    EXPECT_TRUE(app->ProjectAtStart());
    EXPECT_EQ(app->data, (std::vector<uint32_t>{kMsgGoToPicker}));
}

// A display below the minimum: the alert's Quit ends the process quietly.
TEST_F(StartupTest, DisplayBelowTheMinimumQuitsWithZero) {
    ini("[MasterResolution]\nwidth=640\nheight=480\ndepth=32\n"
        "[MinResolution]\nwidth=800\nheight=600\ndepth=32\n");
    answer.button = plat::NoticeAnswer::Other; // QUIT
    try {
        initialize();
        FAIL() << "start-up went on";
    } catch (const Ended& e) {
        EXPECT_EQ(e.status, 0);
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "The screen is too small");
    EXPECT_TRUE(StartupOutcome().userEnded);
    started = false;
}

// The global store is written at shutdown unless the last user's name was
// emptied.
TEST_F(StartupTest, EmptyLastLoginUserLeavesTheStoreAlone) {
    int writes = 0;
    StartupSeams().writeGlobalStore = [&] { ++writes; };
    ASSERT_EQ(initialize(), 0);
    std::string stored = "";
    StartupSeams().getAppString = [&](const std::string& key, std::string* value) {
        if (key != "LastLoginUser") return false;
        *value = stored;
        return true;
    };
    app->Shutdown();
    EXPECT_EQ(writes, 0);
    stored = "Zoé";
    app->Shutdown();
    EXPECT_EQ(writes, 1);
    started = false;
}

// ---- the support layers, faked ----

std::vector<std::string> layerLog;
int32_t failingCode = 0;
int32_t startA() { return layerLog.push_back("start A"), 0; }
int32_t startB() { return layerLog.push_back("start B"), failingCode ? 1 : 0; }
int32_t startC() { return layerLog.push_back("start C"), 0; }
void stopA() { layerLog.push_back("stop A"); }
void stopB() { layerLog.push_back("stop B"); }
void stopC() { layerLog.push_back("stop C"); }
int32_t errorB() { return failingCode; }
int32_t noError() { return 0; }

TEST_F(StartupTest, LayersStartInOrderAndStopInReverse) {
    const std::vector<RSupportLayer> layers = {{"layer A", startA, stopA, noError},
                                               {"layer B", startB, stopB, errorB},
                                               {"layer C", startC, stopC, noError}};
    SetSupportLayers(&layers);
    layerLog.clear();
    failingCode = 0;
    app->StartSupportLayers();
    wkxRunExitRegistrations();
    EXPECT_EQ(layerLog, (std::vector<std::string>{"start A", "start B", "start C", "stop C",
                                                  "stop B", "stop A"}));
    EXPECT_TRUE(notices.empty());
    SetSupportLayers(nullptr);
}

// A failing layer ends the process with its code's low byte (1 when that is
// 0) after its notice; the layers started before it stop.
TEST_F(StartupTest, AFailingLayerEndsTheProcessWithItsCode) {
    const std::vector<RSupportLayer> layers = {{"layer A", startA, stopA, noError},
                                               {"layer B", startB, stopB, errorB},
                                               {"layer C", startC, stopC, noError}};
    SetSupportLayers(&layers);
    for (auto [code, status] : {std::pair{10603, 10603 & 0xFF}, std::pair{10496, 1}}) {
        layerLog.clear();
        notices.clear();
        failingCode = code;
        try {
            app->StartSupportLayers();
            ADD_FAILURE() << "start-up went on";
        } catch (const Ended& e) {
            EXPECT_EQ(e.status, status);
        }
        wkxRunExitRegistrations();
        EXPECT_EQ(layerLog, (std::vector<std::string>{"start A", "start B", "stop A"}));
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0], "Daubery could not start");
        EXPECT_EQ(StartupOutcome().step, "layer B");
        EXPECT_EQ(StartupOutcome().code, code);
    }
    SetSupportLayers(nullptr);
}

TEST(OffscreenSize, RaisedToAtLeast1024WithAlignedRows) {
    struct Case {
        dcRect display;
        int16_t width, height;
        uint32_t rowBytes;
    } cases[] = {{{0, 0, 1280, 800}, 1280, 1024, 5120},
                 {{0, 0, 800, 600}, 1024, 1024, 4096},
                 {{0, 0, 1030, 1100}, 1030, 1100, 4128}};
    for (const Case& c : cases) {
        const ROffscreenSize s = OffscreenSizeFor(c.display);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ(s.rowBytes, c.rowBytes);
    }
}

} // namespace
