/*
 * Keeps a bounded list of vertices and paints it in two ways. Draw opens a vector context on the
 * polygon's port and builds the path itself, while Fill and Stroke make that port current for the
 * call and use the drawing layer. The bounds are kept apart from the points: only the methods that
 * name them, Clear and PinToRect change them, so a caller who needs them must not mix in the plain
 * AddPoint or RemoveLast.
 */
#include "framework/drawing/tPoly.h"

#include "framework/drawing/dcDraw.h"
#include "framework/drawing/dcVector.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "platform/gfx/VectorContext.h"

#include <algorithm>

namespace Pictorion {

namespace {

// Makes the port current while it lives.
class OnPort {
  public:
    explicit OnPort(uint16_t port) : previous_(dcGetPort()), ok_(dcSetPort(port) != -1) {}
    ~OnPort() { dcSetPort(previous_); }
    bool ok() const { return ok_; }

  private:
    // Must stay declared before ok_: members are initialised in this order, and the old port has
    // to be read before dcSetPort replaces it.
    uint16_t previous_;
    bool ok_;
};

// The word 0x00050007 gives x 5 and y 7; the int16_t casts bring negative coordinates back.
dcPoint fromWord(int32_t word) {
    return {int16_t(uint32_t(word) >> 16), int16_t(word & 0xFFFF)};
}

} // namespace

void tPoly::SetColors(dcColor color, dcColor second, int16_t lineWidth) {
    color_ = color;
    second_ = second;
    lineWidth_ = lineWidth;
}

int16_t tPoly::AddPoint(int32_t word) {
    if (Full()) return kFull;
    points_.push_back(fromWord(word));
    return 0;
}

void tPoly::include(dcPoint p) {
    // Expects p to be in points_ already, so a size of 1 means it is the first point and replaces
    // whatever the bounds held.
    if (points_.size() == 1) {
        bounds_ = {p.x, p.y, p.x, p.y};
        return;
    }
    bounds_.left = std::min(bounds_.left, p.x);
    bounds_.top = std::min(bounds_.top, p.y);
    bounds_.right = std::max(bounds_.right, p.x);
    bounds_.bottom = std::max(bounds_.bottom, p.y);
}

int16_t tPoly::AddPointAndBounds(int32_t word) {
    if (AddPoint(word) == kFull) return kFull;
    include(points_.back());
    return 0;
}

int16_t tPoly::RemoveLast() {
    if (points_.empty()) return kEmpty;
    points_.pop_back();
    return 0;
}

int16_t tPoly::RemoveLastAndBounds() {
    if (points_.empty()) return kEmpty;
    const dcPoint first = points_.front();
    points_.pop_back();
    if (points_.empty()) {
        bounds_ = {first.x, first.y, first.x, first.y};
        return 0;
    }
    const std::vector<dcPoint> kept = std::move(points_);
    // A moved-from vector has no promised content, so it is emptied explicitly. The replay then
    // starts at size 1, which makes include reset the bounds.
    points_.clear();
    for (const dcPoint& p : kept) {
        points_.push_back(p);
        include(p);
    }
    return 0;
}

void tPoly::Clear() {
    points_.clear();
    bounds_ = {};
}

int32_t tPoly::GetPoint(int i) const {
    if (i < 0 || size_t(i) >= points_.size()) return 0;
    const dcPoint p = points_[size_t(i)];
    // Casting x to uint16_t first keeps a negative x from spreading its sign bits over y: (-1, 2)
    // packs to 0x0002FFFF.
    return int32_t((uint32_t(uint16_t(p.y)) << 16) | uint16_t(p.x));
}

int16_t tPoly::PinToRect(const dcRect& r) {
    rectSect(bounds_, r);
    // Relies on bounds_ being up to date; points added without bounds would be clamped to a stale
    // rectangle.
    for (dcPoint& p : points_) {
        p.x = std::clamp(p.x, bounds_.left, bounds_.right);
        p.y = std::clamp(p.y, bounds_.top, bounds_.bottom);
    }
    return 0;
}

// The context's coordinates are y up from the canvas rectangle's bottom: a
// point (x, y) is drawn at (x - left + o, bottom - y + o), o = 0.5 for a
// stroke to reach pixel centres, 0 for a fill. Only the polygon's box grown
// by the line width is opened, which is all the ink can reach.
void tPoly::Draw(int16_t stroke, dcRect* update) {
    if (points_.empty()) return;
    // One or two points enclose no area, so a fill would leave no ink.
    const bool stroked = stroke != 0 || points_.size() <= 2;
    const double o = stroked ? 0.5 : 0.0;
    const dcRect canvas = GetCanvasRect();
    dcRect box{};
    for (size_t i = 0; i < points_.size(); ++i) {
        const dcPoint p = points_[i];
        if (i == 0) box = {p.x, p.y, p.x, p.y};
        box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
               std::max(box.bottom, p.y)};
    }
    // Line width 1 gives a reach of 3, so a horizontal line, whose box has height 0, still opens a
    // strip 6 high.
    const int reach = lineWidth_ + 2;
    dcRect area{int16_t(box.left - reach), int16_t(box.top - reach), int16_t(box.right + reach),
                int16_t(box.bottom + reach)};
    if (rectSect(area, canvas)) {
        if (auto vc = dcOpenVectorContext(port_, area)) {
            vc->translate(canvas.left, canvas.bottom);
            vc->scale(1, -1);
            vc->setColor(dcColorRed(color_) / 255.0, dcColorGreen(color_) / 255.0,
                         dcColorBlue(color_) / 255.0, 1.0);
            vc->setLineWidth(lineWidth_);
            vc->setLineJoin(plat::VectorContext::LineJoin::Round);
            vc->setLineCap(plat::VectorContext::LineCap::Round);
            for (size_t i = 0; i < points_.size(); ++i) {
                const double x = points_[i].x - canvas.left + o;
                const double y = canvas.bottom - points_[i].y + o;
                if (i == 0) {
                    vc->moveTo(x, y);
                } else {
                    vc->lineTo(x, y);
                }
            }
            // The path is not closed here, so a stroke leaves the gap between last and first point
            // open.
            vc->drawPath(stroked ? plat::VectorContext::PathMode::Stroke
                                 : plat::VectorContext::PathMode::EvenOddFill);
            vc->flush();
        }
    }
    if (update)
        *update = {int16_t(update->left - lineWidth_), int16_t(update->top - lineWidth_),
                   int16_t(update->right + lineWidth_), int16_t(update->bottom + lineWidth_)};
}

int32_t tPoly::Fill(dcColor color, uint16_t mode) {
    OnPort on(port_);
    if (!on.ok()) return dcErrNoPort;
    return dcFillPolygon(points_.data(), points_.size(), color, mode);
}

int32_t tPoly::Stroke(dcColor color) {
    OnPort on(port_);
    if (!on.ok()) return dcErrNoPort;
    if (points_.empty()) return 0;
    const dcColor previous = dcSetPenColor(color);
    int32_t result = dcMoveTo(points_[0].x, points_[0].y);
    // Running i up to the size itself wraps to the first point and closes the outline: three
    // points draw to 1, 2, then 0. An error stops the loop, but the pen colour is still restored.
    for (size_t i = 1; i <= points_.size() && result == 0; ++i) {
        const dcPoint& p = points_[i % points_.size()];
        result = dcLineTo(p.x, p.y);
    }
    dcSetPenColor(previous);
    return result;
}

} // namespace Pictorion
