// The point collection tool driven by the tool manager on the virtual
// clock: what it samples and what it tells its listeners.

#include "painting/paths/RPointCollectionTool.h"
#include "painting/tests/ToolTestSupport.h"

#include "framework/cursors/dcCursor.h"

namespace {

using namespace painttest;

// Ids and data stay in step: index i in both vectors belongs to the same message. For presses and
// samples the pointer field itself holds a packed point, so it is narrowed to an integer and not
// dereferenced.
struct Heard : CListener {
    void ListenToMessage(RMessage& m, int) override {
        ids.push_back(m.messageId);
        data.push_back(int32_t(intptr_t(m.data)));
    }
    std::vector<uint32_t> ids;
    std::vector<int32_t> data;
};

class PointCollection : public ToolTest {
  protected:
    void SetUp() override {
        ToolTest::SetUp();
        tool.AddListener(&heard);
        driver.use(&tool);
    }
    RPointCollectionTool tool;
    ToolDriver driver;
    Heard heard;
};

constexpr uint32_t kPress = RPathTool::kPressMessage;
constexpr uint32_t kPoint = RPathTool::kPointMessage;
constexpr uint32_t kRelease = RPathTool::kReleaseMessage;
constexpr uint32_t kEnded = RPathTool::kStrokeEndedMessage;

TEST_F(PointCollection, AStrokeSamplesThePointerOncePerInterval) {
    EXPECT_EQ(driver.manager.CurrentTool(), &tool);
    EXPECT_EQ(tool.WantsUndo(), 0);
    driver.press(at(10, 20));
    EXPECT_TRUE(tool.InStroke());
    // Moves at 30, 55, 70, 101 and 161 ms: a sample falls due 50 ms after
    // the press and every 50 ms after the last one taken, and a move
    // samples only strictly after it.
    const std::pair<int, int16_t> moves[] = {{30, 11}, {25, 12}, {15, 13}, {31, 14}, {60, 14}};
    // The first numbers are delays since the previous move, not times. The moves at 30 and 70 ms
    // come too soon, one before the first due time and one 15 ms after the sample at 55, so x = 11
    // and x = 13 do not reach the list.
    for (const auto& [ms, x] : moves) {
        advanceMs(ms);
        driver.move(at(x, 20));
    }
    driver.release(at(14, 20));
    ASSERT_EQ(tool.GetPoints().size(), 4u);
    EXPECT_EQ(tool.GetPoints()[0].h, 10);
    EXPECT_EQ(tool.GetPoints()[1].h, 12);
    EXPECT_EQ(tool.GetPoints()[2].h, 14);
    EXPECT_EQ(tool.GetPoints()[3].h, 14); // a pause without motion samples too
    EXPECT_EQ(heard.ids,
              (std::vector<uint32_t>{kPress, kPoint, kPoint, kPoint, kPoint, kRelease, kEnded}));
    // A press sends its own message and then the first point message, so data[1] belongs to the
    // first sample and data[2] to the second, taken at x = 12.
    EXPECT_EQ(heard.data[0], at(10, 20));
    EXPECT_EQ(heard.data[2], at(12, 20));
    EXPECT_FALSE(tool.InStroke());
    EXPECT_FALSE(driver.manager.IsDrawing());
}

TEST_F(PointCollection, APressStartsTheListAgainWithTheTimedCursor) {
    driver.press(at(1, 1));
    advanceMs(60);
    driver.move(at(2, 2));
    driver.release(at(2, 2));
    EXPECT_FALSE(tool.HasCursor());
    driver.press(at(7, 8));
    // The 60 ms stroke left more than one point behind. A size of 1 therefore means the press
    // emptied the list before adding its own point.
    ASSERT_EQ(tool.GetPoints().size(), 1u);
    EXPECT_EQ(tool.GetPoints()[0].v, 8);
    EXPECT_TRUE(tool.HasCursor());
    tool.SetPathCursor();
    EXPECT_TRUE(tool.HasCursor());
}

TEST_F(PointCollection, TheSystemCursorShownDuringAStrokeIsHiddenAtItsEnd) {
    const int16_t level = dcGetCursorState().hideLevel;
    driver.press(at(1, 1));
    // A lower level means more hiding. The press takes one off and showing the system cursor gives
    // it back; a second request must not add another, or the level would end above where the
    // stroke found it.
    EXPECT_EQ(dcGetCursorState().hideLevel, level - 1);
    tool.ShowSystemCursor();
    tool.ShowSystemCursor(); // once is enough
    EXPECT_FALSE(tool.HasCursor());
    EXPECT_EQ(dcGetCursorState().hideLevel, level);
    driver.release(at(1, 1));
    EXPECT_FALSE(tool.SystemCursorShown());
    EXPECT_EQ(dcGetCursorState().hideLevel, level);
}

TEST_F(PointCollection, KildEndsAStrokeUnderWayAndBornReplacesTheTool) {
    driver.press(at(1, 1));
    driver.tell(RToolMgr::kKildMessage);
    EXPECT_EQ(driver.manager.CurrentTool(), nullptr);
    EXPECT_FALSE(tool.InStroke());
    EXPECT_EQ(heard.ids.back(), kRelease); // cancelled: no end of stroke

    RPointCollectionTool other;
    driver.tell(RToolMgr::kBornMessage, other.ToolForManager());
    EXPECT_EQ(driver.manager.CurrentTool(), &other);
    EXPECT_EQ(driver.release(at(1, 1)), 0); // no stroke under way
}

TEST_F(PointCollection, TheInstalledFactoryMakesPointCollectionTools) {
    // The factory is shared by all tests in the process, so the one found here is kept and put
    // back at the end. Clearing it first shows that the later MakePathTool succeeds because of
    // InstallPathTool.
    const RPathToolFactory previous = SetPathToolFactory(nullptr);
    EXPECT_EQ(MakePathTool(), nullptr);
    InstallPathTool();
    std::unique_ptr<RPathTool> made = MakePathTool();
    ASSERT_NE(made, nullptr);
    auto* collector = dynamic_cast<RPointCollectionTool*>(made.get());
    ASSERT_NE(collector, nullptr);
    EXPECT_EQ(made->ToolForManager(), static_cast<RTool*>(collector));
    EXPECT_EQ(collector->ToolId(), kNoToolId);
    SetPathToolFactory(previous);
}

} // namespace
