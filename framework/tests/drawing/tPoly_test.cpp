// Polygons on a port: the even-odd fill by pixel centres, the outline, and
// the port that was current coming back.

#include "framework/drawing/tPoly.h"

#include "framework/drawing/dcDraw.h"
#include "framework/tests/graphics/PortFixture.h"

#include <string>

namespace {

using Pictorion::tPoly;

class PolygonTest : public PortTest {
  protected:
    // The port's pixels as '#' (black) and '.' (white) rows.
    std::string picture(uint16_t port) {
        const plat::Surface& s = *dcPortAt(port)->pixMap();
        std::string out;
        for (int y = 0; y < s.height(); ++y) {
            for (int x = 0; x < s.width(); ++x)
                out += (s.pixel(x, y) & 0xFFFFFF) == 0 ? '#' : '.';
            out += '\n';
        }
        return out;
    }
    uint16_t whitePort(int w, int h) {
        const uint16_t port = current(int16_t(w), int16_t(h), 32);
        dcFillRect({0, 0, int16_t(w), int16_t(h)}, dcColorFromRGB(255, 255, 255), 0);
        return port;
    }
};

TEST_F(PolygonTest, ATriangleFillsThePixelsWhoseCentresItHolds) {
    const uint16_t port = whitePort(7, 4);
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
    EXPECT_EQ(0, line.Fill(dcColorBlack, 0));
    EXPECT_EQ("...\n...\n...\n", picture(port));
    line.Clear();
    EXPECT_EQ(0u, line.Count());
    EXPECT_EQ(0, line.Stroke(dcColorBlack));
    tPoly nowhere(0);
    nowhere.AddPoint(0, 0);
    EXPECT_EQ(dcErrNoPort, nowhere.Fill(dcColorBlack, 0));
}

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

} // namespace
