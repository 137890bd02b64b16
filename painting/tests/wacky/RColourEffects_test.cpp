// The colour effects: each formula with and without the option key on
// flat colours worked out by hand, the values posterize and solarize
// leave, the emboss at the rectangle's last rows and columns, and a seeded
// pointilize against its golden image.

#include "painting/tests/wacky/WackyFixture.h"

#include "painting/brushes/HSVColor.h"
#include "painting/wacky/RColourEffects.h"

#include <set>

namespace painttest {
namespace {

class ColourEffects : public WackyTest {
  protected:
    // The effect pressed once over a canvas of one colour; the colour of
    // its middle.
    uint32_t onFlat(int16_t id, uint32_t colour, bool option) {
        paint([=](int, int) { return colour; });
        applyAt(id, 32, 24, option);
        return px(32, 24);
    }
};

TEST_F(ColourEffects, EachFormulaOnFlatColours) {
    services.color = dcColorFromRGB(0, 0, 255);
    const uint32_t red = argb(255, 0, 0), grey0 = argb(0, 0, 0);
    auto grey = [](int v) { return argb(v, v, v); };
    const struct Case {
        int16_t id;
        bool option;
        uint32_t in, out;
    } cases[] = {
        {RXRay::kToolId, false, argb(10, 100, 200), argb(245, 155, 55)},
        {RXRay::kToolId, false, red, argb(0, 255, 255)},
        // The hue turned half round first: red, cyan, then the negative.
        {RXRay::kToolId, true, red, red},
        {RNuclear::kToolId, false, red, argb(0, 255, 255)},
        {RNuclear::kToolId, true, red, red},
        {RLighten::kToolId, false, argb(250, 100, 3), argb(255, 108, 11)},
        {RLighten::kToolId, true, argb(250, 100, 3), argb(242, 92, 0)},
        // Hue 27, saturation 127, the value 16 lighter below 240.
        {RSepia::kToolId, false, grey0, argb(16, 12, 8)},
        {RSepia::kToolId, true, grey(250), argb(250, 181, 125)},
        // The drawing colour's hue (blue) at the pixel's value.
        {RColorize::kToolId, false, grey(128), argb(0, 0, 128)},
        {RColorize::kToolId, true, grey(128), argb(0, 0, 128)},
        {RHueShift::kToolId, false, red, argb(255, 128, 0)},
        {RHueShift::kToolId, true, red, argb(255, 0, 128)},
        {RStripColor::kToolId, false, argb(200, 100, 50), grey(200)},
        {RStripColor::kToolId, true, red, argb(255, 1, 1)},
        // Black does not stay black.
        {RPosterize::kToolId, false, grey0, grey(64)},
        {RPosterize::kToolId, false, grey(191), grey(192)},
        {RPosterize::kToolId, false, grey(192), grey(255)},
        {RPosterize::kToolId, true, grey0, grey(16)},
        {RPosterize::kToolId, true, grey(239), grey(240)},
        {RPosterize::kToolId, true, grey(240), grey(255)},
        {RSolarize::kToolId, false, grey(127), grey(254)},
        {RSolarize::kToolId, false, grey(128), grey(254)},
        {RSolarize::kToolId, true, grey(255), grey0},
        // The emboss of a flat picture is middle grey.
        {REmboss::kToolId, false, argb(200, 30, 90), grey(127)},
        // Alpha ignored and written opaque.
        {RXRay::kToolId, false, argb(0, 0, 0, 128), argb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << RTool::ToolName(uint32_t(c.id)) << " " << c.option
                                        << " " << std::hex << c.in);
        EXPECT_EQ(onFlat(c.id, c.in, c.option), c.out) << std::hex << onFlat(c.id, c.in, c.option);
    }
}

TEST_F(ColourEffects, XRayTwiceGivesThePictureBack) {
    pattern();
    const std::vector<uint32_t> before = canvasPixels();
    applyAt(RXRay::kToolId, 3, 3);
    EXPECT_NE(canvasPixels(), before);
    applyAt(RXRay::kToolId, 50, 40);
    EXPECT_EQ(canvasPixels(), before);
}

TEST_F(ColourEffects, PosterizeAndSolarizeLeaveOnlyTheirValues) {
    std::set<int> steps64 = {64, 128, 192, 255}, steps16 = {255};
    for (int v = 16; v <= 240; v += 16)
        steps16.insert(v);
    const struct Case {
        int16_t id;
        bool option;
        std::set<int> values;
    } cases[] = {{RPosterize::kToolId, false, steps64}, {RPosterize::kToolId, true, steps16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        pattern();
        applyAt(c.id, 10, 10, c.option);
        std::set<int> seen;
        for (uint32_t p : canvasPixels()) {
            ASSERT_EQ(p >> 24, 0xFFu);
            seen.insert(RGBToHSV(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)).value);
        }
        for (int v : seen)
            EXPECT_TRUE(c.values.count(v)) << v;
        EXPECT_GT(seen.size(), 2u);
    }
    // Solarize folds at the middle: 0 to 254 only, even values.
    pattern();
    applyAt(RSolarize::kToolId, 10, 10);
    for (uint32_t p : canvasPixels()) {
        const int v = RGBToHSV(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)).value;
        ASSERT_LE(v, 254);
    }
}

// Sepia keeps the values 240 to 255 and lightens the others by 16.
TEST_F(ColourEffects, SepiaLightensAllButTheBrightest) {
    for (int v : {0, 100, 239, 240, 250, 255}) {
        SCOPED_TRACE(v);
        const uint32_t out = onFlat(RSepia::kToolId, argb(v, v / 2, 0), false);
        const tHSV hsv = RGBToHSV(uint8_t(out >> 16), uint8_t(out >> 8), uint8_t(out));
        EXPECT_EQ(hsv.value, v < 240 ? v + 16 : v);
    }
}

// With the option key each press takes one step of saturation away:
// red fades through (255, n, n).
TEST_F(ColourEffects, StripColorWithTheOptionKeyFadesOneStepAPress) {
    paint([](int, int) { return argb(255, 0, 0); });
    std::unique_ptr<RTool> strip = make(RStripColor::kToolId);
    for (int n = 1; n <= 5; ++n) {
        click(32, 24, true);
        EXPECT_EQ(px(32, 24), argb(255, n, n)) << n;
    }
    driver.tell(RToolMgr::kKildMessage);
}

// The emboss compares each pixel with the one two rows down and two
// columns right; on the next-to-last row one row down, on the last row and
// in the last two columns its own row or column.
TEST_F(ColourEffects, TheEmbossNeighbourShrinksAtTheLastRowsAndColumns) {
    const int w = width(), h = height();
    // 200 everywhere, 100 in the last column: two columns before it see
    // 100, the last two columns see themselves.
    paint([&](int j, int) { return j == w - 1 ? argb(100, 100, 100) : argb(200, 200, 200); });
    applyAt(REmboss::kToolId, 5, 5);
    EXPECT_EQ(px(w - 4, 7), argb(127, 127, 127));
    EXPECT_EQ(px(w - 3, 7), argb(227, 227, 227));
    EXPECT_EQ(px(w - 2, 7), argb(127, 127, 127));
    EXPECT_EQ(px(w - 1, 7), argb(127, 127, 127));
    // 200 everywhere, 50 on the last row: the two rows before it see 50,
    // the last row itself.
    paint([&](int, int i) { return i == h - 1 ? argb(50, 50, 50) : argb(200, 200, 200); });
    applyAt(REmboss::kToolId, 5, 5);
    EXPECT_EQ(px(7, h - 4), argb(127, 127, 127));
    EXPECT_EQ(px(7, h - 3), argb(255, 255, 255));
    EXPECT_EQ(px(7, h - 2), argb(255, 255, 255));
    EXPECT_EQ(px(7, h - 1), argb(127, 127, 127));
}

// Pointilize draws two random numbers a pixel: with the random source
// seeded its picture is always the same; some bright pixels wrap dark.
TEST_F(ColourEffects, ASeededPointilizeMatchesItsGoldenImage) {
    for (bool option : {false, true}) {
        SCOPED_TRACE(option);
        pattern();
        GetRandomSource().Seed(7);
        applyAt(RPointilize::kToolId, 10, 10, option);
        EXPECT_TRUE(matchesGolden(option ? "effect-pointilize-option" : "effect-pointilize"));
    }
}

} // namespace
} // namespace painttest
