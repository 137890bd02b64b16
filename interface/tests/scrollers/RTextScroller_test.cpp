/*
 * Drives a scrolling list of text lines through a stage with simulated clicks, wheel turns and
 * modifier keys, then checks its order, marks, messages and pixels. The fixture builds a scroller
 * that reports to a recording owner, and press() turns a cell number into a click with Command or
 * Shift held. Cells count from the top of the visible page and lines from the start of the list,
 * so a press on cell n means line top + n. Checks on the owner read what it heard last, so they
 * depend on when the recorder was last cleared.
 */
#include "interface/tests/ScrollerFixture.h"

#include "interface/scrollers/RTextScroller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace sctest;
using Pictorion::RMessage;
using Pictorion::RTextScroller;

// Numbers start at 1, so line n holds "user" followed by n + 1. Sorting compares digits by value,
// so this order survives even with 30 names.
std::vector<std::string> names(int count) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i)
        out.push_back("user" + std::to_string(i));
    return out;
}

class TextScroller : public ScrollerTest {
  protected:
    std::unique_ptr<RTextScroller> make(std::vector<std::string> texts) {
        auto s = std::make_unique<RTextScroller>(&owner_, 0);
        // A failed setup is reported here but does not stop the test, because the helper has to
        // return a scroller.
        EXPECT_EQ(kCells, s->SetupText(kLayout, kArrows, kCellHovers, kMarkers, std::move(texts)));
        return s;
    }
    static std::vector<std::string> lines(const RTextScroller& s) { return s.Texts(); }
    // The marked lines as "0110…".
    static std::string marks(const RTextScroller& s) {
        std::string out;
        for (int16_t n = 0; n < s.GetItemCount(); ++n)
            out += s.IsMarked(n) ? '1' : '0';
        return out;
    }
    // A press on cell n with the modifiers held.
    void press(int n, bool command = false, bool shift = false) {
        // The keys are set before the click and let go after it, so a later press starts with no
        // modifier left over.
        hold(plat::kVKCommand, command);
        hold(plat::kVKShift, shift);
        click(cellPoint(n));
        hold(plat::kVKCommand, false);
        hold(plat::kVKShift, false);
    }
    // The scroller keeps being used with this object's address. It belongs to the fixture, so it
    // outlives the scroller that a test holds as a local.
    hstest::Recorder owner_;
};

TEST_F(TextScroller, SetUpSortsTheLinesAndListensToTheWheelOnly) {
    auto s = make({"carl", "bob", "Alice", "user10", "user9", "Émile", "Emily"});
    // Case and accents do not separate names here: "Émile" and "Emily" agree up to "emil", and
    // then e comes before y. Digits compare as numbers, so user9 comes before user10.
    EXPECT_EQ(
        (std::vector<std::string>{"Alice", "bob", "carl", "Émile", "Emily", "user9", "user10"}),
        lines(*s));
    EXPECT_EQ(7, s->GetItemCount());
    EXPECT_EQ(Pictorion::kInputWheel, s->EventMask());
    EXPECT_NE(nullptr, s->SelectionBitmap());
    EXPECT_NE(nullptr, s->ClearingBitmap());
    EXPECT_NE(0u, s->Font());
    EXPECT_EQ(-1, s->GetSelectedItem());
    EXPECT_EQ(-1, s->LineToClear());
    EXPECT_EQ(-1, s->Anchor());
    for (int16_t n = 0; n < kCells; ++n) {
        EXPECT_EQ(RTextScroller::kLinePressed, uint32_t(s->CellHotSpot(n)->Message()));
        EXPECT_TRUE(s->CellHotSpot(n)->IsActive());
    }
    // The valid lines are 0 to 6, so the indexes just outside either end give null.
    EXPECT_EQ(nullptr, s->GetItem(-1));
    EXPECT_EQ(nullptr, s->GetItem(7));
    EXPECT_STREQ("user10", s->GetItem(6));
}

TEST_F(TextScroller, AddsRemovesAndFindsLinesCaseAside) {
    auto s = make({"bob", "Alice"});
    s->AddText("carl");
    s->AddText("Bob");
    s->AddText("user10");
    s->AddText("user9");
    // "Bob" was added after "bob" but stands before it, so equal names have a fixed place that the
    // search below relies on.
    EXPECT_EQ((std::vector<std::string>{"Alice", "Bob", "bob", "carl", "user9", "user10"}),
              lines(*s));
    EXPECT_EQ(6, s->GetItemCount());
    // The last of equal names, 1-based; capitals find small letters.
    EXPECT_EQ(3, s->FindText("BOB"));
    EXPECT_EQ(4, s->FindText("CARL"));
    EXPECT_EQ(0, s->FindText("dora"));
    EXPECT_EQ(0, s->FindText(nullptr));
    // Every equal line goes, with the selection.
    s->Mark(2);
    EXPECT_TRUE(s->RemoveText("BOB"));
    EXPECT_EQ((std::vector<std::string>{"Alice", "carl", "user9", "user10"}), lines(*s));
    EXPECT_EQ("0000", marks(*s));
    EXPECT_EQ(-1, s->GetSelectedItem());
    EXPECT_FALSE(s->RemoveText("nobody"));
    EXPECT_EQ(4, s->GetItemCount());
    // Fewer lines than cells: the empty cells are off.
    EXPECT_TRUE(s->RemoveText("carl"));
    // Three lines are left for four cells, so cells 0 to 2 stay active and cell 3 goes off.
    EXPECT_FALSE(s->CellHotSpot(3)->IsActive());
    EXPECT_TRUE(s->CellHotSpot(2)->IsActive());
}

TEST_F(TextScroller, MarksReadBackAsOneBasedLists) {
    auto s = make(names(6));
    EXPECT_EQ(nullptr, s->GetSelectedList());
    s->Mark(0);
    s->Mark(3);
    // With six lines, -1 and 6 both fall outside 0 to 5 and are ignored, which is why the count
    // below is 2.
    s->Mark(-1);
    s->Mark(6);
    EXPECT_EQ(2, s->CountSelected());
    auto list = s->GetSelectedList();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(1, list[0]);
    EXPECT_EQ(4, list[1]);
    EXPECT_EQ(0, list[2]);
    EXPECT_FALSE(s->IsMarked(-1));
    EXPECT_FALSE(s->IsMarked(99));
    s->Unmark(0);
    EXPECT_EQ(1, s->CountSelected());
    s->ClearSelection();
    EXPECT_EQ(0, s->CountSelected());
    EXPECT_EQ(-1, s->GetSelectedItem());
}

TEST_F(TextScroller, PressesSelectAsTheModifiersSay) {
    // One press and the state expected after it. The steps of a case build on each other, so their
    // order matters.
    struct Step {
        int cell;
        bool command, shift;
        const char* marks;
        int16_t selected, anchor;
    };
    struct Case {
        const char* what;
        bool multiple;
        std::vector<Step> steps;
    };
    // In the second case, Shift on 3 marks 1 to 3 from anchor 1, and Shift on 0 then marks 0 to 1
    // from the same anchor, dropping 2 and 3. Command on 2 adds that line and moves the anchor
    // there. Command on 1 unmarks it and leaves no anchor, yet 1 is still the selected item.
    const Case cases[] = {
        {"single selection moves",
         false,
         {{1, false, false, "010000", 1, -1},
          {3, false, false, "000100", 3, -1},
          {2, true, true, "001000", 2, -1}}},
        {"shift from the anchor, command toggles",
         true,
         {{1, false, false, "010000", 1, 1},
          {3, false, true, "011100", 3, 1},
          {0, false, true, "110000", 0, 1},
          {2, true, false, "111000", 2, 2},
          {1, true, false, "101000", 1, -1}}},
        {"shift without an anchor starts one",
         true,
         {{2, true, false, "001000", 2, 2},
          {2, true, false, "000000", 2, -1},
          {1, false, true, "010000", 1, 1},
          {3, false, true, "011100", 3, 1}}},
        {"command with shift starts afresh",
         true,
         {{0, false, false, "100000", 0, 0},
          {2, false, true, "111000", 2, 0},
          {3, true, true, "000100", 3, 3}}},
    };
    for (const Case& c : cases) {
        auto s = make(names(6));
        s->SetMultipleSelection(c.multiple);
        for (const Step& step : c.steps) {
            // Cleared before each press, so the count of one below belongs to this press alone.
            owner_.clear();
            press(step.cell, step.command, step.shift);
            EXPECT_EQ(step.marks, marks(*s)) << c.what << ", cell " << step.cell;
            EXPECT_EQ(step.selected, s->GetSelectedItem()) << c.what;
            // The anchor has a meaning only with multiple selection; the -1 entries of the single
            // case are not compared.
            if (c.multiple) {
                EXPECT_EQ(step.anchor, s->Anchor()) << c.what << ", cell " << step.cell;
            }
            // An assertion that ends the test, because back() below must not be called on an empty
            // record.
            ASSERT_EQ(1, owner_.count(RTextScroller::kLinePressed)) << c.what;
            EXPECT_EQ(std::to_string(RTextScroller::kLinePressed) + " " +
                          std::to_string(step.selected),
                      owner_.heard.back());
            EXPECT_EQ(s.get(), owner_.data.back());
        }
    }
}

TEST_F(TextScroller, SecondLineOfTheScrolledPageAndDoubleClicks) {
    auto s = make(names(30));
    s->SetMultipleSelection(true);
    s->SetTopIndex(10);
    press(1);
    EXPECT_EQ(11, s->GetSelectedItem());
    press(3, false, true);
    auto list = s->GetSelectedList();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(12, list[0]); // lines 11 to 13, 1-based 12 to 14
    EXPECT_EQ(14, list[2]);
    EXPECT_EQ(0, list[3]);
    // A double click comes with bit 31.
    owner_.clear();
    RMessage doubled(RTextScroller::kLinePressed | Pictorion::RScroller::kDoubleClickBit, nullptr,
                     0);
    s->ListenToMessage(doubled, 0);
    deliver();
    // The bit shows up as "+double" in the record, and the line reported is 10, the first one on
    // the page.
    EXPECT_EQ(std::to_string(RTextScroller::kLinePressed) + "+double 10", owner_.heard.back());
    // Switching multiple selection off clears the marks.
    s->SetMultipleSelection(false);
    EXPECT_EQ(0, s->CountSelected());
}

TEST_F(TextScroller, ScrollsByArrowsAndWheelWithoutChangingTheSelection) {
    auto s = make(names(30));
    press(0);
    click(forwardArrowPoint());
    click(forwardArrowPoint());
    EXPECT_EQ(2, s->GetTopIndex());
    // A turn of -3 moves the top by a single line, from 2 to 3, and a turn of +1 moves it back.
    // The sign gives the direction and the size is not multiplied in.
    EXPECT_EQ(1, s->Wheel(1, -3, cellPoint(0)));
    EXPECT_EQ(3, s->GetTopIndex());
    EXPECT_EQ(1, s->Wheel(1, 1, cellPoint(0)));
    EXPECT_EQ(2, s->GetTopIndex());
    EXPECT_EQ(0, s->GetSelectedItem());
    EXPECT_TRUE(s->IsMarked(0));
    // The last page stops the forward arrow.
    s->SetTopIndex(26);
    EXPECT_FALSE(s->Arrow(0)->HotSpot()->IsActive());
    EXPECT_TRUE(s->Arrow(1)->HotSpot()->IsActive());
    // Stopped controls: no arrow and no cell.
    s->Disable();
    EXPECT_FALSE(s->Arrow(1)->HotSpot()->IsActive());
    EXPECT_FALSE(s->CellHotSpot(0)->IsActive());
    EXPECT_EQ(0, s->Wheel(1, -1, cellPoint(0)));
}

// The red-edged clearing frame paints over the line that lost its
// selection; the chosen frame lies under the selected one.
TEST_F(TextScroller, TheOldLineIsRepaintedWithTheClearingBitmap) {
    auto s = make(names(6));
    // Cells start at y 40 and are 30 apart. This samples one pixel below a cell's top, while body
    // samples 12 below it, near the left side and clear of the text scanned further down.
    const auto edge = [this](int n) { return stagePixel(100, 40 + 30 * n + 1); };
    const auto body = [this](int n) { return stagePixel(44, 40 + 30 * n + 12); };
    const uint32_t plainEdge = edge(0), plainBody = body(0);
    EXPECT_NE(0xFF0000u, plainEdge & 0xF00000) << "the layout's own frame";
    press(0);
    const uint32_t chosen = body(0);
    EXPECT_NE(plainBody, chosen);
    press(2);
    EXPECT_EQ(chosen, body(2));
    EXPECT_EQ(plainBody, body(0)) << "the old line has lost its highlight";
    // The clearing frame's red edge is on the old line.
    const uint32_t cleared = edge(0);
    EXPECT_GT(int(cleared >> 16), 200) << std::hex << cleared;
    EXPECT_LT(int((cleared >> 8) & 0xFF), 100) << std::hex << cleared;
    // No line is left waiting to be cleared once the repaint has been done.
    EXPECT_EQ(-1, s->LineToClear());
    // The selected line's text is light, an unselected one's dark.
    bool light = false, dark = false;
    for (int x = 48; x < 120; ++x) {
        const uint32_t p2 = stagePixel(x, 112), p1 = stagePixel(x, 82);
        light = light || ((p2 & 0xFF) > 240 && ((p2 >> 16) & 0xFF) > 240);
        dark = dark || ((p1 >> 16) & 0xFF) < 60;
    }
    EXPECT_TRUE(light);
    EXPECT_TRUE(dark);
}

} // namespace
