// The stamp editor's screen: its stage objects (the frame, the grid, the
// actual-size view, the palette and the colour swatch), the buttons of its
// button record with their texts, and the hot spots of the grid and the
// palette.
#include "paintzone/stampeditor/RStampEditor.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/memory/memory.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/modules/RScreenParts.h"
#include "paintzone/stampeditor/StampGrid.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <cstdio>

namespace Pictorion {

using namespace StampEditorMessages;

namespace {

constexpr uint16_t kCopyMode = 0;
constexpr int16_t kAllImages = -1;
constexpr int16_t kGridCursor = 28;
constexpr int16_t kPaletteCursor = 6;
// The grid's lines between cells, drawn while cells are at least this big.
constexpr int kSmallestLinedCell = 4;
constexpr dcColor kGridLineColour = dcColorFromRGB(214, 226, 240);

enum Sprite { kFrame, kGrid, kView, kPalette, kSwatch, kSpriteCount };

dcColor colourOf(uint32_t pixel) {
    return dcColorFromRGB(StampPixelRed(pixel), StampPixelGreen(pixel), StampPixelBlue(pixel));
}

// White, then the picture scaled into the rectangle.
void drawPictureInto(memObject* picture, const dcRect& r) {
    dcFillRect(r, dcColorWhite, kCopyMode);
    if (const void* record = picture ? memDerefHandle(picture) : nullptr)
        dcDrawBitmapInRect(record, r, kCopyMode, 0);
}

} // namespace

RStampEditor* RStampEditor::editorOf(const vObject* sprite) {
    const RSpriteLink* link = FindSpriteLink(sprite);
    return link ? static_cast<RStampEditor*>(link->userData) : nullptr;
}

int16_t RStampEditor::buildScreen() {
    hotSpots_ = std::make_unique<RHotSpotList>(this);
    // The editor stays the first input object and hands presses on.
    hotSpots_->Unregister();
    contentOpen_ = ScreenOpenContent(kContentName) == 0 ? 1 : 0;
    animationLoaded_ = vdAnimLoad(kAnimation, kAllImages, 0, false, -1) >= 0 ? 1 : 0;

    static constexpr int16_t kImages[kSpriteCount] = {kFrameImage, kGridImage, kViewImage,
                                                      kPaletteImage, kSwatchImage};
    static constexpr voDrawFn kDraw[kSpriteCount] = {nullptr, drawGrid, drawView, nullptr,
                                                     drawSwatch};
    for (int i = 0; i < kSpriteCount; ++i) {
        const int16_t id =
            voCreateWithCallback(kStageFlags, kImages[i], nullptr, nullptr, nullptr, kDraw[i]);
        sprites_[i] = id > 0 ? id : 0;
        vObject* sprite = LiveSprite(sprites_[i]);
        if (!sprite) continue;
        if (i != kFrame) LinkSprite(sprite).userData = this;
        LayOutSilently(sprite);
    }
    if (sprites_[kSwatch] && sprites_[kPalette])
        voMoveRelativeById(sprites_[kSwatch], false, sprites_[kPalette]);
    if (vObject* grid = LiveSprite(sprites_[kGrid])) gridRect_ = grid->bounds;
    if (vObject* palette = LiveSprite(sprites_[kPalette])) {
        paletteRect_ = palette->bounds;
        paletteRect_.top = int16_t(paletteRect_.top + kPaletteTopMargin);
    }
    loadButtons();
    makeGridHotSpot();
    makePaletteHotSpot();
    palette_ = LoadBitmapResource(uint16_t(kPaletteBitmap));
    return palette_ ? 0 : 1;
}

// A bare hot spot over the rectangle whose press sends the message to the
// editor with the point.
RHotSpotItem* RStampEditor::addPressHotSpot(const dcRect& r, uint32_t message, int16_t cursor) {
    HSInfo info;
    info.rect = r;
    info.message = int32_t(message);
    info.kind = 5;
    info.hoverCursor = info.pressedCursor = cursor;
    RHotSpotItem* item = hotSpots_->NewItem(info, true);
    if (item) item->SetTarget(this);
    return item;
}

void RStampEditor::makeGridHotSpot() {
    gridHotSpot_ = addPressHotSpot(gridRect_, kGridPress, kGridCursor);
    RMessage paint(kPaintMode, nullptr, 0);
    ListenToMessage(paint, 0);
    if (!buttons_.empty() && buttons_[0]) buttons_[0]->OnHotSpotEvent(RButton::kEventSelect, 1);
}

// The grid's hot spot made again, active, with the cursor of the mode.
void RStampEditor::setGridCursor(int16_t cursor) {
    if (!hotSpots_) return;
    if (gridHotSpot_) hotSpots_->RemoveItem(gridHotSpot_);
    gridHotSpot_ = addPressHotSpot(gridRect_, kGridPress, cursor);
}

void RStampEditor::SetGridRect(const dcRect& r) {
    gridRect_ = r;
    if (gridHotSpot_) gridHotSpot_->SetBounds(r);
}

void RStampEditor::makePaletteHotSpot() {
    paletteHotSpot_ = addPressHotSpot(paletteRect_, kPalettePress, kPaletteCursor);
}

// Button i (from 1) takes the text of the key "14000/i" and lies just in
// front of the frame.
void RStampEditor::loadButtons() {
    buttons_ = LoadButtonsFromQVK(this, hotSpots_.get(), &buttonCount_, kButtons,
                                  kScreenButtonSpriteFlags);
    buttonCount_ = int16_t(buttons_.size());
    char key[16];
    for (size_t i = 0; i < buttons_.size(); ++i) {
        RButton* b = buttons_[i].get();
        if (!b) continue;
        std::snprintf(key, sizeof key, "%d/%d", int(kButtons), int(i + 1));
        if (const plat::ValueRef item = GetItemDictionary(key))
            b->LinkText(RTextDrawingObject(item, this));
        if (b->SpriteId() && sprites_[kFrame])
            voMoveRelativeById(b->SpriteId(), true, sprites_[kFrame]);
        b->Draw();
    }
}

// The key does what the button's click does, at once.
void RStampEditor::pressButtonWithMessage(uint32_t message) {
    RMessage m(message, nullptr, 0);
    ListenToMessage(m, 0);
}

void RStampEditor::redraw() {
    for (int i : {kGrid, kView, kSwatch})
        if (vObject* sprite = LiveSprite(sprites_[i])) sprite->needsDrawing = 1;
}

void RStampEditor::deleteScreen() {
    gridHotSpot_ = paletteHotSpot_ = nullptr;
    buttons_.clear();
    buttonCount_ = 0;
    hotSpots_.reset();
    for (int16_t& id : sprites_)
        DeleteSprite(&id);
    if (animationLoaded_) vdAnimUnload(kAnimation);
    animationLoaded_ = 0;
    if (contentOpen_) ScreenCloseContent(kContentName);
    contentOpen_ = 0;
}

// ---- drawing ---------------------------------------------------------------------------

void RStampEditor::drawGrid(vObject* sprite) {
    RStampEditor* editor = editorOf(sprite);
    if (!editor) return;
    const dcRect r = sprite->bounds;
    drawPictureInto(editor->GridPicture(), r);
    const int32_t n = editor->side_;
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (n <= 0 || width / n < kSmallestLinedCell || height / n < kSmallestLinedCell) return;
    // One line between each two cells, where the cell arithmetic divides.
    for (int32_t i = 1; i < n; ++i) {
        const int16_t x = int16_t(r.left + (i * width + n - 1) / n);
        const int16_t y = int16_t(r.top + (i * height + n - 1) / n);
        dcFillRect({x, r.top, int16_t(x + 1), r.bottom}, kGridLineColour, kCopyMode);
        dcFillRect({r.left, y, r.right, int16_t(y + 1)}, kGridLineColour, kCopyMode);
    }
}

void RStampEditor::drawView(vObject* sprite) {
    if (RStampEditor* editor = editorOf(sprite)) drawPictureInto(editor->working_, sprite->bounds);
}

void RStampEditor::drawSwatch(vObject* sprite) {
    if (RStampEditor* editor = editorOf(sprite))
        dcFillRect(sprite->bounds, colourOf(editor->colour_), kCopyMode);
}

} // namespace Pictorion
