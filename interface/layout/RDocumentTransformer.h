#pragma once
// The fixed mapping between a picture's document coordinates (the
// rectangle {112, 48, 712, 500}, 600 x 452) and the canvas rectangle of the
// screen layout.

#include "framework/graphics/rects.h"

namespace Pictorion {

class RDocumentTransformer {
  public:
    static constexpr dcRect kDocumentRect{112, 48, 712, 500};

    // Over the current layout's canvas rectangle.
    RDocumentTransformer();
    explicit RDocumentTransformer(const dcRect& canvas);
    virtual ~RDocumentTransformer() = default;

    // x = (x - 112) * scale x + canvas left, y likewise; rounded half away
    // from zero (trunc(v + 0.5) from 0 up, -trunc(0.5 - v) below, so that a
    // point left of or above the canvas keeps its place both ways), pinned
    // to 16 bits.
    dcPoint DocumentToScreen(dcPoint p) const;
    // The inverse, through the reciprocal scales.
    dcPoint ScreenToDocument(dcPoint p) const;
    // Both corners, in place.
    void DocumentToScreen(dcRect& r) const;
    void ScreenToDocument(dcRect& r) const;

    // The rounding of the conversions; NaN gives 0. An empty canvas has
    // infinite reciprocal scales, so its points pin to the 16-bit range.
    static int16_t Round(float v);

    float ScaleX() const { return scaleX_; }
    float ScaleY() const { return scaleY_; }
    const dcRect& CanvasRect() const { return canvas_; }

  private:
    dcRect canvas_;
    float scaleX_, scaleY_, inverseX_, inverseY_;
};

} // namespace Pictorion
