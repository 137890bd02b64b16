/*
 * Draws into small ports and compares the resulting pixels, mostly one by one. A test makes a port
 * with current(), which also makes it the one that later calls draw into, and reads its surface
 * directly instead of through the drawing calls. The tests cover copying, clipping, pens, shapes,
 * patterns, tinted bitmaps and theme text, together with the error codes for a missing port, a bad
 * mode or an unusable bitmap. Clip and pen settings stay with the port between calls, so the order
 * of steps inside a test matters.
 */
#include "framework/drawing/dcDraw.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/graphics/regions.h"
#include "framework/tests/bitmaps/BitmapBuilders.h"
#include "framework/tests/bitmaps/BitmapPortTest.h"

#include <cstring>

namespace {

class DrawingTest : public BitmapPortTest {
  protected:
    // The port must exist, since the lookup is dereferenced unchecked. The reference is to the
    // port's own pixels, so writing through it changes the port.
    plat::Surface& pixels(uint16_t port) { return *dcPortAt(port)->pixMap(); }
    // For 8-bit ports, where a pixel is one byte. It goes row by row and writes just the visible
    // width.
    void fill8(uint16_t port, uint8_t v) {
        plat::Surface& s = pixels(port);
        for (int y = 0; y < s.height(); ++y)
            std::memset(s.row(y), v, size_t(s.width()));
    }
    // The pixels of a 32-bit port as '#' (black), '.' (white) or '?' rows.
    std::string picture(uint16_t port) {
        const plat::Surface& s = pixels(port);
        std::string out;
        for (int y = 0; y < s.height(); ++y) {
            for (int x = 0; x < s.width(); ++x) {
                const uint32_t v = s.pixel(x, y) & 0xFFFFFF;
                out += v == 0 ? '#' : v == 0xFFFFFF ? '.' : '?';
            }
            out += '\n';
        }
        return out;
    }
};

} // namespace

TEST_F(DrawingTest, WithoutACurrentPort) {
    EXPECT_EQ(dcClipRect({0, 0, 1, 1}), dcErrNoPort);
    EXPECT_EQ(dcFillRect({0, 0, 1, 1}, dcColorBlack, 0), dcErrNoPort);
    EXPECT_EQ(dcSwapClipRegion(nullptr), nullptr);
    // Setters normally return the former value, so 0xFFFF marks the failure. The getters answer
    // black, which is also a real colour, and dcGetLastError() tells the two apart.
    EXPECT_EQ(dcSetPenMode(1), 0xFFFF);
    EXPECT_EQ(dcSetPenSize(1), 0xFFFF);
    EXPECT_EQ(dcGetPixel(0, 0), dcColorBlack);
    EXPECT_EQ(dcGetForeColor(), dcColorBlack);
    EXPECT_EQ(dcGetLastError(), dcErrNoPort);
}

TEST_F(DrawingTest, CopyBitsBetweenEightBitPorts) {
    const uint16_t src = current(4, 1, 8);
    plat::Surface& s = pixels(src);
    const uint8_t row[4] = {0, 5, 0, 7};
    std::memcpy(s.row(0), row, 4);
    const uint16_t dst = current(4, 1, 8);
    fill8(dst, 9);
    // Mode 8 leaves out source pixels of value 0, so the 9s show through at columns 0 and 2. Mode
    // 0 below copies the zeros too.
    EXPECT_EQ(dcCopyBits(dst, src, {0, 0, 4, 1}, {0, 0, 4, 1}, 8), 0);
    EXPECT_EQ(std::vector<uint8_t>(pixels(dst).row(0), pixels(dst).row(0) + 4),
              (std::vector<uint8_t>{9, 5, 9, 7}));
    EXPECT_EQ(dcCopyBits(dst, src, {0, 0, 4, 1}, {0, 0, 4, 1}, 0), 0);
    EXPECT_EQ(std::vector<uint8_t>(pixels(dst).row(0), pixels(dst).row(0) + 4),
              (std::vector<uint8_t>{0, 5, 0, 7}));
    // Shifted by one: the part outside the source copies nothing.
    fill8(dst, 9);
    // Column x takes source column x - 1: column 0 keeps its 9, columns 1 to 3 get 0, 5, 0, and
    // the 7 would land in column 4, outside the port.
    EXPECT_EQ(dcCopyBits(dst, src, {1, 0, 5, 1}, {0, 0, 4, 1}, 0), 0);
    EXPECT_EQ(std::vector<uint8_t>(pixels(dst).row(0), pixels(dst).row(0) + 4),
              (std::vector<uint8_t>{9, 0, 5, 0}));
    // An empty clip copies nothing and answers 0.
    fill8(dst, 9);
    // dcSetClipRect works on the current port, so dst has to be that port.
    dcSetPort(dst);
    dcSetClipRect({0, 0, 0, 0});
    EXPECT_EQ(dcCopyBits(dst, src, {0, 0, 4, 1}, {0, 0, 4, 1}, 0), 0);
    EXPECT_EQ(pixels(dst).row(0)[1], 9);
    // The clip is still empty here, yet a bad port number and a bad mode are reported rather than
    // answered with 0.
    EXPECT_EQ(dcCopyBits(dst, 99, {0, 0, 4, 1}, {0, 0, 4, 1}, 0), dcErrNoPort);
    EXPECT_EQ(dcCopyBits(dst, src, {0, 0, 4, 1}, {0, 0, 4, 1}, 10), dcErrBadMode);
}

TEST_F(DrawingTest, CopyBitsBetweenDeepPortsAndScaled) {
    const uint16_t src = current(2, 2, 32);
    plat::Surface& s = pixels(src);
    s.setPixel(0, 0, 0xFFFF0000);
    s.setPixel(1, 0, 0xFF00FF00);
    s.setPixel(0, 1, 0xFF0000FF);
    s.setPixel(1, 1, 0xFFFFFFFF);
    const uint16_t dst = current(4, 4, 32);
    // Lands in the middle of the 4 by 4 port. Pixel (0, 0) is outside the target and keeps the 0
    // that a new port starts with.
    EXPECT_EQ(dcCopyBits(dst, src, {1, 1, 3, 3}, {0, 0, 2, 2}, 0), 0);
    EXPECT_EQ(pixels(dst).pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(pixels(dst).pixel(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(pixels(dst).pixel(0, 0), 0u);
    // Transparent mode leaves white out.
    EXPECT_EQ(dcCopyBitsScaled(dst, src, {0, 0, 4, 4}, {0, 0, 2, 2}, 8, 0), 0);
    EXPECT_EQ(pixels(dst).pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixels(dst).pixel(3, 1), 0xFF00FF00u);
    EXPECT_EQ(pixels(dst).pixel(3, 3), 0u); // the white quarter left the old pixels
    EXPECT_EQ(pixels(dst).pixel(2, 2), 0xFFFFFFFFu);
}

TEST_F(DrawingTest, ClipFunctions) {
    const uint16_t port = current(6, 6, 32);
    EXPECT_EQ(dcSetClipRect({1, 1, 5, 5}), 0);
    // Narrows the clip instead of replacing it: {1, 1, 5, 5} and {3, 0, 6, 6} share {3, 1, 5, 5}.
    EXPECT_EQ(dcClipRect({3, 0, 6, 6}), 0);
    memObject* region = rgnNew();
    EXPECT_EQ(dcGetClipRegion(region), 0);
    uint16_t count = 0;
    const dcRect* r = rgnRects(region, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(r[0], (dcRect{3, 1, 5, 5}));
    EXPECT_EQ(dcFillRect({0, 0, 6, 6}, dcColorWhite, 0), 0);
    // The new port is all zero and reads as black, so the white cells are exactly the clip:
    // columns 3 and 4 in rows 1 to 4.
    EXPECT_EQ(picture(port), "######\n###..#\n###..#\n###..#\n###..#\n######\n");
    // Swapping gives the caller the old region and the port the new one.
    memObject* mine = rgnNew();
    rgnSetRect(mine, {0, 0, 1, 1});
    // After the swap the port has mine, so the test disposes of old and leaves mine alone.
    memObject* old = dcSwapClipRegion(mine);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(dcFillRect({0, 0, 6, 6}, dcColorWhite, 0), 0);
    EXPECT_EQ(pixels(port).pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    rgnDispose(old);
    // Unlike the swap, this leaves region with the caller, who disposes of it below.
    EXPECT_EQ(dcSetClipRegion(region), 0);
    dcClipRegion(region);
    rgnDispose(region);
}

TEST_F(DrawingTest, PensAndShapes) {
    const uint16_t port = current(7, 5, 32);
    // A new port reads as black, so it is whitened before black ink can show.
    dcFillRect({0, 0, 7, 5}, dcColorWhite, 0);
    dcPenState state;
    EXPECT_EQ(dcGetPenState(&state), 0);
    EXPECT_EQ(state.size, 1);
    EXPECT_EQ(state.color, dcColorBlack);
    // Size 0 stores 0 and draws with a one-pixel pen.
    EXPECT_EQ(dcSetPenSize(0), 1);
    dcGetPenState(&state);
    EXPECT_EQ(state.size, 0);
    dcMoveTo(0, 0);
    dcLineTo(6, 0);
    EXPECT_EQ(picture(port).substr(0, 8), "#######\n");
    EXPECT_EQ(picture(port).substr(8, 8), ".......\n");
    // The pen state comes back as set, its position from the record.
    dcPenState next{2, 3, dcColorFromRGB(1, 2, 3), 3, 2};
    EXPECT_EQ(dcSetPenState(next), 0);
    dcGetPenState(&state);
    EXPECT_EQ(state.color, next.color);
    EXPECT_EQ(state.mode, 3);
    EXPECT_EQ(state.size, 2);
    // The setters return what they replace, so these lines check the record once more and also put
    // the pen back to black, mode 0 and size 1 for the frames below.
    EXPECT_EQ(dcSetPenColor(dcColorBlack), next.color);
    EXPECT_EQ(dcSetPenMode(0), 3);
    dcSetPenSize(1);

    dcFillRect({0, 0, 7, 5}, dcColorWhite, 0);
    EXPECT_EQ(dcFillOval({0, 0, 7, 5}, dcColorBlack, 0), 0);
    // Pixels whose centres lie inside the ellipse.
    EXPECT_EQ(picture(port), ".#####.\n#######\n#######\n#######\n.#####.\n");
    // Inverting must touch the same pixels as filling, or black or white specks would remain at
    // the edge.
    EXPECT_EQ(dcInvertOval({0, 0, 7, 5}), 0);
    EXPECT_EQ(picture(port), ".......\n.......\n.......\n.......\n.......\n");
    EXPECT_EQ(dcFrameOval({0, 0, 7, 5}), 0);
    EXPECT_EQ(picture(port), ".#####.\n##...##\n#.....#\n##...##\n.#####.\n");
    // A null pattern gives a solid frame. It is drawn over the oval's frame, so just the four
    // corners change.
    EXPECT_EQ(dcFrameRect({0, 0, 7, 5}, nullptr), 0);
    EXPECT_EQ(picture(port), "#######\n##...##\n#.....#\n##...##\n#######\n");
    EXPECT_EQ(dcEraseRect({0, 0, 7, 5}), 0);
    EXPECT_EQ(picture(port), ".......\n.......\n.......\n.......\n.......\n");
    EXPECT_EQ(dcSetPixel(dcColorBlack, 3, 2), 0);
    EXPECT_EQ(dcGetPixel(3, 2), dcColorBlack);
    EXPECT_EQ(dcGetPixel(2, 2), dcColorWhite);
    EXPECT_EQ(dcFillRect({0, 0, 7, 5}, dcColorBlack, 12), dcErrBadMode);
}

// Pattern A inks the pixels whose column and row fall in the same half of
// their 8-pixel cell; B, drawn over it in grey, the others, so the two make
// a two-tone dash and the inside stays.
TEST_F(DrawingTest, PatternedFramesInkOnlyThePatternsPixels) {
    const uint16_t port = current(12, 10, 32);
    dcFillRect({0, 0, 12, 10}, dcColorWhite, 0);
    // The frame covers columns 1 to 10 and rows 1 to 8. Cells are counted from the port's origin,
    // not from the frame's corner, so the first dash is columns 1 to 3 and the next begins at
    // column 8.
    EXPECT_EQ(dcFrameRect({1, 1, 11, 9}, dcDashPatternA), 0);
    EXPECT_EQ(picture(port), "............\n"
                             ".###....###.\n"
                             ".#........#.\n"
                             ".#........#.\n"
                             "............\n"
                             "............\n"
                             "............\n"
                             "............\n"
                             ".###....###.\n"
                             "............\n");
    // Frames take the pen's colour, and grey reads as '?' in the picture, which keeps the two
    // patterns apart.
    dcSetPenColor(dcColorFromRGB(128, 128, 128));
    EXPECT_EQ(dcFrameRect({1, 1, 11, 9}, dcDashPatternB), 0);
    dcSetPenColor(dcColorBlack);
    EXPECT_EQ(picture(port), "............\n"
                             ".###????###.\n"
                             ".#........#.\n"
                             ".#........#.\n"
                             ".?........?.\n"
                             ".?........?.\n"
                             ".?........?.\n"
                             ".?........?.\n"
                             ".###????###.\n"
                             "............\n");
    // The pen's mode applies to the inked pixels only: xor turns them back.
    dcSetPenMode(3);
    EXPECT_EQ(dcFrameRect({1, 1, 11, 9}, dcDashPatternA), 0);
    dcSetPenMode(0);
    // A row is 13 characters with its newline, so 13 is the start of row 1. The black dashes are
    // white again and the grey ones untouched.
    EXPECT_EQ(picture(port).substr(13, 12), "....????....");
    // An all-clear pattern draws nothing.
    const uint8_t clear[8] = {};
    dcFillRect({0, 0, 12, 10}, dcColorWhite, 0);
    EXPECT_EQ(dcFrameRect({1, 1, 11, 9}, clear), 0);
    std::string white;
    for (int y = 0; y < 10; ++y) white += "............\n";
    EXPECT_EQ(picture(port), white);
}

TEST_F(DrawingTest, DottedLinesStayInTheClip) {
    const uint16_t port = current(12, 6, 32);
    dcFillRect({0, 0, 12, 6}, dcColorWhite, 0);
    const int16_t ys[2] = {2, 5};
    EXPECT_EQ(dcDrawDottedLines(4, 6, 2, ys, {0, 0, 12, 6}, dcColorBlack), 0);
    // A 2-pixel pen from x to x + 1 every 4 pixels (3 wide, 2 high, moved
    // up and left by the thick-pen rule): the first line from x 4 to the
    // clip's right, the last from its left to x 6.
    EXPECT_EQ(picture(port), "..###.###...\n"
                             "..###.###...\n"
                             "............\n"
                             "#.###.......\n"
                             "#.###.......\n"
                             "............\n");
    // The lines were drawn with a 2-pixel pen, but the port's own pen must come back as it was.
    dcPenState state;
    dcGetPenState(&state);
    EXPECT_EQ(state.size, 1);
    EXPECT_EQ(state.color, dcColorBlack);
    (void)port;
}

TEST_F(DrawingTest, TintedBitmap) {
    const uint16_t port = current(3, 1, 32);
    plat::Surface& s = pixels(port);
    for (int x = 0; x < 3; ++x)
        s.setPixel(x, 0, 0x11204060);
    // b0 b1 b2 b3: weight b3, added b1, tint scale b2.
    bmtest::Bytes r = bmtest::header(3, 1, 12, bmDepth32);
    // Three pixels of four bytes, which makes the 12 bytes per row given in the header. The middle
    // one has an added value of 10 but weight 0, so that value must not show.
    bmtest::append(r, {0, 0, 255, 255, /**/ 0, 10, 0, 0, /**/ 0, 0, 255, 128});
    EXPECT_EQ(dcDrawTintedBitmap(0, 0, r.data(), dcColorFromRGB(255, 128, 0), nullptr), 0);
    EXPECT_EQ(s.pixel(0, 0), 0x11FF8000u); // full weight: the tint
    EXPECT_EQ(s.pixel(1, 0), 0x11204060u); // weight 0: untouched
    // Half weight: (t - d) * 128 / 255 + d.
    EXPECT_EQ(s.pixel(2, 0), 0x11906030u);
    // The clip rectangle limits it.
    for (int x = 0; x < 3; ++x)
        s.setPixel(x, 0, 0x11204060);
    const dcRect clip{1, 0, 3, 1};
    EXPECT_EQ(dcDrawTintedBitmap(0, 0, r.data(), dcColorFromRGB(255, 128, 0), &clip), 0);
    // Column 0 has full weight but lies left of the clip, so it keeps the old value.
    EXPECT_EQ(s.pixel(0, 0), 0x11204060u);
    bmtest::Bytes eight = bmtest::header(3, 1, 3, bmDepth8);
    bmtest::append(eight, {1, 2, 3});
    // An 8-bit bitmap has no weight or scale bytes and is refused.
    EXPECT_EQ(dcDrawTintedBitmap(0, 0, eight.data(), dcColorBlack, nullptr), dcErrBitmapInvalid);
}

TEST_F(DrawingTest, ThemeTextStaysInItsRectangle) {
    const uint16_t port = current(120, 40, 32);
    const std::u16string text = u"Hello painters, hello world";
    // Counts the pixels inside r that are not white. Glyph shapes depend on the font, so the test
    // compares counts and not a picture.
    auto inked = [&](const plat::Rect& r) {
        int n = 0;
        const plat::Surface& s = pixels(port);
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                if ((s.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF && r.contains(x, y)) ++n;
        return n;
    };
    const plat::Rect all{0, 0, 120, 40};
    for (bool clipped : {false, true}) {
        dcFillRect({0, 0, 120, 40}, dcColorWhite, 0);
        const dcRect box{10, 5, 60, 35};
        const int32_t e =
            clipped ? dcDrawClippedThemeText(text.data(), uint32_t(text.size()), box, dcJustLeft,
                                             true, dcTruncEnd)
                    : dcDrawThemeTextBox(text.data(), uint32_t(text.size()), box, dcJustCenter);
        ASSERT_EQ(e, 0) << clipped;
        const int inside = inked({10, 5, 60, 35});
        // Without this, text that was not drawn at all would pass the next check, where equal
        // counts mean that nothing lies outside the box.
        EXPECT_GT(inside, 20) << clipped;
        EXPECT_EQ(inked(all), inside) << clipped;
    }
    dcSetPort(0);
    EXPECT_EQ(dcDrawThemeTextBox(text.data(), 3, {0, 0, 10, 10}, 0), dcErrNoPort);
}

TEST_F(DrawingTest, TintedBitmapsOfWholeRowsTakeEachNewTint) {
    // Rows long enough for the vector kernels: white, then a full-weight
    // tint through the third byte, once red and then blue.
    const uint16_t port = current(32, 2, 32);
    // 32 pixels of 4 bytes make rows of 128 bytes, and the two rows take the 64 values appended
    // below. mask starts as a copy of the header alone.
    bmtest::Bytes white = bmtest::header(32, 2, 128, bmDepth32), mask = white;
    for (int i = 0; i < 64; ++i) {
        bmtest::put32(white, 0xFFFFFFFF);
        // Has the same third and fourth bytes, 255 and 255, as the full-weight pixel in the test
        // of single pixels, so the tint replaces the target colour.
        bmtest::put32(mask, 0x0000FFFF);
    }
    for (dcColor tint : {dcColorFromRGB(255, 0, 0), dcColorFromRGB(0, 0, 255)}) {
        // Whitens the port again for each tint, so a red left from the first round cannot hide in
        // the second.
        ASSERT_EQ(dcDrawBitmap(white.data(), 0, 0, 0), 0);
        ASSERT_EQ(dcDrawTintedBitmap(0, 0, mask.data(), tint, nullptr), 0);
        // Looks at row 1, so the step from one row to the next is tested as well. Green is 0 in
        // both tints, and the top byte 0xFF comes from the white bitmap.
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(pixels(port).pixel(x, 1),
                      0xFF000000u | uint32_t(dcColorRed(tint)) << 16 | dcColorBlue(tint))
                << x;
    }
}
