/*
 * Checks where new objects land on the canvas, first by driving the generators directly and then
 * through a page that chooses the reference object itself. A placement depends on the previous
 * ones, because a generator remembers its ring and the steps left in it, so the order of calls
 * within a test matters. One generator centres the first object and then circles outward, falling
 * back to a random place when the next one doesn't fit; the other fills rows. Random places are
 * made predictable by fractions pushed beforehand. The last test covers the separate shrinking and
 * cascading of movie frames.
 */
#include "documents/pages/PosGenerator.h"
#include "documents/pages/RPageData.h"
#include "documents/tests/pages/PageFixture.h"

#include "framework/global/RandomSource.h"

#include <gtest/gtest.h>

namespace {

using namespace pagetest;

// The document canvas {112, 48, 712, 500}: 600 by 452.
class Placement : public PageTest {
  protected:
    // Places the rectangle (at the origin) next to the reference.
    static dcRect Next(PosGenerator& g, const dcRect& reference, dcRect r) {
        // The generator sees the reference as two corner points and moves r in place, keeping its
        // size.
        g.NextPosition({reference.left, reference.top}, {reference.right, reference.bottom}, r);
        return r;
    }
    // Draws the preset fractions of the random source, first given first.
    static void Presets(std::initializer_list<float> fractions) {
        std::vector<float> order(fractions);
        // Pushed in reverse because the preset pushed last is drawn first.
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            GetRandomSource().PushPreset(*it);
    }
};

TEST_F(Placement, TheFirstObjectIsCentredOddSizesTowardTheTopLeft) {
    struct Case {
        dcRect canvas;
        int16_t w, h;
        dcRect expected;
    };
    // Canvas and object are halved separately, both rounded down: 61 wide gives 112 + 300 - 30 =
    // 382, and on the canvas 601 wide, 60 gives 300 - 30 = 270.
    const Case cases[] = {
        {{112, 48, 712, 500}, 60, 40, {382, 254, 442, 294}},
        {{112, 48, 712, 500}, 61, 41, {382, 254, 443, 295}},
        {{0, 0, 601, 453}, 60, 40, {270, 206, 330, 246}},
        {{0, 0, 601, 453}, 1, 1, {300, 226, 301, 227}},
    };
    for (const Case& c : cases) {
        canvas.canvas = c.canvas;
        SnailGenerator g;
        EXPECT_EQ(Next(g, {}, {0, 0, c.w, c.h}), c.expected) << c.w << "x" << c.h;
        EXPECT_FALSE(g.IsCentreNext());
        EXPECT_EQ(g.Ring(), 0);
    }
}

// Ring 1 around a centred object: right, below, left, left, above, above,
// right, right; then ring 2 starts to the right.
TEST_F(Placement, EqualObjectsFollowTheSpiral) {
    SnailGenerator g;
    dcRect reference = Next(g, {}, {0, 0, 60, 40});
    const dcRect expected[] = {
        {442, 254, 502, 294}, {442, 294, 502, 334}, {382, 294, 442, 334},
        {322, 294, 382, 334}, {322, 254, 382, 294}, {322, 214, 382, 254},
        {382, 214, 442, 254}, {442, 214, 502, 254}, {502, 214, 562, 254},
    };
    const int rings[] = {1, 1, 1, 1, 1, 1, 1, 1, 2};
    for (size_t i = 0; i < std::size(expected); ++i) {
        // Each result is the next reference. As the objects are equal, a step moves by exactly one
        // width of 60 or one height of 40.
        reference = Next(g, reference, {0, 0, 60, 40});
        EXPECT_EQ(reference, expected[i]) << "step " << i;
        EXPECT_EQ(g.Ring(), rings[i]) << "step " << i;
    }
    // The count runs one below the places still to come. Ring 2 has 16 places and one is taken, so
    // 15 remain and it reads 14; at -1 a ring is used up.
    EXPECT_EQ(g.StepsLeft(), 14);
}

TEST_F(Placement, AnObjectTooWideForTheMarginsIsAlwaysCentred) {
    SnailGenerator g;
    // With 20 pixels kept free on both sides, 600 leaves 560, so 561 is the first width that
    // doesn't fit. Ring and step count stay untouched however often it is placed.
    const dcRect wide{0, 0, 561, 40};
    dcRect r = Next(g, {}, wide);
    EXPECT_EQ(r, (dcRect{132, 254, 693, 294}));
    for (int i = 0; i < 3; ++i) {
        r = Next(g, r, wide);
        EXPECT_EQ(r, (dcRect{132, 254, 693, 294}));
        EXPECT_EQ(g.Ring(), 0);
        EXPECT_EQ(g.StepsLeft(), -1);
    }
}

// Off the right edge: a random place at least 20 pixels inside, its top
// drawn first; the next object starts ring 1 around it.
TEST_F(Placement, TheFallbackDrawsTopThenLeftAndStartsANewRing) {
    SnailGenerator g;
    // Uses up the centred first placement, so that the next call tries a step.
    Next(g, {}, {0, 0, 60, 40});
    Presets({0.5f, 0.25f});
    // top: 68 + floor(373 * 0.5); left: 132 + floor(501 * 0.25).
    const dcRect placed = Next(g, {600, 100, 660, 140}, {0, 0, 60, 40});
    // Tops may run from 68 to 440, which is 373 values, and lefts from 132 to 632, which is 501.
    // The draws give 68 + 186 = 254 and 132 + 125 = 257.
    EXPECT_EQ(placed, (dcRect{257, 254, 317, 294}));
    EXPECT_EQ(g.Ring(), 0);
    EXPECT_EQ(g.StepsLeft(), -1);
    EXPECT_EQ(Next(g, placed, {0, 0, 60, 40}), (dcRect{317, 254, 377, 294}));
    EXPECT_EQ(g.Ring(), 1);
    EXPECT_EQ(g.StepsLeft(), 6);
}

// A move that fits the canvas but not its margins falls back too.
TEST_F(Placement, APlaceWithinTwentyPixelsOfAnEdgeFallsBack) {
    SnailGenerator g;
    Next(g, {}, {0, 0, 60, 40});
    Next(g, {382, 254, 442, 294}, {0, 0, 60, 40}); // ring 1 starts
    Presets({0.0f, 0.0f});
    // Below a reference whose bottom is 440: 480 + 20 <= 500, but the
    // bottom margin is not kept (480 + 20 < 500 fails).
    EXPECT_EQ(Next(g, {382, 400, 442, 440}, {0, 0, 60, 40}), (dcRect{132, 68, 192, 108}));
    // Falling back abandons the ring that had just begun, so the next object starts a new one.
    EXPECT_EQ(g.StepsLeft(), -1);
}

TEST_F(Placement, RowsGoRightThenToTheNextRowThenBackToTheTop) {
    PosGenerator g;
    // The row generator is told to centre its first object; the flag holds for one placement, and
    // the next goes to the right of its reference.
    g.SetCentreNext(true);
    EXPECT_EQ(Next(g, {}, {0, 0, 60, 40}), (dcRect{382, 254, 442, 294}));
    EXPECT_EQ(Next(g, {382, 254, 442, 294}, {0, 0, 60, 40}), (dcRect{442, 254, 502, 294}));
    // 712 + 60 passes the right edge, so the object goes to the left edge, with its top at the
    // reference's bottom of 294. Rows use the canvas edges themselves, without the 20 pixel
    // margin.
    EXPECT_EQ(Next(g, {652, 254, 712, 294}, {0, 0, 60, 40}), (dcRect{112, 294, 172, 334}));
    EXPECT_EQ(Next(g, {652, 460, 712, 500}, {0, 0, 60, 40}), (dcRect{112, 48, 172, 88}));
}

class PagePlacement : public Placement {
  protected:
    fileSpec path = spec("place.dbx");
    std::unique_ptr<RPage> page = PageOn(path);
    // Bound through page, so it must stay declared after it: members are initialized in the order
    // of declaration.
    RPageData& data = *page->GetPageData();

    RPageObject* Sticker(int16_t id) {
        const dcRect r{0, 0, 60, 40};
        RPageObject* o = CreatePageObject(id, kMoveableBitmapObjectType, &r, 0, nullptr, &data);
        dcRect placed = r;
        // Placed before it is appended; otherwise the new object would be the last one and serve
        // as its own reference.
        data.PlaceNewObject(placed);
        o->SetBounds(placed);
        data.AppendObject(o);
        return o;
    }
};

TEST_F(PagePlacement, TenEqualStickersOnAnEmptyCanvasFollowTheSpiral) {
    const dcRect expected[] = {
        {382, 254, 442, 294}, {442, 254, 502, 294}, {442, 294, 502, 334}, {382, 294, 442, 334},
        {322, 294, 382, 334}, {322, 254, 382, 294}, {322, 214, 382, 254}, {382, 214, 442, 254},
        {442, 214, 502, 254}, {502, 214, 562, 254},
    };
    for (int16_t i = 0; i < 10; ++i)
        EXPECT_EQ(Sticker(int16_t(i + 1))->GetBounds(), expected[i]) << "sticker " << i + 1;
}

// The reference is the selected object, else the last one; the background
// and sounds are no reference.
TEST_F(PagePlacement, TheBackgroundOrASoundAsReferenceCentresTheNextObject) {
    const dcRect whole{112, 48, 712, 500};
    data.AppendObject(CreatePageObject(1, kBitmapObjectType, &whole, 0, nullptr, &data));
    EXPECT_EQ(Sticker(1)->GetBounds(), (dcRect{382, 254, 442, 294}));
    EXPECT_EQ(Sticker(2)->GetBounds(), (dcRect{442, 254, 502, 294}));
    const dcRect r{0, 0, 10, 10};
    data.AppendObject(CreatePageObject(1, kSoundObjectType, &r, 0, nullptr, &data));
    EXPECT_EQ(Sticker(3)->GetBounds(), (dcRect{382, 254, 442, 294}));
    // The selection takes precedence over the last object, sticker 3, and the background counts as
    // no reference.
    data.SetSelectedObject(data.GetBackground());
    EXPECT_EQ(Sticker(4)->GetBounds(), (dcRect{382, 254, 442, 294}));
    data.SetSelectedObject(data.ObjectAt(1));
    // The centred stickers 3 and 4 did not restart the ring. Sticker 2 took its first step, to the
    // right, so this one takes the second, below sticker 1 at {382, 254, 442, 294}.
    EXPECT_EQ(Sticker(5)->GetBounds(), (dcRect{382, 294, 442, 334}));
}

TEST_F(PagePlacement, ALargeMovieIsShrunkAndCascadedByTheEaselsFrames) {
    struct Case {
        bool easel;
        int16_t frames;
        dcRect box, expected;
    };
    // A large box loses 58, twice 29, from width and height: 600 by 300 becomes 542 by 242. Its
    // offset from the canvas corner is 29 without an easel and 4 * 29 = 116 with three frames. At
    // 17 frames it is back to 58, so the count wraps. The small box keeps its size and place.
    const Case cases[] = {
        {false, 3, {0, 0, 600, 300}, {141, 77, 683, 319}},
        {true, 3, {0, 0, 600, 300}, {228, 164, 770, 406}},
        {true, 17, {0, 0, 300, 452}, {170, 106, 412, 500}},
        {true, 3, {0, 0, 320, 240}, {0, 0, 320, 240}},
    };
    for (const Case& c : cases) {
        easel.easel = c.easel;
        easel.objectFrames = c.frames;
        dcRect r = c.box;
        data.CascadeMovieRect(r);
        EXPECT_EQ(r, c.expected) << c.frames << " frames, easel " << c.easel;
    }
}

} // namespace
