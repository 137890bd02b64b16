/*
 * Tests the base RScroller through a subclass whose items are bare numbers and which records the
 * indexes it is asked to draw. Tests move a four-cell scroller by clicks, keys, wheel or direct
 * calls, then read its top index, its active hot spots and two records: owner_ for messages to the
 * owner, a Broadcasts listener for those to listeners. Broadcasts can be read at once, while picks
 * made by direct calls are read after deliver(). scrollerShell holds the application state that
 * can keep the wheel from a scroller.
 */
#include "interface/tests/ScrollerFixture.h"

#include "interface/panels/RPanel.h"
#include "interface/scrollers/RScroller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace sctest;
using Pictorion::RButton;
using Pictorion::RScroller;

// A scroller whose items are numbers; it notes the items it draws.
class NumberScroller : public RScroller {
  public:
    explicit NumberScroller(Pictorion::CListener* owner, uint32_t message = 0)
        : RScroller(owner, message, 0, 0xC08000) {}
    void DrawItem(int16_t index, const dcRect&, memObject*) override { drawn.push_back(index); }
    void SetItems(int16_t count) {
        SetItemCount(count);
        Redraw();
        UpdateControls(kControlsOn);
    }
    std::vector<int16_t> drawn;
};

class Scroller : public ScrollerTest {
  protected:
    std::unique_ptr<NumberScroller> make(int16_t items, Pictorion::CListener* owner = nullptr) {
        auto s = std::make_unique<NumberScroller>(owner ? owner : &owner_);
        EXPECT_EQ(kCells, s->Setup(kLayout, kArrows, kCellHovers));
        s->SetItems(items);
        return s;
    }
    // Which cells' hot spots and arrows are active: "cells 1110 back 0 forward 1".
    static std::string active(const RScroller& s) {
        // Arrow 0 is the forward arrow and arrow 1 the back one, though the text lists back first.
        // A missing hot spot or button counts as inactive.
        std::string cells;
        for (int16_t n = 0; n < s.CellCount(); ++n)
            cells += s.CellHotSpot(n) && s.CellHotSpot(n)->IsActive() ? '1' : '0';
        const auto on = [](RButton* b) { return b && b->HotSpot()->IsActive() ? "1" : "0"; };
        return "cells " + cells + " back " + on(s.Arrow(1)) + " forward " + on(s.Arrow(0));
    }
    hstest::Recorder owner_;
};

TEST_F(Scroller, SetUpFromTheLayoutImage) {
    auto s = make(0);
    EXPECT_EQ(kCells, s->CellCount());
    for (int n = 0; n < kCells; ++n) {
        const dcRect r = s->GetCellRect(int16_t(n));
        EXPECT_EQ(cellRect(n).left, r.left);
        EXPECT_EQ(cellRect(n).top, r.top);
        EXPECT_EQ(cellRect(n).right, r.right);
        EXPECT_EQ(cellRect(n).bottom, r.bottom);
    }
    // Cells run from 0 to 3, so 4 is the first index past them. A bad index gives an empty
    // rectangle, not the nearest cell.
    const dcRect none = s->GetCellRect(4), negative = s->GetCellRect(-1);
    EXPECT_TRUE(rectIsEmpty(none) && none.left == 0 && none.bottom == 0);
    EXPECT_TRUE(rectIsEmpty(negative));
    EXPECT_EQ(40, s->Bounds().top);
    EXPECT_EQ(154, s->Bounds().bottom);
    EXPECT_EQ(-1, s->MarkerImageBase());
    EXPECT_TRUE(s->IsEnabled());
    ASSERT_NE(nullptr, s->Arrow(0));
    EXPECT_EQ(kArrows + 3, s->Arrow(0)->GetBitmapID(0));
    EXPECT_EQ(kArrows + 4, s->Arrow(0)->GetBitmapID(1));
    EXPECT_EQ(kArrows, s->Arrow(1)->GetBitmapID(0));
    EXPECT_EQ(RScroller::kForwardArrow, uint32_t(s->Arrow(0)->HotSpot()->Message()));
    EXPECT_EQ(RScroller::kBackArrow, uint32_t(s->Arrow(1)->HotSpot()->Message()));
    EXPECT_EQ(3, s->Arrow(0)->HotSpot()->Kind());
    // The cells' hot spots follow the first in cell order.
    for (int16_t n = 0; n < kCells; ++n) {
        ASSERT_NE(nullptr, s->CellHotSpot(n));
        EXPECT_EQ(n, s->CellHotSpot(n)->Value());
        EXPECT_EQ(5, s->CellHotSpot(n)->Kind());
    }
    // make() leaves the subclass's message at 0, and the scroller then reports picks as
    // kItemPicked.
    EXPECT_EQ(RScroller::kItemPicked, s->ItemMessage());
}

TEST_F(Scroller, ActiveHotSpotsFollowThePage) {
    struct Case {
        int16_t items, top;
        bool wrap;
        const char* active;
    };
    // Without wrap an arrow is active only if the page can move its way; wrap makes both active
    // once the items overflow the page, which 10 do and 3 do not. At top 8 only items 8 and 9
    // remain, hence 1100.
    const Case cases[] = {
        {0, 0, false, "cells 0000 back 0 forward 0"},
        {0, 0, true, "cells 0000 back 0 forward 0"},
        {3, 0, false, "cells 1110 back 0 forward 0"},
        {3, 0, true, "cells 1110 back 0 forward 0"},
        {10, 0, false, "cells 1111 back 0 forward 1"},
        {10, 6, false, "cells 1111 back 1 forward 0"},
        {10, 8, false, "cells 1100 back 1 forward 0"},
        {10, 0, true, "cells 1111 back 1 forward 1"},
        {10, 6, true, "cells 1111 back 1 forward 1"},
    };
    for (const Case& c : cases) {
        auto s = make(c.items);
        // SetPosition keeps a top past the last full page, where SetTopIndex in the RBMOScroller
        // test pulls 8 back to 6. That is how the half-empty page is reached.
        const int16_t position[2] = {c.top, 0};
        s->SetPosition(position);
        s->SetWrap(c.wrap);
        EXPECT_EQ(c.active, active(*s)) << c.items << " items, top " << c.top;
    }
}

TEST_F(Scroller, ArrowsAndKeysScrollAndTellTheOwner) {
    auto s = make(10);
    Broadcasts listener;
    s->AddListener(&listener);
    click(forwardArrowPoint());
    EXPECT_EQ(1, s->GetTopIndex());
    EXPECT_EQ(1, owner_.count(RScroller::kArrowScrolled));
    EXPECT_EQ(std::vector<std::string>{"1 1"}, listener.heard);
    EXPECT_EQ(1, s->KeyDown(40));
    EXPECT_EQ(2, s->GetTopIndex());
    EXPECT_EQ(1, s->KeyDown(38));
    EXPECT_EQ(1, s->GetTopIndex());
    EXPECT_EQ(0, s->KeyDown(37));
    EXPECT_EQ(0, s->KeyUp(38));
    click(backArrowPoint());
    EXPECT_EQ(0, s->GetTopIndex());
    // Two clicks gave two messages: the key scrolls between them moved the top without sending the
    // owner this one.
    EXPECT_EQ(2, owner_.count(RScroller::kArrowScrolled));
    // Keys wait while the scroller is disabled.
    s->Disable();
    EXPECT_EQ(0, s->KeyDown(40));
    EXPECT_EQ(0, s->GetTopIndex());
}

TEST_F(Scroller, ScrolledCarriesThePageNumberInPageStepMode) {
    auto s = make(30);
    Broadcasts listener;
    s->AddListener(&listener);
    s->SetScrollStep(10);
    // A step of 10 is cut to the four cells, and a whole-page step means page-step mode. There the
    // broadcast carries the page number: tops 4 and 8 give 1 and 2. With step 3 it carries the top
    // itself, 8 + 3 = 11.
    EXPECT_EQ(kCells, s->ScrollStep());
    EXPECT_TRUE(s->IsPageStep());
    s->Scroll(true);
    s->Scroll(true);
    EXPECT_EQ(8, s->GetTopIndex());
    EXPECT_EQ((std::vector<std::string>{"1 1", "1 2"}), listener.heard);
    s->SetScrollStep(3);
    EXPECT_FALSE(s->IsPageStep());
    s->Scroll(true);
    EXPECT_EQ(11, s->GetTopIndex());
    EXPECT_EQ("1 11", listener.heard.back());
    // The new top is a multiple of the step, 3, rather than 11 plus whole steps, and the page from
    // 24 to 27 holds item 25.
    s->ScrollToItem(25);
    EXPECT_EQ(24, s->GetTopIndex());
    EXPECT_EQ("1 24", listener.heard.back());
}

TEST_F(Scroller, APressedCellPicksItsItemForTheOwner) {
    auto s = make(10);
    s->ScrollToItem(5); // top 2
    click(cellPoint(1));
    EXPECT_EQ(3, s->GetSelectedIndex());
    ASSERT_EQ(1, owner_.count(RScroller::kItemPicked));
    // Top 2 plus cell 1 picked item 3. The message also carries the scroller as its data and the
    // packed click point as its tag.
    EXPECT_EQ(s.get(), owner_.data.back());
    EXPECT_EQ(uint32_t(cellPoint(1)), owner_.tags.back());
    EXPECT_EQ(std::to_string(RScroller::kItemPicked) + " 3", owner_.heard.back());
    // Asked to notify, a selection is handled as that press.
    owner_.clear();
    s->SelectItem(4, true);
    deliver();
    EXPECT_EQ(std::vector<std::string>{std::to_string(RScroller::kItemPicked) + " 4"},
              owner_.heard);
    // Without, only the selection changes.
    owner_.clear();
    s->SelectItem(5, false);
    deliver();
    EXPECT_EQ(5, s->GetSelectedIndex());
    EXPECT_TRUE(owner_.heard.empty());
}

TEST_F(Scroller, ADisabledOwningPanelHearsNothing) {
    // The panel is declared before the scroller that gets it as owner, so it is destroyed after
    // it.
    Pictorion::RPanel panel(nullptr, Pictorion::fourCC("pnl "));
    auto s = make(10, &panel);
    panel.SetEnabled(0);
    Pictorion::RMessage pressed(RScroller::kCellPressed, nullptr, 2);
    Pictorion::RMessage arrow(RScroller::kForwardArrow, nullptr, 0);
    // The messages go straight to the scroller, so it is the scroller that ignores them while its
    // panel is disabled; neither selection nor top moves. An equal press works once the panel is
    // enabled.
    s->ListenToMessage(pressed, 0);
    s->ListenToMessage(arrow, 0);
    deliver();
    EXPECT_TRUE(owner_.heard.empty());
    EXPECT_EQ(0, s->GetSelectedIndex());
    EXPECT_EQ(0, s->GetTopIndex());
    panel.SetEnabled(1);
    Pictorion::RMessage press(RScroller::kCellPressed, nullptr, 2);
    s->ListenToMessage(press, 0);
    EXPECT_EQ(2, s->GetSelectedIndex());
}

TEST_F(Scroller, TheMarkerShowsTheSelectionOnThePage) {
    auto s = make(10);
    s->SetMarkerImageBase(kMarkers);
    s->SelectItem(2, false);
    vObject* marker = Pictorion::LiveSprite(s->MarkerId());
    ASSERT_NE(nullptr, marker);
    // The image is the base plus the selection's cell: item 2 is cell 2 at top 0 and cell 0 at top
    // 2. At top 3 it would be cell -1, so the marker goes and its id becomes 0. Since the id does
    // not last, the sprite is looked up again after each move.
    EXPECT_EQ(kMarkers + 2, marker->imageId);
    s->ScrollToItem(5); // top 2: the selection is in cell 0
    marker = Pictorion::LiveSprite(s->MarkerId());
    ASSERT_NE(nullptr, marker);
    EXPECT_EQ(kMarkers, marker->imageId);
    s->Scroll(true); // top 3: off the page
    EXPECT_EQ(0, s->MarkerId());
    s->SetItems(0);
    s->ShowSelection(0);
    EXPECT_EQ(0, s->MarkerId());
}

TEST_F(Scroller, OnlyCellsHoldingAnItemShowAndDraw) {
    auto s = make(2);
    vdInvalidateStage();
    vdScreenUpdate(false);
    vObject* sprite = Pictorion::LiveSprite(s->SpriteId());
    ASSERT_NE(nullptr, sprite);
    int frames = 0;
    // The bound is tested first, so images is not read past its last slot when every slot is in
    // use.
    while (frames < kvoMaxImages && sprite->images[frames].frame != 0)
        ++frames;
    EXPECT_EQ(2, frames);
    EXPECT_EQ((std::vector<int16_t>{0, 1}), s->drawn);
    // The empty cells show the backdrop, as the stage does where nothing is.
    const uint32_t backdrop = pixel(300, 300) & 0xFFFFFF;
    EXPECT_EQ(backdrop, pixel(100, 112) & 0xFFFFFF);
    // DrawItem paints nothing here, so the difference in the first cell comes from the scroller's
    // own drawing.
    EXPECT_NE(backdrop, pixel(100, 52) & 0xFFFFFF);
    // Ten items from top 6 fill every cell.
    s->drawn.clear();
    s->SetItems(10);
    s->ScrollToItem(9);
    s->Redraw();
    vdInvalidateStage();
    vdScreenUpdate(false);
    EXPECT_EQ((std::vector<int16_t>{6, 7, 8, 9}), s->drawn);
    // A hidden scroller draws nothing and takes no keys.
    s->drawn.clear();
    s->Hide();
    vdInvalidateStage();
    vdScreenUpdate(false);
    EXPECT_TRUE(s->drawn.empty());
    EXPECT_FALSE(s->IsEnabled());
    s->Show();
    EXPECT_TRUE(s->IsEnabled());
}

TEST_F(Scroller, TheWheelScrollsInsideOnlyAndWaitsForModalStates) {
    auto s = make(10);
    const int32_t inside = cellPoint(1), outside = PackPoint(300, 300);
    EXPECT_EQ(0, s->Wheel(1, -1, outside));
    EXPECT_EQ(0, s->Wheel(1, 0, inside));
    EXPECT_EQ(0, s->GetTopIndex());
    // A negative turn scrolls forward and a positive one back; the turn of 2 from top 1 ends at 0.
    EXPECT_EQ(1, s->Wheel(1, -1, inside));
    EXPECT_EQ(1, s->GetTopIndex());
    EXPECT_EQ(1, s->Wheel(1, 2, inside));
    EXPECT_EQ(0, s->GetTopIndex());

    // During a modal state only a drawn dialog's own scroller takes it.
    hstest::Recorder dialog;
    // Both scrollers use the same layout and are asked directly with the same point, so their
    // owners are what tells them apart: this one belongs to the dialog named in scrollerShell.
    auto own = make(10, &dialog);
    scrollerShell.dialog = &dialog;
    struct Case {
        bool mainWindow;
        uint16_t depth;
        bool saving;
        int16_t panelScroller, dialogScroller;
    };
    // The first row is the normal state. Each later row changes one field, which shows that any
    // one of them alone holds back the panel's scroller.
    const Case cases[] = {
        {true, 0, false, 1, 1},
        {true, 1, false, 0, 1},
        {true, 0, true, 0, 1},
        {false, 0, false, 0, 1},
    };
    for (const Case& c : cases) {
        scrollerShell.mainWindow = c.mainWindow;
        scrollerShell.depth = c.depth;
        scrollerShell.saving = c.saving;
        EXPECT_EQ(c.panelScroller, s->Wheel(1, -1, inside)) << c.depth << c.saving;
        EXPECT_EQ(c.dialogScroller, own->Wheel(1, -1, inside)) << c.depth << c.saving;
    }
    // Disabled, it takes none.
    scrollerShell = FakeScrollerShell();
    s->Disable();
    EXPECT_EQ(0, s->Wheel(1, -1, inside));
}

} // namespace
