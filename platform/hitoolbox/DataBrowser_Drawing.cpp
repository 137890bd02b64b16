// How a list browser looks: its frame and focus ring, the header with the
// sort column marked, the rows with the selection, the triangles of the
// outline, the cells (text, icon and text, check box) and the vertical
// scroll bar.

#include "platform/hitoolbox/DataBrowserState.h"
#include "platform/toolbox/Theme.h"
#include "platform/toolbox/ThemeText.h"

#include <algorithm>

namespace plat::browser {

namespace {

// Asks the itemData callback to fill a fresh record; the false marks a read, not a set request.
// The status it answers is not consulted: a record left untouched, or a browser without the
// callback, comes back as Kind::None with an empty text.
DataBrowserItemData askData(State& s, DataBrowserItemID item, DataBrowserPropertyID property) {
    DataBrowserItemData data;
    data.property = property;
    if (s.callbacks.itemData) s.callbacks.itemData(s.control, item, property, &data, false);
    return data;
}

// A solid triangle in a square box: pointing right (closed) or down (open).
void drawTriangle(GraphicsPort& port, const Rect& box, bool open, RGB ink) {
    port.setForeColor(ink);
    // The eight-pixel box is centred in the one given. In a box 16 wide and 18 tall it starts 4 in
    // and 5 down; the passes then paint strips 8, 6, 4 and 2 long, and the fifth is empty.
    const int size = 8;
    const int left = box.left + (box.width() - size) / 2;
    const int top = box.top + (box.height() - size) / 2;
    for (int i = 0; i < size / 2 + 1; ++i) {
        if (open) // rows shrinking downwards
            port.paintRect({left + i, top + 2 + i, left + size - i, top + 3 + i},
                           TransferMode::SrcCopy);
        else // columns shrinking rightwards
            port.paintRect({left + 2 + i, top + i, left + 3 + i, top + size - i},
                           TransferMode::SrcCopy);
    }
}

// A small arrow beside the sorted column's title: up when increasing.
void drawSortMark(GraphicsPort& port, const Rect& cell, bool increasing) {
    const int cx = cell.right - 10, cy = cell.top + cell.height() / 2;
    port.setForeColor(theme::kControlText);
    for (int i = 0; i < 4; ++i) {
        const int y = increasing ? cy - 2 + i : cy + 1 - i;
        port.paintRect({cx - i, y, cx + i + 1, y + 1}, TransferMode::SrcCopy);
    }
}

// Lays the columns out from the same left edge and scroll offset as drawRows, so that titles stay
// over their columns when the view scrolls sideways.
void drawHeader(State& s, GraphicsPort& port, const Rect& rows) {
    if (s.headerHeight == 0) return;
    const Rect strip{rows.left, rows.top - s.headerHeight, rows.right, rows.top};
    port.setClipRect(strip);
    int x = strip.left - int(s.scrollLeft);
    for (const DataBrowserColumn& column : s.columns) {
        const Rect cell{x, strip.top, x + column.width, strip.bottom};
        const bool sorted = column.property == s.sortProperty && s.sortProperty != 0;
        port.setForeColor(sorted ? theme::kListHeaderSorted : theme::kListHeader);
        port.paintRect(cell, TransferMode::SrcCopy);
        port.setForeColor(theme::kListFrameInactive);
        port.paintRect({cell.right - 1, cell.top, cell.right, cell.bottom}, TransferMode::SrcCopy);
        // A sorted column gives up 16 pixels at the right for the mark, which spans 13 to 6 pixels
        // from the cell's right edge.
        drawThemeLine(port, {cell.left + 4, cell.top, cell.right - (sorted ? 16 : 4), cell.bottom},
                      column.title, theme::kControlText, theme::kControlFont);
        if (sorted) drawSortMark(port, cell, s.sortOrder != kDataBrowserOrderDecreasing);
        x += column.width;
    }
    if (x < strip.right) {
        port.setForeColor(theme::kListHeader);
        port.paintRect({x, strip.top, strip.right, strip.bottom}, TransferMode::SrcCopy);
    }
    port.setForeColor(theme::kListFrameInactive);
    port.paintRect({strip.left, strip.bottom - 1, strip.right, strip.bottom}, TransferMode::SrcCopy);
}

void drawCell(State& s, GraphicsPort& port, const DataBrowserColumn& column, const Row& row,
              Rect cell, RGB ink) {
    // The indent and the triangle's box are taken off the left of the cell for leaves as well as
    // containers, so items of one depth line up. At depth 2 the box runs from 32 to 48 pixels into
    // the column and the cell's content begins after it.
    if (column.property == s.disclosure) {
        cell.left += row.depth * kDisclosureWidth;
        const Rect box{cell.left, cell.top, cell.left + kDisclosureWidth, cell.bottom};
        if (askBoolean(s, row.item, kDataBrowserItemIsContainerProperty, false))
            drawTriangle(port, box, s.nodes[row.item].open, theme::kListFrame);
        cell.left = box.right;
    }
    switch (column.type) {
    case DataBrowserColumnType::CheckBox: {
        const bool ticked = askBoolean(s, row.item, column.property, false);
        const int size = theme::kCheckBoxSize;
        const int top = cell.top + (cell.height() - size) / 2;
        theme::drawCheckBox(port, {cell.left + 4, top, cell.left + 4 + size, top + size}, ticked,
                            theme::kButtonFace, theme::kButtonEdge);
        return;
    }
    case DataBrowserColumnType::IconAndText: {
        const DataBrowserItemData icon = askData(s, row.item, column.property);
        const int size = std::min(16, cell.height() - 2);
        if (icon.icon) {
            const int top = cell.top + (cell.height() - size) / 2;
            plotIconRef(port, {cell.left + 2, top, cell.left + 2 + size, top + size}, *icon.icon);
        }
        // The icon's room is taken even when there is no icon, so the texts of the column stay
        // aligned.
        cell.left += size + 4;
        if (!icon.text.empty()) {
            drawThemeLine(port, {cell.left + 2, cell.top, cell.right - 2, cell.bottom}, icon.text,
                          ink, theme::kControlFont);
            return;
        }
        // Without a text, the case below asks again and may draw a number, in the cell already
        // narrowed by the icon's room.
        [[fallthrough]];
    }
    case DataBrowserColumnType::Text: {
        const DataBrowserItemData text = askData(s, row.item, column.property);
        if (text.kind == DataBrowserItemData::Kind::Text)
            drawThemeLine(port, {cell.left + 4, cell.top, cell.right - 4, cell.bottom}, text.text,
                          ink, theme::kControlFont);
        else if (text.kind == DataBrowserItemData::Kind::Value)
            drawThemeLine(port, {cell.left + 4, cell.top, cell.right - 4, cell.bottom},
                          std::to_string(text.value), ink, theme::kControlFont,
                          ThemeTextAlign::Right);
        return;
    }
    }
}

void drawRows(State& s, GraphicsPort& port, const Rect& rows) {
    port.setClipRect(rows);
    port.setForeColor(theme::kContent);
    port.paintRect(rows, TransferMode::SrcCopy);
    const auto& all = rowsOf(s);
    if (s.rowHeight == 0) return;
    // Starts with the row that crosses the top edge. Scrolled by 40 with rows of 18, that is row
    // 2, whose top lies at 36 - 40, 4 pixels above the area; the clip cuts off the hidden part.
    const size_t first = s.scrollTop / s.rowHeight;
    const bool active = s.control->isActive() && s.control->isEnabled();
    for (size_t i = first; i < all.size(); ++i) {
        const int top = rows.top + int(int64_t(i) * s.rowHeight - s.scrollTop);
        if (top >= rows.bottom) break;
        const Rect line{rows.left, top, rows.right, top + s.rowHeight};
        const Row& row = all[i];
        if (s.selected.count(row.item)) {
            port.setForeColor(active ? theme::kListSelection : theme::kListSelectionInactive);
            port.paintRect(line, TransferMode::SrcCopy);
        }
        const bool enabled = askBoolean(s, row.item, kDataBrowserItemIsActiveProperty, true);
        const RGB ink = enabled && active ? theme::kControlText : theme::kControlTextDisabled;
        int x = rows.left - int(s.scrollLeft);
        for (const DataBrowserColumn& column : s.columns) {
            const Rect cell{x, line.top, x + column.width, line.bottom};
            x += column.width;
            if (cell.right <= rows.left || cell.left >= rows.right) continue;
            // Each cell is clipped to itself and to the rows' area, so a long text cannot run into
            // the next column or the header.
            port.setClipRect({std::max(cell.left, rows.left), std::max(cell.top, rows.top),
                              std::min(cell.right, rows.right), std::min(cell.bottom, rows.bottom)});
            drawCell(s, port, column, row, cell, ink);
        }
        // The full clip must return before the next row, or its selection would be painted only
        // within the last cell drawn.
        port.setClipRect(rows);
    }
}

void drawScrollBar(State& s, GraphicsPort& port, const Rect& rows) {
    if (!s.verticalBar) return;
    const Rect bar{rows.right, rows.top - s.headerHeight, rows.right + kScrollBarWidth,
                   rows.bottom};
    port.setClipRect(bar);
    port.setForeColor(theme::kScrollTrack);
    port.paintRect(bar, TransferMode::SrcCopy);
    const int64_t content = int64_t(rowsOf(s).size()) * s.rowHeight;
    const int view = rows.height();
    // With everything in view only the empty track shows; going on would also divide by a range of
    // 0 when the content just fits.
    if (content <= view || view <= 0) return;
    const int track = bar.height();
    // The thumb takes the view's share of the track, but not less than the minimum. 100 rows of 18
    // in a view of 180 under a header of 18 give 198 * 180 / 1800 = 19, if the minimum allows it.
    const int length = std::max<int>(theme::kScrollThumbMinLength, int(int64_t(track) * view / content));
    const int64_t range = content - view;
    // Scaled by the room the thumb can travel, so that at the greatest scroll its end meets the
    // end of the track.
    const int offset = int((track - length) * int64_t(s.scrollTop) / range);
    port.setForeColor(theme::kScrollThumb);
    port.paintRect({bar.left + 3, bar.top + offset + 1, bar.right - 3, bar.top + offset + length - 1},
                   TransferMode::SrcCopy);
}

} // namespace

void draw(State& s) {
    GraphicsPort& port = s.control->window()->port();
    // Colour and clip belong to the window's port, not to the browser, so both are kept here and
    // put back at the end; the parts below set their own.
    const RGB fore = port.foreColor();
    const Region clip = port.clip();
    const Rect& b = s.control->bounds();
    const Rect rows = dataBrowserRowsRect(s.control);
    drawHeader(s, port, rows);
    drawRows(s, port, rows);
    drawScrollBar(s, port, rows);
    if (s.frame) {
        port.setClipRect(b);
        // The ring's room, then the list's frame inside it.
        port.setForeColor(theme::kContent);
        // Painted with or without focus, so that losing it covers the ring drawn before.
        port.frameRect(b);
        port.frameRect({b.left + 1, b.top + 1, b.right - 1, b.bottom - 1});
        if (s.focused) theme::drawFocusRing(port, b);
        const bool active = s.control->isActive() && s.control->isEnabled();
        theme::drawListBoxFrame(port, {b.left + 2, b.top + 2, b.right - 2, b.bottom - 2}, active);
    }
    port.setClip(clip);
    port.setForeColor(fore);
}

} // namespace plat::browser
