// The solid and pattern fills through the tool manager on the small
// canvas: a press inside a closed outline fills up to it with a soft edge,
// the modifier keys choose the tolerance, the pattern follows a drag, the
// solid fill takes the drawing colour of each press, two fills in a row
// keep the first, and undo takes a fill back.

#include "painting/fill/RPatternFill.h"
#include "painting/tests/tools/RoundToolFixture.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/memory/memPtr.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Events.h"

#include <map>

namespace {

using namespace painttest;

constexpr int16_t kSolidTile = 20500;
constexpr int16_t kPatternTile = 20400;

// 'tBMP' records the fixture serves: a 16 x 16 tile of full coverage and
// a 16 x 16 32-bit tile whose pixel (x, y) is PatternPixel(x, y).
uint32_t PatternPixel(int x, int y) {
    return 0xFF000000u | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8 | 0x40;
}

std::vector<uint8_t> TileRecord(bool pattern) {
    const uint16_t rowBytes = pattern ? 64 : 16;
    std::vector<uint8_t> b(bmHeaderSize + size_t(rowBytes) * 16, 0xFF);
    bmWrite16(&b[0], 16);
    bmWrite16(&b[2], 16);
    bmWrite16(&b[4], rowBytes);
    bmWrite16(&b[6], pattern ? bmDepth32 : bmDepth8);
    if (pattern)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                bmWrite32(&b[bmHeaderSize + size_t(y) * 64 + size_t(x) * 4], PatternPixel(x, y));
    return b;
}

// The stage's own resources, for what is not a tile.
ResourceHandleSource gStageResources = nullptr;

memObject* ServeTiles(uint32_t type, uint16_t id) {
    if (type != kBitmapResourceType || (id != uint16_t(kSolidTile) && id != uint16_t(kPatternTile)))
        return gStageResources ? gStageResources(type, id) : nullptr;
    const std::vector<uint8_t> b = TileRecord(id == uint16_t(kPatternTile));
    memObject* h = nullptr;
    NewHandleFromData(&h, b.data(), uint32_t(b.size()));
    return h;
}

// Records where its tiles go.
struct TracingPatternFill : RPatternFill {
    void DrawTile(int16_t x, int16_t y) override {
        tiles.push_back({x, y});
        RPatternFill::DrawTile(x, y);
    }
    std::vector<plat::PixelPoint> tiles;
};

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFFE01010;

class Fill : public RoundToolTest {
  protected:
    void SetUp() override {
        RoundToolTest::SetUp();
        previousSource = SetResourceHandleSource(ServeTiles);
        gStageResources = previousSource;
        services.color = dcColorFromRGB(0xE0, 0x10, 0x10);
    }
    void TearDown() override {
        setInput(plat::InputEvent::Kind::MouseUp, 0);
        SetResourceHandleSource(previousSource);
        gStageResources = nullptr;
        RoundToolTest::TearDown();
    }
    // The live keyboard and button as a real press leaves them.
    void setInput(plat::InputEvent::Kind kind, uint16_t modifiers, int32_t where = 0) {
        plat::InputEvent in;
        in.kind = kind;
        in.modifiers = modifiers;
        in.where = {PackedY(where), PackedX(where)};
        plat::events().deliverInput(in);
    }
    // Holds or lets go of the modifier keys (plat::kVKCommand, ...).
    void setKeys(std::initializer_list<uint8_t> codes, bool down) {
        for (uint8_t code : codes) {
            plat::InputEvent in;
            in.kind = down ? plat::InputEvent::Kind::KeyDown : plat::InputEvent::Kind::KeyUp;
            in.keyCode = code;
            plat::events().deliverInput(in);
        }
    }
    void setPixel(int x, int y, uint32_t word) {
        dcPortAt(state.backdropPort)->pixMap()->setPixel(x, y, word);
    }
    // A 1-pixel black square outline from (110, 58) to (139, 87), its
    // inside lined with a ring of `grey` one pixel wide.
    void drawOutline(uint8_t grey = 255) {
        const uint32_t g = 0xFF000000u | uint32_t(grey) << 16 | uint32_t(grey) << 8 | grey;
        for (int i = 0; i < 30; ++i) {
            setPixel(110 + i, 58, kBlack);
            setPixel(110 + i, 87, kBlack);
            setPixel(110, 58 + i, kBlack);
            setPixel(139, 58 + i, kBlack);
        }
        for (int i = 1; i < 29; ++i) {
            setPixel(110 + i, 59, g);
            setPixel(110 + i, 86, g);
            setPixel(111, 58 + i, g);
            setPixel(138, 58 + i, g);
        }
    }
    void pour(RFill& tool, int16_t resource, int32_t at) {
        tool.SetFillResource(resource);
        use(tool, 1);
        driver.press(at);
        driver.release(at);
    }
    ResourceHandleSource previousSource = nullptr;
};

TEST_F(Fill, TheSolidFillPoursUpToTheOutlineWithASoftEdge) {
    // A black bar 2 pixels wide hangs into the square from its top,
    // inside the filled box.
    drawOutline();
    for (int y = 59; y < 75; ++y) {
        setPixel(125, y, kBlack);
        setPixel(126, y, kBlack);
    }
    RSolidFill tool;
    pour(tool, kSolidTile, at(120, 72));
    EXPECT_EQ(canvasPixel(120, 72), kRed);
    EXPECT_EQ(canvasPixel(111, 59), kRed);
    EXPECT_EQ(canvasPixel(138, 86), kRed);
    EXPECT_EQ(canvasPixel(130, 62), kRed);
    // Each side of the bar takes some of the colour; past the
    // outline nothing changes.
    const uint32_t edge = canvasPixel(125, 65);
    EXPECT_NE(edge, kBlack);
    EXPECT_NE(edge, kRed);
    EXPECT_EQ(canvasPixel(108, 72), kWhite);
    EXPECT_EQ(canvasPixel(125, 56), kWhite);
    EXPECT_EQ(canvasPixel(150, 90), kWhite);
    // The release gives every buffer back.
    EXPECT_EQ(tool.Mask(), nullptr);
    EXPECT_EQ(tool.BackupPort(), 0);
    EXPECT_EQ(tool.FillPort(), 0);
    EXPECT_EQ(tool.Pattern(), nullptr);
    EXPECT_TRUE(matchesGolden("fill-solid-square"));
}

TEST_F(Fill, TheModifierKeysChooseTheTolerance) {
    // Squared distances from white: 236 -> 1083, 230 -> 1875. Plain takes
    // below 1530, Shift below 765, Command below 6120.
    struct Case {
        std::initializer_list<uint8_t> keys;
        uint8_t grey;
        bool taken;
    } cases[] = {
        {{}, 236, true},
        {{plat::kVKShift}, 236, false},
        {{}, 230, false},
        {{plat::kVKCommand}, 230, true},
        {{plat::kVKCommand, plat::kVKShift}, 230, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, grey " << int(c.grey));
        fillCanvas(dcColorWhite);
        drawOutline(c.grey);
        setKeys(c.keys, true);
        RSolidFill tool;
        pour(tool, kSolidTile, at(125, 72));
        setKeys(c.keys, false);
        EXPECT_EQ(canvasPixel(111, 72) == kRed, c.taken);
        EXPECT_EQ(canvasPixel(125, 72), kRed);
    }
}

TEST_F(Fill, ThePatternStartsAtTheClipCornerAndFollowsTheDrag) {
    TracingPatternFill tool;
    tool.SetFillResource(kPatternTile);
    use(tool, 1);
    const dcRect clip = tool.ClipBounds();
    setInput(plat::InputEvent::Kind::MouseDown, 0, at(120, 70));
    driver.press(at(120, 70));
    // Tiles lie on the 16-pixel grid from the mask's origin, the clip
    // bounds' top-left.
    ASSERT_FALSE(tool.tiles.empty());
    for (const plat::PixelPoint& p : tool.tiles) {
        EXPECT_EQ(p.x % 16, 0) << p.x;
        EXPECT_EQ(p.y % 16, 0) << p.y;
    }
    auto patternAt = [&](int x, int y) {
        return PatternPixel((x - clip.left) % 16, (y - clip.top) % 16);
    };
    EXPECT_EQ(canvasPixel(120, 70), patternAt(120, 70));
    EXPECT_EQ(canvasPixel(133, 91), patternAt(133, 91));

    tool.tiles.clear();
    advanceMs(20);
    driver.move(at(125, 70));
    ASSERT_FALSE(tool.tiles.empty());
    for (const plat::PixelPoint& p : tool.tiles) {
        EXPECT_EQ(((p.x - 5) % 16 + 16) % 16, 0) << p.x;
        EXPECT_EQ((p.y % 16 + 16) % 16, 0) << p.y;
    }
    EXPECT_EQ(canvasPixel(120, 70), patternAt(115, 70));
    setInput(plat::InputEvent::Kind::MouseUp, 0, at(125, 70));
    driver.release(at(125, 70));
}

TEST_F(Fill, ASixteenPixelTileCoversAHundredPixelMaskInSevenBySeven) {
    // A 20 x 20 canvas: the clip bounds grow by 40 on every side to 100 x 100.
    SetCanvasRect({100, 50, 120, 70});
    const int32_t previous = dcSetPort(state.backdropPort);
    dcFillRect({60, 10, 160, 110}, dcColorWhite, 0);
    dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    TracingPatternFill tool;
    tool.SetFillResource(kPatternTile);
    tool.BeginUseRect(state.backdropPort, -1, {100, 50, 120, 70});
    driver.use(&tool);
    driver.press(at(110, 60));
    EXPECT_EQ(tool.MaskRect(), (dcRect{0, 0, 100, 100}));
    EXPECT_EQ(tool.tiles.size(), 49u);
    EXPECT_EQ(tool.tiles.back(), (plat::PixelPoint{96, 96}));
    driver.release(at(110, 60));
}

TEST_F(Fill, TheSolidFillTakesEachPressColourAndThePatternIgnoresIt) {
    // Two halves split by a black column: each press fills one.
    for (int y = 50; y < 98; ++y)
        setPixel(132, y, kBlack);
    RSolidFill solid;
    pour(solid, kSolidTile, at(110, 70));
    services.color = dcColorFromRGB(0x10, 0x20, 0xF0);
    pour(solid, kSolidTile, at(150, 70));
    EXPECT_EQ(canvasPixel(110, 70), kRed); // the first fill stays
    EXPECT_EQ(canvasPixel(150, 70), 0xFF1020F0u);

    fillCanvas(dcColorWhite);
    RPatternFill pattern;
    services.color = dcColorFromRGB(0xE0, 0x10, 0x10);
    pour(pattern, kPatternTile, at(120, 70));
    const uint32_t first = canvasPixel(120, 70);
    fillCanvas(dcColorWhite);
    services.color = dcColorFromRGB(0x10, 0x20, 0xF0);
    pour(pattern, kPatternTile, at(120, 70));
    EXPECT_EQ(canvasPixel(120, 70), first);
}

TEST_F(Fill, UndoTakesTheFillBack) {
    drawOutline();
    const auto before = canvasPixels();
    RSolidFill tool;
    pour(tool, kSolidTile, at(125, 72));
    ASSERT_NE(canvasPixels(), before);
    ASSERT_GE(undo.RecordCount(), 1u);
    undo.Undo();
    EXPECT_EQ(canvasPixels(), before);
}

TEST_F(Fill, WithoutItsTileThePressChangesNothing) {
    drawOutline();
    const auto before = canvasPixels();
    RSolidFill tool;
    pour(tool, 31000, at(125, 72));
    EXPECT_EQ(canvasPixels(), before);
    EXPECT_EQ(tool.Mask(), nullptr);
}

// A press that cannot have its mask or both ports fills nothing and keeps
// nothing: a clip area wider than a mask can be, and a port table with
// room for the backup port but not the fill port.
TEST_F(Fill, APressWithoutItsBuffersFillsNothingAndKeepsNothing) {
    drawOutline();
    const auto before = canvasPixels();
    {
        RSolidFill tool;
        tool.SetFillResource(kSolidTile);
        tool.BeginUseRect(state.backdropPort, -1, {-16400, 50, 16400, 98});
        tool.MouseDown(at(125, 72), nullptr, nullptr);
        EXPECT_EQ(canvasPixels(), before);
        EXPECT_EQ(tool.Mask(), nullptr);
        EXPECT_EQ(tool.BackupPort(), 0);
        EXPECT_EQ(tool.FillPort(), 0);
        EXPECT_EQ(tool.Pattern(), nullptr);
    }
    std::vector<uint16_t> taken;
    while (const uint16_t port = dcNewMemoryPort(1, 1, 32, nullptr, 0))
        taken.push_back(port);
    ASSERT_GT(taken.size(), 1u);
    dcDisposePort(taken.back());
    taken.pop_back();
    RSolidFill tool;
    tool.SetFillResource(kSolidTile);
    tool.BeginUseRect(state.backdropPort, -1, kCanvas);
    tool.MouseDown(at(125, 72), nullptr, nullptr);
    EXPECT_EQ(canvasPixels(), before);
    EXPECT_EQ(tool.Mask(), nullptr);
    EXPECT_EQ(tool.BackupPort(), 0);
    EXPECT_EQ(tool.FillPort(), 0);
    // The backup port made on the way was given back: its slot is free.
    const uint16_t again = dcNewMemoryPort(1, 1, 32, nullptr, 0);
    EXPECT_NE(again, 0);
    if (again) taken.push_back(again);
    for (uint16_t port : taken)
        dcDisposePort(port);
}

// The bucket's picture, 20 x 10, on a screen that shows the canvas twice
// as large, so the shared cursor factors halve it to 10 x 5. Each case
// puts the pointer somewhere and reads where the picture goes in a 40 x 40
// sprite at (90, 40); rectangles are measured from the sprite's bottom,
// y upward, as DrawCursor takes them.
class FillCursor : public Fill, public RApplicationServices {
  protected:
    void SetUp() override {
        Fill::SetUp();
        previousApp = SetApplicationServices(this);
        add(RTool::kCursorType, RFill::kCursorId,
            cursorRecord(0, 0, 0, vdtest::bitmapRecord(20, 10, 0xFF0000)));
        maker.BuildCursor(RFill::kCursorId);
        ASSERT_NE(maker.CursorImage(), nullptr);
    }
    void TearDown() override {
        maker.RemoveCursor();
        SetApplicationServices(previousApp);
        Fill::TearDown();
    }
    int32_t GetMouseInCanvas() override { return mouse; }
    RFloatRect CanvasToScreenRect(const RFloatRect& r) override {
        return {r.x * 2, r.y * 2, r.width * 2, r.height * 2};
    }
    RFloatRect ScreenToCanvasRect(const RFloatRect& r) override { return r; }
    dcRect GetCanvasRect() override { return kCanvas; }

    // A fill base with nothing to pour, for its own placement.
    struct Bucket : RFill {
        Bucket() : RFill(0) {}
        void RenderFill(int32_t) override {}
    };
    static void expectRect(const RFloatRect& r, const RFloatRect& want) {
        EXPECT_FLOAT_EQ(r.x, want.x);
        EXPECT_FLOAT_EQ(r.y, want.y);
        EXPECT_FLOAT_EQ(r.width, want.width);
        EXPECT_FLOAT_EQ(r.height, want.height);
    }
    RTool maker{kNoToolId};
    int32_t mouse = 0;
    RApplicationServices* previousApp = nullptr;
};

TEST_F(FillCursor, TheBucketSitsRightOfThePointerAndStaysInItsSprite) {
    struct Case {
        const char* name;
        int32_t mouse;
        RFloatRect want;
    } cases[] = {
        // Left edge on x = 110, middle on y = 60: top 17.5 from the
        // sprite's top, so 17.5 up from its bottom.
        {"inside", at(110, 60), {20, 17.5f, 10, 5}},
        // The right edge would reach 45 of 40: moved left by 5.
        {"near the right", at(125, 60), {30, 17.5f, 10, 5}},
        // The bottom would reach 41.5, rounded 42 of 40: moved up by 2.
        {"near the bottom", at(110, 79), {20, 0.5f, 10, 5}},
        // Left of the canvas the pointer is held on its left column.
        {"left of the canvas", at(60, 60), {10, 17.5f, 10, 5}},
        // Above the canvas, on its top row: top 7.5.
        {"above the canvas", at(110, 10), {20, 27.5f, 10, 5}},
    };
    Bucket bucket;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vObject sprite;
        sprite.bounds = {90, 40, 130, 80};
        mouse = c.mouse;
        expectRect(bucket.CursorImageRect(maker.CursorImage(), &sprite), c.want);
        EXPECT_EQ(sprite.bounds, (dcRect{90, 40, 130, 80}));
    }
    vObject sprite;
    EXPECT_FLOAT_EQ(bucket.CursorImageRect(nullptr, &sprite).width, 0);
    EXPECT_FLOAT_EQ(bucket.CursorImageRect(maker.CursorImage(), nullptr).width, 0);
}

TEST_F(FillCursor, ThePatternFillsSpriteEndsAtThePicturesFarCorner) {
    RSolidFill fill;
    // As high as the picture: at the sprite's corner, the sprite kept.
    vObject fits;
    fits.bounds = {100, 60, 110, 65};
    mouse = at(130, 70);
    expectRect(fill.CursorImageRect(maker.CursorImage(), &fits), {0, 0, 10, 5});
    EXPECT_EQ(fits.bounds, (dcRect{100, 60, 110, 65}));

    // Otherwise at the pointer, and the sprite's right and bottom move to
    // the picture's rounded far corner, (120, 62.5) rounded to (120, 63).
    vObject sprite;
    sprite.bounds = {90, 40, 130, 80};
    mouse = at(110, 60);
    expectRect(fill.CursorImageRect(maker.CursorImage(), &sprite), {20, 0.5f, 10, 5});
    EXPECT_EQ(sprite.bounds, (dcRect{90, 40, 120, 63}));
}

TEST_F(FillCursor, TheCursorDrawsThePictureBesideThePointer) {
    // The fill tool's own sprite from a press; the pointer then moves.
    Bucket bucket;
    use(bucket, 1);
    mouse = at(120, 70);
    bucket.MouseDown(at(120, 70), nullptr, nullptr);
    vObject* sprite = voFindById(int16_t(bucket.CursorSpriteId()));
    ASSERT_NE(sprite, nullptr);
    const dcRect b = sprite->bounds;
    mouse = at(b.left + 5, b.top + 20);
    dcSetPort(stagePort);
    dcFillRect(b, dcColorWhite, 0);
    bucket.DrawCursor(sprite);
    // Ten columns of red from the pointer's, five rows about its row.
    EXPECT_EQ(pixel(b.left + 5, b.top + 19), 0xFFFF0000u);
    EXPECT_EQ(pixel(b.left + 14, b.top + 20), 0xFFFF0000u);
    EXPECT_EQ(pixel(b.left + 4, b.top + 19), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(b.left + 15, b.top + 19), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(b.left + 8, b.top + 16), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(b.left + 8, b.top + 23), 0xFFFFFFFFu);
    bucket.RemoveCursor();
}

} // namespace
