// What the slide strip draws: the thumbnails in the cells, the per-slide
// controls (overlay, second bitmap, number, name, label and glows) on the
// controls sprite, and the dragged slide.

#include "interface/scrollers/RBMOBitmapScroller.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/dcText.h"
#include "framework/graphics/ports.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/scrollers/BuilderSteps.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {
// Copy with the record's alpha.
constexpr uint16_t kBlendMode = 8;
// Centred both ways.
constexpr uint16_t kCentred = 34;

// The cast holds only if userData was stored from an RBMOBitmapScroller pointer, as
// SetupSlideControls does. A sprite without a link gives null, and the callbacks then draw
// nothing.
RBMOBitmapScroller* stripOf(const vObject* sprite) {
    const RSpriteLink* link = FindSpriteLink(sprite);
    return link ? static_cast<RBMOBitmapScroller*>(link->userData) : nullptr;
}

bool hasSize(const dcRect& r) {
    return !rectIsEmpty(r);
}

void drawTextIn(const dcRect& r, uint32_t font, const std::string& text) {
    if (text.empty()) return;
    // The previous font is put back so later drawing is not affected; a negative result means
    // there is none to restore.
    const int32_t previous = dcSetFont(font);
    dcDrawText(r, kCentred, text.c_str(), -1, 1);
    if (previous >= 0) dcSetFont(uint32_t(previous));
}

// A glow frame centred on a per-slide place.
void drawGlow(int16_t frame, const dcRect& at) {
    const int16_t slot = vdAnimFindSlot(RBMOBitmapScroller::kGlowAnimation);
    int16_t w = 0, h = 0;
    if (slot < 0 || !vdFrameSize(slot, frame, &w, &h)) return;
    // The frame keeps its own size and may reach past the place: 60 wide on a place from 100 to
    // 140, it starts at (240 - 60) / 2 = 90 and ends at 150.
    vdAnimDrawFrame(slot, frame, int16_t((at.left + at.right - w) / 2),
                    int16_t((at.top + at.bottom - h) / 2));
}
} // namespace

void RBMOBitmapScroller::DrawItem(int16_t index, const dcRect& cell, memObject*) {
    const void* thumbnail = GetThumbnail(index);
    if (!thumbnail) return;
    const auto c = int16_t(index - GetTopIndex());
    const dcRect area = hasSize(layout_[0]) ? AreaInCell(c, layout_[0]) : cell;
    dcDrawBitmapInRect(thumbnail, area, kBlendMode, 0);
}

void RBMOBitmapScroller::drawControls(vObject* sprite) {
    RBMOBitmapScroller* strip = stripOf(sprite);
    if (!strip || sprite->hidden) return;
    voDrawImages(sprite);
    // Only cells that hold a slide are drawn, after the sprite's own images and so on top of them.
    for (int16_t c = 0; c < strip->CellCount(); ++c)
        if (strip->GetTopIndex() + c < strip->GetItemCount()) strip->drawCell(c);
}

// Paints from back to front: overlay, second bitmap, number, name, label, then the glows. The
// port's colour is set to black for the texts and restored at the end, so an early return in
// between would leave it changed.
void RBMOBitmapScroller::drawCell(int16_t c) {
    const auto n = int16_t(GetTopIndex() + c);
    const Group& overlay = groups_[0];
    const dcRect spot = c < overlay.count ? overlay.rects[c] : GetCellRect(c);
    dcPort* port = dcCurrentPort();
    const dcColor previousColor = port ? port->setForeColor(dcColorBlack) : dcColorBlack;

    if (controlsMode_ == kButtonsOnAll && overlay_) dcDrawBitmap(overlay_, spot.left, spot.top, kBlendMode);
    if (size_t(n) < slideBitmaps_.size() && slideBitmaps_[size_t(n)]) {
        const void* bitmap = slideBitmaps_[size_t(n)];
        // Without a measured area the bitmap is drawn in its own size from the cell's top left
        // corner.
        if (hasSize(controlsRect_))
            dcDrawBitmapInRect(bitmap, AreaInCell(c, controlsRect_), kBlendMode, 0);
        else
            dcDrawBitmap(bitmap, GetCellRect(c).left, GetCellRect(c).top, kBlendMode);
    }
    // The size check matters because AreaInCell turns an empty area into the whole cell, which
    // would centre the text over the thumbnail. With top index 8, cell 1 is slide index 9 and
    // shows number 10.
    if (hasSize(layout_[1])) drawTextIn(AreaInCell(c, layout_[1]), labelFont_, SlideNumberText(n + 1));
    if (hasSize(layout_[2])) drawTextIn(AreaInCell(c, layout_[2]), smallFont_, SlideName(n));
    const Group& labels = groups_[1];
    if (size_t(n) < labels_.size() && c < labels.count) drawTextIn(labels.rects[c], numberFont_, labels_[size_t(n)]);

    const bool dragging = slideDrag_ != 0;
    if (n == GetSelectedItem() && hoveredSlot_ == n && !dragging) drawGlow(kHoverGlowFrame, spot);
    const Group& buttons = groups_[3];
    // Follows the same conditions as retargetSlideButton, so the glow marks the button that is
    // active.
    if (n == GetSelectedItem() && controlsMode_ == kButtonsOnHover && !dragging && c < buttons.count)
        drawGlow(kButtonGlowFrame, buttons.rects[c]);
    if (controlsMode_ == kButtonsOnAll && overlay_) drawGlow(kOverlayGlowFrame, spot);
    if (port) port->setForeColor(previousColor);
}

void RBMOBitmapScroller::drawDragged(vObject* sprite) {
    RBMOBitmapScroller* strip = stripOf(sprite);
    if (!strip || sprite->hidden) return;
    voDrawImages(sprite);
    // user1 has to hold the dragged slide's index. GetThumbnail checks the range, so an index that
    // no longer exists draws no thumbnail.
    const void* thumbnail = strip->GetThumbnail(int16_t(sprite->user1));
    if (!thumbnail) return;
    dcDrawBitmapInRect(thumbnail, sprite->bounds, kBlendMode, 0);
}

} // namespace Pictorion
