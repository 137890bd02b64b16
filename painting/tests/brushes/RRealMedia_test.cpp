#include "painting/tests/brushes/BrushFixture.h"

#include "painting/brushes/BrushPixels.h"

#include "framework/graphics/ports.h"

#include <set>

namespace painttest {
namespace {

// The engine with its pass colour and parameters in the test's hands.
struct Media : RRealMedia {
    Media() : RRealMedia(kNoToolId, 0) {}
    using RRealMedia::mInvertTexture;
    using RRealMedia::mSmearHold;
    using RRealMedia::mSmearPickup;
    using RRealMedia::mTextureScale;
    using RRealMedia::SetPassColor;
};

struct Pixel {
    uint8_t a, r, g, b;
    bool operator==(const Pixel&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << int(p.a) << "," << int(p.r) << "," << int(p.g) << "," << int(p.b);
}

// One pixel mixed by BlendPixel: the canvas and work pixels are 0x40-alpha
// so that a changed alpha shows.
struct BlendCase {
    const char* name;
    int16_t density, textureBias, shadowBias, glintBias, smearBias;
    uint8_t pad;
    int texture; // -1: none
    bool invert;
    int16_t pass;
    Pixel canvas;
    bool withWork;
    Pixel work;
    Pixel wantCanvas, wantWork;
};

TEST(RRealMediaBlend, MixesOnePixelByItsWeight) {
    const Pixel grey{0x40, 200, 100, 51};
    const Pixel black{0xFF, 0, 0, 0};
    const BlendCase cases[] = {
        // A full pad byte weighs as 254 and replaces the pixel.
        {"full pad", 1, 1, 0, 0, 0, 255, -1, false, 0, grey, false, {}, {0x40, 10, 20, 30}, {}},
        {"half pad", 1, 1, 0, 0, 0, 127, -1, false, 0, grey, false, {}, {0x40, 105, 60, 40}, {}},
        {"density 0 is 1", 0, 1, 0, 0, 0, 127, -1, false, 0, grey, false, {}, {0x40, 105, 60, 40},
         {}},
        {"density 2", 2, 1, 0, 0, 0, 254, -1, false, 0, grey, false, {}, {0x40, 105, 60, 40}, {}},
        {"negative density paints nothing", -1, 1, 0, 0, 0, 254, -1, false, 0, grey, false, {},
         grey, {}},
        // (texture / bias + p) / (density + 254): (200 + 54) / 508.
        {"texture", 1, 1, 0, 0, 0, 54, 200, false, 0, grey, false, {}, {0x40, 105, 60, 40}, {}},
        {"texture bias 2", 1, 2, 0, 0, 0, 154, 200, false, 0, grey, false, {},
         {0x40, 105, 60, 40}, {}},
        // Inverted: (55 + 54) / 508.
        {"texture inverted", 1, 1, 0, 0, 0, 54, 200, true, 0, grey, false, {},
         {0x40, 159, 82, 46}, {}},
        {"shadow bias 1", 1, 1, 1, 0, 0, 127, -1, false, 1, grey, false, {}, {0x40, 100, 50, 25},
         {}},
        {"shadow bias 0 paints nothing", 1, 1, 0, 0, 0, 254, -1, false, 1, grey, false, {}, grey,
         {}},
        {"glint bias 2", 1, 1, 0, 2, 0, 254, -1, false, 2, grey, false, {}, {0x40, 227, 177, 153},
         {}},
        {"glint bias 0 paints nothing", 1, 1, 0, 0, 0, 254, -1, false, 2, grey, false, {}, grey,
         {}},
        // The work pixel is the source; it takes a quarter of the new
        // colour (100, 50, 25.5) and keeps three quarters of its own.
        {"smear", 1, 1, 0, 0, 25, 127, -1, false, 0, grey, true, black, {0x40, 100, 50, 25},
         {255, 25, 13, 6}},
        {"white result is not taken up", 1, 1, 0, 0, 25, 254, -1, false, 0,
         {0x40, 255, 255, 255}, true, {7, 255, 255, 255}, {0x40, 255, 255, 255},
         {7, 255, 255, 255}},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        Media media;
        RRealMedia::Parameters& p = media.Settings();
        p.densityBias = c.density;
        p.textureBias = c.textureBias;
        p.shadowBias = c.shadowBias;
        p.glintBias = c.glintBias;
        p.smearBias = c.smearBias;
        media.PrepareStroke();
        media.mInvertTexture = c.invert;
        if (c.pass == RRealMedia::kShadowPass)
            media.SetPassColor(0, 0, 0);
        else if (c.pass == RRealMedia::kGlintPass)
            media.SetPassColor(255, 255, 255);
        else
            media.SetPassColor(10, 20, 30);
        uint8_t canvas[4] = {c.canvas.a, c.canvas.r, c.canvas.g, c.canvas.b};
        uint8_t work[4] = {c.work.a, c.work.r, c.work.g, c.work.b};
        const uint8_t texture = uint8_t(c.texture < 0 ? 0 : c.texture);
        media.BlendPixel(&c.pad, canvas, c.texture < 0 ? nullptr : &texture,
                         c.withWork ? work : nullptr, c.pass);
        EXPECT_EQ((Pixel{canvas[0], canvas[1], canvas[2], canvas[3]}), c.wantCanvas);
        if (c.withWork) {
            EXPECT_EQ((Pixel{work[0], work[1], work[2], work[3]}), c.wantWork);
        }
    }
}

class RRealMediaTest : public BrushTest {
  protected:
    // The press, moves and release made straight on the brush with the
    // canvas port current, the update region the test's own.
    struct Direct {
        explicit Direct(uint16_t port) : previous(dcSetPort(port)), region(rgnNew()) {}
        ~Direct() {
            rgnDispose(region);
            dcSetPort(previous > 0 ? uint16_t(previous) : 0);
        }
        dcRect bounds() const { return vdRegionBounds(region); }
        int32_t previous;
        memObject* region;
    };
    tToolParams size(float choice) {
        tToolParams p;
        p.sizeSelector = choice;
        return p;
    }
    // How many canvas pixels differ from white.
    size_t inked() const {
        size_t n = 0;
        for (uint32_t p : canvasPixels())
            n += (p & 0xFFFFFF) != 0xFFFFFF;
        return n;
    }
};

TEST_F(RRealMediaTest, ReadsItsThirteenKeysAndKeepsTheDefaultsOfMissingOnes) {
    section("Chalk", "brushID=2001\nspacing=4\nspatter=2\ndensityBias=3\ntextureBias=5\n"
                     "smearBias=6\ndryOutRate=7\ndryOutThreshold=8\noscillation=9\n"
                     "shadowOffset=10\nshadowBias=11\nglintOffset=12\nglintBias=13\n");
    section("Crayon", "spacing=0\nbrushID=99999\n");
    RRealMedia chalk(100, 0), crayon(101, 0);
    chalk.BeginUseRect(state.backdropPort, -1, kCanvas);
    crayon.BeginUseRect(state.backdropPort, -1, kCanvas);
    const RRealMedia::Parameters& c = chalk.Settings();
    EXPECT_EQ((std::vector<int>{c.brushID, c.spacing, c.spatter, c.densityBias, c.textureBias,
                                c.smearBias, c.dryOutRate, c.dryOutThreshold, c.oscillation,
                                c.shadowOffset, c.shadowBias, c.glintOffset, c.glintBias}),
              (std::vector<int>{2001, 4, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(chalk.Spacing(), 4);
    EXPECT_EQ(chalk.CanvasBounds(), kCanvas);
    // Out of 16 bits: the default stays; spacing 0 keeps the tool's step.
    EXPECT_EQ(crayon.Settings().brushID, RRealMedia::kDefaultPadId);
    EXPECT_EQ(crayon.Settings().spacing, 0);
    EXPECT_EQ(crayon.Spacing(), RTool::kDefaultSpacing);
    EXPECT_EQ(crayon.Settings().densityBias, 1);
}

// A dab half off the canvas's left edge, with shadow and glint: only canvas
// pixels change, and the update region holds the three whole rectangles.
TEST_F(RRealMediaTest, ADabOverTheCanvasEdgeChangesOnlyCanvasPixels) {
    pad(1001, 8);
    section("Chalk", "shadowOffset=3\nshadowBias=1\nglintOffset=2\nglintBias=1\n");
    // The port beyond the canvas's left edge, in a colour of its own.
    {
        const int32_t previous = dcSetPort(state.backdropPort);
        dcFillRect({90, 50, 100, 98}, dcColorFromRGB(0, 200, 0), 0);
        dcSetPort(uint16_t(previous));
    }
    RRealMedia brush(100, 0);
    brush.BeginUseRect(state.backdropPort, -1, kCanvas);
    services.color = dcColorFromRGB(255, 0, 0, 2);
    Direct d(state.backdropPort);
    const tToolParams params = size(1);
    ASSERT_EQ(brush.MouseDown(at(101, 70), d.region, &params), 1);
    // The dab {97, 66, 105, 74}, the shadow 3 right and down, the glint 2
    // left and up.
    EXPECT_EQ(d.bounds(), (dcRect{95, 64, 108, 77}));
    for (int y = 60; y < 80; ++y)
        for (int x = 90; x < 100; ++x)
            ASSERT_EQ(canvasPixel(x, y), 0xFF00C800u) << x << "," << y;
    EXPECT_EQ(canvasPixel(101, 70), 0xFFFF0000u);
    // Alpha stays as it was.
    EXPECT_EQ(canvasPixel(104, 73) >> 24, 0xFFu);
}

// A kind's own pixel operations are called for every pixel of every pass:
// the plain dab's direct mix is only for brushes that keep the engine's.
TEST_F(RRealMediaTest, AKindsOwnPixelOperationsPaintEveryPass) {
    pad(1001, 6);
    section("Chalk", "shadowOffset=2\nshadowBias=1\n");
    struct Green : RRealMedia {
        Green() : RRealMedia(100, 0) {}
        void BlendPixel(const uint8_t*, uint8_t* canvas, const uint8_t*, uint8_t*,
                        int16_t pass) override {
            passes.insert(pass);
            canvas[1] = 0;
            canvas[2] = 200;
            canvas[3] = 0;
        }
        std::set<int16_t> passes;
    };
    Green brush;
    brush.BeginUseRect(state.backdropPort, -1, kCanvas);
    Direct d(state.backdropPort);
    const tToolParams params = size(1);
    ASSERT_EQ(brush.MouseDown(at(130, 70), d.region, &params), 1);
    EXPECT_EQ(brush.passes, (std::set<int16_t>{RRealMedia::kMainPass, RRealMedia::kShadowPass}));
    for (int y = 67; y < 73; ++y)
        for (int x = 127; x < 133; ++x)
            ASSERT_EQ(canvasPixel(x, y), 0xFF00C800u) << x << "," << y;
    // The shadow's pixels beyond the dab are green too.
    EXPECT_EQ(canvasPixel(134, 74), 0xFF00C800u);
}

TEST_F(RRealMediaTest, SpacingZeroDarkensARestingPointAndSpacingOneDoesNot) {
    pad(1001, 4, 40);
    for (int spacing : {0, 1}) {
        SCOPED_TRACE(spacing);
        fillCanvas(dcColorWhite);
        config.clear();
        section("Chalk", "spacing=" + std::to_string(spacing));
        RRealMedia brush(100, 0);
        useBrush(brush, 1);
        driver.press(at(120, 70));
        const uint8_t first = red(120, 70);
        for (int pass = 0; pass < 5; ++pass) {
            advanceMs(20);
            driver.move(at(120, 70));
        }
        driver.release(at(120, 70));
        EXPECT_LT(first, 255);
        if (spacing == 0)
            EXPECT_LT(red(120, 70), first);
        else
            EXPECT_EQ(red(120, 70), first);
    }
}

// Moves shorter than the step add up until one axis has gone a whole step.
TEST_F(RRealMediaTest, SmallMovesAddUpToAStep) {
    pad(1001, 1);
    section("Chalk", "spacing=3");
    RRealMedia brush(100, 0);
    useBrush(brush, 1);
    driver.press(at(110, 60));
    driver.move(at(112, 61));
    EXPECT_EQ(canvasPixel(112, 61), 0xFFFFFFFFu);
    driver.move(at(113, 61));
    EXPECT_NE(canvasPixel(113, 61), 0xFFFFFFFFu);
    driver.release(at(113, 61));
}

TEST_F(RRealMediaTest, ThePadIsLoadedForANewSizeAndAtEveryPressWhenItDriesOut) {
    pad(1001, 4);
    pad(1002, 6);
    pad(1003, 8);
    struct Case {
        const char* lines;
        std::vector<float> presses;
        std::map<uint16_t, int> loads;
        int16_t lastSize;
    } cases[] = {
        {"", {1, 1, 2, 2, 3}, {{1001, 1}, {1002, 1}, {1003, 1}}, 8},
        {"dryOutRate=5", {1, 1, 2}, {{1001, 2}, {1002, 1}}, 6},
        {"brushID=1002", {1, 2}, {{1002, 1}, {1003, 1}}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        config.clear();
        section("Chalk", c.lines);
        bitmapLoads().clear();
        RRealMedia brush(100, 0);
        brush.BeginUseRect(state.backdropPort, -1, kCanvas);
        Direct d(state.backdropPort);
        for (float choice : c.presses) {
            const tToolParams params = size(choice);
            EXPECT_EQ(brush.MouseDown(at(130, 70), d.region, &params), 1);
            brush.MouseUp(at(130, 70), d.region);
        }
        EXPECT_EQ(bitmapLoads(), c.loads);
        EXPECT_EQ(brush.Size(), c.lastSize);
        EXPECT_EQ(brush.ToolRect(), (dcRect{int16_t(130 - c.lastSize / 2),
                                            int16_t(70 - c.lastSize / 2),
                                            int16_t(130 + c.lastSize / 2),
                                            int16_t(70 + c.lastSize / 2)}));
    }
}

// A stroke whose pad is missing paints nothing and draws no line from the
// last stroke's point; the next press tries the pad again.
TEST_F(RRealMediaTest, AMissingPadPaintsNothingAndTheNextPressRetries) {
    pad(1001, 4);
    RRealMedia brush(100, 0);
    useBrush(brush, 1);
    driver.press(at(110, 60));
    driver.release(at(110, 60));
    const std::vector<uint32_t> oneDab = canvasPixels();
    // The medium pad is not there.
    choose(2);
    driver.press(at(150, 80));
    for (int x = 140; x >= 120; x -= 5) {
        advanceMs(20);
        driver.move(at(x, 80));
    }
    driver.release(at(120, 80));
    EXPECT_EQ(canvasPixels(), oneDab);
    EXPECT_EQ(brush.PadPort(), 0);
    pad(1002, 6);
    driver.press(at(150, 80));
    driver.release(at(150, 80));
    EXPECT_NE(brush.PadPort(), 0);
    EXPECT_NE(canvasPixel(150, 80), 0xFFFFFFFFu);
}

// The easel's texture choice n loads 'tBMP' 12300 + n stretched over the
// canvas; choice 0 whitens it and turns it off.
TEST_F(RRealMediaTest, TheTextureFollowsTheEaselsChoice) {
    pad(1001, 4);
    add(kBitmapResourceType, 12303,
        coverageRecord(2, 2, [](int x, int y) { return uint8_t(x == y ? 200 : 10); }));
    RRealMedia brush(100, 0);
    useBrush(brush, 1);
    services.texture = 3;
    driver.press(at(110, 60));
    driver.release(at(110, 60));
    ASSERT_NE(brush.TexturePort(), 0);
    EXPECT_TRUE(brush.TextureOn());
    EXPECT_EQ(brush.TextureChoice(), 3);
    {
        BrushPixels texture(brush.TexturePort());
        const dcRect b = texture.Bounds();
        EXPECT_EQ(b, (dcRect{0, 0, 64, 48}));
        EXPECT_EQ(texture.At(0, 0)[0], 200);
        EXPECT_EQ(texture.At(63, 0)[0], 10);
        EXPECT_EQ(texture.At(63, 47)[0], 200);
    }
    // The same choice again loads nothing.
    driver.press(at(110, 60));
    driver.release(at(110, 60));
    EXPECT_EQ(bitmapLoads()[12303], 1);
    services.texture = 0;
    driver.press(at(110, 60));
    driver.release(at(110, 60));
    EXPECT_FALSE(brush.TextureOn());
    EXPECT_EQ(brush.TextureChoice(), 0);
    BrushPixels texture(brush.TexturePort());
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(texture.At(x, y)[0], 0);
}

// With the option key held the texture is inverted for the whole stroke;
// a brush whose textureBias is 0 never loads one.
TEST_F(RRealMediaTest, OptionInvertsTheTextureAndABiasOfZeroTurnsItOff) {
    pad(1001, 1);
    add(kBitmapResourceType, 12301, coverageRecord(1, 1, [](int, int) { return 255; }));
    section("Chalk", "densityBias=4");
    section("Crayon", "textureBias=0\ndensityBias=4");
    services.texture = 1;
    RRealMedia plain(100, 0), inverted(100, 0), untextured(101, 0);
    uint8_t reds[3];
    RRealMedia* brushes[] = {&plain, &inverted, &untextured};
    for (int k = 0; k < 3; ++k) {
        fillCanvas(dcColorWhite);
        useBrush(*brushes[k], 1);
        if (k == 1) holdOption(true);
        driver.press(at(120, 70));
        driver.release(at(120, 70));
        if (k == 1) holdOption(false);
        reds[k] = red(120, 70);
    }
    // t = (255 + 254) / 1270, (0 + 254) / 1270, 254 / 1016 toward black.
    EXPECT_EQ(reds[0], 152);
    EXPECT_EQ(reds[1], 204);
    EXPECT_EQ(reds[2], 191);
    EXPECT_FALSE(plain.InvertsTexture());
    EXPECT_TRUE(inverted.InvertsTexture());
    EXPECT_EQ(untextured.TexturePort(), 0);
}

} // namespace
} // namespace painttest
