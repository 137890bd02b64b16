#include "painting/tests/brushes/BrushFixture.h"

#include "painting/brushes/BrushPixels.h"
#include "painting/brushes/HSVColor.h"
#include "painting/brushes/RAirbrush.h"
#include "painting/brushes/RBlurBrush.h"
#include "painting/brushes/RColorizeBrush.h"
#include "painting/brushes/RCrayon.h"
#include "painting/brushes/RExtrusionBrush.h"
#include "painting/brushes/RGreyscaleBrush.h"
#include "painting/brushes/RMarker.h"
#include "painting/brushes/RRealBrush.h"
#include "painting/brushes/RSmearBrush.h"

#include "framework/graphics/ports.h"

#include <set>

namespace painttest {
namespace {

TEST(HSVColor, ConvertsBothWaysInWholeNumbers) {
    struct Case {
        tRGB8 rgb;
        tHSV hsv;
        tRGB8 back;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{128, 128, 128}, {0, 0, 128}, {128, 128, 128}},
        {{255, 255, 255}, {0, 0, 255}, {255, 255, 255}},
        {{255, 0, 0}, {0, 255, 255}, {255, 0, 0}},
        {{0, 255, 0}, {120, 255, 255}, {0, 255, 0}},
        {{0, 0, 255}, {240, 255, 255}, {0, 0, 255}},
        {{255, 255, 0}, {60, 255, 255}, {255, 255, 0}},
        {{0, 255, 255}, {180, 255, 255}, {0, 255, 255}},
        // Between the sixths a hue is a whole number of degrees.
        {{0, 64, 128}, {211, 255, 128}, {0, 62, 128}},
        // A red with a little more blue than green lies just below 360.
        {{255, 0, 10}, {359, 255, 255}, {255, 0, 4}},
        {{255, 10, 0}, {2, 255, 255}, {255, 9, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.rgb.red) << "," << int(c.rgb.green) << ","
                                        << int(c.rgb.blue));
        const tHSV hsv = RGBToHSV(c.rgb.red, c.rgb.green, c.rgb.blue);
        EXPECT_EQ(hsv.hue, c.hsv.hue);
        EXPECT_EQ(hsv.saturation, c.hsv.saturation);
        EXPECT_EQ(hsv.value, c.hsv.value);
        EXPECT_EQ(HSVToRGB(hsv), c.back);
    }
}

class BrushKinds : public BrushTest {
  protected:
    void paintArea(const dcRect& r, dcColor color) {
        const int32_t previous = dcSetPort(state.backdropPort);
        dcFillRect(r, color, 0);
        dcSetPort(uint16_t(previous));
    }
    // A dab of the brush at the point, pressed and released.
    void dab(RTool& brush, int32_t p, float choice = 1) {
        useBrush(brush, choice);
        driver.press(p);
        driver.release(p);
    }
    static uint32_t rgb(uint32_t pixel) { return pixel & 0xFFFFFF; }
    // Blacks, greys and whites in squares of 2, so that blurs show.
    void checkers() {
        const int32_t previous = dcSetPort(state.backdropPort);
        for (int y = kCanvas.top; y < kCanvas.bottom; y += 2)
            for (int x = kCanvas.left; x < kCanvas.right; x += 2)
                dcFillRect({int16_t(x), int16_t(y), int16_t(x + 2), int16_t(y + 2)},
                           ((x + y) / 2) % 2 ? dcColorBlack : dcColorWhite, 0);
        dcSetPort(uint16_t(previous));
    }
};

TEST_F(BrushKinds, GreyscaleTakesTheLargestChannel) {
    pad(1001, 4);
    paintArea(kCanvas, dcColorFromRGB(255, 0, 0));
    RGreyscaleBrush grey;
    dab(grey, at(120, 70));
    EXPECT_EQ(canvasPixel(120, 70), 0xFFFFFFFFu);
    paintArea(kCanvas, dcColorFromRGB(40, 90, 60));
    dab(grey, at(120, 70));
    EXPECT_EQ(rgb(canvasPixel(120, 70)), 0x5A5A5Au);
}

TEST_F(BrushKinds, ColorizeKeepsEachPixelsBrightness) {
    pad(1001, 4);
    services.color = dcColorFromRGB(255, 0, 0, 2);
    RColorizeBrush tint;
    struct Case {
        dcColor under;
        uint32_t want;
    } cases[] = {{dcColorBlack, 0x000000}, {dcColorWhite, 0xFF0000}, {dcColorFromRGB(128, 128, 128), 0x800000},
                 {dcColorFromRGB(10, 200, 30), 0xC80000}};
    for (const Case& c : cases) {
        paintArea(kCanvas, c.under);
        dab(tint, at(120, 70));
        EXPECT_EQ(rgb(canvasPixel(120, 70)), c.want) << std::hex << c.under;
    }
}

TEST_F(BrushKinds, TheMarkerOnlyDarkens) {
    pad(1001, 4);
    RMarker marker;
    struct Case {
        dcColor under, ink;
        uint32_t want;
    } cases[] = {
        {dcColorFromRGB(50, 50, 50), dcColorFromRGB(250, 250, 250, 2), 0x323232},
        {dcColorWhite, dcColorFromRGB(20, 40, 60, 2), 0x13273B},
        // Channel by channel: green is already darker than the ink.
        {dcColorFromRGB(200, 10, 200), dcColorFromRGB(100, 100, 100, 2), 0x640A64},
    };
    for (const Case& c : cases) {
        paintArea(kCanvas, c.under);
        services.color = c.ink;
        dab(marker, at(120, 70));
        EXPECT_EQ(rgb(canvasPixel(120, 70)), c.want);
    }
    // Its steps are half as long again.
    EXPECT_EQ(marker.Spacing(), 1);
    config.clear();
    section("Marker", "spacing=4");
    RMarker wide;
    wide.BeginUseRect(state.backdropPort, -1, kCanvas);
    EXPECT_EQ(wide.Spacing(), 6);
}

// Seeded, a full 32 x 32 dab of the crayon covers about one pixel in six.
TEST_F(BrushKinds, TheCrayonCoversAboutOnePixelInSix) {
    pad(1001, 32);
    RCrayon crayon;
    dab(crayon, at(130, 70));
    size_t black = 0;
    for (int y = 54; y < 86; ++y)
        for (int x = 114; x < 146; ++x)
            black += rgb(canvasPixel(x, y)) == 0;
    EXPECT_GT(black, 1024u / 6 - 50);
    EXPECT_LT(black, 1024u / 6 + 50);
    // Nothing but black or white: a full pad byte still gives the colour.
    for (uint32_t p : canvasPixels())
        ASSERT_TRUE(rgb(p) == 0 || rgb(p) == 0xFFFFFF) << std::hex << p;
}

TEST_F(BrushKinds, TheAirbrushDrawsItsDensityFromOneToTheBiasPlusOne) {
    section("Airbrush", "densityBias=0");
    RAirbrush air;
    air.BeginUseRect(state.backdropPort, -1, kCanvas);
    for (int k = 0; k < 20; ++k)
        ASSERT_EQ(air.DensityDivisor(), 255.0f);
    config.clear();
    section("Airbrush", "densityBias=3");
    RAirbrush misty;
    misty.BeginUseRect(state.backdropPort, -1, kCanvas);
    std::set<float> seen;
    for (int k = 0; k < 200; ++k)
        seen.insert(misty.DensityDivisor());
    EXPECT_EQ(seen, (std::set<float>{255, 510, 765, 1020}));
}

// The blur and the smear read their neighbours and their source inside the
// clip: a dab in the band one dab (and a pixel, for the smear) wide along
// its edges changes nothing; one further in does.
TEST_F(BrushKinds, BlurAndSmearIdleAlongTheClipEdge) {
    pad(1001, 8);
    struct Case {
        const char* name;
        int32_t edge, inside;
    } cases[] = {{"blur", at(104, 70), at(113, 70)}, {"smear", at(105, 70), at(114, 70)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checkers();
        const std::vector<uint32_t> before = canvasPixels();
        std::unique_ptr<RTool> brush;
        if (std::string(c.name) == "blur")
            brush = std::make_unique<RBlurBrush>();
        else
            brush = std::make_unique<RSmearBrush>();
        useBrush(*brush, 1);
        driver.press(c.edge);
        advanceMs(20);
        driver.move(PackPoint(int16_t(PackedX(c.edge)), int16_t(PackedY(c.edge) + 3)));
        driver.release(PackPoint(int16_t(PackedX(c.edge)), int16_t(PackedY(c.edge) + 3)));
        EXPECT_EQ(canvasPixels(), before);
        driver.press(c.inside);
        advanceMs(20);
        driver.move(PackPoint(int16_t(PackedX(c.inside) + 4), int16_t(PackedY(c.inside) + 4)));
        driver.release(PackPoint(int16_t(PackedX(c.inside) + 4), int16_t(PackedY(c.inside) + 4)));
        EXPECT_NE(canvasPixels(), before);
        driver.tell(RToolMgr::kKildMessage);
    }
}

TEST_F(BrushKinds, ASmearStartingOnAFlatColourChangesNothingAtItsFirstDab) {
    pad(1001, 8, 200);
    paintArea(kCanvas, dcColorFromRGB(30, 120, 200));
    const std::vector<uint32_t> flat = canvasPixels();
    RSmearBrush smear;
    useBrush(smear, 1);
    driver.press(at(132, 74));
    EXPECT_EQ(canvasPixels(), flat);
    driver.release(at(132, 74));
}

// With a dry-out rate of 1 every covered pixel wears its pad byte by one at
// each dab; the next press loads the pad fresh.
TEST_F(BrushKinds, TheRealBrushsPadWearsAndIsFreshAtTheNextPress) {
    pad(1001, 4, 200);
    section("RealBrush", "dryOutRate=1\nsmearBias=50");
    RRealBrush brush;
    useBrush(brush, 1);
    auto padByte = [&] {
        BrushPixels pixels(brush.PadPort());
        return pixels.At(1, 1)[0];
    };
    driver.press(at(120, 70));
    EXPECT_EQ(padByte(), 199);
    // The first dab lays the loaded colour: black at 200 / 254.
    EXPECT_EQ(red(120, 70), 54);
    for (int x = 121; x <= 124; ++x) {
        advanceMs(20);
        driver.move(at(x, 70));
    }
    driver.release(at(124, 70));
    EXPECT_EQ(padByte(), 195);
    driver.press(at(140, 80));
    EXPECT_EQ(padByte(), 199);
    driver.release(at(140, 80));
}

// The real brush picks up what it passes over: a stroke from a red patch
// onto white carries red along.
TEST_F(BrushKinds, TheRealBrushCarriesThePaintItPicksUp) {
    pad(1001, 4);
    section("RealBrush", "smearBias=60");
    paintArea({100, 50, 120, 98}, dcColorFromRGB(255, 0, 0));
    services.color = dcColorFromRGB(255, 0, 0, 2);
    RRealBrush brush;
    useBrush(brush, 1);
    driver.press(at(110, 70));
    advanceMs(20);
    driver.move(at(130, 70));
    driver.release(at(130, 70));
    EXPECT_EQ(rgb(canvasPixel(125, 70)), 0xFF0000u);
    // White under the bristles is not taken up: they stay red.
    BrushPixels bristles(brush.WorkPort());
    EXPECT_EQ(bristles.At(1, 1)[1], 255);
    EXPECT_EQ(bristles.At(1, 1)[2], 0);
}

// A canvas room enough for the largest pads.
class LargeBrushKinds : public BrushKinds {
  protected:
    LargeBrushKinds() { canvasArea = {20, 20, 220, 140}; }
};

// The extrusion brush's shine lights the upper-left part of the whole dab,
// past the 33 pixels its shape port starts with when the pad is larger:
// a pixel 40 in lights as one 10 in; one past the part does not.
TEST_F(LargeBrushKinds, TheExtrusionsShineCoversALargePadsUpperLeft) {
    add(kBitmapResourceType, 1003, coverageRecord(80, 80, [](int, int) { return uint8_t(127); }));
    add(kBitmapResourceType, 1033, coverageRecord(80, 80, [](int, int) { return uint8_t(255); }));
    RExtrusionBrush brush;
    useBrush(brush, 3);
    // The press's dab comes before the shape is drawn: the next one shines.
    driver.press(at(100, 80));
    advanceMs(20);
    driver.move(at(101, 80));
    driver.release(at(101, 80));
    // The last dab, its shine 2 right and down.
    const dcRect dab = brush.ToolRect();
    ASSERT_EQ(dab.right - dab.left, 80);
    const int x0 = dab.left + 2, y0 = dab.top + 2;
    EXPECT_EQ(red(x0 + 40, y0 + 40), red(x0 + 10, y0 + 10));
    EXPECT_GT(red(x0 + 40, y0 + 40), red(x0 + 50, y0 + 50));
}

} // namespace
} // namespace painttest
