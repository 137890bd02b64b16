// Popup menus: where they open, and choosing from them with the button
// held, or opened by a click and left open until the next press.

#include "platform/toolbox/Menus.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/display/tests/ScriptedPointer.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using plat::InputEvent;

struct PopupBase : ::testing::Test {
    void SetUp() override {
        clock = std::make_shared<plat::VirtualClock>();
        plat::RunLoop::resetMain(clock);
        plat::resetEvents();
        plat::resetWindowServer(640, 480);
        plat::resetMenuBar();
        // With the bar hidden the whole 640 x 480 screen is open to menus, which the layout limits
        // tested below count on.
        plat::windowServer().hideMenuBar();
        menu = plat::newMenu(300, "Colours");
        for (const char* text : {"Red", "Green", "Blue", "Yellow"})
            menu->appendItem({.text = text});
    }
    void TearDown() override {
        plat::resetMenuBar();
        plat::resetWindowServer();
        plat::setWindowManager(nullptr);
    }
    std::shared_ptr<plat::VirtualClock> clock;
    plat::MenuRef menu = nullptr;
};

struct PopupMenu : ScriptedPointer<PopupBase, 640, 480> {
    // The middle of item n of a layout.
    static plat::Point middle(const plat::MenuLayout& l, int n) {
        // Items count from 1 and the layout's list from 0. The Point is built vertical first.
        const plat::Rect& r = l.items[size_t(n - 1)];
        return {int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
    }
    void key(uint8_t code, int atMs) {
        InputEvent in;
        in.kind = InputEvent::Kind::KeyDown;
        in.keyCode = code;
        // The key is queued for a moment relative to the clock's present time. It has to be
        // scripted before popUpMenuSelect is called, because that call does not return until the
        // menu closes.
        display->script(clock->now() + std::chrono::milliseconds(atMs), in);
    }
    size_t mouseDownsQueued() {
        // Flushing removes the matching events and answers how many there were, so a second call
        // starts from nothing.
        return plat::events().flushCarbonEvents([](const plat::CarbonEvent& e) {
            return e.eventClass() == plat::kClassMouse && e.kind() == plat::kMouseKindDown;
        });
    }
};

TEST_F(PopupMenu, TheChosenItemOpensUnderThePointAndTheMenuStaysOnScreen) {
    const plat::MenuLayout plain = plat::layoutMenu(*menu, 0, 0);
    // Horizontal comes first here, whereas popUpMenuSelect takes the vertical coordinate first:
    // (100, 200) in this call is (200, 100) there.
    const plat::MenuLayout l = plat::layoutPopUpMenu(*menu, 100, 200, 3, 0);
    EXPECT_EQ(200, l.items[2].top) << "item 3 at the point";
    EXPECT_EQ(100, l.frame.left);
    EXPECT_EQ(plain.frame.width(), l.frame.width());
    const plat::MenuLayout wide = plat::layoutPopUpMenu(*menu, 100, 200, 0, 300);
    EXPECT_EQ(300, wide.frame.width());
    EXPECT_EQ(300 - 2, wide.items[0].width());
    EXPECT_EQ(200, wide.items[0].top) << "item 0 is the first";
    // Near the corner it moves up and left to fit; at the top it moves down.
    const plat::MenuLayout corner = plat::layoutPopUpMenu(*menu, 630, 470, 1, 0);
    EXPECT_EQ(640, corner.frame.right);
    EXPECT_EQ(480, corner.frame.bottom);
    // Item 4 at height 5 would put items 1 to 3 above the screen, so the frame is moved down to 0.
    const plat::MenuLayout high = plat::layoutPopUpMenu(*menu, 10, 5, 4, 0);
    EXPECT_EQ(0, high.frame.top);
    plat::windowServer().showMenuBar();
    EXPECT_EQ(20, plat::layoutPopUpMenu(*menu, 10, 5, 4, 0).frame.top) << "below the bar";
}

TEST_F(PopupMenu, AReleaseOverAnItemChoosesItWithTheButtonHeld) {
    // The layout is computed with the same point and item as the call below, so the scripted
    // points fall where the menu really opens.
    const plat::MenuLayout l = plat::layoutPopUpMenu(*menu, 100, 200, 1, 0);
    const plat::Point start = middle(l, 1), target = middle(l, 3);
    // The button is already down when the menu opens, which makes the release the choice.
    press(start.h, start.v);
    const size_t windows = plat::windowServer().windowCount();
    input(InputEvent::Kind::MouseMoved, target.h, target.v, 30);
    input(InputEvent::Kind::MouseUp, target.h, target.v, 60);
    // The result pairs the menu's ID with the item number. The input scripted for 30 and 60 ms is
    // played while this call waits.
    EXPECT_EQ(plat::menuResult(300, 3), plat::popUpMenuSelect(menu, 200, 100, 1));
    EXPECT_EQ(windows, plat::windowServer().windowCount()) << "the menu's window is gone";
}

TEST_F(PopupMenu, HeldAndReleasedOutsideOrOnADisabledItemChoosesNothing) {
    const plat::MenuLayout l = plat::layoutPopUpMenu(*menu, 100, 200, 1, 0);
    const plat::Point start = middle(l, 1);
    press(start.h, start.v);
    input(InputEvent::Kind::MouseUp, 500, 50, 30);
    EXPECT_EQ(0, plat::popUpMenuSelect(menu, 200, 100, 1));
    menu->item(2)->enabled = false;
    press(start.h, start.v);
    const plat::Point off = middle(l, 2);
    input(InputEvent::Kind::MouseUp, off.h, off.v, 30);
    EXPECT_EQ(0, plat::popUpMenuSelect(menu, 200, 100, 1));
}

TEST_F(PopupMenu, OpenedByAClickItWaitsForThePressThatChooses) {
    const plat::MenuLayout l = plat::layoutPopUpMenu(*menu, 100, 200, 2, 0);
    const plat::Point item = middle(l, 4);
    // No press comes before the menu, so it opens with the button up and stays. The move alone
    // chooses nothing; it takes the press at 400 ms over item 4.
    input(InputEvent::Kind::MouseMoved, item.h, item.v, 200);
    input(InputEvent::Kind::MouseDown, item.h, item.v, 400);
    input(InputEvent::Kind::MouseUp, item.h, item.v, 450);
    EXPECT_EQ(plat::menuResult(300, 4), plat::popUpMenuSelect(menu, 200, 100, 2));
    EXPECT_EQ(0u, mouseDownsQueued()) << "the press was the menu's";
}

TEST_F(PopupMenu, OpenedByAClickAPressElsewhereOrEscapeClosesIt) {
    input(InputEvent::Kind::MouseMoved, 400, 400, 100);
    input(InputEvent::Kind::MouseDown, 400, 400, 200);
    // The release is scripted too, and the loop takes it along with the press: afterwards the
    // button counts as up.
    input(InputEvent::Kind::MouseUp, 400, 400, 250);
    EXPECT_EQ(0, plat::popUpMenuSelect(menu, 200, 100, 1));
    EXPECT_EQ(0u, mouseDownsQueued()) << "used up";
    EXPECT_FALSE(plat::events().isButtonDown());
    key(0x35, 100);
    // No pointer input is scripted this time, so the key alone has to end the wait.
    EXPECT_EQ(0, plat::popUpMenuSelect(menu, 200, 100, 1));
    EXPECT_EQ(0, plat::popUpMenuSelect(nullptr, 200, 100, 1));
}

} // namespace
