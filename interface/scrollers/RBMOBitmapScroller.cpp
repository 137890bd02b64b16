/*
 * Keeps the slides' thumbnails, second bitmaps and labels in three vectors indexed by slide, and
 * maps them onto a scrolling window of cells, where cell c shows slide GetTopIndex() + c.
 * SetupStrip comes first, because it makes the cells and two of the fonts; SetupSlideControls then
 * adds the controls sprite and the first button group, and the other set-up calls add further
 * groups. Edits that add or remove a slide change the vectors and pass the new length to the base
 * through SetItemCount. Which buttons respond is worked out from the selection, the top index and
 * controlsMode_.
 */
#include "interface/scrollers/RBMOBitmapScroller.h"

#include "framework/global/globals.h"
#include "framework/graphics/dcText.h"
#include "framework/graphics/regions.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/scrollers/BuilderSteps.h"
#include "interface/slideshows/RSlideShowDocument.h"
#include "interface/text/StringList.h"
#include "vdriver/vdCore.h"

#include "platform/core/bundle/Bundle.h"

#include <utility>

namespace Pictorion {

namespace {
constexpr const char* kFontFamily = "Lucida Grande";
constexpr int16_t kCellAutoHelp = 183;
constexpr int16_t kCellExtendedHelp = 164;
constexpr int16_t kArrowAutoHelp = 159;
constexpr int16_t kArrowExtendedHelp = 160;
constexpr uint32_t kAllEvents = 0xFFFFFFFFu;
// The per-slide groups: messages 18356 to 18359, help ids 166 to 168 and 165.
constexpr int kOverlayGroup = 0;
constexpr int kLabelGroup = 1;
constexpr int kThirdGroup = 2;
constexpr int kSlideButtonGroup = 3;
// Indexed by the group constants above, which also index groups_, so the order here has to follow
// them.
constexpr int16_t kGroupHelp[4] = {166, 167, 168, 165};

void freeBitmap(void*& bitmap) {
    DisposeBitmapData(bitmap);
    bitmap = nullptr;
}
} // namespace

RBMOBitmapScroller::RBMOBitmapScroller(CListener* owner, uint32_t itemMessage)
    : RBMOScroller(owner, itemMessage), owner_(owner) {}

// Unregister undoes the Register of SetupStrip before anything is torn down. The sprites go before
// the bitmaps, since the controls sprite's link points back to this strip and its drawing reads
// them. The overlay, label, third and slide-button bitmaps are not disposed here, only the
// per-slide ones.
RBMOBitmapScroller::~RBMOBitmapScroller() {
    Unregister();
    DeleteSprite(&slideDrag_);
    DeleteSprite(&highlight_);
    DeleteSprite(&controlsSprite_);
    for (size_t n = 0; n < thumbnails_.size(); ++n)
        freeSlide(n);
    for (void* bitmap : slideBitmaps_)
        DisposeBitmapData(bitmap);
    // A font handle of 0 was never made: numberFont_, for one, exists only after
    // SetupSlideControls.
    for (uint32_t font : {labelFont_, smallFont_, numberFont_})
        if (font) dcDisposeFont(font);
}

void RBMOBitmapScroller::freeSlide(size_t n) {
    if (n < thumbnails_.size()) freeBitmap(thumbnails_[n]);
}

// ---- set-up ----------------------------------------------------------------------------

int16_t RBMOBitmapScroller::SetupStrip(int16_t layoutImage, int16_t arrowBase,
                                       int16_t cellImageBase, int16_t markerImageBase,
                                       const std::vector<void*>& thumbnails,
                                       int16_t alternateArrowBase) {
    // Setup has to run before the calls that use CellCount or CellHotSpot, and the regions have to
    // be read before the loop that derives each cell's alternate rectangle from layout_[0].
    SetAlternateArrowBase(alternateArrowBase);
    Setup(layoutImage, arrowBase, cellImageBase);
    labelFont_ = dcNewFont(kFontFamily, 12, dcStyleBold);
    smallFont_ = dcNewFont(kFontFamily, 11, 0);
    SetCellHelp(kCellAutoHelp, kCellExtendedHelp, 0, true);
    SetArrowAutoHelp(kArrowAutoHelp, kArrowAutoHelp);
    SetArrowExtendedHelp(kArrowExtendedHelp, kArrowExtendedHelp);
    SetHighlightImageBase(markerImageBase);
    SetCellsAcceptDoubleClick(true);
    for (int n = 0; n < 3; ++n)
        layout_[n] = readRegion(int16_t(kThumbnailRegion + n));
    for (int16_t c = 0; c < CellCount(); ++c)
        if (RHotSpotItem* item = CellHotSpot(c)) item->SetAlternateRect(AreaInCell(c, layout_[0]));
    SetSlides(thumbnails);
    Register(kAllEvents);
    return CellCount();
}

// An id without a region gives an empty rectangle. AreaInCell takes that as the whole cell, while
// the drawing code leaves out the number or the name whose area is empty. The region is only
// needed for its bounds, so it is disposed at once.
dcRect RBMOBitmapScroller::readRegion(int16_t id) const {
    bool found = false;
    memObject* region = LoadLayoutRegion(id, &found);
    if (!region) return {};
    const dcRect bounds = vdRegionBounds(region);
    rgnDispose(region);
    return bounds;
}

// Shifts an area given in cell coordinates to the cell's place. With a cell whose left is 200 and
// an area from 10 to 50, the result runs from 210 to 250. The area is not clipped to the cell.
dcRect RBMOBitmapScroller::AreaInCell(int16_t cell, const dcRect& area) const {
    const dcRect r = GetCellRect(cell);
    if (rectIsEmpty(area)) return r;
    return {int16_t(r.left + area.left), int16_t(r.top + area.top), int16_t(r.left + area.right),
            int16_t(r.top + area.bottom)};
}

// The cells' hot spots of the base, each also telling its hover: 1381 +
// the cell.
RHotSpotItem* RBMOBitmapScroller::AddCellHotSpot(HSInfo& description) {
    // Cell 3 reports its hover as 1384. addGroup calls the base's version directly, so the
    // per-slide buttons do not get these hover messages.
    description.hoverMessage = int16_t(kFirstCellHover + description.value);
    return RBMOScroller::AddCellHotSpot(description);
}

// Fills the overlay group's rectangles without making hot spots. SetupSlideControls calls it
// before addGroup, which gets no layout image for this group and so relies on the rectangles
// measured here. They are cleared first, so that a layout with fewer places leaves no old ones
// behind, and a negative count becomes 0.
void RBMOBitmapScroller::MeasureControls(int16_t image) {
    Group& g = groups_[kOverlayGroup];
    for (dcRect& r : g.rects)
        r = {};
    const int16_t count = vdGetImageRects(image, g.rects, kMaxCells);
    layoutCount_ = count < 0 ? int16_t(0) : count;
    g.count = layoutCount_;
}

// Makes one hot spot per cell for a button group. The places come from one of three sources: the
// layout image, rectangles already in the group when layoutImage is 0, or one region per cell when
// regionBase is set. Without a hot-spot list the group keeps its rectangles but no items, and
// groupItem then answers null.
void RBMOBitmapScroller::addGroup(Group& group, uint32_t message, int16_t help,
                                  int16_t layoutImage, int16_t hoverImageBase,
                                  int16_t regionBase) {
    group.message = message;
    if (layoutImage) {
        const int16_t count = vdGetImageRects(layoutImage, group.rects, kMaxCells);
        group.count = count < 0 ? int16_t(0) : count;
    }
    if (!HotSpots()) return;
    RHotSpotItem* first = nullptr;
    // Runs from the last cell down to cell 0, so that `first` ends up as cell 0's item, the one
    // groupItem counts from.
    for (int16_t n = int16_t(CellCount() - 1); n >= 0; --n) {
        HSInfo info(SmallCursors() != 0);
        info.kind = kCellKind;
        info.message = int32_t(message);
        info.value = n;
        info.holdValue = n;
        // A base of 0 means no hover image at all; otherwise a base of 300 gives cell 2 image 302.
        info.hoverImage = hoverImageBase ? int16_t(hoverImageBase + n) : int16_t(0);
        if (regionBase) {
            bool found = false;
            info.region = LoadLayoutRegion(int16_t(regionBase + n), &found);
            // The bounds are kept as well because drawCell centres the button's glow on them. The
            // region itself goes on to the hot spot through info and is not disposed here.
            if (info.region) group.rects[n] = vdRegionBounds(info.region);
        } else {
            info.rect = n < group.count ? group.rects[n] : dcRect{};
        }
        RHotSpotItem* item = RBMOScroller::AddCellHotSpot(info);
        if (!item) continue;
        item->SetHelpIds(help, help);
        item->SetAcceptsDoubleClicks(true);
        first = item;
    }
    if (regionBase) group.count = CellCount();
    group.first = first;
}

// Finds a cell's button by its distance from cell 0's item, so a group's items have to stay next
// to each other and in cell order in the hot-spot list. The position is looked up on each call,
// which keeps it right when other items are added in front of the group.
RHotSpotItem* RBMOBitmapScroller::groupItem(const Group& group, int16_t cell) const {
    if (!group.first || !HotSpots() || cell < 0 || cell >= CellCount()) return nullptr;
    const int32_t first = HotSpots()->IndexOf(group.first);
    return first < 0 ? nullptr : HotSpots()->GetItem(first + cell);
}

void RBMOBitmapScroller::setGroupActive(const Group& group, bool on) {
    for (int16_t c = 0; c < CellCount(); ++c) {
        RHotSpotItem* item = groupItem(group, c);
        if (!item) continue;
        // Cells past the last slide stay off even when the group is switched on. With 10 slides
        // and top index 8, cells 0 and 1 are activated, and cell 2 (8 + 2 = 10) is not.
        const bool holdsSlide = GetTopIndex() + c < GetItemCount();
        on && holdsSlide ? item->Activate() : item->Deactivate();
    }
}

void RBMOBitmapScroller::SetupSlideControls(void* overlay, int16_t controlsLayoutImage,
                                            int16_t overlayImage,
                                            const std::vector<void*>& slideBitmaps) {
    // Removing the old sprite first lets this be called again without leaving two control layers.
    DeleteSprite(&controlsSprite_);
    controlsSprite_ = voCreate(kStripSpriteFlags, kControlsImage, nullptr);
    if (vObject* sprite = LiveSprite(controlsSprite_)) {
        // The drawing callback is static and finds its strip through this link, so the link has to
        // be set before the sprite is drawn.
        LinkSprite(sprite).userData = this;
        voSetCallbacks(sprite, nullptr, voUpdate, drawControls);
        if (SpriteId()) voMoveRelativeById(controlsSprite_, true, SpriteId());
    } else {
        controlsSprite_ = 0;
    }
    overlay_ = overlay;
    overlayImage_ = overlayImage;
    MeasureControls(controlsLayoutImage);
    controlsStrings_ = std::make_unique<StringList>();
    controlsStrings_->Load(kControlsStrings);
    addGroup(groups_[kOverlayGroup], kOverlayButton, kGroupHelp[kOverlayGroup], 0, overlayImage,
             0);
    SetSlideBitmaps(slideBitmaps);
    numberFont_ = dcNewFont(kFontFamily, 9, dcStyleBold);
    for (int16_t c = 0; c < CellCount(); ++c)
        if (RHotSpotItem* item = CellHotSpot(c)) item->SetHoverAnchor(controlsSprite_, 0);
    // Until this is set, UpdateControls stops after the base's part. The calls above therefore
    // leave the groups alone, and the UpdateControls below is the first to switch them.
    slideControls_ = 1;
    controlsRect_ = readRegion(kSecondBitmapRegion);
    UpdateControls(kControlsOn);
}

void RBMOBitmapScroller::SetupLabels(void* bitmap, int16_t layoutImage, int16_t hoverImageBase,
                                     const std::vector<std::string>& labels) {
    labelBitmap_ = bitmap;
    // The group is added before SetLabels, whose UpdateControls can then set the new buttons to
    // the current mode.
    addGroup(groups_[kLabelGroup], kLabelButton, kGroupHelp[kLabelGroup], layoutImage,
             hoverImageBase, 0);
    labelStrings_ = std::make_unique<StringList>();
    labelStrings_->Load(kLabelStrings);
    SetLabels(labels);
}

void RBMOBitmapScroller::SetupThirdButtons(void* bitmap, int16_t layoutImage,
                                           int16_t hoverImageBase) {
    thirdBitmap_ = bitmap;
    addGroup(groups_[kThirdGroup], kThirdButton, kGroupHelp[kThirdGroup], layoutImage,
             hoverImageBase, 0);
    UpdateControls(kControlsOn);
}

void RBMOBitmapScroller::SetupSlideButtons(void* bitmap, int16_t regionBase,
                                           int16_t hoverImageBase) {
    slideButtonBitmap_ = bitmap;
    addGroup(groups_[kSlideButtonGroup], kSlideButton, kGroupHelp[kSlideButtonGroup], 0,
             hoverImageBase, regionBase);
    // All of this group's buttons start off, and retargetSlideButton then activates at most one,
    // that of the selected slide.
    setGroupActive(groups_[kSlideButtonGroup], false);
    retargetSlideButton();
}

// ---- the slides ------------------------------------------------------------------------

void RBMOBitmapScroller::SetSlides(const std::vector<void*>& thumbnails) {
    itemsReplaced_ = 1;
    // Copies the pointers, not the bitmaps: from here on the strip disposes them in its
    // destructor, DeleteSlide, CloseGap and SetItem.
    thumbnails_ = thumbnails;
    SetItemCount(int16_t(thumbnails_.size()));
    Reset();
    UpdateControls(kControlsOn);
}

void* RBMOBitmapScroller::GetThumbnail(int16_t n) const {
    return n >= 0 && size_t(n) < thumbnails_.size() ? thumbnails_[size_t(n)] : nullptr;
}

void RBMOBitmapScroller::InsertThumbnail(const std::vector<void*>& thumbnails, int16_t index) {
    // Takes only the first bitmap of the vector. An index out of range appends: with 5 slides,
    // both -1 and 9 insert at place 5.
    if (thumbnails.empty()) return;
    const size_t at = index < 0 || size_t(index) > thumbnails_.size() ? thumbnails_.size()
                                                                      : size_t(index);
    thumbnails_.insert(thumbnails_.begin() + long(at), thumbnails.front());
    SetItemCount(int16_t(thumbnails_.size()));
    Redraw();
}

void RBMOBitmapScroller::RemoveThumbnail(int16_t index) {
    if (index < 0 || size_t(index) >= thumbnails_.size()) return;
    thumbnails_.erase(thumbnails_.begin() + index);
    SetItemCount(int16_t(thumbnails_.size()));
    Redraw();
}

void RBMOBitmapScroller::SwapSlides(int16_t a, int16_t b) {
    const auto count = int16_t(thumbnails_.size());
    if (a < 0 || b < 0 || a >= count || b >= count) return;
    std::swap(thumbnails_[size_t(a)], thumbnails_[size_t(b)]);
    // The bitmaps and labels may be shorter than the thumbnails, so each list is checked on its
    // own and swapped only if it holds both places.
    if (slideControls_) {
        if (size_t(std::max(a, b)) < slideBitmaps_.size())
            std::swap(slideBitmaps_[size_t(a)], slideBitmaps_[size_t(b)]);
        if (size_t(std::max(a, b)) < labels_.size())
            std::swap(labels_[size_t(a)], labels_[size_t(b)]);
    }
    Redraw();
}

void RBMOBitmapScroller::ClearSlides() {
    itemsReplaced_ = 0;
    thumbnails_.clear();
    SetItemCount(0);
    Reset();
    UpdateControls(kControlsOn);
}

void RBMOBitmapScroller::DeleteSlide(int16_t index) {
    if (index < 0 || size_t(index) >= thumbnails_.size()) return;
    const auto count = int32_t(thumbnails_.size());
    // Slides are numbered from 1 in the document, so the one behind `index` has number index + 2.
    // Deleting index 1 of 5 moves slides 3 to 5 down by one. The count is the one from before the
    // erase.
    if (RSlideShowDocument* doc = document())
        doc->RenumberSlides(int16_t(index + 2), int16_t(count), -1);
    freeSlide(size_t(index));
    thumbnails_.erase(thumbnails_.begin() + index);
    SetItemCount(int16_t(thumbnails_.size()));
    // Works from the old count together with the current selection and top index, so it has to
    // come before either of those is changed.
    const StripAfterDelete after =
        StripAfterDeleting(GetSelectedItem(), GetTopIndex(), count, CellCount());
    // The highlight sprite is dropped only if the selection really moves.
    if (after.selection != GetSelectedItem()) {
        DeleteSprite(&highlight_);
        RBMOScroller::SetSelectedItem(after.selection);
    }
    SetTop(int16_t(after.top));
    if (slideControls_) {
        if (size_t(index) < slideBitmaps_.size()) {
            DisposeBitmapData(slideBitmaps_[size_t(index)]);
            slideBitmaps_.erase(slideBitmaps_.begin() + index);
        }
        if (size_t(index) < labels_.size()) labels_.erase(labels_.begin() + index);
    }
    Redraw();
}

// Renumbers and frees as DeleteSlide does, but leaves the selection and the top index as they are.
// The bitmaps are disposed before closeUp erases their pointers, since nothing could reach them
// afterwards.
void RBMOBitmapScroller::CloseGap(int16_t index) {
    if (index < 0 || size_t(index) >= thumbnails_.size()) return;
    const auto count = int16_t(thumbnails_.size());
    if (RSlideShowDocument* doc = document()) doc->RenumberSlides(int16_t(index + 2), count, -1);
    // The dropped slide's bitmaps are the strip's: freed as they leave.
    freeSlide(size_t(index));
    if (size_t(index) < slideBitmaps_.size()) DisposeBitmapData(slideBitmaps_[size_t(index)]);
    auto closeUp = [index](auto& items) {
        if (size_t(index) < items.size()) items.erase(items.begin() + index);
    };
    closeUp(thumbnails_);
    closeUp(slideBitmaps_);
    closeUp(labels_);
    SetItemCount(int16_t(thumbnails_.size()));
    Redraw();
}

void RBMOBitmapScroller::SetSlideBitmaps(const std::vector<void*>& bitmaps) {
    slideBitmaps_ = bitmaps;
    if (vObject* sprite = LiveSprite(controlsSprite_))
        voSetImage(sprite, kControlsImage, nullptr, true);
    UpdateControls(kControlsOn);
}

void RBMOBitmapScroller::SetLabels(const std::vector<std::string>& labels) {
    labels_ = labels;
    if (vObject* sprite = LiveSprite(controlsSprite_))
        voSetImage(sprite, kControlsImage, nullptr, true);
    UpdateControls(kControlsOn);
}

void RBMOBitmapScroller::SetItem(int16_t n, void* bitmap) {
    if (n < 0 || size_t(n) >= thumbnails_.size()) return;
    // Storing the bitmap that is already there must not dispose it, or the slot would keep a dead
    // pointer.
    if (thumbnails_[size_t(n)] != bitmap) DisposeBitmapData(thumbnails_[size_t(n)]);
    thumbnails_[size_t(n)] = bitmap;
    Redraw();
}

void RBMOBitmapScroller::SetItemBitmap(int16_t n, void* bitmap) {
    if (n < 0 || size_t(n) >= slideBitmaps_.size()) return;
    if (slideBitmaps_[size_t(n)] != bitmap) DisposeBitmapData(slideBitmaps_[size_t(n)]);
    slideBitmaps_[size_t(n)] = bitmap;
    Redraw();
}

void RBMOBitmapScroller::SetItemText(int16_t n, const std::string& text) {
    if (n < 0 || size_t(n) >= labels_.size()) return;
    labels_[size_t(n)] = text;
    Redraw();
}

// Takes n from 0, while the document counts pages from 1. Only the last extension is cut:
// "beach.old.jpg" gives "beach.old". A name whose only dot comes first, such as ".jpg", stays
// whole instead of becoming empty.
std::string RBMOBitmapScroller::SlideName(int16_t n) {
    RSlideShowDocument* doc = document();
    const RSlidePage page = doc ? doc->GetSlidePage(int16_t(n + 1)) : RSlidePage{};
    if (page.HasPicture()) {
        const std::string& name = page.name;
        const size_t dot = name.rfind('.');
        return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    }
    // The text is looked up once and kept, as this runs for every visible cell without a picture
    // on each drawing.
    if (!emptySlideFetched_) {
        emptySlideFetched_ = true;
        // The bundle's table keeps the slide shows' texts as "SlideShow.key".
        if (auto bundle = plat::Bundle::main())
            emptySlideText_ = bundle->localizedString("SlideShow.EmptySlide", "EmptySlide");
        else
            emptySlideText_ = "EmptySlide";
    }
    return emptySlideText_;
}

RSlideShowDocument* RBMOBitmapScroller::document() const {
    return CurrentSlideShowDocument();
}

// ---- the controls ----------------------------------------------------------------------

void RBMOBitmapScroller::ActivateCells() {
    ActivateFilledCells();
}

void RBMOBitmapScroller::DeactivateCells() {
    SetAllCellsActive(false);
}

void RBMOBitmapScroller::UpdateControls(int16_t state) {
    RBMOScroller::UpdateControls(state);
    if (!slideControls_) return;
    // The three groups are on only in the mode that shows buttons on all slides; in hover mode
    // this switches them off even for kControlsOn.
    const bool on = state == kControlsOn && controlsMode_ == kButtonsOnAll;
    for (int g : {kOverlayGroup, kLabelGroup, kThirdGroup})
        setGroupActive(groups_[g], on);
    retargetSlideButton();
    if (vObject* sprite = LiveSprite(controlsSprite_))
        voSetImage(sprite, kControlsImage, nullptr, true);
}

// Keeps at most one button of this group active, by switching the old one off before looking for
// the new. With slide 9 selected and top index 8 it picks cell 1; with slide 3 selected the cell
// would be -5, so none is picked. Outside hover mode, or during a drag, the button is remembered
// but not activated, and ActivateStrip can do that later.
void RBMOBitmapScroller::retargetSlideButton() {
    Group& g = groups_[kSlideButtonGroup];
    if (!g.first) return;
    if (slideButton_) slideButton_->Deactivate();
    slideButton_ = nullptr;
    const int32_t cell = GetSelectedItem() - GetTopIndex();
    if (GetSelectedItem() < 0 || cell < 0 || cell >= CellCount()) return;
    slideButton_ = groupItem(g, int16_t(cell));
    if (slideButton_ && controlsMode_ == kButtonsOnHover && !slideDrag_) slideButton_->Activate();
}

void RBMOBitmapScroller::ShowSlideControls(int32_t mode) {
    // Any value other than kButtonsOnAll counts as hover mode.
    controlsMode_ = mode == kButtonsOnAll ? kButtonsOnAll : kButtonsOnHover;
    if (vObject* sprite = LiveSprite(controlsSprite_)) voShow(sprite, false);
    if (controlsMode_ == kButtonsOnAll) {
        for (int g : {kOverlayGroup, kLabelGroup, kThirdGroup})
            setGroupActive(groups_[g], true);
        if (slideButton_) slideButton_->Deactivate();
    }
    Redraw();
}

void RBMOBitmapScroller::HideSlideControls() {
    if (vObject* sprite = LiveSprite(controlsSprite_)) voHide(sprite, true, false);
    for (int g : {kOverlayGroup, kLabelGroup, kThirdGroup})
        setGroupActive(groups_[g], false);
    if (slideButton_) slideButton_->Activate();
}

void RBMOBitmapScroller::ActivateStrip() {
    if (controlsMode_ == kButtonsOnAll)
        for (int g : {kOverlayGroup, kLabelGroup, kThirdGroup})
            setGroupActive(groups_[g], true);
    ActivateCells();
    if (controlsMode_ == kButtonsOnHover && slideButton_) slideButton_->Activate();
}

void RBMOBitmapScroller::DeactivateStrip() {
    for (int g : {kOverlayGroup, kLabelGroup, kThirdGroup})
        setGroupActive(groups_[g], false);
    DeactivateCells();
    if (slideButton_) slideButton_->Activate();
}

int16_t RBMOBitmapScroller::Wheel(int16_t axis, int16_t delta, int32_t point) {
    const int16_t taken = RScroller::Wheel(axis, delta, point);
    // Scrolling changes which slides the cells hold, so the buttons have to be matched to them
    // again. On the last page some cells may now be empty, and the selected slide may sit in
    // another cell or in none.
    if (taken && slideControls_) UpdateControls(kControlsOn);
    return taken;
}

} // namespace Pictorion
