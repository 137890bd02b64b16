// The window server's modal window, mouse tracking regions, display
// observers and windows that are only partly opaque.

#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/MouseTracking.h"
#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>

#include <string>

namespace plat {
namespace {

struct ModalWindows : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    void SetUp() override {
        RunLoop::resetMain(clock);
        resetEvents();
        resetWindowServer(320, 240);
    }
    // Windows are created hidden, so this shows each one at once. Content is given in screen
    // coordinates as left, top, right, bottom.
    WindowRef window(Rect content, WindowClass c = WindowClass::Document) {
        WindowSpec spec;
        spec.windowClass = c;
        spec.content = content;
        WindowRef w = windowServer().createWindow(spec);
        windowServer().show(w);
        return w;
    }
    // Who of the window, the control stand-in and the application took it.
    static EventHandlerRef record(EventTarget& target, std::string* log, char name) {
        // Declining the event with kEventNotHandled lets it travel on to the next target, so the
        // log spells the whole path an event took: MA means the main window first, then the
        // application.
        return target.install({{kClassKeyboard, kKeyKindRawDown}, {kClassMouse, kMouseKindDown}},
                              [log, name](EventHandlerCall&, CarbonEvent&) {
                                  *log += name;
                                  return kEventNotHandled;
                              });
    }
    // Runs the queued input through the handlers until nothing is left. Update records are masked
    // out because they keep coming for a visible window until it is drawn; with them in the mask
    // the loop would not end.
    void pump() {
        EventRecord r;
        while (events().waitNextEvent(kEveryEvent & ~eventMaskOf(kUpdateEvent), 0, &r)) {
        }
    }
    static InputEvent press(int h, int v) {
        InputEvent in;
        in.kind = InputEvent::Kind::MouseDown;
        in.where = {int16_t(v), int16_t(h)};
        return in;
    }
    static InputEvent keyA() {
        InputEvent in;
        in.kind = InputEvent::Kind::KeyDown;
        in.keyCode = 0;
        in.charCode = 'a';
        return in;
    }
    static InputEvent move(int h, int v) {
        InputEvent in;
        in.kind = InputEvent::Kind::MouseMoved;
        in.where = {int16_t(v), int16_t(h)};
        return in;
    }
};

TEST_F(ModalWindows, KeysGoToTheModalWindowsKeyboardTargetAndPressesBehindItToTheApplication) {
    WindowRef main = window({0, 30, 320, 240});
    WindowRef alert = window({100, 60, 220, 140}, WindowClass::MovableAlert);
    // A target whose parent is the alert's own target: what it declines goes on to the alert and
    // from there to the application.
    EventTarget focus(&alert->target());
    std::string log;
    auto a = record(events().applicationTarget(), &log, 'A');
    auto m = record(main->target(), &log, 'M');
    auto w = record(alert->target(), &log, 'W');
    auto f = record(focus, &log, 'F');

    // No modal window: keys go to the application, presses to the window.
    events().deliverInput(keyA());
    events().deliverInput(press(20, 200));
    pump();
    EXPECT_EQ(log, "AMA");

    log.clear();
    windowServer().setModalWindow(alert);
    events().deliverInput(keyA());
    pump();
    alert->setKeyboardTarget(&focus);
    events().deliverInput(keyA());
    events().deliverInput(press(20, 200)); // the main window, behind the alert
    events().deliverInput(press(150, 100)); // the alert
    pump();
    // Key with no keyboard target set: WA. Key with focus set: FWA. Press on the main window: A
    // alone, as the window under it is passed over. Press on the alert: WA.
    EXPECT_EQ(log, "WAFWAAWA");

    // focus is a local object, so the alert lets go of it before the window is disposed of and the
    // object goes out of scope.
    alert->setKeyboardTarget(nullptr);
    windowServer().disposeWindow(alert);
    EXPECT_EQ(windowServer().modalWindow(), nullptr);
}

TEST_F(ModalWindows, TrackingRegionsTellTheirWindowOfEachCrossing) {
    WindowRef w = window({50, 50, 150, 150});
    std::string log;
    w->target().install({{kClassMouse, kMouseKindEntered}, {kClassMouse, kMouseKindExited}},
                        [&](EventHandlerCall&, CarbonEvent& e) {
                            int32_t id = 0;
                            e.get(kParamMouseTrackingID, &id);
                            log += (e.kind() == kMouseKindEntered ? "in" : "out") +
                                   std::to_string(id) + " ";
                            return kNoErr;
                        });
    MouseTrackingRef r = nullptr;
    // The region is given in the window's own coordinates: with the content at (50, 50) it covers
    // 60..100 on the screen in both directions. The 7 comes back as the tracking ID in the events.
    ASSERT_EQ(createMouseTrackingRegion(w, Region({10, 10, 50, 50}), {osType("brim"), 7}, &r),
              kNoErr);
    // (0, 0) is outside and says nothing; (70, 70) enters; (75, 75) is still inside and silent;
    // (120, 120) leaves; (70, 70) enters again.
    for (auto [h, v] : {std::pair{0, 0}, {70, 70}, {75, 75}, {120, 120}, {70, 70}})
        events().deliverInput(move(h, v));
    pump();
    EXPECT_EQ(log, "in7 out7 in7 ");

    // Disabled it says nothing and forgets where the pointer was.
    log.clear();
    ASSERT_EQ(setMouseTrackingRegionEnabled(r, false), kNoErr);
    events().deliverInput(move(0, 0));
    events().deliverInput(move(70, 70));
    pump();
    EXPECT_EQ(log, "");
    ASSERT_EQ(setMouseTrackingRegionEnabled(r, true), kNoErr);
    // The pointer was inside before the region was disabled too, yet this move counts as an entry
    // because that state was dropped.
    events().deliverInput(move(71, 71));
    pump();
    EXPECT_EQ(log, "in7 ");

    // A window in front hides the region: the pointer has left it.
    log.clear();
    // This window covers exactly the region's 60..100 square, so (72, 72) is still within the
    // region's bounds but now belongs to the new window.
    window({60, 60, 100, 100});
    events().deliverInput(move(72, 72));
    pump();
    EXPECT_EQ(log, "out7 ");

    EXPECT_EQ(releaseMouseTrackingRegion(r), kNoErr);
    EXPECT_EQ(releaseMouseTrackingRegion(r), kParamErr);
    EXPECT_EQ(setMouseTrackingRegionEnabled(nullptr, true), kParamErr);
}

TEST_F(ModalWindows, DisplayObserversHearEveryChangeUntilRemoved) {
    int heard = 0;
    const int id = events().addDisplayObserver([&] { ++heard; });
    events().displayChanged({32, 800, 600});
    events().removeDisplayObserver(id);
    events().displayChanged({32, 640, 480});
    EXPECT_EQ(heard, 1);
}

// A frame that leaves all but the middle of the content see-through.
class HalfOpaque final : public WindowDefinition {
  public:
    Region partRegion(const Window&, WindowRegionCode) const override { return {}; }
    Rect structureFor(const Window&, const Rect& content) const override { return content; }
    void drawFrame(const Window&, GraphicsPort&) const override {}
    // The answer is in screen coordinates, like contentBounds. For the content {40, 60, 100, 120}
    // used below it is {50, 70, 90, 110}; the 10-pixel rim is blended with what lies behind.
    std::optional<Region> opaqueRegion(const Window& w) const override {
        const Rect& c = w.contentBounds();
        return Region({c.left + 10, c.top + 10, c.right - 10, c.bottom - 10});
    }
};

TEST_F(ModalWindows, WhatLiesOutsideTheOpaqueRegionIsLaidOverTheWindowsBehind) {
    WindowRef back = window({0, 30, 320, 240});
    back->port().setBackColor({200, 0, 0});
    back->port().eraseRect({0, 0, 320, 210});
    WindowSpec spec;
    spec.content = {40, 60, 100, 120};
    spec.definition = std::make_shared<HalfOpaque>();
    WindowRef front = windowServer().createWindow(spec);
    windowServer().show(front);
    // Half-transparent black (premultiplied: colour 0, alpha 128) everywhere.
    Surface& pixels = front->port().surface();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            pixels.setPixel(x, y, 0x80000000u);
    windowServer().flushPort(back);
    windowServer().flushPort(front);
    windowServer().compose();
    const Surface& screen = windowServer().screen();
    // The edge: red showing through at half strength.
    EXPECT_EQ(screen.pixel(42, 62), 0xFF640000u);
    // The opaque middle: copied as it is.
    EXPECT_EQ(screen.pixel(70, 90), 0x80000000u);
}

} // namespace
} // namespace plat
