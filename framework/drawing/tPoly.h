#pragma once
// Pictorion::tPoly: the program's small polygon of at most 1000 vertices
// with its bounding box, colours, line width and the port it paints into.
// The shape and cut tools keep their outlines in it; Draw paints it as
// vectors straight into the port's pixels, stroked as an open polyline or
// filled by the even-odd rule. Fill and Stroke paint it closed with the
// port's own polygon fill and pen.
//
// A vertex word holds y in its low and x in its high 16 bits (PolyPoint);
// GetPoint answers the framework's packed point, x low and y high.

#include "framework/graphics/dcColor.h"
#include "framework/graphics/rects.h"

#include <cstdint>
#include <vector>

namespace Pictorion {

// The vertex word of a point.
constexpr int32_t PolyPoint(int16_t x, int16_t y) {
    return int32_t((uint32_t(uint16_t(x)) << 16) | uint16_t(y));
}

class tPoly {
  public:
    static constexpr size_t kMaxPoints = 1000;
    // AddPoint's answer when the polygon is full; RemoveLast's when empty.
    static constexpr int16_t kFull = 1;
    static constexpr int16_t kEmpty = 2;
    // A colour word that names no colour.
    static constexpr dcColor kNoColor = 0xFF000000;

    explicit tPoly(uint16_t port = 0) : port_(port) {}
    virtual ~tPoly() = default;

    void SetColors(dcColor color, dcColor second, int16_t lineWidth);
    int16_t SetPort(uint16_t port) {
        port_ = port;
        return 0;
    }
    uint16_t Port() const { return port_; }

    // Appends without touching the bounds; kFull (nothing added) or 0.
    int16_t AddPoint(int32_t word);
    int16_t AddPoint(int16_t x, int16_t y) { return AddPoint(PolyPoint(x, y)); }
    // Appends and grows the bounds to hold it (the first point sets them).
    int16_t AddPointAndBounds(int32_t word);
    // Drops the last point; kEmpty or 0. The second recomputes the bounds
    // from the points left (with none left they keep the first point).
    int16_t RemoveLast();
    int16_t RemoveLastAndBounds();
    void Clear();
    // The i-th point packed (x low); 0 out of range.
    int32_t GetPoint(int i) const;
    // Bounds := bounds ∩ r (the zero rectangle when they miss); every point
    // is then moved into the new bounds. 0.
    int16_t PinToRect(const dcRect& r);
    // Paints into the port's pixels in the polygon's colour and line width,
    // round joins and caps: stroked (an open polyline, at pixel centres)
    // or filled by the even-odd rule; 1 or 2 points are always stroked.
    // The update rectangle grows by what was painted plus the line width.
    // Nothing when the port has no pixels to open.
    void Draw(int16_t stroke, dcRect* update);

    // Closed, filled in a colour with a transfer mode; 0 or the drawing
    // layer's code.
    int32_t Fill(dcColor color, uint16_t mode);
    // Closed, the outline in the port's pen, in a colour.
    int32_t Stroke(dcColor color);

    size_t Count() const { return points_.size(); }
    bool Full() const { return points_.size() >= kMaxPoints; }
    // Right and bottom inclusive: the largest x and y of the points.
    const dcRect& Bounds() const { return bounds_; }
    dcColor Color() const { return color_; }
    dcColor SecondColor() const { return second_; }
    int16_t LineWidth() const { return lineWidth_; }

  private:
    void include(dcPoint p);

    std::vector<dcPoint> points_;
    dcRect bounds_{};
    dcColor color_ = kNoColor;
    dcColor second_ = kNoColor;
    uint16_t port_;
    int16_t lineWidth_ = 1;
};

} // namespace Pictorion
