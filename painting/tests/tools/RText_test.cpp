// The text tool: a press tells the listeners where it was, with x in the
// high half of the data word; holding and moving sends nothing more, no
// stroke starts and no undo record is taken.

#include "painting/tests/tools/RoundToolFixture.h"
#include "painting/tools/RText.h"

#include "framework/events/CListener.h"

namespace {

using namespace painttest;

struct Recorder : CListener {
    void ListenToMessage(RMessage& m, int) override {
        ids.push_back(m.messageId);
        data.push_back(uint32_t(reinterpret_cast<uintptr_t>(m.data)));
    }
    std::vector<uint32_t> ids, data;
};

class TextTool : public RoundToolTest {
  protected:
    void SetUp() override {
        RoundToolTest::SetUp();
        text.AddListener(&listener);
    }
    RText text;
    Recorder listener;
};

TEST_F(TextTool, APressBroadcastsThePointWithXInTheHighHalf) {
    text.BeginUseRect(state.backdropPort, -1, {0, 0, 64, 48});
    tToolParams params;
    text.MouseDown(at(10, 20), nullptr, &params);
    ASSERT_EQ(listener.ids, std::vector<uint32_t>{RText::kClickedMessage});
    EXPECT_EQ(listener.data[0] >> 16, 10u);
    EXPECT_EQ(listener.data[0] & 0xFFFF, 20u);
    EXPECT_FALSE(text.InStroke());
    EXPECT_EQ(text.SenderId(), RText::kSenderId);
}

TEST_F(TextTool, ThroughTheManagerMotionSendsNothingAndNoUndoIsTaken) {
    const auto before = canvasPixels();
    use(text, 1);
    driver.press(at(110, 70));
    for (int x = 112; x < 150; x += 6) {
        advanceMs(20);
        driver.move(at(x, 80));
    }
    driver.release(at(150, 80));
    ASSERT_EQ(listener.ids.size(), 1u);
    EXPECT_EQ(listener.data[0], RText::PackClick(110, 70));
    EXPECT_EQ(undo.RecordCount(), 0u);
    EXPECT_EQ(canvasPixels(), before);
}

} // namespace
