// What a list browser does with presses, keys and the wheel.

#include "platform/hitoolbox/DataBrowserState.h"
#include "platform/toolbox/EventManager.h"

#include <algorithm>

namespace plat::browser {

namespace {

enum : uint32_t { kCharLeft = 28, kCharRight = 29, kCharUp = 30, kCharDown = 31 };
constexpr int kWheelRows = 3; // rows scrolled per step of the wheel

// The column under an x of the rows' area; none past the last.
const DataBrowserColumn* columnAt(State& s, const Rect& rows, int x) {
    int left = rows.left - int(s.scrollLeft);
    for (const DataBrowserColumn& column : s.columns) {
        if (x >= left && x < left + column.width) return &column;
        left += column.width;
    }
    return nullptr;
}

// Where a column starts in the window, laid out as drawRows does it, so that pressRow's triangle
// box falls on the drawn one.
int columnLeft(State& s, const Rect& rows, DataBrowserPropertyID property) {
    int left = rows.left - int(s.scrollLeft);
    for (const DataBrowserColumn& column : s.columns) {
        if (column.property == property) return left;
        left += column.width;
    }
    return left;
}

// Scrolls so that the row is in view.
void reveal(State& s, size_t row) {
    // Scrolls no further than needed and leaves a row already in view alone. With rows of 18 in a
    // view of 100, row 7 ends at 144, so from 0 the view goes to 44; going back to row 1 then sets
    // 18.
    const Rect view = dataBrowserRowsRect(s.control);
    const int64_t top = int64_t(row) * s.rowHeight;
    if (top < int64_t(s.scrollTop))
        s.scrollTop = uint32_t(top);
    else if (top + s.rowHeight > int64_t(s.scrollTop) + view.height())
        s.scrollTop = uint32_t(std::max<int64_t>(0, top + s.rowHeight - view.height()));
    clampScroll(s);
}

void pressHeader(State& s, const DataBrowserColumn& column) {
    if (!column.sortable) return;
    // A newly chosen column takes over the order in force. Marking the rows dirty makes rowsOf
    // sort them again when they are next asked for.
    if (column.property == s.sortProperty)
        s.sortOrder = s.sortOrder == kDataBrowserOrderDecreasing ? kDataBrowserOrderIncreasing
                                                                : kDataBrowserOrderDecreasing;
    else
        s.sortProperty = column.property;
    s.rowsDirty = true;
    redraw(s);
}

// Goes through the public calls, not the flag alone, because the callback must hear of a container
// the user opened: it is what adds the items.
void toggleOpen(State& s, DataBrowserItemID item) {
    if (s.nodes[item].open)
        closeDataBrowserContainer(s.control, item);
    else
        openDataBrowserContainer(s.control, item);
}

void pressRow(State& s, size_t index, Point local, uint32_t modifiers) {
    const auto& rows = rowsOf(s);
    // Copied, since the callbacks reached through toggleOpen and changeSelection may change the
    // rows while the item is still needed.
    const Row row = rows[index];
    const Rect view = dataBrowserRowsRect(s.control);
    if (s.disclosure != 0) {
        const int box = columnLeft(s, view, s.disclosure) + row.depth * kDisclosureWidth;
        // Only a container's triangle takes the press; in a leaf's empty box it selects the row as
        // elsewhere. A press on a triangle returns before the code below touches the selection or
        // the double-click record.
        if (local.h >= box && local.h < box + kDisclosureWidth &&
            askBoolean(s, row.item, kDataBrowserItemIsContainerProperty, false)) {
            toggleOpen(s, row.item);
            return;
        }
    }
    std::set<DataBrowserItemID> wanted;
    if (modifiers & kCmdKey) {
        wanted = s.selected;
        if (!wanted.erase(row.item)) wanted.insert(row.item);
        if (wanted.empty() && (s.flags & kDataBrowserNeverEmptySelectionSet)) return;
        s.anchor = row.item;
    } else if ((modifiers & kShiftKey) && s.anchor && !(s.flags & kDataBrowserSelectOnlyOne)) {
        uint32_t from = 0;
        // An anchor no longer shown makes the range just the pressed row. Otherwise the anchor
        // stays put: with it at row 3, a Shift press on row 7 selects 3 to 7, and a next one on
        // row 1 selects 1 to 3.
        if (getDataBrowserTableViewItemRow(s.control, s.anchor, &from) != kNoErr) from = uint32_t(index);
        const size_t a = std::min<size_t>(from, index), b = std::max<size_t>(from, index);
        for (size_t i = a; i <= b; ++i)
            wanted.insert(rows[i].item);
    } else {
        wanted = {row.item};
        s.anchor = row.item;
    }
    if ((s.flags & kDataBrowserSelectOnlyOne) && wanted.size() > 1) wanted = {row.item};
    changeSelection(s, std::move(wanted));

    // A second press on the same item soon after the first is a double click.
    const uint32_t now = events().tickCount();
    const bool twice = s.lastClickItem == row.item && now - s.lastClickTicks <= events().doubleClickTime();
    // Forgotten after a double click, so a third quick press starts a new pair.
    s.lastClickItem = twice ? 0 : row.item;
    s.lastClickTicks = now;
    // The selection callbacks may have removed the item meanwhile; one with no node left gets no
    // message.
    if (twice && s.nodes.count(row.item)) notify(s, row.item, kDataBrowserItemDoubleClicked);
}

void pressScrollBar(State& s, Point local, const Rect& view) {
    // A page keeps one row of the old view: 162 for a view of 180 with rows of 18, and never less
    // than a row.
    const int64_t page = std::max<int64_t>(s.rowHeight, view.height() - s.rowHeight);
    const int64_t content = int64_t(rowsOf(s).size()) * s.rowHeight;
    if (content <= view.height()) return;
    // Above the thumb's middle pages up, below it down.
    const int64_t range = content - view.height();
    const int thumbMiddle = view.top - s.headerHeight +
                            int((view.height() + s.headerHeight) * int64_t(s.scrollTop) / content) +
                            int((view.height() + s.headerHeight) * int64_t(view.height()) / content / 2);
    const int64_t top = local.v < thumbMiddle ? int64_t(s.scrollTop) - page : int64_t(s.scrollTop) + page;
    s.scrollTop = uint32_t(std::clamp<int64_t>(top, 0, range));
    redraw(s);
}

} // namespace

int16_t track(State& s, Point local, uint32_t modifiers) {
    const Rect view = dataBrowserRowsRect(s.control);
    if (!s.control->bounds().contains(local.h, local.v)) return 0;
    // Tested before the header, which checks only the height of the press, while the bar reaches
    // up beside the header.
    if (s.verticalBar && local.h >= view.right && local.h < view.right + kScrollBarWidth) {
        pressScrollBar(s, local, view);
        return 1;
    }
    if (local.v >= view.top - s.headerHeight && local.v < view.top) {
        if (const DataBrowserColumn* column = columnAt(s, view, local.h)) pressHeader(s, *column);
        return 1;
    }
    if (!view.contains(local.h, local.v) || s.rowHeight == 0) return 1;
    const size_t index = (size_t(local.v - view.top) + s.scrollTop) / s.rowHeight;
    if (index < rowsOf(s).size()) {
        pressRow(s, index, local, modifiers);
    } else if (!(s.flags & kDataBrowserNeverEmptySelectionSet) && !(modifiers & kCmdKey)) {
        changeSelection(s, {}); // a press below the last row
    }
    return 1;
}

bool key(State& s, uint32_t character, uint32_t modifiers) {
    const auto& rows = rowsOf(s);
    if (character != kCharUp && character != kCharDown && character != kCharLeft &&
        character != kCharRight)
        return false;
    if (rows.empty()) return true;
    // Where the selection is: its first row shown.
    size_t at = rows.size();
    // The topmost selected row leads for all four arrows. Selected items that are not among the
    // rows do not count here.
    for (size_t i = 0; i < rows.size(); ++i)
        if (s.selected.count(rows[i].item)) {
            at = i;
            break;
        }
    if (character == kCharLeft || character == kCharRight) {
        if (at == rows.size()) return true;
        const DataBrowserItemID item = rows[at].item;
        const bool open = s.nodes[item].open;
        if (character == kCharRight && !open) openDataBrowserContainer(s.control, item);
        if (character == kCharLeft && open) closeDataBrowserContainer(s.control, item);
        return true;
    }
    size_t next;
    if (at == rows.size())
        next = character == kCharDown ? 0 : rows.size() - 1;
    else if (character == kCharDown)
        next = std::min(at + 1, rows.size() - 1);
    else
        next = at == 0 ? 0 : at - 1;
    // Rows that refuse the selection are passed over.
    const int step = character == kCharDown ? 1 : -1;
    for (size_t i = next; i < rows.size(); i += step) {
        if (askBoolean(s, rows[i].item, kDataBrowserItemIsSelectableProperty, true)) {
            next = i;
            break;
        }
        if (i == 0) return true;
    }
    std::set<DataBrowserItemID> wanted{rows[next].item};
    // Shift keeps what is selected and leaves the anchor, so a later Shift press in pressRow still
    // ranges from it.
    if ((modifiers & kShiftKey) && !(s.flags & kDataBrowserSelectOnlyOne)) {
        wanted.insert(s.selected.begin(), s.selected.end());
    } else {
        s.anchor = rows[next].item;
    }
    // Done first, while next still indexes these rows: the callbacks run by changeSelection may
    // change them.
    reveal(s, next);
    changeSelection(s, std::move(wanted));
    redraw(s);
    return true;
}

void wheel(State& s, int32_t delta) {
    // The wheel turned away from the user (positive) goes up the list.
    const int64_t top = int64_t(s.scrollTop) - int64_t(delta) * kWheelRows * s.rowHeight;
    // Held at 0 before the cast, as a negative offset would wrap to a huge one. From 20, one step
    // up with rows of 18 gives 20 - 54, so 0. The far end is left to clampScroll.
    s.scrollTop = uint32_t(std::max<int64_t>(0, top));
    clampScroll(s);
    redraw(s);
}

} // namespace plat::browser
