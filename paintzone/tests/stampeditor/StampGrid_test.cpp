// The stamp editor's square: grid cells, fills, mirrors, the quarter turn,
// the clear's oval and the palette's colours.
#include "paintzone/stampeditor/StampGrid.h"

#include "framework/bitmaps/bmRecord.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using namespace Pictorion;

// The cell is offset * n / span rounded down, multiplied before it is divided: 256 * 128 / 300 is
// 109.2, so 109. A span of 0 has no cells and answers -1 instead of dividing.
TEST(StampGridCell, CellsAcrossTheGridIn32Bits) {
    struct Case {
        int32_t offset, n, span, cell;
    } cases[] = {
        {0, 32, 320, 0},      {9, 32, 320, 0},      {10, 32, 320, 1},    {319, 32, 320, 31},
        {299, 128, 300, 127}, {256, 128, 300, 109}, {150, 128, 300, 64}, {5, 8, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " of " << c.span << " at n " << c.n);
        EXPECT_EQ(StampGridCell(c.offset, c.n, c.span), c.cell);
    }
}

// A 3 x 3 square numbered 1 to 9 row after row.
std::vector<uint32_t> numbered() {
    // Nine different values, so a single pixel in the wrong place breaks the comparison.
    std::vector<uint32_t> p(9);
    std::iota(p.begin(), p.end(), 1u);
    return p;
}

// The operations change the caller's vector through the square, which only refers to it, so the
// vector must outlive the square. After a clockwise turn, the new row r, column c holds the old
// row 2 - c, column r; the top left 7 comes from the bottom left.
TEST(StampSquare, MirrorsAndTheQuarterTurnOnThreeByThree) {
    struct Case {
        const char* what;
        void (StampSquare::*op)(std::span<uint32_t>);
        std::vector<uint32_t> want;
    } cases[] = {
        {"left to right", &StampSquare::MirrorHorizontally, {3, 2, 1, 6, 5, 4, 9, 8, 7}},
        {"top to bottom", &StampSquare::MirrorVertically, {7, 8, 9, 4, 5, 6, 1, 2, 3}},
        {"clockwise", &StampSquare::Rotate, {7, 4, 1, 8, 5, 2, 9, 6, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scratch is as long as the picture, nine words for a side of 3.
        std::vector<uint32_t> pixels = numbered(), scratch(9);
        StampSquare square(pixels, 3);
        (square.*c.op)(scratch);
        EXPECT_EQ(pixels, c.want);
    }
    // Four turns come back.
    std::vector<uint32_t> pixels = numbered(), scratch(9);
    StampSquare square(pixels, 3);
    // The scratch is reused as the last turn left it, so its old contents must not matter to the
    // next.
    for (int i = 0; i < 4; ++i)
        square.Rotate(scratch);
    EXPECT_EQ(pixels, numbered());
}

// The expectations below need only that these three words differ from one another.
constexpr uint32_t E = kEmptyStampPixel, B = 0x000000FF, R = 0x0000FFFF;

// The fill spreads along sides and not corners. From (0, 0) it takes three cells and stops,
// although the empty cell (1, 2) touches (0, 1) diagonally. Recolour ignores connection and
// changes all eleven empty cells.
TEST(StampSquare, TheFillStaysInsideItsColourAndRecolourReachesEveryPixel) {
    // An empty ring of B cut off from an empty corner.
    const std::vector<uint32_t> start = {
        E, E, B, E, //
        E, B, E, E, //
        B, E, E, B, //
        E, E, B, E, //
    };
    // The middle case starts at (2, 1) and runs from the top right to the bottom left, but must
    // not slip past the two B cells into the corner (3, 3).
    struct Case {
        const char* what;
        bool recolour;
        int32_t column, row;
        std::vector<uint32_t> want;
    } cases[] = {
        {"fill from the corner", false, 0, 0, {R, R, B, E, R, B, E, E, B, E, E, B, E, E, B, E}},
        {"fill the middle", false, 2, 1, {E, E, B, R, E, B, R, R, B, R, R, B, R, R, B, E}},
        {"recolour every empty pixel",
         true,
         0,
         0,
         {R, R, B, R, R, B, R, R, B, R, R, B, R, R, B, R}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> pixels = start;
        StampSquare square(pixels, 4);
        if (c.recolour)
            square.Recolour(square.At(c.column, c.row), R);
        else
            square.Fill(c.column, c.row, square.At(c.column, c.row), R);
        EXPECT_EQ(pixels, c.want);
    }
    // The colour already under the cell changes nothing.
    std::vector<uint32_t> pixels = start;
    // Old and new colour are the same here, so a painted cell still matches the colour being
    // replaced; the fill must end all the same.
    StampSquare(pixels, 4).Fill(2, 0, B, B);
    EXPECT_EQ(pixels, start);
}

TEST(StampSquare, SetIgnoresCellsOutsideTheSquare) {
    std::vector<uint32_t> pixels(4, E);
    StampSquare square(pixels, 2);
    // The column needs a check of its own: with side 2, cell (2, 0) would come out as index 2,
    // which is really cell (0, 1). Both coordinates are tried below 0 and at the side.
    for (auto [c, r] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}})
        EXPECT_FALSE(square.Set(c, r, B));
    EXPECT_TRUE(square.Set(1, 1, B));
    EXPECT_EQ(pixels, (std::vector<uint32_t>{E, E, E, B}));
}

// Each step moves every edge out by two, so seven steps take {17, 15, 19, 17} to {3, 1, 33, 31}.
// It stops there because the right edge, 33, has passed 32. Columns 0 to 2 are still outside that
// last oval, so the growth alone does not empty the square.
TEST(StampClearOval, ForThirtyTwoItGrowsByTwoFromTheMiddleUntilItPassesTheEdges) {
    dcRect oval = StampClearOvalStart(32);
    EXPECT_EQ(oval, (dcRect{17, 15, 19, 17}));
    int steps = 0;
    while (!StampClearOvalDone(oval, 32)) {
        oval = StampClearOvalGrown(oval, 32);
        ++steps;
    }
    EXPECT_EQ(oval, (dcRect{3, 1, 33, 31}));
    EXPECT_EQ(steps, 7);
    // An odd side starts one further right and down.
    EXPECT_EQ(StampClearOvalStart(5), (dcRect{3, 1, 6, 4}));

    // The oval's pixels: a 4 x 4 rectangle fills its middle and its
    // edges' middles, not its corners.
    std::vector<uint32_t> pixels(36, B);
    // The right and bottom edges are exclusive: the rectangle covers columns and rows 1 to 4, and
    // the outer ring must stay as it was.
    StampFillOval(pixels, 6, {1, 1, 5, 5}, E);
    const std::vector<uint32_t> want = {
        B, B, B, B, B, B, //
        B, B, E, E, B, B, //
        B, E, E, E, E, B, //
        B, E, E, E, E, B, //
        B, B, E, E, B, B, //
        B, B, B, B, B, B, //
    };
    EXPECT_EQ(pixels, want);
    // Past the square's edges only the square is painted.
    std::vector<uint32_t> all(16, B);
    // The oval is 12 wide around the point (2, 2), so even the square's corners lie well inside
    // it; what falls outside the vector must not be written.
    StampFillOval(all, 4, {-4, -4, 8, 8}, E);
    EXPECT_EQ(all, std::vector<uint32_t>(16, E));
}

// Only opaque pixels count as paint: the top bit in 16-bit words, an alpha of exactly 255 in
// 32-bit ones, so 0xFE is refused. Five-bit parts are scaled by 255 / 31 and rounded down, which
// makes 16 into 131.
TEST(StampPaletteColour, SixteenAndThirtyTwoBitRules) {
    struct Case {
        const char* what;
        uint16_t depth;
        uint32_t raw;
        bool counts;
        uint32_t colour;
    } cases[] = {
        {"16-bit with its top bit", bmDepth16, 0x8000 | 31 << 10 | 16 << 5 | 0, true,
         StampPixel(255, 255, 131, 0)},
        {"16-bit white", bmDepth16, 0xFFFF, true, StampPixel(255, 255, 255, 255)},
        {"16-bit without its top bit", bmDepth16, 31 << 10, false, 0},
        {"32-bit opaque", bmDepth32, 0xFF102030, true, StampPixel(255, 0x10, 0x20, 0x30)},
        {"32-bit see-through", bmDepth32, 0xFE102030, false, 0},
        {"8-bit", bmDepth8, 0xFF, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<uint32_t> got = StampPaletteColour(c.depth, c.raw);
        ASSERT_EQ(got.has_value(), c.counts);
        // The colour is read only for cases that have one; the zeros in the other rows are never
        // compared.
        if (c.counts) {
            EXPECT_EQ(*got, c.colour);
        }
    }
}

} // namespace
