/*
 * Converts points and rectangles between document and screen coordinates with one scale per axis.
 * The canvas is copied and the scales are computed at construction, so a transformer keeps its
 * mapping when the layout's canvas is loaded again. Rectangles go through the point conversions
 * corner by corner.
 */
#include "interface/layout/RDocumentTransformer.h"

#include "interface/layout/RSmartLayout.h"

#include <cmath>

namespace Pictorion {

namespace {

constexpr float kDocumentWidth = 600;
constexpr float kDocumentHeight = 452;

} // namespace

int16_t RDocumentTransformer::Round(float v) {
    // NaN arises from an empty canvas when zero is multiplied by an infinite reciprocal, as for a
    // point on the canvas's left edge.
    if (!(v == v)) return 0;
    const float rounded = v >= 0.0f ? std::trunc(v + 0.5f) : -std::trunc(0.5f - v);
    // Pinning comes before the cast, because converting an out-of-range float to an integer is
    // undefined.
    if (rounded <= -32768.0f) return -32768;
    if (rounded >= 32767.0f) return 32767;
    return int16_t(rounded);
}

RDocumentTransformer::RDocumentTransformer() : RDocumentTransformer(GetSmartLayout().GetCanvasRect()) {}

RDocumentTransformer::RDocumentTransformer(const dcRect& canvas)
    : canvas_(canvas), scaleX_(float(canvas.right - canvas.left) / kDocumentWidth),
      scaleY_(float(canvas.bottom - canvas.top) / kDocumentHeight),
      inverseX_(1 / scaleX_), inverseY_(1 / scaleY_) {}

dcPoint RDocumentTransformer::DocumentToScreen(dcPoint p) const {
    return {Round(float(p.x - kDocumentRect.left) * scaleX_ + float(canvas_.left)),
            Round(float(p.y - kDocumentRect.top) * scaleY_ + float(canvas_.top))};
}

dcPoint RDocumentTransformer::ScreenToDocument(dcPoint p) const {
    return {Round(float(p.x - canvas_.left) * inverseX_ + float(kDocumentRect.left)),
            Round(float(p.y - canvas_.top) * inverseY_ + float(kDocumentRect.top))};
}

void RDocumentTransformer::DocumentToScreen(dcRect& r) const {
    // Corners round separately, so rectangles that share an edge still share it afterwards, while
    // equal widths may come out one pixel apart.
    const dcPoint a = DocumentToScreen(dcPoint{r.left, r.top});
    const dcPoint b = DocumentToScreen(dcPoint{r.right, r.bottom});
    r = {a.x, a.y, b.x, b.y};
}

void RDocumentTransformer::ScreenToDocument(dcRect& r) const {
    const dcPoint a = ScreenToDocument(dcPoint{r.left, r.top});
    const dcPoint b = ScreenToDocument(dcPoint{r.right, r.bottom});
    r = {a.x, a.y, b.x, b.y};
}

} // namespace Pictorion
