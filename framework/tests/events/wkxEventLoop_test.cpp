/*
 * Feeds hand-built event records and simulated input to the event loop and checks which window,
 * application hook or task reacts. Records go straight to wkxDispatchEvent or wkxTrackClick when
 * routing is the question, while simulated input goes through plat::events() and is picked up by
 * wkxProcessOneEvent or wkxRunEventLoop. Fake windows and the test application append lines to the
 * fixture's shared log, so both the receiver and the order of calls can be compared. Tests that
 * need the clock, tasks or posted input processing call wkxInitToolbox first, and several clear
 * the log after setup so that activation lines don't count.
 */
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxTask.h"
#include "framework/tests/events/FakeShell.h"

#include "platform/toolbox/EventManager.h"

using namespace std::chrono_literals;

namespace {

using Loop = ShellFixture;

struct ClickCase {
    const char* name;
    // The release is sent at tick 10, and the double-click time counts from there, not from the
    // first press.
    uint16_t firstRelease; // 0: no release between the presses
    uint32_t secondTicks;
    int16_t dx, dy;
    bool doubleClick;
};

// The limits on both sides are pinned: 2 pixels each way still pairs two presses and 3 on either
// axis doesn't; a second press at tick 40 is 30 ticks after the release and counts, one at tick 41
// doesn't. Without a release in between, even a quick press on the same spot is a new single
// click.
TEST_F(Loop, DoubleClickTable) {
    const ClickCase cases[] = {
        {"2 pixels apart in time", plat::kMouseUp, 20, 2, 2, true},
        {"3 pixels across", plat::kMouseUp, 20, 3, 0, false},
        {"3 pixels down", plat::kMouseUp, 20, 0, 3, false},
        {"at the double-click time", plat::kMouseUp, 10 + 30, 0, 0, true},
        {"after the double-click time", plat::kMouseUp, 10 + 31, 0, 0, false},
        {"no release between", 0, 20, 0, 0, false},
    };
    for (const ClickCase& c : cases) {
        // Click tracking keeps the previous press between calls, so without this reset the first
        // press of a case could pair with the last one of the case before.
        wkxResetLoopState();
        EXPECT_FALSE(wkxTrackClick(record(plat::kMouseDown, 100, 100, 0))) << c.name;
        if (c.firstRelease) wkxTrackClick(record(plat::kMouseUp, 100, 100, 10));
        // The vertical coordinate comes before the horizontal one in a record, which is why dy is
        // passed ahead of dx.
        EXPECT_EQ(wkxTrackClick(record(plat::kMouseDown, int16_t(100 + c.dy), int16_t(100 + c.dx),
                                       c.secondTicks)),
                  c.doubleClick)
            << c.name;
    }
}

TEST_F(Loop, PressesReachTheWindowUnderThemWithThePartAndDoubleClick) {
    FakeWindow* w = addWindow("w", 50, 0, 400, 600);
    auto down = record(plat::kMouseDown, 60, 60, 0);
    wkxDispatchEvent(down);
    auto up = record(plat::kMouseUp, 60, 60, 5);
    wkxDispatchEvent(up);
    // The same record is sent again 5 ticks after the release at the same spot, so it arrives as a
    // double click.
    down.when = 10;
    wkxDispatchEvent(down);
    EXPECT_EQ(log, (Log{"w.mouseDown 3", "w.mouseUp", "w.mouseDown 3 double"}));
    EXPECT_EQ(wkxClickWindow, w);
}

struct ModalCase {
    int16_t part;
    uint16_t modifiers;
    // The part the modal window is told, where -1 means that the press is passed on without a
    // usable part.
    int16_t expectedPart;
};

// The press at 300,300 lies outside the modal window and inside the one behind it, yet the modal
// window gets it. The part found on the rear window survives only in some cases: with the command
// key held, the close box and the content keep theirs, while the drag bar becomes -1, as does the
// close box without the key.
TEST_F(Loop, PressesBehindAModalWindowGoToIt) {
    FakeWindow* modal = addWindow("modal", 100, 100, 200, 200);
    modal->style = kwkxModalStyle;
    addWindow("behind", 0, 0, 400, 600, plat::kInGoAway);
    const ModalCase cases[] = {
        {plat::kInGoAway, plat::kCmdKey, plat::kInGoAway},
        {plat::kInGoAway, 0, -1},
        {plat::kInDrag, plat::kCmdKey, -1},
        {plat::kInContent, plat::kCmdKey, plat::kInContent},
    };
    for (const ModalCase& c : cases) {
        // Index 1 is the window added second, the one behind; changing its part makes one pair of
        // windows serve all the cases.
        wm.windows[1].part = c.part;
        log.clear();
        auto down = record(plat::kMouseDown, 300, 300, 0, c.modifiers);
        wkxDispatchEvent(down);
        EXPECT_EQ(log, (Log{"modal.mouseDown " + std::to_string(c.expectedPart)}));
    }
}

// The same press at 5,40 is sent twice. With no dialog the menu bar is shown and then pressed;
// with a modal dialog up nothing is logged and the single beep is the only effect.
TEST_F(Loop, MenuBarPressBeepsUnderAModalDialogAndElseGoesToTheMenuBar) {
    auto press = record(plat::kMouseDown, 5, 40);
    wkxDispatchEvent(press);
    EXPECT_EQ(log, (Log{"showMenuBar", "menuBarPress"}));
    FakeWindow* dialog = addWindow("dialog", 100, 100, 200, 200);
    dialog->modalDialog = true;
    log.clear();
    wkxDispatchEvent(press);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(plat::events().beepCount(), 1);
}

TEST_F(Loop, KeysGoToTheCurrentWindowMenuKeyFirst) {
    plat::events().setEventMask(plat::kEveryEvent);
    FakeWindow* w = addWindow("w", 50, 0, 400, 600);
    auto activate = record(plat::kActivateEvent, 0, 0, 0, plat::kActiveFlag);
    activate.message = 1; // the window's token
    wkxDispatchEvent(activate);
    EXPECT_EQ(wkxCurrentWindow, w);
    // A key press is first offered as a menu key and becomes keyDown only if the window declines.
    // The first 'x' therefore logs menuKey and keyDown 120, the second, with takesMenuKeys set,
    // just menuKey. The key release is delivered without that offer.
    auto key = record(plat::kKeyDown, 0, 0);
    key.message = 'x';
    wkxDispatchEvent(key);
    w->takesMenuKeys = 1;
    wkxDispatchEvent(key);
    auto up = record(plat::kKeyUp, 0, 0);
    wkxDispatchEvent(up);
    // Activation and deactivation share one event kind; clearing the active flag turns the same
    // record into a deactivation.
    activate.modifiers = 0;
    wkxDispatchEvent(activate);
    EXPECT_EQ(log, (Log{"w.activate", "w.menuKey", "w.keyDown 120", "w.menuKey", "w.keyUp",
                        "w.deactivate"}));
}

TEST_F(Loop, UpdateEventsGoToTheirWindow) {
    addWindow("w", 50, 0, 400, 600);
    auto update = record(plat::kUpdateEvent, 0, 0);
    update.message = 1;
    wkxDispatchEvent(update);
    update.message = 9; // not a framework window: updated empty
    wkxDispatchEvent(update);
    EXPECT_EQ(log, (Log{"w.update"}));
}

// The order is mirrored: on suspend the window saves before the application is told it is
// inactive, and on resume the application becomes active before the window restores. Suspending
// also drops the mouse capture and switches the tasks off.
TEST_F(Loop, SuspendAndResumeFollowOperatingSystemEvents) {
    FakeWindow* w = addWindow("w", 50, 0, 400, 600);
    w->setMouseCapture(true);
    wkxSetApplicationActive(true);
    log.clear();
    auto os = record(plat::kOSEvent, 0, 0);
    // The message kind sits in the top byte; the resume flag, added below, is what tells a resume
    // from a suspend.
    os.message = plat::kSuspendResumeMessage << 24;
    wkxDispatchEvent(os);
    EXPECT_EQ(wkxCaptureWindow, nullptr);
    EXPECT_FALSE(wkxIsApplicationActive());
    EXPECT_FALSE(wkxTasksEnabled());
    os.message |= plat::kResumeFlag;
    wkxDispatchEvent(os);
    EXPECT_TRUE(wkxIsApplicationActive());
    EXPECT_EQ(log, (Log{"w.save", "inactive", "active", "w.restore"}));
}

TEST_F(Loop, PointerMovesGoToTheWindowUnderItOrTheCaptureWindow) {
    ASSERT_EQ(wkxInitToolbox(), 0);
    FakeWindow* a = addWindow("a", 50, 0, 200, 300);
    addWindow("b", 50, 300, 200, 600);
    wkxSetApplicationActive(true);
    log.clear();
    plat::InputEvent move;
    move.kind = plat::InputEvent::Kind::MouseMoved;
    // Takes vertical before horizontal, but the log prints horizontal first, so moveTo(100, 400)
    // appears as "moved 400,100".
    auto moveTo = [&](int16_t v, int16_t h) {
        move.where = {v, h};
        plat::events().deliverInput(move);
        plat::events().postEvent(plat::kNullEvent + 7, 0); // something to wake the pass
        wkxProcessOneEvent();
    };
    moveTo(100, 100);
    moveTo(100, 400);
    a->setMouseCapture(true);
    // This point lies inside b, but a holds the capture, so b gets a leave and a gets the move.
    moveTo(100, 450);
    a->setMouseCapture(false);
    moveTo(10, 10); // over no window
    EXPECT_EQ(log, (Log{"a.moved 100,100", "a.leave", "b.moved 400,100", "b.leave",
                        "a.moved 450,100", "a.leave", "arrow"}));
}

void countTask(wkxTask*, void* data) {
    ++*static_cast<int*>(data);
}

TEST_F(Loop, WhileInactiveThereAreNoMovesAndNoTasks) {
    ASSERT_EQ(wkxInitToolbox(), 0);
    addWindow("a", 50, 0, 200, 300);
    int runs = 0;
    // With interval 0 the task is due on each run, so a count of 0 can only come from tasks being
    // held back. The run after reactivation shows that the task was kept and not discarded.
    wkxNewTask(countTask, &runs, 0);
    wkxSetApplicationActive(false);
    log.clear();
    plat::InputEvent move;
    move.kind = plat::InputEvent::Kind::MouseMoved;
    move.where = {100, 100};
    plat::events().deliverInput(move);
    plat::events().postEvent(plat::kNullEvent + 7, 0);
    wkxProcessOneEvent();
    plat::EventRecord none;
    plat::events().waitNextEvent(plat::kEveryEvent, 6, &none); // the timer would fire here
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(log.empty());
    wkxSetApplicationActive(true);
    wkxRunAllTasks();
    EXPECT_EQ(runs, 1);
}

// The window covers the whole area so that a wake-up mistaken for a press would show in the log.
// Refused or allowed, the first request posts one event to wake the loop; a further request while
// quitting posts none, so the count stays at 1.
TEST_F(Loop, ARefusedQuitStillWakesTheLoopWithoutAPressAndAnAllowedOneEndsIt) {
    ASSERT_EQ(wkxInitToolbox(), 0);
    addWindow("under the pointer", 0, 0, 400, 600);
    app->allowQuit = 0;
    EXPECT_EQ(wkxRequestQuit(), 0);
    EXPECT_NE(wkxLoopState(), kwkxLoopQuitting);
    EXPECT_EQ(plat::events().pendingCount(), 1u);
    wkxProcessOneEvent(); // the wake-up: no window is pressed
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(plat::events().pendingCount(), 0u);
    app->allowQuit = 1;
    wkxRequestQuit();
    EXPECT_EQ(wkxLoopState(), kwkxLoopQuitting);
    EXPECT_EQ(wkxRequestQuit(), 0); // already quitting: nothing posted
    EXPECT_EQ(plat::events().pendingCount(), 1u);
}

TEST_F(Loop, TheLoopRunsScriptedEventsAndTasksUntilTheQuitEvent) {
    ASSERT_EQ(wkxInitToolbox(), 0);
    app->events = addWindow("w", 50, 0, 400, 600);
    int runs = 0;
    wkxNewTask(countTask, &runs, 100);
    // A press now, then the window is closed: the quit event.
    plat::InputEvent press;
    press.kind = plat::InputEvent::Kind::MouseDown;
    press.where = {60, 60};
    plat::events().deliverInput(press);
    struct Closer {
        static void run(wkxTask* self, void*) {
            // Polls on each task run until the virtual clock reaches one second, then asks to
            // close and disposes itself, so the request is sent once.
            if (wkxMilliseconds() < 1000) return;
            plat::InputEvent close;
            close.kind = plat::InputEvent::Kind::CloseRequested;
            plat::events().deliverInput(close);
            wkxDisposeTask(self);
        }
    };
    wkxNewTask(Closer::run, nullptr, 0);
    wkxRunEventLoop();
    EXPECT_EQ(wkxLoopState(), kwkxLoopQuitting);
    EXPECT_GE(wkxMilliseconds(), 1000u);
    // A 100 ms task is due about 10 times in 1000 ms; the upper bound leaves room for the loop to
    // finish.
    EXPECT_GE(runs, 10);
    EXPECT_LE(runs, 12);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "active");
    auto offered = std::find(log.begin(), log.end(), "w.carbon 1");
    auto pressed = std::find(log.begin(), log.end(), "w.mouseDown 3");
    EXPECT_LT(offered, pressed) << "the press is offered to the event window first";
    // If the press were missing, pressed would be end() and the order check above would still
    // pass, so its presence is checked separately.
    EXPECT_NE(pressed, log.end());
    EXPECT_EQ(log.back(), "inactive");
}

TEST_F(Loop, PreFilteredEventsAreNotDispatched) {
    struct Filtering : TestApplication {
        using TestApplication::TestApplication;
        // A nonzero answer swallows the event, so the press never reaches the window.
        int32_t preFilterEvent(plat::EventRecord& e) override { return e.what == plat::kMouseDown; }
    };
    // make_unique builds the new object before the assignment destroys the old one; resetting
    // first keeps two applications from existing at once.
    app.reset();
    app = std::make_unique<Filtering>(&log);
    addWindow("w", 50, 0, 400, 600);
    plat::events().postEvent(plat::kMouseDown, 0);
    wkxProcessOneEvent();
    EXPECT_TRUE(log.empty());
}

TEST_F(Loop, ModifierKeyTestsReadTheLiveKeyMap) {
    plat::InputEvent down;
    down.kind = plat::InputEvent::Kind::KeyDown;
    down.keyCode = plat::kVKOption;
    down.modifiers = plat::kOptionKey;
    plat::events().deliverInput(down);
    down.keyCode = 0x00; // A
    plat::events().deliverInput(down);
    EXPECT_TRUE(wkxIsModifierKeyDown(8));
    EXPECT_FALSE(wkxIsModifierKeyDown(2));
    // Key code 0 belongs to a real key, so it must not be taken to mean "no key".
    EXPECT_TRUE(wkxIsModifierKeyDown(0x00));
    EXPECT_FALSE(wkxIsModifierKeyDown(200));
}

TEST_F(Loop, FlushingKeysAndMousePresses) {
    plat::events().setEventMask(plat::kEveryEvent);
    plat::events().postEvent(plat::kKeyDown, 1);
    plat::events().postEvent(plat::kUpdateEvent, 0);
    wkxFlushKeyEvents();
    plat::InputEvent wheel;
    wheel.kind = plat::InputEvent::Kind::Wheel;
    plat::events().deliverInput(wheel);
    wkxFlushMouseEvents();
    // The one event left is the update: flushing keys must spare it, and neither the key press nor
    // the wheel input may remain.
    EXPECT_EQ(plat::events().pendingCount(), 1u);
}

} // namespace
