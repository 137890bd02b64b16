/*
 * Runs the texture palette from its opening animation to the report of a pick. Open creates an
 * animated sprite; the end of the animation comes back as kOpeningEnded, and only then does
 * BuildPalette load the bitmaps, make the scroller and register for input. Presses inside bounds_
 * and keys other than Escape go to the scroller, whose picks return through ListenToMessage and
 * are passed to the paint screen. Picks and close requests are only messages: the picker does not
 * take itself down when it sends them.
 */
#include "interface/pickers/RTexturePicker.h"

#include "framework/global/globals.h"
#include "interface/buttons/ButtonInfo.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/modules/IEaselView.h"
#include "interface/pickers/PickerHost.h"
#include "interface/scrollers/RBitmapScroller.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"
#include "vdriver/vdScriptRecords.h"

namespace Pictorion {

namespace {
// What the messages to the paint screen carry as data.
void* const kPickerData = reinterpret_cast<void*>(1);
// The palette image's entries that show the two shown frames.
constexpr int kFirstShownEntry = 1;
} // namespace

RTexturePicker::RTexturePicker(IEaselView* paintScreen) : RSender(kSenderId), paintScreen_(paintScreen) {}

RTexturePicker::~RTexturePicker() {
    Unregister();
    PickerSetClipboardEnabled(true);
    frames_.clear();
    // Cleared before the deletion, so that a sprite callback which still runs finds no picker
    // instead of one half destroyed.
    if (vObject* sprite = LiveSprite(paletteSprite_)) LinkSprite(sprite).userData = nullptr;
    DeleteSprite(&paletteSprite_);
    // The scroller was given the bitmaps, so it goes before they are disposed of.
    textures_.reset();
    hotSpots_.reset();
    releaseTextures();
}

void RTexturePicker::releaseTextures() {
    for (void* bitmap : bitmaps_)
        if (bitmap) DisposeBitmapData(bitmap);
    bitmaps_.clear();
}

// ---- opening -------------------------------------------------------------------------

void RTexturePicker::Open(const dcRect& buttonRect, int16_t index) {
    opening_ = 1;
    index_ = index;
    bounds_ = buttonRect_ = buttonRect;
    PickerSetClipboardEnabled(false);

    // The current tool's textures are the frames of its image.
    if (paintScreen_)
        frames_ = vdImageFrameIds(paintScreen_->CurrentImageId());
    else
        frames_.assign(std::begin(kDefaultFrames), std::end(kDefaultFrames));
    // One frame shows a row of seven textures: index 9 gives row 1, so with the default frames
    // shown_[1] becomes 201. The test of index below is needed because -3 / 7 is also 0 and would
    // pass for the first row. A 0 in shown_ means no frame.
    const int row = index / kRowLength;
    shown_[0] = paintScreen_ ? paintScreen_->TextureEntry(index) : 0;
    shown_[1] = index >= 0 && size_t(row) < frames_.size() ? frames_[size_t(row)] : 0;

    tellToolManager(IEaselView::kToolsTexturePickerOpens);

    DeleteSprite(&paletteSprite_);
    paletteSprite_ = voCreateWithData(kPaletteFlags, kPaletteImage, paletteEvent, index, 0);
    if (vObject* sprite = LiveSprite(paletteSprite_)) {
        LinkSprite(sprite).userData = this;
        // Only the drawing is replaced; the sprite's own due and step callbacks are handed back
        // unchanged, so the animation runs as before.
        voSetCallbacks(sprite, sprite->isDue, sprite->onStep, drawPalette);
    }
}

void RTexturePicker::tellToolManager(uint32_t id) {
    if (!paintScreen_) return;
    paintScreen_->TellToolManager(id);
    if (paintScreen_->IsToolActive()) paintScreen_->StopCurrentTool();
}

// Close messages carry the index the palette was opened with, read from the sprite while it lives
// and otherwise from the copy Open kept.
int16_t RTexturePicker::openedIndex() const {
    const vObject* sprite = LiveSprite(paletteSprite_);
    return sprite ? int16_t(sprite->user1) : index_;
}

void RTexturePicker::paletteEvent(vObject* sprite, int16_t code) {
    if (code != kvoEventStopped && code != kvoEventEnd) return;
    const RSpriteLink* link = FindSpriteLink(sprite);
    auto* picker = link ? static_cast<RTexturePicker*>(link->userData) : nullptr;
    // Posted rather than called, so the palette is not built inside the sprite's own callback.
    if (picker) picker->PostToListener(picker, kOpeningEnded, nullptr, 0);
}

// The palette shows the two shown frames in its second and third entries.
void RTexturePicker::drawPalette(vObject* sprite) {
    const RSpriteLink* link = FindSpriteLink(sprite);
    const auto* picker = link ? static_cast<const RTexturePicker*>(link->userData) : nullptr;
    if (picker)
        for (int k = 0; k < 2; ++k) {
            // Entry 1 takes shown_[0] and entry 2 takes shown_[1]. An entry whose frame is 0 stays
            // empty, and a shown frame of 0 leaves the image's own frame in place.
            voImageEntry& entry = sprite->images[kFirstShownEntry + k];
            if (picker->shown_[k] > 0 && entry.frame != 0) entry.frame = picker->shown_[k];
        }
    voDrawImages(sprite);
}

void RTexturePicker::BuildPalette() {
    // Both a stop and an end of the animation post kOpeningEnded; the second one must not build
    // the palette again.
    if (textures_) return;
    releaseTextures();
    for (int16_t k = 0; k < kTextureCount; ++k)
        bitmaps_.push_back(LoadBitmapResource(uint16_t(kFirstTexture + k)));

    hotSpots_ = std::make_unique<RHotSpotList>(this);
    textures_ = std::make_unique<RDblClckBitmapScroller>(this, 0, kScrollerFlags);
    textures_->SetupWithBitmaps(kLayoutImage, kArrowImages, kCellImages, bitmaps_);
    textures_->SetMarkerImageBase(kMarkerImages);
    textures_->SetPageStep();
    textures_->SetWrap(true);
    textures_->ScrollToItem(index_);
    // Reported to the picker while it is still opening, so not passed on.
    textures_->SelectItem(index_, true);

    dcRect first[1] = {};
    vdGetImageRects(kCellImages, first, 1);
    // The palette reaches from the first cell image's left edge to the button. With a cell
    // rectangle starting at 100 and a button at 300, x from 100 to 299 counts as inside in
    // MouseDown, and 300 is already outside.
    bounds_ = {first[0].left, first[0].top, buttonRect_.left, first[0].bottom};

    HSInfo info;
    info.kind = kBareHotSpotKind;
    info.rect = bounds_;
    info.hoverCursor = info.pressedCursor = kPaletteCursor;
    hotSpots_->NewItem(info, true);

    Register(kInputAllEvents);
    Reregister(1);
    tellToolManager(IEaselView::kToolsTexturePaletteBuilt);
}

// ---- input and messages -------------------------------------------------------------------

void RTexturePicker::tellPaintScreen(uint32_t id, int16_t value) {
    CListener* target = paintScreen_ ? paintScreen_->MessageTarget() : nullptr;
    if (target) PostToListener(target, id, kPickerData, value);
}

int16_t RTexturePicker::KeyDown(wkxKeyWord key) {
    if (KeyWordCode(key) == kKeyEscape)
        tellPaintScreen(IEaselView::kTexturePickerClose, openedIndex());
    else if (textures_)
        textures_->KeyDown(key);
    return 1;
}

int16_t RTexturePicker::MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                                  int32_t tripleClick) {
    const int16_t x = PackedX(point), y = PackedY(point);
    const bool inside =
        x >= bounds_.left && x < bounds_.right && y >= bounds_.top && y < bounds_.bottom;
    if (!inside) {
        // The press still reaches what lies under it.
        tellPaintScreen(IEaselView::kTexturePickerClose, openedIndex());
        return 0;
    }
    if (textures_) textures_->MouseDown(button, point, doubleClick, tripleClick);
    return 1;
}

int16_t RTexturePicker::MouseUp(int16_t button, int32_t point) {
    if (textures_) textures_->MouseUp(button, point);
    return 1;
}

void RTexturePicker::ListenToMessage(RMessage& message, int) {
    const uint32_t id = message.messageId;
    if (id == kOpeningEnded) {
        BuildPalette();
        return;
    }
    // With the double-click bit masked off, single and double clicks on a texture are handled
    // alike.
    if ((id & ~RScroller::kDoubleClickBit) == RScroller::kItemPicked) {
        if (!opening_) tellPaintScreen(IEaselView::kTextureChosen, message.value);
    } else if (id == IEaselView::kTexturePickerClose) {
        tellPaintScreen(IEaselView::kTexturePickerClose, openedIndex());
    }
    // kOpeningEnded returns before this line, so opening_ is still set when BuildPalette's own
    // selection is reported. That report is dropped above and clears the flag here, and later
    // picks go through.
    opening_ = 0;
}

} // namespace Pictorion
