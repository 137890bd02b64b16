// The drag tools that paint a picture between the press point and the
// pointer: colour tile, rainbow, roof, window, polygon and the doors, on the
// small white canvas through the real OpenGL context, with small bitmaps of
// the test's own for the roof tiles, the window and the doors.

#include "painting/tests/gl/GLToolFixture.h"

#include "painting/gl/GLDragTools.h"
#include "painting/gl/RDoor.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/global/globals.h"
#include "framework/memory/memPtr.h"
#include "vdriver/vObject.h"

#include <functional>
#include <map>
#include <optional>

namespace {

using namespace painttest;

// An uncompressed 32-bit 'tBMP' record whose pixel (x, y) is pixel(x, y)
// (A, R, G, B words).
std::vector<uint8_t> bitmapRecord(int w, int h, std::function<uint32_t(int, int)> pixel) {
    std::vector<uint8_t> b(bmHeaderSize + size_t(w) * size_t(h) * 4);
    bmWrite16(&b[0], uint16_t(w));
    bmWrite16(&b[2], uint16_t(h));
    bmWrite16(&b[4], uint16_t(w * 4));
    bmWrite16(&b[6], bmDepth32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmWrite32(&b[bmHeaderSize + (size_t(y) * size_t(w) + size_t(x)) * 4], pixel(x, y));
    return b;
}

constexpr uint32_t kGreenWord = 0xFF00A000, kBlueWord = 0xFF0000FF, kWhiteWord = 0xFFFFFFFF;

std::map<uint16_t, std::vector<uint8_t>>& bitmaps() {
    static std::map<uint16_t, std::vector<uint8_t>> served;
    return served;
}

void serveDefaults() {
    bitmaps().clear();
    // Roof tiles: 4 x 4, green above blue.
    bitmaps()[3300] = bitmapRecord(4, 4, [](int, int y) { return y < 2 ? kGreenWord : kBlueWord; });
    // The window: a blue frame round a white (see-through) middle.
    bitmaps()[3605] = bitmapRecord(8, 8, [](int x, int y) {
        return x == 0 || y == 0 || x == 7 || y == 7 ? kBlueWord : kWhiteWord;
    });
    // Door panel 10 x 8, knob 4 x 4; planks 6 wide, 5 high.
    bitmaps()[3600] = bitmapRecord(10, 8, [](int, int) { return kGreenWord; });
    bitmaps()[3601] = bitmapRecord(4, 4, [](int, int) { return kBlueWord; });
    for (uint16_t id = 3602; id <= 3604; ++id)
        bitmaps()[id] = bitmapRecord(6, 5, [](int, int) { return 0xFF603010; });
}

// The drag tools' cursor record, served only when a test sets it.
std::vector<uint8_t>& dragCursor() {
    static std::vector<uint8_t> record;
    return record;
}

memObject* serveBitmaps(uint32_t type, uint16_t id) {
    const std::vector<uint8_t>* data = nullptr;
    if (type == kBitmapResourceType && bitmaps().count(id)) data = &bitmaps()[id];
    if (type == RTool::kCursorType && id == kDragToolCursorId && !dragCursor().empty())
        data = &dragCursor();
    if (!data) return nullptr;
    memObject* h = nullptr;
    NewHandleFromData(&h, data->data(), uint32_t(data->size()));
    return h;
}

class DragTools : public GLToolTest {
  protected:
    void SetUp() override {
        GLToolTest::SetUp();
        serveDefaults();
        previousSource = SetResourceHandleSource(serveBitmaps);
    }
    void TearDown() override {
        SetResourceHandleSource(previousSource);
        dragCursor().clear();
        GLToolTest::TearDown();
    }
    void drag(RTool& tool, int32_t from, int32_t to, float selector = 1) {
        use(tool, selector);
        stroke({from, to});
    }
    int inkedInRow(int y) const {
        int n = 0;
        for (int x = kCanvas.left; x < kCanvas.right; ++x)
            n += canvasPixel(x, y) != 0xFFFFFFFF;
        return n;
    }
    ResourceHandleSource previousSource = nullptr;
};

// ---- colour tile ----

TEST(ColorTilePane, AlphaFollowsHowDarkTheColourIs) {
    struct Case {
        dcColor color;
        bool command;
        uint8_t alpha;
    };
    for (const Case& c : {Case{dcColorFromRGB(0, 0, 0), false, 100},
                          Case{dcColorFromRGB(255, 255, 255), false, 207},
                          Case{dcColorFromRGB(150, 150, 149), false, 100},
                          Case{dcColorFromRGB(150, 150, 150), false, 207},
                          Case{dcColorFromRGB(0, 0, 0), true, 90},
                          Case{dcColorFromRGB(255, 255, 255), true, 197}})
        EXPECT_EQ(RColorTile::PaneAlpha(c.color, c.command), c.alpha) << std::hex << c.color;
}

TEST_F(DragTools, ABlackTileDarkensTheCanvasByItsAlphaAndFollowsThePointer) {
    services.color = dcColorFromRGB(0, 0, 0);
    RColorTile tool;
    use(tool, 1);
    driver.press(at(110, 60));
    idle(at(150, 90), 1);
    idle(at(130, 80), 1); // back: the part left behind is restored
    driver.release(at(130, 80));
    EXPECT_EQ(tool.ToolRect(), (dcRect{110, 60, 130, 80}));
    const Rgb inside = rgbAt(120, 70);
    EXPECT_NEAR(inside.g, 255 - 100, 2); // white under one minus alpha
    EXPECT_EQ(canvasPixel(140, 85), 0xFFFFFFFFu);
}

// ---- rainbow ----

TEST_F(DragTools, ARainbowIsTheSameArchWhicheverWayItIsDragged) {
    RRainbow up;
    drag(up, at(106, 92), at(158, 56));
    const std::vector<uint32_t> first = canvasPixels();
    EXPECT_GT(inked(), 200);
    EXPECT_TRUE(nearGolden("gl-rainbow"));
    fillCanvas(dcColorWhite);
    RRainbow down;
    drag(down, at(158, 56), at(106, 92));
    EXPECT_EQ(canvasPixels(), first);
}

TEST_F(DragTools, OptionGivesTheThinBand) {
    RRainbow wide;
    drag(wide, at(106, 92), at(158, 56));
    const int plain = inked();
    fillCanvas(dcColorWhite);
    hold(plat::kVKOption, true);
    RRainbow thin;
    drag(thin, at(106, 92), at(158, 56));
    EXPECT_LT(inked(), plain * 2 / 3);
    EXPECT_GT(inked(), 0);
}

TEST_F(DragTools, TheRainbowRedrawsWhileStillTheRoofOnlyOnMotion) {
    RRainbow rainbow;
    use(rainbow, 1);
    driver.press(at(110, 60));
    idle(at(140, 80), 1);
    const int rainbowDraws = rainbow.Draws();
    idle(at(140, 80), 3);
    EXPECT_EQ(rainbow.Draws(), rainbowDraws + 3);
    driver.release(at(140, 80));

    RRoof roof;
    use(roof, 1);
    driver.press(at(110, 60));
    idle(at(140, 80), 1);
    const int roofDraws = roof.Draws();
    idle(at(140, 80), 3);
    EXPECT_EQ(roof.Draws(), roofDraws);
    driver.release(at(140, 80));
}

// The rainbow held down shows its pen picture at the pointer in a sprite of
// the picture's size, on its first stroke and on the next, wherever the
// pointer is, not a sprite (and ring) the size of the canvas.
TEST_F(DragTools, TheHeldRainbowShowsItsPenPictureAtThePointer) {
    constexpr uint32_t kPenRGB = 0x00C000;
    // 9 x 7, hot spot at the bottom left as the pen's tip.
    dragCursor() = cursorRecord(0, 6, 0, vdtest::bitmapRecord(9, 7, kPenRGB));
    RRainbow rainbow;
    use(rainbow, 1);
    struct Case {
        const char* name;
        int32_t press, pointer;
    };
    for (const Case& c : {Case{"first stroke", at(110, 60), at(140, 80)},
                          Case{"second stroke", at(150, 90), at(120, 70)}}) {
        SCOPED_TRACE(c.name);
        driver.press(c.press);
        // Held still, then nudged a pixel and back, as a hand does: the
        // sprite takes the picture's far corner as it draws.
        idle(c.pointer, 2);
        vdScreenUpdate(true);
        idle(c.pointer + 1, 1);
        vdScreenUpdate(true);
        idle(c.pointer, 1);
        vObject* sprite = voFindById(int16_t(rainbow.CursorSpriteId()));
        ASSERT_NE(sprite, nullptr);
        vdScreenUpdate(true);
        const dcRect b = sprite->bounds;
        // The picture hangs from the pointer below its hot spot's height.
        EXPECT_LE(b.right - b.left, 2 * 9) << "about as wide as the picture";
        EXPECT_LE(b.bottom - b.top, 2 * 7 + 2) << "about as high as the picture";
        const int16_t x = PackedX(c.pointer), y = PackedY(c.pointer);
        EXPECT_TRUE(b.left <= x && x < b.right && b.top <= y && y < b.bottom);
        EXPECT_EQ(pixel(x + 4, y + 3) & 0xFFFFFF, kPenRGB) << "the picture at the pointer";
        driver.release(c.pointer);
        EXPECT_FALSE(rainbow.HasCursor());
    }
}

// ---- roof ----

TEST(RoofShape, TheTopIsHalfTheBaseAndANarrowRoofHasNoInset) {
    struct Case {
        dcRect r;
        int16_t inset;
    };
    for (const Case& c : {Case{{0, 0, 40, 10}, 10}, Case{{5, 0, 13, 9}, 2}, Case{{0, 0, 3, 9}, 0},
                          Case{{0, 0, 42, 9}, 10}})
        EXPECT_EQ(RRoof::Inset(c.r), c.inset) << c.r.right - c.r.left;
}

TEST_F(DragTools, ARoofIsTiledInsideItsOutline) {
    RRoof tool;
    drag(tool, at(112, 60), at(152, 90));
    // The top edge is half the base; the tiles repeat from the top-left.
    EXPECT_NEAR(inkedInRow(61), 22, 3); // 20 at the top edge
    EXPECT_NEAR(inkedInRow(88), 40, 3);
    const Rgb tile = rgbAt(132, 65), lower = rgbAt(132, 67);
    EXPECT_GT(tile.g, 120);
    EXPECT_LT(tile.b, 60);
    EXPECT_GT(lower.b, 200);
    EXPECT_TRUE(nearGolden("gl-roof"));
}

// ---- window ----

TEST_F(DragTools, TheWindowPictureIsStretchedIntoTheDraggedRectangle) {
    RWindow tool;
    drag(tool, at(150, 90), at(110, 58));
    EXPECT_EQ(tool.ToolRect(), (dcRect{110, 58, 150, 90}));
    EXPECT_EQ(canvasPixel(110, 58), kBlueWord);
    EXPECT_EQ(canvasPixel(149, 89), kBlueWord);
    EXPECT_EQ(canvasPixel(130, 74), 0xFFFFFFFFu);
    EXPECT_EQ(canvasPixel(155, 74), 0xFFFFFFFFu);
}

TEST_F(DragTools, WithoutItsPictureTheWindowDrawsNothing) {
    bitmaps().erase(3605);
    RWindow tool;
    drag(tool, at(150, 90), at(110, 58));
    EXPECT_EQ(tool.PicturePort(), 0);
    EXPECT_EQ(inked(), 0);
}

// ---- polygon ----

TEST_F(DragTools, APolygonGetsACornerEverySecondOfTheDrag) {
    services.color = dcColorFromRGB(200, 0, 0);
    RPoly tool;
    use(tool, 1);
    driver.press(at(110, 60));
    const int32_t path[] = {at(150, 60), at(150, 90), at(120, 92), at(112, 80)};
    // 3.5 s, the pointer moving a little at every pass: a corner after
    // each second, then the pointer.
    for (int ms = 100; ms <= 3500; ms += 100) {
        advanceMs(100);
        driver.move(path[std::min(ms / 1001, 3)] + (ms / 100) % 2);
    }
    EXPECT_EQ(tool.Polygon().Count(), 4u);
    EXPECT_EQ(tool.Polygon().GetPoint(0), at(110, 60));
    EXPECT_GT(inked(), 300); // filled
    driver.release(at(112, 80));
    EXPECT_EQ(tool.Polygon().Count(), 0u);
}

TEST_F(DragTools, AQuickPolygonDragIsALine) {
    services.color = dcColorFromRGB(200, 0, 0);
    RPoly tool;
    drag(tool, at(110, 60), at(150, 60));
    // A thin stroke along y = 60, nothing filled below it.
    EXPECT_GE(inkedInRow(59) + inkedInRow(60) + inkedInRow(61), 38);
    EXPECT_EQ(inkedInRow(63), 0);
}

// ---- doors ----

TEST_F(DragTools, AClickDrawsTheSmallestDoorRightOfAndBelowThePress) {
    RDoor tool;
    use(tool, 1);
    driver.press(at(112, 52));
    driver.release(at(112, 52));
    EXPECT_EQ(tool.MinWidth(), 30);
    EXPECT_EQ(tool.MinHeight(), 24);
    EXPECT_EQ(tool.ToolRect(), (dcRect{112, 52, 142, 76}));
    // Pale yellow at the top, white at the bottom, a black frame.
    const Rgb top = rgbAt(125, 53), bottom = rgbAt(125, 74);
    EXPECT_EQ(top.r, 255);
    EXPECT_NEAR(top.b, 207, 4);
    EXPECT_GT(bottom.b, 245);
    EXPECT_EQ(canvasPixel(112, 60), 0xFF000000u);
}

TEST_F(DragTools, TheDoorSpansThePointerOnceItIsFarEnough) {
    struct Case {
        int32_t to;
        dcRect door;
    };
    for (const Case& c : {Case{at(160, 95), {120, 60, 160, 95}}, Case{at(125, 65), {120, 60, 150, 84}},
                          Case{at(101, 51), {90, 36, 120, 60}}}) {
        RDoor tool;
        use(tool, 1);
        driver.press(at(120, 60));
        idle(c.to, 1);
        EXPECT_EQ(tool.ToolRect(), c.door);
        driver.release(c.to);
    }
}

TEST_F(DragTools, ANarrowDoorHasItsKnobButNoPanels) {
    // Panels 6 wide: the smallest door (18) is narrower than 18 + a panel.
    bitmaps()[3600] = bitmapRecord(6, 8, [](int, int) { return kGreenWord; });
    RDoor narrow;
    drag(narrow, at(112, 52), at(112, 52));
    ASSERT_EQ(narrow.Placed().size(), 1u);
    EXPECT_EQ(narrow.Placed()[0], (dcPoint{int16_t(112 + 18 - 4 - 2), int16_t(52 + 12 - 8)}));
    fillCanvas(dcColorWhite);
    bitmaps()[3600] = bitmapRecord(10, 4, [](int, int) { return kGreenWord; });
    RDoor wide;
    drag(wide, at(104, 50), at(160, 97));
    EXPECT_GT(wide.Placed().size(), 1u);
    EXPECT_TRUE(nearGolden("gl-door"));
}

TEST_F(DragTools, APlainDoorIsBrownWithRowsOfPlanks) {
    RDoorPlain tool;
    drag(tool, at(104, 52), at(150, 97));
    EXPECT_EQ(canvasPixel(106, 54), 0xFFCC6633u);
    // Columns (46 - 12) / 14 = 2; rows from 10 down while 20 stay below.
    ASSERT_FALSE(tool.Placed().empty());
    EXPECT_EQ(tool.Placed().size() % 2, 0u);
    EXPECT_EQ(tool.Placed()[0].y, 62);
    EXPECT_LT(tool.Placed().back().y + 5, 97 - 20);
}

TEST_F(DragTools, WithoutOpenGLTheOpenGLPicturesAreLeftOut) {
    withoutGL();
    RColorTile tile;
    drag(tile, at(110, 60), at(150, 90));
    RRainbow rainbow;
    drag(rainbow, at(110, 60), at(150, 90));
    RRoof roof;
    drag(roof, at(110, 60), at(150, 90));
    EXPECT_EQ(inked(), 0);
    RDoor door;
    drag(door, at(110, 60), at(150, 90));
    EXPECT_EQ(canvasPixel(110, 70), 0xFF000000u); // its frame still
}

// ---- cursor placement of the colour tile and the rainbow ----

// The tools' cursor picture, 21 x 11, on a screen that shows the canvas
// twice as large, so the shared cursor factors make it 10.5 x 5.5. Each
// case puts the pointer somewhere and reads where the picture goes in a
// 40 x 40 sprite at (90, 40); rectangles are measured from the sprite's
// bottom, y upward, as the cursor drawing takes them.
class DragToolCursor : public RoundToolTest {
  protected:
    void SetUp() override {
        RoundToolTest::SetUp();
        app.emplace(kCanvas);
        add(RTool::kCursorType, kDragToolCursorId,
            cursorRecord(0, 0, 0, vdtest::bitmapRecord(21, 11, 0xFF0000)));
        maker.BuildCursor(kDragToolCursorId);
        ASSERT_NE(maker.CursorImage(), nullptr);
    }
    void TearDown() override {
        maker.RemoveCursor();
        app.reset();
        RoundToolTest::TearDown();
    }

    struct Case {
        const char* name;
        int32_t mouse;
        RFloatRect want;
        dcRect sprite; // after the placement
    };
    // Each case from a fresh sprite at `from`.
    void expectPlacements(RTool& tool, std::initializer_list<Case> cases,
                          dcRect from = {90, 40, 130, 80}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            vObject sprite;
            sprite.bounds = from;
            app->mouse = c.mouse;
            const RFloatRect r = tool.CursorImageRect(maker.CursorImage(), &sprite);
            EXPECT_FLOAT_EQ(r.x, c.want.x);
            EXPECT_FLOAT_EQ(r.y, c.want.y);
            EXPECT_FLOAT_EQ(r.width, c.want.width);
            EXPECT_FLOAT_EQ(r.height, c.want.height);
            EXPECT_EQ(sprite.bounds, c.sprite);
        }
        vObject sprite;
        sprite.bounds = from;
        EXPECT_FLOAT_EQ(tool.CursorImageRect(nullptr, &sprite).width, 0);
        EXPECT_FLOAT_EQ(tool.CursorImageRect(maker.CursorImage(), nullptr).width, 0);
        EXPECT_EQ(sprite.bounds, from);
    }
    std::optional<HalfScaleCursorServices> app;
    RTool maker{kNoToolId};
};

TEST_F(DragToolCursor, TheTilesPictureSitsAtThePointerInsideItsSprite) {
    constexpr dcRect kept{90, 40, 130, 80};
    RColorTile tool;
    expectPlacements(tool, {
        // Top-left at (110, 60): 20 across, 20 down, so 40 - 25.5 up.
        {"inside", at(110, 60), {20, 14.5f, 10.5f, 5.5f}, kept},
        // The right edge would reach 45.5 of 40: moved left by 5.5.
        {"near the right", at(125, 60), {29.5f, 14.5f, 10.5f, 5.5f}, kept},
        // The bottom would reach 40.5: moved up by half a pixel, no more.
        {"near the bottom", at(110, 75), {20, 0, 10.5f, 5.5f}, kept},
        // Left of the canvas the pointer is held on its left column.
        {"left of the canvas", at(60, 60), {10, 14.5f, 10.5f, 5.5f}, kept},
        // Above the canvas, on its top row.
        {"above the canvas", at(110, 10), {20, 24.5f, 10.5f, 5.5f}, kept},
    });
}

TEST_F(DragToolCursor, TheRainbowsSpriteEndsAtThePicturesRoundedFarCorner) {
    RRainbow tool;
    expectPlacements(tool, {
        // Far corner (30.5, 25.5) from the sprite's top-left, rounded to
        // (31, 26): the picture's top is half a pixel below the sprite's.
        {"inside", at(110, 60), {20, 0.5f, 10.5f, 5.5f}, {90, 40, 121, 66}},
        // Not moved left: the sprite grows to hold it instead.
        {"near the right", at(125, 60), {35, 0.5f, 10.5f, 5.5f}, {90, 40, 136, 66}},
        {"left of the canvas", at(60, 60), {10, 0.5f, 10.5f, 5.5f}, {90, 40, 111, 66}},
        {"above the canvas", at(110, 10), {20, 0.5f, 10.5f, 5.5f}, {90, 40, 121, 56}},
    });
    // A pointer above and left of the sprite leaves it a pixel wide and
    // high, never turned inside out.
    expectPlacements(tool, {{"before the sprite", at(105, 55), {-15, 10.5f, 10.5f, 5.5f},
                             {120, 70, 121, 71}}},
                     {120, 70, 160, 90});
}

} // namespace
