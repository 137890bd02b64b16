// The hot-spot list's items, cursors, ranges and hover control; the press,
// release and movement are in RHotSpotList_Mouse.cpp.

#include "interface/hotspots/RHotSpotList.h"

#include "framework/cursors/CMCursorManager.h"
#include "framework/cursors/dcCursor.h"
#include "framework/memory/memory.h"
#include "interface/buttons/ButtonInfo.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/HotSpotServices.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"

#include <algorithm>

namespace Pictorion {

namespace {

// Stage flags of the sprite that measures a hover image.
constexpr uint32_t kMeasureFlags = 0xC00000;

} // namespace

// The starting cursor code matters to ChangeCursor: with the idle code a first request for idle
// does nothing, while with the unknown code any first request is applied. Registration comes last,
// when the frames and the paint screen are in place.
RHotSpotList::RHotSpotList(CListener* owner)
    : RSender(kSenderId), timer_(this, RTimer::kOneShot, kRepeatMessage, nullptr, 0),
      owner_(owner),
      // A press while a button's look plays after its release is dropped:
      // until the look ends the program is not ready for more input.
      busy_([this] { return pending_ != kNoAction && pressSeen_ == 0; }),
      cursor_(GetInteractionRecord().alternateCursors ? kCursorUnknown : kCursorIdle) {
    loadCursorFrames();
    if (RHotSpotHost* host = GetHotSpotHost()) paintScreen_ = host->CurrentPaintScreen();
    Register(kInputMask);
}

RHotSpotList::~RHotSpotList() {
    timer_.Stop();
    // These pointers are cleared before any item is deleted, so nothing run on the way finds a
    // current item in the list.
    hover_ = pressed_ = action_ = nullptr;
    // The idle cursor is one of the list's own frames, so it is set before the frames are
    // released; releaseCursorFrames puts the arrow there if that data goes.
    SetCursor(kCursorIdle);
    releaseCursorFrames();
    Unregister();
    std::vector<RHotSpotItem*> items;
    // The items move to a local vector and each is told the list is gone, so their destructors do
    // not call itemDeleted and change the vector being walked.
    items.swap(items_);
    for (RHotSpotItem* item : items) {
        item->listGone();
        if (RButton* button = item->Button()) button->listGone(this);
        delete item;
    }
}

// ---- items ----

RHotSpotItem* RHotSpotList::NewItem(const HSInfo& description, bool atFront) {
    auto* item = new RHotSpotItem(&description);
    attach(item, atFront);
    return item;
}

void RHotSpotList::attach(RHotSpotItem* item, bool front) {
    // The item must not be in a list already: nothing here checks for that or takes it out of the
    // old one. SetList detaches first for this reason.
    item->list_ = this;
    if (front) {
        items_.insert(items_.begin(), item);
    } else {
        items_.push_back(item);
    }
}

bool RHotSpotList::Contains(const RHotSpotItem* item) const {
    return item && std::find(items_.begin(), items_.end(), item) != items_.end();
}

int32_t RHotSpotList::IndexOf(const RHotSpotItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : int32_t(it - items_.begin());
}

RHotSpotItem* RHotSpotList::GetItem(int32_t n) const {
    return n >= 0 && n < ItemCount() ? items_[size_t(n)] : nullptr;
}

void RHotSpotList::forget(RHotSpotItem* item) {
    // Losing the pressed item ends the whole press, including the repeat timer, which would
    // otherwise fire for an item that is gone.
    if (pressed_ == item) {
        pressed_ = nullptr;
        holding_ = tracking_ = repeating_ = outside_ = 0;
        pending_ = kNoAction;
        timer_.Stop();
    }
    // The action item is checked on its own, since it can still wait for its look when it is no
    // longer the pressed item.
    if (action_ == item) {
        action_ = nullptr;
        pending_ = kNoAction;
        holding_ = tracking_ = 0;
    }
    if (exclusive_ == item) exclusive_ = nullptr;
    // Only the pointer is dropped: no hover end is sent here. A deleted item has that done by its
    // own destructor.
    if (hover_ == item) hover_ = nullptr;
}

void RHotSpotList::itemDeleted(RHotSpotItem* item) {
    // The item's destructor calls this, so the pointer is only compared and never followed.
    forget(item);
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
}

void RHotSpotList::RemoveItem(RHotSpotItem* item) {
    if (!Contains(item)) return;
    itemDeleted(item);
    // The item forgets the list before the deletion, so its destructor does not call itemDeleted a
    // second time.
    item->listGone();
    delete item;
}

// A detached item may be deleted where the list cannot see it, so the list
// keeps no reference to it: a release look waiting for it ends as a release
// outside, without a click.
void RHotSpotList::DetachItem(RHotSpotItem* item) {
    if (!Contains(item)) return;
    if (action_ == item && item->Button()) item->Button()->OnHotSpotEvent(kEventReleasedOutside, 1);
    itemDeleted(item);
    item->listGone();
}

void RHotSpotList::AttachItem(RHotSpotItem* item, CListener* owner) {
    if (!item) return;
    item->SetTarget(owner);
    // An item already in this list only gets the new target. SetList would move it to the front
    // and drop a press or hover in progress.
    if (item->List() != this) item->SetList(this);
}

RHotSpotItem* RHotSpotList::AddItemForSprite(HSInfo& description, CListener* target) {
    dcPoint position;
    // Measuring happens only for an empty rectangle, and it writes the result into the caller's
    // description. A rectangle given by the caller is kept, and the item then gets no hover
    // position.
    const bool measured = rectIsEmpty(description.rect) &&
                          MeasureImage(description.hoverImage, kMeasureFlags, &description.rect,
                                       &position);
    RHotSpotItem* item = NewItem(description, true);
    item->SetTarget(target);
    if (measured) item->SetHoverPosition(position);
    // The new item may already lie under a mouse that is not moving, so a re-check is asked for.
    item->PostHoverRecheck();
    return item;
}

RHotSpotItem* RHotSpotList::AddItemFromRecord(const uint8_t* record, CListener* target) {
    if (!record) return nullptr;
    HSInfo d;
    // The cast through uint16_t keeps the message positive: a field of 0x9000 gives 36864.
    // Sign-extended it would be -28672, with bit 31 set, which SendClick uses to mark a double
    // click.
    d.message = int32_t(uint16_t(ButtonRecordField(record, kRecordMessage)));
    d.kind = ButtonRecordField(record, kRecordKind);
    d.value = ButtonRecordField(record, kRecordValue);
    d.extra = ButtonRecordField(record, kRecordExtra);
    d.hoverImage = ButtonRecordField(record, kRecordHoverImage);
    d.hoverImageFlag = ButtonRecordField(record, kRecordHoverFlag);
    d.hoverMessage = ButtonRecordField(record, kRecordHoverMessage);
    d.keepHover = ButtonRecordField(record, kRecordKeepHover);
    d.group = ButtonRecordField(record, kRecordGroup);
    return AddItemForSprite(d, target);
}

int16_t RHotSpotList::ApplyToRange(int16_t from, int16_t to, int16_t action) {
    if (from == 0) return 0;
    // For example, 5 and 0 choose group 5 alone, 5 and 8 choose groups 5 to 8, and 8 and 5 choose
    // nothing. With -1 the upper end is ignored.
    const int16_t last = to == 0 ? from : to;
    // The items are collected before any action, because removing one changes the vector this loop
    // walks.
    std::vector<RHotSpotItem*> chosen;
    for (RHotSpotItem* item : items_) {
        const int16_t g = item->Group();
        if (from == -1 ? g != 0 : (g >= from && g <= last)) chosen.push_back(item);
    }
    for (RHotSpotItem* item : chosen) {
        // An earlier action in this loop may have taken the item out or deleted it, so membership
        // is checked before the pointer is followed.
        if (!Contains(item)) continue;
        RButton* button = item->Button();
        switch (action) {
        case 0:
            if (button) button->Show(1);
            break;
        case 1:
            if (button) button->Hide();
            break;
        case 2:
            item->Activate();
            break;
        case 3:
            // A press held on the item is dropped before it is deactivated, so the list does not
            // go on tracking an item that can no longer be hit.
            if (item == pressed_ && holding_) {
                holding_ = tracking_ = 0;
                pressed_ = nullptr;
            }
            item->Deactivate();
            break;
        case 4:
            // Items of other kinds stay in the list, though they still count in the answer.
            if (item->Kind() == kBareHotSpotKind) RemoveItem(item);
            break;
        default:
            break;
        }
    }
    return int16_t(chosen.size());
}

// ---- hover ----

bool RHotSpotList::ResetCurrentItem() {
    RHotSpotItem* item = hover_;
    if (!item) return false;
    // The pointer is cleared first, since EndHover can run the leave callback, which then finds no
    // hover item in the list.
    hover_ = nullptr;
    item->EndHover(RHotSpotItem::kHoverForced);
    return true;
}

void RHotSpotList::StopAnimations() {
    // The walk uses a copy, as each leave callback may add or delete items; the membership check
    // then skips those that have gone. The hovering flags are not changed.
    const std::vector<RHotSpotItem*> items = items_;
    for (RHotSpotItem* item : items)
        if (Contains(item)) item->RemoveHoverSprite();
}

void RHotSpotList::RestartHover() {
    if (!hover_) return;
    // The flag is cleared directly instead of through EndHover, so no hover end is posted, while
    // StartHover passes its guard and sends its message and enter callback again.
    hover_->hovering_ = 0;
    hover_->StartHover();
}

void RHotSpotList::SetExclusiveItem(RHotSpotItem* item, bool on) {
    if (item) item->SetExclusive(on);
    // Switching off clears the list's exclusive item whichever item is passed, even null.
    exclusive_ = on ? item : nullptr;
}

// ---- cursors ----

void RHotSpotList::loadCursorFrames() {
    for (int32_t n = 0; n < kCursorFrames; ++n) {
        Frame& f = frames_[n];
        // Code 0 is resource 10000 and code 31 is resource 10031. A frame that cannot be found or
        // loaded keeps a null address, which applyCursor answers with the arrow.
        f.handle = resFind(kCursorType, uint16_t(kFirstCursorId + n), nullptr);
        if (!resIsValid(f.handle)) continue;
        memObject* data = resLoad(f.handle, true);
        if (!data || data == resBadData) continue;
        f.data = data;
        // The lock keeps the data at one address until releaseCursorFrames, because the cursor is
        // set by that address.
        f.address = memLockHandle(data);
    }
}

// A frame that is the cursor and whose data goes with it leaves the arrow
// in its place, so that the cursor never refers to freed data.
void RHotSpotList::releaseCursorFrames() {
    const void* current = dcGetCursor();
    bool currentGone = false;
    for (Frame& f : frames_) {
        // An archive closed meanwhile has freed the data already.
        if (f.data && resIsValid(f.handle) && resGetLoadedData(f.handle) == f.data) {
            memUnlockHandle(f.data);
            resReleaseData(f.handle, true);
        }
        // This test follows the release on purpose: if the same data is still loaded afterwards,
        // the cursor may go on using it and is left alone.
        if (f.address && f.address == current)
            currentGone = !resIsValid(f.handle) || resGetLoadedData(f.handle) != f.data;
        f.data = nullptr;
        f.address = nullptr;
    }
    if (currentGone) dcSetCursor(dcCursorNumber(dcCursorArrow), nullptr, nullptr, kCMContentRegion);
}

const void* RHotSpotList::CursorFrame(int32_t n) const {
    return n >= 0 && n < kCursorFrames ? frames_[n].address : nullptr;
}

// Frames 0-31 tinted with the cursor colour; 34-36 the standard shapes;
// anything else, or a frame the archives lack, the arrow.
void RHotSpotList::applyCursor(int32_t code) {
    dcColor color = GetCursorColor();
    if (const void* frame = CursorFrame(code)) {
        dcSetCursor(frame, &color, nullptr, kCMContentRegion);
        return;
    }
    uintptr_t shape = dcCursorArrow;
    if (code == kCursorCross) shape = dcCursorCross;
    if (code == kCursorIBeam) shape = dcCursorIBeam;
    if (code == kCursorWatch) shape = dcCursorWatch;
    dcSetCursor(dcCursorNumber(shape), nullptr, nullptr, kCMContentRegion);
}

void RHotSpotList::SetCursor(int32_t code) {
    // The cursor hold is not consulted here, and the code is recorded even when the arrow had to
    // stand in for a missing frame.
    applyCursor(code);
    cursor_ = code;
}

void RHotSpotList::ChangeCursor(int32_t code) {
    // A request refused during a hold is not recorded, so the same code is applied when it is
    // asked for again after the hold.
    if (GetInteractionRecord().cursorHold > 0 || code == cursor_) return;
    SetCursor(code);
}

void RHotSpotList::InvalidateCursor() {
    cursor_ = kCursorUnknown;
}

// Over the canvas of the paint screen whose list this is, the canvas item's
// hover cursor.
int32_t RHotSpotList::canvasCursor(int32_t point, bool* found) const {
    *found = false;
    RHotSpotHost* host = GetHotSpotHost();
    // The current screen is compared each time, because the paint screen remembered by the
    // constructor may no longer be the one showing. The found flag is needed as 0 is also a real
    // cursor code.
    if (!host || !paintScreen_ || host->CurrentPaintScreen() != paintScreen_) return 0;
    if (host->PaintScreenHotSpots(paintScreen_) != this) return 0;
    if (!rectContainsPoint(GetAppCanvasRect(), {PackedX(point), PackedY(point)})) return 0;
    RHotSpotItem* canvas = host->CanvasHotSpotItem(paintScreen_);
    if (!canvas) return 0;
    *found = true;
    return canvas->HoverCursor();
}

RHotSpotItem* RHotSpotList::UpdateCursorAt(int32_t point) {
    // Items are tried from the front, so where two overlap the front one gives the cursor and is
    // returned.
    for (RHotSpotItem* item : items_)
        if (item->IsHit(point)) {
            ChangeCursor(item->HoverCursor());
            return item;
        }
    // An empty list leaves the cursor as it is, even over the canvas.
    if (items_.empty()) return nullptr;
    bool overCanvas = false;
    const int32_t code = canvasCursor(point, &overCanvas);
    ChangeCursor(overCanvas ? code : kCursorIdle);
    return nullptr;
}

} // namespace Pictorion
