/*
 * Draws transitions between two small pictures and compares the result with the sources, with
 * stored golden images and with pixels worked out by hand. Each test fills an EffectFrame with two
 * source parts and a destination part, then hands it to drawEffectStep with a kind code, a step
 * and the number of steps. Step 0 has to give the first picture and the last step the second, byte
 * for byte. The table of kinds drives the parameterised test, which lays five steps side by side
 * in one strip so that one golden covers a whole transition.
 */
#include "platform/movie/Effects.h"

#include "platform/display/tests/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace plat;

constexpr int kW = 48, kH = 36;

// A: warm stripes with a dark dot grid; B: cool checks. Every pixel of the
// two differs, so a golden shows exactly which picture each pixel came from.
SurfaceRef pictureA() {
    SurfaceRef s = Surface::create(kW, kH, 32);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            RGB c = (y / 4) % 2 ? RGB{250, 170, 40} : RGB{230, 60, 70};
            if (x % 6 == 0 && y % 6 == 0) c = {60, 20, 20};
            s->setPixel(x, y, s->valueOf(c));
        }
    return s;
}
SurfaceRef pictureB() {
    SurfaceRef s = Surface::create(kW, kH, 32);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            s->setPixel(x, y, s->valueOf((x / 6 + y / 6) % 2 ? RGB{40, 120, 230} : RGB{90, 210, 200}));
    return s;
}

// Compares w by h pixels of a, starting at column ax, with b starting at column 0. It goes row by
// row because the two surfaces may have different row lengths, and it counts four bytes a pixel,
// so both must be 32-bit.
bool sameRect(const Surface& a, int ax, const Surface& b, int w, int h) {
    for (int y = 0; y < h; ++y)
        if (std::memcmp(a.row(y) + size_t(ax) * 4, b.row(y), size_t(w) * 4) != 0) return false;
    return true;
}

// The file name serves both as the golden's name and as the test's name, so it must be unique and
// hold just letters, digits and underscores.
struct Kind {
    uint32_t code;
    const char* file;
};
const Kind kKinds[] = {
    {kEffectWipeRight, "wipe"},       {kEffectClockFace, "clock"},    {kEffectWindmill, "windmill"},
    {kEffectIrisStar, "iris_star"},   {kEffectIrisHeart, "iris_heart"}, {kEffectSpiral, "spiral"},
    {kEffectPageTear, "page_tear"},   {kEffectWaterfall, "waterfall"}, {kEffectImplode, "implode"},
    {kEffectExplode, "explode"},      {kEffectEngulf, "engulf"},      {kEffectKaleidoscope, "kaleidoscope"},
    {kEffectFade, "fade"},
};

class EffectKinds : public ::testing::TestWithParam<Kind> {};

// Steps 0, n/4, n/2, 3n/4 and n side by side: all A first, all B last.
TEST_P(EffectKinds, FiveStepsFromAllAToAllB) {
    const SurfaceRef a = pictureA(), b = pictureB();
    const SurfaceRef strip = Surface::create(kW * 5, kH, 32);
    constexpr int kSteps = 120;
    // The steps drawn are 0, 30, 60, 90 and 120, each into its own 48-pixel column of the strip.
    // The last one equals kSteps, so the step range includes both ends.
    for (int i = 0; i < 5; ++i) {
        const EffectFrame f{a.get(), {0, 0, kW, kH}, b.get(), {0, 0, kW, kH}, strip.get(),
                            {kW * i, 0, kW * (i + 1), kH}};
        ASSERT_EQ(drawEffectStep(GetParam().code, f, kSteps * i / 4, kSteps), kStatusOK);
    }
    EXPECT_TRUE(sameRect(*strip, 0, *a, kW, kH));
    EXPECT_TRUE(sameRect(*strip, 4 * kW, *b, kW, kH));
    // Half way every kind shows some of each.
    EXPECT_FALSE(sameRect(*strip, 2 * kW, *a, kW, kH));
    EXPECT_FALSE(sameRect(*strip, 2 * kW, *b, kW, kH));
    EXPECT_TRUE(plat::testing::matchesGolden(*strip, std::string(DAUBERY_TEST_FIXTURES) + "/goldens/" +
                                                   GetParam().file + ".png"));
}

INSTANTIATE_TEST_SUITE_P(All, EffectKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.file); });

TEST(EffectKinds, TheTableHoldsThirteenKindsAndGrows) {
    for (const Kind& k : kKinds)
        EXPECT_NE(findEffectKind(k.code), nullptr) << k.file;
    // The code has to be unknown before it is added, or finding it afterwards would prove nothing.
    const uint32_t extra = effectCode("zzzz");
    EXPECT_EQ(findEffectKind(extra), nullptr);
    addEffectKind({extra, "Extra", [](const EffectFrame&, int, int) {}});
    EXPECT_NE(findEffectKind(extra), nullptr);
}

TEST(EffectStep, PartsOfLargerPicturesScaledOntoTheDestination) {
    // The sources' parts at offsets inside larger pictures, the result
    // twice the size: each transition pixel fills two by two.
    SurfaceRef a = Surface::create(20, 20, 32), b = Surface::create(20, 20, 32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // A's red gives the column and B's green the row, so a pixel taken from the wrong
            // column of A or the wrong row of B shows up. The largest value is 190, which fits in
            // a byte.
            a->setPixel(x, y, a->valueOf({uint8_t(x * 10), 0, 0}));
            b->setPixel(x, y, b->valueOf({0, uint8_t(y * 10), 0}));
        }
    SurfaceRef dest = Surface::create(16, 8, 32);
    // Both source parts are 8 by 4 and the destination is 16 by 8.
    const EffectFrame f{a.get(), {2, 3, 10, 7}, b.get(), {5, 5, 13, 9}, dest.get(), {0, 0, 16, 8}};
    ASSERT_EQ(drawEffectStep(kEffectWipeRight, f, 1, 2), kStatusOK);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            // Half way, the wipe has uncovered 4 of the 8 columns. Destination pixel (7, 5) maps
            // to (3, 2) and comes from B at (8, 7); its neighbour (8, 5) maps to (4, 2) and comes
            // from A at (6, 5).
            const int tx = x / 2, ty = y / 2;
            const uint32_t want = tx < 4 ? b->pixel(5 + tx, 5 + ty) : a->pixel(2 + tx, 3 + ty);
            ASSERT_EQ(dest->pixel(x, y), want) << x << "," << y;
        }
}

TEST(EffectStep, RefusesWhatItCannotDraw) {
    const SurfaceRef a = pictureA(), b = pictureB(), dest = Surface::create(kW, kH, 32);
    const SurfaceRef grey = Surface::create(kW, kH, 8);
    const Rect whole{0, 0, kW, kH};
    struct Case {
        const char* what;
        EffectFrame frame;
        uint32_t code;
        int steps;
        Status want;
    } cases[] = {
        {"unknown kind", {a.get(), whole, b.get(), whole, dest.get(), whole}, 0, 10,
         kStatusNoEffectKind},
        {"no steps", {a.get(), whole, b.get(), whole, dest.get(), whole}, kEffectFade, 0,
         kStatusParam},
        {"no source", {nullptr, whole, b.get(), whole, dest.get(), whole}, kEffectFade, 10,
         kStatusParam},
        {"8-bit source", {grey.get(), whole, b.get(), whole, dest.get(), whole}, kEffectFade, 10,
         kStatusParam},
        {"sizes differ", {a.get(), whole, b.get(), {0, 0, kW - 1, kH}, dest.get(), whole},
         kEffectFade, 10, kStatusParam},
        {"outside B", {a.get(), whole, b.get(), {1, 0, kW + 1, kH}, dest.get(), whole},
         kEffectFade, 10, kStatusParam},
    };
    // Step 5 lies within the ten steps most cases give, so what fails is the one thing each case
    // names.
    for (const Case& c : cases)
        EXPECT_EQ(drawEffectStep(c.code, c.frame, 5, c.steps), c.want) << c.what;
}

TEST(EffectStep, ADestinationPartlyOutsideItsSurfaceIsCut) {
    const SurfaceRef a = pictureA(), b = pictureB(), dest = Surface::create(kW, kH, 32);
    // The destination part starts 10 pixels left of and above the surface, so surface pixel (0, 0)
    // shows B's (10, 10). The last step is used because it is B unmixed, which allows an exact
    // comparison even for a fade.
    const EffectFrame f{a.get(), {0, 0, kW, kH}, b.get(), {0, 0, kW, kH}, dest.get(),
                        {-10, -10, kW - 10, kH - 10}};
    ASSERT_EQ(drawEffectStep(kEffectFade, f, 10, 10), kStatusOK);
    EXPECT_EQ(dest->pixel(0, 0), b->pixel(10, 10));
    // The destination part ends at column 38 and row 26, so this corner lies outside it and must
    // stay untouched.
    EXPECT_EQ(dest->pixel(kW - 1, kH - 1), 0u);
}

} // namespace
