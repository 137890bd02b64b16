#pragma once
// A path kept apart from any context: moves, lines, cubic curves and
// closes in the caller's coordinates. Built first and drawn afterwards, it
// tells how far its ink can reach, so a context need only be opened over
// that part of a surface.

#include "platform/gfx/Geometry.h"

#include <vector>

namespace plat {

class VectorPath {
  public:
    enum class Op { Move, Line, Curve, Close };
    struct Element {
        Op op;
        double x[3];
        double y[3];
    };

    void moveTo(double x, double y) { elements_.push_back({Op::Move, {x, 0, 0}, {y, 0, 0}}); }
    void lineTo(double x, double y) { elements_.push_back({Op::Line, {x, 0, 0}, {y, 0, 0}}); }
    // A cubic Bézier segment from the current point through two controls.
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
        elements_.push_back({Op::Curve, {x1, x2, x3}, {y1, y2, y3}});
    }
    // An axis-aligned rectangle as its own closed figure.
    void rectangle(double x, double y, double width, double height);
    void closePath() { elements_.push_back({Op::Close, {0, 0, 0}, {0, 0, 0}}); }
    void clear() { elements_.clear(); }
    bool empty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }

    // The box of every point and control point (a curve stays inside its
    // controls' hull), grown by `margin` and rounded outward to whole
    // pixels; empty for an empty path.
    Rect bounds(double margin) const;

  private:
    std::vector<Element> elements_;
};

} // namespace plat
