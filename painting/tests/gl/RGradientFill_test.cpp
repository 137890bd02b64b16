// The gradient fill on the small white canvas through the real OpenGL
// context: the records it reads, the radial rings and the linear stops for
// the pointer, the gradient following a drag, and the presses that fill
// nothing.

#include "painting/tests/gl/GLToolFixture.h"

#include "painting/gl/RGradientFill.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/global/globals.h"
#include "framework/memory/memPtr.h"
#include "platform/toolbox/EventManager.h"

#include <cmath>

namespace {

using namespace painttest;
using Bytes = std::vector<uint8_t>;

// A record: kind, count, then (position, r, g, b, a) per stop.
Bytes record(uint16_t kind, std::vector<std::array<int, 5>> stops, int claimed = -1) {
    Bytes b(4);
    bmWrite16(&b[0], kind);
    bmWrite16(&b[2], uint16_t(claimed < 0 ? int(stops.size()) : claimed));
    for (const auto& s : stops) {
        b.push_back(uint8_t(s[0] >> 8));
        b.push_back(uint8_t(s[0]));
        for (int c = 1; c < 5; ++c)
            b.push_back(uint8_t(s[c]));
    }
    return b;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// 0: radial black, red at 50, blue at 100; 1: vertical; 2: horizontal red,
// green at 50, blue at 100; 3: radial of one stop; 4: kind 3; 5: radial of
// nine stops.
Bytes& served() {
    static Bytes data;
    return data;
}
Bytes fixtureGradients() {
    const std::array<int, 5> red{0, 255, 0, 0, 255}, green{50, 0, 255, 0, 255},
        blue{100, 0, 0, 255, 255};
    std::vector<std::array<int, 5>> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back({i * 12, 0, 0, 0, 255});
    return join({record(0, {{0, 0, 0, 0, 255}, {50, 255, 0, 0, 255}, blue}),
                 record(1, {red, green, blue}), record(2, {red, green, blue}),
                 record(0, {red}), record(3, {red, blue}), record(0, nine)});
}

memObject* serveGradients(uint32_t type, uint16_t id) {
    if (type != RGradientFill::kGradientType || id != 21300 || served().empty()) return nullptr;
    memObject* h = nullptr;
    NewHandleFromData(&h, served().data(), uint32_t(served().size()));
    return h;
}

class GradientFill : public GLToolTest {
  protected:
    void SetUp() override {
        GLToolTest::SetUp();
        served() = fixtureGradients();
        previousSource = SetResourceHandleSource(serveGradients);
    }
    void TearDown() override {
        button(false, 0);
        SetResourceHandleSource(previousSource);
        GLToolTest::TearDown();
    }
    void button(bool down, int32_t where) {
        plat::InputEvent in;
        in.kind = down ? plat::InputEvent::Kind::MouseDown : plat::InputEvent::Kind::MouseUp;
        in.where = {PackedY(where), PackedX(where)};
        plat::events().deliverInput(in);
    }
    void choose(RGradientFill& tool, int index) {
        use(tool, 1);
        tool.SetFillResource(int16_t(21300 + index));
    }
    void press(int32_t p) {
        button(true, p);
        driver.press(p);
    }
    void release(int32_t p) {
        driver.release(p);
        button(false, p);
    }
    static float distance(RGradCircle::Point a, RGradCircle::Point b) {
        return std::hypot(a.x - b.x, a.y - b.y);
    }
    // A ring's centre: the mean of its points.
    static RGradCircle::Point ringCentre(const RGradCircle& c, int ring) {
        RGradCircle::Point m;
        for (const auto& p : c.rings[ring]) {
            m.x += p.x / RGradCircle::kRingPoints;
            m.y += p.y / RGradCircle::kRingPoints;
        }
        return m;
    }
    ResourceHandleSource previousSource = nullptr;
};

TEST(GradientRecords, AreReadUntilTheDataEndsOrARecordIsShort) {
    const Bytes two = join({record(2, {{0, 1, 2, 3, 4}, {100, 5, 6, 7, 8}}), record(0, {})});
    std::vector<tGradient> g = ParseGradients(two.data(), two.size());
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0].kind, 2);
    ASSERT_EQ(g[0].stops.size(), 2u);
    EXPECT_EQ(g[0].stops[1].position, 100);
    EXPECT_EQ(g[0].stops[1].red, 5);
    EXPECT_EQ(g[0].stops[1].alpha, 8);
    EXPECT_TRUE(g[1].stops.empty());
    // A count claiming more stops than the bytes hold ends the list there.
    const Bytes shortOne = join({record(1, {{0, 0, 0, 0, 255}}), record(0, {{0, 0, 0, 0, 0}}, 40)});
    EXPECT_EQ(ParseGradients(shortOne.data(), shortOne.size()).size(), 1u);
    EXPECT_TRUE(ParseGradients(shortOne.data(), 3).empty());
    EXPECT_TRUE(ParseGradients(nullptr, 0).empty());
}

TEST_F(GradientFill, TheFirstRecordIsIndexZero) {
    RGradientFill tool;
    choose(tool, 0);
    EXPECT_EQ(tool.GradientIndex(), 0);
    ASSERT_EQ(tool.Gradients().size(), 6u);
    EXPECT_EQ(tool.ChosenGradient(), &tool.Gradients()[0]);
}

TEST_F(GradientFill, ARadialAtTheCentreGivesConcentricRings) {
    RGradientFill tool;
    choose(tool, 0);
    press(at(132, 74)); // the canvas's centre
    const RGradCircle& c = *tool.Circle();
    ASSERT_EQ(c.ringCount, 2);
    // Mask coordinates start at the clip bounds, which reach past the
    // canvas; the flood filled the whole canvas.
    const dcRect& clip = tool.ClipBounds();
    EXPECT_FLOAT_EQ(c.centre.x, 132 - clip.left);
    EXPECT_FLOAT_EQ(c.centre.y, 74 - clip.top);
    EXPECT_FLOAT_EQ(c.radius, std::sqrt(34.0f * 34 + 26 * 26));
    for (int ring = 0; ring < 2; ++ring)
        for (const auto& p : c.rings[ring])
            EXPECT_NEAR(distance(p, c.centre), c.radius * (ring ? 1.0f : 0.5f), 1e-3);
    // Black under the pointer, red half way out, the same all round.
    const Rgb middle = rgbAt(132, 74);
    EXPECT_LE(middle.r + middle.g + middle.b, 12);
    // Pixels whose centres lie 10.5 from the centre (132, 74).
    const Rgb left = rgbAt(121, 74), right = rgbAt(142, 74), up = rgbAt(132, 63);
    EXPECT_NEAR(left.r, right.r, 4);
    EXPECT_NEAR(left.r, up.r, 4);
    EXPECT_GT(left.r, 80);
    release(at(132, 74));
    EXPECT_TRUE(nearGolden("gl-gradient-radial"));
}

TEST_F(GradientFill, ARadialAtACornerCrowdsTheInnerRingsAndKeepsTheLastCentred) {
    RGradientFill tool;
    choose(tool, 0);
    press(at(104, 53));
    const RGradCircle& c = *tool.Circle();
    const RGradCircle::Point p{float(104 - tool.ClipBounds().left),
                               float(53 - tool.ClipBounds().top)};
    // Ring 0 (position 50) leans half way to the pointer; the last not.
    const RGradCircle::Point inner = ringCentre(c, 0), outer = ringCentre(c, 1);
    EXPECT_NEAR(inner.x, c.centre.x + (p.x - c.centre.x) * 0.5f, 1e-3);
    EXPECT_NEAR(inner.y, c.centre.y + (p.y - c.centre.y) * 0.5f, 1e-3);
    EXPECT_NEAR(outer.x, c.centre.x, 1e-3);
    EXPECT_NEAR(outer.y, c.centre.y, 1e-3);
    EXPECT_LE(rgbAt(104, 53).r, 12);
    release(at(104, 53));
}

TEST_F(GradientFill, AHorizontalAtTheLeftEdgePutsTheStopsUpToFiftyAtIt) {
    RGradientFill tool;
    choose(tool, 2);
    press(at(100, 74)); // t = 0
    // Red (0) and green (50) both at 0: green at the left edge, then green
    // to blue across the box, nothing of red.
    const Rgb edge = rgbAt(100, 74), middle = rgbAt(132, 74), end = rgbAt(163, 74);
    EXPECT_LT(edge.r, 10);
    EXPECT_GT(edge.g, 240);
    EXPECT_NEAR(middle.g, 128, 10);
    EXPECT_NEAR(middle.b, 128, 10);
    EXPECT_GT(end.b, 240);
    release(at(100, 74));
}

TEST_F(GradientFill, AVerticalMovesItsMiddleToThePointer) {
    RGradientFill tool;
    choose(tool, 1);
    press(at(132, 62)); // t = 12 / 48
    const Rgb atPointer = rgbAt(132, 62), top = rgbAt(132, 50), bottom = rgbAt(132, 97);
    EXPECT_GT(atPointer.g, 235);
    EXPECT_GT(top.r, 235);
    EXPECT_GT(bottom.b, 235);
    release(at(132, 62));
}

TEST_F(GradientFill, TheGradientFollowsTheHeldPointer) {
    RGradientFill tool;
    choose(tool, 0);
    press(at(132, 74));
    advanceMs(20);
    driver.move(at(120, 60));
    EXPECT_LE(rgbAt(120, 60).r, 20); // the centre colour moved there
    EXPECT_GT(rgbAt(132, 74).r, 40);
    release(at(120, 60));
}

TEST_F(GradientFill, GradientsThatCannotBeDrawnFillNothing) {
    // No such record, a radial of one stop, a kind above 2, a radial of
    // nine stops, and no resource at all.
    for (int index : {6, -1, 3, 4, 5}) {
        fillCanvas(dcColorWhite);
        RGradientFill tool;
        choose(tool, index);
        EXPECT_EQ(tool.ChosenGradient(), nullptr) << index;
        press(at(132, 74));
        release(at(132, 74));
        EXPECT_EQ(inked(), 0) << index;
    }
    served().clear();
    RGradientFill tool;
    choose(tool, 0);
    EXPECT_TRUE(tool.Gradients().empty());
    press(at(132, 74));
    release(at(132, 74));
    EXPECT_EQ(inked(), 0);
}

TEST_F(GradientFill, WithoutOpenGLAPressFillsNothing) {
    withoutGL();
    RGradientFill tool;
    choose(tool, 0);
    press(at(132, 74));
    release(at(132, 74));
    EXPECT_EQ(inked(), 0);
}

} // namespace
