/*
 * Shows a long list through a fixed set of stage cells. Set-up measures the cells from the layout
 * image, then makes the sprite, the arrows and the cell hot spots, which depend on the hot-spot
 * list being there first. Arrow and cell messages, keys and the wheel all end in a change of top_
 * or selected_, and drawing, the marker and the pressed item are each worked out from top_ plus or
 * minus a cell number. The static sprite callbacks find their scroller through the sprite link's
 * userData and hand each visible item to DrawItem.
 */
#include "interface/scrollers/RScroller.h"

#include "framework/graphics/regions.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/panels/RPanel.h"
#include "interface/scrollers/ScrollerShell.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

RScroller::RScroller(CListener* owner, uint32_t itemMessage, int32_t smallCursors,
                     uint32_t stageFlags)
    : RSender(kSenderId), smallCursors_(smallCursors),
      itemMessage_(itemMessage ? itemMessage : kItemPicked), owner_(owner),
      stageFlags_(stageFlags) {}

RScroller::~RScroller() {
    // The arrows were loaded with a raw pointer to the hot-spot list, so they go while that list
    // still exists.
    for (auto& arrow : arrows_)
        arrow.reset();
    DeleteMarker();
    DeleteSprite(&sprite_);
    // Points into the hot-spot list without owning the item, so it is dropped before the list
    // goes.
    firstCell_ = nullptr;
    hotSpots_.reset();
}

// ---- set-up ------------------------------------------------------------------------

int16_t RScroller::Setup(int16_t layoutImage, int16_t arrowBase, int16_t cellImageBase) {
    return SetupSprite(layoutImage, arrowBase, cellImageBase, stageFlags_);
}

int16_t RScroller::SetupSprite(int16_t layoutImage, int16_t arrowBase, int16_t cellImageBase,
                               uint32_t spriteFlags) {
    // The order matters: MakeSprite hands over the callbacks and reads the layout id, and the
    // arrows and cells are added to the list made here.
    MakeHotSpotList();
    InstallPrepareCallback();
    InstallDrawCallback();
    SetImageIds(layoutImage, arrowBase, cellImageBase);
    // With -1 ShowSelection does nothing, so a marker base has to be set after this call, and set
    // again after a repeated set-up.
    markerBase_ = -1;
    cellCount_ = MeasureCells(layoutImage);
    bounds_ = CellBounds();
    MakeSprite(spriteFlags);
    CreateArrows();
    firstCell_ = CreateCellHotSpots();
    // Comes last because it switches hot spots and arrows that must already exist.
    Enable();
    return cellCount_;
}

void RScroller::MakeHotSpotList() {
    hotSpots_ = std::make_unique<RHotSpotList>(this);
}

void RScroller::SetImageIds(int16_t layoutImage, int16_t arrowBase, int16_t cellImageBase) {
    layoutImage_ = layoutImage;
    arrowBase_ = arrowBase;
    cellImageBase_ = cellImageBase;
}

void RScroller::InstallPrepareCallback() {
    prepare_ = PrepareSprite;
}

void RScroller::InstallDrawCallback() {
    draw_ = DrawSprite;
}

int16_t RScroller::MeasureCells(int16_t layoutImage) {
    // Wiped first so that a layout with fewer cells leaves no rectangles of an earlier one behind.
    for (dcRect& cell : cells_)
        cell = {};
    const int16_t count = vdGetImageRects(layoutImage, cells_, kMaxCells);
    // Keeps the count within cells_: an answer of -1 becomes 0, and 60 becomes 48.
    return count < 0 ? 0 : count > kMaxCells ? int16_t(kMaxCells) : count;
}

dcRect RScroller::CellBounds() const {
    // Without this a count of 0 would read cells_[-1] below.
    if (cellCount_ <= 0) return {};
    dcRect r = cells_[0];
    // Joining two cells covers the whole list only when the first and last lie at opposite ends of
    // the layout. Wheel tests the mouse against the result.
    rectUnion(r, cells_[cellCount_ - 1]);
    return r;
}

void RScroller::MakeSprite(uint32_t spriteFlags) {
    DeleteSprite(&sprite_);
    const int16_t id = voCreate(spriteFlags, layoutImage_, nullptr);
    vObject* sprite = LiveSprite(id);
    if (!sprite) return;
    sprite_ = id;
    // FromSprite reads this link. Without it the prepare callback trims nothing and the draw
    // callback returns before drawing.
    LinkSprite(sprite).userData = this;
    voSetCallbacks(sprite, nullptr, prepare_, draw_);
}

void RScroller::CreateArrows() {
    BuildArrows(stageFlags_, false);
}

void RScroller::BuildArrows(uint32_t spriteFlags, bool hoverMessages) {
    // Each arrow takes three consecutive images. With an arrow base of 100 the back arrow uses
    // 100, 101 and 102, and the forward arrow 103, 104 and 105.
    struct Arrow {
        int slot;
        int16_t offset;
        uint32_t message;
        int16_t hoverMessage;
    };
    const Arrow arrows[] = {{kBack, 0, kBackArrow, 18353},
                            {kForward, kForwardArrowImages, kForwardArrow, 18354}};
    for (const Arrow& a : arrows) {
        ButtonInfo info;
        info.images[0] = int16_t(arrowBase_ + a.offset);
        info.images[1] = int16_t(arrowBase_ + a.offset + 1);
        info.hoverImage = int16_t(arrowBase_ + a.offset + 2);
        info.mIsHotSpot = kShapeImage;
        info.kind = kArrowKind;
        info.message = int16_t(a.message);
        info.hoverMessage = hoverMessages ? a.hoverMessage : 0;
        auto button = std::make_unique<RButton>();
        button->LoadFromCDATA(info, this, hotSpots_.get(), spriteFlags);
        arrows_[a.slot] = std::move(button);
    }
}

RHotSpotItem* RScroller::CreateCellHotSpots() {
    // An image base of 0 means a scroller without cell hot spots; firstCell_ is then null and
    // CellHotSpot answers null for every cell.
    if (cellImageBase_ == 0 || !hotSpots_) return nullptr;
    RHotSpotItem* first = nullptr;
    // Counts down so that the last item added, the one returned, belongs to cell 0. With 6 cells
    // the order is 5, 4, 3, 2, 1, 0.
    for (int16_t n = int16_t(cellCount_ - 1); n >= 0; --n) {
        HSInfo info(smallCursors_ != 0);
        info.kind = kCellKind;
        info.message = kCellPressed;
        info.value = n;
        info.holdValue = n;
        info.hoverImage = int16_t(cellImageBase_ + n);
        info.rect = {};
        first = AddCellHotSpot(info);
    }
    return first;
}

RHotSpotItem* RScroller::AddCellHotSpot(HSInfo& description) {
    return hotSpots_ ? hotSpots_->AddItemForSprite(description, this) : nullptr;
}

// ---- settings ----------------------------------------------------------------------

void RScroller::SetPageStep() {
    // Copies the cell count as it is now, so it belongs after set-up; before that the count is
    // still -1.
    step_ = cellCount_;
    pageStep_ = 1;
}

void RScroller::SetScrollStep(int16_t step) {
    // With 6 cells a step of 8 becomes 6 in page mode. A step of exactly 6 moves just as far but
    // leaves page mode off, so BroadcastScrolled then reports the top index and not the page
    // number.
    if (step > cellCount_) {
        step_ = cellCount_;
        pageStep_ = 1;
    } else {
        step_ = step;
        pageStep_ = 0;
    }
}

void RScroller::SetWrap(bool on) {
    wrap_ = on ? 1 : 0;
    // The arrows are judged from a page that carries the wrap flag, so they are brought up to date
    // here.
    UpdateControls(kControlsOn);
}

dcRect RScroller::GetCellRect(int16_t n) const {
    if (n < 0 || n >= cellCount_ || n >= kMaxCells) return {};
    return cells_[n];
}

RScrollPage RScroller::Page() const {
    RScrollPage p;
    p.top = top_;
    p.step = step_;
    p.cells = cellCount_ < 0 ? 0 : cellCount_;
    p.items = itemCount_;
    p.wrap = wrap_ != 0;
    return p;
}

RButton* RScroller::Arrow(int n) const {
    return n == kForward || n == kBack ? arrows_[n].get() : nullptr;
}

RHotSpotItem* RScroller::CellHotSpot(int16_t n) const {
    if (!hotSpots_ || !firstCell_ || n < 0 || n >= cellCount_) return nullptr;
    // The position is looked up on each call, so it stays right if items are added to the list
    // ahead of the cells.
    const int32_t first = hotSpots_->IndexOf(firstCell_);
    return first < 0 ? nullptr : hotSpots_->GetItem(first + n);
}

// ---- scrolling -------------------------------------------------------------------

void RScroller::ScrollToItem(int16_t index) {
    // Moves the top, the controls and the marker but does not redraw the cells; Reset follows it
    // with Redraw.
    top_ = TopToShowItem(Page(), index);
    UpdateControls(kControlsOn);
    ShowSelection(selected_);
    BroadcastScrolled();
}

void RScroller::Scroll(bool forward) {
    // The new top must be in place first: the draw callback, the controls and the marker all read
    // it.
    top_ = TopAfterScroll(Page(), forward);
    Redraw();
    UpdateControls(kControlsOn);
    ShowSelection(selected_);
    BroadcastScrolled();
}

void RScroller::Reset() {
    ScrollToItem(0);
    Redraw();
}

void RScroller::BroadcastScrolled() {
    RMessage message(kScrolled, this, pageStep_ ? StepsToTop(Page()) : top_);
    message.sender = this;
    BroadcastMessage(message, 0);
}

// ---- the controls ------------------------------------------------------------------

void RScroller::SetAllCellsActive(bool on) {
    for (int16_t n = 0; n < cellCount_; ++n)
        if (RHotSpotItem* item = CellHotSpot(n)) on ? item->Activate() : item->Deactivate();
}

void RScroller::ActivateFilledCells() {
    SetAllCellsActive(true);
    // With 10 items, top 8 and 6 cells, 10 - 8 = 2, so cells 2 to 5 are switched off. The lower
    // bound of 0 covers a top beyond the end of the list.
    for (int16_t n = std::max<int16_t>(0, int16_t(itemCount_ - top_)); n < cellCount_; ++n)
        if (RHotSpotItem* item = CellHotSpot(n)) item->Deactivate();
}

void RScroller::UpdateControls(int16_t state) {
    if (!hotSpots_) return;
    // Any state but kControlsOn counts as off. Here that only stops animations; keys and the wheel
    // are held back by enabled_.
    if (state != kControlsOn) {
        hotSpots_->StopAnimations();
        return;
    }
    hotSpots_->RestartHover();
    ActivateFilledCells();
    const RScrollPage page = Page();
    if (arrows_[kBack]) arrows_[kBack]->SetHotSpotActive(BackArrowUsable(page));
    if (arrows_[kForward]) arrows_[kForward]->SetHotSpotActive(ForwardArrowUsable(page));
}

void RScroller::ShowArrowLooks(bool backUsable, bool forwardUsable, int16_t backIdle,
                               int16_t forwardIdle, bool dropPress) {
    struct Side {
        RButton* button;
        bool usable;
        int16_t normal, idle;
    };
    const Side sides[] = {
        {Arrow(kBack), backUsable, arrowBase_, backIdle},
        {Arrow(kForward), forwardUsable, int16_t(arrowBase_ + kForwardArrowImages), forwardIdle},
    };
    for (const Side& s : sides) {
        if (!s.button) continue;
        // Done before the bitmap is swapped and drawn, so the button is already released when its
        // idle picture appears.
        if (dropPress && !s.usable) s.button->OnHotSpotEvent(RButton::kEventReset, 1);
        s.button->SetBitmapID(RButton::kNormal, s.usable ? s.normal : s.idle);
        s.button->Draw();
        s.button->SetHotSpotActive(s.usable);
    }
}

void RScroller::Enable() {
    UpdateControls(kControlsOn);
    // KeyDown and Wheel test this flag. Messages from cells and arrows do not; they depend on the
    // owner's state in ListenToMessage.
    enabled_ = 1;
}

void RScroller::Disable() {
    UpdateControls(kControlsOff);
    enabled_ = 0;
}

void RScroller::Redraw() {
    // Setting the image the sprite already has serves as the request to repaint it.
    if (vObject* sprite = LiveSprite(sprite_)) voSetImage(sprite, layoutImage_, nullptr, false);
}

void RScroller::Hide() {
    if (vObject* sprite = LiveSprite(sprite_)) voHide(sprite, true, false);
    if (vObject* marker = LiveSprite(marker_)) voHide(marker, true, false);
    // Must be saved before Disable clears the flag, or Show could not tell whether to enable
    // again. A scroller that was disabled when hidden stays disabled when shown.
    enabledBeforeHiding_ = enabled_;
    Disable();
}

void RScroller::Show() {
    if (vObject* sprite = LiveSprite(sprite_)) voShow(sprite, false);
    if (vObject* marker = LiveSprite(marker_)) voShow(marker, false);
    if (enabledBeforeHiding_) Enable();
}

void RScroller::SetCellHelp(int16_t autoHelp, int16_t extendedHelp, int16_t first, bool active) {
    if (!hotSpots_ || !firstCell_) return;
    // `first` is an offset from cell 0's item. With 6 cells, 0 addresses the cells themselves and
    // 6 the six items after them; the loop stops early where the list has no more items.
    const int32_t start = hotSpots_->IndexOf(firstCell_) + first;
    for (int32_t k = 0; k < cellCount_; ++k) {
        RHotSpotItem* item = hotSpots_->GetItem(start + k);
        if (!item) break;
        item->SetHelpIds(autoHelp, extendedHelp);
        active ? item->Activate() : item->Deactivate();
    }
}

void RScroller::SetArrowAutoHelp(int16_t back, int16_t forward) {
    if (RButton* b = arrows_[kBack].get(); b && b->HotSpot())
        static_cast<RAutoHelpItem*>(b->HotSpot())->helpId = back;
    if (RButton* f = arrows_[kForward].get(); f && f->HotSpot())
        static_cast<RAutoHelpItem*>(f->HotSpot())->helpId = forward;
}

void RScroller::SetArrowExtendedHelp(int16_t back, int16_t forward) {
    if (RButton* b = arrows_[kBack].get(); b && b->HotSpot())
        static_cast<RExtendedHelpItem*>(b->HotSpot())->helpId = back;
    if (RButton* f = arrows_[kForward].get(); f && f->HotSpot())
        static_cast<RExtendedHelpItem*>(f->HotSpot())->helpId = forward;
}

// ---- the selection -------------------------------------------------------------------

void RScroller::DeleteMarker() {
    DeleteSprite(&marker_);
}

void RScroller::ShowSelection(int16_t index) {
    if (markerBase_ == -1) return;
    // With top 12 and item 14 the marker belongs on cell 2 and shows image markerBase_ + 2. For an
    // item off the page the marker is deleted but selected_ is kept, so scrolling back brings it
    // up again.
    const int32_t cell = index - top_;
    if (cell < 0 || cell >= cellCount_ || itemCount_ < 1) {
        DeleteMarker();
        return;
    }
    const int16_t image = int16_t(markerBase_ + cell);
    // A live marker only changes its image and so keeps its id, which the cells' hover anchors
    // refer to.
    if (vObject* marker = LiveSprite(marker_)) {
        voSetImage(marker, image, nullptr, false);
        return;
    }
    marker_ = voCreate(stageFlags_, image, nullptr);
    if (!LiveSprite(marker_)) marker_ = 0;
}

void RScroller::LinkMarker() {
    if (!marker_) return;
    for (int16_t n = 0; n < cellCount_; ++n)
        if (RHotSpotItem* item = CellHotSpot(n)) item->SetHoverAnchor(marker_, 0);
}

void RScroller::GetPosition(int16_t* pair) const {
    if (!pair) return;
    pair[0] = top_;
    pair[1] = selected_;
}

// Takes a pair as GetPosition gives it and expects it to fit the current list. Only the marker
// follows; cells and arrows are not refreshed here.
void RScroller::SetPosition(const int16_t* pair) {
    if (!pair) return;
    top_ = pair[0];
    selected_ = pair[1];
    ShowSelection(selected_);
}

void RScroller::SelectItem(int16_t index, bool notify) {
    if (notify) {
        // Goes the way of a real click: with top 10, item 13 is sent as cell 3 and ListenToMessage
        // adds the top back. The owner therefore hears of it, and a disabled owner panel blocks
        // the selection too.
        RMessage press(kCellPressed, nullptr, int16_t(index - top_));
        press.tag = uint32_t(GetMouseInCanvas());
        ListenToMessage(press, 0);
        return;
    }
    selected_ = index;
    ShowSelection(selected_);
    LinkMarker();
}

// ---- messages and input ----------------------------------------------------------------

bool RScroller::OwnerDisabled() const {
    // An owner that is not a panel, or no owner, counts as enabled.
    auto* panel = dynamic_cast<RPanel*>(owner_);
    return panel && !panel->IsEnabled();
}

void RScroller::PostToOwner(uint32_t id, void* data, int16_t value, uint32_t tag) {
    PostToListenerTagged(owner_, id, data, value, tag);
}

void RScroller::ListenToMessage(RMessage& message, int) {
    if (OwnerDisabled()) return;
    const uint32_t id = message.messageId;
    if (id == kBackArrow || id == kForwardArrow) {
        // Scrolls before posting, so the owner's message is sent with the new top already set.
        Scroll(id == kForwardArrow);
        PostToOwner(kArrowScrolled, nullptr, 0, message.tag);
        return;
    }
    // The double-click bit is masked for the test only; the post below carries it on, so the owner
    // can tell a double click from a single one.
    if ((id & ~kDoubleClickBit) != kCellPressed) return;
    if (hotSpots_) {
        hotSpots_->StopAnimations();
        hotSpots_->RestartHover();
    }
    selected_ = int16_t(message.value + top_);
    ShowSelection(selected_);
    LinkMarker();
    PostToOwner(itemMessage_ | (id & kDoubleClickBit), this, selected_, message.tag);
}

int16_t RScroller::KeyDown(wkxKeyWord key) {
    if (!enabled_) return 0;
    // A key that is taken answers 1 even when the list cannot move further; other keys answer 0.
    switch (KeyWordCode(key)) {
    case kKeyUp:
        Scroll(false);
        return 1;
    case kKeyDown:
        Scroll(true);
        return 1;
    default:
        return 0;
    }
}

int16_t RScroller::KeyUp(wkxKeyWord) {
    return 0;
}

int16_t RScroller::Wheel(int16_t, int16_t delta, int32_t point) {
    if (!enabled_ || !ScrollerOwnerTakesWheel(owner_)) return 0;
    const int16_t x = PackedX(point), y = PackedY(point);
    const bool inside =
        x >= bounds_.left && x < bounds_.right && y >= bounds_.top && y < bounds_.bottom;
    if (!inside || delta == 0) return 0;
    // Only the sign of delta counts: one event is one scroll step, forward when negative.
    Scroll(delta < 0);
    return 1;
}

// ---- drawing -------------------------------------------------------------------------

RScroller* RScroller::FromSprite(const vObject* sprite) {
    const RSpriteLink* link = FindSpriteLink(sprite);
    return link ? static_cast<RScroller*>(link->userData) : nullptr;
}

void RScroller::PrepareSprite(vObject* sprite, memObject* dirty) {
    // The sprite's own update runs first, so that the cut below is made in the updated image list.
    voUpdate(sprite, dirty);
    const RScroller* scroller = FromSprite(sprite);
    if (!scroller) return;
    // Only the cells that hold an item show their frame.
    const int16_t shown = CellsWithItems(scroller->Page());
    for (int k = 0; k < kvoMaxImages && sprite->images[k].frame != 0; ++k)
        if (k >= shown) {
            // A frame of 0 ends the image list, so clearing one entry is enough. With 4 items on a
            // page of 6 cells, images[4] is cleared and DrawSprite stops after cell 3.
            sprite->images[k] = {};
            break;
        }
}

void RScroller::DrawSprite(vObject* sprite) {
    RScroller* scroller = FromSprite(sprite);
    vdState* stage = vdGetState();
    if (!scroller || !stage || sprite->hidden) return;
    voDrawImages(sprite);
    memObject* clip = stage->scratchRegion;
    for (int16_t k = 0;
         k < kvoMaxImages && k < scroller->cellCount_ && sprite->images[k].frame != 0; ++k) {
        const dcRect& cell = scroller->cells_[k];
        // The scratch region is copied afresh for each cell, because the intersection has cut it
        // down to the cell before. A cell that the dirty region does not touch leaves no
        // rectangles and is skipped.
        rgnCopy(clip, stage->dirtyRegion);
        IntersectRegionWithRect(clip, cell);
        uint16_t count = 0;
        rgnRects(clip, &count);
        if (count > 0) scroller->DrawItem(int16_t(scroller->top_ + k), cell, clip);
    }
}

} // namespace Pictorion
