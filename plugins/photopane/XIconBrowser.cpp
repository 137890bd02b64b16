/*
 * Shows a scrolling grid of icons with at most one selected, and turns control, key, mouse and
 * wheel events into selection and scrolling. Count and images come from the data source, enabling
 * and cell size from the delegate, painting from the renderer. The scroll position is the document
 * rectangle's origin, zero or negative in y; UpdateLayout clamps it and copies it to the scroll
 * bar, so whatever moves the origin calls UpdateLayout next. Selection changes end in
 * SetCurrentIndex, which alone notifies the delegate.
 */
#include "plugins/photopane/XIconBrowser.h"

#include "frameworks/albumport/XWindow.h"

#include "platform/hitoolbox/CustomControls.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Theme.h"
#include "platform/toolbox/Tracking.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using plat::CGRect;

namespace {

constexpr float kInset = 3;
constexpr float kScrollBarWidth = 15;

// One tracker shared by all grids. While it is empty, TrackPoints follows the real mouse.
XIconBrowser::PointTracker& tracker() {
    static XIconBrowser::PointTracker t;
    return t;
}

// Rounds outwards, so a partly covered pixel is included in what is repainted or clipped.
Rect integral(const CGRect& r) {
    const int left = int(std::floor(r.origin.x));
    const int top = int(std::floor(r.origin.y));
    const int right = int(std::ceil(r.origin.x + r.size.width));
    const int bottom = int(std::ceil(r.origin.y + r.size.height));
    return {left, top, right, bottom};
}

CGRect asCGRect(const Rect& r) {
    return {{double(r.left), double(r.top)}, {double(r.width()), double(r.height())}};
}

// The right and bottom edges are outside, so adjoining rectangles never both claim a point.
bool contains(const CGRect& r, double x, double y) {
    return x >= r.origin.x && y >= r.origin.y && x < r.origin.x + r.size.width &&
           y < r.origin.y + r.size.height;
}

const EventTypeSpec kControlEvents[] = {
    {plat::kClassControl, plat::kControlKindHit},
    {plat::kClassControl, plat::kControlKindHitTest},
    {plat::kClassControl, plat::kControlKindTrack},
    {plat::kClassControl, plat::kControlKindDraw},
    {plat::kClassControl, 9},  // activate
    {plat::kClassControl, 10}, // deactivate
    {plat::kClassControl, plat::kControlKindBoundsChanged},
    {plat::kClassControl, plat::kControlKindSetFocusPart},
    {plat::kClassControl, plat::kControlKindGetFocusPart},
    {plat::kClassKeyboard, plat::kKeyKindRawDown},
    {plat::kClassKeyboard, plat::kKeyKindRawRepeat},
};

// Mouse presses and the wheel reach the window's target on this platform:
// the grid takes those over its own bounds there.
const std::vector<EventTypeSpec> kMouseEvents = {{plat::kClassMouse, plat::kMouseKindDown},
                                                 {plat::kClassMouse, plat::kMouseKindWheel},
                                                 {plat::kClassMouse, plat::kMouseKindUp}};

// Brings events from the window's target to this grid, which travels as the handler's user data.
OSStatus mouseTrampoline(plat::EventHandlerCall& next, plat::CarbonEvent& event, void* grid) {
    return XEventHandler::TheEventHandler(&next, &event, grid);
}

} // namespace

void XIconBrowser::SetPointTracker(PointTracker t) { tracker() = std::move(t); }

plat::Point XIconBrowser::TrackPoints(const std::function<void(plat::Point)>& step) {
    return tracker() ? tracker()(step) : plat::trackMouseWhileDown(step);
}

XIconBrowser::XIconBrowser(XWindow* window, UInt32 signature, UInt32 id)
    : XControl(window, signature, id) {
    // The class must be registered before the lookup below can find it.
    registerGridScrollBarClass();
    ControlRef grid = MacControl();
    const Rect& b = grid->bounds();
    const Rect barBounds{b.right - int(kInset) - int(kScrollBarWidth), b.top + int(kInset),
                         b.right - int(kInset), b.bottom - int(kInset)};
    ControlRef bar = plat::createCustomControl(grid->window(), barBounds,
                                               plat::findToolboxObjectClass(kGridScrollBarClassID));
    if (!bar) throw long(paramErr);
    plat::embedControl(bar, grid);
    mScrollBar = std::make_unique<XControl>(bar);
    // The bar carries the grid's address as raw bytes, and ScrollBarAction reads it back. The grid
    // must therefore stay at this address for as long as the bar can call the action.
    XIconBrowser* self = this;
    std::vector<uint8_t> address(sizeof self);
    std::memcpy(address.data(), &self, sizeof self);
    bar->setProperty(kScrollBarCreator, kScrollBarTag, address);
    XControlActionProc action = ScrollBarAction;
    std::vector<uint8_t> actionBytes(sizeof action);
    std::memcpy(actionBytes.data(), &action, sizeof action);
    bar->setProperty(kXControlReferenceCreator, kXControlActionTag, actionBytes);
    // Needs the scroll bar wrapper made above, since it sets the bar's range and value.
    UpdateLayout();
    WantEventTypes(&grid->target(), UInt32(std::size(kControlEvents)), kControlEvents);
    mMouseHandler = plat::installEventHandler(grid->window()->target(), kMouseEvents,
                                              mouseTrampoline, this);
}

XIconBrowser::~XIconBrowser() {
    // The handler sits on the window's target, not on the grid's own control, and holds a bare
    // pointer to this object; left installed, it would be called with a dead grid.
    plat::EventTarget::remove(mMouseHandler);
    // The bar may already have gone with its window, hence the test. The wrapper is released
    // before the control it wraps is disposed.
    if (mScrollBar && plat::isCustomControl(mScrollBar->MacControl())) {
        ControlRef bar = mScrollBar->MacControl();
        mScrollBar.reset();
        plat::disposeCustomControl(bar);
    }
    // The attached objects are not deleted here; they only lose their pointer back to this grid.
    for (extras* attached : {static_cast<extras*>(mDelegate), static_cast<extras*>(mDataSource),
                             static_cast<extras*>(mRenderer)})
        if (attached) attached->mBrowser = nullptr;
}

// ---- events ----

bool XIconBrowser::HandleEvent(EventRef event) {
    using namespace plat;
    const uint32_t cls = event->eventClass();
    const uint32_t kind = event->kind();
    if (cls == kClassControl) {
        switch (kind) {
        case kControlKindHit: {
            uint32_t modifiers = 0;
            uint16_t part = 0;
            event->get(kParamKeyModifiers, &modifiers);
            event->get(kParamControlPart, &part);
            Hit(modifiers, SInt16(part));
            return true;
        }
        case kControlKindHitTest: {
            Point where;
            event->get(kParamMouseLocation, &where);
            event->set(kParamControlPart, uint16_t(HitTest(where)));
            return true;
        }
        case kControlKindTrack: {
            Point where;
            uint32_t modifiers = 0;
            event->get(kParamMouseLocation, &where);
            event->get(kParamKeyModifiers, &modifiers);
            event->set(kParamControlPart, uint16_t(Track(modifiers, where)));
            event->set(kParamKeyModifiers, modifiers);
            return true;
        }
        case kControlKindDraw:
            Draw(nullptr);
            return true;
        case 9:
            Activate();
            return true;
        case 10:
            Deactivate();
            return true;
        case kControlKindBoundsChanged: {
            uint32_t attributes = 0;
            Rect *original = nullptr, *previous = nullptr, *current = nullptr;
            event->get(kParamAttributes, &attributes);
            getPointerParam(*event, kParamOriginalBounds, &original);
            getPointerParam(*event, kParamPreviousBounds, &previous);
            getPointerParam(*event, kParamCurrentBounds, &current);
            // A missing rectangle falls back to the current bounds, so BoundsChanged always gets
            // usable values.
            const Rect now = current ? *current : MacControl()->bounds();
            BoundsChanged(attributes, original ? *original : now, previous ? *previous : now, now);
            return true;
        }
        case kControlKindSetFocusPart: {
            uint16_t part = 0;
            event->get(kParamControlPart, &part);
            event->set(kParamControlPart, uint16_t(SetFocusPart(SInt16(part), false)));
            return true;
        }
        case kControlKindGetFocusPart:
            event->set(kParamControlPart, uint16_t(GetFocusPart()));
            return true;
        default:
            return false;
        }
    }
    if (cls == kClassKeyboard && (kind == kKeyKindRawDown || kind == kKeyKindRawRepeat)) {
        uint32_t character = 0;
        event->get(kParamKeyCharCode, &character);
        // Only the low byte is the character. The result tells whether the key was used; an unused
        // key is reported as not handled.
        return KeyDown(UInt8(character & 0xFF));
    }
    if (cls == kClassMouse && (kind == kMouseKindDown || kind == kMouseKindWheel)) {
        Point global;
        uint32_t modifiers = 0;
        event->get(kParamMouseLocation, &global);
        event->get(kParamKeyModifiers, &modifiers);
        const Point local = LocalOf(global);
        // The handler hears the whole window's mouse events, so those outside the grid, or
        // arriving while it is hidden, are declined here and left to others.
        if (!MacControl()->bounds().contains(local.h, local.v) ||
            !isControlVisibleInWindow(MacControl()))
            return false;
        if (kind == kMouseKindWheel) {
            uint16_t axis = 0;
            int32_t delta = 0;
            event->get(kParamWheelAxis, &axis);
            event->get(kParamWheelDelta, &delta);
            MouseWheelMoved(local, modifiers, axis, delta);
            return true;
        }
        // An event without these parameters counts as a single press of the first button.
        uint16_t button = 1;
        uint32_t clicks = 1;
        event->get(kParamMouseButton, &button);
        event->get(kParamClickCount, &clicks);
        return MouseDown(local, modifiers, button, clicks);
    }
    return XControl::HandleEvent(event);
}

plat::Point XIconBrowser::LocalOf(plat::Point global) const {
    return plat::localPointOf(MacControl(), global);
}

// ---- geometry ----

CGRect XIconBrowser::GetContentRect() const {
    CGRect r = asCGRect(MacControl()->bounds());
    r.origin.x += kInset;
    r.origin.y += kInset;
    // Clamped at zero, so a control smaller than its margins gives an empty rectangle, not a
    // negative one.
    r.size.width = std::max(0.0, r.size.width - 2 * kInset);
    r.size.height = std::max(0.0, r.size.height - 2 * kInset);
    return r;
}

CGRect XIconBrowser::GetItemsRect() const {
    CGRect r = GetContentRect();
    // The strip at the right belongs to the scroll bar. A control 200 wide has 194 of content and
    // 179 for icons.
    r.size.width = std::max(0.0, r.size.width - kScrollBarWidth);
    return r;
}

int XIconBrowser::IconCount() const {
    // Asks the data source each time and keeps no copy, so a shrinking source shows at once in the
    // range checks.
    return mDataSource ? std::max(0, mDataSource->GetIconCount()) : 0;
}

int XIconBrowser::GetRowCount() const {
    if (mCellWidth <= 0 || mCellHeight <= 0) return 0;
    // Rounds up to count a partly filled last row: 10 icons at 4 in a row give (10 + 3) / 4 = 3
    // rows.
    return (IconCount() + mItemsPerRow - 1) / mItemsPerRow;
}

int XIconBrowser::GetVisibleRows() const {
    if (mCellHeight <= 0) return 0;
    // Counts whole rows only; one cut off at the bottom is left out.
    return std::max(0, int(std::floor(GetItemsRect().size.height / mCellHeight)));
}

int XIconBrowser::RowAt(float y) const {
    if (mCellHeight <= 0) return -1;
    // A point exactly on a border belongs to the cell before it: with cells 50 high, y 50 is row 0
    // and y 51 is row 1. There is no upper limit, so callers check the result.
    return std::max(0, int(std::ceil(y / mCellHeight)) - 1);
}

int XIconBrowser::ColumnAt(float x) const {
    if (mCellWidth <= 0) return -1;
    // Limited at both ends: a point beyond the last column counts as the last column.
    return std::min(int(mItemsPerRow) - 1, std::max(0, int(std::ceil(x / mCellWidth)) - 1));
}

int XIconBrowser::IndexAtDocumentPoint(float x, float y) const {
    const int row = RowAt(y), column = ColumnAt(x);
    if (row < 0 || column < 0) return -1;
    // Multiplied in 64 bits because the row has no upper limit. The empty places after the last
    // icon give -1.
    const int64_t index = int64_t(row) * mItemsPerRow + column;
    return index < IconCount() ? int(index) : -1;
}

CGRect XIconBrowser::CellRect(int index) const {
    // Takes an index of zero or more and answers in document coordinates; callers add the items'
    // origin and the scroll offset to reach the window.
    const int column = index % mItemsPerRow, row = index / mItemsPerRow;
    return {{column * double(mCellWidth), row * double(mCellHeight)},
            {double(mCellWidth), double(mCellHeight)}};
}

void XIconBrowser::InvalidateRect(const CGRect& rect, bool invalidate) {
    WindowRef window = MacControl()->window();
    if (!plat::windowServer().isWindow(window)) return;
    // Cut to the control's bounds, because a cell scrolled partly out of view would otherwise
    // dirty its neighbours in the window.
    const Rect r = plat::intersect(integral(rect), MacControl()->bounds());
    if (r.empty()) return;
    if (invalidate)
        plat::windowServer().invalidate(window, r);
    else
        plat::windowServer().validate(window, r);
}

// A cell of the document, in window coordinates.
void XIconBrowser::InvalidateCell(int index) {
    // A negative index means no selection, which SetCurrentIndex passes here freely.
    if (index < 0) return;
    const CGRect items = GetItemsRect();
    CGRect cell = CellRect(index);
    cell.origin.x += items.origin.x + mDocument.origin.x;
    cell.origin.y += items.origin.y + mDocument.origin.y;
    InvalidateRect(cell, true);
}

void XIconBrowser::UpdateLayout() {
    const CGRect before = mDocument;
    const CGRect items = GetItemsRect();
    const float W = float(items.size.width), H = float(items.size.height);
    mCellWidth = W / float(mItemsPerRow);
    // Cells start square, or as high as the view if that is less; the delegate may then change
    // both sides.
    mCellHeight = H > mCellWidth ? mCellWidth : H;
    if (mDelegate) mDelegate->AdjustCellSize(mCellWidth, mCellHeight);
    // Written as a negated test so that NaN is caught as well. Zero sides mark the grid as having
    // no layout, which the geometry and drawing methods check before dividing.
    if (!(mCellWidth > 0) || !(mCellHeight > 0)) mCellWidth = mCellHeight = 0;
    mDocument.origin.x = 0;
    mDocument.size.width = double(mItemsPerRow) * mCellWidth;
    mDocument.size.height = double(GetRowCount()) * mCellHeight;
    // The order of the two clamps matters. With 500 of document in a view of 200, an origin of
    // -400 is pulled to -300. A document of 100 is first pushed down to 100, and the next line
    // brings it back to 0.
    if (mDocument.origin.y + mDocument.size.height < H)
        mDocument.origin.y = H - mDocument.size.height;
    if (mDocument.origin.y > 0) mDocument.origin.y = 0;
    // Compares with the state on entry, so a scroll made by the caller beforehand goes unnoticed
    // here and the caller has to repaint for it.
    if (!(mDocument == before)) InvalidateRect(GetContentRect(), true);
    mScrollBar->SetMinimum(0);
    mScrollBar->SetMaximum(SInt32(std::ceil(mDocument.size.height - H)));
    mScrollBar->SetValue(SInt32(std::ceil(-mDocument.origin.y)));
    mScrollBar->SetViewSize(SInt32(std::ceil(H)));
}

// ---- attaching ----

void XIconBrowser::AttachDelegate(XDelegate* delegate) {
    // The former delegate is detached first so that it no longer points here. Attaching neither
    // lays out nor repaints; ReloadIcons does the layout and checks the selection anew.
    if (mDelegate) static_cast<extras*>(mDelegate)->mBrowser = nullptr;
    mDelegate = delegate;
    if (delegate) static_cast<extras*>(delegate)->mBrowser = this;
}

void XIconBrowser::AttachDataSource(XDataSource* source) {
    if (mDataSource) static_cast<extras*>(mDataSource)->mBrowser = nullptr;
    mDataSource = source;
    if (source) static_cast<extras*>(source)->mBrowser = this;
}

void XIconBrowser::AttachRenderer(XRenderer* renderer) {
    if (mRenderer) static_cast<extras*>(mRenderer)->mBrowser = nullptr;
    mRenderer = renderer;
    if (renderer) static_cast<extras*>(renderer)->mBrowser = this;
}

// ---- selection and scrolling ----

void XIconBrowser::SetCurrentIndex(int a) {
    if (!mDataSource) return;
    const int old = mCurrentIndex;
    const int last = IconCount() - 1;
    // The value -2 asks for the present selection to be checked again instead of naming a new one.
    if (a == -2)
        a = mCurrentIndex;
    else
        mCurrentIndex = a;
    int candidate = a;
    if (a > last || a < -1) mCurrentIndex = candidate = -1;
    // The search for an enabled icon goes on in the direction of the move: with 3 disabled, going
    // from 2 to 3 lands on 4, and going from 4 to 3 lands on 2.
    const int direction = a >= old ? 1 : -1;
    if (candidate < 0 && !mAllowsEmptySelection) {
        // Where an empty selection is not allowed, the search starts from the icon at the top left
        // of the document, which is icon 0; without icons or layout the result is -1.
        candidate = IndexAtDocumentPoint(1, 1);
        if (candidate > last) candidate = -1;
    }
    if (mDelegate && candidate >= 0) {
        for (int i = candidate; i >= 0 && i <= last; i += direction)
            if (mDelegate->IsIconEnabled(i)) {
                mCurrentIndex = i;
                break;
            }
        // Reached with a disabled icon when the search ran off the end; the selection is then
        // empty.
        if (mCurrentIndex > last || (mCurrentIndex >= 0 && !mDelegate->IsIconEnabled(mCurrentIndex)))
            mCurrentIndex = -1;
    }
    if (mCurrentIndex < -1 || mCurrentIndex > last) mCurrentIndex = -1;
    if (mCurrentIndex != old) {
        InvalidateCell(old);
        InvalidateCell(mCurrentIndex);
    }
    // Track switches mNotify off while the button is down. The last index told is kept apart from
    // the current one, so a selection that moves and returns meanwhile causes no notice.
    if (mNotify && mDelegate && mCurrentIndex != mLastNotifiedIndex) {
        mDelegate->IconSelectionDidChange();
        mLastNotifiedIndex = mCurrentIndex;
    }
}

void XIconBrowser::ClearSelection() {
    if (mAllowsEmptySelection) SetCurrentIndex(-1);
}

void XIconBrowser::SelectIcon(int index, bool scroll) {
    // The same index returns early only without scrolling; with it, the rest runs and a held back
    // notice can go out.
    if (!mDataSource || (index == mCurrentIndex && !scroll)) return;
    if (index < 0 || index >= IconCount()) {
        ClearSelection();
        return;
    }
    // Scrolls twice because SetCurrentIndex may settle on another icon than the one asked for,
    // when that one is disabled.
    if (scroll) ScrollToIcon(index);
    SetCurrentIndex(index);
    if (scroll) ScrollToIcon(mCurrentIndex);
}

void XIconBrowser::ScrollToIcon(int index) {
    if (!mDataSource || index < 0 || index >= IconCount() || mCellHeight <= 0) return;
    const double H = GetItemsRect().size.height;
    const double visibleTop = -mDocument.origin.y;
    const double visibleBottom = visibleTop + H;
    const CGRect cell = CellRect(index);
    const double top = cell.origin.y, bottom = top + cell.size.height;
    if (top >= visibleTop && bottom <= visibleBottom) return;
    // Moves no further than needed. In a view of 200 showing 100 to 300, a cell at 350 to 400
    // shifts the view by 100, to 200 to 400; a cell above the view is put at its top.
    if (top < visibleTop)
        mDocument.origin.y = -top;
    else
        mDocument.origin.y -= bottom - visibleBottom;
    UpdateLayout();
    // Needed because UpdateLayout sees the origin already moved and finds no change to repaint.
    InvalidateRect(GetItemsRect(), true);
}

void XIconBrowser::SetItemsPerRow(UInt16 count) {
    // At least one icon in a row, since the count is used as a divisor throughout the geometry.
    if (count == 0) count = 1;
    if (count == mItemsPerRow) return;
    mItemsPerRow = count;
    UpdateLayout();
    if (HasCurrentIndex()) SelectIcon(mCurrentIndex, true);
    RedrawNow();
}

void XIconBrowser::ReloadIcons() {
    UpdateLayout();
    // Cleared before the check so that the old index is -1 as well: the search in SetCurrentIndex
    // then runs forwards from the first icon.
    mCurrentIndex = -1;
    SetCurrentIndex(-2);
}

void XIconBrowser::ScrollBarChanged(XControl* scrollBar) {
    // The bar's value is the distance scrolled down, the origin its negative. UpdateLayout clamps
    // it and writes the value back to the bar.
    mDocument.origin.y = -double(scrollBar ? scrollBar->GetValue() : 0);
    UpdateLayout();
    RedrawNow();
}

void XIconBrowser::ScrollBarAction(ControlRef bar, SInt16 part) {
    const std::vector<uint8_t>* bytes = bar ? bar->property(kScrollBarCreator, kScrollBarTag) : nullptr;
    XIconBrowser* grid = nullptr;
    // A bar without a stored address of the right size is ignored.
    if (!bytes || bytes->size() != sizeof grid) return;
    std::memcpy(&grid, bytes->data(), sizeof grid);
    XControl* wrapper = grid->GetScrollBar();
    SInt32 value = wrapper->GetValue();
    // The arrows move by one row in whole pixels: a cell 59.7 high gives a step of 59.
    const SInt32 step = SInt32(std::floor(grid->mCellHeight));
    switch (part) {
    case plat::kControlUpButtonPart:
        value -= step;
        break;
    case plat::kControlDownButtonPart:
        value += step;
        break;
    case plat::kControlPageUpPart:
        value -= wrapper->GetViewSize();
        break;
    case plat::kControlPageDownPart:
        value += wrapper->GetViewSize();
        break;
    // Other parts, such as a dragged thumb, leave the value as it is; the grid just follows it
    // below.
    default:
        break;
    }
    // The minimum is applied last, so it wins if the maximum is below it.
    value = std::max(wrapper->GetMinimum(), std::min(wrapper->GetMaximum(), value));
    if (value != wrapper->GetValue()) wrapper->SetValue(value);
    grid->ScrollBarChanged(wrapper);
}

// ---- input ----

SInt16 XIconBrowser::HitTest(const plat::Point& local) {
    // The margins and the scroll bar's strip give 0, so a press there is not taken as one on the
    // icons.
    return contains(GetItemsRect(), local.h, local.v) ? kItemsPart : 0;
}

bool XIconBrowser::KeyDown(UInt8 character) {
    if (!mDataSource) return false;
    const int count = IconCount();
    const int perRow = mItemsPerRow;
    const int visible = GetVisibleRows();
    const double H = GetItemsRect().size.height;
    switch (character) {
    // This key and the next three only scroll; the selection stays where it is, even out of sight.
    case 1: // Home
        ScrollToIcon(0);
        return true;
    case 4: // End
        ScrollToIcon(count - 1);
        return true;
    case 11: { // Page Up
        // Counts back from the row at the bottom of the view. With rows 50 high and a view of 200
        // scrolled to 300, that is row 9, and 9 - 4 - 1 brings row 4 into sight.
        const int r = std::max(0, RowAt(float(-mDocument.origin.y + H)) - visible - 1);
        ScrollToIcon(r * perRow);
        return true;
    }
    case 12: { // Page Down
        // With no rows the result is negative, which ScrollToIcon ignores.
        const int r = std::min(GetRowCount() - 1, RowAt(float(-mDocument.origin.y + 1)) + visible + 1);
        ScrollToIcon(r * perRow);
        return true;
    }
    case 28:
    case 29:
    case 30:
    case 31:
        break;
    default:
        return false;
    }
    // The key still counts as used, so an arrow pressed in an empty grid is not passed on.
    if (count == 0 || GetRowCount() == 0) return true;
    const bool back = character == 28 || character == 30;
    int index;
    if (!HasCurrentIndex()) {
        index = back ? count - 1 : 0;
    } else {
        int column = mCurrentIndex % perRow, row = mCurrentIndex / perRow;
        if (character == 28) --column;
        if (character == 29) ++column;
        if (character == 30) --row;
        if (character == 31) ++row;
        // Left and right run on across rows: at 4 in a row, left from icon 4 goes to icon 3. Going
        // above the first row ends at icon 0.
        if (column < 0) column = perRow - 1, --row;
        if (column >= perRow) column = 0, ++row;
        if (row < 0) row = 0, column = 0;
        row = std::min(row, GetRowCount() - 1);
        // The last row may be short: with 10 icons at 4 in a row, down from icon 7 would give 11
        // and is held at 9.
        index = std::max(0, std::min(count - 1, column + row * perRow));
    }
    SelectIcon(index, true);
    return true;
}

// The pane the grid lies on does not ask for tracking: a press that is no
// double click is tracked here.
bool XIconBrowser::MouseDown(const plat::Point& local, UInt32 modifiers, UInt16 button,
                             UInt32 clicks) {
    // The command acts on the present selection, normally made by the first press. With nothing
    // selected, a double click is treated as a plain press.
    if (button == 1 && clicks >= 2 && HasCurrentIndex()) {
        SendCommand();
        return true;
    }
    // Refused presses return false and stay available to others, among them those on the scroll
    // bar's strip. A control that handles tracking itself gets its press through the track event
    // instead.
    if (button != 1 || !MacControl()->isEnabled() || HitTest(local) != kItemsPart ||
        (MacControl()->features() & plat::kControlHandlesTracking))
        return false;
    Track(modifiers, local);
    return true;
}

void XIconBrowser::MouseWheelMoved(const plat::Point&, UInt32, UInt16 axis, SInt32 delta) {
    if (axis != 1) return;
    const double H = GetItemsRect().size.height;
    if (H > mDocument.size.height) return;
    // One unit of the wheel moves a sixth of a cell, with the fraction dropped: at 60 high, a
    // delta of 3 lowers the value by 30, which scrolls up.
    SInt32 value = mScrollBar->GetValue() - SInt32(std::trunc(double(delta) * mCellHeight / 6.0));
    value = std::max(mScrollBar->GetMinimum(), std::min(mScrollBar->GetMaximum(), value));
    mScrollBar->SetValue(value);
    ScrollBarChanged(mScrollBar.get());
}

SInt16 XIconBrowser::Track(UInt32, const plat::Point& start) {
    const int count = IconCount();
    if (!mDataSource || count == 0) return 0;
    const int startIndex = mCurrentIndex;
    int anchor = -1;
    bool hasAnchor = false;
    int candidate = startIndex;
    const CGRect items = GetItemsRect();
    // The area whose border crossings count as entering and leaving. It starts as all the items
    // and shrinks to the cell under the mouse.
    CGRect region = items;
    bool inside = contains(region, start.h, start.v);
    WindowRef window = MacControl()->window();
    plat::setKeyboardFocus(window, MacControl(), kItemsPart);
    // Holds back the delegate's notice until the button is released, so that it hears of the
    // outcome alone.
    mNotify = false;

    auto step = [&](plat::MouseTrackingResult result, plat::Point p) {
        if (result == plat::kMouseTrackingMouseExited) {
            candidate = hasAnchor ? anchor : startIndex;
            // Leaving a cell for another one changes nothing yet; only outside all the items is
            // the earlier choice selected again.
            if (!contains(items, p.h, p.v)) SelectIcon(candidate, false);
            region = items;
        } else if (result == plat::kMouseTrackingMouseEntered ||
                   result == plat::kMouseTrackingMouseDragged) {
            // From window to document coordinates: the scroll offset is subtracted, so scrolling
            // by 100 adds 100 to y.
            const float x = float(p.h - items.origin.x - mDocument.origin.x);
            const float y = float(p.v - items.origin.y - mDocument.origin.y);
            candidate = IndexAtDocumentPoint(x, y);
            if (candidate < 0 || candidate >= count ||
                (mDelegate && !mDelegate->IsIconEnabled(candidate))) {
                // A blank place or a disabled icon falls back to the selection held before the
                // press.
                if (!hasAnchor) anchor = startIndex, hasAnchor = true;
                candidate = anchor;
                SelectIcon(candidate, false);
            } else if (mAllowsEmptySelection) {
                ClearSelection();
                candidate = -1;
            } else {
                // The first enabled icon hit stays the choice; dragging on over other icons
                // selects it again.
                if (!hasAnchor)
                    anchor = candidate, hasAnchor = true;
                else
                    candidate = anchor;
                SelectIcon(candidate, true);
            }
            if (mCellWidth > 0 && mCellHeight > 0) {
                const int row = RowAt(y), column = ColumnAt(x);
                // One pixel larger than the cell on each side, so that a point on the border does
                // not flicker between inside and outside.
                region = {{items.origin.x + mDocument.origin.x + column * double(mCellWidth) - 1,
                           items.origin.y + mDocument.origin.y + row * double(mCellHeight) - 1},
                          {double(mCellWidth) + 2, double(mCellHeight) + 2}};
            }
        }
        RedrawNow();
    };

    // The press itself is handled as a first entry, so a click without movement selects too.
    step(plat::kMouseTrackingMouseEntered, start);
    const plat::Point up = LocalOf(TrackPoints([&](plat::Point global) {
        const plat::Point p = LocalOf(global);
        const bool now = contains(region, p.h, p.v);
        plat::MouseTrackingResult result = plat::kMouseTrackingMouseDragged;
        if (now != inside) result = now ? plat::kMouseTrackingMouseEntered : plat::kMouseTrackingMouseExited;
        inside = now;
        step(result, p);
    }));
    // Has to come before the selection below, which sends the notice. Scrolling is asked for there
    // because SelectIcon would otherwise return early for an index already current.
    mNotify = true;
    SelectIcon(candidate, true);
    return contains(region, up.h, up.v) ? kItemsPart : 0;
}

SInt16 XIconBrowser::SetFocusPart(SInt16 part, bool) {
    bool wanted;
    if (part == 0)
        wanted = false;
    else if (part == kItemsPart)
        wanted = true;
    else if (part == -1 || part == -2)
        wanted = !mHasFocus;
    else
        return mHasFocus ? kItemsPart : 0;
    if (wanted != mHasFocus) {
        mHasFocus = wanted;
        // The whole control is repainted because the focus ring runs around the content, not
        // around a cell.
        InvalidateRect(asCGRect(MacControl()->bounds()), true);
    }
    return wanted ? kItemsPart : 0;
}

SInt16 XIconBrowser::GetFocusPart() { return mHasFocus ? kItemsPart : 0; }

void XIconBrowser::BoundsChanged(UInt32, const Rect&, const Rect&, const Rect& current) {
    ControlRef bar = mScrollBar->MacControl();
    // The bar keeps its width and follows the right edge; it has to be placed anew because its
    // bounds are not derived from the grid's.
    const int width = bar->bounds().width();
    plat::setCustomControlBounds(bar, {current.right - width, current.top, current.right, current.bottom});
    UpdateLayout();
    InvalidateRect(asCGRect(current), true);
}

// ---- drawing ----

void XIconBrowser::DrawBackground(plat::GraphicsPort& port) {
    const Rect content = integral(GetContentRect());
    // The white fill covers the content with the scroll bar's strip included, which is why the bar
    // has to be drawn after the grid.
    port.eraseRect(content);
    const plat::RGB saved = port.foreColor();
    port.setForeColor({255, 255, 255});
    port.paintRect(content, plat::TransferMode::SrcCopy);
    port.setForeColor(saved);
    if (mHasFocus && MacControl()->isActive()) plat::theme::drawFocusRing(port, content);
    plat::theme::drawListBoxFrame(port, content, MacControl()->isActive());
}

void XIconBrowser::DrawIcons(plat::DrawContext& context) {
    if (!mDataSource || !mRenderer || mCellWidth <= 0 || mCellHeight <= 0) return;
    const CGRect items = GetItemsRect();
    const double top = -mDocument.origin.y, bottom = top + items.size.height;
    const int count = IconCount();
    // Only rows touching the view are drawn. With cells 50 high and a view of 200 scrolled to 75,
    // those are rows 1 to 5, the first and last cut by the clip.
    const int firstRow = std::max(0, int(std::floor(top / mCellHeight)));
    const int lastRow = std::min(GetRowCount() - 1, int(std::ceil(bottom / mCellHeight)) - 1);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = 0; column < mItemsPerRow; ++column) {
            const int index = row * mItemsPerRow + column;
            if (index >= count) break;
            CGRect cell = CellRect(index);
            cell.origin.x += items.origin.x;
            cell.origin.y += items.origin.y + mDocument.origin.y;
            const Rect r = integral(cell);
            // Each cell gets its own origin and clip, so the renderer draws from (0, 0) and cannot
            // spill into a neighbour; restoring the state undoes both for the next cell.
            context.saveGState();
            context.translate(r.left, r.top);
            const CGRect local{{0, 0}, {double(r.width()), double(r.height())}};
            context.clipToRect(local);
            DrawIconCell(context, local, index);
            context.restoreGState();
        }
}

void XIconBrowser::DrawIconCell(plat::DrawContext& context, const CGRect& cell, int index) {
    IconState state = index == mCurrentIndex ? kIconSelected : kIconNormal;
    // Disabled wins over selected. The renderer and the data source must be attached, which
    // DrawIcons has checked.
    if (mDelegate && !mDelegate->IsIconEnabled(index)) state = kIconDisabled;
    mRenderer->DrawIcon(context, cell, state, mDataSource->GetIconAtIndex(index));
}

void XIconBrowser::Draw(plat::GraphicsPort* given) {
    WindowRef window = MacControl()->window();
    plat::GraphicsPort& port = given ? *given : window->port();
    const plat::Region clip = port.clip();
    plat::Region bounds(MacControl()->bounds());
    bounds.sect(clip);
    port.setClip(bounds);
    DrawBackground(port);
    port.setClip(clip);

    // Starts again from the caller's clip, not the background's, and keeps the icons off the
    // margins and the scroll bar.
    plat::Region itemsClip(integral(GetItemsRect()));
    itemsClip.sect(clip);
    port.setClip(itemsClip);
    // Without a context the icons are left out, but the background stands and the clip is still
    // restored.
    if (std::unique_ptr<plat::DrawContext> cg = plat::DrawContext::begin(port)) {
        // Local coordinates, y growing downwards.
        const Rect portRect = port.portRect();
        cg->translate(-portRect.left, portRect.bottom);
        cg->scale(1, -1);
        cg->clipToRect(GetItemsRect());
        DrawIcons(*cg);
        cg->synchronize();
    }
    port.setClip(clip);
}

void XIconBrowser::RedrawNow() {
    WindowRef window = MacControl()->window();
    plat::WindowServer& server = plat::windowServer();
    if (!server.isWindow(window)) return;
    // Paints at once, because during tracking no update event would come between the steps.
    // Marking the area valid at the end spares a second painting of the same content.
    Draw(nullptr);
    plat::drawCustomControl(mScrollBar->MacControl());
    const plat::Region dirty(MacControl()->bounds());
    server.flushPort(window, &dirty);
    server.validate(window, MacControl()->bounds());
}
