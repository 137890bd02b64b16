// The text scroller's set-up, drawing and controls; its lines and
// selection are in RTextScroller_Lines.cpp.

#include "interface/scrollers/RTextScroller.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/ports.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "platform/core/String.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

RTextScroller::RTextScroller(CListener* owner, uint32_t itemMessage)
    : RBMOScroller(owner, itemMessage) {}

RTextScroller::~RTextScroller() {
    // The font is the one resource freed here; the selection and clearing bitmaps are borrowed
    // from the stage's frames.
    if (font_) dcDisposeFont(font_);
}

int16_t RTextScroller::SetupText(int16_t layoutImage, int16_t arrowBase, int16_t cellImageBase,
                                 int16_t markerImageBase, std::vector<std::string> texts) {
    MakeHotSpotList();
    InstallPrepareCallback();
    InstallDrawCallback();
    SetImageIds(layoutImage, arrowBase, cellImageBase);
    SetHighlightImageBase(markerImageBase);
    // On failure the info is emptied, so SetDefaultFont finds no name and passes null to
    // dcNewFont.
    if (dcGetFontInfo(&fontInfo_) != 0) fontInfo_ = {};
    SetDefaultFont();
    SetCellCount(MeasureCells(layoutImage));
    SetBoundsRect(CellBounds());
    MakeSprite(kTextSpriteFlags);
    // The sprite lays its cells out on the stage at once.
    if (vObject* sprite = LiveSprite(SpriteId()); sprite && vdGetState())
        sprite->onStep(sprite, vdGetState()->dirtyRegion);
    findFrames();
    CreateArrows();
    makeCellHotSpots();
    // The lines go in before Enable, which decides from the item count which cells and arrows are
    // active.
    SetTexts(std::move(texts));
    SortTexts();
    Register(kInputWheel);
    Enable();
    return CellCount();
}

void RTextScroller::SetDefaultFont() {
    // Frees the previous font first, so a repeated set-up does not pile up fonts.
    if (font_) dcDisposeFont(font_);
    font_ = dcNewFont(fontInfo_.name[0] ? fontInfo_.name : nullptr, kFontSize, 0);
}

// The selection and clearing bitmaps are frames of the animation the
// layout image belongs to, when it has that many.
void RTextScroller::findFrames() {
    // Both start as null, and stay so when the layout image is not found in a loaded range;
    // DrawItem then leaves out the bitmap in question.
    selection_ = clearing_ = nullptr;
    vdState* stage = vdGetState();
    int16_t pool = -1, slot = -1;
    if (!stage || vdFindRange(LayoutImage(), &pool, &slot) < 0 || slot < 0) return;
    const uint8_t* block = stage->frames[slot];
    const uint32_t size = stage->frameSizes[slot];
    const int16_t frames = vdFrameCount(block, size);
    // Each frame is checked by itself, so a shorter animation can supply one bitmap without the
    // other.
    if (frames >= kSelectionFrame)
        selection_ = vdFrameRecord(block, size, kSelectionFrame, nullptr);
    if (frames >= kClearingFrame) clearing_ = vdFrameRecord(block, size, kClearingFrame, nullptr);
}

void RTextScroller::CreateArrows() {
    CreateArrowsWithFlags(kTextArrowFlags);
}

void RTextScroller::makeCellHotSpots() {
    if (!HotSpots()) return;
    RHotSpotItem* first = nullptr;
    // Runs down to cell 0, whose item is the one kept as the first; CellHotSpot counts on from it.
    // These cells send kLinePressed, not the base class's kCellPressed.
    for (int16_t n = int16_t(CellCount() - 1); n >= 0; --n) {
        HSInfo info(SmallCursors() != 0);
        info.kind = kCellKind;
        info.message = kLinePressed;
        info.value = n;
        info.holdValue = n;
        info.hoverImage = int16_t(CellImageBase() + n);
        info.rect = {};
        first = AddCellHotSpot(info);
        if (first) first->SetAcceptsDoubleClicks(true);
    }
    SetFirstCellHotSpot(first);
}

// ---- the controls: the cells follow the page, the arrows keep their look ----------

void RTextScroller::UpdateControls(int16_t state) {
    // Goes further than the base class: switching off also deactivates every cell and hides the
    // arrows.
    if (state != kControlsOn) {
        ResetArrows();
        SetAllCellsActive(false);
        return;
    }
    ActivateFilledCells();
    UpdateArrows();
}

void RTextScroller::setArrowsActive(bool back, bool forward) {
    if (RButton* b = Arrow(kBack)) b->SetHotSpotActive(back);
    if (RButton* f = Arrow(kForward)) f->SetHotSpotActive(forward);
}

void RTextScroller::UpdateArrows() {
    const RScrollPage page = Page();
    setArrowsActive(BackArrowUsable(page), ForwardArrowUsable(page));
    SetArrowsShown(true);
}

void RTextScroller::ResetArrows() {
    setArrowsActive(false, false);
    SetArrowsShown(false);
}

// ---- drawing ---------------------------------------------------------------------------

bool RTextScroller::onPage(int16_t n) const {
    return n >= GetTopIndex() && n < GetTopIndex() + CellCount();
}

void RTextScroller::DrawItem(int16_t index, const dcRect& cell, memObject*) {
    const char* line = GetItem(index);
    if (!line) return;
    dcPort* port = dcCurrentPort();
    if (!port) return;
    // Text is drawn in the port's foreground colour.
    const int32_t previousFont = dcSetFont(font_);
    const dcColor previousColor = port->setForeColor(dcColorBlack);
    if (onPage(lineToClear_)) {
        const dcRect old = GetCellRect(int16_t(lineToClear_ - GetTopIndex()));
        if (clearing_) dcDrawBitmap(clearing_, old.left, old.top, 8);
        lineToClear_ = -1;
    }
    // The selection bitmap is drawn before the text so that the text lies on top of it.
    if (IsMarked(index)) {
        if (selection_) dcDrawBitmap(selection_, cell.left, cell.top, 8);
        port->setForeColor(kSelectedTextColor);
    }
    dcRect box = cell;
    box.left = int16_t(box.left + kTextInsetLeft);
    box.top = int16_t(box.top + kTextInsetTop);
    // Through UTF-16 when the line is valid UTF-8; as it stands otherwise.
    if (auto text = plat::String::fromBytes(std::string_view(line), plat::Encoding::UTF8)) {
        const std::u16string& units = text->units();
        dcDrawUnicodeText(box, alignment_, reinterpret_cast<const uint16_t*>(units.data()),
                          int32_t(units.size()), 0);
    } else {
        dcDrawText(box, alignment_, line, -1, 0);
    }
    port->setForeColor(previousColor);
    // A negative answer from dcSetFont is not a font to go back to, so it is not set.
    if (previousFont >= 0) dcSetFont(uint32_t(previousFont));
}

void RTextScroller::repaintLine(int16_t n) {
    // A line off the page has no cell to repaint, and its number minus the top would be no valid
    // cell.
    if (onPage(n)) vdInvalidateRect(GetCellRect(int16_t(n - GetTopIndex())));
}

void RTextScroller::repaintAll() {
    for (int16_t c = 0; c < CellCount(); ++c)
        vdInvalidateRect(GetCellRect(c));
}

} // namespace Pictorion
