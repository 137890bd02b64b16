// The application's services over a bundle of the test's own: the update
// check and its message, the audio guard and the sound devices' notices,
// the undo-manager stack, web links and version comparison.

#include "shell/RWebLinks.h"
#include "shell/tests/AppFixture.h"

#include "audio/audioLayer.h"
#include "documents/DocumentServices.h"
#include "documents/pages/RPage.h"
#include "documents/prefs/RUserFile.h"
#include "framework/events/CListener.h"
#include "framework/events/wkxEventLoop.h"
#include "frameworks/upcheck/Upcheck.h"
#include "platform/audio/null_device.h"
#include "platform/core/PropertyList.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/core/prefs/PreferencesDomain.h"
#include "platform/core/runloop/Clock.h"
#include "platform/core/tests/ScopedEnv.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/display/SystemNotice.h"
#include "platform/fs/BundlePaths.h"
#include "platform/launch/Launcher.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace Pictorion;
using Pictorion::test::ServicesTest;

TEST(CompareVersions, NumericByPartWithMissingVersionsLower) {
    struct Case {
        const char *a, *b;
        int sign;
    } cases[] = {{"1.2", "1.10", -1},  {"1.10", "1.2", 1}, {"1.2", "1.2", 0},   {"1.2", "1.2.0", 0},
                 {"1.2", "1.2.1", -1}, {"2", "1.99", 1},   {"", "1.0", -1},     {"1.0", "", 1},
                 {"", "", 0},          {"10", "9", 1},     {"1.2b", "1.3", -1}, {"007", "7", 0}};
    for (const Case& c : cases) {
        const int r = CompareVersions(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

// ---- the update check ----

TEST_F(ServicesTest, UpdateCheckStartsOnlyWithAnAddressAndWithoutHandUpdates) {
    app->StartUpdateCheck();
    EXPECT_EQ(checks, (std::vector<std::string>{
                          "https://updates.example.org/daubery.plist Daubery Studio"}));
    EXPECT_TRUE(app->UpdateCheckObserved());

    // The user updates by hand only: no check.
    checks.clear();
    RUserFile().SetUserValue(plat::Value::integer(0), "Automatically Updates");
    RUserFile().SetUserValue(plat::Value::integer(1), "Manually Updates");
    app->StartUpdateCheck();
    EXPECT_TRUE(checks.empty());

    // No address in the bundle: no check either.
    RUserFile().SetUserValue(plat::Value::integer(1), "Automatically Updates");
    info("1.2", "");
    auto other = std::make_unique<RApplication>(tString("Daubery", 0));
    other->StartUpdateCheck();
    EXPECT_TRUE(checks.empty());
    EXPECT_FALSE(other->UpdateCheckObserved());
}

// The message only for a newer version on the server, compared by number.
TEST_F(ServicesTest, UpdateMessageOnlyWhenTheLocalVersionIsLower) {
    // The easel's interaction ends before the message shows.
    ASSERT_EQ(app->SwitchModule(kMsgGoToPaintZone), 0);
    screens.take();
    struct Case {
        const char* server; // null: the answer has no version
        bool shown;
    } cases[] = {{"1.10", true}, {"1.3", true}, {"1.2", false}, {"1.1.9", false}, {nullptr, false}};
    for (const Case& c : cases) {
        notices.clear();
        app->StartUpdateCheck();
        plat::Dictionary d;
        if (c.server) d["CFBundleVersion"] = plat::Value::string(c.server);
        d["AutoMessageTitle"] = plat::Value::string("Daubery 2 is here");
        d["AutoMessageDescription"] = plat::Value::string("Lots of new brushes.");
        completed(d);
        EXPECT_EQ(notices.size(), c.shown ? 1u : 0u) << (c.server ? c.server : "none");
        EXPECT_FALSE(app->UpdateCheckObserved());
        if (c.shown) {
            EXPECT_EQ(notices[0], "Daubery 2 is here");
        }
    }
    // Each message a modal state: help stopped and the tools' click as it
    // begins, the tools unlocked as it ends.
    const std::vector<std::string> one = {"interaction ended", "Easel 5589 0",
                                          "Easel 1952672875 0", "Easel 1953852523 0"};
    std::vector<std::string> both = one;
    both.insert(both.end(), one.begin(), one.end());
    EXPECT_EQ(screens.take(), both);
}

// The check box stops automatic updates; the first button opens the
// download page, but only an https one.
TEST_F(ServicesTest, UpdateMessageCheckBoxAndDownloadPage) {
    strings({{"AutoMessageTitle", "A new Daubery"},
             {"AutoMessageDescription", "Get it now."},
             {"Don't show this message again.", "Don't tell me again"}});
    struct Case {
        const char* page;
        bool ticked;
        plat::NoticeAnswer::Button button;
        const char* opens; // null: nothing
    } cases[] = {
        {"https://daubery.example.org/get", true, plat::NoticeAnswer::Default,
         "https://daubery.example.org/get"},
        {"https://daubery.example.org/get", false, plat::NoticeAnswer::Other, nullptr},
        {"http://daubery.example.org/get", false, plat::NoticeAnswer::Default, nullptr},
        {"file:///etc/passwd", false, plat::NoticeAnswer::Default, nullptr},
        {"javascript:alert(1)", false, plat::NoticeAnswer::Default, nullptr},
    };
    for (const Case& c : cases) {
        RUserFile().SetUserValue(nullptr, "Automatically Updates");
        RUserFile().SetUserValue(nullptr, "Manually Updates");
        notices.clear();
        checkBoxes.clear();
        opened.clear();
        answers = {answer(c.button, c.ticked)};
        app->StartUpdateCheck();
        completed({{"CFBundleVersion", plat::Value::string("9.0")},
                   {"DownloadPage", plat::Value::string(c.page)}});
        // The texts the answer lacks come from the bundle.
        ASSERT_EQ(notices.size(), 1u) << c.page;
        EXPECT_EQ(notices[0], "A new Daubery");
        EXPECT_EQ(checkBoxes[0], "Don't tell me again");
        const plat::ValueRef automatic = RUserFile().CopyUserValue("Automatically Updates");
        const plat::ValueRef manual = RUserFile().CopyUserValue("Manually Updates");
        EXPECT_EQ(automatic ? automatic->asInteger() : std::nullopt,
                  c.ticked ? std::optional<int64_t>(0) : std::nullopt);
        EXPECT_EQ(manual ? manual->asInteger() : std::nullopt,
                  c.ticked ? std::optional<int64_t>(1) : std::nullopt);
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.opens} : std::vector<std::string>{})
            << c.page;
    }
}

TEST_F(ServicesTest, AFailedCheckEndsBothObservations) {
    app->StartUpdateCheck();
    failed();
    EXPECT_FALSE(app->UpdateCheckObserved());
    completed({{"CFBundleVersion", plat::Value::string("9.0")}});
    EXPECT_TRUE(notices.empty());
    // Another program's object is not this program's answer.
    app->StartUpdateCheck();
    CFUNotificationCenter().post(
        kCFUCheckForUpdatesCompletedNotificationName, std::string("Another Studio"),
        plat::Value::dictionary({{"CFBundleVersion", plat::Value::string("9")}}));
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(app->UpdateCheckObserved());
}

// ---- the audio guard ----

class AudioGuardTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        auto d = std::make_unique<plat::NullAudioDevice>(clock);
        device = d.get();
        ASSERT_EQ(audioLayerStartupWith(std::move(d)), 0);
    }
    plat::VirtualClock clock;
    plat::NullAudioDevice* device = nullptr;
};

TEST_F(AudioGuardTest, AWorkingOutputShowsNoAlert) {
    EXPECT_EQ(app->CheckAudioOutput(), 0);
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(app->NoAudioAlertOpen());
}

// Without an output the alert repeats: "Try again" checks again, "Quit"
// quits when the module agrees, and a module that refuses keeps it asking.
TEST_F(AudioGuardTest, WithoutAnOutputTheAlertRepeatsUntilItWorksOrTheChildQuits) {
    device->simulate(plat::DeviceState::missing);
    int shown = 0;
    answers = {answer(plat::NoticeAnswer::Default), answer(plat::NoticeAnswer::Default)};
    onNotice = [&] {
        EXPECT_TRUE(app->NoAudioAlertOpen());
        if (++shown == 2) device->simulate(plat::DeviceState::ready);
    };
    EXPECT_EQ(app->CheckAudioOutput(), 0);
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], "Daubery cannot make sounds");
    EXPECT_FALSE(app->NoAudioAlertOpen());

    // With a screen, Quit goes only when the screen agrees.
    notices.clear();
    onNotice = nullptr;
    ASSERT_EQ(app->SwitchModule(kMsgGoToPaintZone), 0);
    device->simulate(plat::DeviceState::missing);
    easel->agreesToQuit = 0;
    answers = {answer(plat::NoticeAnswer::Other), answer(plat::NoticeAnswer::Other)};
    onNotice = [&] {
        if (notices.size() == 2) easel->agreesToQuit = 1;
    };
    EXPECT_EQ(app->CheckAudioOutput(), 1);
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_EQ(wkxLoopState(), kwkxLoopQuitting);
}

// Two switches asked for while the alert is open: the first waits and runs
// when it closes, the second runs at once.
TEST_F(AudioGuardTest, ASwitchDuringTheNoAudioAlertWaitsForIt) {
    device->simulate(plat::DeviceState::missing);
    std::vector<int16_t> results;
    onNotice = [&] {
        results.push_back(app->SwitchModule(kMsgGoToPicker));
        results.push_back(app->SwitchModule(kMsgGoToPaintZone));
        device->simulate(plat::DeviceState::ready);
    };
    EXPECT_EQ(app->CheckAudioOutput(), 0);
    EXPECT_EQ(results, (std::vector<int16_t>{1, 0}));
    // The easel made inside the alert hears its modal state end (the
    // tools unlocked) before the waiting switch replaces it.
    EXPECT_EQ(screens.take(),
              (std::vector<std::string>{"Easel made", "Easel open", "Easel 1953852523 0",
                                        "Easel gone", "Picker made", "Picker open"}));
    EXPECT_EQ(app->GetCurrentModuleKind(), RModuleKind::Picker);
    EXPECT_EQ(app->PendingSwitch(), 0u);
}

// The output dying runs the guard; the microphone's loss is told; either
// coming back sets the revived flag.
TEST_F(AudioGuardTest, TheSoundDevicesNoticesReachTheApplication) {
    app->RegisterAudioDeviceNotices();
    plat::NotificationCenter& center = plat::NotificationCenter::defaultCenter();
    center.post(kAudioDidDieNotification, std::string(kAudioInputDeviceObject));
    EXPECT_EQ(notices, (std::vector<std::string>{"The microphone has gone"}));
    SetAudioRevived(0);
    center.post(kAudioDidReviveNotification, std::string(kAudioInputDeviceObject));
    EXPECT_EQ(GetAudioRevived(), 1);

    // The device's own monitor tells its loss as it goes (and its return
    // from inside the alert); a second notice finds it working again.
    notices.clear();
    onNotice = [&] { device->simulate(plat::DeviceState::ready); };
    device->simulate(plat::DeviceState::missing);
    center.post(kAudioDidDieNotification, std::string(kAudioOutputDeviceObject));
    EXPECT_EQ(notices, (std::vector<std::string>{"Daubery cannot make sounds"}));
    SetAudioRevived(0);
    center.post(kAudioDidReviveNotification, std::string(kAudioOutputDeviceObject));
    EXPECT_EQ(GetAudioRevived(), 1);
    // Gone with the application.
    app.reset();
    notices.clear();
    center.post(kAudioDidDieNotification, std::string(kAudioInputDeviceObject));
    EXPECT_TRUE(notices.empty());
}

// ---- the user's state at a log-in ----

// The stored small-kids mode survives a log-in only without a log-in
// dialog; with one, each user starts with it off.
TEST_F(ServicesTest, SmallKidsModeFromThePreferencesHoldsOnlyWithoutALogin) {
    const struct {
        bool loginless, stored;
        int16_t mode;
    } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}, {false, false, 0}};
    for (const auto& c : cases) {
        RUserFile::SetAppValue(plat::Value::integer(c.loginless ? 1 : 0), "Loginless");
        RUserFile store;
        store.SetSectionValue("GlobalUser", "SmallKidsMode", plat::Value::boolean(c.stored));
        auto other = std::make_unique<RApplication>(tString("Daubery", 0));
        other->ResetUserState();
        ASSERT_NE(other->GetAppState(), nullptr);
        EXPECT_EQ(other->GetAppState()->smallKidsMode, c.mode)
            << "loginless " << c.loginless << ", stored " << c.stored;
    }
}

// ---- the undo-manager stack ----

class CountingPage final : public RCurrentPage {
  public:
    explicit CountingPage(fileSpec file = {}) : file_(std::move(file)) {}
    fileSpec GetFile() const override { return file_; }
    void UpdateEditMenu() override { ++refreshes; }
    int refreshes = 0;

  private:
    fileSpec file_;
};

struct GoingListener : CListener {
    void ListenToMessage(RMessage& m, int) override { heard.push_back(m.messageId); }
    std::vector<uint32_t> heard;
};

TEST_F(ServicesTest, TheUndoStackPushesGetsAndPops) {
    app->ResetUserState();
    UndoManager* first = app->GetUndoManager();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(app->GetUndoManager(), first);
    EXPECT_FALSE(first->IsSingleLevel());
    EXPECT_EQ(GetDocumentServices(), nullptr); // installed at start-up only

    // Small-kids mode: a single level.
    app->GetAppState()->smallKidsMode = 1;
    UndoManager* second = app->PushUndoManager();
    EXPECT_TRUE(second->IsSingleLevel());
    EXPECT_EQ(app->UndoManagerCount(), 2u);

    // The manager hears that it goes before it does.
    GoingListener listener;
    second->AddListener(&listener);
    auto page = std::make_shared<CountingPage>();
    app->SetCurrentPage(page);
    app->PopUndoManager();
    EXPECT_EQ(listener.heard, (std::vector<uint32_t>{UndoManager::kWillGoMessage}));
    EXPECT_EQ(app->GetUndoManager(), first);
    EXPECT_EQ(page->refreshes, 0);

    // The last one: the Edit menu follows the current page.
    app->EndDialogUndo();
    EXPECT_EQ(app->UndoManagerCount(), 0u);
    EXPECT_EQ(page->refreshes, 1);
    // An empty stack: nothing happens.
    app->PopUndoManager();
    EXPECT_EQ(page->refreshes, 1);

    // Without a page nothing is refreshed.
    app->GetUndoManager();
    app->SetCurrentPage(nullptr);
    app->PopUndoManager();
    EXPECT_EQ(page->refreshes, 1);
}

TEST_F(ServicesTest, TheCurrentPageNamesThePicture) {
    auto page = std::make_shared<CountingPage>(fileSpec("/tmp/My Dog.dbx", fileEncodingPOSIX));
    EXPECT_EQ(app->SetCurrentPage(page), nullptr);
    EXPECT_EQ(app->PictureName(), "My Dog");
    EXPECT_EQ(app->SetCurrentPage(std::make_shared<CountingPage>()), page);
    EXPECT_EQ(app->PictureName(), "");
    app->SetCurrentPage(nullptr);
    EXPECT_EQ(app->PictureName(), "");
}

// ---- what the documents ask of the application ----

// The documents' calls upward reach the page open in the paint zone and,
// while the easel is the current screen, its current panel; on another
// screen, or none, the panel's calls do nothing.
TEST_F(AudioGuardTest, TheDocumentsReachThePaintZonesPageAndTheEaselsPanel) {
    RDocumentServices* previous = SetDocumentServices(app.get());
    // The shell's own stand-in: no page.
    EXPECT_EQ(GetCurrentPage(), nullptr);
    CloseCurrentPanel();
    RefreshCurrentPanel();

    RPage page(fileSpec((folder.path() / "Dog.dbx").c_str(), fileEncodingPOSIX), nullptr, 0, {},
               true, 0);
    std::vector<std::string> calls;
    AppSeams().paintZonePage = [&] { return &page; };
    AppSeams().closeEaselPanel = [&] { calls.push_back("close"); };
    AppSeams().refreshEaselPanel = [&] { calls.push_back("refresh"); };
    struct Case {
        const char* screen;
        uint32_t message;
        bool easel;
    };
    const Case cases[] = {
        {"none", 0, false},
        {"easel", kMsgGoToPaintZone, true},
        {"picker", kMsgGoToPicker, false},
    };
    for (const Case& c : cases) {
        if (c.message) {
            ASSERT_EQ(app->SwitchModule(c.message), 0) << c.screen;
        }
        calls.clear();
        EXPECT_EQ(GetCurrentPage(), &page) << c.screen;
        CloseCurrentPanel();
        RefreshCurrentPanel();
        const std::vector<std::string> reached =
            c.easel ? std::vector<std::string>{"close", "refresh"} : std::vector<std::string>{};
        EXPECT_EQ(calls, reached) << c.screen;
    }
    SetDocumentServices(previous);
}

// ---- web links ----

// The addresses are the installation's setting: its defaults, or the
// global preferences' own dictionary in their place; an empty one is none.
TEST_F(ServicesTest, WebLinksOpenTheirAddressWithTheVersionOrNothing) {
    RUserFile::RegisterDefaults(plat::Value::dictionary(
        {{kWebLinksSetting,
          plat::Value::dictionary({{"FeedbackURL", plat::Value::string("https://x.test/no")},
                                   {"WhatsNewURL", plat::Value::string("")}})}}));
    RUserFile::SetAppValue(
        plat::Value::dictionary(
            {{"FeedbackURL", plat::Value::string("https://daubery.example.org/feedback")},
             {"TutorialURL", plat::Value::string("https://daubery.example.org/learn")}}),
        kWebLinksSetting);
    strings({{"Browser.Browser_Not_Found", "No browser\n\nAsk a grown-up."}});
    EXPECT_EQ(WebLinkAddress("TutorialURL"), "https://daubery.example.org/learn");
    EXPECT_EQ(WebLinkAddress("WhatsNewURL"), std::nullopt);
    EXPECT_TRUE(OpenWebLink("FeedbackURL", true));
    EXPECT_TRUE(OpenWebLink("TutorialURL", false));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://daubery.example.org/feedback?ver=1.2",
                                                "https://daubery.example.org/learn"}));
    // A key without an address: nothing opened, nothing shown.
    opened.clear();
    EXPECT_FALSE(OpenWebLink("NoSuchPageURL", true));
    EXPECT_FALSE(OpenWebLink("WhatsNewURL", true));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(notices.empty());
    // Without a bundle version the link with the version is dropped.
    info("", "");
    EXPECT_FALSE(OpenWebLink("FeedbackURL", true));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(notices.empty());
    // A link that cannot be opened says so.
    plat::setSpawner([](const std::vector<std::string>&) { return plat::kStatusFileNotFound; });
    EXPECT_FALSE(OpenWebLink("TutorialURL", false));
    EXPECT_EQ(notices, (std::vector<std::string>{"No browser"}));
    RUserFile::SetAppValue(nullptr, kWebLinksSetting);
    RUserFile::RegisterDefaults(
        plat::Value::dictionary({{kWebLinksSetting, plat::Value::dictionary()}}));
}

// ---- the user's numbers ----

TEST_F(ServicesTest, UserNumbersAreReadAsWholeOrRealNumbersAndNothingElse) {
    RUserFile().SetUserValue(plat::Value::integer(3), "Transition Effect");
    RUserFile().SetUserValue(plat::Value::real(2.5), "Slide Show Interval");
    RUserFile().SetUserValue(plat::Value::string("soon"), "Transition Sound Effect");
    double value = -1;
    ASSERT_TRUE(app->GetUserNumber("Transition Effect", &value));
    EXPECT_EQ(value, 3.0);
    ASSERT_TRUE(app->GetUserNumber("Slide Show Interval", &value));
    EXPECT_EQ(value, 2.5);
    value = -1;
    EXPECT_FALSE(app->GetUserNumber("Transition Sound Effect", &value));
    EXPECT_FALSE(app->GetUserNumber("No Such Number", &value));
    EXPECT_EQ(value, -1);
}

} // namespace
