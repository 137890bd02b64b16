/*
 * Lets the user choose the program's paint colour from a palette sprite or, with the eyedropper,
 * from anywhere on the stage. Load prepares images, region and mask; Open starts the opening
 * animation, and its end, posted back as a message, creates the hot-spot list and the eyedropper
 * button. Mouse input turns a point into a colour spot, reads its colour from the stage, and
 * broadcasts previews until SetColour stores the result. Close takes the parts down again, and
 * open_ stays set until the closing animation has ended. The small picker shares the mouse
 * handling but skips the opening animation.
 */
#include "interface/pickers/RColorPicker.h"

#include "archive/resArchive.h"
#include "framework/bitmaps/bmPalette.h"
#include "framework/drawing/dcDraw.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/HotSpotServices.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/modules/IEaselView.h"
#include "interface/modules/RScreenParts.h"
#include "interface/pickers/PickerHost.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/sound/vdSound.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

// The one current paint colour of the program.
dcColor gCurrentColour = kStartPaintColour;

constexpr uint16_t kCommandKey = 2;

} // namespace

dcColor GetCurrentColour() {
    return gCurrentColour;
}

RColorPicker::RColorPicker() : RColorPicker("ColorPicker", false) {}

RColorPicker::RColorPicker(const char* contentName, bool small)
    : RSender(kSenderId), small_(small), contentName_(contentName) {}

RColorPicker::~RColorPicker() {
    screenHotSpot_ = nullptr;
    eyedropperButton_.reset();
    hotSpots_.reset();
    // Unlinks the sprite first, so an event from it can no longer reach a picker being destroyed.
    if (vObject* sprite = LiveSprite(paletteSprite_)) LinkSprite(sprite).userData = nullptr;
    DeleteSprite(&paletteSprite_);
    if (paletteRegion_) rgnDispose(paletteRegion_);
    // Only Load opens the content and the images; a picker that was just given a mask by UseMask
    // has nothing to undo.
    if (loaded_) {
        vdAnimUnload(kOpenImage);
        releaseMask();
        ScreenCloseContent(contentName_.c_str());
    }
}

void RColorPicker::releaseMask() {
    // A mask from UseMask still belongs to the caller and is only forgotten here.
    if (ownsMask_)
        for (void* m : mask_)
            DisposeBitmapData(m);
    mask_.clear();
    ownsMask_ = false;
}

// ---- loading -------------------------------------------------------------------------

void RColorPicker::Load() {
    ScreenOpenContent(contentName_.c_str());
    loaded_ = 1;
    vdAnimLoad(kOpenImage, kImageCount, 0, false, -1);
    dcRect parts[1] = {};
    paletteRect_ = vdGetImageRects(kPaletteImage, parts, 1) > 0 ? parts[0] : dcRect{};
    if (paletteRegion_) rgnDispose(paletteRegion_);
    bool found = false;
    paletteRegion_ = LoadLayoutRegion(kPaletteRegion, &found);
    // With no layout region the palette's rectangle stands in, so the tests for leaving the
    // palette still have an outline.
    if (!paletteRegion_) {
        paletteRegion_ = rgnNew();
        if (paletteRegion_) rgnSetRect(paletteRegion_, paletteRect_);
    }
    releaseMask();
    if (void* mask = LoadBitmapResource(uint16_t(kMaskBitmap))) {
        mask_.push_back(mask);
        ownsMask_ = true;
    }
}

void RColorPicker::UseMask(void* mask, const dcRect& paletteRect) {
    releaseMask();
    if (mask) mask_.push_back(mask);
    paletteRect_ = paletteRect;
}

// ---- opening and closing ----------------------------------------------------------------

IEaselView* RColorPicker::PaintScreen() {
    RHotSpotHost* host = GetHotSpotHost();
    return host ? host->CurrentPaintScreen() : nullptr;
}

void RColorPicker::tellPaintScreen(uint32_t id) {
    IEaselView* easel = PaintScreen();
    CListener* target = easel ? easel->MessageTarget() : nullptr;
    if (!target) return;
    RMessage message(id, nullptr, 0);
    message.sender = this;
    // Delivered directly, not posted, so the easel's handler has run before the caller goes on;
    // Open looks for a pressed item only after that.
    target->ListenToMessage(message, 0);
}

void RColorPicker::Open() {
    if (IEaselView* easel = PaintScreen(); easel && easel->HasCurrentPanel()) {
        tellPaintScreen(IEaselView::kColourPickerOpening);
        // Not while a press on the panel is still held.
        RHotSpotList* panel = easel->CurrentPanelHotSpotList();
        if (panel && panel->PressedItem()) return;
    }
    // open_ is still 1 while the closing animation runs, so a call in that time does not start a
    // second sprite.
    if (open_) return;
    PickerSetClipboardEnabled(false);
    Register(kInputAllEvents);
    pressing_ = 0;
    closing_ = 0;
    DeleteSprite(&paletteSprite_);
    paletteSprite_ = voCreateWithData(kPaletteFlags, kOpenImage, paletteEvent, 0, 0);
    if (vObject* sprite = LiveSprite(paletteSprite_)) LinkSprite(sprite).userData = this;
    open_ = 1;
    saved_ = GetCurrentColour();
}

// The palette sprite's animation ended: the picker hears it on the next
// pass, outside the stage's stepping.
void RColorPicker::paletteEvent(vObject* sprite, int16_t code) {
    if (code != kvoEventStopped && code != kvoEventEnd) return;
    const RSpriteLink* link = FindSpriteLink(sprite);
    auto* picker = link ? static_cast<RColorPicker*>(link->userData) : nullptr;
    if (!picker) return;
    picker->PostToListener(picker, picker->closing_ ? kClosingEnded : kOpeningEnded, nullptr, 0);
}

void RColorPicker::openingEnded() {
    // A posted kOpeningEnded can arrive late: after Close, or when the list already exists, it is
    // ignored.
    if (!open_ || closing_ || hotSpots_) return;
    hotSpots_ = std::make_unique<RHotSpotList>(this);
    // The picker hands its list the events itself (see MouseDown).
    hotSpots_->Unregister();
    ButtonInfo info;
    info.images[0] = kEyedropperImages;
    info.images[1] = int16_t(kEyedropperImages + 1);
    info.hoverImage = int16_t(kEyedropperImages + 2);
    const bool region = resIsValid(resFind(kButtonRegionType, uint16_t(kButtonRegion), nullptr));
    info.mIsHotSpot = region ? kShapeRegion : kShapeImage;
    info.regionId = region ? kButtonRegion : 0;
    info.message = int16_t(kEyedropperButton);
    info.kind = kBareHotSpotKind;
    eyedropperButton_ = std::make_unique<RButton>();
    eyedropperButton_->LoadFromCDATA(info, this, hotSpots_.get(), kButtonFlags);
    if (RHotSpotItem* item = eyedropperButton_->HotSpot()) {
        static_cast<RAutoHelpItem*>(item)->helpId = kEyedropperHelp;
        item->Activate();
    }
}

void RColorPicker::Close() {
    // A press may have left listeners showing a preview, so they get the current colour back.
    if (pressing_) {
        dcColor current = GetCurrentColour();
        broadcast(kPreview, &current, 0);
    }
    // Must come before the list is destroyed, because it removes the full-stage item from that
    // list.
    if (eyedropper_) leaveEyedropper(true);
    // Set before the sprite changes image, since paletteEvent reads it to choose between
    // kClosingEnded and kOpeningEnded.
    closing_ = 1;
    // Without a live sprite no animation end would arrive, so the message is posted directly.
    if (vObject* sprite = LiveSprite(paletteSprite_))
        voSetImage(sprite, kCloseImage, paletteEvent, false);
    else
        PostToListener(this, kClosingEnded, nullptr, 0);
    screenHotSpot_ = nullptr;
    eyedropperButton_.reset();
    hotSpots_.reset();
    if (RHotSpotHost* host = GetHotSpotHost()) {
        if (IEaselView* easel = host->CurrentPaintScreen()) {
            if (RHotSpotList* list = host->PaintScreenHotSpots(easel)) list->InvalidateCursor();
            if (RHotSpotList* panel = easel->CurrentPanelHotSpotList()) panel->InvalidateCursor();
        }
    }
    Unregister();
    PickerSetClipboardEnabled(true);
    broadcast(kClosed, nullptr, 0);
}

void RColorPicker::closingEnded() {
    // The kClosingEnded that Close posts without a sprite may arrive after kClose has run this
    // directly; closing_ is then 0 and kClosingDone is not broadcast twice.
    if (!closing_) return;
    if (vObject* sprite = LiveSprite(paletteSprite_)) LinkSprite(sprite).userData = nullptr;
    DeleteSprite(&paletteSprite_);
    closing_ = 0;
    open_ = 0;
    broadcast(kClosingDone, nullptr, 0);
}

// ---- the colour --------------------------------------------------------------------------

void RColorPicker::broadcast(uint32_t id, dcColor* colour, int16_t value) {
    RMessage message(id, colour, value);
    message.sender = this;
    BroadcastMessage(message, 0);
}

void RColorPicker::SetColour(dcColor colour, int16_t value) {
    // Stored before the broadcast, so a listener that calls GetCurrentColour already gets the new
    // colour.
    gCurrentColour = colour;
    broadcast(kColourSet, &gCurrentColour, value);
}

dcColor RColorPicker::ColourAt(int32_t point) {
    vdState* stage = vdGetState();
    if (!stage || !stage->stagePort) return dcColorBlack;
    // dcGetPixel reads the current port, so the stage's is put in place for the read and the
    // caller's restored afterwards.
    const uint16_t previous = dcGetPort();
    dcSetPort(stage->stagePort);
    const dcColor colour = dcColorToRGB(dcGetPixel(PackedX(point), PackedY(point)));
    dcSetPort(previous);
    return colour;
}

void RColorPicker::PlaySound(uint16_t soundId, int32_t point) {
    const RFloatRect screen =
        CanvasToScreenRect({float(PackedX(point)), float(PackedY(point)), 0, 0});
    const int32_t at = PackPoint(int16_t(screen.x), int16_t(screen.y));
    vdSoundPlay(soundId, 0, false, nullptr, nullptr, 0, nullptr, 0, &at);
}

// ---- where a point lies ------------------------------------------------------------------

bool RColorPicker::inPaletteRect(int32_t point) const {
    const int16_t x = PackedX(point), y = PackedY(point);
    return x >= paletteRect_.left && x < paletteRect_.right && y >= paletteRect_.top &&
           y < paletteRect_.bottom;
}

bool RColorPicker::inPaletteRegion(int32_t point) const {
    return paletteRegion_ && rgnPtInRgn(paletteRegion_, {PackedX(point), PackedY(point)});
}

bool RColorPicker::onEyedropperButton(int32_t point) const {
    RHotSpotItem* item = eyedropperButton_ ? eyedropperButton_->HotSpot() : nullptr;
    return item && item->IsHit(point);
}

// A colour area is an opaque black pixel of the mask. A point beside one
// snaps to the nearest at distance 1, 2 or 3, in the order right, left,
// down, up, down-right, up-left, up-right, down-left.
bool RColorPicker::IsColourSpot(int32_t& point) const {
    // Without a mask no point is a colour spot, and only the eyedropper can pick.
    if (mask_.empty() || !mask_[0]) return false;
    const void* mask = mask_[0];
    const auto isArea = [&](int x, int y) {
        // Mask pixels count from the palette's corner: with left 100 and top 50, stage point (103,
        // 52) reads mask pixel (3, 2). Offset 0 is refused in both directions, so (100, 52) is no
        // area.
        const int rx = x - paletteRect_.left, ry = y - paletteRect_.top;
        if (x < paletteRect_.left || x >= paletteRect_.right || y < paletteRect_.top ||
            y >= paletteRect_.bottom || rx <= 0 || ry <= 0)
            return false;
        return uint32_t(bmGetPixel(mask, rx, ry)) == kColourArea;
    };
    const int x = PackedX(point), y = PackedY(point);
    if (x < paletteRect_.left || x >= paletteRect_.right || y < paletteRect_.top ||
        y >= paletteRect_.bottom || x - paletteRect_.left <= 0 || y - paletteRect_.top <= 0)
        return false;
    if (isArea(x, y)) return true;
    static constexpr int kDirections[8][2] = {{1, 0},  {-1, 0}, {0, 1},  {0, -1},
                                              {1, 1},  {-1, -1}, {1, -1}, {-1, 1}};
    // All eight directions are tried at one distance before the next, so an area 1 to the left
    // wins over one 2 to the right. Only straight and diagonal rays are searched: an area pixel at
    // offset (2, 1) is not seen.
    for (int d = 1; d <= kSnapDistance; ++d)
        for (const auto& dir : kDirections) {
            const int nx = x + dir[0] * d, ny = y + dir[1] * d;
            if (!isArea(nx, ny)) continue;
            // The point is changed only when a snap succeeds; callers pass a copy and so keep the
            // real mouse position.
            point = PackPoint(int16_t(nx), int16_t(ny));
            return true;
        }
    return false;
}

// ---- input -------------------------------------------------------------------------------

int16_t RColorPicker::MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                                int32_t tripleClick) {
    if (button != 0) return 0;
    // The eyedropper button's press belongs to the picker's own list.
    if (hotSpots_ && onEyedropperButton(point)) {
        hotSpots_->MouseDown(button, point, doubleClick, tripleClick);
        tellPaintScreen(IEaselView::kColourPickerPressed);
        return Answer();
    }
    const bool dropper = eyedropper_ != 0;
    // Once it has opened (the press that opened it may come here too), a
    // press on the colour button closes it.
    if (!small_ && !dropper && hotSpots_ &&
        rectContainsPoint(colourButton_, dcPoint{PackedX(point), PackedY(point)})) {
        Close();
        tellPaintScreen(IEaselView::kColourPickerPressed);
        return Answer();
    }
    int32_t spot = point;
    // The eyedropper skips the mask test, so spot stays the exact point and may be anywhere on the
    // stage.
    if (dropper || (inPaletteRect(point) && IsColourSpot(spot))) {
        const dcColor colour = ColourAt(spot);
        // picked_ outlives the press: pressing the same colour again plays no sound and sends no
        // preview, but still starts a press.
        if (colour != picked_) {
            PlaySound(kPickSound, point);
            picked_ = colour;
            broadcast(kPreview, &picked_, 0);
        }
        pressing_ = 1;
    }
    // Only the large palette closes by a press beside it; in the
    // eyedropper mode the press is a pick.
    if (!small_ && !dropper && !inPaletteRect(point) && !inPaletteRegion(point)) Close();
    if (dropper) {
        // Stored before Close, because Close broadcasts the current colour as a preview and would
        // otherwise send the old one.
        SetColour(picked_, 0);
        Close();
    }
    tellPaintScreen(IEaselView::kColourPickerPressed);
    return Answer();
}

int16_t RColorPicker::MouseMoved(int16_t part, int32_t point) {
    if (hotSpots_) hotSpots_->MouseMoved(part, point);
    // Moving off the large palette closes it even with no button held; rectangle and region must
    // both be left.
    if (!small_ && !eyedropper_ && !inPaletteRect(point) && !inPaletteRegion(point)) {
        Close();
        return Answer();
    }
    int32_t spot = point;
    // The preview follows the drag without changing the current colour; between colour spots the
    // last preview stays.
    if (pressing_ && (eyedropper_ || IsColourSpot(spot))) {
        previewColour_ = ColourAt(spot);
        broadcast(kPreview, &previewColour_, 0);
    }
    return Answer();
}

int16_t RColorPicker::MouseUp(int16_t button, int32_t point) {
    if (hotSpots_ && hotSpots_->PressedItem() && !pressing_) {
        hotSpots_->MouseUp(button, point);
        return Answer();
    }
    bool picked = false;
    if (pressing_) {
        int32_t spot = point;
        // What counts is the colour under the release, not under the press; a release off the
        // colours drops the pick and restores the preview.
        if (eyedropper_ || (inPaletteRect(point) && IsColourSpot(spot))) {
            SetColour(ColourAt(spot), 0);
            picked = true;
        } else {
            dcColor current = GetCurrentColour();
            broadcast(kPreview, &current, 0);
        }
    }
    // Cleared before a possible Close, which would otherwise send one more preview.
    pressing_ = 0;
    // The large palette covers the picture: a pick closes it, as the
    // eyedropper's does.
    if (picked && !small_ && open_ && !closing_) Close();
    return Answer();
}

int16_t RColorPicker::KeyDown(wkxKeyWord key) {
    if (KeyWordCode(key) != kKeyEscape) return Answer();
    // Escape leaves the eyedropper first, then closes the large palette.
    if (eyedropper_)
        leaveEyedropperByKey();
    else if (!small_ && open_ && !closing_)
        Close();
    return Answer();
}

void RColorPicker::Idle(uint32_t) {
    if (eyedropper_ && wkxIsModifierKeyDown(kCommandKey)) leaveEyedropperByKey();
}

// ---- the eyedropper ------------------------------------------------------------------------

void RColorPicker::toggleEyedropper() {
    if (eyedropper_) {
        leaveEyedropper(true);
        return;
    }
    // The list exists only between the end of opening and Close, so the eyedropper cannot start
    // outside that time.
    if (!hotSpots_) return;
    HSInfo info;
    vdState* stage = vdGetState();
    // The item covers the whole stage so that the eyedropper cursor applies everywhere on it; 640
    // by 480 is used when there is no stage state.
    info.rect = stage ? stage->stageRect : dcRect{0, 0, 640, 480};
    info.kind = 1;
    info.hoverCursor = info.pressedCursor = kEyedropperCursor;
    screenHotSpot_ = hotSpots_->NewItem(info, true);
    eyedropper_ = 1;
    HotSpotNotifyApplication(kEyedropperStarts);
}

void RColorPicker::leaveEyedropper(bool tellApplication) {
    if (!eyedropper_) return;
    eyedropper_ = 0;
    if (hotSpots_ && screenHotSpot_) hotSpots_->RemoveItem(screenHotSpot_);
    screenHotSpot_ = nullptr;
    // Listeners may still show a colour from under the eyedropper, so the current one is sent
    // again.
    dcColor current = GetCurrentColour();
    broadcast(kPreview, &current, 0);
    if (tellApplication) HotSpotNotifyApplication(kEyedropperEnds);
}

void RColorPicker::leaveEyedropperByKey() {
    // Passes false, so kEyedropperEnds is not sent; the main window, if there is one, is instead
    // posted the mouse position in the message's tag.
    leaveEyedropper(false);
    if (CListener* window = HotSpotMainWindow()) {
        PostToListenerTagged(window, kMouseRecheck, nullptr, 0, uint32_t(GetMouseInCanvas()));
    }
}

// ---- messages --------------------------------------------------------------------------------

void RColorPicker::ListenToMessage(RMessage& message, int) {
    switch (message.messageId) {
    case kSetColour:
        if (message.data) SetColour(*static_cast<const dcColor*>(message.data), message.value);
        break;
    case kClose:
        // Closed from outside, the picker does not wait for the closing
        // animation: it is done at once, so that it can open again.
        Close();
        // Close has just given the sprite paletteEvent as its callback; with it removed, the
        // deletion that follows cannot post another kClosingEnded through it.
        if (vObject* sprite = LiveSprite(paletteSprite_)) sprite->onEvent = nullptr;
        closingEnded();
        break;
    case kEyedropperButton:
        toggleEyedropper();
        break;
    case kOpeningEnded:
        openingEnded();
        break;
    case kClosingEnded:
        closingEnded();
        break;
    default:
        break;
    }
}

// ---- the small picker --------------------------------------------------------------------------

RSmallColorPicker::RSmallColorPicker() : RColorPicker("SmallPicker", true) {}

RSmallColorPicker::~RSmallColorPicker() {
    // Runs before the base destructor, which unloads the images this sprite shows.
    DeleteSprite(&smallSprite_);
}

void RSmallColorPicker::Load() {
    DeleteSprite(&smallSprite_);
    RColorPicker::Load();
    // Made at loading and without a callback, so this sprite takes no part in the opening and
    // closing messages.
    smallSprite_ = voCreate(kSmallPaletteFlags, kOpenImage, nullptr);
    if (smallSprite_) voMoveRelativeById(smallSprite_, true, kPlaceNextTo);
}

void RSmallColorPicker::Open() {
    // No palette sprite is created, so no kOpeningEnded follows: the list and the eyedropper
    // button stay absent, and colour spots can be pressed at once.
    Register(kInputAllEvents);
    SetOpen(true);
    SaveCurrentColour();
}

} // namespace Pictorion
