/*
 * Scrolls through pages of bitmaps and draws each centred in its cell, with variants that tint a
 * shape in the current colour or accept double clicks. The setup methods lay out the cells, fill
 * items_, switch the controls on, show the selection and then register for input. items_ has one
 * pointer for each position, while loaded_ keeps those the scroller loaded itself and has to
 * dispose of; bitmaps handed in by a caller are never disposed of here. Return is turned into a
 * double-click cell message, so keyboard and mouse share one path.
 */
#include "interface/scrollers/RBitmapScroller.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/regions.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/pickers/PaintColour.h"
#include "vdriver/vdCore.h"

#include <algorithm>

namespace Pictorion {

RBitmapScroller::RBitmapScroller(CListener* owner, int32_t smallCursors, uint32_t stageFlags)
    : RScroller(owner, 0, smallCursors, stageFlags | kAddedStageFlags) {}

RBitmapScroller::~RBitmapScroller() {
    if (alternateBase_) DeleteSprite(&alternateSprite_);
    // The item pointers go before the bitmaps they point to are disposed of. Bitmaps from SetItems
    // are merely dropped.
    items_.clear();
    releaseLoaded();
}

void RBitmapScroller::releaseLoaded() {
    for (void* bitmap : loaded_)
        DisposeBitmapData(bitmap);
    loaded_.clear();
}

// ---- set-up ------------------------------------------------------------------------

int16_t RBitmapScroller::SetupWithIds(int16_t layoutImage, int16_t arrowBase,
                                      int16_t cellImageBase, const std::vector<int16_t>& ids) {
    SetupCells(layoutImage, arrowBase, cellImageBase);
    loadItems(ids);
    SetItemCount(int16_t(items_.size()));
    UpdateControls(kControlsOn);
    ShowSelection(GetSelectedIndex());
    Register(kInputMask);
    return CellCount();
}

int16_t RBitmapScroller::SetupWithBitmaps(int16_t layoutImage, int16_t arrowBase,
                                          int16_t cellImageBase,
                                          const std::vector<void*>& bitmaps) {
    Setup(layoutImage, arrowBase, cellImageBase);
    // SetItems sets the count and updates the controls itself, so unlike SetupWithIds no separate
    // call follows.
    SetItems(bitmaps);
    ShowSelection(GetSelectedIndex());
    Register(kInputMask);
    return CellCount();
}

int16_t RBitmapScroller::SetupWithIdsAndArrows(int16_t layoutImage, int16_t arrowBase,
                                               int16_t alternateBase, int16_t cellImageBase,
                                               const std::vector<int16_t>& ids) {
    // Set before the setup, because CreateArrows derives the idle images and the alternate sprite
    // from it.
    alternateBase_ = alternateBase;
    return SetupWithIds(layoutImage, arrowBase, cellImageBase, ids);
}

int16_t RBitmapScroller::SetupWithBitmapsAndArrows(int16_t layoutImage, int16_t arrowBase,
                                                   int16_t alternateBase, int16_t cellImageBase,
                                                   const std::vector<void*>& bitmaps) {
    alternateBase_ = alternateBase;
    return SetupWithBitmaps(layoutImage, arrowBase, cellImageBase, bitmaps);
}

// An alternate base of 700 gives forward idle image 700, back idle image 701 and the alternate
// sprite 702. An earlier alternate sprite is deleted first, so the arrows can be created again.
void RBitmapScroller::CreateArrows() {
    RScroller::CreateArrows();
    forwardIdle_ =
        alternateBase_ ? alternateBase_ : int16_t(ArrowImageBase() + kForwardArrowImages);
    backIdle_ = alternateBase_ ? int16_t(alternateBase_ + 1) : ArrowImageBase();
    if (!alternateBase_) return;
    DeleteSprite(&alternateSprite_);
    alternateSprite_ = voCreate(kAlternateSpriteFlags, int16_t(alternateBase_ + 2), nullptr);
}

// ---- the items -----------------------------------------------------------------------

// Each id's 'tBMP' from the open archives, out of its archive, unpacked
// and locked; a missing one leaves an empty item and the loading goes on.
void RBitmapScroller::loadItems(const std::vector<int16_t>& ids) {
    // Cleared before releaseLoaded, so no item is left pointing at a disposed bitmap.
    items_.clear();
    releaseLoaded();
    for (int16_t id : ids) {
        void* bitmap = LoadBitmapResource(uint16_t(id));
        if (bitmap) loaded_.push_back(bitmap);
        // Null is stored too, to keep item numbers equal to positions in ids: if the second of
        // three is missing, the third is still item 2. Only real bitmaps enter loaded_.
        items_.push_back(bitmap);
    }
}

// While busy_ is set, KeyDown and KeyUp swallow keys, so none acts on a half-changed list. Bitmaps
// loaded earlier stay in loaded_ until the next load or the destructor.
void RBitmapScroller::SetItems(const std::vector<void*>& bitmaps) {
    busy_ = 1;
    items_ = bitmaps;
    // Item numbers are 16-bit, so the count stops at 32767 even when the list is longer.
    SetItemCount(int16_t(std::min<size_t>(items_.size(), INT16_MAX)));
    Reset();
    UpdateControls(kControlsOn);
    busy_ = 0;
}

void RBitmapScroller::SetItemsFromList(const std::vector<int16_t>& ids) {
    busy_ = 1;
    loadItems(ids);
    SetItemCount(int16_t(std::min<size_t>(items_.size(), INT16_MAX)));
    Reset();
    UpdateControls(kControlsOn);
    busy_ = 0;
}

// Returns 1 only if the item changed; null, an index out of range or the same pointer gives 0. It
// neither redraws nor takes ownership, so the caller must do the first and keep the bitmap alive.
int16_t RBitmapScroller::SetItemBitmap(int16_t n, void* bitmap) {
    if (!bitmap || n < 0 || size_t(n) >= items_.size() || items_[size_t(n)] == bitmap) return 0;
    items_[size_t(n)] = bitmap;
    return 1;
}

// Null means either an index out of range or an empty item; DrawItem skips both.
void* RBitmapScroller::GetItemBitmap(int16_t n) const {
    if (n < 0 || size_t(n) >= items_.size()) return nullptr;
    return items_[size_t(n)];
}

// ---- the controls --------------------------------------------------------------------

void RBitmapScroller::UpdateControls(int16_t state) {
    // Both arrows stay unusable unless the controls are on. Switching off stops the hot spots'
    // animations but does not deactivate the cells here.
    bool backUsable = false, forwardUsable = false;
    if (state == kControlsOn) {
        if (HotSpots()) HotSpots()->RestartHover();
        ActivateFilledCells();
        const RScrollPage page = Page();
        backUsable = BackArrowUsable(page);
        forwardUsable = ForwardArrowUsable(page);
    } else if (HotSpots()) {
        HotSpots()->StopAnimations();
    }
    ShowArrowLooks(backUsable, forwardUsable, backIdle_, forwardIdle_,
                   state == kControlsOn);
}

void RBitmapScroller::showAlternateOverlay() {
    if (alternateBase_) voCreateOverlay(int16_t(alternateBase_ + 2), nullptr, false, nullptr, 0, 0);
}

void RBitmapScroller::Hide() {
    showAlternateOverlay();
    RScroller::Hide();
}

void RBitmapScroller::Show() {
    showAlternateOverlay();
    RScroller::Show();
}

// ---- input -----------------------------------------------------------------------------

bool RBitmapScroller::ignoresKeys(wkxKeyWord key) const {
    // A key with modifiers is not a single character.
    return !IsEnabled() || (key & 0xFFFF) >= 256 || GetSelectedIndex() < 0 || items_.empty();
}

int16_t RBitmapScroller::KeyDown(wkxKeyWord key) {
    if (busy_) return 1;
    if (ignoresKeys(key) || KeyWordCode(key) != kKeyReturn) return 0;
    // Bring the selection's page into view, then report the selection as
    // a double click.
    const int16_t cells = std::max<int16_t>(1, CellCount());
    const int16_t selected = GetSelectedIndex();
    // Rounds down to a whole page: with 12 cells, selection 17 gives 17 - 5 = 12. The max above
    // keeps the remainder from dividing by zero.
    const int16_t pageStart = int16_t(selected - selected % cells);
    if (GetTopIndex() != pageStart) {
        // The top is set one step short and Scroll makes the last step, along with its usual
        // updates: for page start 12 and step 6 it begins from 6.
        SetTop(int16_t(pageStart - ScrollStep()));
        Scroll(true);
    }
    // The message carries the cell, not the item: selection 17 on a page starting at 12 is cell 5.
    // It must be built after the scroll, when the top is final.
    RMessage press(kCellPressed | kDoubleClickBit, nullptr, int16_t(selected - GetTopIndex()));
    press.tag = uint32_t(GetMouseInCanvas());
    ListenToMessage(press, 0);
    return 1;
}

// Left and right are taken without any action. Up and down release the back or forward arrow, but
// only if it is still pressed and there are more items than cells.
int16_t RBitmapScroller::KeyUp(wkxKeyWord key) {
    if (busy_) return 1;
    if (ignoresKeys(key)) return 0;
    const uint8_t code = KeyWordCode(key);
    if (code == kKeyLeft || code == kKeyRight) return 1;
    if (code != kKeyUp && code != kKeyDown) return 0;
    if (CellCount() < GetItemCount()) {
        RButton* arrow = Arrow(code == kKeyUp ? kBack : kForward);
        if (arrow && arrow->State() == RButton::kPressed)
            arrow->OnHotSpotEvent(RButton::kEventReset, 1);
    }
    return 1;
}

int16_t RBitmapScroller::MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                                   int32_t tripleClick) {
    return HotSpots() ? HotSpots()->MouseDown(button, point, doubleClick, tripleClick) : 0;
}

int16_t RBitmapScroller::MouseUp(int16_t button, int32_t point) {
    return HotSpots() ? HotSpots()->MouseUp(button, point) : 0;
}

// ---- drawing -------------------------------------------------------------------------

dcPoint RBitmapScroller::CentredIn(const dcRect& cell, const void* bitmap) {
    // A cell from 10 to 110 and a width of 40 give 60 - 20 = 40. A bitmap wider than the cell
    // starts outside it: width 140 gives -10.
    const bmHeader h = bmReadHeader(bitmap);
    return {int16_t((cell.left + cell.right) / 2 - h.width / 2),
            int16_t((cell.top + cell.bottom) / 2 - h.height / 2)};
}

void RBitmapScroller::DrawItem(int16_t index, const dcRect& cell, memObject*) {
    const void* bitmap = GetItemBitmap(index);
    if (!bitmap) return;
    const dcPoint at = CentredIn(cell, bitmap);
    dcDrawBitmap(bitmap, at.x, at.y, 8);
}

// Adds the three channels and compares with the limit; a sum exactly at the limit still gets
// white.
dcColor AlphaScrollerBackground(dcColor paint) {
    const int sum = dcColorRed(paint) + dcColorGreen(paint) + dcColorBlue(paint);
    return sum <= RAlphaBitmapScroller::kLightColourSum ? dcColorFromRGB(255, 255, 255)
                                                        : dcColorFromRGB(100, 100, 100);
}

// The shape, tinted in the paint colour, on white (grey for a light
// colour), inside the cell less a margin of 4.
void RAlphaBitmapScroller::DrawItem(int16_t index, const dcRect& cell, memObject* clip) {
    const void* bitmap = GetItemBitmap(index);
    if (!bitmap) return;
    dcRect inner{int16_t(cell.left + kInset), int16_t(cell.top + kInset),
                 int16_t(cell.right - kInset), int16_t(cell.bottom - kInset)};
    // Centred in the whole cell; the margin is equal on all sides, so the centre is that of the
    // inner area too.
    const dcPoint at = CentredIn(cell, bitmap);
    // Without a clip the stage's dirty region stands in, and a cell that doesn't touch the area's
    // bounds is skipped. With neither, the cell is drawn untested.
    memObject* area = clip;
    if (!area)
        if (vdState* stage = vdGetState()) area = stage->dirtyRegion;
    if (area) {
        const dcRect bounds = vdRegionBounds(area);
        if (!rectSect(inner, bounds)) return;
    }
    const dcColor paint = GetCurrentColour();
    dcFillRect(inner, AlphaScrollerBackground(paint), 0);
    // A 32-bit shape is a tint mask; an 8-bit one a coverage mask.
    const bool tint = bmDepthCode(bmReadHeader(bitmap).format) == bmDepth32;
    DrawBitmapData(at.x, at.y, bitmap, paint, tint ? 9 : 8, &inner);
}

// Done as each hot spot is added, so no later pass over the cells is needed. A null item is passed
// back as it is.
RHotSpotItem* RDblClckBitmapScroller::AddCellHotSpot(HSInfo& description) {
    RHotSpotItem* item = RBitmapScroller::AddCellHotSpot(description);
    if (item) item->SetAcceptsDoubleClicks(true);
    return item;
}

} // namespace Pictorion
