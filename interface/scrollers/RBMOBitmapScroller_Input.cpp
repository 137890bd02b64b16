// The slide strip's messages, keys and slide drags.

#include "interface/scrollers/RBMOBitmapScroller.h"

#include "framework/events/wkxEventLoop.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/scrollers/BuilderSteps.h"
#include "interface/slideshows/RSlideShowDocument.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

#include "platform/toolbox/Events.h"

namespace Pictorion {

namespace {
constexpr uint16_t kShiftKey = 4;
// voDispatchMouse: attach to the pointer.
constexpr int16_t kAttachToPointer = 4;
// The hot spots of this group in the cursor list are switched off as a
// slide is dropped (ApplyToRange's action 3).
constexpr int16_t kDropGroup = 920;
constexpr int16_t kDeactivateRange = 3;

// Runs the target's handler before returning, so the lines after a call already see whatever the
// handler changed. A null target is skipped.
void deliverNow(CListener* target, uint32_t id, int16_t value) {
    if (!target) return;
    RMessage message(id, nullptr, value);
    target->ListenToMessage(message, 0);
}

// Without a stage state there is no drag, so MouseUp then leaves the strip alone.
bool stageDragging() {
    const vdState* stage = vdGetState();
    return stage && stage->dragCount > 0;
}
} // namespace

// ---- posting ---------------------------------------------------------------------------

void RBMOBitmapScroller::post(uint32_t id, int16_t value) {
    PostToListenerTagged(owner_, id, nullptr, value, 0);
}

// Goes out under the strip's own item message; the record, not the message id, tells the owner
// what happened.
void RBMOBitmapScroller::postRecord(std::shared_ptr<DragRecord> record) {
    PostDragRecord(this, owner_, ItemMessage(), std::move(record));
}

void RBMOBitmapScroller::tellOwnerNow(uint32_t id) {
    deliverNow(owner_, id, 0);
}

// Acts only when this strip is the one the current builder uses, so another strip can't switch the
// menu item. Strip indices start at 0 and document slides at 1, hence the added 1: index 4 asks
// for slide 5. A negative index or no open show disables the item.
void RBMOBitmapScroller::enableTransitionItem(int32_t slide) {
    RSlideShowBuilderServices* services = GetSlideShowBuilderServices();
    if (!services || !services->CurrentBuilder() || services->BuilderStrip() != this) return;
    RSlideShowDocument* doc = services->CurrentSlideShow();
    services->EnableTransitionMenuItem(doc && slide >= 0 && doc->GetSlidePage(int16_t(slide + 1)).HasPicture());
}

// ---- messages --------------------------------------------------------------------------

void RBMOBitmapScroller::ListenToMessage(RMessage& message, int value) {
    // The base runs first: for an arrow it has scrolled by the time GetTopIndex is read below, and
    // for a press it has already stored the selection and posted to the owner.
    RBMOScroller::ListenToMessage(message, value);
    if (!slideControls_) return;
    const uint32_t id = message.messageId & ~kDoubleClickBit;
    const bool doubleClick = message.messageId & kDoubleClickBit;
    // The value of a press or button message is a cell on the shown page, so top 6 and value 2
    // mean slide 8. Hover messages use the value as a start or end flag instead and do not read f.
    const auto f = int16_t(GetTopIndex() + message.value);

    // Here the cell is part of the id itself: with top 4, kFirstCellHover + 3 starting a hover
    // makes slot 7 the hovered one.
    if (id >= kFirstCellHover && id < kFirstCellHover + uint32_t(CellCount()) && !doubleClick) {
        if (message.value == 1)
            hoveredSlot_ = int16_t(GetTopIndex() + (id - kFirstCellHover));
        else if (message.value == 0)
            hoveredSlot_ = -1;
        if (vObject* sprite = LiveSprite(controlsSprite_))
            voSetImage(sprite, kControlsImage, nullptr, true);
        return;
    }
    // The offset from kOverlayButton is carried over to the owner's ids, so both runs of ids must
    // keep the same order. The slide is selected first, so the owner acts on the selected one.
    if (id >= kOverlayButton && id <= kThirdButton) {
        SelectSlide(f);
        post(kFirstSlideButtonMessage + (id - kOverlayButton), f);
        if (RHotSpotItem* cell = CellHotSpot(message.value)) cell->EndHover(RHotSpotItem::kHoverLeft);
        return;
    }
    if (id == kSlideButton) {
        SelectSlide(f);
        deliverNow(owner_, kSlideButtonMessage, f);
        if (slideButton_) slideButton_->EndHover(RHotSpotItem::kHoverLeft);
        if (RHotSpotItem* cell = CellHotSpot(message.value)) cell->EndHover(RHotSpotItem::kHoverLeft);
        return;
    }
    // The pressed slide is remembered for the drop, and the hovered slot is cleared so that
    // MouseUp can't fall back on a slot from before this press. Hover scrolling stays on during
    // the drag so that the arrows can reach other pages; MouseUp switches it off.
    if (id == kCellPressed && !doubleClick) {
        SelectSlide(f);
        pressedSlide_ = f;
        hoveredSlot_ = -1;
        startSlideDrag(int16_t(message.value));
        SetDragHoverScrolling(true);
        return;
    }
    if (id == kCellPressed && doubleClick) {
        SelectSlide(f);
        // A drag sprite left by the first press would turn the double click into a drag. It is
        // restored and deleted, and pressedSlide_ is reset, before the slide is opened.
        if (slideDrag_) {
            if (vObject* sprite = LiveSprite(slideDrag_)) voRestore(sprite);
            DeleteSprite(&slideDrag_);
            pressedSlide_ = -1;
        }
        RSlideShowDocument* doc = document();
        const bool filled = doc && GetSelectedItem() >= 0 &&
                            doc->GetSlidePage(int16_t(GetSelectedItem() + 1)).HasPicture();
        RSlideShowBuilderServices* services = GetSlideShowBuilderServices();
        // An empty slide is selected but not opened.
        if (filled && services) deliverNow(services->CurrentBuilder(), kOpenSlide, 0);
        return;
    }
    if (id == kBackArrow || id == kForwardArrow) {
        if (vObject* sprite = LiveSprite(controlsSprite_))
            voSetImage(sprite, kControlsImage, nullptr, true);
        // The page has changed under the pointer, so the owner hears again whether a drag is under
        // way, judged by the drag sprite.
        tellOwnerNow(slideDrag_ ? kDragStarted : kDragEnded);
        retargetSlideButton();
    }
}

// ---- the selection and the page ----------------------------------------------------------

void RBMOBitmapScroller::SelectSlide(int16_t index) {
    // Selects only a slide on the shown page: with top 4, index 7 is cell 3, while index 2 gives a
    // negative cell and returns with the selection unchanged. A caller that wants an off-page
    // slide has to scroll first, as ScrollToShow does. Highlight images follow one another by
    // cell, so cell 3 uses the base plus 3.
    const int32_t cell = index - GetTopIndex();
    if (index < 0 || index >= GetItemCount() || cell < 0 || cell >= CellCount()) return;
    const auto image = int16_t(HighlightImageBase() + cell);
    if (vObject* highlight = LiveSprite(highlight_)) {
        voSetImage(highlight, image, nullptr, false);
    } else {
        // The highlight is created on first use, and again if its sprite has gone; a failed
        // creation resets the id to 0 so the next selection tries again.
        highlight_ = voCreate(kStripSpriteFlags, image, nullptr);
        if (!LiveSprite(highlight_)) highlight_ = 0;
    }
    if (highlight_ && controlsSprite_ && LiveSprite(controlsSprite_))
        voMoveRelativeById(highlight_, false, controlsSprite_);
    if (RHotSpotItem* item = CellHotSpot(int16_t(cell)))
        if (item->IsHit(GetMouseInCanvas())) item->StartHover();
    // The qualified call stores the index directly and bypasses virtual dispatch, so no override
    // runs from here.
    RBMOScroller::SetSelectedItem(index);
    retargetSlideButton();
    enableTransitionItem(index);
    if (notifySelection_) PostDragRecord(this, owner_, kSelectionMessage, SelectionRecord(this, index));
}

// No result from StripTopToShow leaves page and selection untouched. Otherwise the top has to be
// set before SelectSlide, which refuses a slide outside the shown page.
void RBMOBitmapScroller::ScrollToShow(int32_t index, bool align, int columns, int rows) {
    const std::optional<StripShow> show =
        StripTopToShow(index, align, columns, rows, GetTopIndex(), GetItemCount());
    if (!show) return;
    SetTop(int16_t(show->top));
    if (show->redraw) Redraw();
    UpdateControls(kControlsOn);
    SelectSlide(int16_t(index));
}

// Returns 1 for a key it took and 0 for one left to others. Delete removes nothing here: it posts
// the same record as dropping the slide on a drop target, and leaves the rest to the owner. With
// nothing selected it is still taken.
int16_t RBMOBitmapScroller::KeyDown(wkxKeyWord key) {
    if (!KeyboardOn()) return 0;
    const StripKey k = StripKeyTarget(GetSelectedItem(), KeyWordCode(key), KeyWordModifiers(key),
                                      GetItemCount());
    switch (k.action) {
    case StripKey::kNotTaken:
        return 0;
    case StripKey::kDelete:
        if (GetSelectedItem() >= 0)
            postRecord(SlideDroppedRecord(this, int16_t(GetSelectedItem())));
        return 1;
    case StripKey::kShow:
        ScrollToShow(k.target, k.align, kColumns, kRows);
        // ScrollToShow redraws only when its result asks for it; an aligned move is redrawn in any
        // case.
        if (k.align) Redraw();
        return 1;
    }
    return 0;
}

// ---- dragging a slide --------------------------------------------------------------------

RHotSpotList* RBMOBitmapScroller::cursorList() const {
    // May still be null when the strip has no hot spots, so callers test the result.
    return cursorList_ ? cursorList_ : HotSpots();
}

// The drag sprite's mouse callback. It reads only the event's position, and a null event starts
// the drag from 0, 0.
int16_t RBMOBitmapScroller::beginDrag(vObject* sprite, const plat::EventRecord* event, uint16_t,
                                      int32_t) {
    const dcPoint click{event ? event->where.h : int16_t(0), event ? event->where.v : int16_t(0)};
    return voBeginDrag(sprite, click, 0, nullptr);
}

// Removes an earlier drag sprite first, so at most one exists. If the new one can't be created,
// slideDrag_ stays 0 and the owner is not told of a drag, which also makes MouseUp do nothing.
void RBMOBitmapScroller::startSlideDrag(int16_t cell) {
    if (vObject* old = LiveSprite(slideDrag_)) voRestore(old);
    DeleteSprite(&slideDrag_);
    slideDrag_ = voCreate(kStripSpriteFlags, kDragImage, nullptr);
    vObject* sprite = LiveSprite(slideDrag_);
    if (!sprite) {
        slideDrag_ = 0;
        return;
    }
    // Started at once, so that it has its place before the drag takes it,
    // then moved onto the cell's thumbnail area.
    voSetImage(sprite, 0, nullptr, true);
    const dcRect area = AreaInCell(cell, layout_[0]);
    voMoveTo(sprite, {area.left, area.top});
    LinkSprite(sprite).userData = this;
    // Holds the slide's index in the show, not its cell, so it stays right when the strip scrolls
    // during the drag.
    sprite->user1 = GetTopIndex() + cell;
    voSetCallbacks(sprite, nullptr, voUpdate, drawDragged);
    sprite->onMouse = beginDrag;
    // The sprite did not exist when the button went down, so a press at the current pointer
    // position is made up and dispatched to it. The onMouse callback must be in place before this.
    const int32_t mouse = GetMouseInCanvas();
    plat::EventRecord event;
    event.where.h = PackedX(mouse);
    event.where.v = PackedY(mouse);
    voDispatchMouse(sprite, &event, kAttachToPointer, 0, 0);
    if (RHotSpotList* list = cursorList()) list->SetCursor(kDragCursor);
    tellOwnerNow(kDragStarted);
    // The slide button is off while a slide is dragged; dropDragSprite brings it back in the hover
    // mode.
    if (slideButton_) slideButton_->Deactivate();
}

// Needs pressedSlide_ still set, since the dropped record names that slide; MouseUp therefore
// clears it only afterwards. The owner hears of the drag's end after the sprite is gone.
void RBMOBitmapScroller::dropDragSprite(int32_t point) {
    vObject* sprite = LiveSprite(slideDrag_);
    if (!sprite) return;
    const dcPoint at{PackedX(point), PackedY(point)};
    // The drag sprite itself is not a target: look behind it.
    if (voFindAtPoint(at, uint32_t(GetDropTargetType()), false, false, false) && pressedSlide_ >= 0)
        postRecord(SlideDroppedRecord(this, pressedSlide_));
    voRestore(sprite);
    DeleteSprite(&slideDrag_);
    if (RHotSpotList* list = cursorList()) list->ApplyToRange(kDropGroup, 0, kDeactivateRange);
    tellOwnerNow(kDragEnded);
    if (controlsMode_ == kButtonsOnHover && slideButton_) slideButton_->Activate();
}

// Ends a slide drag, and does nothing unless there is both a drag sprite and a drag on the stage.
// The slot is an index in the show: with top 4, a release over cell 2 gives slot 6.
int16_t RBMOBitmapScroller::MouseUp(int16_t, int32_t point) {
    if (!slideControls_ || !slideDrag_ || !stageDragging()) return 0;
    if (RHotSpotList* list = cursorList()) list->SetCursor(kDropCursor);
    // The slot under the pointer, else the last one hovered.
    int16_t slot = hoveredSlot_;
    for (int16_t c = 0; c < CellCount(); ++c)
        if (rectContainsPoint(GetCellRect(c), {PackedX(point), PackedY(point)})) slot = int16_t(GetTopIndex() + c);
    // Copied before dropDragSprite, which runs the owner's handler directly.
    const int16_t from = pressedSlide_;
    dropDragSprite(point);
    if (from >= 0 && slot >= 0 && slot <= GetItemCount()) MoveSlide(from, slot, true);
    // Repaints 22 beyond the strip on each side: a left edge at 100 and a right edge at 300 give
    // 78 to 322.
    const dcRect b = GetBounds();
    vdInvalidateRect({int16_t(b.left - 22), int16_t(b.top - 22), int16_t(b.right + 22),
                      int16_t(b.bottom + 22)});
    pressedSlide_ = hoveredSlot_ = -1;
    SetDragHoverScrolling(false);
    return 0;
}

int16_t RBMOBitmapScroller::MouseMoved(int16_t, int32_t point) {
    // Leaving the strip forgets the slot, so a release outside doesn't move the slide to the last
    // cell hovered.
    if (!rectContainsPoint(GetBounds(), {PackedX(point), PackedY(point)})) hoveredSlot_ = -1;
    return 0;
}

void RBMOBitmapScroller::MoveSlide(int32_t from, int32_t to, bool notify) {
    if (from == to) return;
    RSlideShowDocument* doc = document();
    // Read before the move, because afterwards the same number can belong to a different slide,
    // and the record must name the one dragged.
    const RSlidePage page = doc ? doc->GetSlidePage(int16_t(from + 1)) : RSlidePage{};
    const bool shift = wkxIsModifierKeyDown(kShiftKey);
    // A place up to the show's last slide moves, an empty one too.
    const bool inShow = doc && from >= 0 && from < doc->GetHighestSlideNumber();
    const StripDrop drop = StripDropOutcome(from, to, shift, inShow);
    if (drop.action == StripDrop::kCopy) {
        // A copy changes neither the document nor the strip's lists here. It selects the target
        // and, for a slide with a picture, posts a record to the owner.
        SelectSlide(int16_t(to));
        if (page.HasPicture())
            postRecord(SlideMovedRecord(this, DragRecord::kCopy, int16_t(from), int16_t(to),
                                        page.name, page.file));
    } else if (drop.action == StripDrop::kMove) {
        doc->MoveSlide(int16_t(from + 1), int16_t(to + 1));
        // These lists are indexed by slide like the document, so they have to be reordered with
        // it, or thumbnails and labels would stand beside the wrong slides.
        MoveToSlot(thumbnails_, from, to);
        MoveToSlot(slideBitmaps_, from, to);
        MoveToSlot(labels_, from, to);
        Redraw();
        SelectSlide(int16_t(drop.selection));
        if (notify)
            postRecord(SlideMovedRecord(this, DragRecord::kMove, int16_t(from), int16_t(to),
                                        page.name, page.file));
    }
    enableTransitionItem(to);
}

} // namespace Pictorion
