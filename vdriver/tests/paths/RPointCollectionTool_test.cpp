// The point collection tool on its own, driven by the tool holder on the
// virtual clock: what it samples and what it tells its listeners.

#include "vdriver/paths/RPointCollectionTool.h"

#include "framework/cursors/dcCursor.h"
#include "framework/tests/events/EventTestSetup.h"
#include "vdriver/packedPoint.h"

#include <gtest/gtest.h>

namespace {

using namespace Pictorion;

// Logs message ids and their data side by side, so one index reads both. Press and point messages
// carry a packed point in the pointer field itself, hence the cast to an integer instead of a
// dereference.
struct Heard : CListener {
    void ListenToMessage(RMessage& m, int) override {
        ids.push_back(m.messageId);
        data.push_back(int32_t(intptr_t(m.data)));
    }
    std::vector<uint32_t> ids;
    std::vector<int32_t> data;
};

struct PointCollection : HeadlessToolbox {
    void SetUp() override {
        HeadlessToolbox::SetUp();
        ASSERT_EQ(wkxInitToolbox(), 0);
        tool.AddListener(&heard);
        // The holder takes its tool from a message: the data pointer of a born message is the tool
        // it makes current.
        RMessage born(RToolHolder::kBornMessage, &tool, 0);
        holder.ListenToMessage(born, 0);
    }
    RPointCollectionTool tool;
    RToolHolder holder;
    Heard heard;
};

constexpr uint32_t kPress = RPointCollectionTool::kPressMessage;
constexpr uint32_t kPoint = RPointCollectionTool::kPointMessage;
constexpr uint32_t kRelease = RPointCollectionTool::kReleaseMessage;
constexpr uint32_t kEnded = RPointCollectionTool::kStrokeEndedMessage;

TEST_F(PointCollection, AStrokeSamplesThePointerOncePerStepTime) {
    EXPECT_EQ(holder.CurrentTool(), &tool);
    holder.Press(PackPoint(10, 20), tToolParams{});
    EXPECT_TRUE(tool.InStroke());
    // Moves at 30, 55, 70, 101 and 161 ms: a step falls due 50 ms after
    // the press and every 50 ms after the last one taken, and a move
    // samples only strictly after it.
    const std::pair<int, int16_t> moves[] = {{30, 11}, {25, 12}, {15, 13}, {31, 14}, {60, 14}};
    // The first number is the wait since the previous move, not a time. Steps fall due at 50, 100
    // and 150 ms, so the moves at 55, 101 and 161 ms sample x 12, 14 and 14, while those at 30 and
    // 70 ms are dropped.
    for (const auto& [ms, x] : moves) {
        advanceMs(ms);
        holder.Move(PackPoint(x, 20));
    }
    holder.Release(PackPoint(14, 20));
    // The press itself gives the first point and three moves give the others.
    ASSERT_EQ(tool.GetPoints().size(), 4u);
    EXPECT_EQ(tool.GetPoints()[0].h, 10);
    EXPECT_EQ(tool.GetPoints()[1].h, 12);
    EXPECT_EQ(tool.GetPoints()[2].h, 14);
    EXPECT_EQ(tool.GetPoints()[3].h, 14); // a pause without motion samples too
    EXPECT_EQ(heard.ids,
              (std::vector<uint32_t>{kPress, kPoint, kPoint, kPoint, kPoint, kRelease, kEnded}));
    EXPECT_EQ(heard.data[0], PackPoint(10, 20));
    // Index 1 is the point message of the press, so index 2 belongs to the sample taken at 55 ms.
    EXPECT_EQ(heard.data[2], PackPoint(12, 20));
    EXPECT_FALSE(tool.InStroke());
    EXPECT_FALSE(holder.IsDrawing());
}

TEST_F(PointCollection, APressStartsTheListAgain) {
    holder.Press(PackPoint(1, 1), tToolParams{});
    advanceMs(60);
    // 60 ms is past the first step, so the first stroke holds more than one point before the next
    // press clears the list.
    holder.Move(PackPoint(2, 2));
    holder.Release(PackPoint(2, 2));
    holder.Press(PackPoint(7, 8), tToolParams{});
    ASSERT_EQ(tool.GetPoints().size(), 1u);
    EXPECT_EQ(tool.GetPoints()[0].v, 8);
    EXPECT_EQ(tool.CursorId(), RTimedTool::kCursorId);
    tool.SetPathCursor();
    EXPECT_EQ(tool.CursorId(), RPointCollectionTool::kPathCursorId);
}

TEST_F(PointCollection, TheSystemCursorShownDuringAStrokeIsHiddenAtItsEnd) {
    const int16_t level = dcGetCursorState().hideLevel;
    holder.Press(PackPoint(1, 1), tToolParams{});
    // Hiding lowers the level by one and showing raises it by one, so hides and shows have to
    // balance.
    EXPECT_EQ(dcGetCursorState().hideLevel, level - 1);
    tool.ShowSystemCursor();
    tool.ShowSystemCursor(); // once is enough
    EXPECT_FALSE(tool.HasCursor());
    EXPECT_EQ(dcGetCursorState().hideLevel, level);
    holder.Release(PackPoint(1, 1));
    EXPECT_FALSE(tool.SystemCursorShown());
    // The end of the stroke undoes both the press's hide and the extra show; undoing only the hide
    // would leave the level one too high.
    EXPECT_EQ(dcGetCursorState().hideLevel, level);
}

TEST_F(PointCollection, KildEndsAStrokeUnderWayAndBornReplacesTheTool) {
    holder.Press(PackPoint(1, 1), tToolParams{});
    RMessage kild(RToolHolder::kKildMessage, nullptr, 0);
    holder.ListenToMessage(kild, 0);
    EXPECT_EQ(holder.CurrentTool(), nullptr);
    EXPECT_FALSE(tool.InStroke());
    // A stroke ended by Release would have kEnded as its last message.
    EXPECT_EQ(heard.ids.back(), kRelease); // cancelled: no after-stroke hook

    RPointCollectionTool other;
    RMessage born(RToolHolder::kBornMessage, &other, 0);
    holder.ListenToMessage(born, 0);
    EXPECT_EQ(holder.CurrentTool(), &other);
    EXPECT_EQ(holder.Release(PackPoint(1, 1)), 0); // no stroke under way
}

} // namespace
