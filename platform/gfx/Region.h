#pragma once
// An area of pixels as a set of disjoint, non-empty rectangles: the pixel
// layer's clip, visible, update and mask regions. Kept sorted by top, then
// left; the cut into rectangles is otherwise free.

#include "platform/gfx/Geometry.h"

#include <vector>

namespace plat {

class Region {
  public:
    Region() = default;
    explicit Region(const Rect& r) { setRect(r); }

    // An area larger than any surface: the clip of a port that clips nothing.
    static Region wide();
    // The area of the given rectangles in one pass when they are disjoint
    // and sorted by top, then left (empty ones are dropped); rectangles
    // that overlap or come out of order are united one by one instead.
    static Region fromSorted(std::vector<Rect> rects);

    bool empty() const { return rects_.empty(); }
    const std::vector<Rect>& rects() const { return rects_; }
    // The bounding box; (0, 0, 0, 0) when empty.
    Rect bounds() const;
    bool contains(int x, int y) const;
    bool operator==(const Region& other) const;

    void setEmpty() { rects_.clear(); }
    void setRect(const Rect& r);
    void offset(int dx, int dy);
    void sectRect(const Rect& r);
    void sect(const Region& other);
    void unionRect(const Rect& r);
    void unite(const Region& other);
    void diffRect(const Rect& r);
    void diff(const Region& other);
    // Maps the area from one rectangle's frame onto another's, scaling each
    // rectangle corner by corner (nothing for an empty source rectangle).
    void map(const Rect& from, const Rect& to);

  private:
    void sort();
    std::vector<Rect> rects_;
};

} // namespace plat
