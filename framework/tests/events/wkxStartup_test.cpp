/*
 * Checks the start-up sequence, from wkxRunStartup alone up to whole runs of wkxMain. Hooks are
 * sorted by priority around two fixed points, the start of the toolbox and the application's
 * initialize call, and the shared log records where each one ran. Failures are tried at several
 * stages, with the status returned, the text on stderr and the state left behind compared. Hooks,
 * exit registrations and the toolbox are process-wide, so the fixture clears them around each
 * test, and loops that start up repeatedly reset the toolbox themselves.
 */
#include "framework/events/wkxStartup.h"
#include "framework/events/wkxTask.h"
#include "framework/events/wkxXcept.h"
#include "framework/tests/events/FakeShell.h"

#include "platform/display/HeadlessDisplay.h"
#include "platform/toolbox/EventManager.h"

namespace {

// Hooks are plain functions without a data argument, so they reach the current fixture's log
// through this pointer, which SetUp sets anew for each test.
Log* hookLog = nullptr;

template <int N> int32_t hook() {
    // A toolbox version of 0 means not started yet, which lets each hook record on which side of
    // the toolbox start it ran.
    hookLog->push_back("hook " + std::to_string(N) +
                       (wkxToolboxVersion() ? " after toolbox" : " before toolbox"));
    return 0;
}
int32_t failingHook() {
    hookLog->push_back("failing hook");
    return 5;
}

struct Startup : ShellFixture {
    // The hook list links to these records instead of copying them, so they must outlive their
    // time in the list; TearDown empties it before the fixture goes.
    wkxStartupHook records[6]{};
    void SetUp() override {
        ShellFixture::SetUp();
        wkxClearStartupHooks();
        hookLog = &log;
    }
    void TearDown() override {
        wkxClearStartupHooks();
        // Registrations run here and not at the real process exit, when the fixture and its log
        // would be gone.
        wkxRunExitRegistrations();
        ShellFixture::TearDown();
    }
};

// Priority -1000 runs before the toolbox starts and -999 already after it. Priorities up to 0 come
// before initialize, and 5 comes after it. The three hooks at 0 were added as 1, 2, 3 and run as
// 3, 2, 1. A successful start leaves the list empty.
TEST_F(Startup, HooksRunByPriorityEqualOnesNewestFirst) {
    wkxAddStartupHook(&records[0], hook<1>, 0);
    wkxAddStartupHook(&records[1], hook<2>, 0);
    wkxAddStartupHook(&records[2], hook<3>, 0);
    wkxAddStartupHook(&records[3], hook<4>, 5);
    wkxAddStartupHook(&records[4], hook<5>, -999);
    wkxAddStartupHook(&records[5], hook<6>, -1000);
    ASSERT_EQ(wkxRunStartup(), 0);
    EXPECT_EQ(log, (Log{"hook 6 before toolbox", "hook 5 after toolbox", "hook 3 after toolbox",
                        "hook 2 after toolbox", "hook 1 after toolbox", "initialize",
                        "hook 4 after toolbox"}));
    EXPECT_EQ(wkxFirstStartupHook(), nullptr);
}

TEST_F(Startup, AnEmptyHookListStillStartsTheToolboxTheApplicationAndTheIdleTask) {
    ASSERT_EQ(wkxRunStartup(), 0);
    EXPECT_EQ(wkxToolboxVersion(), 0x0700);
    // The one task is the idle task, which calls the application's idle first and then the
    // window's, as the log below shows.
    EXPECT_EQ(wkxTaskCount(), 1);
    EXPECT_EQ(app->seenKind, kwkxNoDocuments);
    addWindow("w", 0, 0, 10, 10);
    wkxRunAllTasks();
    EXPECT_EQ(log, (Log{"initialize", "app.idle", "w.idle"}));
}

struct FailCase {
    const char* name;
    int32_t priority;
    bool toolboxStarted;
    bool initialized;
};

TEST_F(Startup, FailingHooksStopStartUpWithStatusOneAndStayInTheList) {
    const FailCase cases[] = {
        {"before the toolbox", -1000, false, false},
        {"up to 0", 0, true, false},
    };
    for (const FailCase& c : cases) {
        wkxResetToolboxForTesting();
        // The same record is added again in each case, and a failed hook stays linked, so the list
        // has to be emptied first.
        wkxClearStartupHooks();
        log.clear();
        wkxAddStartupHook(&records[0], failingHook, c.priority);
        // The hook fails with 5, but start-up answers 1 whatever the hook's own value. The log
        // holding only the hook's line shows that initialize was not reached.
        EXPECT_EQ(wkxRunStartup(), 1) << c.name;
        EXPECT_EQ(wkxToolboxVersion() != 0, c.toolboxStarted) << c.name;
        EXPECT_EQ(log, (Log{"failing hook"})) << c.name;
        EXPECT_EQ(wkxFirstStartupHook(), &records[0]) << c.name;
    }
}

// Priority 10 runs after initialize, where a failure ends the process instead of returning.
// EXPECT_EXIT runs the call in a child process and matches the text against its stderr, so the
// test program carries on.
TEST_F(Startup, AFailingLateHookEndsTheProcessWithStatusOne) {
    wkxAddStartupHook(&records[0], failingHook, 10);
    EXPECT_EXIT(wkxRunStartup(), ::testing::ExitedWithCode(1), "start-up hook");
}

TEST_F(Startup, LaunchDocumentsReachInitialize) {
    plat::events().postLaunchEvent({"/tmp/first.dbx", "/tmp/second.dbx"});
    ASSERT_EQ(wkxRunStartup(), 0);
    EXPECT_EQ(app->seenKind, kwkxOpenDocuments);
    EXPECT_EQ(app->seenPaths, (std::vector<std::string>{"/tmp/first.dbx", "/tmp/second.dbx"}));
    // The list is freed once initialize has seen it.
    EXPECT_EQ(wkxDocumentKind(), kwkxNoDocuments);
    EXPECT_EQ(wkxDocumentPaths(), nullptr);
}

TEST_F(Startup, ABadLaunchDocumentLeavesNoList) {
    // The second path names a folder that doesn't exist. That one path discards the whole list,
    // the good first entry included, but start-up itself still succeeds.
    plat::events().postLaunchEvent({"/tmp/first.dbx", "/no-such-daubery-folder/x/y.dbx"});
    ASSERT_EQ(wkxRunStartup(), 0);
    EXPECT_EQ(app->seenKind, kwkxNoDocuments);
    EXPECT_TRUE(app->seenPaths.empty());
}

TEST_F(Startup, ShutdownsRunAtExitInReverseOrder) {
    ASSERT_EQ(wkxRunStartup(), 0);
    // TearDown calls this once more afterwards, so it has to accept being run twice.
    wkxRunExitRegistrations();
    EXPECT_EQ(log.back(), "shutdown");
    EXPECT_EQ(wkxTaskCount(), 0);
    EXPECT_FALSE(wkxTaskTimerInstalled());
}

TEST_F(Startup, MainWithoutAnApplicationDoesNothing) {
    app.reset();
    char name[] = "daubery";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(wkxMain(1, argv), 0);
    EXPECT_EQ(wkxToolboxVersion(), 0);
}

TEST_F(Startup, MainRunsTheLoopUntilAQuitAndAnswersZero) {
    // The close request is already waiting when the loop starts, so the loop ends by itself and
    // wkxMain can return.
    app->onInitialize = [] {
        plat::InputEvent close;
        close.kind = plat::InputEvent::Kind::CloseRequested;
        plat::events().deliverInput(close);
    };
    char name[] = "daubery";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(wkxMain(1, argv), 0);
    EXPECT_EQ(wkxLoopState(), kwkxLoopQuitting);
}

TEST_F(Startup, AFailedStartUpIsReportedAndNotAnsweredWithZero) {
    // An exit status keeps only the low 8 bits, and 256 & 0xFF is 0, so passing the value straight
    // on would look like success.
    app->initStatus = 256; // would be 0 as an exit status
    char name[] = "daubery";
    char* argv[] = {name, nullptr};
    ::testing::internal::CaptureStderr();
    const int status = wkxMain(1, argv);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(status, 0);
    EXPECT_NE(err.find("application's initialisation"), std::string::npos) << err;
    EXPECT_NE(err.find("256"), std::string::npos) << err;
    EXPECT_NE(wkxLoopState(), kwkxLoopRunning);
}

// Each exception is thrown from initialize, inside wkxMain, which must catch it, print the
// matching text and answer 1. The int stands for types the framework doesn't know.
TEST_F(Startup, UnhandledExceptionsAreReported) {
    struct Case {
        std::function<void()> raise;
        const char* text;
    } cases[] = {
        {[] { throw wkxXcept(4); }, "Main: unhandled wkx exception: '4'"},
        {[] { throw wkxDebug("no stage"); }, "Main: 'no stage'"},
        {[] { throw 3; }, "Main: unhandled unknown exception"},
    };
    char name[] = "daubery";
    char* argv[] = {name, nullptr};
    for (const Case& c : cases) {
        wkxResetToolboxForTesting();
        app->onInitialize = c.raise;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(wkxMain(1, argv), 1) << c.text;
        EXPECT_NE(::testing::internal::GetCapturedStderr().find(c.text), std::string::npos)
            << c.text;
    }
}

} // namespace

namespace {

// The whole road on the headless display: hooks in order, the launch
// documents, scripted input, tasks on the virtual clock, and a quit when the
// script has run out.
struct Keys : TestApplication {
    using TestApplication::TestApplication;
    void idle() override {} // runs every 5 ms: left out of the log
    int32_t preFilterEvent(plat::EventRecord& e) override {
        // The low byte of the message is the character code, so 'a' is logged as 97. Returning 0
        // lets the event go on to normal dispatch.
        if (e.what == plat::kKeyDown)
            log->push_back("key " + std::to_string(e.message & 0xFF) + " at " +
                           std::to_string(wkxMilliseconds()));
        return 0;
    }
};

void everySecond(wkxTask*, void* data) {
    auto* log = static_cast<Log*>(data);
    log->push_back("task at " + std::to_string(wkxMilliseconds()));
}

// The key arrives at 2500 ms and the display closes once its script is done, so the one-second
// task runs at 1000 and 2000 but never at 3000.
TEST_F(Startup, ATestApplicationRunsItsHooksScriptedInputAndTasksThenQuits) {
    app.reset();
    app = std::make_unique<Keys>(&log);
    auto display = std::make_unique<plat::HeadlessDisplay>();
    // The unique_ptr is emptied by the move below, so this plain pointer is kept to script the
    // display afterwards.
    plat::HeadlessDisplay* screen = display.get();
    plat::installDisplay(std::move(display));
    plat::InputEvent key;
    key.kind = plat::InputEvent::Kind::KeyDown;
    key.keyCode = 0x00;
    key.charCode = 'a';
    screen->script(std::chrono::milliseconds(2500), key);
    // Nothing else here asks to quit; without it the loop would go on running after the key.
    screen->setCloseWhenDone(true);
    // Being static, it can be used in the lambda below without a capture.
    static Log* taskLog;
    taskLog = &log;
    app->onInitialize = [] { wkxNewTask(everySecond, taskLog, 1000); };
    wkxAddStartupHook(&records[0], hook<1>, 0);
    wkxAddStartupHook(&records[1], hook<2>, -1000);

    char name[] = "daubery", document[] = "/tmp/launch.dbx";
    char* argv[] = {name, document, nullptr};
    EXPECT_EQ(wkxMain(2, argv), 0);
    // The installed display is process-wide, so it is taken out again before later tests run.
    plat::installDisplay(nullptr);

    EXPECT_EQ(app->seenPaths, (std::vector<std::string>{"/tmp/launch.dbx"}));
    EXPECT_EQ(log, (Log{"hook 2 before toolbox", "hook 1 after toolbox", "initialize", "active",
                        "task at 1000", "task at 2000", "key 97 at 2500", "inactive"}));
}

} // namespace
