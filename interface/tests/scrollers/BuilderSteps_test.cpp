/*
 * Runs the decision functions behind the slide strip and the picture buttons on plain numbers,
 * with no scroller, display or message queue. Table rows hold the inputs and the expected answers,
 * many with a label that a failure prints. The strip's answers feed one another: a key gives a
 * target index, which may lie outside the slides, and the scroll step ignores such an index.
 * Indexes and slots count from 0, while some labels count slides from 1.
 */
#include "interface/scrollers/BuilderSteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Pictorion;

constexpr uint8_t kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
// Single bits, so held keys combine with a bitwise or: command with shift is 2 | 4 = 6.
constexpr uint8_t kCommand = 2, kShift = 4, kControl = 1;

// Slides fill the grid row by row, so up and down change the index by 4, and command-left goes to
// the first index of the row: 6 - 6 % 4 = 4. Up from 2 gives 2 - 4 = -2, handed back unclamped;
// StripTopToShow is what turns such a target down.
TEST(SlideStrip, KeysMoveTheSelectionAcrossTheGrid) {
    struct Case {
        const char* what;
        int32_t selection;
        uint8_t key;
        uint8_t modifiers;
        StripKey::Action action;
        int32_t target;
        // Set by the two jumps to the first and last slide; a step or a jump inside a row leaves
        // it false.
        bool align;
    };
    // 14 slides in a strip of 4 columns.
    const Case cases[] = {
        {"left", 5, kLeft, 0, StripKey::kShow, 4, false},
        {"right", 5, kRight, 0, StripKey::kShow, 6, false},
        {"up a row", 5, kUp, 0, StripKey::kShow, 1, false},
        {"down a row", 5, kDown, 0, StripKey::kShow, 9, false},
        {"up from row 0 leaves the slides", 2, kUp, 0, StripKey::kShow, -2, false},
        {"command-left to the row start", 6, kLeft, kCommand, StripKey::kShow, 4, false},
        {"command-right to the row end", 5, kRight, kCommand, StripKey::kShow, 7, false},
        {"command-up to the first slide", 10, kUp, kCommand, StripKey::kShow, 0, true},
        {"command-down to the last slide", 1, kDown, kCommand, StripKey::kShow, 13, true},
        {"command with shift is a plain move", 5, kDown, kCommand | kShift, StripKey::kShow, 9,
         false},
        {"control is a plain move", 5, kLeft, kControl, StripKey::kShow, 4, false},
        {"delete", 3, 8, 0, StripKey::kDelete, 3, false},
        {"forward delete", 3, 46, 0, StripKey::kDelete, 3, false},
        {"return is not taken", 3, 13, 0, StripKey::kNotTaken, -1, false},
        {"a letter is not taken", 3, 'A', 0, StripKey::kNotTaken, -1, false},
    };
    for (const Case& c : cases) {
        // The slide count goes in because command-down needs it to reach 14 - 1 = 13.
        const StripKey key = StripKeyTarget(c.selection, c.key, c.modifiers, 14);
        EXPECT_EQ(key.action, c.action) << c.what;
        // A key that is not taken has no target to compare; the -1 in those rows is filler.
        if (c.action == StripKey::kNotTaken) continue;
        EXPECT_EQ(key.target, c.target) << c.what;
        EXPECT_EQ(key.align, c.align) << c.what;
    }
}

// An aligned slide puts the start of its row at the top, held to count - 12 and then to 0: 25
// gives 24, held to 30 - 12 = 18, and 5 of 8 gives 4, held to 0. Unaligned, the top moves by pages
// of 12 until the index shows: 3 from top 24 goes to 12, then 0.
TEST(SlideStrip, ScrollToShowPutsTheSlideOnThePage) {
    struct Case {
        const char* what;
        int32_t index;
        bool align;
        int32_t top;
        int32_t count;
        bool shown; // false: the index is ignored
        int32_t newTop;
        // True in the rows where an unaligned index lay off the page; aligned moves report false
        // even when the top changes.
        bool redraw;
    };
    // Pages of 4 x 3 = 12.
    const Case cases[] = {
        {"aligned: the slide's row starts the page", 6, true, 0, 30, true, 4, false},
        {"aligned on the last page: the last full page", 25, true, 0, 30, true, 18, false},
        {"aligned, fewer slides than a page", 5, true, 0, 8, true, 0, false},
        {"aligned last slide of 14 shows its page", 13, true, 0, 14, true, 2, false},
        {"already on the page stays", 7, false, 4, 30, true, 4, false},
        {"before the page: one page back", 1, false, 12, 30, true, 0, true},
        {"before the page: never below 0", 2, false, 5, 30, true, 0, true},
        {"far before the page: back until it shows", 3, false, 24, 40, true, 0, true},
        {"past the page: whole pages on", 20, false, 0, 40, true, 12, true},
        {"past the page: not past the last page", 27, false, 12, 30, true, 18, true},
        {"a negative index is ignored", -2, false, 0, 14, false, 0, false},
        {"past the slides is ignored", 14, false, 0, 14, false, 0, false},
    };
    for (const Case& c : cases) {
        const auto show =
            StripTopToShow(c.index, c.align, kStripColumns, kStripRows, c.top, c.count);
        ASSERT_EQ(show.has_value(), c.shown) << c.what;
        if (!show) continue;
        EXPECT_EQ(show->top, c.newTop) << c.what;
        EXPECT_EQ(show->redraw, c.redraw) << c.what;
        // Checked apart from the table's own numbers: the slide must be among the 12 cells from
        // the new top, as 27 is in 18 to 29.
        EXPECT_GE(c.index, show->top) << c.what;
        EXPECT_LT(c.index, show->top + kStripColumns * kStripRows) << c.what;
    }
}

// The target is a gap before a slide, with 5 as the gap after the last. Taking the slide out moves
// the later gaps down by one, so 1 to 4 lands on 3; for the same reason slot 3 is slide 2's own
// place and nothing happens.
TEST(SlideStrip, DroppingASlideMovesCopiesOrLeavesIt) {
    struct Case {
        const char* what;
        int32_t from, to;
        bool shift, inDocument;
        StripDrop::Action action;
        // Index of the moved slide afterwards, or for a copy the slot itself, since nothing is
        // taken out ahead of it; -1 marks rows where it is not compared.
        int32_t selection;
        std::vector<int> order; // 5 slides 0..4 after the move
    };
    const Case cases[] = {
        {"slide 3 on slot 4, right after itself",
         2,
         3,
         false,
         true,
         StripDrop::kNothing,
         -1,
         {0, 1, 2, 3, 4}},
        {"onto itself", 2, 2, false, true, StripDrop::kNothing, -1, {0, 1, 2, 3, 4}},
        {"slide 3 to the front", 2, 0, false, true, StripDrop::kMove, 0, {2, 0, 1, 3, 4}},
        {"forward past one", 1, 4, false, true, StripDrop::kMove, 3, {0, 2, 3, 1, 4}},
        {"to the end slot", 0, 5, false, true, StripDrop::kMove, 4, {1, 2, 3, 4, 0}},
        {"a slide the document lacks",
         2,
         0,
         false,
         false,
         StripDrop::kNothing,
         -1,
         {0, 1, 2, 3, 4}},
        {"shift copies, selecting the slot",
         2,
         3,
         true,
         true,
         StripDrop::kCopy,
         3,
         {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        const StripDrop drop = StripDropOutcome(c.from, c.to, c.shift, c.inDocument);
        EXPECT_EQ(drop.action, c.action) << c.what;
        if (drop.action != StripDrop::kNothing) {
            EXPECT_EQ(drop.selection, c.selection) << c.what;
        }
        std::vector<int> slides = {0, 1, 2, 3, 4};
        // Only a move reorders the list here; a copy is expected to leave the five slides as they
        // were.
        if (drop.action == StripDrop::kMove) MoveToSlot(slides, c.from, c.to);
        EXPECT_EQ(slides, c.order) << c.what;
    }
}

// Five items allow 0 to 4 as the source and 0 to 5 as the slot; each pair breaks one end of one
// range.
TEST(SlideStrip, MoveToSlotLeavesItemsAloneForSlotsOutsideThem) {
    // Naming std::pair on the first element gives the list its element type; the bare braces after
    // it are built as the same pair.
    for (auto [from, to] : {std::pair{-1, 0}, {5, 0}, {1, 6}, {1, -1}}) {
        std::vector<int> slides = {0, 1, 2, 3, 4};
        MoveToSlot(slides, from, to);
        EXPECT_EQ(slides, (std::vector<int>{0, 1, 2, 3, 4})) << from << " to " << to;
    }
}

// The count is the one before the deletion: of 14 slides 13 remain, so index 13 is past the end
// and becomes -1. The deleted index is not passed in, so a selection that still fits keeps its
// number, even if another slide now has it. Top 2 with 12 cells reaches the end of 14 and goes to
// 0, while 4 + 12 = 16 of 30 leaves the top alone.
TEST(SlideStrip, DeletingASlideKeepsSelectionAndTopInside) {
    struct Case {
        const char* what;
        int32_t selection, top, count;
        int32_t newSelection, newTop;
    };
    const Case cases[] = {
        {"the selection stays when inside", 3, 0, 14, 3, 0},
        {"the last slide selected: past the end, cleared", 13, 0, 14, -1, 0},
        {"a top on the last page goes to 0", 5, 2, 14, 5, 0},
        {"a top well before the last page stays", 5, 4, 30, 5, 4},
        {"fewer slides than cells: top 0", 0, 0, 5, 0, 0},
    };
    for (const Case& c : cases) {
        const StripAfterDelete after = StripAfterDeleting(c.selection, c.top, c.count, 12);
        EXPECT_EQ(after.selection, c.newSelection) << c.what;
        EXPECT_EQ(after.top, c.newTop) << c.what;
    }
}

// Two digits is the least, not the most: short numbers get a leading zero and 123 keeps its three.
TEST(SlideStrip, SlideNumbersHaveTwoDigits) {
    const std::pair<int, const char*> cases[] = {
        {1, "01"}, {9, "09"}, {10, "10"}, {14, "14"}, {123, "123"}};
    for (auto [number, text] : cases)
        EXPECT_EQ(SlideNumberText(number), text);
}

// The neighbour is given in the numbering from before the removal: removing 2 of 5 answers 3, the
// old index of the next entry. The last entry answers the one before it, and an entry alone has
// neither, hence -1.
TEST(PictureButtons, RemovingAnEntryMovesSelectionAndNeighbour) {
    struct Case {
        const char* what;
        int32_t selection, removed, count;
        int32_t newSelection, neighbour;
    };
    const Case cases[] = {
        {"the selected entry: no selection, the next", 2, 2, 5, -1, 3},
        {"an earlier one: the selection one down", 3, 1, 5, 2, 2},
        {"a later one: the selection stays", 1, 3, 5, 1, 4},
        {"the last entry hands back the previous", 0, 4, 5, 0, 3},
        {"one entry alone hands back none", 0, 0, 1, -1, -1},
        {"no selection stays none", -1, 0, 3, -1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectionAfterRemoving(c.selection, c.removed), c.newSelection) << c.what;
        EXPECT_EQ(NeighbourOfRemoved(c.removed, c.count), c.neighbour) << c.what;
    }
}

TEST(PictureButtons, EntryNamesMatchIgnoringCase) {
    EXPECT_TRUE(SameEntryName("Dinosaur", "dINOSAUR"));
    EXPECT_TRUE(SameEntryName("", ""));
    EXPECT_FALSE(SameEntryName("Dinosaur", "Dinosaurs"));
    EXPECT_FALSE(SameEntryName("cat1", "cat2"));
}

// The band runs from the first cell's left and top to 20 points past the last cell's right, 480 +
// 20 = 500, with that end excluded, so x 499 scrolls and 500 does not.
TEST(PictureButtons, TheWheelScrollsOnlyInItsBandAndWhenFree) {
    // The flags keep their defaults here; the scroll rows pass only if those mean idle, not modal
    // and with a main window.
    PictureWheelState ready;
    ready.firstCell = {10, 100, 90, 180}; // left, top, right, bottom
    ready.lastCell = {400, 100, 480, 180};
    // Each copy differs from the ready state in one flag, so a failing row points to that flag.
    PictureWheelState animating = ready;
    animating.animating = true;
    PictureWheelState modal = ready;
    modal.modal = true;
    PictureWheelState noWindow = ready;
    noWindow.hasMainWindow = false;
    struct Case {
        const char* what;
        const PictureWheelState* state;
        int16_t axis, delta, x, y;
        PictureWheel outcome;
    };
    const Case cases[] = {
        {"positive delta scrolls back", &ready, 0, 3, 50, 120, PictureWheel::kScrollBack},
        {"negative delta scrolls forward", &ready, 0, -3, 50, 120, PictureWheel::kScrollForward},
        {"the second axis is reversed", &ready, 1, 3, 50, 120, PictureWheel::kScrollForward},
        {"20 points right of the last cell still counts", &ready, 0, 3, 499, 120,
         PictureWheel::kScrollBack},
        {"further right is outside", &ready, 0, 3, 500, 120, PictureWheel::kNotTaken},
        {"above the cells is outside", &ready, 0, 3, 50, 99, PictureWheel::kNotTaken},
        {"during the animation: taken, nothing moves", &animating, 0, 3, 50, 120,
         PictureWheel::kTakenIdle},
        {"while modal or a save dialog runs: not taken", &modal, 0, 3, 50, 120,
         PictureWheel::kNotTaken},
        {"without a main window: not taken", &noWindow, 0, 3, 50, 120, PictureWheel::kNotTaken},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureWheelOutcome(*c.state, c.axis, c.delta, c.x, c.y), c.outcome) << c.what;
}

} // namespace
