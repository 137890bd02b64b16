#include "platform/display/CursorPresenter.h"

#include "platform/display/HeadlessDisplay.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

struct CursorPresenterTest : ::testing::Test {
    HeadlessDisplay display;
    void SetUp() override {
        resetEvents();
        resetCursors();
        resetWindowServer(40, 30);
        ASSERT_TRUE(display.open(40, 30, "test"));
    }
    void TearDown() override {
        repaintCursorOn(nullptr, nullptr);
        resetCursors();
        setWindowManager(nullptr);
        resetWindowServer();
        setWindowManager(nullptr);
    }
    // The presented frame's pixel, bytes A, R, G, B.
    uint32_t framePixel(int x, int y) const {
        const uint8_t* p = display.lastFrame().data() + (size_t(y) * 40 + size_t(x)) * 4;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
};

TEST_F(CursorPresenterTest, TheOverlayIsDrawnOnThePresentedFrameAndFollowsMoves) {
    WindowServer& server = windowServer();
    repaintCursorOn(&display, &server);
    auto picture = Surface::create(2, 2, 32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            picture->setPixel(x, y, 0xFFFF0000);
    cursors().setOverlayImage({picture, {0, 0}});
    cursors().moveOverlay({5, 10}); // v 5, h 10
    const int before = display.frameCount();
    cursors().showOverlay();
    EXPECT_GT(display.frameCount(), before) << "shown: presented again";
    EXPECT_EQ(0xFFFF0000u, framePixel(10, 5));
    EXPECT_EQ(0xFFFF0000u, framePixel(11, 6));
    const uint32_t screen = framePixel(20, 20);
    EXPECT_NE(0xFFFF0000u, screen);
    cursors().moveOverlay({20, 20});
    EXPECT_EQ(0xFFFF0000u, framePixel(20, 20));
    EXPECT_EQ(server.screen().pixel(10, 5), framePixel(10, 5)) << "the old place shows the screen";
    cursors().hideOverlay();
    EXPECT_EQ(screen, framePixel(20, 20));
    // Presenting the screen itself shows it with the cursor when one is drawn.
    cursors().showOverlay();
    presentWithCursor(display, server.screen());
    EXPECT_EQ(0xFFFF0000u, framePixel(21, 21));
}

} // namespace

// A display that is replaced takes the presenters that drew on it along: a
// cursor change afterwards must not present on the display that went.
TEST(DisplayInstall, ReplacingTheDisplayUnhooksThePresentersOfTheOldOne) {
    resetEvents();
    resetCursors();
    resetWindowServer(40, 30);
    auto first = makeHeadlessDisplay();
    ASSERT_TRUE(first->open(40, 30, "test"));
    Display* const shown = first.get();
    installDisplay(std::move(first));
    presentWindowServer(windowServer(), shown, 40, 30);
    installDisplay(nullptr); // the first display is destroyed here
    auto picture = Surface::create(2, 2, 32);
    cursors().setOverlayImage({picture, {0, 0}});
    cursors().showOverlay();        // repaints through the cursor's hook
    windowServer().setScreenSize(40, 30);
    resetCursors();
    resetWindowServer();
}
