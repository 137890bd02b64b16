/*
 * Keeps the selection, the arrows and the cells' hot spots of a scroller in step with the page it
 * shows. ListenToMessage turns an arrow message into Scroll, which moves the top, redraws and ends
 * in UpdateControls; a cell press becomes the selected item and a message to the owner.
 * UpdateControls switches cells and arrows, with cellsOff_ as a separate veto over the cells.
 * UpdateArrows and ResetArrows share the idle images that CreateArrowsWithFlags picks, so the
 * arrows must be created first.
 */
#include "interface/scrollers/RBMOScroller.h"

#include "interface/buttons/RButton.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "vdriver/ShellServices.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {
// Presses the scroller hands its list itself, as the primary button.
constexpr int16_t kPrimaryButton = 0;
} // namespace

RBMOScroller::RBMOScroller(CListener* owner, uint32_t itemMessage)
    : RScroller(owner, itemMessage, 1, kStageFlags) {}

RBMOScroller::~RBMOScroller() {
    DeleteSprite(&dragSprite_);
}

int16_t RBMOScroller::Setup(int16_t layoutImage, int16_t arrowBase, int16_t cellImageBase) {
    return SetupSprite(layoutImage, arrowBase, cellImageBase, kSpriteFlags);
}

void RBMOScroller::CreateArrows() {
    CreateArrowsWithFlags(kSpriteFlags);
}

void RBMOScroller::CreateArrowsWithFlags(uint32_t spriteFlags) {
    BuildArrows(spriteFlags, true);
    // An alternate base of 500 gives forward 500 and back 501. Without one, the back arrow idles
    // on the first arrow image and the forward arrow kForwardArrowImages later. The alternate base
    // must be set before this runs.
    forwardIdle_ =
        alternateBase_ ? alternateBase_ : int16_t(ArrowImageBase() + kForwardArrowImages);
    backIdle_ = alternateBase_ ? int16_t(alternateBase_ + 1) : ArrowImageBase();
}

// ---- scrolling -----------------------------------------------------------------------

void RBMOScroller::ScrollToItem(int16_t index) {
    SetTop(TopToShowItem(Page(), index));
    if (arrowsShown_) UpdateArrows();
    Redraw();
}

void RBMOScroller::Scroll(bool forward) {
    SetTop(TopAfterScroll(Page(), forward));
    DeleteSprite(&dragSprite_);
    Redraw();
    UpdateControls(kControlsOn);
}

void RBMOScroller::SetTopIndex(int16_t index) {
    SetTop(TopForIndex(Page(), index));
    if (arrowsShown_) UpdateArrows();
    Redraw();
}

void RBMOScroller::Redraw() {
    vdInvalidateRect(Bounds());
    RScroller::Redraw();
}

// ---- the controls --------------------------------------------------------------------

void RBMOScroller::UpdateControls(int16_t state) {
    // DeactivateCells also sets cellsOff_, so a later kControlsOn leaves the cells off until
    // SetCellsOff(false) or ActivateCells clears it.
    if (state != kControlsOn) {
        DeactivateCells();
        ResetArrows();
        return;
    }
    cellsOff_ ? DeactivateCells() : ActivateCells();
    // Stores the same index again, but through the virtual call, so a subclass that overrides it
    // can react to the new page.
    SetSelectedItem(GetSelectedItem());
    UpdateArrows();
}

void RBMOScroller::ActivateCells() {
    if (HotSpots()) HotSpots()->RestartHover();
    ActivateFilledCells();
    cellsActive_ = 1;
    cellsOff_ = 0;
}

void RBMOScroller::DeactivateCells() {
    if (HotSpots()) HotSpots()->RestartHover();
    SetAllCellsActive(false);
    cellsActive_ = 0;
    cellsOff_ = 1;
}

void RBMOScroller::UpdateArrows() {
    const RScrollPage page = Page();
    ShowArrowLooks(BackArrowUsable(page), ForwardArrowUsable(page), backIdle_, forwardIdle_, true);
    arrowsShown_ = 1;
}

void RBMOScroller::ResetArrows() {
    // Indexed by the arrow's number, so the order must match kForward and kBack.
    const int16_t idle[2] = {forwardIdle_, backIdle_};
    for (int n : {kForward, kBack}) {
        RButton* arrow = Arrow(n);
        if (!arrow) continue;
        arrow->SetBitmapID(RButton::kNormal, idle[n]);
        arrow->SetHotSpotActive(false);
        arrow->Draw();
    }
    arrowsShown_ = 0;
}

void RBMOScroller::SetCellsAcceptDoubleClick(bool on) {
    for (int16_t n = 0; n < CellCount(); ++n)
        if (RHotSpotItem* item = CellHotSpot(n)) item->SetAcceptsDoubleClicks(on);
}

// ---- messages ------------------------------------------------------------------------

void RBMOScroller::ListenToMessage(RMessage& message, int) {
    const uint32_t id = message.messageId;
    if (id == kBackArrow || id == kForwardArrow) {
        Scroll(id == kForwardArrow);
        return;
    }
    // The double-click bit is masked for the test and put back for the owner. With top 8, a press
    // on cell 3 reports item 11.
    if ((id & ~kDoubleClickBit) == kCellPressed) {
        const int16_t item = int16_t(GetTopIndex() + message.value);
        SetSelectedItem(item);
        PostToOwner(ItemMessage() | (id & kDoubleClickBit), this, item, message.tag);
        return;
    }
    if ((id == kBackArrowHover || id == kForwardArrowHover) && dragHoverScrolling_ && HotSpots()) {
        // The arrow under the pointer is pressed while the hover lasts, so
        // it repeats as if held.
        if (message.value == 1)
            HotSpots()->MouseDown(kPrimaryButton, GetMouseInCanvas(), 0, 0);
        else if (message.value == 0)
            HotSpots()->MouseUp(kPrimaryButton, GetMouseInCanvas());
    }
}

} // namespace Pictorion
