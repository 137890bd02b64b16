// Polygons on a port: the even-odd fill by pixel centres, the outline, and
// the port that was current coming back.

#include "framework/drawing/tPoly.h"

#include "framework/drawing/dcDraw.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/tests/graphics/PortFixture.h"

#include <string>

namespace {

using Pictorion::PolyPoint;
using Pictorion::tPoly;

// Reads a port's pixels back as text, so a whole fill or outline is compared with a drawing of it
// in the test and a failure shows both pictures.
class PolygonTest : public PortTest {
  protected:
    // The port's pixels as '#' (black) and '.' (white) rows.
    std::string picture(uint16_t port) {
        const plat::Surface& s = *dcPortAt(port)->pixMap();
        std::string out;
        for (int y = 0; y < s.height(); ++y) {
            // The mask drops the top byte of the 32-bit pixel, so only the colour bits decide.
            // Anything but pure black, even a very dark grey, comes out as '.'.
            for (int x = 0; x < s.width(); ++x)
                out += (s.pixel(x, y) & 0xFFFFFF) == 0 ? '#' : '.';
            out += '\n';
        }
        return out;
    }
    uint16_t whitePort(int w, int h) {
        // dcFillRect takes no port and paints the current one, so the new port has to be current
        // before the fill. It is still current when the helper returns.
        const uint16_t port = current(int16_t(w), int16_t(h), 32);
        dcFillRect({0, 0, int16_t(w), int16_t(h)}, dcColorFromRGB(255, 255, 255), 0);
        return port;
    }
};

// In row 1 the edges cut at 3 - 1.125 = 1.875 and 3 + 1.5 = 4.5: centres 2.5 and 3.5 are inside,
// while 4.5 lies on the right edge and stays out. Row 0 runs from 2.625 to 3.5 and so holds no
// centre.
TEST_F(PolygonTest, ATriangleFillsThePixelsWhoseCentresItHolds) {
    const uint16_t port = whitePort(7, 4);
    // A second port becomes current after the white one, so the polygon has to paint into the port
    // it was built with, not into the current one.
    const uint16_t other = current(2, 2, 32);
    tPoly up(port);
    up.AddPoint(0, 4);
    up.AddPoint(7, 4);
    up.AddPoint(3, 0);
    ASSERT_EQ(3u, up.Count());
    EXPECT_EQ(0, up.Fill(dcColorBlack, 0));
    EXPECT_EQ(other, dcGetPort()) << "the current port comes back";
    // Rows at y + 0.5 cut the slanted edges at x = 3 - 0.75 (y + 0.5) and
    // x = 3 + (y + 0.5); a pixel belongs when x + 0.5 lies between.
    EXPECT_EQ(".......\n"
              "..##...\n"
              ".####..\n"
              "######.\n",
              picture(port));
}

TEST_F(PolygonTest, EvenOddLeavesTheInnerSquareOfTwoNested) {
    // The step from (0, 0) to (2, 2) is walked again backwards when the outline closes, so its two
    // crossings cancel and leave no mark in rows 0 and 1. Row 2 is crossed at x = 0, 2, 4 and 6,
    // which fills 0 to 2 and 4 to 6.
    const uint16_t port = whitePort(6, 6);
    // An outer square and, in the same outline, an inner one.
    const dcPoint points[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0},
                              {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};
    EXPECT_EQ(0, dcFillPolygon(points, 10, dcColorBlack, 0));
    EXPECT_EQ("######\n"
              "######\n"
              "##..##\n"
              "##..##\n"
              "######\n"
              "######\n",
              picture(port));
}

TEST_F(PolygonTest, FewPointsDrawNothingAndClearEmpties) {
    const uint16_t port = whitePort(3, 3);
    tPoly line(port);
    line.AddPoint(0, 0);
    line.AddPoint(3, 3);
    // Two points enclose nothing. That counts as success, not as an error, and the port stays
    // untouched.
    EXPECT_EQ(0, line.Fill(dcColorBlack, 0));
    EXPECT_EQ("...\n...\n...\n", picture(port));
    line.Clear();
    EXPECT_EQ(0u, line.Count());
    EXPECT_EQ(0, line.Stroke(dcColorBlack));
    // Port 0 means no port. One point would paint nothing anyway, yet the missing port is still
    // reported.
    tPoly nowhere(0);
    nowhere.AddPoint(0, 0);
    EXPECT_EQ(dcErrNoPort, nowhere.Fill(dcColorBlack, 0));
}

// Four points give three sides; the left column appears only because Stroke adds the side from (0,
// 3) back to (0, 0). A stroked coordinate names a pixel, so x = 3 blackens column 3, whereas a
// fill up to x = 3 would leave out that column's centre at 3.5.
TEST_F(PolygonTest, TheOutlineIsClosedInThePen) {
    const uint16_t port = whitePort(4, 4);
    tPoly box(port);
    box.AddPoint(0, 0);
    box.AddPoint(3, 0);
    box.AddPoint(3, 3);
    box.AddPoint(0, 3);
    EXPECT_EQ(0, box.Stroke(dcColorBlack));
    EXPECT_EQ("####\n"
              "#..#\n"
              "#..#\n"
              "####\n",
              picture(port));
}

// ---- the vertex list and its bounds ----

TEST(PolygonPoints, TheThousandAndFirstPointIsRefused) {
    // No port is given: the vertex list and its bounds work without one.
    tPoly poly;
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(0, poly.AddPointAndBounds(PolyPoint(int16_t(i), 5)));
    EXPECT_EQ(tPoly::kFull, poly.AddPointAndBounds(PolyPoint(2000, 2000)));
    // Both ways of adding have to refuse at the limit, the one that keeps bounds and the one that
    // does not.
    EXPECT_EQ(tPoly::kFull, poly.AddPoint(PolyPoint(2000, 2000)));
    EXPECT_EQ(1000u, poly.Count());
    EXPECT_EQ((dcRect{0, 5, 999, 5}), poly.Bounds()) << "a refused point leaves the bounds";
}

// The two packings are mirror images. A vertex word has x in its high half and y in its low half,
// while GetPoint answers with y high and x low, so 0x00070003 comes back as 0x00030007.
TEST(PolygonPoints, VertexWordsHoldYLowAndPointsComeBackPacked) {
    tPoly poly;
    poly.AddPoint(int32_t(0x00070003)); // x 7, y 3
    EXPECT_EQ(int32_t(0x00030007), poly.GetPoint(0));
    // An index outside the list gives 0, which is also the packed form of a real point at (0, 0).
    // Only Count tells the two apart.
    EXPECT_EQ(0, poly.GetPoint(1));
    EXPECT_EQ(0, poly.GetPoint(-1));
}

TEST(PolygonPoints, RemovingTheLastRecomputesTheBoundsOnlyWhenAsked) {
    tPoly poly;
    for (auto [x, y] : {std::pair{10, 10}, {30, 5}, {20, 40}})
        poly.AddPointAndBounds(PolyPoint(int16_t(x), int16_t(y)));
    EXPECT_EQ((dcRect{10, 5, 30, 40}), poly.Bounds());
    EXPECT_EQ(0, poly.RemoveLast());
    EXPECT_EQ((dcRect{10, 5, 30, 40}), poly.Bounds()) << "RemoveLast keeps the bounds";
    // The bounds still reach down to 40 after the plain removal. Putting the point back makes list
    // and bounds agree again before the recomputing removal is tried.
    poly.AddPointAndBounds(PolyPoint(20, 40));
    EXPECT_EQ(0, poly.RemoveLastAndBounds());
    EXPECT_EQ((dcRect{10, 5, 30, 10}), poly.Bounds());
    EXPECT_EQ(0, poly.RemoveLastAndBounds());
    EXPECT_EQ(0, poly.RemoveLastAndBounds());
    EXPECT_EQ((dcRect{10, 10, 10, 10}), poly.Bounds()) << "none left: the first point stays";
    EXPECT_EQ(tPoly::kEmpty, poly.RemoveLast());
    EXPECT_EQ(tPoly::kEmpty, poly.RemoveLastAndBounds());
}

// The pin rectangle is first cut with the bounds {10, 10, 30, 40}. With {15, 0, 100, 20} that
// leaves {15, 10, 30, 20}, so (10, 10) moves to (15, 10) and (30, 40) to (30, 20).
TEST(PolygonPoints, PinningMovesPointsIntoTheBoundsAndAMissGivesTheOrigin) {
    struct Case {
        dcRect pin;
        dcRect bounds;
        dcPoint first, second;
    };
    const Case cases[] = {
        // Overlapping: the points clamp into the common part.
        {{15, 0, 100, 20}, {15, 10, 30, 20}, {15, 10}, {30, 20}},
        // Missing: the zero rectangle, every point at (0, 0).
        {{200, 200, 300, 300}, {0, 0, 0, 0}, {0, 0}, {0, 0}},
    };
    // Packs a point the way GetPoint does, y in the high half. The 16-bit casts keep the sign of a
    // negative x from spilling into y.
    auto packed = [](dcPoint p) {
        return int32_t((uint32_t(uint16_t(p.y)) << 16) | uint16_t(p.x));
    };
    for (const Case& c : cases) {
        tPoly poly;
        poly.AddPointAndBounds(PolyPoint(10, 10));
        poly.AddPointAndBounds(PolyPoint(30, 40));
        EXPECT_EQ(0, poly.PinToRect(c.pin));
        EXPECT_EQ(c.bounds, poly.Bounds());
        EXPECT_EQ(packed(c.first), poly.GetPoint(0));
        EXPECT_EQ(packed(c.second), poly.GetPoint(1));
    }
}

// ---- painting as vectors into the port's pixels ----

class PolygonDrawTest : public PolygonTest {
  protected:
    void SetUp() override {
        PolygonTest::SetUp();
        // The canvas has the same 12 by 12 size as the port that draw() makes. It is set outside
        // the polygon, so TearDown has to put back an empty one.
        Pictorion::SetCanvasRect({0, 0, 12, 12});
    }
    void TearDown() override {
        Pictorion::SetCanvasRect({});
        PolygonTest::TearDown();
    }
    // Paints on a fresh white port at each call, so pictures never build up on one another. A
    // stroke of 0 asks for a fill, and 1 for a line of the given width.
    std::string draw(std::initializer_list<std::pair<int, int>> points, int16_t stroke,
                     int16_t width = 1, dcRect* update = nullptr) {
        const uint16_t port = whitePort(12, 12);
        tPoly poly(port);
        poly.SetColors(dcColorBlack, 0, width);
        for (auto [x, y] : points)
            poly.AddPointAndBounds(PolyPoint(int16_t(x), int16_t(y)));
        poly.Draw(stroke, update);
        return picture(port);
    }
};

// A fill covers what lies inside by the even-odd rule: a square once
// round is solid, the same square twice round (every inside point
// crossed twice) is empty.
TEST_F(PolygonDrawTest, AFillCoversTheInsideByTheEvenOddRule) {
    std::string white;
    for (int y = 0; y < 12; ++y)
        white += "............\n";
    EXPECT_EQ(white,
              draw({{2, 2}, {10, 2}, {10, 10}, {2, 10}, {2, 2}, {10, 2}, {10, 10}, {2, 10}}, 0));
    const std::string square = draw({{2, 2}, {10, 2}, {10, 10}, {2, 10}}, 0);
    // A row is 12 pixels and a newline, 13 characters, so row 5 starts at character 65.
    EXPECT_EQ("..########..\n", square.substr(13 * 5, 13)) << square;
}

// A fill of two points would paint nothing; they are stroked instead.
TEST_F(PolygonDrawTest, TwoPointsAreStrokedEvenWhenAFillIsAsked) {
    for (int16_t stroke : {0, 1}) {
        const std::string line = draw({{2, 6}, {9, 6}}, stroke, 2);
        EXPECT_NE(std::string::npos, line.find("#")) << "stroke flag " << stroke << "\n" << line;
    }
}

TEST_F(PolygonDrawTest, TheUpdateRectangleGrowsByTheLineWidthAndNoPortPaintsNothing) {
    // The points span {2, 2, 8, 8}, and a width of 3 pushes each side out by 1. The result holds
    // the old rectangle too, since that lies inside.
    dcRect update{4, 4, 6, 6};
    draw({{2, 2}, {8, 8}}, 1, 3, &update);
    EXPECT_EQ((dcRect{1, 1, 9, 9}), update);
    tPoly nowhere(0);
    nowhere.AddPointAndBounds(PolyPoint(1, 1));
    nowhere.AddPointAndBounds(PolyPoint(5, 5));
    nowhere.Draw(1, nullptr); // no pixels to open: nothing happens
}

} // namespace
