/*
 * Checks the arithmetic that scrolling rests on, using plain page values and no stage or window. A
 * page holds the top item, the step, the number of cells, the number of items and whether
 * scrolling wraps. Tables of such pages are fed to the functions that give the next top, the top
 * for an item, the last page, the usable arrows and the filled cells.
 */
#include "interface/scrollers/ScrollerSteps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Pictorion::RScrollPage;

// The four numbers share a type, so a swapped pair would still compile: the order is top, step,
// cells, items.
RScrollPage page(int16_t top, int16_t step, int16_t cells, int16_t items, bool wrap = false) {
    RScrollPage p;
    p.top = top;
    p.step = step;
    p.cells = cells;
    p.items = items;
    p.wrap = wrap;
    return p;
}

// The tops one scroll after another reaches from a start.
std::vector<int16_t> walk(RScrollPage p, bool forward, int count) {
    std::vector<int16_t> tops;
    for (int i = 0; i < count; ++i) {
        // Each result becomes the next start, so an error in one step carries into the tops after
        // it.
        p.top = Pictorion::TopAfterScroll(p, forward);
        tops.push_back(p.top);
    }
    return tops;
}

TEST(ScrollerSteps, ScrollsStepWrapAndStopAtTheEnds) {
    struct Case {
        const char* what;
        RScrollPage start;
        bool forward;
        // Its length also sets how many scrolls are made, so a repeated last value proves that the
        // page has stopped.
        std::vector<int16_t> tops;
    };
    // The last page is the first multiple of the step that brings the final item into view. With
    // 10 items in four cells, step 3 gives 6, since 6 + 4 reaches 10; step 4 gives 8, since 4 + 4
    // does not. Going back from 2 by 4 would pass the start, so it ends at 0.
    const Case cases[] = {
        {"step 3 over 10 items in 4 cells stops at 6", page(0, 3, 4, 10), true, {3, 6, 6}},
        {"back from 6 by 3", page(6, 3, 4, 10), false, {3, 0, 0}},
        {"wrap: forward from the last page goes to 0", page(6, 3, 4, 10, true), true, {0, 3, 6}},
        {"wrap: back from 0 goes to the last page", page(0, 3, 4, 10, true), false, {6, 3, 0}},
        {"step 1", page(0, 1, 4, 6), true, {1, 2, 2}},
        {"page step of 4 over 10", page(0, 4, 4, 10, true), true, {4, 8, 0}},
        {"page step back from 0 with wrap", page(0, 4, 4, 10, true), false, {8, 4, 0}},
        {"fewer items than cells never move", page(0, 1, 4, 3, true), true, {0, 0}},
        {"back from a top between steps stops at 0", page(2, 4, 4, 10), false, {0, 0}},
        {"a step of 0 moves by 1", page(0, 0, 4, 6), true, {1, 2, 2}},
        {"no items", page(0, 1, 4, 0, true), false, {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.tops, walk(c.start, c.forward, int(c.tops.size()))) << c.what;
}

TEST(ScrollerSteps, JumpsToAnItemAndPlacesALine) {
    struct Case {
        RScrollPage p;
        int16_t index, showTop, placeTop;
    };
    // showTop moves just far enough: item 4 needs top 1 to appear in the last of four cells.
    // placeTop puts the item in the first cell instead, so it is 4, but it stops at 6, where the
    // last four items fill the cells. With step 3, item 5 is shown from top 3, while placeTop
    // stays at 5 and ignores the step.
    const Case cases[] = {
        // 10 items in 4 cells, step 1
        {page(0, 1, 4, 10), 0, 0, 0},
        {page(0, 1, 4, 10), 3, 0, 3},
        {page(0, 1, 4, 10), 4, 1, 4},
        {page(0, 1, 4, 10), 9, 6, 6},
        // past the end: the last full page
        {page(0, 1, 4, 10), 25, 7, 6},
        {page(0, 1, 4, 10), -3, 0, 0},
        // step 3: the multiple of 3 that shows it
        {page(0, 3, 4, 10), 5, 3, 5},
        {page(0, 3, 4, 10), 7, 6, 6},
        // fewer items than cells: always 0
        {page(0, 1, 4, 3), 2, 0, 0},
        {page(0, 1, 4, 0), 1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.showTop, Pictorion::TopToShowItem(c.p, c.index)) << c.index;
        EXPECT_EQ(c.placeTop, Pictorion::TopForIndex(c.p, c.index)) << c.index;
    }
}

TEST(ScrollerSteps, PageNumbersAndLastPages) {
    // SetScrollStep (10) with 4 cells: step 4, top 8 is page 2.
    EXPECT_EQ(2, Pictorion::StepsToTop(page(8, 4, 4, 30)));
    EXPECT_EQ(0, Pictorion::StepsToTop(page(0, 4, 4, 30)));
    // A top between two steps counts as the later one: 5 is past one step of 4, so the answer is
    // 2.
    EXPECT_EQ(2, Pictorion::StepsToTop(page(5, 4, 4, 30)));
    EXPECT_EQ(6, Pictorion::LastPageTop(page(0, 3, 4, 10)));
    EXPECT_EQ(0, Pictorion::LastPageTop(page(0, 3, 4, 4)));
    EXPECT_EQ(1, Pictorion::LastPageTop(page(0, 1, 4, 5)));
    // Top 24 shows items up to 27 only, so one more step to 28 is needed for the last two.
    EXPECT_EQ(28, Pictorion::LastPageTop(page(0, 4, 4, 30)));
}

TEST(ScrollerSteps, ArrowsAndFilledCells) {
    struct Case {
        RScrollPage p;
        bool back, forward;
        int16_t filled;
    };
    // Filled cells are the items left from the top on, at most the number of cells: top 8 of 10
    // leaves 2. Wrapping keeps both arrows usable only when there are more items than cells.
    const Case cases[] = {
        {page(0, 1, 4, 0), false, false, 0},       // no items
        {page(0, 1, 4, 0, true), false, false, 0}, // no items, wrap
        {page(0, 1, 4, 3, true), false, false, 3}, // fewer than cells, wrap
        {page(0, 1, 4, 10), false, true, 4},       {page(6, 1, 4, 10), true, false, 4},
        {page(0, 1, 4, 10, true), true, true, 4}, // wrap keeps both at either end
        {page(6, 1, 4, 10, true), true, true, 4},  {page(8, 1, 4, 10), true, false, 2},
        {page(12, 1, 4, 10), true, false, 4}, // past the items: every frame
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.back, Pictorion::BackArrowUsable(c.p)) << c.p.top << "/" << c.p.items;
        EXPECT_EQ(c.forward, Pictorion::ForwardArrowUsable(c.p)) << c.p.top << "/" << c.p.items;
        EXPECT_EQ(c.filled, Pictorion::CellsWithItems(c.p)) << c.p.top << "/" << c.p.items;
    }
}

} // namespace
