// The particle fountain on the small canvas through the real OpenGL
// context, with the random source seeded: the bursts, the spread by size,
// the colours of the flying and the landed particles, and the animation
// that ends by itself after the release.

#include "painting/tests/gl/GLToolFixture.h"

#include "painting/gl/RParticle.h"

#include "framework/global/RandomSource.h"

#include <cmath>

namespace {

using namespace painttest;

constexpr dcColor kRed = dcColorFromRGB(255, 0, 0);

class Fountain : public GLToolTest {
  protected:
    void SetUp() override {
        GLToolTest::SetUp();
        GetRandomSource().Seed(11);
        services.color = kRed;
    }
    // Idle passes of the main window's input objects until none is left
    // that takes them, at most `passes`.
    int runOut(int passes = 400) {
        int n = 0;
        while (n < passes && !inputs.Objects().empty()) {
            advanceMs(20);
            inputs.IdleAll(wkxMilliseconds());
            ++n;
        }
        return n;
    }
    static float farthest(const RParticle& tool, int32_t from) {
        float d = 0;
        for (const tParticle* p = tool.Emitter().live; p; p = p->next)
            d = std::max(d, std::hypot(p->x - PackedX(from), p->y - PackedY(from)));
        return d;
    }
};

TEST_F(Fountain, AStillPressThrowsOneBurstAndEachIdlePassAnother) {
    RParticle tool;
    use(tool, 1);
    driver.press(at(132, 74));
    const int first = tool.Emitter().liveCount;
    EXPECT_GE(first, 5);
    EXPECT_LE(first, 15);
    EXPECT_TRUE(inputs.Contains(&tool));
    idle(at(132, 74), 1);
    EXPECT_GT(tool.Emitter().liveCount, first);
    driver.release(at(132, 74));
}

TEST_F(Fountain, TheSizeSetsHowWideTheParticlesSpread) {
    float reach[2] = {};
    const float selectors[2] = {1, 3}; // 5 and 50 degrees
    for (int i = 0; i < 2; ++i) {
        GetRandomSource().Seed(5);
        RParticle tool;
        use(tool, selectors[i]);
        driver.press(at(132, 74));
        driver.release(at(132, 74));
        for (int step = 0; step < 40; ++step)
            tool.Animate(0);
        reach[i] = farthest(tool, at(132, 74));
    }
    EXPECT_LT(reach[0], 16); // nearly straight up
    EXPECT_GT(reach[1], 40);
}

TEST_F(Fountain, FlyingParticlesShowTheirColourAndLandedOnesTheDrawingColour) {
    RParticle tool;
    use(tool, 1);
    driver.press(at(132, 74));
    driver.release(at(132, 74));
    // In flight: the complementary colour, cyan, drawn in its own colour.
    for (int step = 0; step < 10; ++step)
        tool.Animate(0);
    ASSERT_GT(tool.Emitter().liveCount, 0);
    const tParticle* p = tool.Emitter().live;
    const Rgb flying = rgbAt(int(p->x), int(p->y));
    EXPECT_LT(flying.r, 140);
    EXPECT_GT(flying.g, 170);
    EXPECT_GT(flying.b, 170);
    runOut();
    EXPECT_EQ(tool.Emitter().liveCount, 0);
    EXPECT_FALSE(inputs.Contains(&tool)); // the animation ended by itself
    int landed = 0;
    for (int y = kCanvas.top; y < kCanvas.bottom; ++y)
        for (int x = kCanvas.left; x < kCanvas.right; ++x) {
            const Rgb c = rgbAt(x, y);
            if (c.r == 255 && c.g == 255 && c.b == 255) continue;
            ++landed;
            EXPECT_GE(c.r, 229) << x << "," << y; // red, within 0.1
            EXPECT_LE(c.g, 26);
            EXPECT_LE(c.b, 26);
        }
    EXPECT_GT(landed, 0);
    EXPECT_TRUE(nearGolden("gl-fountain", 0));
}

TEST_F(Fountain, ANewPressLandsThePreviousStrokesParticlesFirst) {
    RParticle tool;
    use(tool, 1);
    driver.press(at(120, 70));
    driver.release(at(120, 70));
    tool.Animate(0);
    ASSERT_GT(tool.Emitter().liveCount, 0);
    tool.BeforeStroke();
    EXPECT_EQ(tool.Emitter().liveCount, 0);
}

TEST_F(Fountain, ThePoolLimitsTheLiveParticles) {
    RParticle tool;
    use(tool, 1);
    driver.press(at(132, 74));
    for (int i = 0; i < 200; ++i)
        tool.MoveTo(at(132, 74), nullptr);
    EXPECT_EQ(tool.Emitter().liveCount, RParticle::kPoolSize);
    driver.release(at(132, 74));
}

TEST_F(Fountain, WithoutOpenGLTheParticlesStillLandAndTheAnimationEnds) {
    withoutGL();
    RParticle tool;
    use(tool, 1);
    driver.press(at(132, 74));
    driver.release(at(132, 74));
    runOut();
    EXPECT_FALSE(inputs.Contains(&tool));
    EXPECT_GT(inked(), 0);
}

} // namespace
