/*
 * Presses, holds and drags a scroll bar and checks which notices its window gets and who moves the
 * value. A held arrow repeats its notice and leaves the value to the window, while a dragged thumb
 * changes the value itself. Pointer input is queued before click(), which tracks until the
 * release.
 */
#include "framework/controls/wkxScrollBar.h"
#include "framework/tests/controls/PointerTestSetup.h"

namespace {

struct BarWindow : ProbeWindow {
    using ProbeWindow::ProbeWindow;
    int16_t handleControlNotice(wkxControlNotice& n) override {
        // Codes from 36 up carry the thumb's value in data, so it is logged with them.
        log->push_back(std::to_string(n.code) +
                       (n.code >= 36 ? " " + std::to_string(n.data) : std::string()));
        return 0;
    }
};

// A vertical bar at local (100, 10) to (116, 150): arrows of 16, a track
// of 108 with a 16-pixel thumb, range 0 to 46 (two pixels a step).
struct ScrollBars : PointerFixture {
    BarWindow* window = nullptr;
    wkxScrollBar* bar = nullptr;
    void SetUp() override {
        PointerFixture::SetUp();
        window = new BarWindow("w", &log);
        window->createWindow({20, 40, 220, 200}, nullptr, kwkxInFront);
        window->show();
        log.clear();
        bar = new wkxScrollBar(window, 7, {100, 10, 116, 150}, "");
        // The height of 140 less two arrows leaves 108, and less the thumb 92 pixels for 46 steps.
        // The thumb's top is therefore at 26 + 2 * value.
        bar->setMaximum(46);
    }
    void hold(int16_t h, int16_t v, int16_t upH, int16_t upV, int upMs) {
        press(int16_t(h + 20), int16_t(v + 40));
        input(plat::InputEvent::Kind::MouseMoved, int16_t(upH + 20), int16_t(upV + 40), upMs - 10);
        input(plat::InputEvent::Kind::MouseUp, int16_t(upH + 20), int16_t(upV + 40), upMs);
        bar->click(record(plat::kMouseDown, int16_t(h + 20), int16_t(v + 40)), 0);
    }
    static size_t count(const Log& log, const std::string& what) {
        return size_t(std::count(log.begin(), log.end(), what));
    }
};

TEST_F(ScrollBars, PartCodesFollowTheThumb) {
    plat::ControlRef c = bar->standardControl()->control();
    struct Case {
        int16_t value, h, v, part;
    };
    // At value 23 the thumb covers 72 to 88, so 30 is above it (page up) and 80 is on it; at 46 it
    // covers 118 to 134. The point with h 99 is one pixel left of the bar.
    const Case cases[] = {
        {0, 108, 12, plat::kControlUpButtonPart},  {0, 108, 148, plat::kControlDownButtonPart},
        {0, 108, 30, plat::kControlIndicatorPart}, {0, 108, 60, plat::kControlPageDownPart},
        {46, 108, 100, plat::kControlPageUpPart},  {46, 108, 125, plat::kControlIndicatorPart},
        {23, 108, 30, plat::kControlPageUpPart},   {23, 108, 80, plat::kControlIndicatorPart},
        {23, 99, 80, plat::kControlNoPart},
    };
    for (const Case& k : cases) {
        bar->setValue(uint16_t(k.value));
        // The braces give v before h.
        EXPECT_EQ(plat::testControl(c, plat::Point{k.v, k.h}), k.part)
            << "value " << k.value << " at " << k.h << "," << k.v;
    }
    bar->setValue(200); // kept within the range
    EXPECT_EQ(bar->getValue(), 46);
}

TEST_F(ScrollBars, HoldingAnArrowRepeatsItsNoticeUntilTheRelease) {
    hold(108, 146, 108, 146, 800);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log.front(), "0");
    EXPECT_EQ(log.back(), "2");
    EXPECT_GE(count(log, "32"), 4u);
    // Between the press and the release nothing but code 32 may arrive.
    EXPECT_EQ(count(log, "32") + 2, log.size());
    EXPECT_EQ(bar->getValue(), 0); // the owner moves it, not the bar
    log.clear();
    bar->setValue(20);
    hold(108, 12, 108, 12, 200);
    EXPECT_GE(count(log, "33"), 1u);
    EXPECT_EQ(log.back(), "2");
}

TEST_F(ScrollBars, ReleasingOutsideSendsNoMouseUp) {
    hold(108, 146, 180, 146, 300);
    EXPECT_EQ(log.front(), "0");
    EXPECT_NE(log.back(), "2");
    EXPECT_EQ(count(log, "2"), 0u);
}

TEST_F(ScrollBars, DraggingTheThumbSendsItsValueThenTheFinalOne) {
    // The thumb's top at 26; down by 40 pixels: 20 steps.
    press(int16_t(108 + 20), int16_t(30 + 40));
    input(plat::InputEvent::Kind::MouseMoved, 128, 90, 20);
    input(plat::InputEvent::Kind::MouseMoved, 128, 110, 40);
    input(plat::InputEvent::Kind::MouseUp, 128, 110, 60);
    bar->click(record(plat::kMouseDown, 128, 70), 0);
    // From 70 to 90 on the screen is 20 pixels, or 10 steps; to 110 is 40 pixels, or 20 steps.
    // Code 36 reports during the drag, 37 gives the final value, and the mouse-up code 2 comes
    // last.
    EXPECT_EQ(log, (Log{"0", "36 10", "36 20", "37 20", "2"}));
    EXPECT_EQ(bar->getValue(), 20);
    EXPECT_EQ(wkxTrackedScrollBar(), nullptr);
    log.clear();
    wkxScrollBarThumbAction(); // no bar is tracked: nothing happens
    EXPECT_TRUE(log.empty());
}

TEST_F(ScrollBars, ThePartActionFindsItsBarThroughTheReference) {
    plat::ControlRef c = bar->standardControl()->control();
    for (int16_t part : {20, 21, 22, 23, 129, 0})
        wkxScrollBarPartAction(c, part);
    // Parts 20 to 23 give 33, 32, 35 and 34; 129 and 0 send nothing.
    EXPECT_EQ(log, (Log{"33", "32", "35", "34"}));
    EXPECT_TRUE(bar->isKindOf(wkxScrollBarClass));
    EXPECT_FALSE(bar->acceptsFocus());
    bar->setEnabled(0);
    EXPECT_EQ(c->hilite(), 255);
    log.clear();
    hold(108, 146, 108, 146, 100);
    // A disabled bar reports the press, but no arrow notice follows.
    EXPECT_EQ(log, (Log{"0"}));
}

} // namespace
