// The hint balloon's choice of size and place, the walk over an image
// script's records, and the rewrite of a balloon's layout record in the
// stage's pool.

#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"
#include "vdriver/vdScriptRecords.h"

#include "framework/bitmaps/bmRecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Pictorion;

TEST(HintBalloon, SizeClassFollowsTheHintsLengthAtEachBoundary) {
    // The lengths come in pairs on either side of each limit: 13 and 14, 24 and 25, 40 and 41, 50
    // and 51. Length 400 shows that the last class has no upper limit; its box has the width of
    // class 2 at twice the height.
    struct Case {
        size_t length;
        int16_t cls;
        dcPoint box;
    } cases[] = {{0, 0, {95, 27}},   {13, 0, {95, 27}},   {14, 1, {177, 27}}, {24, 1, {177, 27}},
                 {25, 2, {252, 27}}, {40, 2, {252, 27}},  {41, 3, {342, 27}}, {50, 3, {342, 27}},
                 {51, 4, {252, 54}}, {400, 4, {252, 54}}};
    for (const Case& c : cases) {
        EXPECT_EQ(HintBalloonClass(c.length), c.cls) << c.length;
        EXPECT_EQ(HintTextBoxSize(c.cls).x, c.box.x) << c.length;
        EXPECT_EQ(HintTextBoxSize(c.cls).y, c.box.y) << c.length;
    }
}

TEST(HintBalloon, QuadrantComesFromTheAreasCentreAgainstTheLayoutsCentre) {
    // The layout's centre is (400, 300). Quadrants 1 and 2 are the left side, top then bottom, and
    // 3 and 4 the right. The area centred exactly on (400, 300) counts as right and bottom, giving
    // 4, while the one centred on (399, 279) gives 1.
    const dcRect layout{0, 0, 800, 600};
    struct Case {
        dcRect area;
        int16_t quadrant;
    } cases[] = {{{10, 10, 50, 50}, 1},     {{10, 500, 50, 560}, 2},   {{700, 10, 760, 50}, 3},
                 {{700, 500, 760, 560}, 4}, {{380, 280, 420, 320}, 4}, {{380, 260, 418, 298}, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(HelpQuadrant(c.area, layout), c.quadrant) << c.area.left << "," << c.area.top;
}

// The offsets as the balloons' artwork is drawn for them, row by row.
TEST(HintBalloon, OffsetsTableGivesFrameFourTimesClassPlusQuadrant) {
    const int16_t table[20][6] = {
        {-18, 0, -4, 31},     {-28, -70, -14, -63}, {-105, 0, -91, 31},   {-100, -70, -86, -63},
        {-18, 0, -4, 31},     {-28, -70, -14, -63}, {-187, 0, -173, 31},  {-182, -70, -168, -63},
        {-18, 0, -4, 31},     {-28, -70, -14, -63}, {-262, 0, -248, 31},  {-257, -70, -243, -63},
        {-18, 0, -4, 31},     {-28, -70, -14, -63}, {-352, 0, -358, 31},  {-347, -70, -333, -63},
        {-18, 0, -8, 31},     {-28, -90, -14, -85}, {-352, 0, -362, 31},  {-257, -90, -245, -83}};
    for (int16_t cls = 0; cls < kHintBalloonClasses; ++cls)
        for (int16_t q = 1; q <= 4; ++q) {
            const RHintBalloonPlace& p = HintBalloonPlace(cls, q);
            // Quadrants start at 1 and rows at 0, hence the - 1. Class 2 with quadrant 3 reads row
            // 10, and its frame is 11.
            const int16_t* row = table[4 * cls + q - 1];
            EXPECT_EQ(p.frame, 4 * cls + q);
            EXPECT_EQ(p.balloonDx, row[0]) << cls << "/" << q;
            EXPECT_EQ(p.balloonDy, row[1]) << cls << "/" << q;
            EXPECT_EQ(p.textDx, row[2]) << cls << "/" << q;
            EXPECT_EQ(p.textDy, row[3]) << cls << "/" << q;
        }
}

TEST(HelpItems, HitTestNeedsAHelpIdAndLeavesTheRightAndBottomEdgesOut) {
    RAutoHelpItem autoItem;
    RExtendedHelpItem extendedItem;
    autoItem.SetRect({10, 20}, {30, 40});
    extendedItem.SetRect({10, 20}, {30, 40});
    // The point lies inside both rectangles, so a miss here can come only from the help id, which
    // is set further down.
    EXPECT_FALSE(autoItem.canStartAutoHelpAtPoint(PackPoint(15, 25))) << "no help id";
    EXPECT_FALSE(extendedItem.canStartExtendedHelpAtPoint(PackPoint(15, 25)));
    autoItem.helpId = 7;
    extendedItem.helpId = 7;
    struct Case {
        int16_t x, y;
        // The rectangle covers x from 10 to 29 and y from 20 to 39. Each miss breaks just one
        // limit: the right edge at 30, the bottom edge at 40, and 9, just left of the start.
        bool in;
    } cases[] = {{10, 20, true}, {29, 39, true}, {30, 25, false}, {15, 40, false}, {9, 25, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(autoItem.canStartAutoHelpAtPoint(PackPoint(c.x, c.y)), c.in) << c.x << "," << c.y;
        EXPECT_EQ(extendedItem.canStartExtendedHelpAtPoint(PackPoint(c.x, c.y)), c.in);
    }
}

// ---- image scripts ----

// A script: the 26-byte head (bounds at 16), then the records given.
std::vector<uint8_t> script(std::initializer_list<uint8_t> records) {
    // The head is all zeros, so its bounds start out empty and a test can tell when they have been
    // written.
    std::vector<uint8_t> s(kvoFirstRecord, 0);
    s.insert(s.end(), records);
    return s;
}

TEST(ScriptRecords, WalkSkipsRecordsByTheirLengthAndFrameRecordsByTheirEntries) {
    // an interval record (4 bytes), a frame record of 2 entries, a sound
    // record (6 bytes), the end.
    std::vector<uint8_t> s = script({4, 4, 0, 100,                       //
                                     16, 2, 0xA0, 1, 0, 5, 0, 6, 0, 2, 0, 7, 0, 8, //
                                     3, 6, 0, 1, 0, 1,                   //
                                     0, 0});
    std::vector<uint8_t> ops;
    // The comma expression records the code and then yields true, which lets the walk go on.
    EXPECT_TRUE(vdWalkScriptRecords(s.data(), uint32_t(s.size()),
                                    [&](vdScriptRecord& r) { return ops.push_back(r.op), true; }));
    // The frame record is 2 + 2 * 6 = 14 bytes long. Its second byte is a count of entries; taken
    // as a length, it would send the walk into the middle of the record, and the sound record's 3
    // would not come next. The end code is not passed to the callback.
    EXPECT_EQ(ops, (std::vector<uint8_t>{4, 16, 3}));
}

TEST(ScriptRecords, WalkFailsOnRecordsThatRunPastTheScriptOrCannotMoveOn) {
    const std::vector<std::vector<uint8_t>> bad = {
        script({16, 3, 0, 1, 0, 0, 0, 0}), // three entries promised, one there
        script({4, 0, 0, 0}),              // a length of 0
        script({4, 9, 0, 0}),              // longer than the script
        script({4, 4, 0, 100}),            // no end code
        std::vector<uint8_t>(10, 0),       // shorter than the head
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        // The walk hands out records that can be changed, so it gets a copy, not the constant
        // list.
        std::vector<uint8_t> s = bad[i];
        EXPECT_FALSE(vdWalkScriptRecords(s.data(), uint32_t(s.size()), [](vdScriptRecord&) { return true; }))
            << i;
    }
}

// A stage whose one range holds images 22000-22004 with the scripts given.
struct PoolStage : ::testing::Test {
    vdState state;
    // Keeps the script bytes alive while state points at them. When this vector grows the inner
    // vectors are moved, which keeps their buffers, so pointers taken earlier stay good.
    std::vector<std::vector<uint8_t>> scripts;
    void SetUp() override {
        state.rangeTotal = 1;
        state.rangeFirstId[0] = 22000;
        state.rangeCount[0] = 5;
        state.rangeSlot[0] = 0;
        vdSetState(&state);
    }
    // The state is a member of the fixture and is about to be destroyed, so it must not stay set.
    void TearDown() override { vdSetState(nullptr); }
    // The offset counts from the first image of the range: 3 stands for image 22003.
    void give(int offset, std::vector<uint8_t> s) {
        scripts.push_back(std::move(s));
        state.scripts[offset] = scripts.back().data();
        state.scriptSizes[offset] = uint32_t(scripts.back().size());
    }
};

TEST_F(PoolStage, BalloonFrameSetsBigEndianBoundsAndEveryFirstFrameKeepingTopBits) {
    give(0, script({0, 0}));
    // Five parts follow the head: an interval record at 26, a frame record with one entry at 30,
    // an empty one at 38, one with two entries at 40, and the end code. The entries start at 32,
    // 42 and 48, which are the places read below.
    give(3, script({4, 4, 0, 100, 16, 1, 0xA0, 0x01, 0, 5, 0, 6, 16, 0, 16, 2, 0x30, 0x02, 0, 0,
                    0, 0, 0x40, 0x09, 0, 0, 0, 0, 0, 0}));
    RAutoHelpItem item;
    ASSERT_TRUE(item.SetBalloonFrame(22003, {-5, 300}, {120, 370}, 15));
    // Index 1 because this was the second script given, although it belongs to image offset 3.
    const uint8_t* s = scripts[1].data();
    EXPECT_EQ(vdScriptBounds(s), (dcRect{-5, 300, 120, 370}));
    // The left bound of -5 is 0xFFFB in 16 bits, so the high byte FF must come first.
    EXPECT_EQ(s[16], 0xFF);
    EXPECT_EQ(s[17], 0xFB) << "stored big-endian";
    // The first record's first entry: 0xA001 -> 0xA00F; the empty frame
    // record passes; the third's first entry 0x3002 -> 0x300F, its second
    // kept.
    EXPECT_EQ(bmRead16(s + 26 + 4 + 2), 0xA00F);
    EXPECT_EQ(bmRead16(s + 26 + 4 + 8 + 2 + 2), 0x300F);
    EXPECT_EQ(bmRead16(s + 26 + 4 + 8 + 2 + 2 + 6), 0x4009);
}

TEST_F(PoolStage, BalloonFrameFailsForFrameZeroAMissingRecordOrAnImageOutsideTheRange) {
    give(0, script({0, 0}));
    give(2, script({16, 1, 0, 1, 0, 0, 0, 0, 0, 0}));
    RAutoHelpItem item;
    // The image and its record are good here, so frame 0 alone causes the failure.
    EXPECT_FALSE(item.SetBalloonFrame(22002, {0, 0}, {1, 1}, 0));
    EXPECT_FALSE(item.SetBalloonFrame(22001, {0, 0}, {1, 1}, 5)) << "no record";
    // Five images from 22000 end at 22004, so this is the first id outside.
    EXPECT_FALSE(item.SetBalloonFrame(22005, {0, 0}, {1, 1}, 5)) << "past the range";
    // The same image with a frame other than 0 succeeds, which ties the first failure to the frame
    // number and the last one to the emptied range.
    EXPECT_TRUE(item.SetBalloonFrame(22002, {0, 0}, {1, 1}, 5));
    state.rangeTotal = 0;
    EXPECT_FALSE(item.SetBalloonFrame(22002, {0, 0}, {1, 1}, 5)) << "balloons not loaded";
}

} // namespace
