// The effect brushes on the small canvas with square test pads: the marks
// of a stroke, the final pass at the release, the option key that turns it
// round, the mosaic's blocks, and what the brushes never touch.

#include "painting/tests/wacky/WackyFixture.h"

#include "painting/wacky/REffectBrushes.h"

namespace painttest {
namespace {

class EffectBrushes : public WackyTest {
  protected:
    void SetUp() override {
        WackyTest::SetUp();
        // Pads of side 4, 6 and 8 for the three sizes (unless the fixture
        // chooses others), a step of one pixel.
        for (int n = 1; n <= 3; ++n)
            pad(int16_t(1000 + n), padSide(n));
        for (const char* name : {"XRayBrush", "EmbossBrush", "EdgeBrush", "NuclearBrush",
                                 "SolarizeBrush", "HueShiftBrush", "PosterizeBrush", "MosaicBrush"})
            section(name, "brushID=1001\nspacing=1");
    }
    virtual int padSide(int n) const { return 2 + 2 * n; }
    // The pixels that differ from `before`.
    std::vector<std::pair<int, int>> changedFrom(const std::vector<uint32_t>& before) const {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < height(); ++i)
            for (int j = 0; j < width(); ++j)
                if (px(j, i) != before[size_t(i * width() + j)]) out.push_back({j, i});
        return out;
    }
    int32_t canvasAt(int j, int i) const { return at(canvasArea.left + j, canvasArea.top + i); }
    static uint32_t inverse(uint32_t p) { return (p & 0xFF000000u) | (~p & 0xFFFFFF); }
};

// While the button is held the stroke shows the inverse colours; at the
// release the marked pixels take the effect of the picture as it was, and
// Ctrl+Z gives the picture back.
TEST_F(EffectBrushes, TheStrokeShowsTheInverseUntilTheReleaseFinishesIt) {
    pattern();
    const std::vector<uint32_t> before = canvasPixels();
    REmbossBrush emboss;
    use(emboss, 2);
    driver.press(canvasAt(20, 20));
    advanceMs(20);
    driver.move(canvasAt(30, 20));
    const auto held = changedFrom(before);
    ASSERT_FALSE(held.empty());
    for (const auto& [j, i] : held) {
        ASSERT_EQ(px(j, i), inverse(before[size_t(i * width() + j)])) << j << "," << i;
        ASSERT_TRUE(emboss.IsMarked(canvasArea.left + j, canvasArea.top + i));
    }
    driver.release(canvasAt(30, 20));
    // The pattern's value is its blue or red: embossed against the pixel
    // two down and two right.
    for (const auto& [j, i] : held) {
        const uint32_t was = before[size_t(i * width() + j)];
        const uint32_t next = before[size_t((i + 2) * width() + j + 2)];
        auto value = [](uint32_t p) {
            return std::max({int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)});
        };
        const int g = std::clamp(value(was) - value(next) + 127, 0, 255);
        ASSERT_EQ(px(j, i), argb(g, g, g)) << j << "," << i;
    }
    EXPECT_EQ(changedFrom(before).size(), held.size());
    EXPECT_FALSE(emboss.HasSourceCopy());
    ASSERT_EQ(undo.RecordCount(), 1u);
    undo.Undo();
    EXPECT_EQ(canvasPixels(), before);
}

// A stroke that goes back over itself leaves its pixels inverted once, and
// the x-ray's final pass gives each the negative of the picture before.
TEST_F(EffectBrushes, AStrokeThatCrossesItselfMarksEachPixelOnce) {
    pattern();
    const std::vector<uint32_t> before = canvasPixels();
    RXRayBrush xray;
    use(xray, 2);
    driver.press(canvasAt(10, 20));
    for (int j : {20, 30, 20, 10, 20}) {
        advanceMs(20);
        driver.move(canvasAt(j, 20));
    }
    for (int j = 12; j <= 28; ++j)
        ASSERT_EQ(px(j, 20), inverse(before[size_t(20 * width() + j)])) << j;
    driver.release(canvasAt(20, 20));
    for (int j = 12; j <= 28; ++j)
        ASSERT_EQ(px(j, 20), inverse(before[size_t(20 * width() + j)])) << j;
}

// A second press while the stroke is under way continues it: the picture
// the stroke began on stays its source.
TEST_F(EffectBrushes, APressDuringTheStrokeKeepsItsSource) {
    pattern();
    const std::vector<uint32_t> before = canvasPixels();
    RXRayBrush xray;
    use(xray, 2);
    driver.press(canvasAt(10, 20));
    advanceMs(20);
    driver.move(canvasAt(20, 20));
    driver.press(canvasAt(20, 20));
    advanceMs(20);
    driver.move(canvasAt(30, 20));
    driver.release(canvasAt(30, 20));
    for (int j = 12; j <= 28; ++j)
        ASSERT_EQ(px(j, 20), inverse(before[size_t(20 * width() + j)])) << j;
}

// A press and release in one place finish the first dab's square only.
TEST_F(EffectBrushes, APressWithoutMovingFinishesTheFirstDab) {
    pattern();
    const std::vector<uint32_t> before = canvasPixels();
    RNuclearBrush nuclear;
    use(nuclear, 3);
    driver.press(canvasAt(30, 30));
    driver.release(canvasAt(30, 30));
    const auto changed = changedFrom(before);
    ASSERT_FALSE(changed.empty());
    EXPECT_LE(changed.size(), 64u);
    for (const auto& [j, i] : changed) {
        EXPECT_GE(j, 26);
        EXPECT_LT(j, 34);
        EXPECT_GE(i, 26);
        EXPECT_LT(i, 34);
    }
}

// With the option key the effect lands everywhere but the stroke, which
// keeps the picture as it was.
TEST_F(EffectBrushes, WithTheOptionKeyTheEffectGoesEverywhereButTheStroke) {
    pattern();
    const std::vector<uint32_t> before = canvasPixels();
    RXRayBrush xray;
    use(xray, 2);
    holdOption(true);
    driver.press(canvasAt(20, 20));
    holdOption(false);
    advanceMs(20);
    driver.move(canvasAt(26, 20));
    driver.release(canvasAt(26, 20));
    size_t kept = 0;
    for (int i = 0; i < height(); ++i)
        for (int j = 0; j < width(); ++j) {
            const uint32_t was = before[size_t(i * width() + j)];
            const bool stroke = xray.IsMarked(canvasArea.left + j, canvasArea.top + i);
            ASSERT_EQ(px(j, i), stroke ? was : inverse(was)) << j << "," << i;
            kept += stroke;
        }
    EXPECT_GT(kept, 10u);
}

// The brushes' own effects, on a flat colour under one dab.
TEST_F(EffectBrushes, EachBrushPaintsItsEffect) {
    const uint32_t red = argb(255, 0, 0);
    auto grey = [](int v) { return argb(v, v, v); };
    const struct Case {
        int16_t id;
        bool option;
        uint32_t in, out;
    } cases[] = {
        {RXRayBrush::kToolId, false, argb(10, 100, 200), argb(245, 155, 55)},
        {REmbossBrush::kToolId, false, red, grey(127)},
        // Flat: near white.
        {REdgeBrush::kToolId, false, red, grey(254)},
        {RNuclearBrush::kToolId, false, red, argb(0, 255, 255)},
        {RSolarizeBrush::kToolId, false, grey(128), grey(254)},
        {RHueShiftBrush::kToolId, false, red, argb(255, 128, 0)},
        {RPosterizeBrush::kToolId, false, grey(0), grey(64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(RTool::ToolName(uint32_t(c.id)));
        paint([&](int, int) { return c.in; });
        std::unique_ptr<RTool> brush = make(c.id);
        click(30, 30, c.option);
        EXPECT_EQ(px(30, 30), c.out) << std::hex << px(30, 30);
        EXPECT_EQ(px(5, 5), c.in);
        driver.tell(RToolMgr::kKildMessage);
    }
    // The hue shift and the posterize with the option key: everywhere but
    // the dab.
    paint([&](int, int) { return red; });
    applyAt(RHueShiftBrush::kToolId, 30, 30, true);
    EXPECT_EQ(px(30, 30), red);
    EXPECT_EQ(px(5, 5), argb(255, 0, 128));
    paint([&](int, int) { return grey(0); });
    applyAt(RPosterizeBrush::kToolId, 30, 30, true);
    EXPECT_EQ(px(30, 30), grey(0));
    EXPECT_EQ(px(5, 5), grey(16));
}

// The marks are kept apart from the picture: a translucent pixel (alpha
// 128) is neither taken for a mark nor left translucent under the stroke.
TEST_F(EffectBrushes, ATranslucentPixelIsNotTakenForAMark) {
    const uint32_t glass = argb(64, 64, 64, 128);
    paint([&](int j, int) { return j < 32 ? glass : argb(200, 100, 0); });
    RXRayBrush xray;
    use(xray, 2);
    driver.press(canvasAt(28, 20));
    advanceMs(20);
    driver.move(canvasAt(36, 20));
    // Under the stroke, while held: the inverse below the pixel's alpha.
    EXPECT_EQ(px(30, 20), argb(64, 64, 64, 128));
    driver.release(canvasAt(36, 20));
    EXPECT_EQ(px(30, 20), argb(191, 191, 191));
    EXPECT_EQ(px(34, 20), argb(55, 155, 255));
    EXPECT_EQ(px(10, 10), glass);
    EXPECT_EQ(px(40, 40), argb(200, 100, 0));
}

// Bound to a part of the canvas, a brush neither reads nor writes beyond
// it: its final pass is the same whatever lies around it.
TEST_F(EffectBrushes, NothingOutsideTheToolRectangleIsReadOrWritten) {
    const dcRect part{110, 60, 140, 80};
    std::vector<std::vector<uint32_t>> insides;
    for (uint32_t around : {argb(0, 0, 0), argb(255, 255, 255)}) {
        SCOPED_TRACE(testing::Message() << std::hex << around);
        pattern();
        for (int i = 0; i < height(); ++i)
            for (int j = 0; j < width(); ++j) {
                const int x = canvasArea.left + j, y = canvasArea.top + i;
                if (x < part.left || x >= part.right || y < part.top || y >= part.bottom)
                    setPx(j, i, around);
            }
        const std::vector<uint32_t> before = canvasPixels();
        REmbossBrush emboss;
        emboss.BeginUseRect(state.backdropPort, -1, part);
        driver.tell(RToolMgr::kBornMessage, &emboss);
        holdOption(true);
        driver.press(at(112, 62));
        holdOption(false);
        advanceMs(20);
        driver.move(at(150, 90));
        driver.release(at(150, 90));
        driver.tell(RToolMgr::kKildMessage);
        std::vector<uint32_t> inside;
        for (int i = 0; i < height(); ++i)
            for (int j = 0; j < width(); ++j) {
                const int x = canvasArea.left + j, y = canvasArea.top + i;
                const bool in = x >= part.left && x < part.right && y >= part.top && y < part.bottom;
                if (in)
                    inside.push_back(px(j, i));
                else
                    ASSERT_EQ(px(j, i), before[size_t(i * width() + j)]) << x << "," << y;
            }
        insides.push_back(inside);
    }
    EXPECT_EQ(insides[0], insides[1]);
}

// The mosaic brush paints its blocks at once: with size choice n the
// canvas port is cut into blocks 2^(n-1) wide and 2^n high from its corner,
// and each painted pixel takes its block's anchor pixel, the block's first
// row at column 2^(n-2) of it, or the rectangle's last column.
class MosaicBrush : public EffectBrushes {
  protected:
    // A right edge that cuts the blocks of 4 of size 3: the last block has
    // two columns, and its anchor would lie beyond them.
    MosaicBrush() { canvasArea = {100, 50, 162, 98}; }
    int padSide(int) const override { return 24; }
};

TEST_F(MosaicBrush, EachPixelTakesItsBlocksAnchor) {
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        pattern();
        const std::vector<uint32_t> before = canvasPixels();
        RMosaicBrush mosaic;
        use(mosaic, float(n));
        // Across the right edge.
        driver.press(at(151, 70));
        driver.release(at(151, 70));
        EXPECT_FALSE(mosaic.HasSourceCopy());
        const int w = 1 << (n - 1), h = 1 << n;
        size_t painted = 0;
        for (int y = 58; y < 82; ++y)
            for (int x = 139; x < canvasArea.right; ++x) {
                const int ax = std::min(x - x % w + (n >= 2 ? 1 << (n - 2) : 0),
                                        int(canvasArea.right) - 1);
                const int ay = y - y % h;
                const uint32_t want = before[size_t((ay - canvasArea.top) * width() +
                                                    (ax - canvasArea.left))];
                ASSERT_EQ(canvasPixel(x, y), want) << x << "," << y;
                ++painted;
            }
        EXPECT_GT(painted, 0u);
        driver.tell(RToolMgr::kKildMessage);
    }
}

} // namespace
} // namespace painttest
