/*
 * Tests the driver's core through its calls and its state block: start-up and shutdown,
 * invalidation, resource loading, animation slots, object deletion and the backdrop. The tests add
 * their resources before start() and load animations after it, since objects are created from
 * loaded animations. Invalidated areas gather in a pending region until vdScreenUpdate redraws
 * them, and the results are read back as stage pixels. Frame blocks get the closest look, because
 * packed, plain and damaged ones all enter through vdGetFrames.
 */
#include "vdriver/tests/StageFixture.h"

#include "framework/bitmaps/bmDecode.h"
#include "framework/memory/memory.h"

#include <fstream>
#include <iterator>

namespace {

using namespace vdtest;

class vdCoreTest : public StageTest {};

TEST_F(vdCoreTest, StartupMakesTheSentinelsRegionsAndBackdrop) {
    EXPECT_EQ(vdGetFirstObject(), nullptr);
    start();
    vObject* back = vdGetFirstObject();
    vObject* front = vdGetLastObject();
    ASSERT_TRUE(back && front);
    EXPECT_EQ(back->id, 10);
    EXPECT_EQ(back->flags, kvoBack);
    EXPECT_EQ(front->id, 1);
    EXPECT_EQ(front->flags, kvoFront);
    // An empty list is the two sentinels linked to each other. They have no step function, so they
    // mark the ends without being animated.
    EXPECT_EQ(back->next, front);
    EXPECT_EQ(front->prev, back);
    EXPECT_FALSE(back->onStep || front->onStep);
    EXPECT_EQ(vdGetInsertMark(), nullptr);
    EXPECT_TRUE(state.pendingRegion && state.dirtyRegion && state.clipSave && state.scratchRegion);
    EXPECT_NE(state.backdropPort, 0);
    EXPECT_EQ(state.soundOn, 1);
    EXPECT_EQ(state.stageRows, 480);
    EXPECT_EQ(state.stageRect, kStage);

    // The backdrop is the stage as it was: paint over the stage and the
    // update restores what start-up copied.
    fillStage(0xFF0000);
    // fillStage paints directly and marks nothing dirty. Just the invalidated square is repaired
    // from the backdrop, so (25, 25) keeps the red paint.
    vdInvalidateRect({10, 10, 20, 20});
    vdScreenUpdate(false);
    EXPECT_EQ(pixel(15, 15), 0xFF000080u);
    EXPECT_EQ(pixel(25, 25), 0xFFFF0000u);

    vdShutdown(&state);
    EXPECT_EQ(state.firstObject, nullptr);
    EXPECT_EQ(state.backdropPort, 0);
    EXPECT_EQ(state.dirtyRegion, nullptr);
    // Shutdown leaves the updating flag set, as if an update were still running, although the
    // regions and objects are gone.
    EXPECT_EQ(state.updating, 1);
    // The state has been shut down by hand, so it is detached before the fixture's TearDown runs
    // its own shutdown.
    vdSetState(nullptr);
}

TEST_F(vdCoreTest, InvalidationGoesToPendingOutsideAnUpdate) {
    start();
    // Left equals right, so the rectangle has height but no width and adds nothing to the region.
    vdInvalidateRect({5, 5, 5, 50}); // empty
    EXPECT_TRUE(rectIsEmpty(vdRegionBounds(state.pendingRegion)));
    // Clipped to the visible stage.
    layout.visibleStageRect = {0, 0, 100, 100};
    vdInvalidateRect({90, 90, 200, 200});
    EXPECT_EQ(vdRegionBounds(state.pendingRegion), (dcRect{90, 90, 100, 100}));
    // Outside an update the dirty region stays untouched; the area waits in the pending one.
    EXPECT_TRUE(rectIsEmpty(vdRegionBounds(state.dirtyRegion)));
    vdInvalidateStage();
    // Even a whole-stage invalidation stops at the visible 100 x 100, not at the full 640 x 480.
    EXPECT_EQ(vdRegionBounds(state.pendingRegion), (dcRect{0, 0, 100, 100}));
}

TEST_F(vdCoreTest, BitmapsScriptsAndRegistrationTablesFromTheArchive) {
    add(kvdTypeBitmap, 200, bitmapRecord(4, 3, 0x00FF00));
    add(kvdTypeScript, 300, Script(300, {10, 20, 30, 40}).frames({{1, 0, 0}}).end().b);
    add(kvdTypeRegs, 400, regsTable({0, 5, -3}));
    start();

    EXPECT_EQ(vdHasBitmap(200), 1);
    EXPECT_EQ(vdHasBitmap(201), 0);
    // Id 0 stands for no bitmap, the same meaning it has in the calls to vdDrawBackdrop.
    EXPECT_EQ(vdHasBitmap(0), 0);

    resObject cache;
    memObject* bitmap = vdGetBitmap(&cache, 200);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bmReadHeader(memDerefHandle(bitmap)).width, 4);
    EXPECT_EQ(vdResFetch(&cache, kvdTypeBitmap, 200, 0, false), 0) << "already loaded";
    // Release also makes the cache entry invalid, so it can no longer be taken for a loaded
    // resource.
    vdResRelease(&cache);
    EXPECT_FALSE(resIsValid(cache));

    // Script bounds pass through the layout's zones once, when loaded.
    struct Shift : Pictorion::RLayoutZones {
        dcPoint MapPoint(dcPoint p) const override { return {int16_t(p.x + 100), p.y}; }
    } zones;
    Pictorion::SetLayoutZones(&zones);
    resObject scriptCache;
    uint32_t size = 0;
    uint8_t* script = vdGetScript(&scriptCache, 300, &size);
    ASSERT_NE(script, nullptr);
    // Offsets 16 and 20 hold the left and right bounds: 10 + 100 and 30 + 100. A second mapping of
    // the cached script would show up as 210.
    EXPECT_EQ(bmRead16(script + 16), 110);
    EXPECT_EQ(bmRead16(script + 20), 130);
    script = vdGetScript(&scriptCache, 300, &size);
    EXPECT_EQ(bmRead16(script + 16), 110) << "mapped only when first loaded";
    // The zones object lives on this function's stack, so the global pointer to it must be cleared
    // before the test returns.
    Pictorion::SetLayoutZones(nullptr);
    vdResRelease(&scriptCache);

    resObject regsCache;
    uint8_t* regs = vdGetRegs(400, &regsCache, &size);
    ASSERT_NE(regs, nullptr);
    // Three 16-bit entries, with nothing added for a header.
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(vdGetRegs(401, &regsCache), nullptr);
}

TEST_F(vdCoreTest, PackedAndPlainFrameBlocksGiveTheSameFrames) {
    const std::vector<Frame> frames{{3, 2, 0x112233}, {5, 1, 0x445566}, {1, 1, 0x778899}};
    add(kvdTypeFrames, 500, frameBlock(frames));
    add(kvdTypeFrames, 501, packedFrameBlock(frames));
    start();
    resObject plainCache, packedCache;
    uint32_t plainSize = 0, packedSize = 0;
    const uint8_t* plain = vdGetFrames(500, &plainCache, &plainSize);
    const uint8_t* packed = vdGetFrames(501, &packedCache, &packedSize);
    ASSERT_TRUE(plain && packed);
    ASSERT_EQ(vdFrameCount(plain, plainSize), 3);
    ASSERT_EQ(vdFrameCount(packed, packedSize), 3);
    for (int n = 1; n <= 3; ++n) {
        uint32_t a = 0, b = 0;
        const uint8_t* fa = vdFrameRecord(plain, plainSize, n, &a);
        const uint8_t* fb = vdFrameRecord(packed, packedSize, n, &b);
        ASSERT_TRUE(fa && fb);
        // The length comes from the plain record itself, so whatever follows the record in either
        // block is not compared.
        const uint32_t len = bmGetDataSize(fa);
        EXPECT_EQ(0, std::memcmp(fa, fb, len)) << "frame " << n;
    }
    // Frames are numbered from 1, so with three frames both 4 and 0 are out of range and give
    // null.
    EXPECT_EQ(vdFrameRecord(plain, plainSize, 4, nullptr), nullptr);
    EXPECT_EQ(vdFrameRecord(plain, plainSize, 0, nullptr), nullptr);
}

TEST_F(vdCoreTest, MalformedFrameBlocksYieldNoFrames) {
    const std::vector<Frame> one{{2, 2, 0xFFFFFF}};
    struct Bad {
        const char* name;
        Bytes block;
    };
    // Each case but the last starts from a valid block and spoils one thing, so that the check
    // named in the case is the one that has to refuse it.
    std::vector<Bad> cases;
    {
        Bytes b = packedFrameBlock(one);
        // The two packing flags are the top bits of byte 8, and the mask clears both.
        b[8] &= 0x3F; // neither packing flag
        cases.push_back({"no packing flag", b});
    }
    {
        Bytes b = packedFrameBlock(one);
        bmWrite32(&b[12], 100000); // packed length past the block
        cases.push_back({"packed length", b});
    }
    {
        Bytes b = packedFrameBlock(one);
        // Subtracting 0x80000000 takes the packing flag off the word at 8 and leaves the unpacked
        // size; 2 more makes the payload too large for it.
        bmWrite32(&b[16], bmRead32(&b[8]) + 2 - 0x80000000u); // payload above the unpacked size
        cases.push_back({"payload size", b});
    }
    {
        Bytes b = packedFrameBlock(one);
        b.resize(b.size() - 1); // no end code: the stream runs out
        // The stored length shrinks with the block, so the length check still passes and the fault
        // is left for the unpacking itself to find.
        bmWrite32(&b[12], bmRead32(&b[12]) - 1);
        b[b.size() - 1] = 0x3F;
        cases.push_back({"stream", b});
    }
    {
        Bytes b = frameBlock(one);
        bmWrite32(&b[8], 5000); // frame offset past the block
        cases.push_back({"frame offset", b});
    }
    {
        Bytes b = frameBlock(one);
        // The table was built for one frame, so a count of 40 would have the reader take frame
        // data for offsets.
        bmWrite16(&b[0], 40); // more frames than the table holds
        cases.push_back({"frame count", b});
    }
    {
        Bytes b = frameBlock(one);
        b.resize(b.size() - 4); // last record cut short
        cases.push_back({"record", b});
    }
    {
        // Found by fuzzing: a compressed frame record whose size fields lie
        // past the end of the block.
        std::ifstream in(DAUBERY_TEST_FIXTURES "/bad/frames-size-fields-past-block.bin",
                         std::ios::binary);
        Bytes b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A fixture that could not be opened would give an empty block, and its refusal would say
        // nothing about the size fields.
        ASSERT_FALSE(b.empty());
        cases.push_back({"size fields past the block", b});
    }
    int16_t id = 600;
    for (const Bad& c : cases)
        add(kvdTypeFrames, id++, c.block);
    start();
    // Both loops count up from 600 over the same list, so each id meets the case it was added for.
    id = 600;
    for (const Bad& c : cases) {
        resObject cache;
        EXPECT_EQ(vdGetFrames(id++, &cache), nullptr) << c.name;
        // A refused block must not stay in the cache, where a later fetch could take it as loaded.
        EXPECT_FALSE(resIsValid(cache)) << c.name;
    }
    resObject cache;
    EXPECT_EQ(vdGetFrames(999, &cache), nullptr) << "missing";
}

TEST_F(vdCoreTest, AnimationSlotsAndTheirRanges) {
    for (int k = 0; k < 15; ++k)
        add(kvdTypeFrames, int16_t(1000 + k * 10), frameBlock({{2, 2, 0xFFFFFF}}));
    for (int16_t i = 0; i < 3; ++i)
        add(kvdTypeScript, int16_t(1000 + i),
            Script(int16_t(1000 + i), {0, 0, 2, 2}).frames({{1, 0, 0}}).end().b);
    start();
    // Free slots hold id 0, so a search for 0 must not match one of them.
    EXPECT_EQ(vdAnimFindSlot(0), -1);
    EXPECT_EQ(vdAnimLoad(1000, -1, 0, false, -1), 0);
    EXPECT_EQ(state.rangeTotal, 1);
    // A count of -1 asks the driver to count: scripts 1000, 1001 and 1002 exist and 1003 does not,
    // which gives three.
    EXPECT_EQ(state.rangeCount[0], 3) << "scripts until one is missing";
    EXPECT_EQ(vdAnimFindSlot(1000), 0);
    EXPECT_EQ(vdAnimLoad(1000, 2, 0, false, 2000), 0) << "a held animation is not reloaded";
    EXPECT_EQ(state.rangeTotal, 2);
    int16_t pool = 0, slot = 0;
    EXPECT_EQ(vdFindRange(2001, &pool, &slot), 1);
    // The first range took pool entries 0 to 2, so the second starts at 3 for id 2000, and 2001
    // lands on 4. Both ranges belong to slot 0.
    EXPECT_EQ(pool, 4);
    EXPECT_EQ(slot, 0);
    for (int16_t k = 1; k < 14; ++k)
        EXPECT_EQ(vdAnimLoad(int16_t(1000 + k * 10), 0, 0, false, -1), k);
    // Block 1140 does exist; it is refused because all fourteen slots are taken.
    EXPECT_EQ(vdAnimLoad(1140, 0, 0, false, -1), -1) << "a fifteenth animation";
    EXPECT_EQ(vdAnimLoad(1999, 0, 0, false, -1), -1) << "no such block";

    // Unloading an animation no slot holds changes nothing; unloading one
    // closes the gap in the slots and ranges.
    vdAnimUnload(4242);
    EXPECT_EQ(state.slotIds[13], 1130);
    // The later animations each move down one slot: 1020 from 2 to 1, and 1130 from 13 to 12. A
    // slot number kept from before an unload may therefore name another animation afterwards.
    vdAnimUnload(1010);
    EXPECT_EQ(state.slotIds[1], 1020);
    EXPECT_EQ(state.slotIds[13], 0);
    // Unloading takes the animation's range and its scripts in the pool along with the slot.
    vdAnimUnload(1000);
    EXPECT_EQ(vdAnimFindSlot(1000), -1);
    EXPECT_EQ(vdFindRange(1000, nullptr, nullptr), -1);
    EXPECT_EQ(state.scripts[0], nullptr);
}

TEST_F(vdCoreTest, ARangeNeverCountsImagesBeyondThePool) {
    add(kvdTypeFrames, 10, frameBlock({{2, 2, 0xFFFFFF}}));
    start();
    ASSERT_EQ(vdAnimLoad(10, 690, 5, false, 3000), 0);
    EXPECT_EQ(state.rangeCount[0], 690);
    ASSERT_EQ(vdAnimLoad(10, 30, 0, false, 4000), 0);
    // The pool has 700 entries and 690 are used, so a request for 30 is cut to 10 without failing.
    EXPECT_EQ(state.rangeCount[1], 10) << "only ten pool entries were left";
    // The load still succeeds, since the animation already holds slot 0; just the range is left
    // out.
    ASSERT_EQ(vdAnimLoad(10, 5, 0, false, 5000), 0);
    EXPECT_EQ(state.rangeTotal, 2) << "a full pool takes no further range";
    int16_t pool = 0;
    EXPECT_EQ(vdFindRange(4009, &pool, nullptr), 1);
    // The second range starts at entry 690, so its tenth id, 4009, gets 699, the last entry, and
    // 4010 lies past the range.
    EXPECT_EQ(pool, 699);
    EXPECT_EQ(vdFindRange(4010, &pool, nullptr), -1);
}

TEST_F(vdCoreTest, FramesDrawnWithRegistrationOffsets) {
    add(kvdTypeFrames, 20, frameBlock({{4, 4, 0xFF0000}, {2, 2, 0x00FF00}}));
    add(kvdTypeRegs, 20, regsTable({0, 1, 0}));
    add(kvdTypeRegs, 21, regsTable({0, 2, 0}));
    start();
    const int16_t slot = vdAnimLoad(20, 0, 0, true, -1);
    ASSERT_EQ(slot, 0);
    // Frames are drawn into the current port, so the stage has to be selected first.
    dcSetPort(stagePort);
    // Table 20 gives the horizontal offsets and table 21 the vertical ones, indexed by frame
    // number. Frame 1 has (1, 2), so a draw at (10, 10) starts at (9, 8).
    EXPECT_EQ(vdAnimDrawFrame(slot, 1, 10, 10), (dcRect{9, 8, 13, 12}));
    EXPECT_EQ(pixel(9, 8), 0xFFFF0000u);
    EXPECT_EQ(pixel(8, 8), 0xFF000080u);
    EXPECT_EQ(vdAnimDrawFrame(slot, 2, 30, 30), (dcRect{30, 30, 32, 32}));
    EXPECT_EQ(vdAnimDrawFrame(slot, 3, 30, 30), dcRect{});
    EXPECT_EQ(vdAnimDrawFrame(slot, 0, 30, 30), dcRect{});
    // The first argument is a slot, not an animation id, so 20 names no slot. Like a bad frame
    // number, it draws nothing and gives an empty rectangle.
    EXPECT_EQ(vdAnimDrawFrame(20, 1, 30, 30), dcRect{});
    dcSetPort(0);
}

// An object whose step calls the update again and deletes another object.
int16_t gVictim = 0;
void reentrantStep(vObject* o, memObject* dirty) {
    // This inner call has to return without stepping anything; otherwise it would step this same
    // object again and never end.
    vdScreenUpdate(true);
    if (gVictim) {
        // voDelete takes the id by address, so it gets a copy and gVictim keeps its value for the
        // lookups that follow.
        int16_t id = gVictim;
        voDelete(&id);
        EXPECT_NE(voFindById(gVictim), nullptr) << "still there during the update";
    }
    voUpdate(o, dirty);
}

TEST_F(vdCoreTest, UpdatesDoNotNestAndDeletionWaitsForTheEnd) {
    add(kvdTypeFrames, 30, frameBlock({{2, 2, 0xFFFFFF}}));
    add(kvdTypeScript, 30, Script(30, {0, 0, 2, 2}).frames({{1, 0, 0}}).end().b);
    start();
    ASSERT_EQ(vdAnimLoad(30, 1, 0, false, -1), 0);
    const dcPoint at{50, 50};
    gVictim = voCreate(0, 30, &at);
    voCreateWithCallback(0, 30, &at, nullptr, reentrantStep, nullptr);
    vdScreenUpdate(false);
    EXPECT_EQ(voFindById(gVictim), nullptr) << "gone at the end of the update";
    EXPECT_EQ(state.updating, 0);
    // The variable outlives the test, so a stale id must not be left for another run of the step
    // function.
    gVictim = 0;
}

TEST_F(vdCoreTest, NumbersTextAndRectangleCentres) {
    char buffer[16];
    EXPECT_STREQ(vdNumToText(255, buffer, 16), "ff");
    EXPECT_STREQ(vdNumToText(8, buffer, 8), "10");
    EXPECT_STREQ(vdNumToText(-12, buffer, 10), "-12");
    // Base 2 is not supported and gives null instead of text.
    EXPECT_EQ(vdNumToText(5, buffer, 2), nullptr);
    // The centre is packed with y in the high 16 bits and x in the low ones: 21 / 2 is 10 and 11 /
    // 2 is 5.
    EXPECT_EQ(vdRectCentre({0, 0, 11, 21}), int32_t(10 << 16 | 5));
    // The middle of -3 and 0 is -1.5, which rounds towards zero to -1. The cast to 16 bits keeps
    // the sign of x from spilling into y.
    EXPECT_EQ(vdRectCentre({-3, -3, 0, 0}), int32_t(uint32_t(uint16_t(-1)) << 16 | uint16_t(-1)));
}

} // namespace

namespace {

using namespace vdtest;

class vdBackdropTest : public StageTest {
  protected:
    // Reads the driver's own backdrop copy, which can differ from the stage until the next update.
    uint32_t backdropPixel(int x, int y) {
        return dcPortAt(state.backdropPort)->pixMap()->pixel(x, y);
    }
};

TEST_F(vdBackdropTest, ABitmapAtTheLayoutCornerOrAScreenCentredOrTiled) {
    add(kvdTypeBitmap, 50, bitmapRecord(10, 10, 0x00FF00));
    add(kvdTypeBitmap, 60, bitmapRecord(40, 20, 0xFFFF00));
    add(kvdTypeBitmap, 70, bitmapRecord(100, 100, 0xFF0000));
    add(kvdTypeBitmap, 71, bitmapRecord(100, 100, 0x0000FF));
    start();
    layout.layoutRect = {5, 5, 640, 480};
    vdDrawBackdrop(50, 0);
    EXPECT_EQ(backdropPixel(5, 5), 0xFF00FF00u);
    EXPECT_EQ(backdropPixel(4, 4), 0xFF000080u);

    // One screen bitmap: centred on the stage.
    vdDrawBackdrop(0, 60);
    // A 40 x 20 bitmap centred on 640 x 480 starts at ((640 - 40) / 2, (480 - 20) / 2), which is
    // (300, 230); the pixel diagonally before it is still the old blue.
    EXPECT_EQ(backdropPixel(300, 230), 0xFFFFFF00u);
    EXPECT_EQ(backdropPixel(299, 229), 0xFF000080u);

    // A display larger than the layout and tiles s, s + 1: every cell of
    // the display gets one of the tiles.
    layout.layoutRect = {0, 0, 320, 240};
    vdDrawBackdrop(0, 70);
    for (int y = 50; y < 480; y += 100)
        for (int x = 50; x < 640; x += 100) {
            // Either colour passes, because the test fixes that every sampled cell is covered and
            // not which of the two tiles covers it.
            const uint32_t p = backdropPixel(x, y);
            EXPECT_TRUE(p == 0xFFFF0000u || p == 0xFF0000FFu) << x << "," << y;
        }
    // Nothing reaches the stage until it is redrawn.
    EXPECT_EQ(pixel(50, 50), 0xFF000080u);
    vdInvalidateStage();
    vdScreenUpdate(false);
    EXPECT_NE(pixel(50, 50), 0xFF000080u);
}

} // namespace
