#include "interface/layout/RDocumentTransformer.h"

#include "interface/layout/RSmartLayout.h"

namespace Pictorion {

namespace {

constexpr float kDocumentWidth = 600;
constexpr float kDocumentHeight = 452;

int16_t roundedHalfUp(float v) {
    return int16_t(v + 0.5f);
}

} // namespace

RDocumentTransformer::RDocumentTransformer() : RDocumentTransformer(GetSmartLayout().GetCanvasRect()) {}

RDocumentTransformer::RDocumentTransformer(const dcRect& canvas)
    : canvas_(canvas), scaleX_(float(canvas.right - canvas.left) / kDocumentWidth),
      scaleY_(float(canvas.bottom - canvas.top) / kDocumentHeight),
      inverseX_(scaleX_ != 0 ? 1 / scaleX_ : 0), inverseY_(scaleY_ != 0 ? 1 / scaleY_ : 0) {}

dcPoint RDocumentTransformer::DocumentToScreen(dcPoint p) const {
    return {roundedHalfUp(float(p.x - kDocumentRect.left) * scaleX_ + float(canvas_.left)),
            roundedHalfUp(float(p.y - kDocumentRect.top) * scaleY_ + float(canvas_.top))};
}

dcPoint RDocumentTransformer::ScreenToDocument(dcPoint p) const {
    return {roundedHalfUp(float(p.x - canvas_.left) * inverseX_ + float(kDocumentRect.left)),
            roundedHalfUp(float(p.y - canvas_.top) * inverseY_ + float(kDocumentRect.top))};
}

void RDocumentTransformer::DocumentToScreen(dcRect& r) const {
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
