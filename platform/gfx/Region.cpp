/*
 * Set arithmetic on areas held as lists of disjoint rectangles. Cutting one rectangle out of
 * another is the base step: union adds just the uncovered parts of a new rectangle, and difference
 * cuts the stored ones down. Intersection and mapping build a fresh list and drop what comes out
 * empty. Equality is decided by two differences, because the same area can be cut into rectangles
 * in more than one way.
 */
#include "platform/gfx/Region.h"

#include <algorithm>
#include <climits>

namespace plat {

namespace {

// The parts of r outside cut, appended to out: above, left, right, below.
void subtract(const Rect& r, const Rect& cut, std::vector<Rect>& out) {
    // The side pieces span only the rows of the common part, while those above and below take the
    // full width, so the pieces never overlap. Cutting (2, 2, 4, 4) out of (0, 0, 10, 10) gives
    // (0, 0, 10, 2), (0, 2, 2, 4), (4, 2, 10, 4) and (0, 4, 10, 10).
    Rect common = intersect(r, cut);
    if (common.empty()) {
        out.push_back(r);
        return;
    }
    if (r.top < common.top) out.push_back({r.left, r.top, r.right, common.top});
    if (r.left < common.left) out.push_back({r.left, common.top, common.left, common.bottom});
    if (common.right < r.right) out.push_back({common.right, common.top, r.right, common.bottom});
    if (common.bottom < r.bottom) out.push_back({r.left, common.bottom, r.right, r.bottom});
}

// Scales v from [a0, a1) onto [b0, b1), rounding down.
int scale(int v, int a0, int a1, int b0, int b1) {
    long long num = (long long)(v - a0) * (b1 - b0);
    long long den = a1 - a0;
    long long q = num / den;
    // Integer division truncates toward zero, so an inexact negative quotient is lowered by one.
    // Mapping -1 from [0, 10) onto [0, 4) gives num -4 and q 0, corrected to -1.
    if ((num % den != 0) && ((num < 0) != (den < 0))) --q;
    return int(b0 + q);
}

} // namespace

Region Region::wide() {
    Region r;
    r.rects_.push_back({-(1 << 20), -(1 << 20), 1 << 20, 1 << 20});
    return r;
}

Region Region::fromSorted(std::vector<Rect> rects) {
    std::erase_if(rects, [](const Rect& r) { return r.empty(); });
    // Each rectangle against the earlier ones still open at its top: those
    // reach below it, so sharing columns means overlapping.
    bool sound = true;
    std::vector<size_t> open;
    for (size_t i = 0; i < rects.size() && sound; ++i) {
        const Rect& r = rects[i];
        if (i > 0) {
            const Rect& p = rects[i - 1];
            // Equal top and left count as out of order too, since two such non-empty rectangles
            // must overlap.
            if (p.top > r.top || (p.top == r.top && p.left >= r.left)) sound = false;
        }
        std::erase_if(open, [&](size_t j) { return rects[j].bottom <= r.top; });
        for (size_t j : open)
            if (rects[j].left < r.right && r.left < rects[j].right) sound = false;
        open.push_back(i);
    }
    Region region;
    if (sound) {
        region.rects_ = std::move(rects);
    } else {
        for (const Rect& r : rects)
            region.unionRect(r);
    }
    return region;
}

Rect Region::bounds() const {
    if (rects_.empty()) return {};
    Rect b = rects_.front();
    for (const Rect& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Region::contains(int x, int y) const {
    for (const Rect& r : rects_)
        if (r.contains(x, y)) return true;
    return false;
}

bool Region::operator==(const Region& other) const {
    // Equal areas: each covers the other.
    Region a = *this;
    a.diff(other);
    if (!a.empty()) return false;
    Region b = other;
    b.diff(*this);
    return b.empty();
}

void Region::setRect(const Rect& r) {
    rects_.clear();
    if (!r.empty()) rects_.push_back(r);
}

void Region::offset(int dx, int dy) {
    for (Rect& r : rects_)
        r = r.offset(dx, dy);
}

void Region::sectRect(const Rect& cut) {
    std::vector<Rect> out;
    for (const Rect& r : rects_) {
        Rect common = intersect(r, cut);
        if (!common.empty()) out.push_back(common);
    }
    rects_ = std::move(out);
}

// Both lists are disjoint, so their pairwise overlaps are as well, but they come out in the order
// of the loops and need sorting.
void Region::sect(const Region& other) {
    std::vector<Rect> out;
    for (const Rect& a : rects_)
        for (const Rect& b : other.rects_) {
            Rect common = intersect(a, b);
            if (!common.empty()) out.push_back(common);
        }
    rects_ = std::move(out);
    sort();
}

void Region::unionRect(const Rect& r) {
    if (r.empty()) return;
    // Add the parts of r that no stored rectangle covers yet.
    std::vector<Rect> pieces{r};
    // Each stored rectangle cuts down what is left of r; when nothing is left, r was already
    // covered and the list stays as it is.
    for (const Rect& stored : rects_) {
        std::vector<Rect> next;
        for (const Rect& p : pieces)
            subtract(p, stored, next);
        pieces = std::move(next);
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
    sort();
}

void Region::unite(const Region& other) {
    if (&other == this) return;
    for (const Rect& r : other.rects_)
        unionRect(r);
}

void Region::diffRect(const Rect& cut) {
    if (cut.empty()) return;
    std::vector<Rect> out;
    for (const Rect& r : rects_)
        subtract(r, cut, out);
    rects_ = std::move(out);
    sort();
}

void Region::diff(const Region& other) {
    // Handled apart because diffRect() replaces rects_, which the loop below would still be
    // walking.
    if (&other == this) {
        rects_.clear();
        return;
    }
    for (const Rect& r : other.rects_)
        diffRect(r);
}

void Region::map(const Rect& from, const Rect& to) {
    if (from.empty()) return;
    std::vector<Rect> out;
    for (const Rect& r : rects_) {
        // Both edges are rounded by the same rule, so neighbours that shared an edge still share
        // it. A rectangle that shrinks to nothing is dropped: [3, 4) from [0, 10) onto [0, 2)
        // becomes [0, 0).
        Rect m{scale(r.left, from.left, from.right, to.left, to.right),
               scale(r.top, from.top, from.bottom, to.top, to.bottom),
               scale(r.right, from.left, from.right, to.left, to.right),
               scale(r.bottom, from.top, from.bottom, to.top, to.bottom)};
        if (!m.empty()) out.push_back(m);
    }
    rects_ = std::move(out);
    sort();
}

void Region::sort() {
    std::sort(rects_.begin(), rects_.end(), [](const Rect& a, const Rect& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
}

} // namespace plat
