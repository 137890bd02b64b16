/*
 * Drives a headless display through the event manager on a virtual clock, so that scripted input
 * comes at exact times without real waiting. The fixture installs a new display for each test and
 * hands over its ownership, keeping a plain pointer for scripting and for reading frames. Waiting
 * for an event moves the clock on to the next scripted input.
 */
#include "platform/display/HeadlessDisplay.h"

#include <gtest/gtest.h>

using namespace plat;
using namespace std::chrono_literals;

namespace {

struct Headless : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    HeadlessDisplay* display = nullptr;
    void SetUp() override {
        RunLoop::resetMain(clock);
        resetEvents();
        auto d = std::make_unique<HeadlessDisplay>();
        // Taken before the move; the pointer holds until TearDown() installs null.
        display = d.get();
        installDisplay(std::move(d));
    }
    void TearDown() override { installDisplay(nullptr); }
};

TEST_F(Headless, OpeningReportsTheScreenSizeAndRefusesAbsurdSizes) {
    // A zero side and an absurdly large one are both refused.
    EXPECT_FALSE(display->open(0, 480, "t"));
    EXPECT_FALSE(display->open(640, 100000, "t"));
    ASSERT_TRUE(display->open(800, 600, "t"));
    EXPECT_EQ(events().mainDisplay().width, 800);
    EXPECT_EQ(events().mainDisplay().height, 600);
}

TEST_F(Headless, ScriptedInputArrivesAtItsTimeDuringTheWait) {
    InputEvent down;
    down.kind = InputEvent::Kind::MouseDown;
    down.where = {10, 20};
    display->script(300ms, down);
    InputEvent up = down;
    up.kind = InputEvent::Kind::MouseUp;
    display->script(100ms, up); // scripts are kept in time order
    EventRecord r;
    // The release was scripted second but is due first, at 100 ms, so it arrives before the press.
    ASSERT_TRUE(events().waitNextEvent(kEveryEvent, 0xFFFFFFFF, &r));
    EXPECT_EQ(r.what, kMouseUp);
    EXPECT_EQ(clock->now(), 100ms);
    ASSERT_TRUE(events().waitNextEvent(kEveryEvent, 0xFFFFFFFF, &r));
    EXPECT_EQ(r.what, kMouseDown);
    // Event times count sixtieths of a second: 300 ms is 0.3 * 60 = 18.
    EXPECT_EQ(uint32_t{r.when}, 18u);
}

TEST_F(Headless, AFinishedScriptAsksToCloseOnce) {
    // An empty script counts as finished, so the close request, a high-level event, is there at
    // once.
    display->setCloseWhenDone(true);
    EventRecord r;
    ASSERT_TRUE(events().waitNextEvent(kEveryEvent, 0, &r));
    EXPECT_EQ(r.what, kHighLevelEvent);
    EXPECT_FALSE(events().waitNextEvent(kEveryEvent, 0, &r));
}

// Input can still come while the script has some, or when the run does
// not end with it.
TEST_F(Headless, InputCanComeUntilAClosingRunsScriptIsPlayed) {
    EXPECT_TRUE(display->takesInput());
    display->setCloseWhenDone(true);
    // Nothing is scripted and the run ends with the script, so no input can follow.
    EXPECT_FALSE(display->takesInput());
    InputEvent down;
    down.kind = InputEvent::Kind::MouseDown;
    display->script(100ms, down);
    EXPECT_TRUE(display->takesInput());
    EventRecord r;
    ASSERT_TRUE(events().waitNextEvent(kEveryEvent, 0xFFFFFFFF, &r));
    EXPECT_EQ(r.what, kMouseDown);
    // Taking the last scripted event ends the input again.
    EXPECT_FALSE(display->takesInput());
}

TEST_F(Headless, FramesAreKeptRowByRow) {
    ASSERT_TRUE(display->open(2, 2, "t"));
    // Two pixels take 8 bytes, and each row has 2 more of padding, hence the row length of 10
    // below. The kept frame leaves the padding out.
    const uint8_t pixels[] = {1, 2,  3,  4,  5,  6,  7,  8,  0xEE, 0xEE, // padding
                              9, 10, 11, 12, 13, 14, 15, 16, 0xEE, 0xEE};
    display->present(pixels, 2, 2, 10);
    // 4 bytes cannot hold the 8 of a row; the call neither counts nor replaces the last frame.
    display->present(pixels, 2, 2, 4); // rows shorter than the width: refused
    EXPECT_EQ(display->frameCount(), 1);
    EXPECT_EQ(display->lastFrame(),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

} // namespace
