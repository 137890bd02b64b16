// The spray gun on the small canvas: one sprite at the press and one per
// 150 ms tick while the pointer is inside, the picture range, sprites that
// land into the canvas at their end, the landing of every sprite in flight
// before the next stroke's undo copy, and nothing sprayed without a
// picture record.

#include "painting/stamps/RSprayGun.h"
#include "painting/tests/tools/RoundToolFixture.h"

#include "framework/global/RandomSource.h"
#include "framework/tests/events/EventTestSetup.h"

#include <algorithm>
#include <set>

namespace {

using namespace painttest;

constexpr int16_t kPictures = 26000;
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

class SprayGun : public RoundToolTest {
  protected:
    void SetUp() override {
        RoundToolTest::SetUp();
        // Two pictures of one step each, 4 x 4 red and blue, drawn with
        // their top-left at the sprite's position.
        add(resFourCC("tBMH"), kPictures, vdtest::frameBlock({{4, 4, 0xFF0000}, {4, 4, 0x0000FF}}));
        add(resFourCC("REGS"), kPictures, vdtest::regsTable({0, 0}));
        add(resFourCC("REGS"), kPictures + 1, vdtest::regsTable({0, 0}));
        for (int n : {0, 1})
            add(resFourCC("tSCR"), int16_t(kPictures + n),
                vdtest::Script(int16_t(kPictures + n), {0, 0, 4, 4}).frames({{n + 1, 0, 0}}).step().end().b);
        ASSERT_GE(vdAnimLoad(kPictures, 2, 0, true, -1), 0);
        record.animationId = kPictures;
    }
    void ready(RSprayGun& gun, int16_t count = 2) {
        use(gun, 1);
        gun.SetPictures(kPictures, count);
        gun.SetPictureRecord(&record);
    }
    // The main window's idle pass with the pointer at p, `ms` later: the
    // timer's tick and the tool manager's step.
    void idleAt(int32_t p, int ms) {
        advanceMs(ms);
        driver.mouse = p;
        idlePass(inputs);
        driver.move(p);
    }
    void holdFor(int32_t p, int ms) {
        for (int t = 0; t < ms; t += 50)
            idleAt(p, 50);
    }
    // Stage updates until every sprite has played and stopped.
    void playOut() {
        for (int k = 0; k < 4; ++k) {
            advanceMs(1000);
            vdScreenUpdate(false);
        }
    }
    std::vector<int16_t> spriteImages() const {
        std::vector<int16_t> out;
        for (vObject* o = vdGetFirstObject()->next; o && o != vdGetLastObject(); o = o->next)
            if (o->imageId >= kPictures && o->imageId <= kPictures + 1) out.push_back(o->imageId);
        return out;
    }
    tSprayPictures record;
};

TEST_F(SprayGun, HeldStillForOneSecondItDropsSevenSprites) {
    RSprayGun gun;
    ready(gun);
    driver.press(at(120, 70));
    EXPECT_EQ(record.useCount, 1) << "one at the press";
    holdFor(at(120, 70), 1000);
    EXPECT_EQ(record.useCount, 7);
    EXPECT_EQ(gun.InFlight(), 7u);
    driver.release(at(120, 70));
    EXPECT_FALSE(gun.Timer()->IsRunning());
    holdFor(at(120, 70), 500);
    EXPECT_EQ(record.useCount, 7) << "nothing after the release";
}

TEST_F(SprayGun, OutsideTheToolRectangleNothingIsSprayedThoughTheTimerRuns) {
    RSprayGun gun;
    ready(gun);
    driver.press(at(120, 70));
    // The right and bottom edges are outside.
    for (int32_t p : {at(99, 70), at(164, 70), at(120, 49), at(120, 98), at(300, 300)}) {
        idleAt(p, 150);
        EXPECT_TRUE(gun.Timer()->IsRunning());
    }
    EXPECT_EQ(record.useCount, 1);
    idleAt(at(163, 97), 150);
    EXPECT_EQ(record.useCount, 2) << "the last pixel inside";
    driver.release(at(163, 97));
}

TEST_F(SprayGun, EachSpriteShowsAPictureOfTheRange) {
    struct Case {
        int16_t count;
        std::set<int16_t> images;
    };
    const Case cases[] = {{1, {kPictures}}, {2, {kPictures, kPictures + 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Twenty sprites from a seeded generator: both pictures of two.
        GetRandomSource().Seed(7);
        RSprayGun gun;
        ready(gun, c.count);
        driver.press(at(120, 70));
        holdFor(at(120, 70), 3000);
        driver.release(at(120, 70));
        const std::vector<int16_t> images = spriteImages();
        EXPECT_EQ(images.size(), 21u);
        EXPECT_EQ(std::set<int16_t>(images.begin(), images.end()), c.images);
        driver.tell(RToolMgr::kKildMessage);
    }
}

TEST_F(SprayGun, ASpriteLandsIntoTheCanvasAtItsEnd) {
    RSprayGun gun;
    ready(gun, 1);
    driver.press(at(120, 70));
    driver.release(at(120, 70));
    EXPECT_EQ(canvasPixel(121, 71), kWhite) << "in flight, on the stage only";
    playOut();
    EXPECT_EQ(canvasPixel(120, 70), kRed);
    EXPECT_EQ(canvasPixel(123, 73), kRed);
    EXPECT_EQ(canvasPixel(124, 74), kWhite);
    EXPECT_EQ(record.useCount, 0);
    EXPECT_EQ(gun.InFlight(), 0u);
    EXPECT_TRUE(spriteImages().empty()) << "a landed sprite leaves the stage";
}

TEST_F(SprayGun, TheNextStrokeLandsEverySpriteInFlightBeforeItsUndoCopy) {
    RSprayGun gun;
    ready(gun, 2);
    GetRandomSource().PushPreset(1.0f);
    GetRandomSource().PushPreset(0.0f);
    driver.press(at(110, 60));
    idleAt(at(140, 80), 150);
    driver.release(at(140, 80));
    ASSERT_EQ(record.useCount, 2);

    driver.press(at(150, 90));
    EXPECT_EQ(canvasPixel(111, 61), kRed);
    EXPECT_EQ(canvasPixel(141, 81), kBlue);
    EXPECT_EQ(record.useCount, 1) << "only the new press's sprite is in flight";
    driver.release(at(150, 90));
    playOut();
    EXPECT_NE(canvasPixel(151, 91), kWhite) << "the second stroke's sprite landed";
    // Undoing the second stroke keeps the first stroke's sprites.
    undo.Undo();
    EXPECT_EQ(canvasPixel(111, 61), kRed);
    EXPECT_EQ(canvasPixel(141, 81), kBlue);
    EXPECT_EQ(canvasPixel(151, 91), kWhite);
}

TEST_F(SprayGun, WithoutAPictureRecordRangeOrSpriteNothingIsSprayed) {
    struct Case {
        const char* name;
        bool record;
        int16_t count;
    };
    for (const Case& c : {Case{"no record", false, 2}, Case{"no pictures", true, 0}}) {
        SCOPED_TRACE(c.name);
        RSprayGun gun;
        use(gun, 1);
        gun.SetPictures(kPictures, c.count);
        if (c.record) gun.SetPictureRecord(&record);
        driver.press(at(120, 70));
        holdFor(at(120, 70), 300);
        driver.release(at(120, 70));
        EXPECT_EQ(record.useCount, 0);
        EXPECT_EQ(gun.InFlight(), 0u);
        EXPECT_TRUE(spriteImages().empty());
        driver.tell(RToolMgr::kKildMessage);
    }
    // Nor when the stage makes no sprite.
    RSprayGun gun;
    ready(gun);
    driver.mouse = at(120, 70);
    vdSetState(nullptr);
    gun.Spray();
    vdSetState(&state);
    EXPECT_EQ(record.useCount, 0);
    EXPECT_EQ(gun.InFlight(), 0u);
}

} // namespace
