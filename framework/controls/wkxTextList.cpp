/*
 * Puts a row-numbering and notification layer over a plat::ListView. Callers count rows from 1
 * while the ListView counts from 0, so the methods shift by one on the way in and out. Methods
 * that change rows or the selection first turn the ListView's drawing off, and draw turns it on
 * again. setMaximum, scrollToRow and wkxTextList1's setValue repaint by themselves; after setText,
 * insertRow, setRowText, deleteRow and the multiple-selection calls, the caller has to see to the
 * repaint.
 */
#include "framework/controls/wkxTextList.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Theme.h"

#include <algorithm>
#include <cstring>

namespace {

tString utf8String(const std::string& bytes) {
    return bytes.empty() ? tString() : tString(bytes.c_str(), bytes.size());
}

plat::ListColours listColours() {
    plat::ListColours c;
    c.ink = plat::kBlack;
    c.paper = plat::kWhite;
    c.highlight = plat::theme::kMenuHilite;
    c.track = plat::theme::kScrollTrack;
    c.arrow = plat::theme::kScrollArrow;
    c.thumb = plat::theme::kScrollThumb;
    c.edge = plat::theme::kButtonEdge;
    return c;
}

} // namespace

wkxTextList::wkxTextList(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text,
                         uint8_t selectionFlags)
    : wkxControl(window, id) {
    setSavedBounds(wkxToQD(rect));
    // Made with the full rectangle first, because the line height that decides the final one comes
    // from the list itself.
    list_ = std::make_unique<plat::ListView>(rectToPlat(rect), true);
    const int h = list_->lineHeight();
    listRect_ = rect;
    // With a line height of 16, a rectangle 100 high gives 6 rows and a list 96 high. One shorter
    // than a line still gets one row, so its bottom then lies below the one asked for.
    int n = (rect.bottom - rect.top) / h;
    if (n <= 0) n = 1;
    listRect_.bottom = int16_t(rect.top + h * n);
    if (listRect_.right == listRect_.left) ++listRect_.right;
    // From here on listRect_ covers the rows only. For a right edge of 210 it stores 195, and
    // getBounds adds the 15 back.
    if (hasScrollBar_) listRect_.right = int16_t(listRect_.right - kwkxListScrollBarWidth);
    list_->setView(rectToPlat(listRect_));
    list_->setSelectionFlags(selectionFlags);
    // During construction this call reaches wkxTextList's own setText, not an override in a
    // subclass. It only fills rows and paints nothing.
    if (text) setText(text);
}

wkxTextList::~wkxTextList() = default;

bool wkxTextList::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxTextListClass, record);
}

// A disabled list keeps its selection without highlighting it.
void wkxTextList::setEnabled(uint16_t enabled) {
    wkxControl::setEnabled(enabled);
    const bool active = enabled != 0;
    // Any non-zero value counts as enabled, so going from 1 to 2 stops here without a repaint.
    if (active == list_->isActive()) return;
    list_->setActive(active);
    redraw();
}

uint16_t wkxTextList::getMaximum() const {
    return uint16_t(std::min(list_->rowCount(), 0xFFFF));
}

dcRect wkxTextList::getBounds() const {
    dcRect b = listRect_;
    if (hasScrollBar_) b.right = int16_t(b.right + kwkxListScrollBarWidth);
    return b;
}

// Separators go between rows only: "a" and "b" give "a\rb". An empty list and a list of one empty
// row both give an empty string.
tString wkxTextList::getText() const {
    std::string all;
    for (int r = 0; r < list_->rowCount(); ++r) {
        if (r) all += '\r';
        all += list_->rowText(r);
    }
    return utf8String(all);
}

void wkxTextList::redraw() {
    draw(wkxToQD(getBounds()));
}

void wkxTextList::setBounds(dcPoint topLeft, dcPoint bottomRight) {
    const dcRect old = getBounds();
    // One pixel wider on each side than the bounds, because draw puts the frame just outside them.
    if (wkxWindow* w = getWindow())
        w->eraseRect({int16_t(old.left - 1), int16_t(old.top - 1), int16_t(old.right + 1),
                      int16_t(old.bottom + 1)});
    listRect_ = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    if (hasScrollBar_) listRect_.right = int16_t(listRect_.right - kwkxListScrollBarWidth);
    list_->setView(rectToPlat(listRect_));
    // Cells take the new view's width, so the single column fills it. The height is kept as given
    // here, not cut to whole rows as in the constructor.
    list_->setCellSize(listRect_.right - listRect_.left, list_->lineHeight());
    draw(wkxToQD({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}));
}

void wkxTextList::setMaximum(uint16_t n) {
    // Kept off during the loops so that the single redraw at the end shows the result.
    list_->setDrawing(false);
    if (n == 0) list_->deleteAll();
    while (list_->rowCount() < n)
        list_->insertRow(-1, "");
    // Deleting from the end leaves the numbers and text of the remaining rows alone.
    while (list_->rowCount() > n)
        list_->deleteRow(list_->rowCount() - 1);
    redraw();
}

// Appends to the rows already present; null or empty text changes nothing.
void wkxTextList::setText(const char* utf8) {
    if (!utf8 || !*utf8) return;
    list_->setDrawing(false);
    const std::string_view text(utf8);
    size_t from = 0;
    // "a\r\rb" adds three rows, the middle one empty, while "a\rb\r" adds two, since nothing
    // follows the last return. A line feed does not split rows.
    while (from < text.size()) {
        const size_t cr = text.find('\r', from);
        const size_t end = cr == std::string_view::npos ? text.size() : cr;
        list_->insertRow(-1, text.substr(from, end - from));
        from = cr == std::string_view::npos ? text.size() : cr + 1;
    }
}

void wkxTextList::click(const plat::EventRecord& event, uint8_t) {
    wkxWindow* w = getWindow();
    if (!w) return;
    w->setFocusControl(this);
    // Read before list_->click can change the last clicked row. If that row is no longer selected,
    // -1 is kept instead, so pressing it again counts as a change.
    const int remembered = list_->isSelected(list_->lastClick()) ? list_->lastClick() : -1;
    const dcPoint local = w->globalToLocal({event.where.h, event.where.v});
    plat::EventManager& em = plat::events();
    // A press in the scroll bar is bracketed by a begin and an end notice and returns without a
    // row notice. ListView points are {v, h}, hence y before x.
    if (list_->hasScrollBar() && list_->scrollBarRect().contains(local.x, local.y)) {
        wkxControlNotice scroll;
        scroll.id = getId();
        scroll.code = kwkxNoticeListScrollBegins;
        postNotice(scroll);
        list_->click({local.y, local.x}, event.modifiers, event.when, em.doubleClickTime());
        scroll.code = kwkxNoticeListScrollEnds;
        postNotice(scroll);
        redraw();
        return;
    }
    const bool onRow = list_->rowAt({local.y, local.x}) >= 0;
    const bool twice = list_->click({local.y, local.x}, event.modifiers, event.when,
                                    em.doubleClickTime());
    const int clicked = list_->lastClick();
    wkxControlNotice notice;
    notice.id = getId();
    // A double press sends its own code alone, even when the row changed. Otherwise a notice goes
    // out only for a press on a row other than the remembered one. The row is sent counted from 1,
    // so clicked 2 goes out as 3.
    if (twice) {
        notice.code = kwkxNoticeListDoubleClick;
        notice.data = clicked + 1;
        postNotice(notice);
    } else if (onRow && clicked != remembered && clicked >= 0 && clicked < list_->rowCount()) {
        notice.code = kwkxNoticeListSelection;
        notice.data = clicked + 1;
        postNotice(notice);
    }
    redraw();
}

// The frame around the rows and the scroll bar, then the rows.
void wkxTextList::draw(wkxQDRect area) {
    wkxWindow* w = getWindow();
    if (!w || !isVisible()) return;
    wkxControlDrawing frame(*w, wkxControlDrawing::Colours::Plain);
    plat::GraphicsPort* port = frame.port();
    if (!port) return;
    const dcRect b = getBounds();
    const plat::Rect outline{b.left - 1, b.top - 1, b.right + 1, b.bottom + 1};
    // Saved so that the edge colour applies to the outline alone.
    const plat::RGB fore = port->foreColor();
    port->penNormal();
    if (wkxAppearanceExists())
        port->setForeColor(w->isActive() ? plat::theme::kButtonEdge : plat::theme::kBoxInactive);
    port->frameRect(outline);
    port->setForeColor(fore);
    // The area limits only the rows and scroll bar; the outline above is drawn whole on each call.
    const plat::Rect part = plat::intersect(rectToPlat(wkxFromQD(area)), rectToPlat(b));
    if (part.empty()) return;
    port->eraseRect(part);
    // Ends the quiet state left by the changing methods.
    list_->setDrawing(true);
    list_->draw(*port, part, listColours());
}

void wkxTextList::deleteRow(int16_t row) {
    if (!validRow(row)) return;
    list_->setDrawing(false);
    list_->deleteRow(row - 1);
}

uint32_t wkxTextList::getCellSize() const {
    // A cell 16 high and 200 wide gives 0x001000C8. The 16-bit casts keep each number inside its
    // own half.
    return uint32_t(uint16_t(list_->cellHeight())) << 16 | uint16_t(list_->cellWidth());
}

tString wkxTextList::getRowText(int16_t row) const {
    if (!validRow(row)) return tString();
    std::string text = list_->rowText(row - 1);
    // The limit counts bytes, not characters.
    if (text.size() > kwkxListRowTextMax) text.resize(kwkxListRowTextMax);
    return utf8String(text);
}

int16_t wkxTextList::getFirstVisibleRow() const {
    return int16_t(list_->firstVisible() + 1);
}

void wkxTextList::insertRow(int32_t row, const char* utf8) {
    list_->setDrawing(false);
    // Row 1 becomes index 0. Both -1 and 0xFFFF fall outside the range and append, as 0 does.
    const int at = row >= 1 && row <= 0xFFFE ? int(row - 1) : -1;
    list_->insertRow(at, utf8 ? utf8 : "");
}

void wkxTextList::setRowText(int16_t row, const char* utf8) {
    if (!validRow(row)) return;
    list_->setDrawing(false);
    list_->setRowText(row - 1, utf8 ? utf8 : "");
}

void wkxTextList::scrollToRow(int16_t row) {
    if (row - 1 == list_->firstVisible()) return;
    list_->setDrawing(false);
    // The ListView scrolls by a distance: with index 4 at the top, row 10 moves 5 forward and row
    // 2 moves 3 back.
    list_->scroll(row - 1 - list_->firstVisible());
    redraw();
}

// ---- one selected row ----

wkxTextList1::wkxTextList1(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text)
    : wkxTextList(window, id, rect, text, plat::ListView::kOnlyOne) {}

bool wkxTextList1::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxTextList1Class, record);
}

uint16_t wkxTextList1::getValue() const {
    // With nothing selected, -1 plus 1 gives the 0 that callers expect.
    return uint16_t(list_->nextSelected(0) + 1);
}

void wkxTextList1::setValue(uint16_t row) {
    list_->setDrawing(false);
    const int current = list_->nextSelected(0);
    // The old row is released explicitly before the new one is selected. A row of 0 or past the
    // end therefore just clears the selection.
    if (current >= 0) list_->select(current, false);
    if (validRow(row)) list_->select(row - 1, true);
    redraw();
}

// ---- any number of selected rows ----

wkxTextListN::wkxTextListN(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text)
    : wkxTextList(window, id, rect, text, 0) {}

bool wkxTextListN::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxTextListNClass, record);
}

uint16_t wkxTextListN::getValue() const {
    return getSelectedCount();
}

uint16_t wkxTextListN::getSelectedCount() const {
    uint16_t n = 0;
    // The search resumes at r + 1, as starting at r would find the same row forever.
    for (int r = list_->nextSelected(0); r >= 0; r = list_->nextSelected(r + 1))
        ++n;
    return n;
}

std::vector<int16_t> wkxTextListN::getSelectedRows() const {
    std::vector<int16_t> rows;
    for (int r = list_->nextSelected(0); r >= 0; r = list_->nextSelected(r + 1))
        rows.push_back(int16_t(r + 1));
    return rows;
}

bool wkxTextListN::isRowSelected(int16_t row) const {
    return validRow(row) && list_->isSelected(row - 1);
}

void wkxTextListN::deselectAll() {
    list_->setDrawing(false);
    for (int r = list_->nextSelected(0); r >= 0; r = list_->nextSelected(r + 1))
        list_->select(r, false);
}

void wkxTextListN::selectRow(int16_t row, uint16_t flag) {
    if (!validRow(row)) return;
    list_->setDrawing(false);
    // Only the low byte counts: 0x0001 selects and 0x0100 deselects.
    list_->select(row - 1, (flag & 0xFF) != 0);
}

// Adds to the existing selection. In a list of ten rows, {2, 99, 3} selects two rows and still
// returns 3, the count passed in.
int16_t wkxTextListN::selectRows(int16_t count, const int16_t* rows) {
    if (!rows || count <= 0) return count;
    list_->setDrawing(false);
    for (int16_t i = 0; i < count; ++i)
        if (validRow(rows[i])) list_->select(rows[i] - 1, true);
    return count;
}

// A null text makes a list without rows.
wkxControl* wkxMakeTextList1(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text) {
    return new wkxTextList1(window, id, rect, text);
}

wkxControl* wkxMakeTextListN(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text) {
    return new wkxTextListN(window, id, rect, text);
}
