/*
 * Lays out, draws and selects picture cells in a scrolling grid. The view owns no items: it asks
 * its data source for them by index each time, writes each cell's rectangle into the item during
 * layout, and later uses those same rectangles to draw and to find the item under a click. Layout
 * must therefore run again whenever the width or the source's items change. The selection is kept
 * twice, as an index in the view and as a flag in the item.
 */
#include "media/capture/RFrameCollectionView.h"
#include "media/capture/CaptureArt.h"

#include "platform/image/ImageScale.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Pictorion {

namespace {
constexpr uint32_t kTitleColour = 0x2B2250;
constexpr uint32_t kSelectedTitleColour = 0xFFFFFF;
constexpr uint32_t kSelectedFill = 0x9B5DE5;
constexpr int kTitleSize = 14;
} // namespace

RFrameItem::RFrameItem(int id, std::string libraryURL, plat::SurfaceRef image, std::string title)
    : id_(id), libraryURL_(std::move(libraryURL)), preview_(std::move(image)), title_(std::move(title)) {}

void RFrameItem::setFrame(const plat::Rect& frame) {
    frame_ = frame;
    const int areaWidth = frame.width();
    const int areaHeight = frame.height() - kTitleHeight;
    const int w = preview_ ? preview_->width() : 0, h = preview_ ? preview_->height() : 0;
    double scale = 1.0;
    // The shorter side of the area over the longer side of the image fits both ways, whatever the
    // image's shape. In a 134 x 112 cell the area is 134 x 92, so a 184 x 92 image gets 92 / 184 =
    // 0.5 and is drawn 92 x 46, set 21 in and 23 down. Without a preview the rectangle is empty.
    if (w > areaWidth || h > areaHeight)
        scale = double(std::min(areaWidth, areaHeight)) / double(std::max(w, h));
    const int sw = int(std::floor(w * scale)), sh = int(std::floor(h * scale));
    const int x = frame.left + int(std::floor((areaWidth - sw) / 2.0));
    const int y = frame.top + int(std::floor((areaHeight - sh) / 2.0));
    scaledFrame_ = {x, y, x + sw, y + sh};
}

void RFrameItem::draw(plat::Surface& s, int dx, int dy) const {
    // The title in the bottom 20 points, centred; a rounded mark behind
    // it when chosen.
    const plat::Rect cell = frame_.offset(dx, dy);
    const plat::Rect title{cell.left + kTitleInset, cell.bottom - kTitleHeight, cell.right - kTitleInset,
                           cell.bottom};
    if (selected_)
        FillRoundRect(s, {title.left - kTitleInset, title.top, title.right + kTitleInset, title.bottom},
                      kTitleRadius, kSelectedFill);
    DrawFriendlyText(s, title_, {title.left, title.top + 1, title.right, title.bottom}, kTitleSize,
                     selected_ ? kSelectedTitleColour : kTitleColour, true);
    // The selection mark comes after the preview because it reaches over it, 4 points beyond each
    // side.
    if (preview_) plat::drawScaled(*preview_, s, scaledFrame_.offset(dx, dy), s.bounds());
    if (selected_) {
        const plat::Rect r = scaledFrame_.offset(dx, dy);
        DrawCaptureImage(s, "frame_selection",
                         {r.left - kSelectionGrowth, r.top - kSelectionGrowth, r.right + kSelectionGrowth,
                          r.bottom + kSelectionGrowth});
    }
}

bool RFrameItem::compareTitles(const RFrameItem& other) const {
    const std::string& a = title_;
    const std::string& b = other.title_;
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // Runs of digits are compared as text without leading zeros, so no length of number can
        // overflow. The longer run is the larger number: "2" against "10" is settled by 1 < 2
        // digits. "007" and "7" count as equal and the comparison goes on behind them.
        if (std::isdigit(uint8_t(a[i])) && std::isdigit(uint8_t(b[j]))) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(uint8_t(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(uint8_t(b[ej]))) ++ej;
            const std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            const size_t za = na.find_first_not_of('0'), zb = nb.find_first_not_of('0');
            const std::string va = za == std::string::npos ? "" : na.substr(za);
            const std::string vb = zb == std::string::npos ? "" : nb.substr(zb);
            if (va.size() != vb.size()) return va.size() < vb.size();
            if (va != vb) return va < vb;
            i = ei, j = ej;
            continue;
        }
        // The cast to uint8_t is needed because the character functions are undefined for negative
        // char values, which bytes of non-ASCII text can be.
        const int ca = std::tolower(uint8_t(a[i])), cb = std::tolower(uint8_t(b[j]));
        if (ca != cb) return ca < cb;
        ++i, ++j;
    }
    // One title has run out here: the one with less left over sorts first, and equal titles give
    // false both ways, as a sort needs.
    return a.size() - i < b.size() - j;
}

void RFrameCollectionView::selectItemAtIndex(size_t index) {
    if (index == selected_) return;
    // The old item is looked up through the source by its index, so the selection has to be
    // cleared before the source swaps its items; afterwards the index would name another item.
    if (source_ && selected_ != kNoFrameItem)
        if (RFrameItem* old = source_->frameItemAtIndex(selected_)) old->setSelected(false);
    selected_ = index;
    if (source_ && index != kNoFrameItem)
        if (RFrameItem* item = source_->frameItemAtIndex(index)) item->setSelected(true);
}

int RFrameCollectionView::columns() const {
    // A view narrower than one cell still lays out one column.
    return std::max(1, width_ / RFrameItem::kCellWidth);
}

void RFrameCollectionView::setFrameSize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    layout();
}

void RFrameCollectionView::layout() {
    if (!source_) return;
    const int n = columns();
    const size_t count = source_->numberOfFrameItems();
    for (size_t i = 0; i < count; ++i) {
        RFrameItem* item = source_->frameItemAtIndex(i);
        if (!item) continue;
        const int column = int(i % size_t(n)), row = int(i / size_t(n));
        const int x = column * RFrameItem::kCellWidth, y = row * RFrameItem::kCellHeight;
        item->setFrame({x, y, x + RFrameItem::kCellWidth, y + RFrameItem::kCellHeight});
    }
}

int RFrameCollectionView::numberOfRows() {
    const size_t count = source_ ? source_->numberOfFrameItems() : 0;
    const size_t n = size_t(columns());
    // Rounds up so that a partly filled last row counts: 11 items in 5 columns give (11 + 4) / 5 =
    // 3 rows, and no items give 0.
    return int((count + n - 1) / n);
}

void RFrameCollectionView::adjustSizeToFit(int visibleHeight) {
    const int rows = numberOfRows();
    // Without rows the present height is kept as the need, so an empty grid does not shrink.
    const int needed = rows > 0 ? requiredHeight() : height_;
    height_ = std::max(needed, visibleHeight);
    layout();
}

void RFrameCollectionView::viewDidMoveToSuperview(int width, int height) {
    selectItemAtIndex(kNoFrameItem);
    width_ = width;
    height_ = height;
    layout();
}

void RFrameCollectionView::mouseDown(int x, int y, int clickCount) {
    if (!source_) return;
    const size_t count = source_->numberOfFrameItems();
    for (size_t i = 0; i < count; ++i) {
        RFrameItem* item = source_->frameItemAtIndex(i);
        if (!item || !item->frame().contains(x, y)) continue;
        // Selected before the double click is passed on, so the source can act on the current
        // selection. A click outside every cell leaves the selection alone.
        selectItemAtIndex(i);
        if (clickCount == 2) source_->doubleClickedItemAtIndex(i);
        return;
    }
}

void RFrameCollectionView::draw(plat::Surface& s, int dx, int dy) {
    if (!source_) return;
    const size_t count = source_->numberOfFrameItems();
    for (size_t i = 0; i < count; ++i)
        if (RFrameItem* item = source_->frameItemAtIndex(i)) item->draw(s, dx, dy);
}

} // namespace Pictorion
