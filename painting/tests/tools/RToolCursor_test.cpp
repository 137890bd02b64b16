// The tool's cursor sprite on a started stage: the circle, pictures from
// 'tCUR' records with and without a colour layer, records that do not hold
// together, following the pointer, and its removal.

#include "painting/tests/ToolTestSupport.h"
#include "painting/tools/ToolCursorRecord.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "vdriver/vObject.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace painttest;
using vdtest::Bytes;

// The picture tests store their record under this id and pass it to BuildCursor. An id of 0, or
// one without a record, gives the circle instead.
constexpr int16_t kPictureCursor = 10003;
// The stage fixture's colour.
constexpr uint32_t kBackdrop = 0xFF000080;

// The mouse where the test puts it.
struct Mouse : RApplicationServices {
    int32_t GetMouseInCanvas() override { return point; }
    // Position and size are both scaled, so at zoom 2 a canvas rectangle 4 wide is 8 wide on the
    // screen.
    RFloatRect CanvasToScreenRect(const RFloatRect& r) override {
        return {r.x * zoom, r.y * zoom, r.width * zoom, r.height * zoom};
    }
    RFloatRect ScreenToCanvasRect(const RFloatRect& r) override { return r; }
    dcRect GetCanvasRect() override { return vdtest::kStage; }
    // This is the middle of the rectangle from (100, 100) to (110, 110) that many of the tests
    // use, so the pointer starts at the centre of the tool.
    int32_t point = at(105, 105);
    float zoom = 1;
};

struct OutlinedTool : RTool {
    OutlinedTool() : RTool(kNoToolId) {}
    // A picture cursor of this tool also gets the brush outline, drawn into the sprite's layer.
    void DrawCursorExtras(plat::VectorContext* context) override { DrawBrushOutline(context); }
};

class ToolCursor : public ToolTest {
  protected:
    void SetUp() override {
        ToolTest::SetUp();
        previousApp = SetApplicationServices(&mouse);
    }
    // The services point at a member of this fixture, so the previous ones go back before the
    // fixture is destroyed; otherwise the pointer would outlive the object.
    void TearDown() override {
        SetApplicationServices(previousApp);
        ToolTest::TearDown();
    }
    vObject* sprite(const RTool& tool) { return voFindById(int16_t(tool.CursorSpriteId())); }
    // The first and last objects are the fixed ends of the stage's list and are not counted, so a
    // stage without sprites gives 0.
    int spritesOnStage() {
        int n = 0;
        for (vObject* o = state.firstObject; o; o = o->next)
            if (o != state.firstObject && o != state.lastObject) ++n;
        return n;
    }
    // The port is not checked here, so the tool must already have a layer. The pixel has its alpha
    // in the top byte and its colours premultiplied by it.
    uint32_t layerPixel(const RTool& tool, int x, int y) {
        return dcPortAt(tool.CursorPort())->pixMap()->pixel(x, y);
    }
    Mouse mouse;
    RApplicationServices* previousApp = nullptr;
};

TEST_F(ToolCursor, ACircleOfATwoPixelRectangleHasTheRadiusOfHalfItsPort) {
    RTool tool(kNoToolId);
    tool.SetToolRect({100, 100, 102, 102});
    tool.BuildCursor(0);
    vObject* s = sprite(tool);
    ASSERT_NE(s, nullptr);
    // The tool rectangle grows by one pixel on each side, which makes a 4 x 4 sprite out of a 2 x
    // 2 brush.
    EXPECT_EQ(s->bounds, (dcRect{99, 99, 103, 103}));
    // Radius 2 about the middle of the 4 x 4 layer reaches its corners; the
    // rectangle's own half width, 1, would not.
    EXPECT_GT(layerPixel(tool, 0, 0) >> 24, 0x40u);
    // The sprite may go half its size, 2 pixels, past each edge of the 640 x 480 stage, so its
    // middle can reach the very edge.
    EXPECT_EQ(s->dragLimits, (dcRect{-2, -2, 642, 482}));
    EXPECT_EQ(tool.CursorImage(), nullptr);
}

TEST_F(ToolCursor, ACircleIsTheBrushSizeWithAWhiteRingInsideTheBlack) {
    RTool tool(kNoToolId);
    tool.SetToolRect({100, 100, 120, 120});
    tool.BuildCursor(0);
    // The layer is 22 x 22, the rings about (11, 11): black at radius 10,
    // white at 9.3, smoothed; inside and outside them nothing.
    const uint32_t outer = layerPixel(tool, 0, 11), middle = layerPixel(tool, 1, 11),
                   inner = layerPixel(tool, 2, 11);
    // Column 0 lies 10 to 11 pixels from the centre and catches the outer half of the black ring.
    // Column 1, at 9 to 10, gets both rings, and column 2, at 8 to 9, the inner part of the white
    // one.
    EXPECT_GT(outer >> 24, 0u);
    EXPECT_EQ(outer & 0xFFFFFF, 0u); // black
    EXPECT_GT(middle >> 24, 0xC0u);
    EXPECT_LT(middle & 0xFF, 0x80u); // mostly black over white
    EXPECT_GT(inner >> 24, 0u);
    // Premultiplied white has each colour equal to its alpha, so this holds however little of the
    // pixel the ring covers.
    EXPECT_EQ(inner & 0xFF, inner >> 24); // white, premultiplied
    EXPECT_EQ(layerPixel(tool, 11, 11), 0u);
    EXPECT_EQ(layerPixel(tool, 0, 0), 0u);
}

TEST_F(ToolCursor, TheSpriteFollowsThePointerAndIsGoneAtTheRelease) {
    const Bytes before = stageBytes();
    RTool tool(kNoToolId);
    tool.SetToolRect({100, 100, 110, 110});
    mouse.point = at(105, 105);
    tool.BuildCursor(0);
    vdScreenUpdate(true);
    EXPECT_NE(stageBytes(), before);
    EXPECT_NE(pixel(105, 100), kBackdrop); // the ring's top

    // The tool is not called after the pointer moves; the screen update alone brings the sprite
    // along. It is 12 pixels on a side, so its corner comes to 205 - 6 = 199 and 155 - 6 = 149.
    mouse.point = at(205, 155);
    vdScreenUpdate(true);
    EXPECT_EQ(sprite(tool)->bounds, (dcRect{199, 149, 211, 161}));
    EXPECT_NE(pixel(205, 150), kBackdrop);
    EXPECT_EQ(pixel(105, 100), kBackdrop); // the old place is painted over

    tool.MouseUp(mouse.point, nullptr);
    EXPECT_FALSE(tool.HasCursor());
    EXPECT_EQ(spritesOnStage(), 0);
    // The sprite is already off the list, but its ring leaves the stage with this update.
    vdScreenUpdate(true);
    EXPECT_EQ(stageBytes(), before);
}

TEST_F(ToolCursor, ASecondCursorReplacesTheFirst) {
    RTool tool(kNoToolId);
    tool.SetToolRect({100, 100, 110, 110});
    tool.BuildCursor(0);
    // The first cursor's own message is dropped, so the list below holds what the replacement
    // sent, in its order.
    services.application.clear();
    tool.BuildCursor(0);
    EXPECT_EQ(spritesOnStage(), 1);
    EXPECT_NE(sprite(tool), nullptr);
    // The old sprite's removal resumes the automatic help; the new one
    // suspends it again.
    EXPECT_EQ(services.application,
              (std::vector<uint32_t>{kMsgResumeAutoHelp, kMsgSuspendAutoHelp}));
}

TEST_F(ToolCursor, RemovingWithoutASpriteOnlyTellsTheApplication) {
    RTool tool(kNoToolId);
    const Bytes before = stageBytes();
    // The resume message goes out even though there was no sprite to remove.
    tool.RemoveCursor();
    EXPECT_EQ(services.application, (std::vector<uint32_t>{kMsgResumeAutoHelp}));
    EXPECT_EQ(spritesOnStage(), 0);
    vdScreenUpdate(true);
    EXPECT_EQ(stageBytes(), before);
}

TEST_F(ToolCursor, APictureCursorPutsItsHotSpotOnTheToolsCentre) {
    add(RTool::kCursorType, kPictureCursor, cursorRecord(0, 0, 0, vdtest::bitmapRecord(4, 4, 0xFF0000)));
    RTool tool(kNoToolId);
    tool.SetToolRect({100, 100, 110, 110});
    tool.BuildCursor(kPictureCursor);
    vObject* s = sprite(tool);
    ASSERT_NE(s, nullptr);
    // The picture from (105, 105), grown to hold the tool rectangle and a
    // pixel round it.
    EXPECT_EQ(s->bounds, (dcRect{99, 99, 111, 111}));
    // The handle holds a bitmap header followed directly by 32-bit pixels. The record's 0xFF0000
    // comes out with full alpha added, as 0xFFFF0000.
    ASSERT_NE(tool.CursorImage(), nullptr);
    const uint8_t* image = static_cast<const uint8_t*>(memDerefHandle(tool.CursorImage()));
    const bmHeader h = bmReadHeader(image);
    EXPECT_EQ(h.width, 4);
    EXPECT_EQ(h.height, 4);
    EXPECT_EQ(bmRead32(image + bmHeaderSize), 0xFFFF0000u);
    // The picture is drawn from the sprite's middle, up and to the right.
    vdScreenUpdate(true);
    // Four columns from 105 make 108 the last one, and row 104 is the one just above the middle.
    // Row 106 lies below the picture and keeps the backdrop, although the sprite covers it.
    EXPECT_EQ(pixel(105, 102), 0xFFFF0000u);
    EXPECT_EQ(pixel(108, 104), 0xFFFF0000u);
    EXPECT_EQ(pixel(105, 106), kBackdrop);
}

TEST_F(ToolCursor, AColourLayerIsTintedWithTheCurrentColour) {
    // The colour is set before BuildCursor, which makes the tinted image.
    services.color = dcColorFromRGB(0, 0, 255);
    // The mask marks the first of the four pixels and leaves the others at zero, so one picture
    // shows both outcomes.
    const std::vector<uint32_t> mask = {0x0000FFFF, 0, 0, 0};
    add(RTool::kCursorType, kPictureCursor,
        cursorRecord(1, 1, 2, vdtest::bitmapRecord(2, 2, 0xFF0000),
                     vdtest::bitmapRecord(2, 2, 0, &mask)));
    RTool tool(kNoToolId);
    tool.SetToolRect({100, 100, 104, 104});
    tool.BuildCursor(kPictureCursor);
    ASSERT_NE(tool.CursorImage(), nullptr);
    const uint8_t* pixels =
        static_cast<const uint8_t*>(memDerefHandle(tool.CursorImage())) + bmHeaderSize;
    EXPECT_EQ(bmRead32(pixels), 0xFF0000FFu);     // under the mask: the colour
    EXPECT_EQ(bmRead32(pixels + 4), 0xFFFF0000u); // elsewhere the picture
}

TEST_F(ToolCursor, TheOutlineLayerIsDrawnAroundTheToolRectangle) {
    // From the hot spot at (110, 110) this picture reaches only to 112, well inside the tool
    // rectangle, so the bounds below come from the rectangle and its margin alone.
    add(RTool::kCursorType, kPictureCursor, cursorRecord(0, 0, 0, vdtest::bitmapRecord(2, 2, 0xFF0000)));
    OutlinedTool tool;
    tool.SetToolRect({100, 100, 120, 120});
    tool.BuildCursor(kPictureCursor);
    vObject* s = sprite(tool);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->bounds, (dcRect{99, 99, 121, 121}));
    // The outline's ring about the tool rectangle's middle.
    EXPECT_GT(layerPixel(tool, 1, 11) >> 24, 0xC0u);
    EXPECT_EQ(layerPixel(tool, 11, 11), 0u);
    // For this 22-pixel sprite the limits are -12, -11, 651 and 492: 12 pixels past the left and
    // bottom edges, but 11 past the top and right, unlike the circle's even margin.
    EXPECT_EQ(s->dragLimits, (dcRect{-12, 11 - 22, 640 + 22 - 11, 480 + 12}));
}

TEST_F(ToolCursor, APictureKeepsItsSizeOnAScaledScreen) {
    mouse.zoom = 2;
    add(RTool::kCursorType, kPictureCursor, cursorRecord(4, 4, 0, vdtest::bitmapRecord(8, 8, 0xFF0000)));
    RTool tool(kNoToolId);
    // The tool rectangle with its margin is the same square, 99 to 103. A picture kept at 8 canvas
    // pixels with its hot spot at 4 would run from 97 to 105 and widen the bounds.
    tool.SetToolRect({100, 100, 102, 102});
    tool.BuildCursor(kPictureCursor);
    // Half the size on the canvas, the hot spot halved too: (99, 99) to
    // (103, 103).
    EXPECT_EQ(sprite(tool)->bounds, (dcRect{99, 99, 103, 103}));
    // The rectangle is relative to the sprite: the picture starts at its left edge, 0, and not at
    // 99.
    const RFloatRect r = tool.CursorImageRect(tool.CursorImage(), sprite(tool));
    EXPECT_FLOAT_EQ(r.width, 4);
    EXPECT_FLOAT_EQ(r.x, 0);
}

// Records that do not hold together give the circle.
TEST_F(ToolCursor, AMissingOrBrokenRecordGivesTheCircle) {
    const Bytes image = vdtest::bitmapRecord(4, 4, 0xFF0000);
    Bytes offsetPast = cursorRecord(0, 0, 0, image);
    // The image offset is stored at byte 16 of the record's 24-byte header, and the colour layer's
    // at byte 20.
    bmWrite32(&offsetPast[16], 4000);
    Bytes imageCut = cursorRecord(0, 0, 0, image);
    // One byte less is enough: the image's header then promises more than the record holds.
    imageCut.resize(imageCut.size() - 1);
    // The flags ask for a colour layer, but none is put into the record.
    Bytes layerMissing = cursorRecord(0, 0, 2, image);
    Bytes offsetWraps = cursorRecord(0, 0, 0, image);
    // This is 4 below the top of 32 bits, so a sum in 32 bits wraps round: with a size of 8 the
    // end would come out as 4 and seem to lie inside the record.
    bmWrite32(&offsetWraps[16], 0xFFFFFFFC);
    Bytes huge = cursorRecord(0, 0, 0, vdtest::bitmapRecord(2, 2, 0));
    // The image begins at byte 24, so this overwrites the first field of its own header and leaves
    // the record's header intact.
    bmWrite16(&huge[24], 5000);
    const std::pair<const char*, Bytes> cases[] = {
        {"shorter than its header", Bytes(20, 0)},
        {"image offset past the end", offsetPast},
        {"image cut short", imageCut},
        {"colour layer missing", layerMissing},
        {"offset wrapping round", offsetWraps},
        {"picture too large", huge},
    };
    // Each record gets an id of its own, 11000 to 11005, so no case can pick up the record of the
    // one before it.
    int16_t id = 11000;
    for (const auto& [name, record] : cases) {
        add(RTool::kCursorType, id, record);
        RTool tool(kNoToolId);
        tool.SetToolRect({100, 100, 110, 110});
        tool.BuildCursor(id);
        ASSERT_NE(sprite(tool), nullptr) << name;
        EXPECT_EQ(sprite(tool)->bounds, (dcRect{99, 99, 111, 111})) << name;
        EXPECT_EQ(tool.CursorImage(), nullptr) << name;
        // The circle is drawn into a layer, so a port together with no image shows that the tool
        // fell back to it.
        EXPECT_NE(tool.CursorPort(), 0) << name;
        ++id;
    }
    RTool tool(kNoToolId);
    tool.SetToolRect({100, 100, 110, 110});
    // Nothing is stored under this id, which covers the missing record as opposed to a broken one.
    tool.BuildCursor(12345);
    EXPECT_EQ(tool.CursorImage(), nullptr);
    EXPECT_NE(tool.CursorPort(), 0);
}

TEST_F(ToolCursor, WithoutALayerTheSpriteFramesTheToolRectangle) {
    // Without a layer the frame is drawn straight into the current port, so that has to be the
    // stage's for the pixels to be found there.
    dcSetPort(stagePort);
    struct Bare : RTool {
        Bare() : RTool(kNoToolId) {}
    } bare;
    bare.SetToolRect({200, 200, 210, 210});
    // This object stands in no stage list; it only lends DrawCursor its bounds, the tool rectangle
    // grown by one pixel.
    vObject lone;
    lone.bounds = {199, 199, 211, 211};
    bare.DrawCursor(&lone);
    // The black frame runs along the rectangle's top row, 200, with the white one directly inside
    // it.
    EXPECT_EQ(pixel(205, 200), 0xFF000000u);
    EXPECT_EQ(pixel(205, 201), 0xFFFFFFFFu);
}

TEST(ToolCursorRecord, ReadsTheHotSpotAndWhereTheRecordsLie) {
    const Bytes image = vdtest::bitmapRecord(3, 2, 0);
    const Bytes layer = vdtest::bitmapRecord(1, 1, 0);
    // The negative hot spot checks that the coordinates are read as signed. The image follows the
    // 24-byte header and the layer follows the image, which gives the offsets expected below.
    const Bytes b = cursorRecord(-3, 7, 5, image, layer);
    RToolCursorRecord r;
    ASSERT_TRUE(ReadToolCursorRecord(b.data(), b.size(), &r));
    EXPECT_EQ(r.hotX, -3);
    EXPECT_EQ(r.hotY, 7);
    EXPECT_EQ(r.imageOffset, 24u);
    EXPECT_EQ(r.imageSize, image.size());
    EXPECT_TRUE(r.hasColorLayer);
    EXPECT_EQ(r.colorOffset, 24 + image.size());
    EXPECT_EQ(r.colorSize, layer.size());
    // Flags 0 and 1 mean no colour layer, whatever its offset says.
    Bytes plain = cursorRecord(0, 0, 1, image);
    // The offset points far past the end, yet the record is accepted, since the flags say that it
    // is not used.
    bmWrite32(&plain[20], 99999);
    ASSERT_TRUE(ReadToolCursorRecord(plain.data(), plain.size(), &r));
    EXPECT_FALSE(r.hasColorLayer);
}

// Records the fuzzer found, kept as fixtures: each is refused whole.
TEST(ToolCursorRecord, TheFuzzFindsAreRefused) {
    const std::filesystem::path bad = std::filesystem::path(DAUBERY_TEST_FIXTURES) / "bad";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(bad)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses round the first iterator keep this from being parsed as the
        // declaration of a function.
        const Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        RToolCursorRecord r;
        EXPECT_FALSE(ReadToolCursorRecord(b.data(), b.size(), &r)) << entry.path();
        // The image maker is given the same bytes directly and has to refuse them too, returning
        // no handle.
        EXPECT_EQ(MakeToolCursorImage(b.data(), b.size(), 0, &r), nullptr) << entry.path();
        ++files;
    }
    // An empty folder would run the loop zero times and pass without testing anything.
    EXPECT_GT(files, 0);
}

} // namespace
