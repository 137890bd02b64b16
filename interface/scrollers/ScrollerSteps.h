#pragma once
// The arithmetic of a scroller's page: which item stands in its first cell
// (the top) after a scroll, a jump to an item or a placement, and which of
// its two arrows can move. `cells` is the number of cells, `items` the
// number of items and `step` how many items one scroll moves (a step below
// 1 counts as 1). Tops never go below 0.

#include <cstdint>

namespace Pictorion {

struct RScrollPage {
    int16_t top = 0;
    int16_t step = 1;
    int16_t cells = 0;
    int16_t items = 0;
    bool wrap = false;
};

// The first multiple of the step for which min(items, index) < top + cells.
int16_t TopToShowItem(const RScrollPage& page, int16_t index);
// The last page: the first multiple of the step for which
// top + cells >= items.
int16_t LastPageTop(const RScrollPage& page);
// One scroll. Forward: the step on while top + cells < items, else (with
// wrap) back to 0. Back: the step back while top is not 0, else (with wrap)
// the last page. Without wrap an end stays where it is.
int16_t TopAfterScroll(const RScrollPage& page, bool forward);
// The steps from 0 that reach the top: the page number in page-step mode.
int16_t StepsToTop(const RScrollPage& page);
// A line placed at the top: 0 for an index of 0 or less; else
// min(index, items - cells), and 0 when that is negative or not below the
// item count.
int16_t TopForIndex(const RScrollPage& page, int16_t index);

// The back arrow moves when top is not 0 or, with wrap, when there are more
// items than cells; the forward arrow when items - top > cells or the same.
bool BackArrowUsable(const RScrollPage& page);
bool ForwardArrowUsable(const RScrollPage& page);

// The number of cells that show an item: min(items - top, cells), a
// negative difference taken as large.
int16_t CellsWithItems(const RScrollPage& page);

} // namespace Pictorion
