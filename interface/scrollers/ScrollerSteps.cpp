/*
 * Works out page tops and arrow states from a page's numbers alone, changing nothing, so the
 * caller must store the new top itself. Tops that must reach an item or the end go through one
 * helper that rounds up to a multiple of the step.
 */
#include "interface/scrollers/ScrollerSteps.h"

#include <algorithm>

namespace Pictorion {

namespace {

int32_t stepOf(const RScrollPage& page) {
    return std::max<int32_t>(page.step, 1);
}

// The smallest multiple k * step (k >= 0) with k * step > limit.
int32_t firstMultipleAbove(int32_t limit, int32_t step) {
    // Limit 7 with step 3 gives 9, and so does limit 6, because the multiple must exceed the
    // limit. Negative limits are caught first, since 0 already exceeds them.
    return limit < 0 ? 0 : (limit / step + 1) * step;
}

} // namespace

int16_t TopToShowItem(const RScrollPage& page, int16_t index) {
    // min(items, index) < top + cells  <=>  top > min(items, index) - cells
    const int32_t shown = std::min<int32_t>(page.items, index);
    // With 4 cells, step 4 and index 9 of 20 items, the limit is 5 and the top 8.
    return int16_t(firstMultipleAbove(shown - page.cells, stepOf(page)));
}

int16_t LastPageTop(const RScrollPage& page) {
    // top + cells >= items  <=>  top > items - cells - 1
    return int16_t(firstMultipleAbove(page.items - page.cells - 1, stepOf(page)));
}

int16_t TopAfterScroll(const RScrollPage& page, bool forward) {
    if (forward) {
        if (page.top + page.cells < page.items) return int16_t(page.top + stepOf(page));
        return page.wrap ? 0 : page.top;
    }
    // A top of 2 with step 5 stops at 0.
    if (page.top != 0) return int16_t(std::max<int32_t>(page.top - stepOf(page), 0));
    return page.wrap ? LastPageTop(page) : page.top;
}

int16_t StepsToTop(const RScrollPage& page) {
    if (page.top <= 0) return 0;
    const int32_t step = stepOf(page);
    // Rounds up, so a top of 7 with step 3 counts as 3 steps.
    return int16_t((page.top + step - 1) / step);
}

int16_t TopForIndex(const RScrollPage& page, int16_t index) {
    if (index <= 0) return 0;
    const int32_t top = std::min<int32_t>(index, page.items - page.cells);
    return top < 0 || top >= page.items ? 0 : int16_t(top);
}

bool BackArrowUsable(const RScrollPage& page) {
    return page.top != 0 || (page.wrap && page.cells < page.items);
}

bool ForwardArrowUsable(const RScrollPage& page) {
    return page.items - page.top > page.cells || (page.wrap && page.cells < page.items);
}

int16_t CellsWithItems(const RScrollPage& page) {
    const int32_t left = page.items - page.top;
    if (left < 0) return page.cells;
    return int16_t(std::min<int32_t>(left, page.cells));
}

} // namespace Pictorion
