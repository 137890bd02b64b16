// The timed tool on the virtual clock: it paints while held still, once
// per interval, and catches up after a stall.

#include "painting/tests/ToolTestSupport.h"
#include "painting/tools/RTimedTool.h"

namespace {

using namespace painttest;

struct Ticker : RTimedTool {
    Ticker() : RTimedTool(kNoToolId) {}
    void Draw(int32_t, int32_t, memObject*) override { paints.push_back(wkxMilliseconds()); }
    std::vector<uint32_t> paints;
};

class TimedTool : public ToolTest {
  protected:
    // Idle passes every `step` ms until `until` ms after the press; the
    // times the tool painted at, counted from the press.
    std::vector<uint32_t> holdStill(Ticker& tool, int step, int until) {
        const uint32_t start = wkxMilliseconds();
        tool.MouseDown(at(50, 50), nullptr, nullptr);
        for (int t = step; t <= until; t += step) {
            advanceMs(step);
            tool.MoveTo(at(50, 50), nullptr);
        }
        std::vector<uint32_t> since;
        for (uint32_t p : tool.paints)
            since.push_back(p - start);
        return since;
    }
};

TEST_F(TimedTool, HeldStillItPaintsOnceMoreThanFiftyMsHavePassedThenEveryFifty) {
    Ticker tool;
    EXPECT_EQ(holdStill(tool, 10, 200), (std::vector<uint32_t>{60, 110, 160}));
}

TEST_F(TimedTool, PointerMotionAlonePaintsNothing) {
    Ticker tool;
    tool.MouseDown(at(50, 50), nullptr, nullptr);
    for (int x = 51; x < 55; ++x) {
        advanceMs(5);
        tool.MoveTo(at(x, 50), nullptr);
    }
    EXPECT_TRUE(tool.paints.empty());
    EXPECT_EQ(tool.LastPoint(), at(54, 50));
}

TEST_F(TimedTool, AfterAStallItPaintsOnEveryPassUntilItHasCaughtUp) {
    Ticker tool;
    tool.MouseDown(at(50, 50), nullptr, nullptr);
    advanceMs(60);
    tool.MoveTo(at(50, 50), nullptr); // paints; due at 100
    advanceMs(200);                   // the passes stop until 260
    for (int i = 0; i < 6; ++i) {
        tool.MoveTo(at(50, 50), nullptr);
        advanceMs(1);
    }
    // Due at 100, 150, 200 and 250 are all behind 260..265: four paints in
    // a row, then none until 300.
    EXPECT_EQ(tool.paints.size(), 5u);
    EXPECT_EQ(tool.DueTime() - (tool.paints.front() - 60), 300u);
}

TEST_F(TimedTool, BeginUseSetsTheIntervalBackToFifty) {
    Ticker tool;
    tool.SetInterval(20);
    EXPECT_EQ(holdStill(tool, 10, 50), (std::vector<uint32_t>{30, 50}));
    tool.MouseUp(at(50, 50), nullptr);
    tool.BeginUseRect(0, -1, {0, 0, 10, 10});
    EXPECT_EQ(tool.Interval(), RTimedTool::kDefaultInterval);
}

TEST_F(TimedTool, APressShowsTheTimedCursor) {
    add(RTool::kCursorType, RTimedTool::kTimedCursorId, {});
    Ticker tool;
    tool.SetToolRect({40, 40, 60, 60});
    tool.MouseDown(at(50, 50), nullptr, nullptr);
    EXPECT_TRUE(tool.HasCursor());
    tool.MouseUp(at(50, 50), nullptr);
    EXPECT_FALSE(tool.HasCursor());
}

} // namespace
