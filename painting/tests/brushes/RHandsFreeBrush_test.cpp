// The hands-free brushes' movement on the virtual clock: still in silence at
// the centre, the swing back from aside, no pull near the centre, the
// velocity's limit, the edges with wrap off and on, no movement in a modal
// state, the microphone and the idle list given back when the brush goes,
// and a microphone that cannot open.

#include "painting/tests/brushes/VoiceFixture.h"

#include "painting/brushes/RTouchless.h"

#include <cmath>

namespace painttest {
namespace {

using namespace Pictorion;

// These brushes move on idle passes and not on pointer events, so the tests turn the clock, run
// the idle list and then read position, velocity and paint.
class HandsFree : public VoiceTest {
  protected:
    void SetUp() override {
        VoiceTest::SetUp();
        services.color = dcColorFromRGB(20, 160, 60, 2);
    }
    // Idle passes of the main window, `ms` of turned time before each.
    void idle(int passes, int ms = 110) {
        for (int k = 0; k < passes; ++k) {
            turn(ms);
            inputs.IdleAll(wkxMilliseconds());
        }
    }
    static float distance(RFloatPair a, dcPoint c) {
        return std::hypot(a.x - float(c.x), a.y - float(c.y));
    }
};

TEST_F(HandsFree, AtTheCentreInSilenceItStaysAndTheFirstPictureIsUntouched) {
    RTouchless8 brush;
    useBrush(brush);
    EXPECT_TRUE(inputs.Contains(&brush));
    // The canvas is 64 x 48 with its corner at (100, 50), so the middle is (100 + 32, 50 + 24).
    const dcPoint centre{132, 74};
    EXPECT_EQ(centre, brush.Centre());
    idle(20);
    EXPECT_EQ(0.0f, distance(brush.Position(), centre));
    EXPECT_EQ(0, painted());
    EXPECT_EQ(0, services.pageModified) << "an untouched picture stays unmodified";
}

TEST_F(HandsFree, DisplacedInSilenceItSwingsBackTowardsTheCentre) {
    // A gravityRange of 1 leaves the start, 25 pixels out, well outside the zone without pull.
    section("Touchless5", "gravityBias=1\ndampBias=20\ngravityRange=1\noscillation=0");
    RTouchless5 brush;
    useBrush(brush);
    const dcPoint c = brush.Centre();
    brush.SetMotion({float(c.x + 25), float(c.y)}, {0, 0});
    // Starts at the initial distance, so ending below 10 takes real movement. Both results are
    // gathered over all passes because the brush may have swung away again by the last one.
    float nearest = 25;
    bool crossed = false;
    for (int k = 0; k < 40; ++k) {
        idle(1);
        nearest = std::min(nearest, distance(brush.Position(), c));
        crossed = crossed || brush.Position().x < float(c.x);
        EXPECT_EQ(float(c.y), brush.Position().y) << "the pull is along the line to the centre";
    }
    EXPECT_LT(nearest, 10.0f);
    EXPECT_TRUE(crossed) << "it swings past the centre";
    EXPECT_GT(painted(), 0);
    EXPECT_GT(services.pageModified, 0);
}

TEST_F(HandsFree, WithinGravityRangeThereIsNoPull) {
    section("Touchless5", "gravityRange=30\ndampBias=0");
    RTouchless5 brush;
    useBrush(brush);
    const dcPoint c = brush.Centre();
    // The offset (20, -5) is about 20.6 pixels long, inside the range of 30. With no starting
    // velocity, any change of position would have to come from a pull.
    brush.SetMotion({float(c.x + 20), float(c.y - 5)}, {0, 0});
    idle(10);
    EXPECT_EQ(0.0f, brush.Pull().x);
    EXPECT_EQ(0.0f, brush.Pull().y);
    EXPECT_FLOAT_EQ(float(c.x + 20), brush.Position().x);
    EXPECT_FLOAT_EQ(float(c.y - 5), brush.Position().y);
}

// A loud voice at pitch 0 pushes straight to the right.
TEST_F(HandsFree, VelocityStopsAtFiftyAndTheEdgesStopOrWrap) {
    // Twelve steps of at most 50 pixels can cover 600, and the right edge is only 150 from the
    // centre of this 300-pixel canvas, so the run has room to reach it.
    canvasArea = {100, 50, 400, 98};
    for (int16_t wrap : {0, 1}) {
        SCOPED_TRACE(wrap);
        // Drops the section of the previous wrap value, so that each brush reads only its own.
        config.clear();
        // Without gravity or damping nothing works against the voice, and the speed can build up
        // to its limit.
        section("Touchless1", "frequencyBias=0\namplitudeBias=100\ngravityBias=0\ndampBias=0\nwrap=" +
                                  std::to_string(wrap));
        ScriptedVoice<RTouchless1> brush;
        useBrush(brush);
        brush.hear(30, 400);
        const dcRect bounds = brush.CanvasBounds();
        bool wrapped = false;
        float lastX = brush.Position().x;
        for (int k = 0; k < 12; ++k) {
            idle(1, 20);
            EXPECT_LE(std::fabs(brush.Velocity().x), 50.0f);
            // The difference keeps its sign, so a leap back to the left on wrapping passes this
            // check.
            EXPECT_LE(brush.Position().x - lastX, 50.0f) << "no step longer than 50";
            // A step is at most 50 pixels, so a jump of more than 60 to the left can only be the
            // wrap.
            wrapped = wrapped || brush.Position().x < lastX - 60;
            lastX = brush.Position().x;
        }
        // Holds for both wrap values: the edge stops the position, while the velocity stays at its
        // limit.
        EXPECT_EQ(50.0f, brush.Velocity().x);
        if (wrap == 0) {
            EXPECT_EQ(bounds.right - 1, brush.ToolRect().right);
            EXPECT_FALSE(wrapped);
        } else {
            EXPECT_TRUE(wrapped) << "it comes back at the left";
        }
        driver.tell(RToolMgr::kKildMessage);
    }
}

TEST_F(HandsFree, NoMovementWhileAModalStateLasts) {
    ScriptedVoice<RTouchless2> brush;
    useBrush(brush);
    brush.hear(10, 300);
    // The voice is already heard here, so the standstill is due to the modal state; the same voice
    // moves the brush once the depth is back to 0.
    services.modalDepth = 1;
    idle(10);
    EXPECT_EQ(0.0f, distance(brush.Position(), brush.Centre()));
    EXPECT_EQ(0, painted());
    services.modalDepth = 0;
    idle(3);
    EXPECT_GT(distance(brush.Position(), brush.Centre()), 0.0f);
    services.mainWindow = false;
    // Taken after the brush has moved, so the check shows that it is held where it is and not sent
    // back to the centre.
    const RFloatPair there = brush.Position();
    idle(3);
    EXPECT_EQ(there.x, brush.Position().x) << "nor without a main window";
}

TEST_F(HandsFree, GoingClosesTheMicrophoneAndLeavesTheIdleList) {
    plat::HeadlessCaptureDevice& mic = hear("hum");
    // Counted before the brush exists, as the level the run loop must return to once it is gone.
    const size_t timers = plat::RunLoop::main().timerCount();
    auto brush = std::make_unique<RTouchless3>();
    useBrush(*brush);
    EXPECT_EQ(1, mic.capturingStreams()) << "open from the start, without a press";
    EXPECT_TRUE(brush->Active());
    // Presses on the canvas neither start nor stop it.
    driver.press(at(110, 60));
    driver.release(at(110, 60));
    EXPECT_EQ(1, mic.capturingStreams());
    idle(10);
    driver.tell(RToolMgr::kKildMessage);
    // The address is kept only to look it up after the brush is destroyed; the check for an empty
    // list holds whatever address an entry would have.
    RTouchless3* gone = brush.get();
    brush.reset();
    EXPECT_EQ(0, mic.capturingStreams());
    EXPECT_FALSE(inputs.Contains(reinterpret_cast<RInputObject*>(gone)));
    EXPECT_TRUE(inputs.Objects().empty());
    // Lets the run loop turn once more before the timers are counted again.
    turn(200);
    EXPECT_EQ(timers, plat::RunLoop::main().timerCount());
}

TEST_F(HandsFree, AFailedMicrophoneNeverMovesAndLeavesThePageUnmodified) {
    // The device must be busy before the brush is put in use, because that is when the microphone
    // is opened.
    hear(nullptr).simulate(plat::DeviceState::busy);
    RTouchless9 brush;
    useBrush(brush);
    // Off the centre and with a velocity of its own, the brush would show movement from its own
    // speed or from the pull, even without a voice.
    brush.SetMotion({120, 60}, {3, 2});
    idle(20);
    EXPECT_EQ(120.0f, brush.Position().x);
    EXPECT_EQ(0, painted());
    EXPECT_EQ(0, services.pageModified);
}

} // namespace
} // namespace painttest
