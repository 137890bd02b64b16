/*
 * Gives each cursor test a known start by replacing process-wide services: run loop, events,
 * window server, cursor service and manager. A derived fixture calls this SetUp first and then
 * puts its own manager in place. Input goes through the event queue and is pumped at once, while
 * send reaches the application's handlers directly.
 */
#pragma once
// A window server with one shown window, a fresh event queue, cursor
// service and image-cursor manager, and a way to move the mouse and let the
// events reach their handlers.

#include "framework/cursors/CMCursorManager.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Window.h"
#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>

class CursorTest : public ::testing::Test {
  public:
    void SetUp() override {
        plat::RunLoop::resetMain(std::make_shared<plat::VirtualClock>());
        plat::resetEvents();
        plat::resetWindowServer(640, 480);
        plat::resetCursors();
        CMSetCursorManagerForTesting(std::make_unique<CMCursorManager>());
        plat::WindowSpec spec;
        spec.windowClass = plat::WindowClass::Document;
        spec.content = {100, 100, 300, 250};
        window = plat::windowServer().createWindow(spec);
        ASSERT_NE(nullptr, window);
        plat::windowServer().show(window);
        pump();
    }
    void TearDown() override {
        // The manager goes first, while the cursor service and the windows it works with still
        // exist.
        CMSetCursorManagerForTesting(nullptr);
        plat::resetCursors();
        plat::setWindowManager(nullptr);
        plat::resetWindowServer();
        plat::setWindowManager(nullptr);
    }

    // Runs every queued event through the handlers.
    static void pump() {
        plat::EventRecord r;
        // The limit of 50 ends the loop even if handlers keep posting new events.
        for (int i = 0; i < 50 && plat::events().pendingCount(); ++i)
            plat::events().waitNextEvent(plat::kEveryEvent, 0, &r);
    }
    static void moveMouse(int16_t h, int16_t v) {
        plat::InputEvent in;
        in.kind = plat::InputEvent::Kind::MouseMoved;
        // A Point takes v first, the reverse of this method's arguments.
        in.where = {v, h};
        plat::events().deliverInput(in);
        pump();
    }
    static void send(uint32_t eventClass, uint32_t kind) {
        plat::CarbonEvent e(eventClass, kind);
        plat::events().applicationTarget().send(e);
    }
    static plat::SurfaceRef picture(int w = 8, int h = 8, uint32_t argb = 0xFF00FF00) {
        auto s = plat::Surface::create(w, h, 32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                s->setPixel(x, y, argb);
        return s;
    }
    static bool overlayShown() { return plat::cursors().isOverlayVisible(); }
    static bool systemShown() { return plat::cursors().isSystemCursorVisible(); }
    // Needs a manager to be set, as the pointer is followed unchecked.
    CMCursorManager& manager() { return *CMGetCursorManager(); }

    plat::WindowRef window = nullptr;
};
