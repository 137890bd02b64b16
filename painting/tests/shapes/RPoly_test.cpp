// The polygon tools: vertices by presses, closing near the first vertex,
// ending outside the canvas or by Escape, the filled polygon's scan
// conversion and vector fill, and a world over part of another's pixels.

#include "painting/tests/shapes/ShapeToolFixture.h"

#include "painting/shapes/NewGWorldOverRect.h"
#include "painting/shapes/RFilledPoly.h"
#include "painting/shapes/ROPoly.h"

#include "platform/gfx/GraphicsPort.h"

#include <algorithm>

namespace painttest {
namespace {

using Polygons = ShapeToolTest;
using Edges = RFilledPoly::RPolyEdgeTable;

// Rows of a scan conversion as "y: x0-x1 x0-x1".
std::vector<std::string> scan(Edges& table, int size) {
    std::vector<std::string> rows;
    int lastY = -100000;
    RFilledPoly::ScanConvert(table, size, [&](int x0, int x1, int y) {
        const std::string run = std::to_string(x0) + "-" + std::to_string(x1);
        if (y != lastY) {
            rows.push_back(std::to_string(y) + ": " + run);
        } else {
            rows.back() += " " + run;
        }
        lastY = y;
    });
    return rows;
}

Edges tableOf(std::initializer_list<std::pair<int, int>> points) {
    Edges table;
    const std::vector<std::pair<int, int>> v(points);
    for (size_t i = 0; i < v.size(); ++i) {
        const auto [px, py] = v[i];
        const auto [qx, qy] = v[(i + 1) % v.size()];
        table.AddEdge(px, py, qx, qy);
    }
    return table;
}

TEST(PolygonScan, ATriangleWithPencil8HasRowsEvery4PixelsFrom2BelowItsTop) {
    Edges table = tableOf({{20, 10}, {40, 30}, {0, 30}});
    const auto rows = scan(table, 8);
    // Each edge moves 1 pixel in x a row; the rows sit at 12, 16, 20, 24, 28.
    // The left edge's error rests at 0 after its steps, one pixel short.
    const std::vector<std::string> want = {"12: 19-22", "16: 15-26", "20: 11-30", "24: 7-34",
                                           "28: 3-38"};
    EXPECT_EQ(want, rows);
}

TEST(PolygonScan, HorizontalEdgesAddNothing) {
    Edges table;
    table.AddEdge(0, 5, 30, 5);
    EXPECT_TRUE(table.lists.empty());
    table.AddEdge(0, 5, 0, 25);
    table.AddEdge(10, 5, 10, 25);
    ASSERT_EQ(1u, table.lists.size());
    EXPECT_EQ(5, table.lists[0]->row);
    EXPECT_EQ(2u, table.lists[0]->edges.size());
}

// An hourglass on its side whose edges cross in the middle: each row has
// its two runs, and the even-odd pairing never joins the lobes.
TEST(PolygonScan, ASelfIntersectingPolygonFillsByTheEvenOddRule) {
    // The diagonals cross at (20, 20); the lobes are left and right.
    Edges table = tableOf({{0, 0}, {40, 40}, {40, 0}, {0, 40}});
    const auto rows = scan(table, 8);
    ASSERT_FALSE(rows.empty());
    // At y = 30 the lobes are the left and right wedges of the lower half.
    const std::string row30 = *std::find_if(
        rows.begin(), rows.end(), [](const std::string& r) { return r.rfind("30:", 0) == 0; });
    EXPECT_EQ("30: 0-11 30-40", row30) << "a run in each lobe, none between";
    Edges square =
        tableOf({{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}, {40, 0}, {40, 40}, {0, 40}});
    EXPECT_TRUE(scan(square, 8).empty()) << "twice round: every run is empty";
}

// Sizes 0 and 1 make the step between rows 0; rows go a pixel apart.
TEST(PolygonScan, ATinyPencilStillEnds) {
    for (int size : {0, 1}) {
        Edges table = tableOf({{0, 0}, {10, 0}, {10, 6}, {0, 6}});
        const auto rows = scan(table, size);
        EXPECT_EQ((std::vector<std::string>{"0: 0-10", "1: 0-10", "2: 0-10", "3: 0-10", "4: 0-10",
                                            "5: 0-10"}),
                  rows)
            << size;
    }
}

TEST_F(Polygons, APressWithin9PixelsOfTheFirstVertexClosesAndAt10AddsOne) {
    struct Case {
        int dx;
        bool closes;
    };
    for (const Case c : {Case{9, true}, Case{10, false}}) {
        ROPoly poly(&owner);
        RecordingTool inner;
        useShape(poly, inner);
        click(at(110, 60));
        click(at(150, 60));
        click(at(150, 90));
        click(at(110 + c.dx, 60 + c.dx));
        EXPECT_EQ(!c.closes, driver.manager.IsDrawing()) << c.dx;
        EXPECT_EQ(c.closes ? 3u : 4u, poly.Vertices().Count()) << c.dx;
        if (c.closes) {
            EXPECT_EQ("line 150,90 110,60", inner.only("line").back()) << "the closing edge";
        }
        driver.key(RToolMgr::kEscape);
    }
}

TEST_F(Polygons, ReleasedOutsideAfterTwoVerticesOrEscapeGiveTheCanvasBack) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "released outside");
        fillCanvas(dcColorWhite);
        const std::vector<uint32_t> before = canvasPixels();
        ROPoly poly(&owner);
        useShape(poly, pencil, 2);
        click(at(110, 60));
        advanceMs(20);
        driver.move(at(150, 80));
        driver.press(at(150, 80));
        if (escape) {
            driver.move(at(130, 90));
            driver.key(RToolMgr::kEscape);
        } else {
            driver.release(at(180, 80)); // right of the canvas
        }
        EXPECT_FALSE(driver.manager.IsDrawing());
        EXPECT_EQ(before, canvasPixels());
    }
}

TEST_F(Polygons, TheVertexPolygonStopsAt1000Points) {
    ROPoly poly(&owner);
    RecordingTool inner;
    useShape(poly, inner);
    click(at(104, 52));
    for (int i = 1; i < 1010; ++i)
        click(at(130 + (i % 2) * 20, 70 + (i % 3) * 10));
    EXPECT_EQ(1000u, poly.Vertices().Count());
    driver.key(RToolMgr::kEscape);
}

TEST_F(Polygons, AFilledPolygonIsScanConvertedWithAnotherPencil) {
    RFilledPoly poly(&owner);
    RecordingTool inner(8);
    useShape(poly, inner);
    click(at(130, 52));
    click(at(150, 72));
    click(at(110, 72));
    click(at(131, 53)); // closes
    EXPECT_FALSE(driver.manager.IsDrawing());
    const auto lines = inner.only("line");
    const std::vector<std::string> rows(lines.end() - 5, lines.end());
    const std::vector<std::string> want = {"line 129,54 132,54", "line 125,58 136,58",
                                           "line 121,62 140,62", "line 117,66 144,66",
                                           "line 113,70 148,70"};
    EXPECT_EQ(want, rows);
}

TEST_F(Polygons, WithThePencilTheFillIsOneEvenOddPath) {
    RFilledPoly poly(&owner);
    useShape(poly, pencil, 1);
    // A five-pointed star in one outline.
    for (auto [x, y] : {std::pair{132, 52}, {145, 94}, {110, 67}, {155, 67}, {119, 94}})
        click(at(x, y));
    click(at(133, 53));
    EXPECT_FALSE(driver.manager.IsDrawing());
    EXPECT_TRUE(matchesGolden("shape-filled-star"));
    EXPECT_EQ(0xFFFFFFFF, canvasPixel(132, 74)) << "the pentagon in the middle is crossed twice";
    EXPECT_EQ(0xFF000000, canvasPixel(132, 60)) << "a tip is inside";
}

} // namespace
} // namespace painttest

namespace painttest {
namespace {

TEST(GWorldOverRect, DrawingIntoTheNewWorldChangesTheSourcesPixels) {
    auto source = plat::GraphicsPort::createOffscreen(40, 30, 32);
    ASSERT_TRUE(source);
    std::unique_ptr<plat::GraphicsPort> part;
    ASSERT_EQ(0, NewGWorldOverRect(source.get(), &part, {10, 5, 30, 25}));
    EXPECT_EQ((plat::Rect{0, 0, 20, 20}), part->portRect());
    part->setPixel(0, 0, {255, 0, 0});
    part->setPixel(19, 19, {0, 0, 255});
    EXPECT_EQ((plat::RGB{255, 0, 0}), source->getPixel(10, 5));
    EXPECT_EQ((plat::RGB{0, 0, 255}), source->getPixel(29, 24));
    EXPECT_EQ(source->surface().rowBytes(), part->surface().rowBytes());
}

TEST(GWorldOverRect, NoSourceOrARectangleOffItsPixelsAnswersMinus50) {
    auto source = plat::GraphicsPort::createOffscreen(40, 30, 32);
    std::unique_ptr<plat::GraphicsPort> part;
    const dcRect cases[] = {{30, 20, 50, 40}, {5, 5, 5, 20}, {-1, 0, 10, 10}};
    for (const dcRect& r : cases) {
        EXPECT_EQ(kGWorldBadSource, NewGWorldOverRect(source.get(), &part, r));
        EXPECT_FALSE(part);
    }
    EXPECT_EQ(kGWorldBadSource, NewGWorldOverRect(nullptr, &part, {0, 0, 10, 10}));
}

} // namespace
} // namespace painttest
