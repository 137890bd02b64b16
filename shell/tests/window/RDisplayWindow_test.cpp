/*
 * Drives the real main window against fakes of its host, easel and current module, and checks what
 * reaches the window's input objects, the host and the menu bar. Input goes in by three routes:
 * built platform events through HandleCarbonEvent, direct calls of the window's hooks, and
 * messages through ListenToMessage. Results come back as lines in shared logs or as fields of the
 * fake host, so a test clears a log before the step it wants to judge. Input objects register with
 * one static list and are asked newest first; an object that answers 1 ends the round for presses
 * of keys, text, movement and wheel.
 */
#include "shell/window/RDisplayWindow.h"

#include "FakeDisplayHost.h"
#include "framework/menus/wkxMenu.h"
#include "framework/tests/graphics/LoggingInput.h"
#include "framework/tests/windows/WindowTestSetup.h"
#include "framework/windows/wkxPacked.h"
#include "interface/tests/FakeScreenParts.h"

#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowManager.h"

#include <gtest/gtest.h>

namespace {

using namespace Pictorion;
using namespace Pictorion::test;

// A menu bar object that loads nothing, so that the window can show and
// hide the bar.
struct EmptyMenu : wkxMenu {
    EmptyMenu() : wkxMenu(PopupTag{}) {}
};

// The main window with its commands logged.
class MainWindow : public RDisplayWindow {
  public:
    using RDisplayWindow::RDisplayWindow;
    // Only records the item number, so a test can choose a command without its real effect.
    void DoCommand(uint16_t item) override { commands.push_back(item); }
    std::vector<uint16_t> commands;
};

// Gives the packed form in which the window passes points, so an expected and a received point
// compare as one integer.
int32_t at(int16_t x, int16_t y) {
    return int32_t(wkxPackPoint({x, y}));
}

// Owns the fakes for one test. The logs stand before the fakes built on them, and the window is a
// raw pointer, deleted by hand while the host it was given still lives.
struct MainWindowTest : WindowFixture {
    FakeDisplayHost host;
    ScreenLog screenLog;
    FakeEasel easel{screenLog};
    // Collects the ids of messages sent to the module; for a platform event passed on to it, the
    // entry is the event's class.
    std::vector<uint32_t> moduleHeard;
    LoggingModule module{moduleHeard};
    InputLog log;
    EmptyMenu menu;
    MainWindow* window = nullptr;

    void SetUp() override {
        WindowFixture::SetUp();
        // Starts from a shown bar whatever ran before. Opening the window then takes it down,
        // which is why the tests of the bar begin with it hidden.
        wkxShowMenuBar();
        window = new MainWindow("Daubery", {0, 0, 320, 240}, &host);
        window->setMenuBar(&menu);
        window->showAndSelect();
        drain();
        // Drops what opening the window sent, so that an expected list holds only the test's own
        // messages.
        host.sent.clear();
    }
    void TearDown() override {
        // Must come before the base teardown, while the window system the window belongs to is
        // still set up.
        delete window;
        WindowFixture::TearDown();
    }
    RInputObjectList& inputs() { return RDisplayWindow::InputList(); }
    // Sets the three host fields together, since the window looks at the module, its kind and the
    // easel pointer. A test that skips this call runs with no current screen.
    void useEasel() {
        host.module = &module;
        host.kind = RModuleKind::Easel;
        host.easel = &easel;
    }
    static bool barVisible() { return plat::windowManager().isMenuBarVisible(); }
    // A mouse event as the event layer makes it.
    static plat::CarbonEvent mouse(uint32_t kind, uint16_t button, uint32_t clicks,
                                   uint32_t mods = 0, plat::Point where = {70, 60}) {
        plat::CarbonEvent e(plat::kClassMouse, kind);
        // This point is written vertical first: the default {70, 60} is x 60, y 70. The canvas
        // begins at (10, 20) in the window, so it arrives as (50, 50).
        e.set<plat::Point>(plat::kParamMouseLocation, where);
        e.set<uint16_t>(plat::kParamMouseButton, button);
        e.set<uint32_t>(plat::kParamKeyModifiers, mods);
        e.set<uint32_t>(plat::kParamClickCount, clicks);
        return e;
    }
    // Carries the whole modifier state after the change, not the key that changed; 0 therefore
    // means that all are up.
    static plat::CarbonEvent modifiers(uint32_t mods) {
        plat::CarbonEvent e(plat::kClassKeyboard, plat::kKeyKindModifiersChanged);
        e.set<uint32_t>(plat::kParamKeyModifiers, mods);
        return e;
    }
    static plat::CarbonEvent rawKey(uint32_t virtualCode, uint32_t mods) {
        plat::CarbonEvent e(plat::kClassKeyboard, plat::kKeyKindRawDown);
        e.set<uint32_t>(plat::kParamKeyCode, virtualCode);
        e.set<uint32_t>(plat::kParamKeyModifiers, mods);
        return e;
    }
    // The default character 0xE9 is the same letter that the UTF-8 bytes C3 A9 spell. The text and
    // the character are set separately, so a caller who changes one must change the other.
    static plat::CarbonEvent text(const char* utf8, uint32_t mods, uint32_t character = 0xE9) {
        plat::CarbonEvent e(plat::kClassTextInput, plat::kTextKindUnicodeForKey);
        e.set<std::string>(plat::kParamText, utf8);
        e.set<uint32_t>(plat::kParamKeyCode, 0x0E); // the E key
        e.set<uint32_t>(plat::kParamKeyCharCode, character);
        e.set<uint32_t>(plat::kParamKeyModifiers, mods);
        return e;
    }
    // Goes straight to the handler without a queue, so the effects can be checked on return.
    // kNoErr means the window consumed the event, kEventNotHandled that it is left for others.
    plat::OSStatus send(plat::CarbonEvent e) { return window->HandleCarbonEvent(e); }
    // The tag carries a packed point for kMsgMouseDownAt. For kMsgModalBegins it matters only
    // whether data is null: a non-null pointer also deactivates the window.
    void message(uint32_t id, void* data = nullptr, uint32_t tag = 0) {
        RMessage m(id, data, 0);
        m.tag = tag;
        window->ListenToMessage(m, 0);
    }
    // Command pressed and released with nothing between.
    void commandAlone() {
        send(modifiers(plat::kCmdKey));
        send(modifiers(0));
    }
};

TEST_F(MainWindowTest, ItsInputListIsTheMainOneAndTheWindowIsInTheDocumentGroup) {
    EXPECT_EQ(&RDisplayWindow::InputList(), GetMainInputList());
    EXPECT_EQ(6u, window->windowRef()->group());
    EXPECT_EQ(RDisplayWindow::kSenderId, window->SenderId());
    EXPECT_EQ(0, window->GetModalDepth());
    // The paint set goes with the value 1 here; changing to the picker set later gives 0.
    EXPECT_EQ(1, window->ModalMenus());
    EXPECT_EQ(kMenuSetPaint, window->CurrentMenuSet());
}

// Buttons 1-3 with modifiers and click counts: the button kind, double and
// triple clicks the input objects receive, at the point in canvas
// coordinates.
TEST_F(MainWindowTest, PressesReachTheListAsButtonKindsWithTheirClickCounts) {
    LoggingInput a("a", log);
    a.Register(kInputAllEvents);
    // Kinds count from 0, so button 2 is kind 1, and Control makes button 1 a kind 1 as well.
    // Double and triple exclude each other: three clicks give dbl 0 and triple 1. Button 4 falls
    // back to kind 0.
    struct Case {
        uint16_t button;
        uint32_t mods, clicks;
        int16_t kind, dbl;
        int32_t triple;
    } cases[] = {
        {1, 0, 1, 0, 0, 0},
        {1, 0, 2, 0, 1, 0},
        {1, 0, 3, 0, 0, 1},
        {1, plat::kShiftKey, 3, 0, 0, 0}, // a modifier: no triple click
        {1, plat::kControlKey, 1, 1, 0, 0},
        {2, 0, 2, 1, 1, 0},
        {3, 0, 2, 2, 0, 0}, // never a double click for the third button
        {4, 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + " x" + std::to_string(c.clicks));
        log.lines.clear();
        EXPECT_EQ(plat::kNoErr, send(mouse(plat::kMouseKindDown, c.button, c.clicks, c.mods)));
        EXPECT_EQ("a:down", log.joined());
        EXPECT_EQ(c.kind, a.lastButton);
        EXPECT_EQ(c.dbl, a.lastDouble);
        EXPECT_EQ(c.triple, a.lastTriple);
        EXPECT_EQ(at(50, 50), a.lastPoint); // (60, 70) on the screen
        // Ends the press before the next case; a line it may log is dropped by the clear at the
        // top of the loop.
        send(mouse(plat::kMouseKindUp, c.button, c.clicks, c.mods));
    }
}

TEST_F(MainWindowTest, OnlyThePrimaryReleaseIsDispatched) {
    LoggingInput a("a", log);
    a.Register(kInputAllEvents);
    send(mouse(plat::kMouseKindDown, 2, 1));
    EXPECT_EQ(1, window->ButtonsHeld());
    send(mouse(plat::kMouseKindUp, 2, 1));
    EXPECT_EQ("a:down", log.joined());
    // The secondary release is neither sent to the list nor subtracted, so the count stays at 1.
    EXPECT_EQ(1, window->ButtonsHeld());
    send(mouse(plat::kMouseKindDown, 1, 1));
    send(mouse(plat::kMouseKindUp, 1, 1));
    EXPECT_EQ("a:down a:down a:up", log.joined());
    // The primary press and release cancel out, which leaves the 1 from the secondary press.
    EXPECT_EQ(1, window->ButtonsHeld());
}

TEST_F(MainWindowTest, AnEngagedCanvasTakesThePressFirstInsideItsRectangle) {
    useEasel();
    LoggingInput a("a", log);
    a.Register(kInputAllEvents);
    // The canvas spans 50 up to, but not including, 150. An engaged canvas is asked even for a
    // point outside, but its answer counts only inside: at (10, 10) it answers 1 and the list
    // still gets the press.
    struct Case {
        bool engaged;
        int16_t canvasTakes;
        int32_t point;
        bool canvasAsked, listAsked;
    } cases[] = {
        {true, 1, at(50, 50), true, false},   // inside: left and top count
        {true, 1, at(149, 149), true, false}, // inside
        {true, 1, at(150, 100), true, true},  // right edge: outside
        {true, 1, at(10, 10), true, true},    // outside, though taken
        {true, 0, at(100, 100), true, true},  // not taken
        {false, 1, at(100, 100), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point));
        easel.engaged = c.engaged;
        easel.canvasTakes = c.canvasTakes;
        screenLog.lines.clear();
        log.lines.clear();
        // Called directly, so the points are already canvas coordinates and no window offset is
        // taken off.
        window->MouseDown(0, c.point, 0, 0);
        EXPECT_EQ(c.canvasAsked, !screenLog.lines.empty());
        EXPECT_EQ(c.listAsked, log.joined() == "a:down");
        // Pairs the press, so that no case begins with a button held.
        window->MouseUp(0, c.point);
    }
}

TEST_F(MainWindowTest, MovementAndWheelStopAtTheTakerThroughTheWindowsHooks) {
    LoggingInput a("a", log), b("b", log);
    // Registered first and therefore asked last. Since a answers 1, a line from b would show that
    // the round went on past the taker.
    b.Register(kInputAllEvents);
    a.Register(kInputAllEvents);
    a.answer = 1;
    window->mouseMovedInWindow(record(plat::kNullEvent, 100, 100)); // enters: a recheck too
    EXPECT_EQ("a:moved a:moved", log.joined());
    log.lines.clear();
    // The pointer is inside already, so there is one line now instead of the two on entering.
    window->mouseMovedInWindow(record(plat::kNullEvent, 110, 120));
    window->mouseWheel(1, -2, {30, 40});
    EXPECT_EQ("a:moved a:wheel", log.joined());
    // The last point is the wheel's: (30, 40) in the window less the canvas origin (10, 20).
    EXPECT_EQ(at(20, 20), a.lastPoint);
    EXPECT_EQ(-2, a.lastDelta);
    // In the top row, with the bar hidden, the window shows its reveal
    // cursor and offers no movement.
    log.lines.clear();
    window->mouseMovedInWindow(record(plat::kNullEvent, 110, 0));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(MainWindowTest, IdleAndActivationReachEveryObjectWithTheirBit) {
    useEasel();
    LoggingInput a("a", log), b("b", log);
    // The bits differ on purpose: both objects idle, but only b may hear of activation.
    b.Register(kInputIdle | kInputActivate);
    a.Register(kInputIdle);
    window->Idle();
    EXPECT_EQ("a:idle b:idle", log.joined());
    log.lines.clear();
    easel.interaction = true;
    window->deactivate();
    EXPECT_EQ("b:activate0", log.joined());
    EXPECT_EQ("interaction reset, pressed button released", screenLog.joined());
    EXPECT_EQ((std::vector<uint32_t>{kMsgAutoHelpPause}), host.sent);
    // Losing the selection brings the hidden bar back.
    EXPECT_TRUE(barVisible());
    log.lines.clear();
    window->Idle(); // not selected: nobody idles
    EXPECT_TRUE(log.lines.empty());
    window->activate();
    EXPECT_EQ("b:activate1", log.joined());
    // The host's list was not cleared in between, so it shows the pause and the resume as a pair.
    EXPECT_EQ((std::vector<uint32_t>{kMsgAutoHelpPause, kMsgAutoHelpResume}), host.sent);
    // An easel in its exclusive mode keeps activation messages to itself.
    easel.exclusive = true;
    host.sent.clear();
    window->deactivate();
    window->activate();
    // The pause still goes out, but no resume follows it.
    EXPECT_EQ((std::vector<uint32_t>{kMsgAutoHelpPause}), host.sent);
}

TEST_F(MainWindowTest, AReleaseMissedDuringADialogComesOnTheNextIdlePass) {
    LoggingInput a("a", log);
    a.Register(kInputMouseButtons);
    // No press passes through plat::events(), so for the platform the button is up while the
    // window counts it as held, just as after a release that a dialog swallowed.
    window->MouseDown(0, at(1, 1), 0, 0);
    message(kMsgModalBegins);
    EXPECT_EQ(1, window->GetModalDepth());
    message(kMsgModalBegins);
    message(kMsgModalEnds);
    // The depth went 1, 2, 1. A release is made up only when it is back at 0.
    EXPECT_FALSE(window->PendingRelease()); // one dialog is still up
    message(kMsgModalEnds);
    EXPECT_EQ(0, window->GetModalDepth());
    EXPECT_TRUE(window->PendingRelease());
    // The made-up release takes the pointer's present place from the host, not the place of the
    // press at (1, 1).
    host.mouse = at(7, 8);
    log.lines.clear();
    window->Idle();
    EXPECT_EQ("a:up", log.joined());
    EXPECT_EQ(at(7, 8), a.lastPoint);
    EXPECT_FALSE(window->PendingRelease());
    EXPECT_EQ(0, window->ButtonsHeld());
    // A press by message with the button already up is released too.
    message(kMsgMouseDownAt, nullptr, uint32_t(at(3, 4)));
    EXPECT_TRUE(window->PendingRelease());
    // An end without a beginning leaves the depth at 0.
    message(kMsgModalEnds);
    // A depth below 0 would let the next dialog bring it only to 0 and pass for none.
    EXPECT_EQ(0, window->GetModalDepth());
}

TEST_F(MainWindowTest, ModalStatesPauseHelpAndTheEaselsHover) {
    useEasel();
    FakeScreenHotSpotList panelList(screenLog, nullptr);
    easel.panelList = &panelList;
    message(kMsgModalBegins);
    EXPECT_EQ("dialog coming, list hover ended", screenLog.joined());
    EXPECT_EQ((std::vector<uint32_t>{kMsgCoachPause, kMsgAutoHelpPause}), host.sent);
    host.sent.clear();
    LoggingInput a("a", log);
    a.Register(kInputActivate);
    // Only its address is used, to make the message's data non-null.
    int prefs = 0;
    message(kMsgModalBegins, &prefs); // with data: deactivates too
    EXPECT_EQ(2, window->GetModalDepth());
    EXPECT_EQ("a:activate0", log.joined());
    host.sent.clear();
    message(kMsgModalEnds);
    // The inner dialog's end resumes auto help alone; the coach stays paused while the depth is
    // still 1.
    EXPECT_EQ((std::vector<uint32_t>{kMsgAutoHelpResume}), host.sent);
    host.sent.clear();
    message(kMsgModalEnds);
    // The last end sends the same resume again, followed by the pair that answers the first pause.
    EXPECT_EQ((std::vector<uint32_t>{kMsgAutoHelpResume, kMsgCoachResume, kMsgAutoHelpResume}),
              host.sent);
}

TEST_F(MainWindowTest, WhileADialogIsUpEnteringDoesNotRecheckHover) {
    FakeScreenHotSpotList list(screenLog, nullptr);
    LoggingInput a("a", log);
    // Takes movement only, so a line in the log can come from nothing but a hover recheck, even
    // when Activate is called.
    a.Register(kInputMouseMoved);
    message(kMsgModalBegins);
    screenLog.lines.clear();
    log.lines.clear();
    // Leaving and entering are still tracked while the dialog is up; just the recheck is held
    // back.
    window->MouseExited();
    EXPECT_TRUE(window->MouseOutside());
    window->MouseEntered();
    EXPECT_FALSE(window->MouseOutside());
    window->Activate(true);
    EXPECT_TRUE(screenLog.lines.empty());
    EXPECT_TRUE(log.lines.empty());
    message(kMsgModalEnds);
    // Clears what the end of the dialog itself may have logged, so that the lines below belong to
    // the entry.
    screenLog.lines.clear();
    log.lines.clear();
    window->MouseEntered();
    EXPECT_EQ("list cursor forgotten", screenLog.joined());
    EXPECT_EQ("a:moved", log.joined());
}

TEST_F(MainWindowTest, CommandAloneShowsAndHidesTheBarInHidingMode) {
    host.menuHiding = true;
    EXPECT_FALSE(barVisible());
    commandAlone();
    EXPECT_TRUE(barVisible());
    EXPECT_TRUE(window->MenuBarRevealedByCommand());
    commandAlone();
    EXPECT_FALSE(barVisible());
    // Command used with a key does not toggle it.
    send(modifiers(plat::kCmdKey));
    // The key passes through unhandled, yet it marks this Command press as used, so the release
    // that follows does not toggle the bar.
    EXPECT_EQ(plat::kEventNotHandled, send(rawKey(0x00, plat::kCmdKey)));
    send(modifiers(0));
    EXPECT_FALSE(barVisible());
    // Nor while a menu is being tracked.
    window->menuWillTrack();
    commandAlone();
    EXPECT_FALSE(barVisible());
    window->menuDidTrack();
    // Toggling by Command leaves the dock word at 0; a mouse press in hiding mode sets it to 1.
    EXPECT_EQ(0, host.dockAutoHide);
}

TEST_F(MainWindowTest, OutsideHidingModeCommandAloneOnlyShowsTheBar) {
    commandAlone();
    EXPECT_TRUE(barVisible());
    commandAlone();
    EXPECT_TRUE(barVisible());
    // Command does not take the bar down in this mode, so it is hidden here to give the next check
    // a known start.
    window->RestoreMenuBar(false);
    EXPECT_FALSE(barVisible());
    // Without a mode record nothing happens.
    host.modeRecord = false;
    commandAlone();
    EXPECT_FALSE(barVisible());
}

TEST_F(MainWindowTest, APressHidesTheBarInHidingModeAndRaisesTheDockWord) {
    host.menuHiding = true;
    commandAlone();
    ASSERT_TRUE(barVisible());
    window->MouseDown(0, at(1, 1), 0, 0);
    EXPECT_FALSE(barVisible());
    EXPECT_FALSE(window->MenuBarRevealedByCommand());
    EXPECT_EQ(1, host.dockAutoHide);
    host.locked = true;
    // A value the window is not seen to write: if it is still -1 after the press, a locked host
    // was left alone.
    host.dockAutoHide = -1;
    window->MouseDown(0, at(1, 1), 0, 0);
    EXPECT_EQ(-1, host.dockAutoHide);
}

TEST_F(MainWindowTest, TheKeyboardsOwnEvents) {
    EXPECT_EQ(plat::kNoErr, send(rawKey(0x32, plat::kCmdKey))); // Command-grave: nothing
    EXPECT_EQ(plat::kNoErr, send(rawKey(0x2C, plat::kCmdKey))); // Command-slash
    EXPECT_EQ(plat::kEventNotHandled, send(rawKey(0x2C, plat::kCmdKey | plat::kShiftKey)));
    EXPECT_EQ(plat::kEventNotHandled, send(rawKey(0x2C, 0)));
    // Four keys were sent and one command came out. Command-grave is consumed without a command,
    // and slash with Shift or without Command passes on.
    EXPECT_EQ((std::vector<uint16_t>{213}), window->commands);
    // Keys are swallowed while the button is down.
    plat::InputEvent press;
    press.kind = plat::InputEvent::Kind::MouseDown;
    plat::events().deliverInput(press);
    EXPECT_EQ(plat::kNoErr, send(rawKey(0x00, 0)));
}

TEST_F(MainWindowTest, TheHelpKeyGoesToTheScreenAsTheScreenWants) {
    LoggingInput a("a", log);
    a.Register(kInputKeys);
    // A key word holds the code in the low byte, the modifiers in the next and the character from
    // bit 16 up; this one has character 5 and no modifiers.
    const wkxKeyWord help = 5u << 16 | kwkxKeyHelp;
    // An idle easel gets its own message, a busy one the general message. With a dialog up the
    // picker hears nothing while the player still does. On the splash screen the key goes to the
    // input list instead.
    struct Case {
        RModuleKind kind;
        bool busy;
        uint16_t depth;
        std::vector<uint32_t> heard;
        bool offered;
    } cases[] = {
        {RModuleKind::Easel, false, 0, {kMsgHelpKeyEasel}, false},
        {RModuleKind::Easel, true, 0, {kMsgHelpKey}, false},
        {RModuleKind::Picker, false, 0, {kMsgHelpKey}, false},
        {RModuleKind::Picker, false, 1, {}, false},
        {RModuleKind::Player, false, 1, {kMsgHelpKey}, false},
        {RModuleKind::Splash, false, 0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        host.module = &module;
        host.kind = c.kind;
        host.easel = c.kind == RModuleKind::Easel ? &easel : nullptr;
        easel.busy = c.busy;
        for (uint16_t i = 0; i < c.depth; ++i)
            message(kMsgModalBegins);
        // Cleared after the dialogs are counted in, so that only what the key itself causes is
        // compared.
        moduleHeard.clear();
        log.lines.clear();
        EXPECT_EQ(0, window->KeyDown(help));
        EXPECT_EQ(c.heard, moduleHeard);
        EXPECT_EQ(c.offered, log.joined() == "a:keydown");
        // Brings the depth back to 0 for the next case.
        for (uint16_t i = 0; i < c.depth; ++i)
            message(kMsgModalEnds);
    }
}

TEST_F(MainWindowTest, OnlySomeCommandKeysReachTheList) {
    LoggingInput a("a", log);
    a.Register(kInputKeys);
    a.answer = 1;
    const uint8_t cmd = kwkxModCommand;
    // Letters and code 8 pass with Command only when no other modifier is held, while 37 and 40
    // pass with extra ones too. Without Command there is no such filter, as the two last rows
    // show.
    struct Case {
        uint8_t code, mods;
        bool offered;
    } cases[] = {
        {'B', cmd, true},
        {'I', cmd, true},
        {'U', cmd, true},
        {8, cmd, true},
        {'B', cmd | kwkxModShift, false},
        {'U', cmd | kwkxModOption, false},
        {8, cmd | kwkxModControl, false},
        {'S', cmd, false},
        {37, cmd | kwkxModShift, true},
        {40, cmd | kwkxModOption | kwkxModControl, true},
        {'S', 0, true},
        {'S', kwkxModShift, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.mods));
        log.lines.clear();
        const int16_t answer = window->KeyDown(wkxKeyWord(c.code) | wkxKeyWord(c.mods) << 8);
        EXPECT_EQ(c.offered, !log.lines.empty());
        // An offered key returns the object's answer, 1; a key held back returns 0.
        EXPECT_EQ(c.offered ? 1 : 0, answer);
    }
    // On the splash screen every Command key goes on.
    host.module = &module;
    host.kind = RModuleKind::Splash;
    log.lines.clear();
    window->KeyDown('S' | wkxKeyWord(cmd) << 8);
    EXPECT_EQ("a:keydown", log.joined());
    log.lines.clear();
    window->keyUp(wkxKeyInfo{});
    EXPECT_EQ("a:keyup", log.joined());
}

TEST_F(MainWindowTest, TypedTextReachesTheListInUTF16WithItsKey) {
    // The later one, first, is asked before taker and answers 0, so both lines appear and the text
    // still finds its taker.
    LoggingInput first("first", log), taker("taker", log);
    taker.Register(kInputKeys);
    first.Register(kInputKeys);
    taker.answer = 1;
    // Five UTF-8 bytes become three UTF-16 units. The plain letter must not be a hex digit: "\xA9"
    // followed by an e, say, would be read as one longer escape.
    EXPECT_EQ(plat::kNoErr, send(text("\xC3\xA9t\xC3\xA9", 0)));
    EXPECT_EQ("first:text taker:text", log.joined());
    EXPECT_EQ((std::vector<uint16_t>{0xE9, 't', 0xE9}), taker.lastText);
    // The character code is kept as a signed byte: 0xE9 is 233, and 233 - 256 = -23.
    EXPECT_EQ(int8_t(-23), taker.lastCharacter);
    // Nobody takes it: left for the key path.
    taker.answer = 0;
    EXPECT_EQ(plat::kEventNotHandled, send(text("\xC3\xA9", 0)));
    // With Command held it is the menus' and the key path's.
    log.lines.clear();
    EXPECT_EQ(plat::kEventNotHandled, send(text("\xC3\xA9", plat::kCmdKey)));
    // An escape from the keypad's clear key reaches nobody; another key's
    // escape does.
    taker.answer = 1;
    plat::CarbonEvent clear = text("\x1B", 0, 27);
    // Character and text are the same as in the accepted escape below; the key code alone decides.
    clear.set<uint32_t>(plat::kParamKeyCode, 0x47);
    EXPECT_EQ(plat::kEventNotHandled, send(std::move(clear)));
    // Covers both refusals since the last clear, the one with Command and the one from the clear
    // key, although taker would have answered 1 to the second.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(plat::kNoErr, send(text("\x1B", 0, 27)));
    EXPECT_EQ("first:text taker:text", log.joined());
    taker.answer = 0;
    log.lines.clear();
    // Without its key it is left alone.
    plat::CarbonEvent bare(plat::kClassTextInput, plat::kTextKindUnicodeForKey);
    bare.set<std::string>(plat::kParamText, "\xC3\xA9");
    EXPECT_EQ(plat::kEventNotHandled, send(bare));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(MainWindowTest, ControlTextIsRefusedWithTheSoundOrABeep) {
    LoggingInput a("a", log);
    a.Register(kInputKeys);
    // The counter runs on across tests, so the checks compare with its value at the start.
    const int beeps = plat::events().beepCount();
    EXPECT_EQ(plat::kNoErr, send(text("\xC3\xA9", plat::kControlKey)));
    EXPECT_EQ(beeps + 1, plat::events().beepCount());
    EXPECT_TRUE(host.sounds.empty());
    host.toolSounds = true;
    EXPECT_EQ(plat::kNoErr, send(text("\xC3\xA9", plat::kControlKey)));
    EXPECT_EQ((std::vector<uint16_t>{kSoundRefusal}), host.sounds);
    // The sound replaces the beep; the count has not moved since the first refusal.
    EXPECT_EQ(beeps + 1, plat::events().beepCount());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(MainWindowTest, OtherEventsGoToTheCurrentScreen) {
    plat::CarbonEvent service(plat::kClassService, 1);
    EXPECT_EQ(plat::kEventNotHandled, send(service));
    host.module = &module;
    // The 0 is the module's answer handed back; before there was a module, the same event went
    // unhandled.
    EXPECT_EQ(0, send(service));
    EXPECT_EQ((std::vector<uint32_t>{plat::kClassService}), moduleHeard);
    plat::CarbonEvent command(plat::kClassCommand, plat::kCommandKindProcess);
    // Command events are left unhandled even though a module is present.
    EXPECT_EQ(plat::kEventNotHandled, send(command));
}

TEST_F(MainWindowTest, TheCloseBoxQuitsThroughTheApplicationAndTheWindowStays) {
    // The answer 0 refuses the close, so the window survives while the event loop is told to quit.
    EXPECT_EQ(0, window->mayClose());
    EXPECT_EQ(kwkxLoopQuitting, wkxLoopState());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(plat::windowServer().isWindow(window->windowRef()));
}

TEST_F(MainWindowTest, MenuTrackingPausesHelpOnce) {
    window->menuWillTrack();
    // The start of tracking arrives twice, as a call and as an event, and so does the end. The
    // first of each changes the state and sends its two messages; the second sends nothing.
    send(plat::CarbonEvent(plat::kClassMenu, 1));
    EXPECT_TRUE(window->MenuTracking());
    send(plat::CarbonEvent(plat::kClassMenu, 2));
    window->menuDidTrack();
    EXPECT_FALSE(window->MenuTracking());
    EXPECT_EQ((std::vector<uint32_t>{kMsgCoachPause, kMsgAutoHelpPause, kMsgCoachResume,
                                     kMsgAutoHelpResume}),
              host.sent);
}

TEST_F(MainWindowTest, AChosenMenuItemRunsAndTheBarIsRestored) {
    host.menuHiding = true;
    commandAlone();
    window->menuCommand(302);
    EXPECT_EQ((std::vector<uint16_t>{302}), window->commands);
    // In hiding mode the bar that Command revealed goes down again after the choice; with the mode
    // off, the next selection leaves it shown.
    EXPECT_FALSE(barVisible());
    host.menuHiding = false;
    window->MenuSelected(300);
    EXPECT_TRUE(barVisible());
    EXPECT_EQ(1, window->SetMenuSet(kMenuSetPicker));
    EXPECT_EQ(kMenuSetPicker, window->CurrentMenuSet());
    EXPECT_EQ(0, window->ModalMenus());
}

TEST_F(MainWindowTest, HomeAndTheSecretWordSwitchTheDebugFlag) {
    // Sends each letter as a character only, with code and modifiers 0. The cast to uint8_t keeps
    // a negative char from spilling into the higher bits.
    auto type = [&](const char* s) {
        for (const char* c = s; *c; ++c)
            window->KeyDown(wkxKeyWord(uint8_t(*c)) << 16);
    };
    type("paintpot"); // without Home first the words differ
    EXPECT_FALSE(host.debug);
    // Character 1 is Home. It sets both words to 0, so the letters typed next are gathered from a
    // clean start.
    window->KeyDown(1u << 16);
    EXPECT_EQ(0u, window->DebugWord(0));
    EXPECT_EQ(0u, window->DebugWord(1));
    type("paintpot");
    EXPECT_TRUE(host.debug);
    // A second round needs its own Home, and the same word then turns the flag off again.
    window->KeyDown(1u << 16);
    type("paintpot");
    EXPECT_FALSE(host.debug);
}

} // namespace
