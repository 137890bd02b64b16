/*
 * Drives tQTEffect through its life: Setup with two sources and an optional description,
 * SetDestination, Start, then ticks or single steps. Small ports of plain colours are the sources,
 * so one look at the destination's pixels tells what was drawn. Time comes from a virtual clock
 * that the fixture installs in the main run loop, which makes the timing tests exact and quick.
 * Other tests cover the atoms kept from a description and the views used for parts of ports.
 */
#include "framework/media/tQTEffect.h"
#include "framework/media/effectDescription.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/movie/Effects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kRed = 0xFFFF0000u;   // A, B, R, G in memory as ARGB words
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Sets raw pixel values, not colours, so tests can compare pixels with the same constants exactly.
std::unique_ptr<plat::GraphicsPort> filled(int w, int h, uint32_t value) {
    auto port = plat::GraphicsPort::createOffscreen(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            port->surface().setPixel(x, y, value);
    return port;
}

void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (24 - 8 * i)));
}
// A childless atom with a four-byte code as its body: 20 header bytes and 4 make 24. The eight
// zero bytes cover the reserved fields and the child count.
Bytes leaf(uint32_t type, uint32_t id, uint32_t code) {
    Bytes out;
    put32(out, 24);
    put32(out, type);
    put32(out, id);
    out.insert(out.end(), 8, 0);
    put32(out, code);
    return out;
}
Bytes rootOf(const std::vector<Bytes>& children) {
    Bytes body;
    for (const Bytes& c : children)
        body.insert(body.end(), c.begin(), c.end());
    Bytes out;
    put32(out, uint32_t(20 + body.size()));
    put32(out, kAtomRoot);
    put32(out, 1);
    // The child count goes into the low byte only, enough for up to 255 children.
    out.insert(out.end(), {0, 0, 0, uint8_t(children.size()), 0, 0, 0, 0});
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Gives 0 when the atom isn't there, so a test can ask for a lacking atom and compare with 0.
uint32_t codeOf(const Bytes& atoms, uint32_t type, uint32_t id) {
    EffectAtom a;
    if (!EffectAtomChild(atoms, EffectAtomRoot(atoms), type, id, &a)) return 0;
    return EffectAtomLeafCode(atoms, a);
}

class QTEffectTest : public ::testing::Test {
  protected:
    // Each test starts the main run loop on its own virtual clock. TearDown puts a real clock
    // back, or later tests in the same program would run on one that stands still.
    void SetUp() override { plat::RunLoop::resetMain(clock); }
    void TearDown() override { plat::RunLoop::resetMain(std::make_shared<plat::SteadyClock>()); }
    // A tick is 1/60 second. The division cuts 16666.67 microseconds to 16666, a little short of a
    // tick, so one microsecond is added to get past the boundary.
    void advanceTicks(int n) { clock->advance(std::chrono::microseconds(n * 1000000 / 60 + 1)); }

    // A wipe over a picture `steps` pixels wide: step s shows s white
    // columns, so the destination tells which step was drawn last.
    void wipe(int steps) {
        a = filled(steps, 2, kRed);
        b = filled(steps, 2, kWhite);
        // Zero is neither red nor white, so columns not yet drawn can't be mistaken for either
        // source.
        dest = filled(steps, 2, 0);
        ASSERT_EQ(effect.Setup(a.get(), b.get(), plat::kEffectWipeRight, steps, nullptr, nullptr,
                               nullptr, 0),
                  0);
        ASSERT_EQ(effect.SetDestination(dest.get(), nullptr), 0);
        effect.Start();
    }
    // Counts white columns from the left up to the first other one. That equals the step because
    // the wipe is as many pixels wide as it has steps.
    int drawnStep() const {
        int n = 0;
        while (n < dest->surface().width() && dest->surface().pixel(n, 0) == kWhite)
            ++n;
        return n;
    }

    std::shared_ptr<plat::VirtualClock> clock = std::make_shared<plat::VirtualClock>();
    std::unique_ptr<plat::GraphicsPort> a, b, dest;
    // Declared last and so destroyed first, while the ports handed to it still exist.
    tQTEffect effect;
};

TEST_F(QTEffectTest, ThirtyStepsDrawOneEverySixTicksAndEndAt180) {
    wipe(30);
    // The 180 ticks divided by 30 steps give 6 ticks a step, and the step is the elapsed time
    // divided by 6, rounded down: 17 gives 2 and 18 gives 3. From the last step on the result is
    // 1. The effect counts as finished one interval later, at 186, so the last step stays up for
    // its full time.
    struct Case {
        int32_t elapsed;
        int step; // the step drawn last
        int16_t result;
        bool finished;
    } cases[] = {
        {0, 0, 0, false},    {5, 0, 0, false},    {6, 1, 0, false},   {17, 2, 0, false},
        {18, 3, 0, false},   {179, 29, 0, false}, {180, 30, 1, false}, {185, 30, 1, false},
        {186, 30, 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(effect.Tick(c.elapsed), c.result) << c.elapsed;
        EXPECT_EQ(drawnStep(), c.step) << c.elapsed;
        EXPECT_EQ(effect.IsFinished(), c.finished) << c.elapsed;
    }
}

TEST_F(QTEffectTest, TickNowFollowsTheClockAndNothingRunsAfterStop) {
    wipe(120);
    int passes = 0;
    // The first pass runs at time 0 and the finishing one at tick 121, which makes 122 passes. The
    // bound of 1000 keeps a stuck effect from hanging the test.
    while (!effect.IsFinished() && passes < 1000) {
        effect.TickNow();
        advanceTicks(1);
        ++passes;
    }
    // 180 / 120 is one tick a step: the last step at 120, finished at 121.
    EXPECT_EQ(passes, 122);
    EXPECT_EQ(drawnStep(), 120);

    // The same object can be set up again after it has finished. Stopped right after the start, it
    // ignores a tick at 50 that would otherwise have drawn step 50.
    wipe(120);
    effect.Stop();
    EXPECT_EQ(effect.Tick(50), 0);
    EXPECT_EQ(drawnStep(), 0);
}

TEST_F(QTEffectTest, StepCountsOutsideOneTo180AreRefused) {
    a = filled(8, 8, kRed);
    b = filled(8, 8, kWhite);
    // The whole effect lasts 180 ticks, so with more than 180 steps a step would get less than one
    // tick.
    for (int32_t steps : {-1, 0, 181, 1000})
        EXPECT_EQ(effect.Setup(a.get(), b.get(), plat::kEffectFade, steps, nullptr, nullptr,
                               nullptr, 0),
                  kQTErrParam)
            << steps;
    for (int32_t steps : {1, 180})
        EXPECT_EQ(effect.Setup(a.get(), b.get(), plat::kEffectFade, steps, nullptr, nullptr,
                               nullptr, 0),
                  0)
            << steps;
}

TEST_F(QTEffectTest, ADescriptionNamesTheKindAndKeepsItsSources) {
    a = filled(8, 8, kRed);
    b = filled(8, 8, kWhite);
    const uint32_t mine = 0x6D696E65; // "mine"
    const Bytes d = rootOf({leaf(kAtomWhat, 1, plat::kEffectFade), leaf(kAtomSource, 1, mine)});
    // The argument asks for a wipe but the description says fade, and the description wins. Its
    // source 1 is kept as it is, and only the lacking source 2 is added.
    ASSERT_EQ(effect.Setup(a.get(), b.get(), plat::kEffectWipeRight, 30, nullptr, nullptr,
                           d.data(), int32_t(d.size())),
              0);
    EXPECT_EQ(effect.EffectType(), plat::kEffectFade);
    EXPECT_EQ(effect.EffectDescription().cType, plat::kEffectFade);
    EXPECT_EQ(effect.EffectDescription().width, 8);
    EXPECT_EQ(codeOf(effect.Atoms(), kAtomSource, 1), mine);
    EXPECT_EQ(codeOf(effect.Atoms(), kAtomSource, 2), kEffectSourceB);

    // A description without a type atom is an error; the type argument of 0 offers no other
    // choice.
    const Bytes noWhat = rootOf({leaf(kAtomSource, 1, mine)});
    EXPECT_EQ(effect.Setup(a.get(), b.get(), 0, 30, nullptr, nullptr, noWhat.data(),
                           int32_t(noWhat.size())),
              kQTErrParam);
}

// A container behind a 12-byte header whose first bytes read like a root
// too large for the file: once the sources are added that root would fit,
// so the atoms are kept from the real root on.
TEST_F(QTEffectTest, AHeaderInFrontOfTheRootIsDropped) {
    a = filled(8, 8, kRed);
    b = filled(8, 8, kWhite);
    // The first word reads as size 73. Header and root are 12 + 44 = 56 bytes, so a root of 73
    // doesn't fit yet. Two sources of 24 bytes would bring it to 104, and a later search would
    // then take the header for the root.
    Bytes d = {0, 0, 0, 0x49, 's', 'e', 'a', 'n', 0x1F, 0x4B, 4, 0};
    const Bytes root = rootOf({leaf(kAtomWhat, 1, plat::kEffectFade)});
    d.insert(d.end(), root.begin(), root.end());
    ASSERT_EQ(effect.Setup(a.get(), b.get(), 0, 30, nullptr, nullptr, d.data(), int32_t(d.size())),
              0);
    // The real root is at offset 0, so the 12 bytes in front of it are gone.
    EXPECT_EQ(EffectAtomRoot(effect.Atoms()), 0u);
    EXPECT_EQ(codeOf(effect.Atoms(), kAtomWhat, 1), plat::kEffectFade);
    EXPECT_EQ(codeOf(effect.Atoms(), kAtomSource, 2), kEffectSourceB);
}

TEST_F(QTEffectTest, WithoutADescriptionTheTypeIsGivenAndAnUnknownOneHasNoSequence) {
    a = filled(8, 8, kRed);
    b = filled(8, 8, kWhite);
    dest = filled(8, 8, 0);
    // Type 0 is accepted by Setup, which adds the sources but no type atom. That there is no such
    // effect comes out only in SetDestination.
    ASSERT_EQ(effect.Setup(a.get(), b.get(), 0, 120, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(codeOf(effect.Atoms(), kAtomWhat, 1), 0u);
    EXPECT_EQ(codeOf(effect.Atoms(), kAtomSource, 1), kEffectSourceA);
    EXPECT_EQ(effect.SetDestination(dest.get(), nullptr), kQTErrNoCodec);
    // Without a sequence, drawing a step reports no error and leaves the destination as it was.
    EXPECT_EQ(effect.DrawStep(120), 0);
    EXPECT_EQ(dest->surface().pixel(0, 0), 0u);
}

TEST_F(QTEffectTest, PartsOtherThanAsWholePortAreUsedThroughViews) {
    a = filled(20, 10, kRed);
    b = filled(20, 10, kWhite);
    // One green pixel in B marks a position, so the test can see the offset and the scale.
    b->surface().setPixel(7, 4, 0xFF00FF00u);
    dest = filled(40, 20, 0);
    EXPECT_EQ(effect.Setup(a.get(), b.get(), plat::kEffectFade, 30, nullptr, nullptr, nullptr, 0),
              0);
    EXPECT_FALSE(effect.HasViews());
    // A rectangle that covers the whole port counts as no rectangle at all, and no views are made.
    const dcRect whole{0, 0, 20, 10};
    EXPECT_EQ(effect.Setup(a.get(), b.get(), plat::kEffectFade, 30, &whole, nullptr, nullptr, 0),
              0);
    EXPECT_FALSE(effect.HasViews());

    // A's part is 4 x 4 pixels from (2, 1). The point gives B's corner, and its part takes the
    // same size, from (5, 3) up to (9, 7).
    const dcRect part{2, 1, 6, 5};
    const dcPoint originB{5, 3};
    ASSERT_EQ(effect.Setup(a.get(), b.get(), plat::kEffectFade, 30, &part, &originB, nullptr, 0),
              0);
    EXPECT_TRUE(effect.HasViews());
    const dcRect onto{10, 10, 18, 18};
    ASSERT_EQ(effect.SetDestination(dest.get(), &onto), 0);
    // Step 30 of 30 is the end of the fade, where only B is seen.
    ASSERT_EQ(effect.DrawStep(30), 0);
    // B's part from (5, 3), twice the size at (10, 10): its pixel (7, 4)
    // lands on (14, 12) and (15, 13).
    EXPECT_EQ(dest->surface().pixel(14, 12), 0xFF00FF00u);
    EXPECT_EQ(dest->surface().pixel(15, 13), 0xFF00FF00u);
    EXPECT_EQ(dest->surface().pixel(10, 10), kWhite);
    // One pixel left of the target, and then the column at its right edge, which is not part of
    // it: both stay untouched.
    EXPECT_EQ(dest->surface().pixel(9, 10), 0u);
    EXPECT_EQ(dest->surface().pixel(18, 17), 0u);

    // The right edge 25 lies beyond the port's width of 20; such a part is refused, not clipped.
    const dcRect outside{15, 5, 25, 9};
    EXPECT_EQ(effect.Setup(a.get(), b.get(), plat::kEffectFade, 30, &outside, nullptr, nullptr, 0),
              kQTErrParam);
}

} // namespace
