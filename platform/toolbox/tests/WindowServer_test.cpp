/*
 * Exercises the window server on a small screen under a virtual clock: stacking, hit testing,
 * update records, pointer tracking, custom frames and composing. The Windows fixture resets the
 * run loop, the events and the server for each test, and make() adds hidden windows that a test
 * shows when it needs them. Drawing goes from a window's port through flushPort to compose, which
 * repaints what changed and calls the presenter. Tracking tests script the pointer first and then
 * call drag, grow or trackBox, which play that input while they run. Points are written vertical
 * first.
 */
#include "daubery_build/SourcePath.h"
#include "platform/toolbox/WindowServer.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/display/tests/GoldenImage.h"
#include "platform/display/tests/ScriptedPointer.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Theme.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace std::chrono_literals;
using plat::Point;
using plat::Rect;
using plat::WindowRef;

namespace {

std::string golden(const char* name) {
    return (daubery_build::sourcePathOf(__FILE__).parent_path() / "golden" / name).string();
}

struct Windows : ::testing::Test {
    std::shared_ptr<plat::VirtualClock> clock = std::make_shared<plat::VirtualClock>();
    plat::WindowServer* ws = nullptr;
    void SetUp() override {
        plat::RunLoop::resetMain(clock);
        plat::resetEvents();
        plat::resetWindowServer(200, 150);
        // Fetched after the reset, so that it points at the server this test has just been given.
        ws = &plat::windowServer();
    }
    void TearDown() override {
        plat::setWindowManager(nullptr);
        plat::resetWindowServer();
        plat::setWindowManager(nullptr);
    }
    // The window comes back hidden, at the front of its class's level. A refused one is reported
    // but does not stop the test, so the caller would go on with null.
    WindowRef make(plat::WindowClass c, Rect content, uint32_t attributes = 0, int16_t proc = 0) {
        plat::WindowSpec spec;
        spec.windowClass = c;
        spec.content = content;
        spec.attributes = attributes;
        spec.procID = proc;
        WindowRef w = ws->createWindow(spec);
        EXPECT_NE(w, nullptr);
        return w;
    }
    std::vector<WindowRef> order() const { return {ws->windows().begin(), ws->windows().end()}; }
};

TEST_F(Windows, LevelsKeepModalAboveFloatingAboveNormalWhateverTheRequest) {
    WindowRef doc1 = make(plat::WindowClass::Document, {10, 30, 60, 60});
    WindowRef modal = make(plat::WindowClass::Modal, {20, 40, 70, 70});
    WindowRef floating = make(plat::WindowClass::Floating, {30, 50, 80, 80});
    WindowRef doc2 = make(plat::WindowClass::Document, {40, 60, 90, 90});
    WindowRef desk = make(plat::WindowClass::Desktop, {0, 20, 200, 150});
    // Creation order is doc1, modal, floating, doc2, desk. The level decides first, and within a
    // level the newer window is in front, so doc2 precedes doc1.
    EXPECT_EQ(order(), (std::vector<WindowRef>{modal, floating, doc2, doc1, desk}));

    ws->bringToFront(doc1); // the front of its level only
    EXPECT_EQ(order(), (std::vector<WindowRef>{modal, floating, doc1, doc2, desk}));
    // The move is cut off at the level's edge: directly behind the modal window would be above the
    // floating one, so doc1 ends at the front of the normal level, where it already was.
    ws->sendBehind(doc1, modal); // cannot pass the floating window
    EXPECT_EQ(order(), (std::vector<WindowRef>{modal, floating, doc1, doc2, desk}));
    ws->sendBehind(doc1, doc2);
    EXPECT_EQ(order(), (std::vector<WindowRef>{modal, floating, doc2, doc1, desk}));
    // The request stops at the back of the normal level, which still moves doc2 behind doc1.
    ws->sendBehind(doc2, desk); // cannot go behind the desktop window
    EXPECT_EQ(order(), (std::vector<WindowRef>{modal, floating, doc1, doc2, desk}));
    ws->sendBehind(modal, nullptr); // the back of the modal level
    EXPECT_EQ(order().front(), modal);

    // Hidden windows are in the list but not in the visible walk.
    EXPECT_EQ(ws->frontWindow(), nullptr);
    ws->show(doc2);
    ws->show(desk);
    EXPECT_EQ(ws->frontWindow(), doc2);
    EXPECT_EQ(ws->nextWindow(doc2), desk);
    EXPECT_EQ(ws->nextWindow(desk), nullptr);
    EXPECT_EQ(ws->firstInList(), modal);
    EXPECT_EQ(ws->nextInList(modal), floating);

    ws->disposeWindow(floating);
    EXPECT_FALSE(ws->isWindow(floating));
    EXPECT_EQ(order(), (std::vector<WindowRef>{modal, doc1, doc2, desk}));
}

TEST_F(Windows, RefusesEmptyAndOversizedBounds) {
    plat::WindowSpec spec;
    // Left and right are both 10, a width of zero. The second rectangle is 9000 wide, which is
    // over the size limit. Neither leaves an entry in the list.
    spec.content = {10, 10, 10, 50};
    EXPECT_EQ(ws->createWindow(spec), nullptr);
    spec.content = {0, 0, 9000, 10};
    EXPECT_EQ(ws->createWindow(spec), nullptr);
    EXPECT_EQ(ws->windowCount(), 0u);
}

// A window grows with a screen that grew after it was made: a larger store
// under the same port, with what the window showed.
TEST_F(Windows, AWindowGrowsPastTheScreenItWasMadeOn) {
    WindowRef w = make(plat::WindowClass::Plain, {0, 0, 200, 150});
    plat::WindowPort& port = w->port();
    port.setForeColor({200, 10, 10});
    port.paintRect({5, 5, 15, 15}, plat::TransferMode::SrcCopy);
    ASSERT_TRUE(ws->setScreenSize(400, 300));
    ws->resize(w, 400, 300);
    EXPECT_EQ(w->contentBounds(), (Rect{0, 0, 400, 300}));
    EXPECT_EQ(&w->port(), &port);
    EXPECT_EQ(port.surface().width(), 400);
    EXPECT_EQ((plat::RGB{200, 10, 10}), port.getPixel(10, 10));
    port.setForeColor({10, 10, 200});
    // This rectangle lies wholly outside the first 200 x 150 pixels, so it shows that drawing
    // reaches the added part.
    port.paintRect({350, 250, 360, 260}, plat::TransferMode::SrcCopy);
    EXPECT_EQ((plat::RGB{10, 10, 200}), port.getPixel(355, 255));
}

TEST_F(Windows, HitTestingFindsTheFrontWindowAndItsPart) {
    // A document window with every box: content 40..140 x 50..120.
    WindowRef doc = make(plat::WindowClass::Document, {40, 50, 140, 120},
                         plat::kWindowStandardDocumentAttributes);
    WindowRef front = make(plat::WindowClass::Document, {10, 110, 60, 145});
    // Covers the whole area below the menu bar and is the newest, but stays hidden; a hit on it
    // would show that hidden windows are not skipped.
    WindowRef hidden = make(plat::WindowClass::Document, {0, 20, 200, 150});
    ws->show(doc);
    ws->show(front);
    const Rect close = doc->region(plat::kWindowCloseBoxRgn).bounds();
    const Rect zoom = doc->region(plat::kWindowZoomBoxRgn).bounds();
    ASSERT_FALSE(close.empty());
    ASSERT_FALSE(zoom.empty());
    (void)hidden;
    struct Case {
        const char* name;
        int16_t h, v;
        int16_t part;
        WindowRef window;
    };
    // Each row gives horizontal, then vertical. (39, 80) is in the column just left of the
    // content, which starts at 40; (50, 115) lies in both shown windows and must go to the newer
    // one.
    const Case cases[] = {
        {"menu bar", 100, 5, plat::kInMenuBar, nullptr},
        {"desk", 180, 140, plat::kInDesk, nullptr},
        {"close box", int16_t(close.left + 2), int16_t(close.top + 2), plat::kInGoAway, doc},
        {"zoom box", int16_t(zoom.left + 2), int16_t(zoom.top + 2), plat::kInZoomIn, doc},
        {"title bar", 90, 40, plat::kInDrag, doc},
        {"content", 60, 60, plat::kInContent, doc},
        {"grow box", 135, 115, plat::kInGrow, doc},
        {"outline", 39, 80, plat::kInStructure, doc},
        {"overlap: the front window", 50, 115, plat::kInContent, front},
        {"the front window's title bar", 30, 100, plat::kInDrag, front},
    };
    for (const Case& c : cases) {
        // Starts as a pointer that is no window, so the cases expecting null prove that findWindow
        // writes the result even when no window is hit.
        WindowRef hit = reinterpret_cast<WindowRef>(1);
        EXPECT_EQ(ws->findWindow(Point{c.v, c.h}, &hit), c.part) << c.name;
        EXPECT_EQ(hit, c.window) << c.name;
    }
    ws->hideMenuBar();
    WindowRef hit = nullptr;
    EXPECT_EQ(ws->findWindow(Point{5, 100}, &hit), plat::kInDesk);
}

TEST_F(Windows, UpdateRecordsComeForVisibleWindowsUntilTheyAreDrawn) {
    WindowRef a = make(plat::WindowClass::Document, {10, 30, 60, 60});
    plat::EventRecord r;
    EXPECT_FALSE(plat::events().waitNextEvent(plat::kEveryEvent, 0, &r)) << "hidden: no update";
    ws->show(a);
    ASSERT_TRUE(plat::events().waitNextEvent(plat::kEveryEvent, 0, &r));
    EXPECT_EQ(r.what, plat::kUpdateEvent);
    EXPECT_EQ(ws->windowForMessage(r.message), a);
    // Other events come first.
    plat::events().postEvent(plat::kMouseDown, 0);
    ASSERT_TRUE(plat::events().waitNextEvent(plat::kEveryEvent, 0, &r));
    EXPECT_EQ(r.what, plat::kMouseDown);

    ws->beginUpdate(a);
    // Both regions are in the window's own coordinates: content 10..60 by 30..60 on the screen
    // becomes 0..50 by 0..30.
    EXPECT_EQ(a->port().updateArea(), plat::Region(Rect{0, 0, 50, 30}));
    EXPECT_EQ(a->port().visible(), plat::Region(Rect{0, 0, 50, 30}));
    ws->endUpdate(a);
    EXPECT_TRUE(a->updateRegion().empty());
    EXPECT_FALSE(plat::events().waitNextEvent(plat::kEveryEvent, 0, &r));

    ws->invalidate(a, Rect{40, 20, 90, 90}); // kept to the content
    EXPECT_EQ(a->updateRegion(), plat::Region(Rect{40, 20, 50, 30}));
    a->port().validRect({0, 0, 45, 30});
    // {40, 20, 50, 30} less everything left of 45 leaves a strip 5 pixels wide.
    EXPECT_EQ(a->updateRegion(), plat::Region(Rect{45, 20, 50, 30}));
    ws->validate(a, {0, 0, 50, 30});
    ws->resize(a, 60, 40); // only the new strip needs drawing
    // The new size 60 x 40 less the old 50 x 30 is an L along the right and bottom edges.
    plat::Region added(Rect{0, 0, 60, 40});
    added.diffRect({0, 0, 50, 30});
    EXPECT_EQ(a->updateRegion(), added);
    // Asked for through region(), the area is in screen coordinates: the L's bounds, 0..60 by
    // 0..40, are shifted by the content's corner (10, 30).
    EXPECT_EQ(a->region(plat::kWindowUpdateRgn).bounds(), (Rect{10, 30, 70, 70}));
}

TEST_F(Windows, PointerInputGoesToTheWindowUnderItsTargetFirst) {
    WindowRef a = make(plat::WindowClass::Document, {10, 30, 110, 110});
    ws->show(a);
    std::vector<std::string> seen;
    // Answering kNoErr ends the event's journey, so the application does not see the wheel turned
    // over the window.
    auto onWindow = a->target().install({{plat::kClassMouse, plat::kMouseKindWheel}},
                                        [&](plat::EventHandlerCall&, plat::CarbonEvent&) {
                                            seen.push_back("window");
                                            return plat::kNoErr;
                                        });
    auto onApp = plat::events().applicationTarget().install(
        {{plat::kClassMouse, plat::kMouseKindWheel}, {plat::kClassMouse, plat::kMouseKindDown}},
        [&](plat::EventHandlerCall&, plat::CarbonEvent& e) {
            seen.push_back(e.kind() == plat::kMouseKindWheel ? "app wheel" : "app down");
            return plat::kNoErr;
        });
    plat::InputEvent in;
    in.kind = plat::InputEvent::Kind::Wheel;
    in.where = {50, 50};
    plat::events().deliverInput(in);
    in.where = {140, 150}; // over the desk
    plat::events().deliverInput(in);
    in.kind = plat::InputEvent::Kind::MouseDown; // the window leaves it to the application
    in.where = {50, 50};
    plat::events().deliverInput(in);
    plat::EventRecord r;
    plat::events().waitNextEvent(plat::kEveryEvent & ~plat::eventMaskOf(plat::kUpdateEvent), 0, &r);
    EXPECT_EQ(seen, (std::vector<std::string>{"window", "app wheel", "app down"}));
    plat::EventTarget::remove(onWindow);
    plat::EventTarget::remove(onApp);
}

// Tracking loops follow scripted pointer input on the headless display.
struct Tracking : ScriptedPointer<Windows, 200, 150> {};

TEST_F(Tracking, DragMovesTheWindowWithThePointerWithinTheLimit) {
    WindowRef a = make(plat::WindowClass::Document, {20, 40, 80, 80});
    ws->show(a);
    press(50, 30);
    input(plat::InputEvent::Kind::MouseMoved, 60, 35, 20);
    input(plat::InputEvent::Kind::MouseMoved, 90, 0, 40); // above the limit
    input(plat::InputEvent::Kind::MouseUp, 90, 0, 60);
    ws->drag(a, Point{30, 50});
    // The title bar stays below the menu bar.
    EXPECT_EQ(a->contentBounds(), (Rect{60, 20 + plat::theme::kTitleBarHeight, 120,
                                        60 + plat::theme::kTitleBarHeight}));
    EXPECT_FALSE(plat::events().isButtonDown());
    // The tracked input does not reach the program afterwards.
    plat::EventRecord r;
    plat::events().waitNextEvent(plat::kEveryEvent & ~plat::eventMaskOf(plat::kUpdateEvent), 0, &r);
    // Just the press made before the drag is still queued; the moves and the release were used up
    // by the tracking loop.
    EXPECT_EQ(r.what, plat::kMouseDown);
    EXPECT_FALSE(plat::events().waitNextEvent(
        plat::kEveryEvent & ~plat::eventMaskOf(plat::kUpdateEvent), 0, &r));
}

TEST_F(Tracking, ALostReleaseEndsTheLoopInTheEnd) {
    WindowRef a = make(plat::WindowClass::Document, {20, 40, 80, 80});
    ws->show(a);
    press(50, 30);
    input(plat::InputEvent::Kind::MouseMoved, 60, 35, 20);
    const auto start = clock->now();
    ws->drag(a, Point{30, 50});
    // The script holds no release, so the loop runs on the virtual clock until it gives up. The
    // window keeps the last tracked position, 10 to the right of where it began.
    EXPECT_GE(clock->now() - start, std::chrono::minutes(10));
    EXPECT_EQ(a->contentBounds().left, 30);
}

TEST_F(Tracking, GrowKeepsTheSizeWithinItsLimitsAndAnswersTheNewSize) {
    WindowRef a =
        make(plat::WindowClass::Document, {20, 40, 80, 80}, plat::kWindowResizableAttribute);
    ws->show(a);
    press(78, 78);
    input(plat::InputEvent::Kind::MouseMoved, 300, 60, 20);
    input(plat::InputEvent::Kind::MouseUp, 300, 60, 40);
    // The limits' left and top are the least width and height, right and bottom the greatest. The
    // pointer moves 222 right and 18 up: width 60 + 222 is cut to 100, height 40 - 18 = 22 is
    // raised to 30. The answer holds the height in the upper 16 bits and the width in the lower.
    EXPECT_EQ(ws->grow(a, Point{78, 78}, Rect{30, 30, 100, 100}), (30u << 16) | 100u);
    EXPECT_EQ(a->contentBounds(), (Rect{20, 40, 120, 70}));
    // A release where it started changes nothing.
    press(100, 60);
    input(plat::InputEvent::Kind::MouseUp, 100, 60, 20);
    // 0 means no change. It cannot be mistaken for a size, as both halves would be at least 30
    // here.
    EXPECT_EQ(ws->grow(a, Point{60, 100}, Rect{30, 30, 100, 100}), 0u);
}

TEST_F(Tracking, CloseBoxCountsOnlyAReleaseOverIt) {
    WindowRef a =
        make(plat::WindowClass::Document, {20, 40, 120, 100}, plat::kWindowCloseBoxAttribute);
    ws->show(a);
    const Rect box = a->region(plat::kWindowCloseBoxRgn).bounds();
    const auto h = int16_t(box.left + 3), v = int16_t(box.top + 3);
    press(h, v);
    input(plat::InputEvent::Kind::MouseMoved, 100, 60, 20);
    input(plat::InputEvent::Kind::MouseMoved, h, v, 40);
    input(plat::InputEvent::Kind::MouseUp, h, v, 60);
    // Leaving the box and coming back still counts, since the place of the release decides;
    // afterwards no part of the frame stays pressed.
    EXPECT_TRUE(ws->trackBox(a, Point{v, h}, plat::kInGoAway));
    EXPECT_EQ(a->pressedPart(), 0);
    press(h, v);
    input(plat::InputEvent::Kind::MouseUp, 100, 60, 20);
    EXPECT_FALSE(ws->trackBox(a, Point{v, h}, plat::kInGoAway));
}

// A frame of code's own: a 4-pixel green border all round, dragged anywhere
// on it.
struct BorderFrame : plat::WindowDefinition {
    mutable int drawn = 0;
    Rect structureFor(const plat::Window&, const Rect& c) const override {
        return {c.left - 4, c.top - 4, c.right + 4, c.bottom + 4};
    }
    plat::Region partRegion(const plat::Window& w, plat::WindowRegionCode code) const override {
        // The border is a single drag area: structure less content. An empty answer for the other
        // codes means the frame has no close, zoom or grow box.
        if (code != plat::kWindowDragRgn) return {};
        plat::Region r(structureFor(w, w.contentBounds()));
        r.diffRect(w.contentBounds());
        return r;
    }
    void drawFrame(const plat::Window& w, plat::GraphicsPort& port) const override {
        ++drawn;
        port.setForeColor({0, 200, 0});
        // The fill takes in the content area as well; the content is laid over it when composing,
        // as pixel (40, 50) shows below.
        port.paintRect(structureFor(w, w.contentBounds()), plat::TransferMode::SrcCopy);
    }
};

TEST_F(Windows, CodeCanSupplyItsOwnFrame) {
    auto frame = std::make_shared<BorderFrame>();
    plat::WindowSpec spec;
    spec.content = {40, 40, 80, 80};
    spec.definition = frame;
    WindowRef w = ws->createWindow(spec);
    ASSERT_NE(w, nullptr);
    ws->show(w);
    ws->compose();
    EXPECT_GT(frame->drawn, 0);
    // The structure runs from 36 to 84, so column 37 is border and column 40 the first of the
    // content.
    EXPECT_EQ(ws->screen().pixel(37, 50), plat::packARGB({0, 200, 0}));
    EXPECT_EQ(ws->screen().pixel(40, 50), plat::packARGB(plat::theme::kContent));
    WindowRef hit = nullptr;
    EXPECT_EQ(ws->findWindow(Point{50, 37}, &hit), plat::kInDrag);
    EXPECT_EQ(ws->findWindow(Point{50, 50}, &hit), plat::kInContent);
    EXPECT_EQ(hit, w);
    EXPECT_TRUE(w->region(plat::kWindowCloseBoxRgn).empty());
}

TEST_F(Windows, PropertiesAreKeptByCreatorAndTag) {
    WindowRef w = make(plat::WindowClass::Document, {10, 30, 60, 60});
    const uint32_t creator = plat::osType("brim"), tag = plat::osType("Clas");
    EXPECT_EQ(w->property(creator, tag), nullptr);
    w->setProperty(creator, tag, {1, 2, 3, 4});
    w->setProperty(creator, plat::osType("Othr"), {9});
    ASSERT_NE(w->property(creator, tag), nullptr);
    EXPECT_EQ(*w->property(creator, tag), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_TRUE(w->removeProperty(creator, tag));
    EXPECT_FALSE(w->removeProperty(creator, tag));
    EXPECT_NE(w->property(creator, plat::osType("Othr")), nullptr);
    ws->setGroup(w, 7);
    EXPECT_EQ(w->group(), 7u);
    // Raises a document window to the floating level. The document made next would otherwise lie
    // in front of it as the newer one.
    ws->setLevel(w, plat::kFloatingLevel);
    WindowRef doc = make(plat::WindowClass::Document, {10, 30, 60, 60});
    EXPECT_EQ(order(), (std::vector<WindowRef>{w, doc}));
}

TEST_F(Windows, ComposesOnlyWhatChangedAndPresentsIt) {
    int presented = 0;
    ws->setPresenter([&](const plat::Surface&) { ++presented; });
    // After a reset the whole screen still has to be drawn, so the first compose has work to do.
    EXPECT_TRUE(ws->compose());
    EXPECT_FALSE(ws->compose()) << "nothing changed";
    WindowRef a = make(plat::WindowClass::Plain, {20, 40, 60, 80});
    EXPECT_FALSE(ws->compose()) << "a hidden window changes nothing";
    ws->show(a);
    // One pixel more than the content on each side: the plain window's frame is part of what
    // changed.
    EXPECT_EQ(ws->damage().bounds(), (Rect{19, 39, 61, 81}));
    ASSERT_TRUE(ws->compose());
    EXPECT_EQ(presented, 2);
    // Drawing into the port reaches the screen once flushed.
    a->port().setForeColor({255, 0, 0});
    a->port().paintRect({0, 0, 5, 5}, plat::TransferMode::SrcCopy);
    EXPECT_EQ(ws->screen().pixel(20, 40), plat::packARGB(plat::theme::kContent));
    ws->flushPort(a);
    ws->compose();
    EXPECT_EQ(ws->screen().pixel(20, 40), plat::packARGB({255, 0, 0}));
    EXPECT_EQ(ws->screen().pixel(19, 40), plat::packARGB(plat::theme::kFrame));
    ws->hide(a);
    ws->compose();
    EXPECT_EQ(ws->screen().pixel(20, 40), plat::packARGB(plat::theme::kDesktop));
}

TEST_F(Windows, ThreeThemeWindowsComposeToTheGoldenScreen) {
    WindowRef doc = make(plat::WindowClass::Document, {12, 46, 122, 126},
                         plat::kWindowStandardDocumentAttributes);
    // The class is Document and the proc ID asks for the dialog look, so the window sits at the
    // normal level, in front of doc as the newer one and behind the floating window.
    WindowRef dialog =
        make(plat::WindowClass::Document, {96, 84, 188, 140}, 0, plat::kWindowModalDialogProc);
    WindowRef floating =
        make(plat::WindowClass::Floating, {112, 34, 196, 70}, plat::kWindowCloseBoxAttribute);
    ws->setTitle(doc, "My picture");
    ws->setTitle(floating, "Tools");
    for (WindowRef w : {doc, dialog, floating})
        ws->show(w);
    ws->hilite(doc, true);
    ws->hilite(floating, true);
    doc->port().setForeColor({255, 150, 60});
    doc->port().paintRect({10, 10, 40, 40}, plat::TransferMode::SrcCopy);
    ws->flushPort(doc);
    ws->compose();
    EXPECT_TRUE(plat::testing::matchesGolden(ws->screen(), golden("three-windows.png")));
}

} // namespace

// A handler that changes the screen while the program waits (the menu bar
// shown by a modifier key, which has no classic record) puts it up at once,
// not at the next event.
TEST_F(Windows, WhatAHandlerDrawsDuringAWaitReachesTheScreen) {
    int presented = 0;
    ws->setPresenter([&](const plat::Surface&) { ++presented; });
    ws->hideMenuBar();
    ws->compose();
    // The compose above has already presented once; the count starts again so that just the
    // presents made from here on are seen.
    presented = 0;
    auto h = plat::events().applicationTarget().install(
        {{plat::kClassKeyboard, plat::kKeyKindModifiersChanged}},
        [&](plat::EventHandlerCall&, plat::CarbonEvent&) {
            ws->showMenuBar();
            return plat::kNoErr;
        });
    plat::InputEvent command;
    command.kind = plat::InputEvent::Kind::KeyDown;
    // The Command key goes down as an ordinary key event, yet the handlers get it as a change of
    // modifiers.
    command.keyCode = plat::kVKCommand;
    command.modifiers = plat::kCmdKey;
    plat::events().deliverInput(command);
    plat::EventRecord r;
    // The wait returns false because this key yields no record, but it has run the handler and
    // composed the result before returning.
    EXPECT_FALSE(plat::events().waitNextEvent(plat::kEveryEvent, 0, &r));
    EXPECT_EQ(presented, 1);
    EXPECT_TRUE(ws->damage().empty());
    plat::EventTarget::remove(h);
}
