/*
 * Computes the outcome of keys, drops, deletions and wheel turns from plain numbers, keeping no
 * state between calls; the caller applies what comes back. A strip key passes through two steps:
 * StripKeyTarget names a slide without checking that it exists, and StripTopToShow refuses an
 * index outside the slides or finds the top that shows it. Drops and deletions return the new
 * selection directly, with -1 for none.
 */
#include "interface/scrollers/BuilderSteps.h"

namespace Pictorion {

namespace {
// Changes only A to Z; other bytes, including those above 127, compare as they are, whatever the
// locale.
uint8_t AsciiLower(char c) {
    const auto b = uint8_t(c);
    return b >= 'A' && b <= 'Z' ? uint8_t(b + ('a' - 'A')) : b;
}
constexpr uint8_t kKeyDelete = 8;
constexpr uint8_t kKeyForwardDelete = 46;
constexpr uint8_t kKeyLeft = 37;
constexpr uint8_t kKeyUp = 38;
constexpr uint8_t kKeyRight = 39;
constexpr uint8_t kKeyDown = 40;
constexpr uint8_t kCommandModifier = 2;
// How far right of the last cell the wheel band reaches.
constexpr int kWheelBandMargin = 20;
} // namespace

StripKey StripKeyTarget(int32_t selection, uint8_t key, uint8_t modifiers, int32_t slideCount) {
    StripKey result;
    if (key == kKeyDelete || key == kKeyForwardDelete) {
        result.action = StripKey::kDelete;
        result.target = selection;
        return result;
    }
    // Relies on the four arrow codes being consecutive; the default cases below therefore mean the
    // down arrow.
    if (key < kKeyLeft || key > kKeyDown) return result;
    result.action = StripKey::kShow;
    // With 4 columns, selection 6 gives row start 4, and command-right gives 7 even if the last
    // row is shorter.
    const int32_t rowStart = selection - selection % kStripColumns;
    // An exact match: command together with another modifier moves like a plain arrow.
    if (modifiers == kCommandModifier) {
        switch (key) {
        case kKeyLeft:
            result.target = rowStart;
            break;
        case kKeyRight:
            result.target = rowStart + kStripColumns - 1;
            break;
        case kKeyUp:
            result.target = 0;
            break;
        default:
            result.target = slideCount - 1;
            break;
        }
        result.align = key == kKeyUp || key == kKeyDown;
        return result;
    }
    switch (key) {
    case kKeyLeft:
        // Not held to the slides: left from slide 0 gives -1, which StripTopToShow answers with
        // none.
        result.target = selection - 1;
        break;
    case kKeyRight:
        result.target = selection + 1;
        break;
    case kKeyUp:
        result.target = selection - kStripColumns;
        break;
    default:
        result.target = selection + kStripColumns;
        break;
    }
    return result;
}

std::optional<StripShow> StripTopToShow(int32_t index, bool align, int columns, int rows,
                                        int32_t top, int32_t slideCount) {
    if (index < 0 || index >= slideCount || columns <= 0 || rows <= 0) return std::nullopt;
    const int32_t page = columns * rows;
    // The top of a full last page, negative when the slides do not fill one. With 30 slides and 12
    // cells it is 18, so aligned slide 13 gets top 12 and slide 25 gets top 18.
    const int32_t last = slideCount - page;
    StripShow show{top, false};
    if (align) {
        if (index < last)
            show.top = index - index % columns;
        else
            show.top = last < 0 ? 0 : last;
        return show;
    }
    if (index < top) {
        // Whole pages back until the slide is on the page, never below 0.
        while (show.top > index)
            show.top -= page;
        // From top 14, slide 1 takes the top to 2 and then to -10, which becomes 0.
        if (show.top < 0) show.top = 0;
        show.redraw = true;
    } else if (index >= top + page) {
        while (index >= show.top + page)
            show.top += page;
        // From top 0, slide 27 of 30 takes the top to 24, which is held to 18 so the last page
        // stays full.
        show.top = std::max(0, std::min(show.top, last));
        show.redraw = true;
    }
    return show;
}

StripDrop StripDropOutcome(int32_t from, int32_t to, bool shift, bool slideInDocument) {
    if (from == to) return {};
    if (shift) return {StripDrop::kCopy, to};
    if (!slideInDocument || !(to < from || to > from + 1)) return {};
    // Taking the slide out shifts the later ones down, so slide 2 dropped on slot 5 ends at 4, as
    // in MoveToSlot.
    return {StripDrop::kMove, to < from ? to : to - 1};
}

StripAfterDelete StripAfterDeleting(int32_t selection, int32_t top, int32_t slideCount,
                                    int32_t cells) {
    const int32_t remaining = slideCount - 1;
    StripAfterDelete after{selection, top};
    // Otherwise the index stays and now names the slide that followed; deleting the last of 5
    // leaves no selection.
    if (after.selection >= remaining) after.selection = -1;
    if (after.top >= remaining - cells) after.top = 0;
    return after;
}

std::string SlideNumberText(int32_t number) {
    std::string text = std::to_string(number);
    // 7 reads "07"; negative numbers get no zero.
    if (number >= 0 && number < 10) text.insert(text.begin(), '0');
    return text;
}

int32_t SelectionAfterRemoving(int32_t selection, int32_t removed) {
    if (selection < 0 || removed < 0) return selection;
    if (selection == removed) return -1;
    // Selection 5 becomes 4 when entry 2 goes, so it still names the same entry.
    return removed < selection ? selection - 1 : selection;
}

int32_t NeighbourOfRemoved(int32_t removed, int32_t count) {
    if (count < 2 || removed < 0 || removed >= count) return -1;
    return removed == count - 1 ? removed - 1 : removed + 1;
}

bool SameEntryName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

PictureWheel PictureWheelOutcome(const PictureWheelState& state, int16_t axis, int16_t delta,
                                 int16_t x, int16_t y) {
    if (!state.hasMainWindow || state.modal) return PictureWheel::kNotTaken;
    // The right and bottom edges are exclusive: with the last cell ending at 200, x 219 is inside
    // and 220 is not.
    const bool inBand = x >= state.firstCell.left && y >= state.firstCell.top &&
                        x < state.lastCell.right + kWheelBandMargin && y < state.lastCell.bottom;
    if (!inBand) return PictureWheel::kNotTaken;
    if (state.animating || delta == 0) return PictureWheel::kTakenIdle;
    // The inequality acts as an exclusive-or: a delta of 3 scrolls back on axis 0 and forward on
    // axis 1.
    const bool back = (delta > 0) != (axis == 1);
    return back ? PictureWheel::kScrollBack : PictureWheel::kScrollForward;
}

} // namespace Pictorion
