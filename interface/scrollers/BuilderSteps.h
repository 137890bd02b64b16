#pragma once
// The arithmetic of the slide-show builder's two scrollers, apart from the
// stage: where the strip's keys and drops take the selection, which top
// shows a slide, how a slide's number reads, and how the picture-button
// scroller's selection and neighbour follow a removed entry.

#include "framework/graphics/rects.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Pictorion {

// ---- the slide strip ----------------------------------------------------------------

// The strip's grid: 4 columns of 3 rows.
constexpr int kStripColumns = 4;
constexpr int kStripRows = 3;

// What a key does to the strip.
struct StripKey {
    enum Action { kNotTaken, kShow, kDelete } action = kNotTaken;
    int32_t target = -1; // the slide to show (kShow); may lie outside the slides
    bool align = false;  // shown aligned to its row, then redrawn
};

// Left, right, up and down move by one slide or one row; with exactly the
// command modifier they go to the row's start or end, the first or the last
// slide. Delete (8) and forward delete (46) delete the selection. The key
// code and modifiers as key events carry them (modifier 2: command).
StripKey StripKeyTarget(int32_t selection, uint8_t key, uint8_t modifiers, int32_t slideCount);

// The top that shows `index`, or none for an index outside the slides. With
// `align` the slide's row starts the page unless it is on the last page;
// without, the page moves by whole pages until it holds the slide.
struct StripShow {
    int32_t top = 0;
    bool redraw = false;
};
std::optional<StripShow> StripTopToShow(int32_t index, bool align, int columns, int rows,
                                        int32_t top, int32_t slideCount);

// What dropping slide `from` on slot `to` does. A copy (Shift held) selects
// the slot; a move needs the slide in the document and a slot that is not
// the slide's own nor the one right after it.
struct StripDrop {
    enum Action { kNothing, kCopy, kMove } action = kNothing;
    int32_t selection = -1; // the selection afterwards
};
StripDrop StripDropOutcome(int32_t from, int32_t to, bool shift, bool slideInDocument);

// Moves item `from` as the strip moves a slide dropped on slot `to`: before
// the slot's item when moving back, before it too when moving forward (so it
// lands at to - 1). Indexes outside the items leave them as they are.
template <typename T> void MoveToSlot(std::vector<T>& items, int32_t from, int32_t to) {
    const auto count = int32_t(items.size());
    if (from < 0 || from >= count || to < 0 || to > count || to == from || to == from + 1) return;
    auto first = items.begin();
    if (to < from)
        std::rotate(first + to, first + from, first + from + 1);
    else
        std::rotate(first + from, first + from + 1, first + to);
}

// The selection and top after slide `deleted` went, with `slideCount`
// slides before and `cells` cells.
struct StripAfterDelete {
    int32_t selection = -1;
    int32_t top = 0;
};
StripAfterDelete StripAfterDeleting(int32_t selection, int32_t top, int32_t slideCount,
                                    int32_t cells);

// A slide number with at least two digits: "01" ... "09", "10".
std::string SlideNumberText(int32_t number);

// ---- the picture-button scroller ----------------------------------------------------

// The selection after entry `removed` went: none when it was the selection,
// one down when it stood before it.
int32_t SelectionAfterRemoving(int32_t selection, int32_t removed);
// The entry handed back after entry `removed` of `count` went, as an index
// before the removal: the next one, the previous one for the last, none (-1)
// when fewer than two were there.
int32_t NeighbourOfRemoved(int32_t removed, int32_t count);
// Two entry names equal without regard to case.
bool SameEntryName(std::string_view a, std::string_view b);

// What a wheel turn does to the picture-button scroller.
enum class PictureWheel { kNotTaken, kTakenIdle, kScrollBack, kScrollForward };
struct PictureWheelState {
    bool hasMainWindow = true;
    bool modal = false; // a modal window or a save dialog
    bool animating = false;
    dcRect firstCell{};
    dcRect lastCell{};
};
// Taken only inside the band from the first cell's top left to 20 points
// right of the last cell's right edge; idle while animating; a positive
// delta scrolls back, reversed on the second axis (axis 1).
PictureWheel PictureWheelOutcome(const PictureWheelState& state, int16_t axis, int16_t delta,
                                 int16_t x, int16_t y);

} // namespace Pictorion
