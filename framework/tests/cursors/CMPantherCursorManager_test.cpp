/*
 * Checks the manager that refreshes its picture by timer, with a virtual clock in place of real
 * waiting. The set-up brings a picture onto the screen, and each test then moves the clock, the
 * mouse or the application's activation. A timer that fires only posts a mouse-moved event, so the
 * tests tell two steps apart: the event waiting in the queue, and its effect after a pump.
 */
#include "CursorFixture.h"

#include "framework/cursors/CMPantherCursorManager.h"

#include <chrono>

namespace {

class PantherTest : public CursorTest {
  public:
    void SetUp() override {
        CursorTest::SetUp();
        clock = std::make_shared<plat::VirtualClock>();
        // Replaces the loop of the base set-up, whose clock is not kept, before the manager
        // exists, so that the manager's timers run on the clock held here.
        plat::RunLoop::resetMain(clock);
        auto owned = std::make_unique<CMPantherCursorManager>();
        // Ownership passes to the cursor code below; this pointer is good only until another
        // manager is set.
        panther = owned.get();
        CMSetCursorManagerForTesting(std::move(owned));
        moveMouse(150, 150);
        ASSERT_TRUE(CMSetCursorWindow(window, kCMContentRegion));
        const plat::Point hot{0, 0};
        ASSERT_TRUE(CMSetImageCursor(picture(), &hot));
        pump();
        ASSERT_TRUE(overlayShown());
    }
    // One turn of the loop after the clock moved on: due timers fire, the
    // events they post stay queued.
    void after(std::chrono::milliseconds ms) {
        clock->advance(ms);
        plat::RunLoop::main().runUntil(plat::kDefaultMode, plat::RunLoop::main().now(),
                                       [] { return true; });
    }
    std::shared_ptr<plat::VirtualClock> clock;
    CMPantherCursorManager* panther = nullptr;
};

TEST(CMFactory, CurrentSystemsGetTheTimedRefresh) {
    EXPECT_NE(nullptr, dynamic_cast<CMPantherCursorManager*>(CMNewCursorManager(0x1030).get()));
    EXPECT_NE(nullptr, dynamic_cast<CMPantherCursorManager*>(CMNewCursorManager(0x1049).get()));
    // The timed kind begins above 0x1020; that version still gets a manager without the timer.
    EXPECT_EQ(nullptr, dynamic_cast<CMPantherCursorManager*>(CMNewCursorManager(0x1020).get()));
}

TEST_F(PantherTest, ARefreshFollowsTheLastMovement) {
    EXPECT_TRUE(panther->timerPending());
    moveMouse(160, 160);
    after(std::chrono::milliseconds(200));
    EXPECT_EQ(0u, plat::events().pendingCount()) << "not yet";
    // Nothing has fired 200 ms after the movement, but by 300 ms the refresh has.
    after(std::chrono::milliseconds(100));
    EXPECT_EQ(1u, plat::events().pendingCount()) << "the refresh's mouse-moved event";
    pump();
    EXPECT_EQ((plat::Rect{160, 160, 168, 168}), plat::cursors().overlayBounds());
    EXPECT_TRUE(overlayShown());
    EXPECT_TRUE(panther->timerPending()) << "polling on while shown";
    // Outside the region nothing is timed.
    moveMouse(50, 50);
    EXPECT_FALSE(panther->timerPending());
    after(std::chrono::milliseconds(500));
    EXPECT_FALSE(overlayShown());
}

TEST_F(PantherTest, ActivationBringsThePictureBack) {
    send(plat::kClassApplication, plat::kAppKindDeactivated);
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(panther->timerPending());
    send(plat::kClassApplication, plat::kAppKindActivated);
    // The pump alone is enough here, where the plain CMCursorManager waits for a movement after
    // activation.
    pump();
    EXPECT_TRUE(overlayShown()) << "without moving the mouse";
}

TEST_F(PantherTest, StoppingLetsGoOfThePicture) {
    CMCursor arrow;
    ASSERT_TRUE(CMSetCursor(&arrow));
    // Stopping gives up the picture's pixels and the timer, yet the target window stays set for
    // the next image.
    EXPECT_EQ(nullptr, plat::cursors().overlayImage().pixels);
    EXPECT_FALSE(panther->timerPending());
    ASSERT_TRUE(CMSetImageCursor(picture(4, 4), nullptr));
    pump();
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(4, plat::cursors().overlayImage().pixels->width());
}

} // namespace
