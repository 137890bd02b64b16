/*
 * Keeps a path's points and shows them as a blue line on a white border. Edits to the points or
 * origin end in changed(), which drops the cached box and raises a flag; the next StepSprite
 * lowers the flag, marks the old and new boxes dirty and gives the sprite its new bounds. Painting
 * runs separately through DrawSprite and Draw, which clip to the same GetBounds box.
 */
#include "vdriver/paths/RPathOutline.h"

#include "framework/graphics/ports.h"
#include "platform/gfx/VectorContext.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>

namespace Pictorion {

namespace {

// The path stroked in one opaque colour with round joins and ends; a path of
// one point is a dot of the stroke's width.
void strokeRound(plat::VectorContext& vc, const RPathOutline::Path& path, double width, double r,
                 double g, double b) {
    if (path.empty()) return;
    vc.setColor(r, g, b, 1.0);
    vc.setLineWidth(width);
    vc.setLineCap(plat::VectorContext::LineCap::Round);
    vc.setLineJoin(plat::VectorContext::LineJoin::Round);
    vc.moveTo(path.front().h, path.front().v);
    // The loop starts at the first point again, so a one-point path still gets a zero-length
    // segment for the round ends to turn into a dot.
    for (const RPathPoint& p : path)
        vc.lineTo(p.h, p.v);
    vc.stroke();
}

} // namespace

RPathOutline::RPathOutline(int16_t lineWidth, int16_t borderWidth)
    : lineWidth_(lineWidth), borderWidth_(borderWidth) {}

RPathOutline::~RPathOutline() {
    ReleaseOwnedSprite(&sprite_);
}

void RPathOutline::changed() {
    boundsValid_ = false;
    drawnChanged_ = true;
}

void RPathOutline::AddPoint(RPathPoint point) {
    path_.push_back(point);
    changed();
}

void RPathOutline::SetPath(const Path* path) {
    if (path) {
        path_ = *path;
    } else {
        path_.clear();
    }
    changed();
}

void RPathOutline::SetOrigin(int32_t origin) {
    const int16_t x = PackedX(origin), y = PackedY(origin);
    if (x == originX_ && y == originY_) return;
    originX_ = x;
    originY_ = y;
    changed();
}

dcRect RPathOutline::GetBounds() {
    if (boundsValid_) return bounds_;
    boundsValid_ = true;
    if (path_.empty()) return bounds_ = dcRect{};
    int left = path_.front().h, right = left, top = path_.front().v, bottom = top;
    for (const RPathPoint& p : path_) {
        left = std::min<int>(left, p.h);
        right = std::max<int>(right, p.h);
        top = std::min<int>(top, p.v);
        bottom = std::max<int>(bottom, p.v);
    }
    // With line width 2 and border 1 the box grows by 4 on each side: points (10,20) and (30,5) at
    // origin (0,0) give left 6, top 1, right 34, bottom 24.
    const int grow = lineWidth_ + 2 * borderWidth_;
    // The sums are made in int and clamped, so an edge at 32770 becomes 32767 and does not wrap to
    // a negative side.
    auto clamp16 = [](int v) { return int16_t(std::clamp(v, -32768, 32767)); };
    return bounds_ = dcRect{clamp16(left + originX_ - grow), clamp16(top + originY_ - grow),
                            clamp16(right + originX_ + grow), clamp16(bottom + originY_ + grow)};
}

vObject* RPathOutline::CreateSprite(int32_t topLeft, int32_t bottomRight, uint32_t flags) {
    ReleaseOwnedSprite(&sprite_);
    placement_ = PackedRect(topLeft, bottomRight);
    drawnChanged_ = true;
    sprite_ = CreateOwnedSprite(flags, this);
    return sprite_;
}

void RPathOutline::StepSprite(vObject* sprite, memObject* dirty) {
    if (!drawnChanged_) return;
    drawnChanged_ = false;
    // The old box must go in before the bounds are replaced, or the area the line leaves would not
    // be marked for repainting.
    vdDirtyAddRect(dirty, sprite->bounds);
    sprite->bounds = GetBounds();
    vdDirtyAddRect(dirty, sprite->bounds);
    sprite->needsDrawing = 1;
}

void RPathOutline::DrawSprite(vObject*) {
    Draw();
}

void RPathOutline::Draw() {
    const vdState* state = vdGetState();
    const uint16_t port = dcGetPort();
    if (!state || !port || path_.empty()) return;
    dcRect area = GetBounds();
    if (!rectSect(area, state->stageRect) || !rectSect(area, placement_)) return;
    plat::VectorContext* vc = dcBeginCGContext(port, true, true);
    if (!vc) return;
    // The box already includes the origin, so the clip is set before the translation; after it the
    // origin would count twice.
    vc->clipToRect(area.left, area.top, area.right - area.left, area.bottom - area.top);
    vc->translate(originX_, originY_);
    strokeRound(*vc, path_, lineWidth_ + 2 * borderWidth_, 1, 1, 1);
    strokeRound(*vc, path_, lineWidth_, 0, 0, 1);
    dcEndCGContext(port, vc);
}

} // namespace Pictorion
