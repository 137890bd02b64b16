// A path animation played by timer ticks on a started stage.

#include "vdriver/paths/RPathAnimationsController.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"
#include "vdriver/tests/FakePicture.h"
#include "vdriver/tests/StageFixture.h"

#include "framework/events/wkxToolbox.h"
#include "framework/tests/events/EventTestSetup.h"
#include "vdriver/packedPoint.h"

#include <gtest/gtest.h>

namespace {

using namespace Pictorion;

// Adds a virtual clock and the main window's idle list to the started stage, so timers fire when a
// test moves the clock and no real time passes.
class PathOnStage : public vdtest::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        resetHeadlessToolbox(clock);
        startIdleList(inputs);
    }
    void TearDown() override {
        // Undone in reverse: the input list and the toolbox go before the stage they were set up
        // on.
        SetMainInputList(nullptr);
        wkxResetToolboxForTesting();
        StageTest::TearDown();
    }
    // One period of the playback timer: the main window's idle pass, then
    // the message queue.
    void tick() {
        clock->advance(std::chrono::milliseconds(kPathFrameInterval));
        idlePass(inputs);
    }
    std::shared_ptr<plat::VirtualClock> clock = std::make_shared<plat::VirtualClock>();
    RInputObjectList inputs;
};

TEST_F(PathOnStage, EachTickMovesTheObjectAndInvalidatesWhereItWasAndIs) {
    start();
    FakePageObject sticker;
    sticker.SetRect(PackPoint(100, 100), PackPoint(120, 120));
    RPathAnimationsRegistry registry;
    registry.SetSteps(&sticker, {PackPoint(10, 0), PackPoint(10, 0), PackPoint(10, 5)}, false);
    RPathAnimationsController controller;
    controller.Play(registry.GetAnimatedObjects());
    // Empties the pending region, so what is found after the tick comes from that tick alone.
    vdScreenUpdate(true);
    ASSERT_TRUE(rectIsEmpty(vdRegionBounds(state.pendingRegion)));

    tick();
    // The union of the old place (100, 100, 120, 120) and the new one, 10 further right.
    EXPECT_EQ(vdRegionBounds(state.pendingRegion), (dcRect{100, 100, 130, 120}));
    vdScreenUpdate(true);
    tick();
    tick();
    int32_t topLeft = 0, bottomRight = 0;
    sticker.GetRect(&topLeft, &bottomRight);
    EXPECT_EQ(topLeft, PackPoint(130, 105));
    // Two ticks without an update add up: the places at x 110, 120 and 130 join, and the last step
    // also moves down by 5.
    EXPECT_EQ(vdRegionBounds(state.pendingRegion), (dcRect{110, 100, 150, 125}));
    EXPECT_TRUE(controller.Playing().empty());

    // The path has already run out, yet Stop still puts the object back at its starting place and
    // clears its flag.
    controller.Stop();
    sticker.GetRect(&topLeft, &bottomRight);
    EXPECT_EQ(topLeft, PackPoint(100, 100));
    EXPECT_FALSE(sticker.pathAnimated);
}

} // namespace
