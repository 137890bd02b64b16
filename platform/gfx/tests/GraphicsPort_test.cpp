/*
 * Exercises drawing through ports and vector contexts and reads the result back from the surfaces
 * underneath. The PortTest cases run at four depths on a freshly erased port, and count black
 * pixels to catch both missing and extra ones. Later tests cover copies between ports, a port on
 * part of a surface, the current port, and vector drawing, where a flush comes before the pixels
 * are read. Many expectations sit on either side of an edge, so being off by one pixel fails.
 */
#include "platform/gfx/GraphicsPort.h"
#include "platform/gfx/VectorContext.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

int countBlack(const GraphicsPort& port) {
    int n = 0;
    const Surface& s = port.surface();
    // Compares colours instead of raw pixel values, so the same count works at every depth. It
    // looks at the whole surface, whatever the port's origin or clip.
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            n += s.colorOf(s.pixel(x, y)) == kBlack;
    return n;
}

class PortTest : public testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        port = GraphicsPort::createOffscreen(20, 10, GetParam());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // port without checking it.
        ASSERT_TRUE(port);
        port->eraseRect(port->portRect());
    }
    std::unique_ptr<GraphicsPort> port;
};

TEST_P(PortTest, ThickPenLineCoversThePenAtEveryStep) {
    port->pen().width = 3;
    port->pen().height = 3;
    port->moveTo(2, 2);
    port->lineTo(9, 2);
    // From x 2 to 9 plus the pen's width: 10 columns, 3 rows.
    EXPECT_EQ(30, countBlack(*port));
    // The pen hangs right and down from its point, covering columns 2 to 11 and rows 2 to 4. This
    // is its last corner, and the next two checks lie just past it.
    EXPECT_EQ(kBlack, port->getPixel(11, 4));
    EXPECT_EQ(kWhite, port->getPixel(12, 4));
    EXPECT_EQ(kWhite, port->getPixel(11, 5));
}

TEST_P(PortTest, OriginMovesLocalCoordinatesAndClipLimitsDrawing) {
    // Changes the coordinates that callers use, not the surface: local (100, 50) is now surface
    // (0, 0).
    port->setOrigin(100, 50);
    EXPECT_EQ((Rect{100, 50, 120, 60}), port->portRect());
    port->setClipRect({100, 50, 105, 60});
    // The rectangle starts outside the port and ends beyond the clip. What remains is columns 100
    // to 104 of rows 50 and 51.
    port->paintRect({98, 48, 110, 52}, TransferMode::SrcCopy);
    // Surface (0..4, 0..1) is black.
    EXPECT_EQ(10, countBlack(*port));
    EXPECT_EQ(kBlack, port->getPixel(104, 51));
    EXPECT_EQ(kWhite, port->getPixel(105, 51));
}

TEST_P(PortTest, FrameRectStaysInsideTheRectangle) {
    port->pen().width = 2;
    port->pen().height = 1;
    port->frameRect({0, 0, 6, 4});
    // Top and bottom rows of 6, and two columns of 2 on each side between.
    EXPECT_EQ(6 + 6 + 2 * 2 * 2, countBlack(*port));
}

TEST_P(PortTest, XorLineTouchesEachPixelOnce) {
    port->pen().width = 2;
    port->pen().height = 2;
    port->pen().mode = TransferMode::SrcXor;
    port->moveTo(0, 0);
    port->lineTo(5, 5);
    // Guards the final check, which a line that drew nothing would also pass.
    int once = countBlack(*port);
    port->moveTo(0, 0);
    port->lineTo(5, 5);
    EXPECT_GT(once, 0);
    // XOR undoes itself, so the same line drawn again must bring every pixel back to white.
    EXPECT_EQ(0, countBlack(*port));
}

TEST_P(PortTest, ScrollMovesPixelsAndErasesWhatItUncovers) {
    port->setPixel(3, 3, kBlack);
    Region uncovered;
    port->scrollRect({0, 0, 10, 10}, 2, 1, &uncovered);
    EXPECT_EQ(kBlack, port->getPixel(5, 4));
    // One black pixel in all means that the old place at (3, 3) did not keep its copy.
    EXPECT_EQ(1, countBlack(*port));
    // Moving by (2, 1) uncovers the top row and the two left columns: 10 + 20 pixels less the 2
    // they share, 28 in all.
    Region expected({0, 0, 10, 1});
    expected.unionRect({0, 0, 2, 10});
    EXPECT_EQ(expected, uncovered);
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, PortTest, testing::Values(1, 8, 16, 32));

TEST(PortCopy, CopiesBetweenPortsInLocalCoordinates) {
    auto src = GraphicsPort::createOffscreen(4, 4, 32);
    auto dst = GraphicsPort::createOffscreen(8, 8, 8);
    src->setPixel(1, 1, {255, 0, 0});
    // Local (1, 1) now falls on surface (5, 5), which is where the raw pixel is read below.
    dst->setOrigin(-4, -4);
    copyBits(*src, *dst, {0, 0, 4, 4}, {0, 0, 4, 4}, TransferMode::SrcCopy, nullptr);
    EXPECT_EQ((RGB{255, 0, 0}), dst->getPixel(1, 1));
    EXPECT_EQ(35u, dst->surface().pixel(5, 5));
}

TEST(PortCopy, SubAreaPortMapsIntoItsSurface) {
    SurfaceRef screen = Surface::create(10, 10, 32);
    auto window = GraphicsPort::create(screen, {4, 2, 8, 6});
    ASSERT_TRUE(window);
    EXPECT_EQ((Rect{0, 0, 4, 4}), window->portRect());
    // Far larger than the port on all sides, so the bounds alone have to stop it. The neighbours
    // at (8, 5) and (3, 2) must keep their zeros.
    window->paintRect({-5, -5, 50, 50}, TransferMode::SrcCopy);
    EXPECT_EQ(packARGB(kBlack), screen->pixel(4, 2));
    EXPECT_EQ(packARGB(kBlack), screen->pixel(7, 5));
    EXPECT_EQ(0u, screen->pixel(8, 5));
    EXPECT_EQ(0u, screen->pixel(3, 2));
    // Overlapping the 10 x 10 surface is not enough: a port rectangle that reaches past it is
    // refused.
    EXPECT_EQ(nullptr, GraphicsPort::create(screen, {8, 8, 12, 12}));
}

TEST(CurrentPort, FollowsSetAndForgetsADestroyedPort) {
    auto port = GraphicsPort::createOffscreen(2, 2, 8);
    setCurrentPort(port.get());
    EXPECT_EQ(port.get(), currentPort());
    // Destroying the port must also clear the current one, or currentPort would return a dangling
    // pointer.
    port.reset();
    EXPECT_EQ(nullptr, currentPort());
}

// The scratch surface's byte order is converted at the boundary, whatever
// the port's depth.
TEST(VectorContext, FillLandsInThePortInItsOwnFormat) {
    for (int depth : {8, 16, 32}) {
        SCOPED_TRACE(depth);
        auto s = Surface::create(10, 10, depth);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                s->setPixel(x, y, s->valueOf(kWhite));
        Region clip({0, 0, 10, 10});
        clip.diffRect({6, 6, 7, 7});
        // Drawing coordinates start at the corner of the given area, so local (2, 2) is surface
        // (4, 4).
        auto vc = VectorContext::open(*s, {2, 2, 10, 10}, &clip);
        ASSERT_TRUE(vc);
        vc->setColor(1, 0, 0);
        vc->rectangle(2, 2, 6, 6); // surface (4, 4) to (10, 10)
        vc->fill();
        vc->flush();
        EXPECT_EQ((RGB{255, 0, 0}), s->colorOf(s->pixel(4, 4)));
        EXPECT_EQ((RGB{255, 0, 0}), s->colorOf(s->pixel(9, 9)));
        EXPECT_EQ(kWhite, s->colorOf(s->pixel(3, 4)));
        EXPECT_EQ(kWhite, s->colorOf(s->pixel(6, 6))); // outside the clip
        if (depth == 32) {
            // Four pixels of four bytes lead to pixel (4, 4). Reading single bytes pins down their
            // order in memory, which a whole pixel value would not show.
            const uint8_t* p = s->row(4) + 4 * 4;
            EXPECT_EQ(0xFF, p[0]); // alpha first
            EXPECT_EQ(0xFF, p[1]);
            EXPECT_EQ(0x00, p[2]);
            EXPECT_EQ(0x00, p[3]);
        }
    }
}

TEST(VectorContext, HalfTransparentInkIsPremultiplied) {
    auto s = Surface::create(1, 1, 32); // transparent black
    auto vc = VectorContext::open(*s, {0, 0, 1, 1}, nullptr);
    vc->setColor(0, 0, 1, 0.5);
    vc->rectangle(0, 0, 1, 1);
    vc->fill();
    vc->flush();
    uint32_t v = s->pixel(0, 0);
    // Half of 255 is 127.5, so 0x7F and 0x80 are both accepted. Blue is scaled by the alpha and
    // comes out the same, not at 0xFF.
    EXPECT_NEAR(0x80, int(v >> 24), 1);
    EXPECT_NEAR(0x80, int(v & 0xFF), 1);
    EXPECT_EQ(0u, (v >> 8) & 0xFFFF);
    // An area wholly outside the surface leaves nothing to draw on, so no context is made.
    EXPECT_EQ(nullptr, VectorContext::open(*s, {5, 5, 9, 9}, nullptr));
}

// A thick horizontal stroke from (5, 10) to (15, 10), width 6: round ends
// reach beyond the end points, butt ends stop at them; a lone point with
// round ends is a dot.
TEST(VectorContext, LineCapsDecideWhereAStrokeEnds) {
    using Cap = VectorContext::LineCap;
    struct Case {
        Cap cap;
        bool pastTheEnd;
    } cases[] = {{Cap::Butt, false}, {Cap::Round, true}, {Cap::Square, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.cap));
        auto s = Surface::create(20, 20, 32);
        auto vc = VectorContext::open(*s, {0, 0, 20, 20}, nullptr);
        vc->setColor(0, 0, 1);
        vc->setLineWidth(6);
        vc->setLineCap(c.cap);
        vc->moveTo(5, 10);
        vc->lineTo(15, 10);
        vc->stroke();
        vc->flush();
        EXPECT_EQ((RGB{0, 0, 255}), s->colorOf(s->pixel(10, 10)));
        // Half the width is 3, so round and square ends reach back to x 2 and cover pixel 3 fully.
        // A butt end stops at x 5.
        EXPECT_EQ(c.pastTheEnd, s->colorOf(s->pixel(3, 10)) == (RGB{0, 0, 255}));
    }
    auto s = Surface::create(20, 20, 32);
    auto vc = VectorContext::open(*s, {0, 0, 20, 20}, nullptr);
    vc->setColor(0, 0, 1);
    vc->setLineWidth(6);
    vc->setLineCap(Cap::Round);
    vc->setLineJoin(VectorContext::LineJoin::Round);
    vc->moveTo(10, 10);
    // A line of no length still gets its round ends, which together form a dot of radius 3. It
    // fully covers pixel (8, 10) but stops well short of (10, 15).
    vc->lineTo(10, 10);
    vc->stroke();
    vc->flush();
    EXPECT_EQ((RGB{0, 0, 255}), s->colorOf(s->pixel(10, 10)));
    EXPECT_EQ((RGB{0, 0, 255}), s->colorOf(s->pixel(8, 10)));
    EXPECT_NE((RGB{0, 0, 255}), s->colorOf(s->pixel(10, 15)));
}

} // namespace
