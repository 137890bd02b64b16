/*
 * Drives real window objects through the fixture and checks what they do to one another. A test
 * makes named probe windows, acts on them directly or sends event records through the dispatcher,
 * then compares either the front-to-back order of names or the lines the probes wrote to the
 * shared log. Because that log also collects activations and draws from the setup steps, most
 * tests clear it just before the step they measure. Rectangles are written left, top, right,
 * bottom, so a window at {20, 40, 120, 140} turns global (25, 45) into local (5, 5).
 */
#include "framework/events/wkxXcept.h"
#include "framework/graphics/ports.h"
#include "framework/tests/windows/WindowTestSetup.h"
#include "framework/windows/wkxMenuServices.h"

namespace {

using Windows = WindowFixture;
using Strings = std::vector<std::string>;

TEST_F(Windows, ModalWindowsStayAboveFloatingAboveOrdinaryOnes) {
    ProbeWindow* a = make("a", {20, 40, 120, 140});
    a->show();
    ProbeWindow* f = make("f", {150, 40, 250, 140}, kwkxFloatingStyle);
    f->show();
    ProbeWindow* b = make("b", {40, 60, 140, 160});
    // Being shown last is not enough to reach the front: b passes a, its equal, but stops below f.
    b->show(); // behind the active floating window
    EXPECT_EQ(order({a, b, f}), (Strings{"f", "b", "a"}));
    EXPECT_TRUE(f->isActive()) << "a floating window stays active";
    EXPECT_FALSE(a->isActive());
    ProbeWindow* m = make("m", {60, 80, 160, 180}, kwkxModalStyle);
    m->show();
    EXPECT_EQ(order({a, b, f, m}), (Strings{"m", "f", "b", "a"}));
    // Selecting raises a only within the ordinary layer: b and a change places while m and f keep
    // theirs. Afterwards the current window and the active one differ, since a is current and m is
    // still active.
    a->select();
    EXPECT_EQ(order({a, b, f, m}), (Strings{"m", "f", "a", "b"}));
    EXPECT_EQ(wkxGetCurrentWindow(), a);
    EXPECT_TRUE(m->isActive()) << "the modal window is not deactivated";
    // The window list follows the z-order.
    EXPECT_EQ(wkxWindowList->front(), m);

    // A window made while a modal one is active is created behind it.
    ProbeWindow* late = make("late", {10, 30, 50, 70});
    late->show();
    // Only the front place is checked, so this does not settle where late stands among the windows
    // behind m.
    EXPECT_EQ(order({a, f, m, late}).front(), "m");
}

TEST_F(Windows, ChildrenStayInFrontOfTheirParents) {
    ProbeWindow* p = make("p", {20, 40, 200, 200});
    ProbeWindow* c1 = make("c1", {30, 50, 90, 90}, 0, p);
    ProbeWindow* c2 = make("c2", {60, 60, 120, 120}, 0, p);
    ProbeWindow* o = make("o", {100, 100, 300, 220});
    p->show();
    c1->show();
    c2->show();
    EXPECT_EQ(order({p, c1, c2}), (Strings{"c2", "c1", "p"}));
    EXPECT_EQ(c1->rootWindow(), p);
    EXPECT_TRUE(p->isAncestorOf(c2));
    EXPECT_FALSE(c2->isAncestorOf(p));
    EXPECT_FALSE(p->isAncestorOf(nullptr));
    // A selected child passes its sibling but does not pull the parent up between them.
    c1->select();
    EXPECT_EQ(order({p, c1, c2}), (Strings{"c1", "c2", "p"}));
    o->show();
    EXPECT_EQ(order({p, c1, c2, o}), (Strings{"o", "c1", "c2", "p"}));
    // The family moves as one block and keeps its inner order, so c1 is still ahead of c2 from the
    // earlier select. The current window is p itself, although both children stand in front of it.
    p->select(); // the parent's family comes forward with its children in front
    EXPECT_EQ(order({p, c1, c2, o}), (Strings{"c1", "c2", "p", "o"}));
    EXPECT_EQ(wkxGetCurrentWindow(), p);
}

TEST_F(Windows, HidingAParentHidesItsChildrenAndShowingItAgainDoesNotShowThem) {
    ProbeWindow* p = make("p", {20, 40, 200, 200});
    ProbeWindow* c = make("c", {30, 50, 90, 90}, 0, p);
    ProbeWindow* g = make("g", {40, 60, 80, 80}, 0, c);
    p->show();
    c->show();
    g->show();
    // Hiding has to reach g, which is a child of c and not of p, so the walk covers the whole
    // subtree.
    p->hide();
    EXPECT_FALSE(p->isVisible());
    EXPECT_FALSE(c->isVisible());
    EXPECT_FALSE(g->isVisible());
    p->show();
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(c->isVisible());
    // Showing a child shows its hidden ancestors.
    g->show();
    // Nobody showed c directly after the parent came back; it is visible because showing g went up
    // through it.
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(order({p, c, g}), (Strings{"g", "c", "p"}));
}

TEST_F(Windows, ShowingAVisibleWindowChangesNeitherOrderNorCurrentWindow) {
    ProbeWindow* a = make("a", {20, 40, 120, 140});
    ProbeWindow* b = make("b", {40, 60, 140, 160});
    a->show();
    b->show();
    EXPECT_EQ(wkxGetCurrentWindow(), b);
    // Clearing here drops the activations of the first two shows, so an entry found later can only
    // come from the repeated show.
    log.clear();
    a->show();
    EXPECT_EQ(order({a, b}), (Strings{"b", "a"}));
    EXPECT_EQ(wkxGetCurrentWindow(), b);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(a->savedVisibility(), 1);
}

TEST_F(Windows, SuspendSavesVisibilityAndDeactivatesResumeRestoresBoth) {
    ProbeWindow* a = make("a", {20, 40, 120, 140});
    ProbeWindow* b = make("b", {40, 60, 140, 160});
    a->show();
    b->show();
    log.clear();
    wkxSuspendAllWindows();
    EXPECT_FALSE(b->isActive());
    EXPECT_TRUE(b->isSuspended());
    b->hide();              // hidden while the program is in the background
    // By now b is hidden. Were visibility saved again here, the resume would take b as hidden and
    // leave it so; the state from the first suspension has to win.
    wkxSuspendAllWindows(); // a second suspension saves nothing new
    wkxResumeAllWindows();
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isSuspended());
    EXPECT_TRUE(b->isActive());
    // One pair for the whole sequence: a was not active and reports nothing, and neither the hide
    // nor the second suspension adds an entry.
    EXPECT_EQ(log, (Strings{"b.inactive", "b.active"}));
}

TEST_F(Windows, MouseCaptureIsReleasedByAnyWindow) {
    ProbeWindow* a = make("a", {20, 40, 120, 140});
    ProbeWindow* b = make("b", {40, 60, 140, 160});
    a->setMouseCapture(true);
    EXPECT_EQ(wkxCaptureWindow, a);
    // The capture is one global pointer, and b never held it. A release clears it without asking
    // which window set it.
    b->setMouseCapture(false);
    EXPECT_EQ(wkxCaptureWindow, nullptr);
}

TEST_F(Windows, AWindowThatCannotBeMadeThrowsCode4AndStaysListed) {
    auto* w = new ProbeWindow("w", &log);
    try {
        // Left and right are both 10, so the content has no width and the creation fails.
        w->createWindow({10, 10, 10, 40}, nullptr, kwkxInFront);
        FAIL() << "no exception";
    } catch (const wkxXcept& e) {
        EXPECT_EQ(e.code(), 4);
    }
    EXPECT_EQ(w->windowRef(), nullptr);
    // The failed creation neither unlists nor deletes the object. Its owner still has to delete
    // it, as the test does next.
    EXPECT_EQ(wkxWindowList->front(), w);
    delete w;
}

TEST_F(Windows, TitlesAreKeptToTwoHundredFiftyFiveBytesOfWholeCharacters) {
    ProbeWindow* a = make("a", {20, 40, 120, 140});
    // The first byte is the length, 5, and no zero byte ends the text.
    const uint8_t pascal[] = {5, 'H', 'e', 'l', 'l', 'o'};
    ProbeWindow* b = new ProbeWindow("b", &log);
    b->createWindow({20, 40, 120, 140}, pascal, kwkxInFront);
    EXPECT_STREQ(b->title().cString(), "Hello");
    // 254 bytes and a two-byte letter make 256. A plain cut at 255 would keep half of the letter,
    // so the whole letter goes and 254 bytes remain.
    std::string long_(254, 'x');
    long_ += "\xC3\xA9"; // an accented letter across the 255th byte
    a->setTitle(long_.c_str());
    EXPECT_EQ(std::string(a->title().cString()), std::string(254, 'x'));
}

TEST_F(Windows, DestroyingAParentLeavesItsChildrenWithoutAParent) {
    ProbeWindow* p = make("p", {20, 40, 200, 200});
    ProbeWindow* c = make("c", {30, 50, 90, 90}, 0, p);
    ProbeWindow* g = make("g", {40, 60, 80, 80}, 0, c);
    delete p;
    EXPECT_EQ(c->parent(), nullptr);
    // A window without a parent has no root and does not name itself, yet it is the root of its
    // descendants, as the next check on g shows.
    EXPECT_EQ(c->rootWindow(), nullptr);
    EXPECT_EQ(g->rootWindow(), c);
    c->show(); // no walk through the destroyed parent
    g->show();
    EXPECT_EQ(order({c, g}), (Strings{"g", "c"}));
    delete c;
    EXPECT_EQ(g->parent(), nullptr);
}

TEST_F(Windows, WindowsSharingAMenuFormAChainWithTheNewestAtItsHead) {
    // No menu object exists at this address. The sharing code can use the pointer as a key but
    // must not read through it.
    auto* menu = reinterpret_cast<wkxMenu*>(uintptr_t(0x1000));
    ProbeWindow* a = make("a", {20, 40, 120, 140});
    ProbeWindow* b = make("b", {40, 60, 140, 160});
    ProbeWindow* c = make("c", {40, 60, 140, 160});
    a->setMenuBar(menu);
    b->setMenuBar(menu);
    c->setMenuBar(menu);
    // Previous leads to the older window and next to the newer one, so the chain reads c, b, a
    // from its head.
    EXPECT_EQ(wkxMenuSharingHead(menu), c);
    EXPECT_EQ(c->previousSharingWindow(), b);
    EXPECT_EQ(b->nextSharingWindow(), c);
    b->setMenuBar(menu); // the same menu again changes nothing
    // Had b left and entered again, it would now be the head with c before it instead of a.
    EXPECT_EQ(b->previousSharingWindow(), a);
    b->setMenuBar(nullptr); // leaving from the middle links the neighbours
    EXPECT_EQ(c->previousSharingWindow(), a);
    EXPECT_EQ(a->nextSharingWindow(), c);
    // The menu is still set on c here, so the destructor itself has to take the window out of the
    // chain.
    delete c; // the head leaves: the one before it becomes the head
    EXPECT_EQ(wkxMenuSharingHead(menu), a);
    EXPECT_EQ(a->nextSharingWindow(), nullptr);
    delete a;
    EXPECT_EQ(wkxMenuSharingHead(menu), nullptr);
}

TEST_F(Windows, CoordinatesFollowTheContentAndThePortOrigin) {
    ProbeWindow* a = make("a", {20, 40, 120, 140});
    EXPECT_EQ(a->globalToLocal({25, 45}), (dcPoint{5, 5}));
    EXPECT_EQ(a->contentRect(), (dcRect{0, 0, 100, 100}));
    EXPECT_EQ(a->globalContentRect(), (dcRect{20, 40, 120, 140}));
    EXPECT_TRUE(a->containsPoint({20, 40}));
    EXPECT_FALSE(a->containsPoint({120, 40})) << "right edge left out";
    // With the port's origin moved, local (10, 10) is the content's corner.
    a->port()->setOrigin(10, 10);
    // Global is the content corner plus local minus origin: 20 + 10 - 10 = 20 across and 40 + 10 -
    // 10 = 40 down.
    EXPECT_EQ(a->localToGlobal({10, 10}), (dcPoint{20, 40}));
    EXPECT_EQ(a->globalToLocal({20, 40}), (dcPoint{10, 10}));
    EXPECT_EQ(a->contentRect(), (dcRect{10, 10, 110, 110}));
    a->port()->setOrigin(0, 0);
}

TEST_F(Windows, ADrawingPortOverTheWindowTakesItsUpdateArea) {
    ProbeWindow* a = make("a", {20, 40, 120, 140});
    a->show();
    // Showing left the whole content invalid. Validating it first makes the next rectangle the
    // only area waiting, which the exact region comparison below needs.
    a->validateRect(a->contentRect());
    a->invalidateRect({10, 10, 30, 20});
    const uint16_t index = dcNewWindowPort({0, 0, 100, 100}, a->port());
    ASSERT_NE(index, 0);
    ASSERT_EQ(dcLockPort(index), 0);
    ASSERT_GE(dcSetPort(index), 0);
    ASSERT_EQ(dcBeginUpdate(), 0);
    ASSERT_NE(dcPortAt(index)->updateRegion(), nullptr);
    EXPECT_EQ(*dcPortAt(index)->updateRegion(), plat::Region(plat::Rect{10, 10, 30, 20}));
    // The area moves to the port and is not copied; left in the window as well, it would be drawn
    // a second time.
    EXPECT_TRUE(a->windowRef()->updateRegion().empty()) << "taken by the port's update";
    EXPECT_EQ(dcEndUpdate(), 0);
    // Port 0 becomes current and the lock is dropped before the port is disposed of.
    dcSetPort(0);
    dcUnlockPort(index);
    EXPECT_EQ(dcDisposePort(index), 0);
}

// ---- events through the loop ----

TEST_F(Windows, PressesActivateTheWindowUnderThemAndReachItsNewestEnabledControl) {
    ProbeWindow* back = make("back", {20, 40, 120, 140});
    ProbeWindow* front = make("front", {80, 60, 180, 160});
    back->show();
    front->show();
    auto* low = new ProbeControl(back, 1, {10, 10, 60, 60});
    auto* high = new ProbeControl(back, 2, {30, 30, 80, 80});
    log.clear();
    // Local (40, 40) lies in both controls, which share 30 to 60 each way. Globally it is (60,
    // 80), left of the front window's edge at 80, so the press hits the back window.
    auto press = record(plat::kMouseDown, 20 + 40, 40 + 40);
    wkxDispatchEvent(press);
    EXPECT_EQ(wkxGetCurrentWindow(), back);
    EXPECT_EQ(order({back, front}), (Strings{"back", "front"}));
    // A single press does it all, in this order: the old window deactivates, the new one
    // activates, and then the control gets the click. The notice shows its code and then the
    // control's number.
    EXPECT_EQ(log, (Strings{"front.inactive", "back.active", "back.notice 0 2"}));

    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string expected;
    };
    // The cases build on each other and must keep their order: high stays disabled from the second
    // one on, which leaves low as the only candidate.
    const Case cases[] = {
        {"the newest control wins", [] {}, "back.notice 0 2"},
        {"a disabled control gets no click", [&] { high->setEnabled(0); }, "back.notice 0 1"},
        {"nor does one that is not hit-testable", [&] { low->hitTestable = false; },
         "back.contentClick 40,40"},
        {"nor a hidden one",
         [&] {
             // Hit testing is turned on again so that being hidden is the only reason for low to
             // miss the click.
             low->hitTestable = true;
             low->setVisible(0);
         },
         "back.contentClick 40,40"},
    };
    for (const Case& c : cases) {
        c.arrange();
        log.clear();
        wkxDispatchEvent(press);
        EXPECT_EQ(log, (Strings{c.expected})) << c.name;
    }
    // A press on the title bar part goes to the drag hook: a plain window has
    // none, so the frame is structure and nothing happens.
    log.clear();
    // 19 is one point left of the content, which starts at 20.
    auto frame = record(plat::kMouseDown, 19, 80);
    wkxDispatchEvent(frame);
    EXPECT_TRUE(log.empty());
}

TEST_F(Windows, AWindowWithoutControlsTakesClicksInItsContent) {
    ProbeWindow* a = make("a", {20, 40, 120, 140});
    a->show();
    log.clear();
    auto press = record(plat::kMouseDown, 25, 45, plat::kControlKey);
    wkxDispatchEvent(press);
    // Control together with Shift is logged as a plain click; only Control alone is marked.
    auto both = record(plat::kMouseDown, 25, 45, plat::kControlKey | plat::kShiftKey);
    wkxDispatchEvent(both);
    EXPECT_EQ(log, (Strings{"a.contentClick 5,5 control", "a.contentClick 5,5"}));
}

TEST_F(Windows, ReleasesGoToTheControlElseToAnActiveWindowsContent) {
    ProbeWindow* a = make("a", {20, 40, 120, 140});
    a->show();
    new ProbeControl(a, 3, {0, 0, 10, 10});
    log.clear();
    a->mouseUp(record(plat::kMouseUp, 25, 45));
    a->mouseUp(record(plat::kMouseUp, 60, 60));
    // Deactivating may write to the log itself, so the log is cleared after it and not before.
    a->deactivate();
    log.clear();
    a->mouseUp(record(plat::kMouseUp, 60, 60));
    EXPECT_TRUE(log.empty()) << "an inactive window stops there";
    a->activate();
    log.clear();
    a->mouseUp(record(plat::kMouseUp, 60, 60));
    EXPECT_EQ(log, (Strings{"a.contentMouseUp 40,20"}));
}

TEST_F(Windows, KeysGoToTheFocusControlElseToTheWindow) {
    ProbeWindow* a = make("a", {20, 40, 120, 140});
    a->show();
    auto* c = new ProbeControl(a, 7, {0, 0, 10, 10});
    c->focusable = true;
    log.clear();
    auto key = record(plat::kKeyDown, 0, 0);
    key.message = 'k';
    wkxDispatchEvent(key);
    a->setFocusControl(c);
    wkxDispatchEvent(key);
    // The first key finds no focus control and reaches the window as 107, the code of 'k'. Setting
    // the focus gives notice 3, and the second key then gives notice 5 in place of a keyDown.
    EXPECT_EQ(log, (Strings{"a.keyDown 107", "a.notice 3 7", "a.notice 5 7"}));
}

TEST_F(Windows, FocusMovesWithNoticesAndTheControlOrderWraps) {
    ProbeWindow* a = make("a", {20, 40, 120, 140});
    auto* c1 = new ProbeControl(a, 1, {0, 0, 10, 10});
    auto* c2 = new ProbeControl(a, 2, {0, 0, 10, 10});
    auto* c3 = new ProbeControl(a, 3, {0, 0, 10, 10});
    c2->focusable = true;
    // The order runs from the newest control to the oldest: c3, c2, c1, then c3 again.
    EXPECT_EQ(a->nextControl(c3), c2);
    EXPECT_EQ(a->nextControl(c1), c3) << "after the last comes the first";
    ProbeControl stranger(nullptr, 9, {});
    EXPECT_EQ(a->nextControl(&stranger), nullptr);
    EXPECT_EQ(a->findControl(2), c2);
    EXPECT_EQ(a->findControl(8), nullptr);

    log.clear();
    a->setFocusControl(c2);
    a->setFocusControl(c2); // no change, no notice
    a->setFocusControl(c1); // does not accept the focus: no notice of its own
    EXPECT_EQ(a->focusControl(), c1);
    // Notice 3 tells of gaining the focus and 4 of losing it, both naming control 2. Control 1
    // holds the focus without any notice.
    EXPECT_EQ(log, (Strings{"a.notice 3 2", "a.notice 4 2"}));
    EXPECT_EQ(c2->focusFlag(), 0);
    delete c1; // the window keeps no reference to it
    EXPECT_EQ(a->focusControl(), nullptr);
}

TEST_F(Windows, TheWheelReachesTheWindowUnderThePointer) {
    ProbeWindow* a = make("a", {20, 40, 120, 140});
    a->show();
    plat::InputEvent in;
    in.kind = plat::InputEvent::Kind::Wheel;
    // This point has its vertical part first: 50 - 40 = 10 down and 30 - 20 = 10 across.
    in.where = {50, 30};
    in.wheelAxis = 1;
    in.wheelDelta = -3;
    plat::events().deliverInput(in);
    log.clear();
    drain();
    EXPECT_EQ(log.front(), "a.wheel 1 -3 10,10");
    // Without an axis nothing is called, and the event is still taken.
    log.clear();
    plat::CarbonEvent partial(plat::kClassMouse, plat::kMouseKindWheel);
    partial.set<int32_t>(plat::kParamWheelDelta, 2);
    partial.set<plat::Point>(plat::kParamMouseLocation, {50, 30});
    EXPECT_EQ(a->windowRef()->target().send(partial), plat::kNoErr);
    EXPECT_TRUE(log.empty());
}

TEST_F(Windows, UpdatesDrawTheInvalidAreaInLocalCoordinates) {
    ProbeWindow* a = make("a", {20, 40, 120, 140});
    a->show();
    log.clear();
    drain();
    EXPECT_EQ(log, (Strings{"a.drawContent 0,0,100,100"}));
    a->invalidateRect({10, 20, 30, 40});
    a->invalidateRect({50, 50, 60, 60});
    // Validating takes the second rectangle out again, so the draw covers the first one alone and
    // not a box around both.
    a->validateRect({50, 50, 60, 60});
    log.clear();
    drain();
    EXPECT_EQ(log, (Strings{"a.drawContent 10,20,30,40"}));
    a->hide();
    a->invalidateRect({0, 0, 5, 5});
    log.clear();
    drain();
    EXPECT_TRUE(log.empty()) << "hidden windows wait";
}

TEST_F(Windows, PointerCrossingIsReportedOnceEachWay) {
    ProbeWindow* a = make("a", {20, 40, 120, 140});
    a->show();
    log.clear();
    // The second move inside and the second one outside must stay silent, so the window compares
    // each position with its remembered inside state.
    a->mouseMoved(record(plat::kNullEvent, 30, 50));
    a->mouseMoved(record(plat::kNullEvent, 31, 50));
    a->mouseMoved(record(plat::kNullEvent, 200, 200));
    a->mouseMoved(record(plat::kNullEvent, 201, 200));
    EXPECT_EQ(log, (Strings{"a.enter", "a.leave"}));
    EXPECT_FALSE(a->pointerInside());
}

// Answers every lookup from two fields, which the test sets anew for each case; the menu and the
// key are ignored.
struct FakeMenus : wkxMenuServices {
    uint32_t command = 0;
    bool enabled = true;
    uint32_t commandForKey(wkxMenu*, const plat::EventRecord&) override { return command; }
    bool isCommandEnabled(wkxMenu*, uint32_t) override { return enabled; }
};

struct MenuWindow : ProbeWindow {
    using ProbeWindow::ProbeWindow;
    // Zero lets the key go on to the menu lookup; the test uses 1 to take it before any command
    // runs.
    int16_t filter = 0;
    int16_t filterMenuKey(const wkxKeyInfo&) override { return filter; }
    void doCommand(uint16_t command) override { note("command " + std::to_string(command)); }
};

TEST_F(Windows, MenuKeysRunEnabledCommandsOfTheWindowsMenu) {
    FakeMenus menus;
    wkxSetMenuServices(&menus);
    auto* w = new MenuWindow("w", &log);
    auto key = record(plat::kKeyDown, 0, 0, plat::kCmdKey);
    key.message = 'n';
    EXPECT_EQ(w->menuKey(key), 0) << "no menu";
    w->setMenuBar(reinterpret_cast<wkxMenu*>(uintptr_t(0x2000)));
    struct Case {
        const char* name;
        uint32_t command;
        uint16_t modifiers;
        int16_t filter;
        bool enabled;
        int16_t taken;
        Strings log;
    };
    // A command reaches the window as 16 bits, so 0x00070001 arrives as 1. A key counts as taken
    // even when its item is disabled, but not when the command is 0 or has its top bit set.
    const Case cases[] = {
        {"an enabled item runs", 0x00070001, plat::kCmdKey, 0, true, 1, {"w.command 1"}},
        {"a disabled item is taken and does nothing", 7, plat::kCmdKey, 0, false, 1, {}},
        {"the filter takes it first", 7, plat::kCmdKey, 1, true, 1, {}},
        {"no item", 0, plat::kCmdKey, 0, true, 0, {}},
        {"the top bit", 0x80000007u, plat::kCmdKey, 0, true, 0, {}},
        {"no command key", 7, 0, 0, true, 0, {}},
    };
    for (const Case& c : cases) {
        menus.command = c.command;
        menus.enabled = c.enabled;
        w->filter = c.filter;
        key.modifiers = c.modifiers;
        log.clear();
        EXPECT_EQ(w->menuKey(key), c.taken) << c.name;
        EXPECT_EQ(log, c.log) << c.name;
    }
    w->setMenuBar(nullptr);
    // The services are held by a global pointer while menus is local to this test, so the pointer
    // must be cleared before the function ends.
    wkxSetMenuServices(nullptr);
}

} // namespace
