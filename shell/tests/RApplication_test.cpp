#include "shell/RApplication.h"
#include "documents/users/RPortfolio.h"
#include "shell/RAppSeams.h"
#include "shell/RStartupNotices.h"
#include "shell/RStartupSeams.h"
#include "shell/RSupportLayers.h"
#include "shell/tests/FakeScreens.h"
#include "shell/window/RDisplayWindow.h"

#include "framework/text/RParamText.h"

#include "archive/objects/ArchiveResources.h"
#include "audio/RAppleSpeechHandler.h"
#include "framework/events/wkDispatcher.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxStartup.h"
#include "framework/events/wkxToolbox.h"
#include "framework/files/files.h"
#include "framework/memory/memory.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/core/prefs/PreferencesDomain.h"
#include "platform/core/tests/ScopedEnv.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/display/SystemNotice.h"
#include "platform/fs/BundlePaths.h"
#include "platform/toolbox/Menus.h"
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

// The application with its messages and screen switches recorded; with
// `handles` they are then handled as the application does.
class TestApplication : public RApplication {
  public:
    TestApplication() : RApplication(tString("Daubery", 0)) {}
    void ListenToMessage(RMessage& m, int value) override {
        messages.push_back(m.messageId);
        data.push_back(uint32_t(uintptr_t(m.data)));
        if (handles) RApplication::ListenToMessage(m, value);
    }
    int16_t SwitchToSplash() override {
        messages.push_back(kMsgShowSplash);
        return handles ? RApplication::SwitchToSplash() : 0;
    }
    std::vector<uint32_t> messages, data;
    bool handles = false;
};

constexpr const char* kStandardIni = "[MasterResolution]\nwidth=800\nheight=600\ndepth=32\n"
                                     "[MinResolution]\nwidth=800\nheight=600\ndepth=32\n";

class StartupTest : public testing::Test {
  protected:
    void SetUp() override {
        startFolder = fs::current_path();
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
        // The file layer keeps its folders for the process's life, and the
        // start-up moved into the bundle, which goes with the test: the next
        // test starts afresh where this one began.
        fileGlobals() = fileState{};
        fs::current_path(startFolder);
    }
    void ini(const std::string& text) {
        std::ofstream(bundle / "Contents" / "Resources" / "DBSX.ini") << text;
    }
    int16_t initialize(int32_t kind = 0, int16_t count = 0, char** paths = nullptr) {
        started = true;
        return app->Initialize(kind, count, paths);
    }

    fs::path startFolder;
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

// The speech handler made at start-up falls silent for a new user and goes
// at shutdown; a second shutdown makes none.
TEST_F(StartupTest, SpeechStopsForANewUserAndGoesAtShutdown) {
    ASSERT_EQ(initialize(), 0);
    ASSERT_TRUE(RAppleSpeechHandler::Exists());
    RAppleSpeechHandler* handler = RAppleSpeechHandler::Get();
    ASSERT_GT(handler->GetVoiceCount(), 0);
    // Long enough to be spoken still when the next user comes.
    const std::string text(400, 'o');
    ASSERT_EQ(handler->Speak(text.c_str(), int32_t(text.size()), 1, 0, 0, 1, nullptr), 0);
    ASSERT_EQ(handler->IsSpeaking(), 1);
    app->ResetUserState();
    EXPECT_EQ(handler->IsSpeaking(), 0);
    EXPECT_FALSE(handler->IsWatching());
    EXPECT_EQ(RAppleSpeechHandler::Get(), handler);
    app->Shutdown();
    EXPECT_FALSE(RAppleSpeechHandler::Exists());
    app->Shutdown();
    EXPECT_FALSE(RAppleSpeechHandler::Exists());
    started = false;
}

// One portfolio, made on first use, is the current user while it lives.
TEST_F(StartupTest, ThePortfolioIsTheCurrentUser) {
    ASSERT_EQ(initialize(), 0);
    Pictorion::RPortfolio* portfolio = app->GetPortfolio();
    ASSERT_NE(portfolio, nullptr);
    EXPECT_EQ(app->GetPortfolio(), portfolio);
    EXPECT_EQ(Pictorion::GetCurrentUser(), portfolio);
    EXPECT_FALSE(portfolio->HasUser());
    app->Shutdown();
    started = false;
    app.reset();
    EXPECT_EQ(Pictorion::GetCurrentUser(), nullptr);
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

// ---- the running application: its messages, screens and menus ----

// The application handling its own messages over screens that log what
// they hear, in a home folder of the test's own.
class RunningAppTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        plat::PreferencesDomain::forgetAll();
        ResetAppSeams();
        AppSeams().accountUserName = [] { return std::string("Zoé"); };
        AppSeams().makeEasel = [this] { return std::make_unique<test::FakeEaselScreen>(screens); };
        AppSeams().makePicker = [this] { return std::make_unique<test::FakePickerScreen>(screens); };
        AppSeams().openDocument = [this](const std::string& path) {
            opened.push_back(path);
            return int16_t(path.find("broken") == std::string::npos ? 0 : 1);
        };
        app->handles = true;
        // The alert's named texts while it shows.
        plat::setNoticeAnswerer([this](const plat::Notice& n) {
            notices.push_back(n.title);
            for (const char* name : {"slideshow-file", "picture"})
                if (plat::StringRef value = RParamText::Find(name); value && !value->utf8().empty())
                    parameters.push_back(std::string(name) + "=" + value->utf8());
            return answer;
        });
    }
    void TearDown() override {
        StartupTest::TearDown();
        ResetAppSeams();
        plat::PreferencesDomain::forgetAll();
    }
    static bool quitEnabled() {
        const plat::MenuItem* quit = plat::menuBar().findCommand(plat::kHICommandQuit);
        return quit && quit->enabled;
    }
    plat::testing::ScopedEnv home{"HOME", folder.path().c_str()};
    plat::testing::ScopedEnv config{"XDG_CONFIG_HOME", (folder / "config").c_str()};
    test::ScreenMessages screens;
    std::vector<std::string> opened, parameters;
};

// On the real application object and its menu bar: a dialog's set turns
// Quit off, so the quit request is refused; the full set gives it back.
TEST_F(RunningAppTest, ADialogsMenusDisableQuitAndTheFullSetRestoresIt) {
    ASSERT_EQ(initialize(), 0);
    EXPECT_TRUE(app->IsLoggedIn());
    ASSERT_EQ(app->GetCurrentModuleKind(), RModuleKind::Easel);
    RDisplayWindow* window = app->GetDisplayWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->CurrentMenuSet(), kMenuSetPaint);
    EXPECT_TRUE(quitEnabled());
    screens.take();

    window->SetModalMenus(true);
    EXPECT_FALSE(quitEnabled());
    EXPECT_EQ(app->QuitRequested(), 0);
    EXPECT_TRUE(screens.take().empty());
    EXPECT_NE(wkxLoopState(), kwkxLoopQuitting);

    window->UpdateMenus(kMenuSetPaint);
    EXPECT_TRUE(quitEnabled());
    EXPECT_EQ(app->QuitRequested(), 0);
    // Nobody can answer a question on this headless screen: the quit comes
    // as the quit button's (value 1).
    EXPECT_EQ(screens.take(), (std::vector<std::string>{"Easel 268 1"}));
    EXPECT_TRUE(notices.empty());
}

// The close box and the system's request to end quit at once, even while a
// dialog's set turns Quit off (the log-in window): the easel keeps its work
// without the easel's quit question, a failure to keep it ends the program
// with status 1, and a second request while the first ends it does nothing.
TEST_F(RunningAppTest, TheSystemsRequestQuitsWithoutAQuestionKeepingTheWork) {
    ASSERT_EQ(initialize(), 0);
    ASSERT_EQ(app->GetCurrentModuleKind(), RModuleKind::Easel);
    int keeps = 0;
    AppSeams().keepEaselWorkForQuit = [&] {
        ++keeps;
        return int32_t(-36);
    };
    app->GetDisplayWindow()->SetModalMenus(true);
    screens.take();

    app->quitApplication(plat::makeQuitEvent(plat::kQuitReasonTerminate), nullptr, 0);
    EXPECT_EQ(keeps, 1);
    EXPECT_TRUE(screens.take().empty());
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(wkxLoopState(), kwkxLoopQuitting);
    EXPECT_EQ(wkxExitStatus(), 1);

    app->quitApplication(plat::makeQuitEvent(plat::kQuitReasonCloseBox), nullptr, 0);
    EXPECT_EQ(keeps, 1);
    EXPECT_TRUE(screens.take().empty());
    wkxSetExitStatus(0);
}

// Documents given at launch wait for the log-in: one opened, or all printed
// through the message queue; one that cannot be opened is told by its kind.
TEST_F(RunningAppTest, DocumentsGivenAtLaunchOpenOrPrintAfterTheLogIn) {
    char a[] = "/tmp/a.dbx", b[] = "/tmp/b.dbx";
    char* paths[] = {a, b};
    ASSERT_EQ(initialize(kwkxOpenDocuments, 2, paths), 0);
    EXPECT_EQ(opened, (std::vector<std::string>{"/tmp/a.dbx"}));
    const std::vector<std::string> lines = screens.take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Easel opens /tmp/a.dbx");
    EXPECT_TRUE(app->StartDocuments().empty());

    app->Shutdown();
    started = false;
    wkxRunExitRegistrations();
    app = std::make_unique<TestApplication>();
    app->handles = true;
    opened.clear();
    ASSERT_EQ(initialize(kwkxPrintDocuments, 2, paths), 0);
    EXPECT_EQ(opened, (std::vector<std::string>{"/tmp/a.dbx", "/tmp/b.dbx"}));
    screens.take();
    screens.values.clear();
    wkDispatcher::DispatchPending();
    EXPECT_EQ(screens.take(), (std::vector<std::string>{"Easel 6630 0", "Easel 6630 0"}));
    EXPECT_EQ(screens.values, (std::vector<int16_t>{1, 1}));
}

// A picker that notes the stage's sound switch as it opens and as it goes.
class SoundNotingPicker : public test::FakePickerScreen {
  public:
    SoundNotingPicker(test::ScreenMessages& log, std::vector<std::string>& notes)
        : FakePickerScreen(log), notes_(notes) {}
    ~SoundNotingPicker() override { note("gone"); }
    int16_t Open() override {
        note("open");
        return FakePickerScreen::Open();
    }

  private:
    void note(const char* what) {
        notes_.push_back(std::string(what) + " " + std::to_string(vdGetState()->soundOn));
    }
    std::vector<std::string>& notes_;
};

// A switch holds the stage's sounds off while the old screen goes; the new
// screen opens with the child's setting, so that the sounds it starts as it
// opens are heard when sounds are on, and only then.
TEST_F(RunningAppTest, TheNewScreenOpensWithTheChildsSoundSetting) {
    ASSERT_EQ(initialize(), 0);
    std::vector<std::string> notes;
    AppSeams().makePicker = [&] { return std::make_unique<SoundNotingPicker>(screens, notes); };
    for (bool on : {true, false}) {
        app->SetSoundsEnabled(on);
        ASSERT_EQ(app->SwitchModule(kMsgGoToPicker), 0);
        ASSERT_EQ(app->SwitchModule(kMsgGoToPaintZone), 0);
        EXPECT_EQ(vdGetState()->soundOn, on ? 1 : 0);
    }
    EXPECT_EQ(notes, (std::vector<std::string>{"open 1", "gone 0", "open 0", "gone 0"}));
}

TEST_F(RunningAppTest, ALaunchDocumentThatCannotBeOpenedIsToldByItsKind) {
    struct Case {
        const char* path;
        const char* title;
        const char* parameter;
    } cases[] = {{"/tmp/broken/story.dbp", "The slide show \"story.dbp\" cannot be opened.",
                  "slideshow-file=story.dbp"},
                 {"/tmp/broken/story.dbpx", "The picture \"story.dbpx\" cannot be opened.",
                  "picture=story.dbpx"}};
    for (const Case& c : cases) {
        std::string path = c.path;
        char* paths[] = {path.data()};
        notices.clear();
        parameters.clear();
        if (started) {
            app->Shutdown();
            wkxRunExitRegistrations();
            app = std::make_unique<TestApplication>();
            app->handles = true;
        }
        ASSERT_EQ(initialize(kwkxOpenDocuments, 1, paths), 0);
        ASSERT_EQ(notices.size(), 1u) << c.path;
        EXPECT_EQ(notices[0], c.title);
        EXPECT_EQ(parameters, (std::vector<std::string>{c.parameter}));
        // The paint zone with a new picture instead.
        EXPECT_EQ(app->GetCurrentModuleKind(), RModuleKind::Easel);
        EXPECT_NE(app->GetCurrentPageRef(), nullptr);
    }
}

// Layout and screen points after the screen grows to 1000 x 750, beyond the
// largest layout of 800 x 600 (1.25 screen pixels a layout unit): each coordinate rounded by adding 0.5 and
// truncating, and there and back within one unit.
TEST_F(StartupTest, CanvasPointsToTheScreenAndBack) {
    ini("[MasterResolution]\nwidth=800\nheight=600\ndepth=32\n"
        "[MinResolution]\nwidth=640\nheight=480\ndepth=32\n");
    ASSERT_EQ(initialize(), 0);
    wkxSetApplicationActive(true);
    app->OnDisplayChanged(32, 1000, 750);
    ASSERT_EQ(app->CurrentMode().width, 1000);
    const RCanvasTransform& t = app->CanvasTransform();
    ASSERT_FLOAT_EQ(t.screenPerLayoutX, 1.25f);
    ASSERT_FLOAT_EQ(t.screenPerLayoutY, 1.25f);
    auto pack = [](int16_t h, int16_t v) { return int32_t(uint32_t(uint16_t(v)) << 16 | uint16_t(h)); };
    auto h = [](int32_t p) { return int16_t(p & 0xFFFF); };
    auto v = [](int32_t p) { return int16_t(uint32_t(p) >> 16); };
    // 2 x 1.25 = 2.5 goes up to 3; 1 x 1.25 = 1.25 down to 1.
    const float ox = t.screenOffsetX, oy = t.screenOffsetY;
    EXPECT_EQ(h(app->CanvasToScreen(pack(2, 1))), int16_t(2 * 1.25f + ox + 0.5f));
    EXPECT_EQ(v(app->CanvasToScreen(pack(2, 1))), int16_t(1 * 1.25f + oy + 0.5f));
    EXPECT_EQ(h(app->CanvasToScreen(pack(2, 0))) - h(app->CanvasToScreen(pack(0, 0))), 3);
    EXPECT_EQ(h(app->CanvasToScreen(pack(1, 0))) - h(app->CanvasToScreen(pack(0, 0))), 1);
    for (int16_t y = 0; y <= 600; y += 37)
        for (int16_t x = 0; x <= 800; x += 53) {
            const int32_t back = app->ScreenToCanvas(app->CanvasToScreen(pack(x, y)));
            EXPECT_LE(std::abs(h(back) - x), 1) << x << "," << y;
            EXPECT_LE(std::abs(v(back) - y), 1) << x << "," << y;
        }
    // The rectangle forms agree with the points.
    const RFloatRect r = app->CanvasToScreenRect({8, 4, 80, 40});
    EXPECT_FLOAT_EQ(r.width, 100);
    EXPECT_FLOAT_EQ(r.height, 50);
    const dcRect back = app->ScreenToCanvasRect(dcRect{int16_t(r.x), int16_t(r.y),
                                                       int16_t(r.x + r.width), int16_t(r.y + r.height)});
    EXPECT_LE(std::abs(back.left - 8), 1);
    EXPECT_LE(std::abs(back.right - 88), 1);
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
