/*
 * Keeps a column of text rows with a selection, turns presses into selection or scrolling, and
 * paints the result on a port. The texts and the selection marks are parallel vectors, while the
 * first visible row, the last pressed row and the anchor are row numbers into them. Inserting and
 * deleting therefore adjust these together, and scroll() is the one place that clamps the first
 * visible row. Hit testing and drawing derive a row's position from the same cell height and first
 * row, so they have to change together.
 */
#include "platform/textedit/ListView.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextRender.h"
#include "platform/text/ThemeFonts.h"

#include <algorithm>

namespace plat {

namespace {
constexpr int kNoFontLineHeight = 16;
constexpr int kTextInset = 3; // between a row's left edge and its text
} // namespace

// Negative cell sizes become 0, which means that the size follows the view or the font. Without a
// shared font library the list has no font: rows still work, but their text is not drawn.
ListView::ListView(const Rect& view, bool scrollBar, int cellWidth, int cellHeight)
    : view_(view), scrollBar_(scrollBar), cellWidth_(std::max(0, cellWidth)),
      cellHeight_(std::max(0, cellHeight)) {
    if (std::shared_ptr<FontLibrary> library = FontLibrary::shared())
        font_ = themeFont(*library, 0);
}

ListView::~ListView() = default;

void ListView::setFont(std::shared_ptr<Font> font) {
    font_ = std::move(font);
}

// At least 1, as row positions are multiplied and divided by it.
int ListView::lineHeight() const {
    return font_ ? std::max(1, font_->metrics().lineHeight) : kNoFontLineHeight;
}

void ListView::setCellSize(int width, int height) {
    cellWidth_ = std::max(0, width);
    cellHeight_ = std::max(0, height);
    scroll(0);
}

int ListView::insertRow(int row, std::string_view text) {
    // A row number out of range, negative ones too, appends.
    if (row < 0 || row > rowCount()) row = rowCount();
    rows_.insert(rows_.begin() + row, std::string(text));
    selected_.insert(selected_.begin() + row, 0);
    // Rows from the insertion point on move down by one, and the remembered numbers follow their
    // rows: inserting at 2 turns an anchor of 2 into 3. The value -1 for none is never touched, as
    // row is at least 0 here.
    if (lastClick_ >= row) ++lastClick_;
    if (anchor_ >= row) ++anchor_;
    return row;
}

bool ListView::deleteRow(int row) {
    if (row < 0 || row >= rowCount()) return false;
    rows_.erase(rows_.begin() + row);
    selected_.erase(selected_.begin() + row);
    // Forgetting the deleted row keeps the row that moves into its place from counting as already
    // pressed.
    if (lastClick_ == row) lastClick_ = -1;
    else if (lastClick_ > row) --lastClick_;
    if (anchor_ == row) anchor_ = -1;
    else if (anchor_ > row) --anchor_;
    // Moves nothing but clamps again: with 10 rows, 4 visible and the first at 6, deleting one
    // leaves 5 as the last allowed first row.
    scroll(0);
    return true;
}

void ListView::deleteAll() {
    rows_.clear();
    selected_.clear();
    lastClick_ = anchor_ = -1;
    top_ = 0;
}

bool ListView::setRowText(int row, std::string_view text) {
    if (row < 0 || row >= rowCount()) return false;
    rows_[size_t(row)].assign(text);
    return true;
}

std::string ListView::rowText(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return rows_[size_t(row)];
}

bool ListView::isSelected(int row) const {
    return row >= 0 && row < rowCount() && selected_[size_t(row)];
}

bool ListView::select(int row, bool on) {
    if (row < 0 || row >= rowCount()) return false;
    selected_[size_t(row)] = on ? 1 : 0;
    return true;
}

int ListView::nextSelected(int from) const {
    for (int r = std::max(0, from); r < rowCount(); ++r)
        if (selected_[size_t(r)]) return r;
    return -1;
}

// Counts whole rows: a view 100 high with cells of 16 has 6, though draw() also paints the cut
// seventh. At least 1, so that a page scroll always asks for a move.
int ListView::visibleRows() const {
    return std::max(1, view_.height() / std::max(1, cellHeight()));
}

void ListView::scroll(int rows) {
    const int most = std::max(0, rowCount() - visibleRows());
    top_ = std::clamp(top_ + rows, 0, most);
}

Rect ListView::scrollBarRect() const {
    if (!scrollBar_) return {};
    return {view_.right, view_.top, view_.right + kScrollBarWidth, view_.bottom};
}

// With the first visible row 3 and cells 16 high, a point 40 below the view's top is in row 3 + 40
// / 16 = 5.
int ListView::rowAt(Point local) const {
    if (!view_.contains(local.h, local.v)) return -1;
    const int row = top_ + (local.v - view_.top) / std::max(1, cellHeight());
    return row < rowCount() ? row : -1;
}

// The arrows scroll by one row, the track by a page.
void ListView::clickScrollBar(Point local) {
    const Rect bar = scrollBarRect();
    // In a low bar the arrows shrink to half of it each: at a height of 20 they take 10 and no
    // track is left. The track is split at the bar's middle, not at the thumb.
    const int arrow = std::min(kScrollBarWidth, bar.height() / 2);
    if (local.v < bar.top + arrow) scroll(-1);
    else if (local.v >= bar.bottom - arrow) scroll(1);
    else if (local.v < bar.top + bar.height() / 2) scroll(-visibleRows());
    else scroll(visibleRows());
}

// One selected row at a time: the pressed row alone. Otherwise Shift
// stretches a run from the anchor, Command turns one row on or off, and a
// plain press selects the pressed row alone.
bool ListView::click(Point local, uint16_t modifiers, uint32_t ticks, uint32_t doubleTicks) {
    // A press on the bar leaves the selection and the remembered press as they are.
    if (scrollBar_ && scrollBarRect().contains(local.h, local.v)) {
        clickScrollBar(local);
        return false;
    }
    const int row = rowAt(local);
    if (row < 0) return false;
    // Compared before the new press is stored. The unsigned difference stays right when the tick
    // counter wraps: from 0xFFFFFFF0 to 0x10 is 32 ticks.
    const bool twice = row == lastClick_ && ticks - lastClickTicks_ <= doubleTicks;
    lastClickTicks_ = ticks;
    lastClick_ = row;
    const bool many = !(flags_ & kOnlyOne);
    // Tested before Shift, so with both keys held the row is toggled.
    if (many && (modifiers & kCmdKey)) {
        selected_[size_t(row)] ^= 1;
        anchor_ = row;
    } else if (many && (modifiers & kShiftKey) && anchor_ >= 0) {
        // The anchor stays, so later Shift presses stretch from the same row: with anchor 5, a
        // press on 8 selects 5 to 8, and one on 3 then selects 3 to 5.
        std::fill(selected_.begin(), selected_.end(), 0);
        for (int r = std::min(anchor_, row); r <= std::max(anchor_, row); ++r)
            selected_[size_t(r)] = 1;
    } else {
        std::fill(selected_.begin(), selected_.end(), 0);
        selected_[size_t(row)] = 1;
        anchor_ = row;
    }
    return twice;
}

void ListView::draw(GraphicsPort& port, const Rect& area, const ListColours& colours) const {
    if (!drawing_) return;
    // Filling changes the port's fore colour, so it is kept here and put back at the end.
    const RGB fore = port.foreColor();
    auto fill = [&](const Rect& r, RGB c) {
        const Rect part = intersect(r, area);
        if (part.empty()) return;
        port.setForeColor(c);
        port.paintRect(part, TransferMode::SrcCopy);
    };
    const int h = std::max(1, cellHeight());
    const Rect rows = intersect(view_, area);
    if (!rows.empty()) {
        fill(view_, colours.paper);
        Region mask(rows);
        const Region drawable = port.drawable(&mask);
        for (int r = top_; r < rowCount(); ++r) {
            const int top = view_.top + (r - top_) * h;
            // Rows past the bottom are skipped; a row that only starts inside the view is drawn
            // and cut by the clip.
            if (top >= view_.bottom) break;
            const Rect cell{view_.left, top, view_.left + cellWidth(), top + h};
            if (active_ && selected_[size_t(r)]) fill(intersect(cell, view_), colours.highlight);
            const std::string& text = rows_[size_t(r)];
            if (!font_ || text.empty()) continue;
            // Centres the line in the cell: with a cell of 20, a line height of 16 and an ascent
            // of 12 the baseline is 2 + 12 = 14 below the cell's top.
            const int baseline = top + (h - font_->metrics().lineHeight) / 2 + font_->metrics().ascent;
            // Fills take local coordinates, but this call draws on the surface itself, so the pen
            // and the clip are both shifted by the port's offset. The clip includes the cell,
            // which cuts text that is too long.
            drawLine(port.surface(), *font_, text, cell.left + kTextInset + port.dx(),
                     baseline + port.dy(), TextColor{colours.ink.r, colours.ink.g, colours.ink.b, 255},
                     intersect(cell, rows).offset(port.dx(), port.dy()), &drawable);
        }
    }
    if (scrollBar_) {
        const Rect bar = scrollBarRect();
        const int arrow = std::min(kScrollBarWidth, bar.height() / 2);
        fill(bar, colours.track);
        fill({bar.left, bar.top, bar.right, bar.top + arrow}, colours.arrow);
        fill({bar.left, bar.bottom - arrow, bar.right, bar.bottom}, colours.arrow);
        const int most = rowCount() - visibleRows();
        const int track = bar.height() - 2 * arrow;
        // Rows beyond the view are needed for a thumb, which also keeps the divisions below from
        // dividing by zero; a track over 8 has room for the smallest thumb.
        if (most > 0 && track > 8) {
            // The thumb's share of the track is the visible share of the rows. For a track of 100
            // with 10 of 40 rows visible it is 25 high, and at first row 15 of at most 30 it
            // starts 75 * 15 / 30 = 37 down the track.
            const int thumb = std::max(8, track * visibleRows() / rowCount());
            const int y = bar.top + arrow + (track - thumb) * top_ / most;
            fill({bar.left + 2, y, bar.right - 2, y + thumb}, colours.thumb);
        }
        fill({bar.left, bar.top, bar.left + 1, bar.bottom}, colours.edge);
    }
    port.setForeColor(fore);
}

} // namespace plat
