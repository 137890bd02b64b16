// The text popup's list on the stage: its ports, its place, its scrolling
// and its drawing.

#include "framework/drawing/dcDraw.h"
#include "framework/drawing/tPoly.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcText.h"
#include "framework/graphics/ports.h"
#include "interface/popups/RTextPopup.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>

namespace Pictorion {

namespace {

const dcColor kWhite = dcColorFromRGB(255, 255, 255);
// The chosen row shows inverted: transfer mode 3 (exclusive-or) with full
// ink, which is black in the drawing layer's terms.
constexpr uint16_t kModeXor = 3;
constexpr int16_t kArrowHalfWidth = 5;

// Without a driver state a 640 by 480 stage stands in, so the placing code has a rectangle to work
// with.
dcRect stage() {
    const vdState* s = vdGetState();
    return s ? s->stageRect : dcRect{0, 0, 640, 480};
}

// Draws on a port, the one that was current coming back.
class OnPort {
  public:
    explicit OnPort(uint16_t port) : previous_(dcGetPort()) { dcSetPort(port); }
    ~OnPort() { dcSetPort(previous_); }

  private:
    uint16_t previous_;
};

// Draws on whichever port is current, so callers set theirs with OnPort first.
void frame(int16_t width, int16_t height) {
    dcFillRect({0, 0, width, height}, kWhite, 0);
    const dcColor previous = dcSetPenColor(dcColorBlack);
    dcFrameRect({0, 0, width, height}, nullptr);
    dcSetPenColor(previous);
}

} // namespace

uint16_t RTextPopup::MakeListPort(int16_t width, int16_t height) {
    // An empty list has height 0 and so gets no port; DrawItems and drawList both test for that.
    if (width <= 0 || height <= 0) return 0;
    return NewOffscreenPort(width, height, 32, nullptr, 0);
}

void RTextPopup::disposePorts() {
    // Goes through pointers so that each member is zeroed and a second call finds nothing to
    // dispose.
    for (uint16_t* port : {&listPort_, &upPort_, &downPort_}) {
        if (!*port) continue;
        dcUnlockPort(*port);
        dcDisposePort(*port);
        *port = 0;
    }
}

// Draws every row once, hidden ones included, in the port's own coordinates. Scrolling then only
// changes which part drawList copies. At 16 pixels a row, row 2 spans 32 to 48.
void RTextPopup::DrawItems() {
    if (!listPort_) return;
    OnPort on(listPort_);
    const int16_t width = int16_t(list_.right - list_.left);
    frame(width, int16_t(itemHeight_ * ItemCount()));
    if (font_) dcSetFont(font_);
    const dcColor previous = dcSetPenColor(dcColorBlack);
    for (int16_t i = 0; i < ItemCount(); ++i) {
        const dcRect row{0, int16_t(i * itemHeight_), width, int16_t((i + 1) * itemHeight_)};
        dcDrawText(row, dcAlignCenter | dcAlignMiddle, items_[size_t(i)].c_str(), -1, 0);
    }
    dcSetPenColor(previous);
}

void RTextPopup::BuildList() {
    DisposeList();
    const int16_t width =
        std::max<int16_t>(MeasureWidth(), int16_t(rect_.right - rect_.left));
    const int16_t height = int16_t(itemHeight_ * ItemCount());
    // Only the size matters here: DrawItems reads the width and PlaceAtItem keeps the size while
    // it moves the list, so this must come before both.
    list_ = {rect_.left, rect_.top, int16_t(rect_.left + width), int16_t(rect_.top + height)};
    listPort_ = MakeListPort(width, height);
    DrawItems();
    // The arrow rows: white, framed, with a triangle pointing up or down.
    upPort_ = MakeListPort(width, itemHeight_);
    downPort_ = MakeListPort(width, itemHeight_);
    const int16_t mid = int16_t(width / 2), low = int16_t(itemHeight_ - 4);
    for (uint16_t port : {upPort_, downPort_}) {
        if (!port) continue;
        {
            // The inner block restores the earlier port before the triangle is built for this one.
            OnPort on(port);
            frame(width, itemHeight_);
        }
        tPoly arrow(port);
        const bool up = port == upPort_;
        // With a width of 100 and rows of 16, the up arrow has its tip at (50, 3) and its base at
        // height 12, from 45 to 55. The down arrow swaps the two heights.
        arrow.AddPoint(mid, up ? 3 : low);
        arrow.AddPoint(int16_t(mid + kArrowHalfWidth), up ? low : 3);
        arrow.AddPoint(int16_t(mid - kArrowHalfWidth), up ? low : 3);
        arrow.Fill(dcColorBlack, 0);
    }
    sprite_.sprite = CreateOwnedSprite(kListSpriteFlags, &sprite_);
    // Placed after the sprite exists, since invalidate has no effect without one.
    PlaceAtItem(current_);
}

void RTextPopup::DisposeList() {
    // drawn_ is the area the list last covered; it must be invalidated before it is cleared below,
    // or the stage would keep the old picture.
    if (sprite_.sprite) vdInvalidateRect(drawn_);
    ReleaseOwnedSprite(&sprite_.sprite);
    disposePorts();
    drawn_ = {};
}

// ---- the list's place ----

void RTextPopup::SetBounds(const dcRect& r) {
    rect_ = r;
    if (ListSprite()) PlaceAtItem(current_);
}

void RTextPopup::PlaceList(const dcRect& rect, int16_t firstRow) {
    const int16_t width = int16_t(list_.right - list_.left);
    const int16_t height = int16_t(list_.bottom - list_.top);
    // Rows before firstRow end up above the rectangle: top 100, row 2 and rows of 16 give a list
    // top of 68.
    const int16_t top = int16_t(rect.top - firstRow * itemHeight_);
    list_ = {rect.left, top, int16_t(rect.left + width), int16_t(top + height)};
    invalidate();
}

// The item over the popup's place; then the list is moved as little as
// needed to show as much of it as the stage holds.
void RTextPopup::PlaceAtItem(int16_t item) {
    PlaceList(rect_, std::max<int16_t>(item, 0));
    const dcRect s = stage();
    int dy = 0, dx = 0;
    // A list that fits is pushed fully inside the stage. A taller one is moved only to close a gap
    // at the top or bottom: on a stage from 0 to 480, a list from -200 to 400 moves down by 80.
    if (list_.bottom - list_.top <= s.bottom - s.top) {
        if (list_.top < s.top) dy = s.top - list_.top;
        if (list_.bottom > s.bottom) dy = s.bottom - list_.bottom;
    } else {
        if (list_.top > s.top) dy = s.top - list_.top;
        if (list_.bottom < s.bottom) dy = s.bottom - list_.bottom;
    }
    if (list_.right > s.right) dx = s.right - list_.right;
    // Tested after the right edge and with its shift included, so the left edge wins when the list
    // is wider than the stage.
    if (list_.left + dx < s.left) dx = s.left - list_.left;
    list_ = {int16_t(list_.left + dx), int16_t(list_.top + dy), int16_t(list_.right + dx),
             int16_t(list_.bottom + dy)};
    invalidate();
}

int16_t RTextPopup::FirstShownRow() const {
    const dcRect s = stage();
    if (list_.top >= s.top || itemHeight_ <= 0) return 0;
    // Rounds up to the first row wholly on the stage: a list top of -20 with rows of 16 gives (20
    // + 15) / 16 = 2, and row 2 starts at 12.
    return int16_t((s.top - list_.top + itemHeight_ - 1) / itemHeight_);
}

int16_t RTextPopup::LastShownRow() const {
    const dcRect s = stage();
    if (list_.bottom <= s.bottom || itemHeight_ <= 0) return int16_t(ItemCount() - 1);
    // Rounds down, so a row cut by the stage's bottom does not count: top -20 and stage bottom 480
    // give 500 / 16 = 31 whole rows, the last being 30. An empty list yields -1, which callers see
    // as last < first.
    return int16_t(std::min<int>((s.bottom - list_.top) / itemHeight_, ItemCount()) - 1);
}

dcRect RTextPopup::rowRect(int16_t row) const {
    return {list_.left, int16_t(list_.top + row * itemHeight_), list_.right,
            int16_t(list_.top + (row + 1) * itemHeight_)};
}

dcRect RTextPopup::shownRect() const {
    const int16_t first = FirstShownRow(), last = LastShownRow();
    if (last < first) return {};
    return {list_.left, rowRect(first).top, list_.right, rowRect(last).bottom};
}

bool RTextPopup::inList(int32_t point) const {
    // Tests whole shown rows only; a row cut off by the stage edge is outside.
    return rectContainsPoint(shownRect(), {PackedX(point), PackedY(point)});
}

int16_t RTextPopup::rowAt(int32_t point) const {
    const int16_t v = PackedY(point);
    // Needed before the division, which truncates toward zero: 5 pixels above the list would
    // otherwise give row 0. The horizontal position is not looked at, so callers test inList
    // first.
    if (v < list_.top || itemHeight_ <= 0) return -1;
    const int row = (v - list_.top) / itemHeight_;
    return row < ItemCount() ? int16_t(row) : int16_t(-1);
}

int16_t RTextPopup::ItemAtPoint(int32_t point) {
    const int16_t row = rowAt(point);
    if (row >= 0) ScrollTo(row);
    // The row found before scrolling is returned, so the result names the item that was under the
    // point even if it has moved.
    return row;
}

// ---- scrolling ----

void RTextPopup::StepScroll(bool up) {
    const dcRect s = stage();
    int dy = 0;
    // A step is one row or whatever is left: with the top 10 pixels above the stage and rows of
    // 16, the list moves 10 and ends flush with the stage.
    if (up && RowsHiddenAbove()) dy = std::min<int>(itemHeight_, s.top - list_.top);
    if (!up && RowsHiddenBelow()) dy = -std::min<int>(itemHeight_, list_.bottom - s.bottom);
    if (!dy) return;
    list_ = {list_.left, int16_t(list_.top + dy), list_.right, int16_t(list_.bottom + dy)};
    invalidate();
}

void RTextPopup::ScrollTo(int16_t row) {
    // The comparison includes the first shown row because the arrow covers it: with row 5 first,
    // ScrollTo(5) steps once and leaves row 5 just below the arrow. Each step moves the list while
    // rows are hidden, so the loop ends.
    while (RowsHiddenAbove() && row <= FirstShownRow())
        StepScroll(true);
    while (RowsHiddenBelow() && row >= LastShownRow())
        StepScroll(false);
}

bool RTextPopup::ScrollIfAtEdge() {
    const int32_t mouse = GetMouseInCanvas();
    if (!inList(mouse)) return false;
    const int16_t row = rowAt(mouse);
    const bool up = RowsHiddenAbove() && row == FirstShownRow();
    const bool down = RowsHiddenBelow() && row == LastShownRow();
    if (!up && !down) return false;
    // If a single row shows with rows hidden on both sides, up wins.
    StepScroll(up);
    return true;
}

void RTextPopup::TrackPointer() {
    // After a scroll another item lies under a resting pointer, so the highlight is updated as if
    // it had moved. ItemAtPoint then scrolls that row out from under the arrow, so one step can
    // move the list by two rows.
    if (ScrollIfAtEdge()) PopupMouseMoved(0, GetMouseInCanvas());
}

// ---- drawing ----

void RTextPopup::invalidate() {
    // Only marks the sprite; StepSprite later turns the mark into dirty rectangles.
    if (ListSprite()) ListSprite()->needsDrawing = 1;
}

void RTextPopup::ListOwner::StepSprite(vObject* object, memObject* dirty) {
    const vdState* state = vdGetState();
    // Tracks the pointer at most once per kListStepMillis, and before the shown area is computed,
    // so a scroll shows in the same step.
    if (state && state->stageClock - popup->lastStep_ >= kListStepMillis) {
        popup->lastStep_ = state->stageClock;
        popup->TrackPointer();
    }
    const dcRect shown = popup->shownRect();
    if (!object->needsDrawing && shown == popup->drawn_) return;
    // The area last covered is added as well as the new one, so that what the list has left is
    // redrawn.
    vdDirtyAddRect(dirty, popup->drawn_);
    vdDirtyAddRect(dirty, shown);
    object->bounds = shown;
    popup->drawn_ = shown;
    object->needsDrawing = 1;
}

void RTextPopup::ListOwner::DrawSprite(vObject*) {
    popup->drawList();
}

// The shown rows from the list's port; an arrow row over the first or last
// of them where rows are hidden; the chosen row inverted.
void RTextPopup::drawList() {
    const vdState* state = vdGetState();
    if (!state || !listPort_) return;
    const int16_t first = FirstShownRow(), last = LastShownRow();
    if (last < first) return;
    const int16_t width = int16_t(list_.right - list_.left);
    const dcRect shown = shownRect();
    // The same rows in the port's coordinates: rows 2 to 30 at 16 pixels are 32 to 496, the same
    // height as the stage rectangle, so nothing is stretched.
    const dcRect rows{0, int16_t(first * itemHeight_), width, int16_t((last + 1) * itemHeight_)};
    dcCopyBits(state->stagePort, listPort_, shown, rows, 0);
    const dcRect arrow{0, 0, width, itemHeight_};
    const bool above = RowsHiddenAbove(), below = RowsHiddenBelow();
    if (above && upPort_) dcCopyBits(state->stagePort, upPort_, rowRect(first), arrow, 0);
    if (below && downPort_) dcCopyBits(state->stagePort, downPort_, rowRect(last), arrow, 0);
    // Rows under an arrow are left out, so the arrow is not inverted. A chosen_ of -1 lies below
    // the range and draws no highlight.
    const int16_t lowest = int16_t(first + (above ? 1 : 0)), highest = int16_t(last - (below ? 1 : 0));
    if (chosen_ < lowest || chosen_ > highest) return;
    dcRect row = rowRect(chosen_);
    // One pixel is left at each side so the frame's vertical lines stay black.
    row = {int16_t(row.left + 1), row.top, int16_t(row.right - 1), row.bottom};
    dcFillRect(row, dcColorBlack, kModeXor);
}

} // namespace Pictorion
