/*
 * Tests regions, which are handles holding a header followed by a sorted list of rectangles that
 * do not overlap. Operations run against expected lists, and a random test compares them with a
 * plain bitmap that is updated in step. expectWellFormed checks the layout rules that the
 * operations must keep, including capacity, order and tight bounds. Other cases cover failed
 * memory growth, malformed handles, locked handles, the big-endian resource form and the
 * operations that work on bounding boxes alone.
 */
#include "framework/graphics/regions.h"

#include "framework/memory/memory.h"
#include "platform/gfx/Region.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// The reference points into the handle's block, so fetch it again after a call that may resize or
// move the block.
const rgnHeader& header(memObject* r) {
    return *static_cast<rgnHeader*>(memDerefHandle(r));
}

// Returns a copy, so a list taken before an operation can be compared with the one after it.
std::vector<dcRect> rectsOf(memObject* r) {
    uint16_t n = 0;
    const dcRect* p = rgnRects(r, &n);
    return std::vector<dcRect>(p, p + n);
}

// Checks every invariant of a region record.
void expectWellFormed(memObject* r) {
    const rgnHeader& h = header(r);
    std::vector<dcRect> v = rectsOf(r);
    // A failed ASSERT leaves just this helper, which keeps the loops below from running on a list
    // that does not match its header; the calling test goes on.
    ASSERT_EQ(h.count, v.size());
    EXPECT_EQ(0, h.capacity % 16);
    EXPECT_GE(h.capacity, 16);
    EXPECT_GE(h.capacity, h.count);
    // The header takes 16 bytes and a rectangle 8, so capacity 16 gives 144 bytes and capacity 32
    // gives 272. The block must match the capacity exactly, not just hold the count.
    EXPECT_EQ(16u + 8u * h.capacity, memGetHandleSize(r));
    dcRect box{};
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_FALSE(rectIsEmpty(v[i]));
        rectUnion(box, v[i]);
        for (size_t j = i + 1; j < v.size(); ++j) {
            // rectSect writes the common part into its first argument, so it gets a copy and the
            // list stays intact for later pairs.
            dcRect c = v[i];
            EXPECT_EQ(0, rectSect(c, v[j])) << "rectangles " << i << " and " << j << " overlap";
        }
        if (i > 0) {
            // Strict order by top, then by left; two rectangles with the same top-left corner
            // would fail too.
            EXPECT_TRUE(v[i - 1].top < v[i].top ||
                        (v[i - 1].top == v[i].top && v[i - 1].left < v[i].left));
        }
    }
    // The bounds must be the tight union of the list. For an empty region the box is still all
    // zeros, which is the form the header must have.
    EXPECT_EQ(box, h.bounds);
}

// Owns the regions handed out by make() and disposes them after the test. A test that disposes a
// region itself must get it from rgnNew instead, or it would be disposed twice.
class Regions : public testing::Test {
  protected:
    memObject* make() {
        memObject* r = rgnNew();
        EXPECT_NE(nullptr, r);
        made.push_back(r);
        return r;
    }
    // Builds the region by successive unions, so overlapping input is allowed and the stored list
    // may be cut differently from the one given.
    memObject* make(std::initializer_list<dcRect> rects) {
        memObject* r = make();
        for (const dcRect& x : rects)
            EXPECT_EQ(0, rgnUnionRect(r, x));
        return r;
    }
    void TearDown() override {
        // Comes first so that a test which ended early with a refusing heap function still has its
        // regions disposed under the normal ones.
        memSetHeapFunctions(nullptr, nullptr);
        for (memObject* r : made)
            rgnDispose(r);
    }
    std::vector<memObject*> made;
};

// ---- a property test: random operations against a bitmap oracle ----------

constexpr int kSide = 40;

// A bitmap model of a region with one byte per pixel. apply calls f with the old pixel and whether
// it lies in the rectangle, so one loop serves union, difference and the rest.
struct Oracle {
    std::vector<uint8_t> bits = std::vector<uint8_t>(kSide * kSide);
    template <class F> void apply(const dcRect& r, F f) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Left and top are inside, right and bottom outside, as in the regions. A
                // rectangle with its edges the wrong way round covers no pixel and so acts as
                // empty here as well.
                bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                bits[y * kSide + x] = f(bits[y * kSide + x] != 0, in);
            }
    }
};

// Reads a region back as a bitmap through rgnPtInRgn, so the comparison does not depend on how the
// area is cut into rectangles.
std::vector<uint8_t> paint(memObject* r) {
    std::vector<uint8_t> bits(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            bits[y * kSide + x] = rgnPtInRgn(r, {int16_t(x), int16_t(y)}) == 1;
    return bits;
}

TEST_F(Regions, RandomOperationsMatchABitmapOracle) {
    // A fixed seed gives the same sequence on each run, so a failure can be repeated from the
    // trial and step printed by the trace.
    std::mt19937 rng(20261231);
    // Gives -3 to 42, so rectangles can cross the edges of the 0 to 39 grid. The corners are drawn
    // independently, so empty and reversed rectangles turn up as well.
    auto coord = [&] { return int16_t(int(rng() % (kSide + 6)) - 3); };
    auto randomRect = [&] { return dcRect{coord(), coord(), coord(), coord()}; };
    for (int trial = 0; trial < 20; ++trial) {
        memObject* r = make();
        memObject* other = make();
        Oracle oracle;
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE(testing::Message() << "trial " << trial << " step " << step);
            // The five operations are union with a rectangle, difference, intersection with a
            // list, union with a region and intersection with a region.
            const int op = int(rng() % 5);
            if (op == 0) {
                dcRect a = randomRect();
                ASSERT_EQ(0, rgnUnionRect(r, a));
                oracle.apply(a, [](bool o, bool in) { return o || in; });
            } else if (op == 1) {
                dcRect a = randomRect();
                ASSERT_EQ(0, rgnDiffRect(r, a));
                oracle.apply(a, [](bool o, bool in) { return o && !in; });
            } else if (op == 2) {
                // An overlapping list: intersect with the area it covers.
                dcRect list[3] = {randomRect(), randomRect(), randomRect()};
                ASSERT_EQ(0, rgnSectRects(r, 3, list));
                // The list counts as the union of its rectangles, so it is painted into one cover
                // first. Masking with the rectangles one by one would keep just the part common to
                // all three.
                Oracle cover;
                for (const dcRect& a : list)
                    cover.apply(a, [](bool o, bool in) { return o || in; });
                for (size_t i = 0; i < oracle.bits.size(); ++i)
                    oracle.bits[i] &= cover.bits[i];
            } else {
                // Union or intersection with another random region.
                ASSERT_EQ(0, rgnSetEmpty(other));
                // The other region is reused across the steps of a trial, so it has to be emptied
                // above to match this fresh bitmap.
                Oracle second;
                for (int k = 0; k < 4; ++k) {
                    dcRect a = randomRect();
                    rgnUnionRect(other, a);
                    second.apply(a, [](bool o, bool in) { return o || in; });
                }
                if (op == 3) {
                    ASSERT_EQ(0, rgnUnion(r, other));
                    for (size_t i = 0; i < oracle.bits.size(); ++i)
                        oracle.bits[i] |= second.bits[i];
                } else {
                    ASSERT_EQ(0, rgnSect(r, other));
                    for (size_t i = 0; i < oracle.bits.size(); ++i)
                        oracle.bits[i] &= second.bits[i];
                }
            }
            // Stops at the first difference, since later steps would build on a wrong region. The
            // bitmap sees just the grid; the check after it also covers rectangles that reach
            // outside.
            ASSERT_EQ(oracle.bits, paint(r));
            expectWellFormed(r);
        }
    }
}

// ---- the rules' own cases ---------------------------------------------------

TEST_F(Regions, NewRegionIsEmptyWithCapacitySixteen) {
    memObject* r = make();
    EXPECT_EQ(1, rgnIsValid(r));
    EXPECT_EQ(rgnTag, header(r).tag);
    EXPECT_EQ(0, header(r).count);
    EXPECT_EQ(16, header(r).capacity);
    EXPECT_EQ(dcRect{}, header(r).bounds);
    EXPECT_EQ(144u, memGetHandleSize(r));
}

TEST_F(Regions, UnionOfOverlappingSquares) {
    memObject* r = make({{0, 0, 10, 10}, {5, 5, 15, 15}});
    EXPECT_EQ((dcRect{0, 0, 15, 15}), header(r).bounds);
    EXPECT_EQ(1, rgnPtInRgn(r, {12, 12}));
    EXPECT_EQ(1, rgnPtInRgn(r, {2, 2}));
    // (12, 2) is inside the bounds but in neither square, so a test against the bounds alone would
    // give the wrong answer.
    EXPECT_EQ(0, rgnPtInRgn(r, {12, 2}));
    expectWellFormed(r);
}

TEST_F(Regions, DifferenceCutsAboveLeftRightBelow) {
    memObject* r = make({{0, 0, 6, 6}});
    EXPECT_EQ(0, rgnDiffRect(r, {2, 2, 4, 4}));
    // The hole splits the square into a full-width strip above, the pieces left and right of the
    // hole, and a full-width strip below. This is also the stored order, by top and then left.
    const std::vector<dcRect> expected = {{0, 0, 6, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {0, 4, 6, 6}};
    EXPECT_EQ(expected, rectsOf(r));
    EXPECT_EQ(0, rgnPtInRgn(r, {3, 3}));
}

TEST_F(Regions, IntersectionWithAnEmptyRegionIsEmpty) {
    memObject* r = make({{0, 0, 6, 6}, {10, 10, 20, 20}});
    memObject* empty = make();
    // An empty result is a success, not an error; the count and bounds go back to zero.
    EXPECT_EQ(0, rgnSect(r, empty));
    EXPECT_EQ(0, header(r).count);
    EXPECT_EQ(dcRect{}, header(r).bounds);
}

TEST_F(Regions, RightAndBottomEdgesAreOutside) {
    memObject* r = make({{0, 0, 10, 10}});
    EXPECT_EQ(1, rgnPtInRgn(r, {9, 9}));
    EXPECT_EQ(0, rgnPtInRgn(r, {10, 5}));
    EXPECT_EQ(0, rgnPtInRgn(r, {5, 10}));
    EXPECT_EQ(0, rgnPtInRgn(r, {-1, 5}));
}

TEST_F(Regions, StorageShrinksBackAfterGrowing) {
    memObject* r = make();
    // The rectangles are 1 wide and start 3 apart, so none can join. Forty of them need the next
    // multiple of 16, which is 48.
    for (int16_t i = 0; i < 40; ++i)
        rgnUnionRect(r, {int16_t(i * 3), 0, int16_t(i * 3 + 1), 1});
    EXPECT_EQ(40, header(r).count);
    EXPECT_EQ(48, header(r).capacity);
    // Clipping to x below 8 keeps the rectangles at 0, 3 and 6. Three fit in the smallest
    // capacity, so the block must return to 144 bytes.
    EXPECT_EQ(0, rgnSectRects(r, 1, std::vector<dcRect>{{0, 0, 8, 1}}.data()));
    EXPECT_EQ(3, header(r).count);
    EXPECT_EQ(16, header(r).capacity);
    EXPECT_EQ(144u, memGetHandleSize(r));
}

TEST_F(Regions, IntersectionJoinsRowsOfEqualWidth) {
    // Clipped to x below 3, the upper row becomes (0, 0, 3, 5) and the lower one (0, 5, 3, 10).
    // They now have equal sides and touch, so one rectangle must remain.
    memObject* r = make({{0, 0, 10, 5}, {0, 5, 4, 10}, {6, 5, 10, 10}});
    const dcRect list[] = {{0, 0, 3, 10}};
    EXPECT_EQ(0, rgnSectRects(r, 1, list));
    EXPECT_EQ((std::vector<dcRect>{{0, 0, 3, 10}}), rectsOf(r));
}

TEST_F(Regions, SameObjectOperationsChangeNothing) {
    memObject* r = make({{0, 0, 4, 4}, {8, 8, 9, 9}});
    const std::vector<dcRect> before = rectsOf(r);
    // Source and destination are the same block here, so an operation that cleared or resized its
    // target before reading the source would lose the data.
    EXPECT_EQ(0, rgnUnion(r, r));
    EXPECT_EQ(0, rgnSect(r, r));
    EXPECT_EQ(0, rgnCopy(r, r));
    EXPECT_EQ(before, rectsOf(r));
}

TEST_F(Regions, EmptyRectanglesChangeNothingInUnionAndDifference) {
    memObject* r = make({{0, 0, 4, 4}});
    EXPECT_EQ(0, rgnUnionRect(r, {5, 5, 5, 9}));
    // The right edge 0 lies before the left edge 1, so this counts as empty and cuts nothing.
    EXPECT_EQ(0, rgnDiffRect(r, {1, 1, 0, 3}));
    EXPECT_EQ((std::vector<dcRect>{{0, 0, 4, 4}}), rectsOf(r));
}

TEST_F(Regions, CopyTakesTheWholeRecordAndOffsetMovesIt) {
    memObject* src = make();
    for (int16_t i = 0; i < 20; ++i)
        rgnUnionRect(src, {int16_t(i * 2), 0, int16_t(i * 2 + 1), 1});
    // The target starts with capacity 16 and the source has 32, so the copy must enlarge the
    // target as well as replace its old rectangle.
    memObject* dst = make({{0, 0, 1, 1}});
    EXPECT_EQ(0, rgnCopy(dst, src));
    EXPECT_EQ(32, header(dst).capacity);
    EXPECT_EQ(rectsOf(src), rectsOf(dst));
    EXPECT_EQ(0, rgnOffset(dst, 5, -2));
    // The last source rectangle ends at 19 * 2 + 1 = 39, so the bounds (0, 0, 39, 1) move to (5,
    // -2, 44, -1).
    EXPECT_EQ((dcRect{5, -2, 44, -1}), header(dst).bounds);
    EXPECT_EQ((dcRect{5, -2, 6, -1}), rectsOf(dst)[0]);
}

TEST_F(Regions, ToPixelRegionMovesEveryRectangle) {
    memObject* r = make({{0, 0, 2, 2}, {4, 0, 6, 2}});
    // Starts with an area far from the result to show that the old contents are replaced, not
    // added to.
    plat::Region q({100, 100, 101, 101});
    EXPECT_EQ(0, rgnToQDRegion(q, r, 10, 20));
    plat::Region expected({10, 20, 12, 22});
    expected.unionRect({14, 20, 16, 22});
    EXPECT_EQ(expected, q);
}

// ---- mends ------------------------------------------------------------------

// A union whose pieces far outnumber a fixed work list still completes.
TEST_F(Regions, UnionWithManyPiecesCompletes) {
    memObject* r = make();
    Oracle oracle;
    for (int16_t y = 0; y < 20; ++y)
        for (int16_t x = 0; x < 20; ++x)
            if ((x + y) % 2 == 0) {
                // Makes 200 separate one-pixel cells at even coordinates, none touching another.
                dcRect cell{int16_t(x * 2), int16_t(y * 2), int16_t(x * 2 + 1), int16_t(y * 2 + 1)};
                ASSERT_EQ(0, rgnUnionRect(r, cell));
                oracle.apply(cell, [](bool o, bool in) { return o || in; });
            }
    // The last cell ends at 19 * 2 + 1 = 39, so this square covers the whole pattern and the
    // outcome must be one solid area, however many pieces it is built from.
    const dcRect big{0, 0, 39, 39};
    EXPECT_EQ(0, rgnUnionRect(r, big));
    oracle.apply(big, [](bool o, bool in) { return o || in; });
    EXPECT_EQ(oracle.bits, paint(r));
    expectWellFormed(r);
}

TEST_F(Regions, EmptyRectangleIsStoredAsTheEmptyRegion) {
    memObject* r = make({{0, 0, 4, 4}});
    // Right lies before left, so the coordinates given are not kept: the bounds become zeros like
    // those of a new region.
    EXPECT_EQ(0, rgnSetRect(r, {7, 7, 3, 9}));
    EXPECT_EQ(0, header(r).count);
    EXPECT_EQ(dcRect{}, header(r).bounds);
    EXPECT_EQ(0, rgnSetRect(r, {1, 2, 3, 4}));
    EXPECT_EQ((std::vector<dcRect>{{1, 2, 3, 4}}), rectsOf(r));
    EXPECT_EQ((dcRect{1, 2, 3, 4}), header(r).bounds);
}

// Stands in for a heap that has run out of memory when a block has to grow.
void* refuseRealloc(void*, size_t) {
    return nullptr;
}

TEST_F(Regions, FailedGrowthLeavesTheRegionAsItWas) {
    memObject* r = make();
    // Sixteen separate rectangles fill the first capacity exactly, so the next one cannot be
    // stored without growing the block.
    for (int16_t i = 0; i < 16; ++i)
        rgnUnionRect(r, {int16_t(i * 2), 0, int16_t(i * 2 + 1), 1});
    const std::vector<dcRect> before = rectsOf(r);
    memSetHeapFunctions(nullptr, refuseRealloc);
    EXPECT_NE(0, rgnUnionRect(r, {100, 0, 101, 1}));
    EXPECT_NE(0, rgnGetLastError());
    // The normal heap is put back before the checks. The list, the header and the block size must
    // all agree as they did before the failed call.
    memSetHeapFunctions(nullptr, nullptr);
    EXPECT_EQ(before, rectsOf(r));
    expectWellFormed(r);
}

// ---- missing and malformed regions ------------------------------------------

TEST_F(Regions, MissingOrMalformedRegionsAreRefused) {
    // Has the size of an empty region but a zero tag, so size alone must not be enough to pass.
    // These three handles stay out of the fixture's list and are freed as plain memory at the end.
    memObject* notRegion = memAllocHandle(144);
    std::memset(memDerefHandle(notRegion), 0, 144);
    memObject* badCount = rgnNew();
    static_cast<rgnHeader*>(memDerefHandle(badCount))->count = 17; // more than its capacity
    memObject* tooShort = rgnNew();
    static_cast<rgnHeader*>(memDerefHandle(tooShort))->capacity = 32; // longer than its block
    // A sound region is paired with a bad one in the calls below, to show that one bad argument is
    // enough, whether it is the target or the source.
    memObject* good = make();
    for (memObject* bad : {static_cast<memObject*>(nullptr), notRegion, badCount, tooShort}) {
        EXPECT_EQ(0, rgnIsValid(bad));
        EXPECT_EQ(rgnErrNoRegion, rgnUnionRect(bad, {0, 0, 1, 1}));
        EXPECT_EQ(rgnErrNoRegion, rgnDiffRect(bad, {0, 0, 1, 1}));
        EXPECT_EQ(rgnErrNoRegion, rgnSect(good, bad));
        EXPECT_EQ(rgnErrNoRegion, rgnUnion(bad, good));
        EXPECT_EQ(rgnErrNoRegion, rgnCopy(good, bad));
        EXPECT_EQ(rgnErrNoRegion, rgnOffset(bad, 1, 1));
        // 0 and 1 are both real answers, so a bad region needs a third value; the reason is then
        // in rgnGetLastError.
        EXPECT_EQ(0xFFFF, rgnPtInRgn(bad, {0, 0}));
        EXPECT_EQ(rgnErrNoRegion, rgnGetLastError());
        EXPECT_EQ(rgnErrNoRegion, rgnSetBoundsSectRect(bad, {0, 0, 1, 1}));
        EXPECT_EQ(rgnErrNoRegion, rgnSetBoundsUnionRgn(good, bad));
    }
    // Setting a handle empty makes it a region.
    EXPECT_EQ(0, rgnSetEmpty(notRegion));
    EXPECT_EQ(1, rgnIsValid(notRegion));
    EXPECT_EQ(rgnErrNoRegion, rgnSetEmpty(nullptr));
    memFreeHandle(notRegion);
    memFreeHandle(badCount);
    memFreeHandle(tooShort);
}

TEST_F(Regions, DisposeOfALockedRegionKeepsItWhole) {
    memObject* r = rgnNew();
    memLockHandle(r);
    // The refusal has to come before the record is touched, since the region must still be valid
    // and must be disposable once it is unlocked.
    EXPECT_EQ(memErrLocked, rgnDispose(r));
    EXPECT_EQ(1, rgnIsValid(r));
    memUnlockHandle(r);
    EXPECT_EQ(0, rgnDispose(r));
    EXPECT_EQ(rgnErrNoRegion, rgnDispose(nullptr));
}

// ---- the resource form --------------------------------------------------------

TEST(RegionResource, SwapsABigEndianRecordInPlace) {
    // 'RGN ', bounds (1, 2, 5, 6), capacity 16, count 1, rectangle (1, 2, 5, 6).
    std::vector<uint8_t> bytes(16 + 8 * 16, 0);
    // The layout is the tag at 0, bounds at 4, capacity at 12, count at 14 and the first rectangle
    // at 16, with the high byte first in the 16-bit fields.
    const uint8_t head[24] = {'R', 'G', 'N', ' ', 0, 1, 0, 2, 0, 5, 0, 6,
                              0,   16,  0,   1,   0, 1, 0, 2, 0, 5, 0, 6};
    std::memcpy(bytes.data(), head, sizeof head);
    ASSERT_EQ(0, rgnSwapBytes(bytes.data(), bytes.size()));
    rgnHeader h;
    // Copied out because a byte buffer is not a header object and should not be read through a
    // header pointer.
    std::memcpy(&h, bytes.data(), sizeof h);
    EXPECT_EQ(rgnTag, h.tag);
    EXPECT_EQ((dcRect{1, 2, 5, 6}), h.bounds);
    EXPECT_EQ(16, h.capacity);
    EXPECT_EQ(1, h.count);
    dcRect first;
    std::memcpy(&first, bytes.data() + 16, sizeof first);
    EXPECT_EQ((dcRect{1, 2, 5, 6}), first);
}

TEST(RegionResource, RefusesRecordsThatOverrunTheirBytes) {
    // The header claims capacity 16, which needs 144 bytes, but just 20 are there. The length must
    // be checked before the first swap, or the bytes would be left half converted.
    const uint8_t truncated[20] = {'R', 'G', 'N', ' ', 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 1};
    std::vector<uint8_t> copy(truncated, truncated + 20);
    EXPECT_EQ(rgnErrNoRegion, rgnSwapBytes(copy.data(), copy.size()));
    EXPECT_EQ(0, std::memcmp(copy.data(), truncated, 20)); // untouched
    // The 16 bytes are enough for a capacity of 0, so it is the count of 1 above that capacity
    // which must be refused.
    const uint8_t overCount[16] = {'R', 'G', 'N', ' ', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    copy.assign(overCount, overCount + 16);
    EXPECT_EQ(rgnErrNoRegion, rgnSwapBytes(copy.data(), copy.size()));
    EXPECT_EQ(rgnErrNoRegion, rgnSwapBytes(nullptr, 100));
}

// ---- bounding-box operations ----------------------------------------------------

TEST_F(Regions, BoundingBoxOperationsKeepOneRectangle) {
    memObject* r = make();
    // An empty region adds nothing to the box, so the result is the rectangle itself and does not
    // stretch to the origin.
    EXPECT_EQ(0, rgnSetBoundsUnionRect(r, {4, 4, 8, 8}));
    EXPECT_EQ((std::vector<dcRect>{{4, 4, 8, 8}}), rectsOf(r));
    rgnSetRect(r, {2, 2, 3, 3});
    EXPECT_EQ(0, rgnSetBoundsUnionRect(r, {4, 4, 8, 8}));
    EXPECT_EQ((std::vector<dcRect>{{2, 2, 8, 8}}), rectsOf(r));
    // The box (2, 2, 8, 8) cut by (5, 0, 20, 6) leaves (5, 2, 8, 6).
    EXPECT_EQ(0, rgnSetBoundsSectRect(r, {5, 0, 20, 6}));
    EXPECT_EQ((std::vector<dcRect>{{5, 2, 8, 6}}), rectsOf(r));
    EXPECT_EQ(0, rgnSetBoundsSectRect(r, {0, 0, 0, 0})); // empty: nothing
    EXPECT_EQ((std::vector<dcRect>{{5, 2, 8, 6}}), rectsOf(r));
    // Disjoint: nothing is left, bounds 0.
    EXPECT_EQ(0, rgnSetBoundsSectRect(r, {50, 50, 60, 60}));
    EXPECT_EQ(0, header(r).count);
    EXPECT_EQ(dcRect{}, header(r).bounds);
    // The empty rectangle is noticed before the region is looked at, so even a null region gives
    // 0; with a real rectangle the same null is an error.
    EXPECT_EQ(0, rgnSetBoundsUnionRect(nullptr, {0, 0, 0, 0}));
    EXPECT_EQ(rgnErrNoRegion, rgnSetBoundsUnionRect(nullptr, {0, 0, 1, 1}));
}

TEST_F(Regions, BoundingBoxOfTwoRegions) {
    memObject* a = make({{0, 0, 2, 2}, {8, 8, 10, 10}});
    memObject* b = make({{5, 5, 20, 6}});
    // Works on the bounds alone: (0, 0, 10, 10) and (5, 5, 20, 6) share (5, 5, 10, 6), although no
    // rectangle of a meets b.
    EXPECT_EQ(0, rgnSetBoundsSectRgn(a, b));
    EXPECT_EQ((std::vector<dcRect>{{5, 5, 10, 6}}), rectsOf(a));
    rgnSetRect(a, {0, 0, 1, 1});
    EXPECT_EQ(0, rgnSetBoundsUnionRgn(a, b));
    EXPECT_EQ((std::vector<dcRect>{{0, 0, 20, 6}}), rectsOf(a));
}

} // namespace
