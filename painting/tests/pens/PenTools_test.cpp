// The pen tools through the tool manager on a small white canvas with a
// seeded random source: the round-pen line itself, the spiral, tree,
// scratchy pen and splat, the eight-way mirror, the garland, leaky pen,
// looping line and marching ants, and the pyramid. Modifier keys are held
// on the live keyboard, as the tools read them while they draw.

#include "painting/pens/PenLines.h"
#include "painting/pens/R8WayMirror.h"
#include "painting/pens/RDotToDot.h"
#include "painting/pens/RMadonna.h"
#include "painting/pens/RPenEffects.h"
#include "painting/pens/RRoundPenTools.h"
#include "painting/tests/tools/RoundToolFixture.h"

#include "framework/global/RandomSource.h"
#include "framework/graphics/ports.h"

#include <cmath>
#include <set>

namespace {

using namespace painttest;

constexpr dcColor kRed = dcColorFromRGB(255, 0, 0);
// Canvas words hold alpha, red, green and blue from the top byte down, so opaque red reads
// 0xFFFF0000. A pixel still equal to this word counts as unpainted.
constexpr uint32_t kWhiteWord = 0xFFFFFFFF;
constexpr uint32_t kBackdrop = 0xFF000080; // the stage fixture's, round the canvas
constexpr double kPi = 3.14159265358979323846;

class PenTest : public RoundToolTest {
  protected:
    void SetUp() override {
        RoundToolTest::SetUp();
        // A fixed seed makes the random colours and shapes repeat from run to run, which the
        // golden images and the colour comparisons below depend on.
        GetRandomSource().Seed(7);
        services.color = kRed;
    }
    void TearDown() override {
        // The keyboard state outlives a test, so a key left down by one that stopped early would
        // change how the next one's tools draw. A key-up for a key that is not held is sent as
        // well.
        for (uint8_t key : {plat::kVKShift, plat::kVKOption, plat::kVKCommand, plat::kVKControl})
            hold(key, false);
        RoundToolTest::TearDown();
    }
    // Goes through the platform's input events and not through the tool driver, because the tools
    // look at the keyboard themselves while drawing.
    static void hold(uint8_t key, bool down) {
        plat::InputEvent e;
        e.kind = down ? plat::InputEvent::Kind::KeyDown : plat::InputEvent::Kind::KeyUp;
        e.keyCode = key;
        plat::events().deliverInput(e);
    }
    // Idle passes at the pointer, one every `ms` (2: past the spiral's
    // 1-ms due time at every pass).
    void idle(int32_t p, int passes, int ms = 2) {
        for (int i = 0; i < passes; ++i) {
            // The clock moves before the pointer does, so the tool sees the new time during the
            // pass and can find a step due.
            advanceMs(ms);
            driver.move(p);
        }
    }
    // How far from white one canvas row is between two columns, summed.
    int darknessInRow(int y, int x0, int x1) const {
        int n = 0;
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = canvasPixel(x, y);
            // 765 is 3 * 255, the channel sum of white. A white pixel adds 0, pure red 510 and
            // black 765, so partly covered edge pixels count in proportion; column x1 is left out.
            n += 765 - int((p >> 16) & 255) - int((p >> 8) & 255) - int(p & 255);
        }
        return n;
    }
    int inked() const {
        int n = 0;
        // Any difference from pure white counts as one, so a faint blended edge weighs as much as
        // a solid pixel.
        for (uint32_t p : canvasPixels())
            n += p != kWhiteWord;
        return n;
    }
    // Inked pixels of one canvas row between two columns.
    int inkedInRow(int y, int x0, int x1) const {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            n += canvasPixel(x, y) != kWhiteWord;
        return n;
    }
};

// ---- the round-pen line ----

TEST_F(PenTest, TheRoundLinePaintsOnlyTheCanvasOfTheCurrentPort) {
    const int32_t previous = dcSetPort(state.backdropPort);
    // The line starts at column 90, outside the canvas, so column 98 lies on its path and would
    // turn red if the painting were not limited to the canvas.
    StrokeRoundLine(at(90, 70), at(130, 70), dcPenRecord{0, 0, kRed, 0, 3});
    dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    EXPECT_EQ(canvasPixel(115, 70), 0xFFFF0000u);
    EXPECT_EQ(canvasPixel(100, 70), 0xFFFF0000u);
    EXPECT_EQ(canvasPixel(98, 70), kBackdrop); // left of the canvas
    EXPECT_EQ(canvasPixel(115, 60), kWhiteWord);
}

TEST_F(PenTest, RandomColoursDrawBlueThenGreenThenRed) {
    // Presets are taken last first.
    for (float f : {30 / 256.f, 20 / 256.f, 10 / 256.f})
        GetRandomSource().PushPreset(f);
    // The presets are pushed as 30, 20, 10 and come back as 10, 20, 30. The first draw is blue,
    // hence blue 10, green 20 and red 30.
    EXPECT_EQ(RandomPenColor(), dcColorFromRGB(30, 20, 10));
}

// ---- spiral ----

struct SpiralCase {
    const char* name;
    std::vector<uint8_t> keys;
    bool colourChanges;
    // Compared only when colourChanges is set; otherwise the test expects the size to stay 3.
    uint16_t penSize;
    float growth;
};

TEST_F(PenTest, SpiralStepsFollowTheHeldKeys) {
    const SpiralCase cases[] = {
        {"none", {}, true, 3, 0.08f},
        {"shift", {plat::kVKShift}, true, 1, 0.075f},
        {"control", {plat::kVKControl}, true, 3, 0.2f},
        {"shift+control", {plat::kVKShift, plat::kVKControl}, true, 3, 0.2f},
        {"option", {plat::kVKOption}, false, 3, 0.08f},
    };
    // The table shows that control outranks shift: together they give control's size 3 and growth
    // 0.2, not shift's size 1 and 0.075. Each case starts with a new spiral, so no radius or
    // colour carries over.
    for (const SpiralCase& c : cases) {
        SCOPED_TRACE(c.name);
        RSpiral spiral;
        use(spiral, 1);
        driver.press(at(132, 74));
        idle(at(132, 74), 2); // two steps without keys: the pen is a table B entry
        for (uint8_t key : c.keys)
            hold(key, true);
        // Read after the two warm-up steps and just before a single pass, so the differences below
        // belong to one step made with the keys held.
        const dcColor before = spiral.Pen().color;
        const float radius = spiral.Radius();
        idle(at(132, 74), 1);
        EXPECT_EQ(spiral.Pen().color != before, c.colourChanges);
        EXPECT_EQ(spiral.Pen().size, c.colourChanges ? c.penSize : 3);
        EXPECT_NEAR(spiral.Radius() - radius, c.growth, 1e-5);
        for (uint8_t key : c.keys)
            hold(key, false);
        driver.release(at(132, 74));
    }
}

TEST_F(PenTest, SpiralAngleGainsASixteenthOfPiAndRestartsPastTwoPi) {
    RSpiral spiral;
    use(spiral, 1);
    driver.press(at(132, 74));
    std::vector<float> angles;
    std::set<dcColor> colours;
    for (int i = 0; i < 40; ++i) {
        idle(at(132, 74), 1);
        angles.push_back(spiral.Angle());
        colours.insert(spiral.Pen().color);
    }
    driver.release(at(132, 74));
    EXPECT_NEAR(angles[0], kPi / 16, 1e-5);
    int restarts = 0;
    for (size_t i = 1; i < angles.size(); ++i) {
        // 32 steps of pi/16 make 2 pi, so the restart comes shortly after angles[31]. Rounding in
        // the sum may shift it by a step, which is why the test looks for the zero instead of a
        // fixed index. Too few of the 40 steps remain for a second turn.
        if (angles[i] == 0) {
            ++restarts;
            EXPECT_GE(angles[i - 1], 2 * kPi - 1e-4);
        } else {
            EXPECT_NEAR(angles[i] - angles[i - 1], kPi / 16, 1e-4);
        }
    }
    EXPECT_EQ(restarts, 1);
    // The radius starts at 1.5 and gains 0.08 per step without keys: 1.5 + 3.2 = 4.7 after 40
    // steps. The angle's restart does not reset it.
    EXPECT_NEAR(spiral.Radius(), 1.5 + 40 * 0.08, 1e-3); // grows for as long as held
    // The set drops repeats, so 40 steps with at most 16 colours means that colours come round
    // again.
    EXPECT_LE(colours.size(), 16u);
    EXPECT_GT(colours.size(), 8u);
    EXPECT_TRUE(matchesGolden("pen-spiral"));
}

// ---- tree ----

TEST_F(PenTest, ATreePressDrawsOneTreeAndMovesAloneNoMore) {
    RTree tree;
    use(tree, 1);
    driver.press(at(132, 95));
    // Taken before any move, so the whole tree must be on the canvas when the press returns.
    const std::vector<uint32_t> once = canvasPixels();
    EXPECT_GT(inked(), 40);
    // The trunk stands up from the press point.
    EXPECT_NE(canvasPixel(132, 90), kWhiteWord);
    // 100 ms is longer than the wait between trees under the command key, so it is the missing
    // key, not the time, that keeps these moves from drawing.
    idle(at(140, 95), 1, 100);
    idle(at(125, 95), 1, 100);
    EXPECT_EQ(canvasPixels(), once);
    driver.release(at(125, 95));
    EXPECT_TRUE(matchesGolden("pen-tree"));
}

TEST_F(PenTest, CommandAndMotionGrowATreeAtMostEvery50Ms) {
    RTree tree;
    use(tree, 1);
    driver.press(at(132, 95));
    uint32_t last = tree.LastTreeTime();
    hold(plat::kVKCommand, true);
    for (int i = 0; i < 4; ++i) {
        // The pass itself advances the clock by just 10 ms, yet the tree times must lie at least
        // kCommandWait apart. The remaining time has to go by inside the move, while the tool
        // waits. If no tree grew, the difference would be 0 and the check below would fail.
        idle(at(120 + 8 * i, 95), 1, 10);
        EXPECT_GE(tree.LastTreeTime() - last, RTree::kCommandWait);
        // The wait ends at the due time, not later.
        EXPECT_LE(tree.LastTreeTime() - last, RTree::kCommandWait + 10);
        last = tree.LastTreeTime();
    }
    driver.release(at(144, 95));
}

// ---- scratchy pen ----

TEST_F(PenTest, ScratchyEndsJumpAroundThePointerByUpToTheSize) {
    RScratchyPen pen;
    use(pen, 1); // size 5
    driver.press(at(132, 74));
    for (int i = 0; i < 30; ++i) {
        idle(at(120 + i, 74), 1);
        // The bound is measured from the pointer of this pass, on each axis by itself. The first
        // pass jumps from 132 to 120, so an end still placed around the old pointer could miss it
        // by more than 5.
        EXPECT_LE(std::abs(PackedX(pen.End()) - (120 + i)), 5);
        EXPECT_LE(std::abs(PackedY(pen.End()) - 74), 5);
    }
    driver.release(at(149, 74));
    EXPECT_GT(inked(), 20);
}

// ---- splat ----

struct RecordingSplat : RSplat {
    struct Blob {
        int x, y, f;
    };
    // Notes the call and then lets the real blob paint, so the recorded strokes still mark the
    // canvas.
    void blob(int cx, int cy, int f, dcColor color, memObject* update) override {
        blobs.push_back({cx, cy, f});
        RSplat::blob(cx, cy, f, color, update);
    }
    std::vector<Blob> blobs;
};

TEST_F(PenTest, SplatOfSizeThreeMakesBlobsOfRadius9To24Within48Px) {
    RecordingSplat splat;
    use(splat, 3);
    driver.press(at(132, 74));
    idle(at(132, 74), 10, 50);
    driver.release(at(132, 74));
    // Ten passes must give at least 54 blobs, nine groups of six, so one pass may go by without
    // any. The remainder check then shows that no group was cut short.
    ASSERT_GE(splat.blobs.size(), 6u * 9);
    EXPECT_EQ(splat.blobs.size() % RSplat::kBlobsPerTick, 0u);
    for (const auto& b : splat.blobs) {
        EXPECT_GE(b.f, 9);
        EXPECT_LE(b.f, 24);
        EXPECT_LE(std::abs(b.x - 132), 48);
        EXPECT_LE(std::abs(b.y - 74), 48);
    }
}

TEST_F(PenTest, SplatWithOptionPaintsTrianglesNotBlobs) {
    RecordingSplat splat;
    use(splat, 1);
    // Held before the press, so that even a splat made by the press itself must be triangles. The
    // empty list shows that blob was not called, and the ink count that something was painted all
    // the same.
    hold(plat::kVKOption, true);
    driver.press(at(132, 74));
    idle(at(132, 74), 4, 50);
    driver.release(at(132, 74));
    EXPECT_TRUE(splat.blobs.empty());
    EXPECT_GT(inked(), 0);
}

// ---- eight-way mirror ----

struct MirrorMove {
    int dx, dy;
};

TEST_F(PenTest, MirrorPointsMoveByTheirOwnImageOfTheMovement) {
    R8WayMirror mirror;
    use(mirror, 1);
    driver.press(at(130, 70));
    idle(at(131, 70), 1);
    EXPECT_EQ(inked(), 0); // the first step only places the points
    std::vector<int32_t> before;
    for (int i = 0; i < 8; ++i)
        before.push_back(mirror.Point(i));
    idle(at(134, 70), 1);
    // The pointer goes from 131 to 134, a movement of (3, 0). Four points follow it along x and
    // four along y, with either sign, as the eight symmetries of a square turn it.
    const MirrorMove expected[8] = {{3, 0},  {-3, 0}, {0, 3},  {0, -3},
                                    {-3, 0}, {3, 0},  {0, -3}, {0, 3}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PackedX(mirror.Point(i)) - PackedX(before[i]), expected[i].dx);
        EXPECT_EQ(PackedY(mirror.Point(i)) - PackedY(before[i]), expected[i].dy);
    }
    driver.release(at(134, 70));
    EXPECT_GT(inked(), 0);
}

TEST_F(PenTest, MirrorFirstPointsAreTheSquaresImagesOfTheOffset) {
    R8WayMirror mirror;
    use(mirror, 1);
    driver.press(at(128, 70));
    idle(at(130, 70), 1); // the first step, where the pointer is
    // The offset (-5, -10) with its two numbers swapped or not and with all four sign
    // combinations. They count from the pointer at the first step, 130, not from the press at 128,
    // so point 0 lies at (125, 60).
    const int expected[8][2] = {{-5, -10}, {5, -10}, {10, -5}, {10, 5},
                                {5, 10},   {-5, 10}, {-10, 5}, {-10, -5}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(PackedX(mirror.Point(i)), 130 + expected[i][0]);
        EXPECT_EQ(PackedY(mirror.Point(i)), 70 + expected[i][1]);
    }
    EXPECT_EQ(mirror.Centre(), at(130, 70));
    driver.release(at(130, 70));
}

TEST_F(PenTest, MirrorOptionWidensTheSegmentsAndCommandDrawsSpokes) {
    // A vertical move: P0's segment runs down column 125 from row 60.
    auto widthAfter = [&](std::vector<uint8_t> keys) {
        fillCanvas(dcColorWhite);
        R8WayMirror mirror;
        use(mirror, 1);
        driver.press(at(130, 68));
        // This step just places the points, so the keys pressed after it act on the one segment
        // drawn by the next move.
        idle(at(130, 70), 1);
        for (uint8_t key : keys)
            hold(key, true);
        idle(at(130, 76), 1);
        for (uint8_t key : keys)
            hold(key, false);
        driver.release(at(130, 76));
        // Row 63 is half way down the segment from 60 to 66, away from its ends, and the range
        // stops before the centre column 130.
        return darknessInRow(63, 118, 130);
    };
    const int plain = widthAfter({});
    const int wide = widthAfter({plat::kVKOption});
    EXPECT_GT(wide, plain);
    // The returned darkness is not needed; the call is made for the canvas it leaves, which the
    // next two checks read.
    widthAfter({plat::kVKCommand});
    EXPECT_NE(canvasPixel(130, 70), kWhiteWord); // the spokes meet in the centre
    EXPECT_TRUE(matchesGolden("pen-mirror-spokes"));
}

// ---- garland ----

TEST_F(PenTest, GarlandWithShiftPaintsEverySpokeInTheDrawingColour) {
    // A pixel blended from white and red keeps red full and green = blue.
    auto allRed = [&] {
        for (uint32_t p : canvasPixels()) {
            const uint8_t r = uint8_t(p >> 16), g = uint8_t(p >> 8), b = uint8_t(p);
            if (r != 255 || g != b) return false;
        }
        return true;
    };
    for (bool shift : {true, false}) {
        SCOPED_TRACE(shift);
        fillCanvas(dcColorWhite);
        RGarland garland;
        use(garland, 1); // size 10
        hold(plat::kVKShift, shift);
        driver.press(at(132, 74));
        idle(at(132, 74), 1, 21);
        hold(plat::kVKShift, false);
        driver.release(at(132, 74));
        // A blank canvas would pass allRed, so ink is required first. The last check then works
        // both ways: with shift all ink is red, without it some pixel must have another colour.
        EXPECT_GT(inked(), 20);
        EXPECT_EQ(allRed(), shift);
    }
}

// ---- leaky pen ----

TEST_F(PenTest, ALeakyBlotGrowsWhileStillAndAMoveStartsAgain) {
    RLeakyPen pen;
    use(pen, 2); // size 5
    driver.press(at(132, 74));
    EXPECT_EQ(pen.Radius(), 5.0f);
    // One second in 1 ms passes gives 24 or 25 growth steps of 0.5, about one every 40 ms, so the
    // radius ends at 17 or 17.5. Growth follows the clock, not the number of passes, which is
    // 1000.
    idle(at(132, 74), 1000, 1);
    const float grown = (pen.Radius() - 5.0f) / 0.5f;
    EXPECT_GE(grown, 24);
    EXPECT_LE(grown, 25);
    // The blot is wider than high.
    EXPECT_GT(inkedInRow(74, 100, 164), 0);
    // The clock is not advanced here, so the radius falls back because of the movement alone; half
    // a pixel is left for one growth step.
    driver.move(at(140, 74));
    EXPECT_LE(pen.Radius(), 5.5f);
    driver.release(at(140, 74));
}

// ---- looping line ----

struct LoopCase {
    uint32_t id;
    float step;
    int16_t icon;
};

TEST_F(PenTest, LoopingLineFormsAndFirstStep) {
    // Form 30 turns by small steps, 31 by large ones, and 77 is expected to behave as 31 does,
    // icon included.
    const LoopCase cases[] = {{30, 0.4f, 3530}, {31, 3.0f, 3531}, {77, 3.0f, 3531}};
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.id);
        fillCanvas(dcColorWhite);
        RLoopingLine line(c.id);
        use(line, 1);
        EXPECT_EQ(line.AngleStep(), c.step);
        EXPECT_EQ(line.GetIconResourceID(), c.icon);
        driver.press(at(132, 74));
        idle(at(133, 74), 1);
        EXPECT_EQ(inked(), 0); // the first step only remembers its point
        // The remembered point lies on the loop, 5 pixels right of the pointer, and not at the
        // pointer itself. The next step draws from there.
        EXPECT_EQ(line.Previous(), at(133 + 5, 74));
        idle(at(136, 76), 1);
        EXPECT_GT(inked(), 0);
        driver.release(at(136, 76));
    }
}

// ---- marching ants ----

TEST_F(PenTest, AntsDrawBlackOnePixelLinesOnPixelCentres) {
    RMarchingAnts ants;
    use(ants, 1);
    driver.press(at(110, 60));
    idle(at(140, 60), 1);
    driver.release(at(140, 60));
    // A line between two pixel rows would spread grey over both, so full black on row 60 with pure
    // white above and below proves the centring. Black also shows that the red drawing colour is
    // not used. The ends are left out of the range.
    for (int x = 112; x < 139; ++x) {
        EXPECT_EQ(canvasPixel(x, 60), 0xFF000000u) << x;
        EXPECT_EQ(canvasPixel(x, 59), kWhiteWord) << x;
        EXPECT_EQ(canvasPixel(x, 61), kWhiteWord) << x;
    }
}

// ---- pyramid ----

TEST_F(PenTest, PyramidPaintsTheSideThePointerMovedTowardsFirst) {
    struct Case {
        int dx, dy;
        std::vector<int> order;
    };
    // Sides count clockwise from the top: 0 top, 1 right, 2 bottom, 3 left. The side opposite the
    // first comes last, and reversing the movement reverses the whole list: up gives 0, 1, 3, 2
    // and down 2, 3, 1, 0.
    const Case cases[] = {
        {0, -5, {0, 1, 3, 2}}, // up: top, right, left, bottom
        {-5, 0, {3, 2, 0, 1}}, // left: left, bottom, top, right
        {0, 5, {2, 3, 1, 0}},  {5, 0, {1, 0, 2, 3}},
        {4, -4, {1, 0, 2, 3}}, // equal lengths count as horizontal
    };
    for (const Case& c : cases) {
        int order[4];
        RMadonna::PaintOrder(c.dx, c.dy, order);
        EXPECT_EQ(std::vector<int>(order, order + 4), c.order) << c.dx << "," << c.dy;
    }
}

TEST_F(PenTest, PyramidTrianglesTileTheSquareAtThePressPoint) {
    RMadonna pyramid;
    use(pyramid, 1); // size 10
    driver.press(at(132, 74));
    const dcRect sq = pyramid.Square();
    // Size 10 reaches 10 pixels each way from the press: 132 - 10 = 122 to 142 across and 74 - 10
    // = 64 to 84 down.
    EXPECT_EQ(sq, (dcRect{122, 64, 142, 84}));
    // Each side's colour fills the triangle next to it.
    const struct {
        int side, x, y;
    } probes[] = {{0, 132, 67}, {1, 139, 74}, {2, 132, 81}, {3, 125, 74}};
    for (const auto& p : probes) {
        const dcColor c = pyramid.SideColor(p.side);
        EXPECT_EQ(canvasPixel(p.x, p.y), 0xFF000000u | (uint32_t(dcColorRed(c)) << 16) |
                                             (uint32_t(dcColorGreen(c)) << 8) | dcColorBlue(c))
            << p.side;
    }
    // Leaves out the outermost pixels and wants all 142 - 122 - 2 = 18 others of each row inked,
    // so a gap along the seams between triangles would show.
    for (int y = sq.top + 1; y < sq.bottom - 1; ++y)
        EXPECT_EQ(inkedInRow(y, sq.left + 1, sq.right - 1), sq.right - sq.left - 2) << y;
    const dcColor first = pyramid.SideColor(0);
    driver.release(at(132, 74));
    EXPECT_EQ(pyramid.Side(0).Count(), 0u);
    driver.press(at(132, 74));
    EXPECT_NE(pyramid.SideColor(0), first);
    driver.release(at(132, 74));
}

TEST_F(PenTest, PyramidRubberBandsToThePointer) {
    RMadonna pyramid;
    use(pyramid, 1);
    driver.press(at(125, 70));
    idle(at(160, 60), 1, 20);
    // The second target lies well below the first, so the new shape cannot cover what the first
    // step painted near (160, 60); that has to be restored.
    idle(at(150, 90), 1, 20);
    driver.release(at(150, 90));
    // The step towards (160, 60) was taken back: its corner is white again.
    EXPECT_EQ(canvasPixel(158, 61), kWhiteWord);
    EXPECT_TRUE(matchesGolden("pen-pyramid"));
}

// ---- dot-to-dot ----

class DotToDot : public PenTest {
  protected:
    void SetUp() override {
        PenTest::SetUp();
        // Written before the tool is handed over; the id is the one the sound log is checked for
        // below.
        writeSettings("DBSX.cfg", "[DotToDotSnd]\nspecialFxID=31520\n");
        use(dots, 1);
    }
    // Whether a dot is painted round the point (its centre pixel red).
    bool dotAt(int x, int y) const { return canvasPixel(x, y) == 0xFFFF0000u; }
    RDotToDot dots;
};

TEST_F(DotToDot, ADotComesOnlyAfter400MsAndNoneMoreWhileStill) {
    driver.press(at(110, 60));
    idle(at(110, 60), 39, 10); // 390 ms
    EXPECT_EQ(inked(), 0);
    // Brings the time at this point to 410 ms, just past the wait.
    idle(at(110, 60), 2, 10);
    EXPECT_TRUE(dotAt(110, 60));
    EXPECT_EQ(dots.NextNumber(), 2);
    const size_t played = FakeSounds::get().log.size();
    EXPECT_EQ(FakeSounds::get().log.back(), "play 31520"); // each dot pops
    // 1000 ms would be enough for two more dots if the wait simply started over at the same place.
    idle(at(110, 60), 100, 10); // a second, held still
    EXPECT_EQ(dots.NextNumber(), 2);
    EXPECT_EQ(FakeSounds::get().log.size(), played);
    driver.release(at(110, 60));
}

TEST_F(DotToDot, ADotOutsideTheClipUsesNoNumber) {
    driver.press(at(110, 60));
    idle(at(120, 60), 41, 10);
    ASSERT_EQ(dots.NextNumber(), 2);
    // Waits the same 410 ms that gave a dot at (120, 60), so it is the place and not the time that
    // prevents one. The next dot inside then takes number 2 and leaves 3 as the next.
    idle(at(180, 60), 41, 10); // right of the canvas
    EXPECT_EQ(dots.NextNumber(), 2);
    idle(at(150, 85), 41, 10);
    EXPECT_EQ(dots.NextNumber(), 3);
    EXPECT_TRUE(dotAt(150, 85));
    driver.release(at(150, 85));
}

TEST_F(DotToDot, AfterTheReleaseOnlyTheNumberedDotsStay) {
    driver.press(at(108, 56));
    idle(at(110, 58), 41, 10);
    idle(at(150, 88), 41, 10);
    // Half way between the dots the joining line shows while held.
    EXPECT_NE(canvasPixel(130, 73), kWhiteWord);
    driver.release(at(150, 88));
    EXPECT_EQ(canvasPixel(130, 73), kWhiteWord);
    EXPECT_TRUE(dotAt(110, 58));
    EXPECT_TRUE(dotAt(150, 88));
    EXPECT_TRUE(matchesGolden("pen-dot-to-dot"));
    // A new stroke numbers from 1 again.
    driver.press(at(140, 60));
    EXPECT_EQ(dots.NextNumber(), 1);
    EXPECT_EQ(dots.Dots().Count(), 0u);
    driver.release(at(140, 60));
}

} // namespace
