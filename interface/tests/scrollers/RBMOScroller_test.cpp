/*
 * Tests RBMOScroller through a subclass that draws nothing, so the checks cover page position,
 * cell and arrow state, and the messages the owner hears. make() sets a scroller up from the
 * fixture's layout and gives it items; the tests then drive it by direct calls, by click() or by
 * messages passed to ListenToMessage. After a message passed in by hand, deliver() runs before the
 * owner's record is read.
 */
#include "interface/tests/ScrollerFixture.h"

#include "interface/scrollers/RBMOScroller.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace sctest;
using Pictorion::RBMOScroller;
using Pictorion::RMessage;

class LabelScroller : public RBMOScroller {
  public:
    explicit LabelScroller(Pictorion::CListener* owner) : RBMOScroller(owner, 0) {}
    void DrawItem(int16_t, const dcRect&, memObject*) override {}
    // The count is set before UpdateControls, since which cells and arrows become active depends
    // on the number of items.
    void SetItems(int16_t count) {
        SetItemCount(count);
        Redraw();
        UpdateControls(kControlsOn);
    }
};

class BMOScroller : public ScrollerTest {
  protected:
    // owner_ is a fixture member and so outlives the scrollers, which are locals of the test
    // bodies built with its address.
    std::unique_ptr<LabelScroller> make(int16_t items) {
        auto s = std::make_unique<LabelScroller>(&owner_);
        EXPECT_EQ(kCells, s->Setup(kLayout, kArrows, kCellHovers));
        s->SetItems(items);
        return s;
    }
    static int activeCells(const RBMOScroller& s) {
        int n = 0;
        for (int16_t c = 0; c < s.CellCount(); ++c)
            n += s.CellHotSpot(c)->IsActive() ? 1 : 0;
        return n;
    }
    hstest::Recorder owner_;
};

TEST_F(BMOScroller, SetTopIndexKeepsAFullPage) {
    struct Case {
        int16_t items, index, top;
    };
    // The top is held between 0 and the items less the four cells: with 10 items, index 8 becomes
    // 10 - 4 = 6; with 3 items the limit is 0, as 3 - 4 falls below it.
    const Case cases[] = {
        {10, 0, 0},  {10, -2, 0}, {10, 3, 3}, {10, 6, 6}, {10, 8, 6},
        {10, 25, 6}, {4, 2, 0},   {3, 2, 0},  {0, 1, 0},
    };
    for (const Case& c : cases) {
        auto s = make(c.items);
        s->SetTopIndex(c.index);
        EXPECT_EQ(c.top, s->GetTopIndex()) << c.items << " items, index " << c.index;
    }
}

TEST_F(BMOScroller, CellsOffStayOffThroughUpdates) {
    auto s = make(10);
    EXPECT_EQ(kCells, activeCells(*s));
    EXPECT_TRUE(s->CellsActive());
    s->SetCellsOff(true);
    // Turning the controls on would make the cells active again if the cells-off state did not
    // outrank it; the arrows still come on.
    s->UpdateControls(RBMOScroller::kControlsOn);
    EXPECT_EQ(0, activeCells(*s));
    EXPECT_TRUE(s->AreCellsOff());
    EXPECT_TRUE(s->ArrowsShown());
    s->SetCellsOff(false);
    s->UpdateControls(RBMOScroller::kControlsOn);
    EXPECT_EQ(kCells, activeCells(*s));
    // Stopped: the cells and the arrows are off.
    s->UpdateControls(RBMOScroller::kControlsOff);
    EXPECT_EQ(0, activeCells(*s));
    EXPECT_FALSE(s->ArrowsShown());
    EXPECT_FALSE(s->Arrow(0)->HotSpot()->IsActive());
    EXPECT_FALSE(s->Arrow(1)->HotSpot()->IsActive());
}

TEST_F(BMOScroller, ArrowsShowTheirIdleLookWhenTheyCannotMove) {
    auto s = make(10);
    // Without an alternate base the idle images are the normal ones.
    EXPECT_EQ(kArrows + 3, s->ForwardIdleBitmap());
    EXPECT_EQ(kArrows, s->BackIdleBitmap());
    EXPECT_FALSE(s->Arrow(1)->HotSpot()->IsActive());
    EXPECT_TRUE(s->Arrow(0)->HotSpot()->IsActive());
    EXPECT_EQ(RBMOScroller::kBackArrowHover, uint32_t(s->Arrow(1)->HotSpot()->HoverMessage()));
    EXPECT_EQ(RBMOScroller::kForwardArrowHover, uint32_t(s->Arrow(0)->HotSpot()->HoverMessage()));
    click(forwardArrowPoint());
    EXPECT_EQ(1, s->GetTopIndex());
    EXPECT_TRUE(s->Arrow(1)->HotSpot()->IsActive());
    // An arrow scroll tells the owner nothing and broadcasts nothing.
    EXPECT_TRUE(owner_.heard.empty());
}

TEST_F(BMOScroller, ACellPressSelectsTopPlusCell) {
    auto s = make(10);
    s->SetTopIndex(3);
    click(cellPoint(2));
    EXPECT_EQ(5, s->GetSelectedItem());
    ASSERT_EQ(1, owner_.count(Pictorion::RScroller::kItemPicked));
    EXPECT_EQ(std::to_string(Pictorion::RScroller::kItemPicked) + " 5", owner_.heard.back());
    // A double click comes with bit 31 once the cells accept them.
    s->SetCellsAcceptDoubleClick(true);
    // Cell 1 with the top still at 3 is item 4; the double-click bit must not change that number.
    RMessage doubled(Pictorion::RScroller::kCellPressed | Pictorion::RScroller::kDoubleClickBit,
                     nullptr, 1);
    s->ListenToMessage(doubled, 0);
    deliver();
    EXPECT_EQ(std::to_string(Pictorion::RScroller::kItemPicked) + "+double 4", owner_.heard.back());
}

TEST_F(BMOScroller, ADraggedHoverPressesTheArrowUntilItEnds) {
    // Thirty items in four cells allow a top of up to 26, which leaves room for the repeats while
    // the press is held.
    auto s = make(30);
    shell.mouse = forwardArrowPoint();
    // Without drag-hover scrolling the hover does nothing.
    RMessage start(RBMOScroller::kForwardArrowHover, nullptr, 1);
    s->ListenToMessage(start, 0);
    run(1000);
    EXPECT_EQ(0, s->GetTopIndex());

    // While something is dragged the button is held.
    shell.buttonDown = true;
    s->SetDragHoverScrolling(true);
    s->ListenToMessage(start, 0);
    run(50);
    EXPECT_EQ(1, s->GetTopIndex()) << "the press scrolls at once";
    run(500);
    const int16_t held = s->GetTopIndex();
    EXPECT_GT(held, 1) << "and repeats while held";
    // Value 0 ends the hover. shell.buttonDown stays true, so this message, not a released button,
    // is what stops the repeats.
    RMessage end(RBMOScroller::kForwardArrowHover, nullptr, 0);
    s->ListenToMessage(end, 0);
    run(50);
    const int16_t released = s->GetTopIndex();
    run(1000);
    EXPECT_EQ(released, s->GetTopIndex()) << "the end of the hover releases it";
    // Other values change nothing.
    RMessage other(RBMOScroller::kForwardArrowHover, nullptr, 2);
    s->ListenToMessage(other, 0);
    run(600);
    EXPECT_EQ(released, s->GetTopIndex());
}

} // namespace
