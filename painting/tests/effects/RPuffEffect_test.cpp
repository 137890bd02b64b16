// The real puff on a started stage: two puffs played one after the other
// are both drawn, each at its own place, and each leaves the stage at the
// end of its images, its place repainted as it was.

#include "painting/effects/RPuffEffect.h"
#include "painting/tests/effects/ContentStageFixture.h"

#include "vdriver/vObject.h"

namespace {

using namespace painttest;

class Puffs : public ContentStageTest {};

TEST_F(Puffs, TwoPuffsKeepTheirOwnPlacesAndEachLeavesAtItsEnd) {
    openContent("PuffEffect.qvk");
    const dcRect canvas{0, 0, 640, 480};
    SetCanvasRect(canvas);
    RPuffEffect puff;
    ASSERT_EQ(puff.Load(), 0);
    ASSERT_EQ(puff.AnimId(), RPuffEffect::kAnimation);
    vdInvalidateStage();
    vdScreenUpdate(false);

    const dcRect objects[2] = {{40, 40, 80, 80}, {500, 360, 560, 420}};
    dcRect places[2];
    std::vector<uint32_t> before[2];
    for (int i = 0; i < 2; ++i) {
        places[i] = RPuffEffect::PlaceFor(objects[i], canvas, 64);
        ASSERT_FALSE(rectIsEmpty(places[i]));
        before[i] = pixels(places[i]);
    }
    int16_t ids[2];
    for (int i = 0; i < 2; ++i) {
        puff.Play(objects[i]);
        ids[i] = puff.LastSprite();
        ASSERT_GT(ids[i], 0);
    }
    ASSERT_NE(ids[0], ids[1]);
    // Both shown at once, each at its own place.
    EXPECT_TRUE(updateUntil(
        [&] { return pixels(places[0]) != before[0] && pixels(places[1]) != before[1]; }, 10));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const vObject* o = voFindById(ids[i]);
        ASSERT_NE(o, nullptr);
        // What it draws lies in its place.
        dcRect drawn = o->bounds;
        ASSERT_FALSE(rectIsEmpty(drawn));
        EXPECT_TRUE(rectSect(drawn, places[i]));
        EXPECT_EQ(drawn, o->bounds);
    }

    // Each ends (the stage tells it -2) and leaves.
    EXPECT_TRUE(updateUntil([&] { return !voFindById(ids[0]) && !voFindById(ids[1]); }));
    vdScreenUpdate(false);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(pixels(places[i]), before[i]) << i;
}

} // namespace
