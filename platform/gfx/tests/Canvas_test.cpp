// The cairo canvas over a caller's buffer: its y-up start, images drawn
// upright, even-odd fills and clips, transforms read back.

#include "platform/gfx/Canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A pixel buffer with its top row first and no padding, cleared to transparent. It owns the memory
// the canvas draws into, so it has to outlive the canvas.
struct Buffer {
    int w, h;
    std::vector<uint32_t> px;
    Buffer(int w, int h) : w(w), h(h), px(size_t(w) * h, 0) {}
    // Counts rows from the top, opposite to the canvas's y, and does not check its range.
    uint32_t at(int x, int row) const { return px[size_t(row) * w + x]; }
};

TEST(Canvas, StartsBottomLeftWithYUp) {
    Buffer b(10, 10);
    {
        // The last argument is the row length in bytes, 40 here. The block ends the canvas's life
        // before the pixels are read.
        plat::Canvas c(b.px.data(), b.w, b.h, b.w * 4);
        ASSERT_TRUE(c.ok());
        c.setAntialias(false);
        c.setColor(1, 0, 0, 1);
        c.fillRect(0, 0, 10, 3); // the bottom three rows
    }
    // Heights 0 to 3 from the bottom are buffer rows 9, 8 and 7, so row 6 is the first one left
    // clear.
    EXPECT_EQ(b.at(5, 9), 0xFFFF0000u);
    EXPECT_EQ(b.at(5, 7), 0xFFFF0000u);
    EXPECT_EQ(b.at(5, 6), 0u);
    EXPECT_EQ(b.at(5, 0), 0u);
}

TEST(Canvas, DrawsAnImageWithItsFirstRowAtTheTop) {
    Buffer b(4, 4);
    plat::CanvasImage image(4, 4);
    for (int x = 0; x < 4; ++x) image.pixels()[x] = 0xFF0000FFu; // first row blue
    for (int i = 4; i < 16; ++i) image.pixels()[i] = 0xFF00FF00u;
    {
        plat::Canvas c(b.px.data(), b.w, b.h, b.w * 4);
        c.setAntialias(false);
        c.drawImage(image);
    }
    EXPECT_EQ(b.at(1, 0), 0xFF0000FFu);
    EXPECT_EQ(b.at(1, 1), 0xFF00FF00u);
    EXPECT_EQ(b.at(1, 3), 0xFF00FF00u);
}

TEST(Canvas, EvenOddFillsLeaveTheInnerSquareAndClipsLimitLaterDrawing) {
    Buffer b(12, 12);
    {
        plat::Canvas c(b.px.data(), b.w, b.h, b.w * 4);
        c.setAntialias(false);
        plat::VectorPath p;
        p.rectangle(0, 0, 12, 12);
        // The inner square lies within both rectangles, and a count of two is even, so it is not
        // filled.
        p.rectangle(4, 4, 4, 4);
        c.setColor(0, 0, 1, 1);
        c.appendPath(p);
        EXPECT_TRUE(c.hasPath());
        c.fillEvenOdd();
        // Filling uses up the path; otherwise the clip below would be built from the old
        // rectangles too.
        EXPECT_FALSE(c.hasPath());
        c.save();
        plat::VectorPath clip;
        clip.rectangle(0, 0, 2, 12);
        c.appendPath(clip);
        c.clipEvenOdd();
        c.setColor(1, 0, 0, 1);
        // Asks for the whole buffer, but the clip lets through just columns 0 and 1. Column 3
        // keeps the earlier blue.
        c.fillRect(0, 0, 12, 12);
        c.restore();
    }
    EXPECT_EQ(b.at(6, 6), 0u);           // the hole
    EXPECT_EQ(b.at(1, 6), 0xFFFF0000u);  // inside the clip
    EXPECT_EQ(b.at(3, 6), 0xFF0000FFu);  // outside it
}

TEST(Canvas, TransformsAppendAndReadBackInTheStartingSpace) {
    Buffer b(100, 100);
    plat::Canvas c(b.px.data(), b.w, b.h, b.w * 4);
    double m[6];
    c.transform(m);
    // The flip to y-up does not show in the matrix, which starts as the identity.
    EXPECT_DOUBLE_EQ(m[0], 1);
    EXPECT_DOUBLE_EQ(m[3], 1);
    EXPECT_DOUBLE_EQ(m[5], 0);
    c.concat(2, 0, 0, 3, 5, 7);
    c.save();
    // The new transform applies first: y becomes 10 - y, then 3(10 - y) + 7 = 37 - 3y, which gives
    // the -3 and 37 below.
    c.concat(1, 0, 0, -1, 0, 10);
    c.transform(m);
    EXPECT_DOUBLE_EQ(m[3], -3);
    EXPECT_DOUBLE_EQ(m[5], 37);
    c.restore();
    c.transform(m);
    EXPECT_DOUBLE_EQ(m[0], 2);
    EXPECT_DOUBLE_EQ(m[4], 5);
    EXPECT_DOUBLE_EQ(m[5], 7);
}

TEST(Canvas, StrokesWithTheWidthSetAndRefusesABadBuffer) {
    Buffer b(20, 20);
    {
        plat::Canvas c(b.px.data(), b.w, b.h, b.w * 4);
        c.setAntialias(false);
        c.setColor(0, 0, 0, 1);
        // Width 4 around y 10 covers 8 to 12, four whole rows. Column 10 is well away from the
        // round ends.
        c.setLineWidth(4);
        c.setRoundCapsAndJoins();
        c.moveTo(2, 10);
        c.lineTo(18, 10);
        c.stroke();
    }
    int rows = 0;
    for (int y = 0; y < 20; ++y) rows += b.at(10, y) == 0xFF000000u;
    EXPECT_EQ(rows, 4);
    // 20 pixels need 80 bytes a row, so 40 is too short.
    EXPECT_FALSE(plat::Canvas(b.px.data(), 20, 20, 40).ok());
    EXPECT_FALSE(plat::Canvas(nullptr, 20, 20, 80).ok());
}

} // namespace
