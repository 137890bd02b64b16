/*
 * Shows a list of pictures as push buttons in the cells of a strip, and scrolls, selects, sorts
 * and drags them. The vectors buttons_ and records_ run in parallel: index n in both is one entry,
 * and n minus the top index is its cell. SetupButtons must run first, since it makes the hot spot
 * list, cells, strip sprite and label font that AddEntry and the draw callbacks use. Scroll starts
 * an animation, stripStep and stripDraw carry the buttons along with it, and stripEvent ends it
 * through finishScroll. Presses and drops are reported to the owner as messages.
 */
#include "interface/scrollers/RBBitmapScroller.h"

#include "framework/events/RMessage.h"
#include "framework/events/wkMessageQueue.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/dcText.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/scrollers/BuilderSteps.h"
#include "interface/scrollers/ScrollerShell.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

#include "platform/toolbox/Events.h"

#include <algorithm>

namespace Pictorion {

namespace {
constexpr const char* kFontFamily = "Lucida Grande";
constexpr uint32_t kAllEvents = 0xFFFFFFFFu;
constexpr uint16_t kCentred = 34;
constexpr int16_t kAttachToPointer = 4;
// The frame-step callback counts frames in rounds of four.
constexpr int16_t kFramesPerRound = 4;

// The cast is unchecked, so this is for the strip's own sprite, whose link must carry the
// scroller. A button's sprite carries an EntryRecord instead and goes through recordOf.
RBBitmapScroller* scrollerOf(const vObject* sprite) {
    const RSpriteLink* link = FindSpriteLink(sprite);
    return link ? static_cast<RBBitmapScroller*>(link->userData) : nullptr;
}

const RBBitmapScroller::EntryRecord* recordOf(const vObject* sprite) {
    const RSpriteLink* link = FindSpriteLink(sprite);
    return link ? static_cast<const RBBitmapScroller::EntryRecord*>(link->userData) : nullptr;
}

dcRect moved(const dcRect& r, dcPoint by) {
    return {int16_t(r.left + by.x), int16_t(r.top + by.y), int16_t(r.right + by.x),
            int16_t(r.bottom + by.y)};
}

// Moves the button so that its rectangle's corner is the place's.
void moveCornerTo(RButton* button, const dcRect& place) {
    // A button's position need not be its rectangle's corner, so the offset between them is kept.
    // With position (100, 50), rectangle corner (90, 40) and place (200, 60), the button moves to
    // (210, 70).
    const dcPoint p = button->Position();
    const dcRect& r = button->Rect();
    button->MoveTo({int16_t(place.left + p.x - r.left), int16_t(place.top + p.y - r.top)});
}
} // namespace

RBBitmapScroller::RBBitmapScroller(CListener* owner) : RBMOScroller(owner, 0) {}

// Buttons are deleted before the font because labelDraw reaches labelFont_ through their records.
RBBitmapScroller::~RBBitmapScroller() {
    Unregister();
    DeleteAllButtons();
    for (int16_t& sprite : frameSprites_)
        DeleteSprite(&sprite);
    if (labelFont_) dcDisposeFont(labelFont_);
}

// ---- set-up ----------------------------------------------------------------------------

int16_t RBBitmapScroller::SetupButtons(int16_t arrowBase, int16_t forwardAnimation,
                                       int16_t layoutImage, int16_t group,
                                       int16_t arrowFrameImage, int16_t alternateArrowBase) {
    MakeHotSpotList();
    InstallPrepareCallback();
    InstallDrawCallback();
    SetImageIds(kStripImage, arrowBase, 0);
    // One image serves twice: its layout gives the cells through MeasureCells, and it is played as
    // the animation for scrolling back.
    backAnimation_ = layoutImage;
    forwardAnimation_ = forwardAnimation;
    group_ = group;
    SetAlternateArrowBase(alternateArrowBase);
    // The cells are measured before the bounds, which are computed from them.
    SetCellCount(MeasureCells(layoutImage));
    SetBoundsRect(CellBounds());
    SetItemCount(0);
    MakeSprite(kStripFlags);
    // The callbacks need a live sprite. If none could be made they are left out, and Scroll later
    // moves the buttons without an animation.
    if (vObject* sprite = LiveSprite(SpriteId())) {
        voSetCallbacks(sprite, nullptr, stripStep, stripDraw);
        voSetEventCallbacks(sprite, stripEvent, nullptr);
    }
    labelFont_ = dcNewFont(kFontFamily, kLabelSize, dcStyleBold);
    buildArrows(arrowFrameImage);
    ResetArrows();
    UpdateArrows();
    // Registration comes last, when the cells, the sprite, the font and the arrows have been set
    // up.
    Register(kAllEvents);
    return CellCount();
}

void RBBitmapScroller::buildArrows(int16_t arrowFrameImage) {
    // The ids are swapped so that the button of images base to base + 2
    // still moves back.
    CreateArrowsWithFlags(kArrowFlags);
    for (int n : {kForward, kBack})
        if (RButton* arrow = Arrow(n); arrow && arrow->HotSpot())
            arrow->HotSpot()->SetHelpIds(kArrowHelp, kArrowHelp);
    // Zero means that the arrows have no frame, and frameSprites_ is left as it was.
    if (!arrowFrameImage) return;
    for (int k = 0; k < 2; ++k) {
        DeleteSprite(&frameSprites_[k]);
        frameSprites_[k] = voCreate(kArrowFlags, int16_t(arrowFrameImage + k), nullptr);
        // A failed creation is stored as 0, which the loop below and the destructor can test or
        // pass on like an unused slot.
        if (!LiveSprite(frameSprites_[k])) frameSprites_[k] = 0;
    }
    // Both arrows are placed relative to the second frame sprite, so this step is skipped when
    // that sprite is missing.
    for (int n : {kForward, kBack})
        if (RButton* arrow = Arrow(n); arrow && arrow->SpriteId() && frameSprites_[1])
            voMoveRelativeById(arrow->SpriteId(), true, frameSprites_[1]);
}

// ---- entries ---------------------------------------------------------------------------

RButton* RBBitmapScroller::Button(int16_t n) const {
    // A negative or too large index gives null. PressEntry and ReleaseEntry rely on this in place
    // of their own range checks.
    return n >= 0 && size_t(n) < buttons_.size() ? buttons_[size_t(n)].get() : nullptr;
}

const RBBitmapScroller::EntryRecord* RBBitmapScroller::Record(int16_t n) const {
    return n >= 0 && size_t(n) < records_.size() ? records_[size_t(n)].get() : nullptr;
}

void RBBitmapScroller::AddEntry(int16_t pictureImage, int16_t markerImageBase,
                                const RPictureEntry* entry, bool scroll) {
    if (!entry) return;
    SetHighlightImageBase(markerImageBase);
    // Cleared first so that no rectangle from the previous entry's picture remains if the call
    // below fills fewer of them.
    for (dcRect& r : labelRects_)
        r = {};
    vdGetImageRects(pictureImage, labelRects_, kMaxCells);

    auto record = std::make_unique<EntryRecord>();
    // The name is copied and cut, but the entry itself is only referred to, so the caller must
    // keep it alive as long as it is listed.
    record->name = CutOnCharacter(entry->name, DragRecord::kMaxName);
    record->entry = entry;
    record->scroller = this;

    ButtonInfo info;
    // A picture takes three consecutive image ids. With pictureImage 6000 the button uses 6000 and
    // 6001, and 6002 for the hover.
    info.images[0] = pictureImage;
    info.images[1] = int16_t(pictureImage + 1);
    info.hoverImage = int16_t(pictureImage + 2);
    info.mIsHotSpot = 1;
    info.kind = 1;
    info.message = int16_t(kEntryMessage);
    info.hoverMessage = int16_t(kEntryHover);
    info.group = group_;
    SetItemSpriteFlags(kEntrySpriteFlags);
    auto button = std::make_unique<RButton>();
    // The button must be loaded before its position is read below. A label at left 110 with the
    // button at 100 is stored as 10, and the label callbacks add the sprite's origin back.
    button->LoadFromCDATA(info, this, HotSpots(), uint32_t(kEntrySpriteFlags));
    // The label's place from the button's corner.
    record->labelRect = moved(labelRects_[0], {int16_t(-button->Position().x),
                                               int16_t(-button->Position().y)});
    // The button gets a raw pointer to the record. Since records_ holds unique pointers, the
    // record stays at its address when the vector grows or is sorted.
    button->SetUserData(record.get(), true);
    button->SetDrawCallbacks(labelStep, labelDraw, nullptr, false);

    // The button is not in the vector yet, so the size is its future index. With 6 buttons, top
    // index 2 and 4 cells, it gets cell 4, which is out of sight, and the list scrolls forward if
    // asked to.
    const bool outOfSight = PlaceButton(button.get(), int16_t(buttons_.size() - GetTopIndex()));
    if (button->SpriteId() && SpriteId()) voMoveRelativeById(button->SpriteId(), true, SpriteId());
    // Both vectors and the item count are brought up to date before Scroll, because finishScroll
    // places the buttons by their index in buttons_.
    buttons_.push_back(std::move(button));
    records_.push_back(std::move(record));
    SetItemCount(int16_t(buttons_.size()));
    if (outOfSight && scroll) Scroll(true);
    UpdateArrows();
}

// Puts a button in a cell counted from the top index, or hides it when the cell is off the page. A
// null button answers false, as if it were in sight. Showing a button does not switch its hot spot
// on; ActivateVisibleButtons does that.
bool RBBitmapScroller::PlaceButton(RButton* button, int16_t cell) {
    if (!button) return false;
    RHotSpotItem* item = button->HotSpot();
    if (cell < 0 || cell >= CellCount()) {
        // Out of sight: hidden, with no place and no hit.
        button->Hide();
        if (item) {
            item->SetHelpIds(-1, -1);
            item->Deactivate();
        }
        return true;
    }
    moveCornerTo(button, GetCellRect(cell));
    if (!button->IsVisible()) button->Show(1);
    if (item) item->SetHelpIds(kShownHelp, kShownHelp);
    return false;
}

// Puts button first + k at rects[k] and hides the others. With first 3 and count 4, buttons 3 to 6
// are shown. Null rects hide them all. Hot spots are not switched here: Scroll has already turned
// them off before stripDraw calls this.
void RBBitmapScroller::LayOutButtons(const dcRect* rects, int16_t count, int16_t first) {
    for (size_t n = 0; n < buttons_.size(); ++n) {
        RButton* button = buttons_[n].get();
        const auto k = int32_t(n) - first;
        RHotSpotItem* item = button->HotSpot();
        if (rects && k >= 0 && k < count) {
            const dcRect& r = rects[k];
            // A visible button already at its place is left alone, which spares a move on each
            // draw of the strip.
            if (button->IsVisible() && button->Rect().left == r.left && button->Rect().top == r.top)
                continue;
            moveCornerTo(button, r);
            if (!button->IsVisible()) button->Show(1);
            if (item) item->SetHelpIds(kShownHelp, kShownHelp);
        } else if (button->IsVisible()) {
            button->Hide();
            if (item) item->SetHelpIds(-1, -1);
        }
    }
}

void RBBitmapScroller::deleteButton(size_t n) {
    if (n >= buttons_.size()) return;
    // The pointer is cleared before the button it refers to is destroyed.
    if (currentButton_ == buttons_[n].get()) currentButton_ = nullptr;
    // The button goes before its record, since it holds a raw pointer to it. Both vectors must
    // lose the same index or the later entries would pair with the wrong buttons.
    buttons_.erase(buttons_.begin() + long(n));
    records_.erase(records_.begin() + long(n));
}

const RPictureEntry* RBBitmapScroller::RemoveEntry(const RPictureEntry* entry) {
    if (!entry) return nullptr;
    for (size_t n = 0; n < records_.size(); ++n) {
        const RPictureEntry* e = records_[n]->entry;
        // Entries match by name and document, not by address, so an equal copy will do. The first
        // match is removed and the search ends there.
        if (!e || e->name != entry->name || e->document != entry->document) continue;
        const auto count = int32_t(records_.size());
        const int32_t neighbour = NeighbourOfRemoved(int32_t(n), count);
        // The neighbour is read while the indexes still count the removed entry; after
        // deleteButton they would have shifted.
        const RPictureEntry* next = neighbour >= 0 ? records_[size_t(neighbour)]->entry : nullptr;
        deleteButton(n);
        // The selection and the pressed entry are indexes too, so both are adjusted for the gap.
        SetSelectedItem(SelectionAfterRemoving(GetSelectedItem(), int32_t(n)));
        pressedEntry_ = int16_t(SelectionAfterRemoving(pressedEntry_, int32_t(n)));
        // The count is set before the top index is worked out again from the page, as the shorter
        // list may need another top.
        SetItemCount(int16_t(buttons_.size()));
        SetTop(TopForIndex(Page(), GetTopIndex()));
        // Null rectangles hide every button, so the loop below moves and shows afresh those on the
        // page.
        LayOutButtons(nullptr, 0, 0);
        for (size_t b = 0; b < buttons_.size(); ++b)
            PlaceButton(buttons_[b].get(), int16_t(int32_t(b) - GetTopIndex()));
        ActivateVisibleButtons();
        UpdateArrows();
        return next;
    }
    return nullptr;
}

void RBBitmapScroller::RemoveAllEntries() {
    DeleteAllButtons();
    SetSelectedItem(-1);
    pressedEntry_ = -1;
    SetItemCount(0);
    SetTop(0);
    UpdateArrows();
    // The buttons are gone, so the whole area is marked for redrawing.
    vdInvalidateRect(Bounds());
}

void RBBitmapScroller::DeleteAllButtons() {
    currentButton_ = nullptr;
    // Buttons are cleared before the records they point to.
    buttons_.clear();
    records_.clear();
}

const RPictureEntry* RBBitmapScroller::GetEntry(int16_t n) const {
    const EntryRecord* r = Record(n);
    return r ? r->entry : nullptr;
}

int16_t RBBitmapScroller::IndexOfEntry(const RPictureEntry* entry) const {
    if (!entry) return -1;
    for (size_t n = 0; n < records_.size(); ++n)
        if (records_[n]->entry == entry) return int16_t(n);
    return -1;
}

const RPictureEntry* RBBitmapScroller::GetNextEntry(const RPictureEntry* entry) const {
    const int16_t n = IndexOfEntry(entry);
    // The test matters because an entry not in the list would give -1 + 1 = 0 and so the first
    // entry. Past the last entry, GetEntry answers null.
    return n < 0 ? nullptr : GetEntry(int16_t(n + 1));
}

void RBBitmapScroller::PressEntry(int16_t n) {
    RButton* button = Button(n);
    if (!button) return;
    // A press followed by a release plays a full click on the button. The selected item is not set
    // here, just pressedEntry_.
    button->OnHotSpotEvent(RButton::kEventPress, 1);
    button->OnHotSpotEvent(RButton::kEventRelease, 1);
    pressedEntry_ = n;
}

void RBBitmapScroller::SelectEntry(const RPictureEntry* entry, bool press) {
    bool matched = false;
    for (size_t n = 0; n < records_.size(); ++n) {
        // Entries match by address here, unlike in RemoveEntry. The loop goes on after a match, so
        // if an entry is listed twice the last one stays selected.
        if (!entry || records_[n]->entry != entry) continue;
        matched = true;
        const auto index = int16_t(n);
        // An entry beyond the first page is brought into the last cell. With index 6 and 4 cells
        // the top becomes 3, and 6 - 3 is cell 3.
        SetTop(index < CellCount() ? int16_t(0) : int16_t(index - CellCount() + 1));
        SetSelectedItem(index);
        pressedEntry_ = index;
        animating_ = 1;
        // The still image is started with stripEvent as its callback. As animating_ is set, its
        // end runs finishScroll, which puts the buttons at the new top.
        if (vObject* sprite = LiveSprite(SpriteId())) voSetImage(sprite, kStripImage, stripEvent, true);
        RButton* button = buttons_[n].get();
        // A spent button is selected but not clicked again.
        if (press && button->State() != RButton::kSpent) {
            button->OnHotSpotEvent(RButton::kEventPress, 1);
            button->OnHotSpotEvent(RButton::kEventRelease, 1);
        }
    }
    // A null or unlisted entry releases the pressed one. If none is pressed, the -1 makes
    // ReleaseEntry take the selected item.
    if (!matched) ReleaseEntry(pressedEntry_);
}

void RBBitmapScroller::ReleaseByName(const char* name) {
    if (!name) return;
    // All entries of that name are released, not just the first. The comparison uses the record's
    // name, which may have been cut.
    for (size_t n = 0; n < records_.size(); ++n)
        if (SameEntryName(records_[n]->name, name)) ReleaseEntry(int16_t(n));
}

void RBBitmapScroller::ReleaseEntry(int16_t n) {
    // With nothing selected, n is still -1 after this, so Button answers null and the call ends.
    if (n == -1) n = int16_t(GetSelectedItem());
    RButton* button = Button(n);
    if (!button) return;
    button->OnHotSpotEvent(RButton::kEventSelect, 1);
    button->OnHotSpotEvent(RButton::kEventReset, 1);
    // Releasing an entry other than the selected one leaves the selection and pressedEntry_
    // untouched.
    if (n == GetSelectedItem()) {
        SetSelectedItem(-1);
        pressedEntry_ = -1;
    }
}

void RBBitmapScroller::PostName(uint32_t tag, int16_t button) {
    const EntryRecord* record = Record(button);
    if (!record || !Owner()) return;
    // The message carries its own copy of the name, because the entry may be removed before the
    // queue delivers it.
    auto name = std::make_shared<std::string>(record->name);
    RMessage message(kNameMessage, name.get(), 0);
    message.sender = this;
    message.target = Owner();
    message.tag = tag;
    message.owned = std::move(name);
    wkMessageQueue::Global().Post(std::move(message));
}

void RBBitmapScroller::ActivateVisibleButtons() {
    // StartDrag reads this flag, so drags become possible together with presses.
    buttonsActive_ = 1;
    for (size_t n = 0; n < buttons_.size(); ++n) {
        RButton* button = buttons_[n].get();
        const auto cell = int32_t(n) - GetTopIndex();
        const bool onPage = cell >= 0 && cell < CellCount();
        // Spent buttons stay off even when they are on the page, and so does everything outside
        // it.
        if (RHotSpotItem* item = button->HotSpot())
            onPage && button->State() != RButton::kSpent ? item->Activate() : item->Deactivate();
    }
}

void RBBitmapScroller::DeactivateButtons() {
    // Clearing the flag also stops StartDrag, so no drag can begin while the strip moves.
    buttonsActive_ = 0;
    for (auto& button : buttons_)
        if (RHotSpotItem* item = button->HotSpot()) item->Deactivate();
}

void RBBitmapScroller::SortEntries() {
    if (!compare_) return;
    // Indexes are sorted instead of the buttons, so that one order can be applied to both vectors.
    // If entry 1 belongs before entry 0, the order is 1, 0, and button and record move together.
    std::vector<size_t> order(buttons_.size());
    for (size_t n = 0; n < order.size(); ++n)
        order[n] = n;
    // The stable sort keeps entries that compare equal in their present order.
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return compare_(*records_[a], *records_[b]) < 0;
    });
    std::vector<std::unique_ptr<RButton>> buttons;
    std::vector<std::unique_ptr<EntryRecord>> records;
    for (size_t n : order) {
        buttons.push_back(std::move(buttons_[n]));
        records.push_back(std::move(records_[n]));
    }
    buttons_ = std::move(buttons);
    records_ = std::move(records);
    for (size_t n = 0; n < buttons_.size(); ++n)
        PlaceButton(buttons_[n].get(), int16_t(int32_t(n) - GetTopIndex()));
}

// ---- scrolling -------------------------------------------------------------------------

void RBBitmapScroller::Scroll(bool forward) {
    // Hot spots are off while the pictures move. Both ways out of a scroll, the early return below
    // and stripEvent, go through finishScroll, which turns them on again.
    DeactivateButtons();
    UpdateArrows();
    animating_ = 1;
    const int16_t before = GetTopIndex();
    const RScrollPage page = Page();
    SetTop(TopAfterScroll(page, forward));
    stepCount_ = GetTopIndex() == before ? int16_t(stepCount_ + 1) : int16_t(0);
    vObject* sprite = LiveSprite(SpriteId());
    // At the end of the list, or without a live sprite, no animation runs and so no end event
    // would arrive. The scroll is finished at once.
    if (GetTopIndex() == before || !sprite) {
        finishScroll();
        return;
    }
    movingForward_ = forward;
    framesSeen_ = 0;
    // The strip starts from the old page. Going forward, that is one scroll step before the new
    // top: a new top of 8 with a step of 4 starts at 4. Going back, it is the old top itself.
    firstShown_ = forward ? int16_t(GetTopIndex() - ScrollStep()) : before;
    voSetImage(sprite, forward ? forwardAnimation_ : backAnimation_, stripEvent, true);
}

void RBBitmapScroller::finishScroll() {
    // The buttons were last laid out on the moving images, so each is put back in its proper cell
    // before the hot spots go on.
    for (size_t n = 0; n < buttons_.size(); ++n)
        PlaceButton(buttons_[n].get(), int16_t(int32_t(n) - GetTopIndex()));
    ActivateVisibleButtons();
    UpdateArrows();
    // Until this is cleared, the arrows' messages are ignored and stripDraw goes on laying out the
    // buttons.
    animating_ = 0;
}

void RBBitmapScroller::stripEvent(vObject* sprite, int16_t code) {
    RBBitmapScroller* scroller = scrollerOf(sprite);
    // Other event codes, and an end that arrives when no scroll is under way, are ignored.
    if (!scroller || code != kvoEventEnd || !scroller->animating_) return;
    // The still strip is set without a callback, so its own end does not come back here.
    voSetImage(sprite, kStripImage, nullptr, true);
    scroller->finishScroll();
}

void RBBitmapScroller::stripStep(vObject* sprite, memObject* dirty) {
    voUpdate(sprite, dirty);
    RBBitmapScroller* s = scrollerOf(sprite);
    if (!s || !s->animating_) return;
    // The count runs 1, 2, 3, 4 and then 1 again, since 4 % 4 + 1 is 1. Forward, counts 1 to 3
    // show the old page; backward, just count 1 does.
    s->framesSeen_ = int16_t(s->framesSeen_ % kFramesPerRound + 1);
    // The old page shows while the strip starts to move.
    const bool oldPage = s->movingForward_ ? s->framesSeen_ <= 3 : s->framesSeen_ <= 1;
    const int16_t top = s->GetTopIndex(), step = s->ScrollStep();
    // Going forward to top 8 with a step of 4, the first button shown is 4 for counts 1 to 3 and 8
    // for count 4. Going back to top 4, it is 8 for count 1 and then 4.
    s->firstShown_ = oldPage ? int16_t(s->movingForward_ ? top - step : top + step) : top;
}

void RBBitmapScroller::stripDraw(vObject* sprite) {
    // The strip's own images are drawn first, then the buttons are moved to where those images are
    // now.
    voDrawImages(sprite);
    RBBitmapScroller* s = scrollerOf(sprite);
    if (!s || !s->animating_ || sprite->slot < 0) return;
    // Each image of the moving strip carries one picture.
    dcRect rects[kMaxCells] = {};
    int16_t count = 0;
    // The first image with frame 0 ends the list, and kMaxCells keeps the writes inside rects.
    for (int k = 0; k < kvoMaxImages && k < kMaxCells && sprite->images[k].frame != 0; ++k) {
        const voImageEntry& e = sprite->images[k];
        int16_t w = 0, h = 0;
        // An image without a usable size takes no place in rects, so the rectangles stay packed
        // and the next picture gets the next button.
        if (e.frame < 0 || !vdFrameSize(sprite->slot, e.frame, &w, &h)) continue;
        rects[count++] = {e.x, e.y, int16_t(e.x + w), int16_t(e.y + h)};
    }
    s->LayOutButtons(rects, count, s->firstShown_);
}

// ---- the labels ------------------------------------------------------------------------

void RBBitmapScroller::labelStep(vObject* sprite, memObject* dirty) {
    voUpdate(sprite, dirty);
    const EntryRecord* record = recordOf(sprite);
    // The label may reach outside the picture's images, so its rectangle is added to the region to
    // redraw. It is stored relative to the button, hence the sprite's origin.
    if (record && dirty) rgnUnionRect(dirty, moved(record->labelRect, sprite->origin));
}

void RBBitmapScroller::labelDraw(vObject* sprite) {
    if (sprite->hidden) return;
    voDrawImages(sprite);
    const EntryRecord* record = recordOf(sprite);
    // The record leads to the scroller that owns the label's font and colour, so nothing is
    // written without it.
    if (!record || !record->scroller || record->name.empty()) return;
    dcPort* port = dcCurrentPort();
    // Colour and font belong to the drawing state shared with other sprites. Both are saved here
    // and put back after the text.
    const dcColor previous = port ? port->setForeColor(record->scroller->labelColor_) : dcColorBlack;
    const int32_t font = dcSetFont(record->scroller->labelFont_);
    dcDrawText(moved(record->labelRect, sprite->origin), kCentred, record->name.c_str(), -1, 1);
    // A negative answer from dcSetFont is not a font that can be set again, so it is skipped.
    if (font >= 0) dcSetFont(uint32_t(font));
    if (port) port->setForeColor(previous);
}

// ---- messages and input ----------------------------------------------------------------

void RBBitmapScroller::postToOwner(uint32_t id, void* data, int16_t value) {
    PostToListenerTagged(Owner(), id, data, value, 0);
}

void RBBitmapScroller::ListenToMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId;
    if (id == kBackArrow || id == kForwardArrow) {
        // The arrows were built with their ids swapped.
        if (!animating_) Scroll(id == kBackArrow);
        return;
    }
    if ((id & ~kDoubleClickBit) == kCellPressed) {
        // The message gives a cell, and the top index turns it into an item: cell 2 with top 3 is
        // item 5. The double-click bit is carried over into the message to the owner.
        const auto item = int16_t(GetTopIndex() + message.value);
        SetSelectedItem(item);
        PostToListenerTagged(Owner(), ItemMessage() | (id & kDoubleClickBit), this, item,
                             message.tag);
        return;
    }
    if ((id & ~kDoubleClickBit) == kEntryMessage) {
        // The pressed button's entry: the one whose hot spot sent it.
        int16_t n = -1;
        for (size_t k = 0; k < buttons_.size(); ++k)
            if (message.data && message.data == buttons_[k]->HotSpot()) n = int16_t(k);
        if (n < 0) return;
        if (Owner()) {
            // The entry travels as the data, its index as the value.
            RMessage forwarded(message.messageId, const_cast<RPictureEntry*>(GetEntry(n)), n);
            forwarded.tag = message.tag;
            // The owner is called directly, not through the queue, so it has dealt with the press
            // before the hot spots are set below.
            Owner()->ListenToMessage(forwarded, 0);
        }
        // The press may have left a button spent, so the hot spots are worked out again from the
        // buttons' present states.
        ActivateVisibleButtons();
        return;
    }
    RBMOScroller::ListenToMessage(message, value);
}

int16_t RBBitmapScroller::MouseDown(int16_t button, int32_t point, int16_t, int32_t) {
    const vdState* stage = vdGetState();
    const bool dragging = stage && stage->dragCount > 0;
    // Button 0 alone starts a drag, and not while another drag is running on the stage.
    if (dragging || button != 0) return 0;
    for (int16_t c = 0; c < CellCount(); ++c)
        if (rectContainsPoint(GetCellRect(c), {PackedX(point), PackedY(point)})) {
            StartDrag(point);
            break;
        }
    return 0;
}

int16_t RBBitmapScroller::MouseUp(int16_t, int32_t point) {
    const vdState* stage = vdGetState();
    // The release counts as a drop when the stage is dragging and this scroller has a drag sprite
    // of its own.
    if (stage && stage->dragCount > 0 && DragSpriteId()) Drop(DragSpriteId(), point);
    return 0;
}

int16_t RBBitmapScroller::beginDrag(vObject* sprite, const plat::EventRecord* event, uint16_t,
                                    int32_t) {
    // Without an event the drag starts from point (0, 0).
    const dcPoint click{event ? event->where.h : int16_t(0), event ? event->where.v : int16_t(0)};
    return voBeginDrag(sprite, click, 0, nullptr);
}

void RBBitmapScroller::StartDrag(int32_t point) {
    // The flag is off during a scroll, when the buttons are not in their cells.
    if (!buttonsActive_) return;
    const dcPoint at{PackedX(point), PackedY(point)};
    vObject* found = voFindAtPoint(at, uint32_t(GetItemSpriteFlags()), true, false, false);
    // A drag sprite left from before is removed even if nothing is found under the pointer.
    DeleteSprite(&DragSprite());
    if (!found) return;
    int16_t cell = -1;
    // The sprite found is turned into a cell. One that belongs to no button leaves -1, and a
    // button off the page falls outside the range; both end the call.
    for (size_t n = 0; n < buttons_.size(); ++n)
        if (buttons_[n]->Sprite() == found) cell = int16_t(int32_t(n) - GetTopIndex());
    if (cell < 0 || cell >= CellCount()) return;
    // The drag picture depends on the cell, not on the entry: with a base of 7000, cell 2 uses
    // image 7002. The base is the one given to the latest AddEntry.
    DragSprite() = voCreate(kDragFlags, int16_t(HighlightImageBase() + cell), nullptr);
    vObject* sprite = LiveSprite(DragSprite());
    if (!sprite) {
        DragSprite() = 0;
        return;
    }
    // Started at once, so that it has its place before the drag takes it.
    voSetImage(sprite, 0, nullptr, true);
    // The drag sprite shares the button's record pointer and does not own it.
    if (const RSpriteLink* link = FindSpriteLink(found)) LinkSprite(sprite).userData = link->userData;
    // The list index is stored, not the cell, because Drop looks the record up with it.
    sprite->user1 = int32_t(cell + GetTopIndex());
    // The handler is set before the event is dispatched, so that the dispatch can reach beginDrag
    // and attach the sprite to the pointer.
    sprite->onMouse = beginDrag;
    plat::EventRecord event;
    event.where.h = at.x;
    event.where.v = at.y;
    voDispatchMouse(sprite, &event, kAttachToPointer, 0, 0);
    postToOwner(kDragStarted, nullptr, 0);
}

// The target is looked for under the pointer as it is now, wherever the
// release was reported.
void RBBitmapScroller::Drop(int16_t dragSprite, int32_t /*point*/) {
    vObject* sprite = LiveSprite(dragSprite);
    // A sprite that is no longer live ends the call without any message.
    if (!sprite) return;
    const int32_t mouse = GetMouseInCanvas();
    const dcPoint at{PackedX(mouse), PackedY(mouse)};
    // If the list has become shorter, the index may be out of range. Record then answers null and
    // nothing is reported as dropped.
    const EntryRecord* record = Record(int16_t(sprite->user1));
    // A release away from any drop target posts no record, but the drag is still closed below.
    if (record && voFindAtPoint(at, uint32_t(GetDropTargetType()), true, false, false))
        PostDragRecord(this, Owner(), ItemMessage(),
                       PictureDroppedRecord(this, record->name, record->entry));
    // The sprite is restored before it may be deleted, as the pointer cannot be used after that.
    voRestore(sprite);
    if (dragSprite == DragSpriteId()) DeleteSprite(&DragSprite());
    // Sent whether or not a target was hit, after any drop record, so the owner can match it with
    // kDragStarted.
    postToOwner(kDragEnded, nullptr, 0);
}

int16_t RBBitmapScroller::Wheel(int16_t axis, int16_t delta, int32_t point) {
    PictureWheelState state;
    // Without a shell the main window is taken to be there, so its absence alone does not stop the
    // wheel.
    state.hasMainWindow = GetScrollerShell() ? GetScrollerShell()->HasMainWindow() : true;
    state.modal = ScrollerWheelHeld();
    state.animating = animating_ != 0;
    state.firstCell = GetCellRect(0);
    state.lastCell = GetCellRect(int16_t(CellCount() - 1));
    // The decision is made from the collected state alone. The answer is 1 when the wheel was
    // taken, even if nothing scrolls, and 0 when it was not.
    switch (PictureWheelOutcome(state, axis, delta, PackedX(point), PackedY(point))) {
    case PictureWheel::kNotTaken:
        return 0;
    case PictureWheel::kTakenIdle:
        return 1;
    case PictureWheel::kScrollBack:
        Scroll(false);
        return 1;
    case PictureWheel::kScrollForward:
        Scroll(true);
        return 1;
    }
    return 0;
}

} // namespace Pictorion
