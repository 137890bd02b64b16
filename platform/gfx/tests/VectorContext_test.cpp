#include "platform/gfx/VectorContext.h"
#include "platform/gfx/VectorPath.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

SurfaceRef whiteSurface(int w, int h) {
    auto s = Surface::create(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s->setPixel(x, y, kWhite);
    return s;
}

// A five-pointed star drawn in one stroke: its pentagon in the middle is
// crossed twice, so the even-odd rule leaves it unfilled.
VectorPath star() {
    VectorPath p;
    p.moveTo(20, 2);
    p.lineTo(31, 37);
    p.lineTo(2, 15);
    p.lineTo(38, 15);
    p.lineTo(9, 37);
    p.closePath();
    return p;
}

void paint(Surface& s, const VectorPath& path, VectorContext::PathMode mode, double width = 1) {
    auto vc = VectorContext::open(s, s.bounds(), nullptr);
    ASSERT_TRUE(vc);
    vc->setColor(0, 0, 0);
    vc->setLineWidth(width);
    vc->appendPath(path);
    vc->drawPath(mode);
    vc->flush();
}

TEST(VectorContextPathModes, EachModeFillsOrStrokesAsNamed) {
    struct Case {
        VectorContext::PathMode mode;
        uint32_t pentagonCentre; // crossed twice: even-odd leaves it out
        uint32_t pointInside;    // inside one tip, away from the edges
        uint32_t onTheCrossbar;  // the horizontal edge, inside the pentagon
    };
    const Case cases[] = {
        {VectorContext::PathMode::EvenOddFill, kWhite, kBlack, kWhite},
        {VectorContext::PathMode::Stroke, kWhite, kWhite, kBlack},
        {VectorContext::PathMode::EvenOddFillStroke, kWhite, kBlack, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        auto s = whiteSurface(40, 40);
        paint(*s, star(), c.mode, 2);
        EXPECT_EQ(c.pentagonCentre, s->pixel(20, 21));
        EXPECT_EQ(c.pointInside, s->pixel(20, 11));
        EXPECT_EQ(c.onTheCrossbar, s->pixel(20, 15));
    }
}

TEST(VectorContextPathModes, AnUnknownModeDropsThePathAndPaintsNothing) {
    auto s = whiteSurface(40, 40);
    auto vc = VectorContext::open(*s, s->bounds(), nullptr);
    vc->setColor(0, 0, 0);
    vc->appendPath(star());
    vc->drawPath(3);
    vc->lineTo(39, 39); // a path of its own: nothing of the star is left
    vc->stroke();
    vc->flush();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(kWhite, s->pixel(x, y)) << x << "," << y;
}

// A quarter arc as one cubic: its middle bulges out to the half-way
// point of its control polygon's middle, and the ink stays in its bounds.
TEST(VectorContextCurves, ACubicBendsTowardsItsControlsAndStaysInItsBounds) {
    auto s = whiteSurface(40, 40);
    VectorPath p;
    p.moveTo(2, 30);
    p.curveTo(2, 2, 2, 2, 30, 2);
    paint(*s, p, VectorContext::PathMode::Stroke, 2);
    // B(0.5) = (2 + 3 * 2 + 3 * 2 + 30) / 8 * (1, 1) = (5.5, 5.5).
    EXPECT_EQ(kBlack, s->pixel(5, 5));
    EXPECT_EQ(kWhite, s->pixel(16, 16)); // the chord's middle stays white
    const Rect b = p.bounds(1);
    EXPECT_EQ((Rect{1, 1, 31, 31}), b);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            if (!b.contains(x, y)) {
                ASSERT_EQ(kWhite, s->pixel(x, y)) << x << "," << y;
            }
        }
}

TEST(VectorPathBounds, EmptyPathHasNoBoundsAndMarginsRoundOutward) {
    EXPECT_TRUE(VectorPath().bounds(5).empty());
    VectorPath p;
    p.moveTo(1.5, 2.25);
    p.lineTo(4.5, 3.0);
    EXPECT_EQ((Rect{0, 1, 6, 4}), p.bounds(1));
}

// The rows loaded and written back whole give the same pixels as the
// target held, outside what was drawn, and the clip still holds.
TEST(VectorContextRows, AreaOffTheOriginKeepsTheRestAndTheClip) {
    auto s = Surface::create(30, 20, 32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            s->setPixel(x, y, packARGB({uint8_t(x * 8), uint8_t(y * 12), 7}));
    auto before = Surface::create(30, 20, 32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            before->setPixel(x, y, s->pixel(x, y));
    Region clip;
    clip.setRect({5, 4, 15, 12});
    auto vc = VectorContext::open(*s, {5, 4, 25, 16}, &clip);
    ASSERT_TRUE(vc);
    vc->setColor(1, 0, 0);
    vc->rectangle(0, 0, 20, 12); // the whole area, context coordinates
    vc->fill();
    vc->flush();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool painted = x >= 5 && x < 15 && y >= 4 && y < 12;
            ASSERT_EQ(painted ? 0xFFFF0000 : before->pixel(x, y), s->pixel(x, y)) << x << "," << y;
        }
}

} // namespace

namespace {

// Contexts open at the same time each draw into their own target, and one
// opened after a larger one has gone starts from its own target's pixels,
// whatever the memory it is given held before.
TEST(VectorContextRows, ContextsOpenTogetherOrOneAfterAnotherKeepToTheirTargets) {
    auto big = whiteSurface(60, 50);
    {
        auto vc = VectorContext::open(*big, big->bounds(), nullptr);
        ASSERT_TRUE(vc);
        vc->setColor(0, 0, 0);
        vc->rectangle(0, 0, 60, 50);
        vc->fill();
        vc->flush();
    }
    EXPECT_EQ(kBlack, big->pixel(30, 25));

    auto a = whiteSurface(20, 10), b = whiteSurface(12, 30);
    b->setPixel(1, 1, 0xFF336699);
    auto first = VectorContext::open(*a, a->bounds(), nullptr);
    auto second = VectorContext::open(*b, b->bounds(), nullptr);
    ASSERT_TRUE(first && second);
    first->setColor(1, 0, 0);
    first->rectangle(0, 0, 5, 5);
    first->fill();
    second->setColor(0, 0, 1);
    second->rectangle(6, 20, 6, 10);
    second->fill();
    second->flush();
    first->flush();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(a->pixel(x, y), x < 5 && y < 5 ? 0xFFFF0000u : kWhite) << x << "," << y;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(b->pixel(x, y), x >= 6 && y >= 20 ? 0xFF0000FFu
                                      : x == 1 && y == 1 ? 0xFF336699u
                                                         : kWhite)
                << x << "," << y;
}

} // namespace
