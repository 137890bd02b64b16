// The roller on the small canvas: the frames it prints at the pointer on
// the bitmap tool's beat, the random pick of the next frame, its sound by
// roller, and a roller whose animation is not there.

#include "painting/stamps/RCyclic.h"
#include "painting/tests/tools/RoundToolFixture.h"

#include "framework/config/profile.h"
#include "framework/global/RandomSource.h"

namespace {

using namespace painttest;

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;
constexpr uint32_t kWhite = 0xFFFFFFFF;

class Roller : public RoundToolTest {
  protected:
    // Roller n's animation of 8 x 8 frames in the colours.
    void addRoller(int n, const std::vector<uint32_t>& colours) {
        std::vector<vdtest::Frame> frames;
        for (uint32_t c : colours)
            frames.push_back({8, 8, c & 0xFFFFFF});
        add(resFourCC("tBMH"), int16_t(RCyclic::kFirstAnimationId + 100 * n),
            vdtest::frameBlock(frames));
    }
    // As the roller panel: bound to the canvas, handed over, roller n.
    void ready(RCyclic& roller, int n) {
        use(roller, 1);
        roller.UseRoller(int16_t(n));
    }
    // A print at each point, 100 ms apart, within one stroke.
    void printsAt(const std::vector<int32_t>& points) {
        driver.press(points.front());
        for (int32_t p : points) {
            driver.move(p);
            advanceMs(100);
        }
        driver.release(points.back());
    }
};

TEST_F(Roller, ATwoFrameRollerPrintsFrameOneAfterTheFirstPrint) {
    addRoller(0, {kRed, kBlue});
    RCyclic roller;
    ready(roller, 0);
    ASSERT_GE(roller.Slot(), 0);
    printsAt({at(110, 60), at(130, 60), at(150, 60)});
    for (int x : {110, 130, 150}) {
        EXPECT_EQ(canvasPixel(x + 1, 61), kRed) << x;
        EXPECT_EQ(canvasPixel(x + 7, 67), kRed) << x;
        EXPECT_EQ(canvasPixel(x + 8, 68), kWhite) << "the frame's top-left is the point";
    }
    EXPECT_EQ(roller.Frame(), 1);
}

TEST_F(Roller, AOneFrameRollerPrintsItsOnlyFrame) {
    // RandomInRange(1, 0) answers 0, which is no frame, for a fraction of 0.
    addRoller(1, {kGreen});
    RCyclic roller;
    ready(roller, 1);
    GetRandomSource().PushPreset(0.0f);
    GetRandomSource().PushPreset(0.0f);
    printsAt({at(110, 60), at(130, 60), at(150, 60)});
    for (int x : {110, 130, 150})
        EXPECT_EQ(canvasPixel(x + 1, 61), kGreen) << x;
    EXPECT_EQ(roller.Frame(), 1);
}

TEST_F(Roller, TheNextFrameIsPickedAtRandomAmongAllButTheLast) {
    addRoller(2, {kRed, kBlue, kGreen});
    RCyclic roller;
    ready(roller, 2);
    // RandomInRange(1, 2): the fractions (taken last first) pick 2, then 1.
    GetRandomSource().PushPreset(0.0f);
    GetRandomSource().PushPreset(1.0f);
    printsAt({at(104, 60), at(120, 60), at(136, 60)});
    EXPECT_EQ(canvasPixel(105, 61), kRed);
    EXPECT_EQ(canvasPixel(121, 61), kBlue);
    EXPECT_EQ(canvasPixel(137, 61), kRed);
}

TEST_F(Roller, HeldStillItPrintsEvery100Ms) {
    addRoller(0, {kRed, kBlue});
    RCyclic roller;
    ready(roller, 0);
    driver.press(at(120, 70));
    EXPECT_EQ(canvasPixel(121, 71), kWhite) << "nothing before the first idle pass";
    driver.move(at(120, 70));
    EXPECT_EQ(canvasPixel(121, 71), kRed);
    advanceMs(50);
    driver.move(at(140, 70));
    EXPECT_EQ(canvasPixel(141, 71), kWhite) << "too soon for the next print";
    advanceMs(50);
    driver.move(at(140, 70));
    EXPECT_EQ(canvasPixel(141, 71), kRed);
    driver.release(at(140, 70));
}

TEST_F(Roller, EachRollerAddsItsIndexToTheBaseSound) {
    struct Case {
        const char* settings;
        int n;
        int16_t sound; // 0: none
    };
    const Case cases[] = {
        {"", 0, 0},
        {"", 3, 3},
        {"[SimpleBitmapSnd]\nstartSoundID=7330\n", 1, 7331},
        {"[SimpleBitmapSnd]\nstartSoundID=7330\n", 2, 7332},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.settings << "\" roller " << c.n);
        // The profile layer reads its files once: start it again.
        profileShutdown();
        writeSettings("DBSX.cfg", c.settings);
        ASSERT_EQ(profileStartup(), 0);
        addRoller(c.n, {kRed, kBlue});
        RCyclic roller;
        ready(roller, c.n);
        EXPECT_EQ(roller.SoundId(kSoundStart), c.sound);
        EXPECT_EQ(roller.Sound(kSoundStart) != nullptr, c.sound != 0);
        if (c.sound) {
            EXPECT_EQ(FakeSounds::get().log.back(), "prepare " + std::to_string(c.sound));
        }
        driver.tell(RToolMgr::kKildMessage);
    }
}

TEST_F(Roller, WithoutItsAnimationTheRollerPrintsNothing) {
    RCyclic roller;
    use(roller, 1);
    EXPECT_EQ(roller.UseRoller(5), -1);
    const std::vector<uint32_t> before = canvasPixels();
    printsAt({at(110, 60), at(130, 70)});
    EXPECT_EQ(canvasPixels(), before);
}

} // namespace
