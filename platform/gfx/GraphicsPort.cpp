/*
 * Draws into a rectangle of a surface using local coordinates. Shapes are turned into regions,
 * shifted by dx() and dy() to surface coordinates, cut to drawable() and passed to the surface
 * painting or copying functions. Lines and frames go through paintRegion(), while scrolling
 * combines copyBits() and eraseRect(). The current port is a plain process-wide pointer that owns
 * nothing.
 */
#include "platform/gfx/GraphicsPort.h"

#include <cstdlib>
#include <new>

namespace plat {

namespace {
GraphicsPort* gCurrent = nullptr;
}

GraphicsPort* currentPort() {
    return gCurrent;
}
void setCurrentPort(GraphicsPort* port) {
    gCurrent = port;
}

GraphicsPort::GraphicsPort(SurfaceRef surface, Rect area)
    : surface_(std::move(surface)), area_(area) {
    // The origin is still (0, 0) here, so the visible region starts as the whole port in local
    // coordinates.
    visible_.setRect(portRect());
}

// The surface must not be null. The visible region is not touched, so drawing on a larger surface
// stays within the old one until setVisible() is called.
void GraphicsPort::moveToSurface(SurfaceRef surface) {
    surface_ = std::move(surface);
    area_ = surface_->bounds();
}

GraphicsPort::~GraphicsPort() {
    // Keeps currentPort() from returning a destroyed port.
    if (gCurrent == this) gCurrent = nullptr;
}

std::unique_ptr<GraphicsPort> GraphicsPort::create(SurfaceRef surface, Rect area) {
    if (!surface) return nullptr;
    Rect inside = intersect(area, surface->bounds());
    // An area that sticks out by even one pixel is refused, not trimmed.
    if (inside.empty() || !(inside == area)) return nullptr;
    return std::unique_ptr<GraphicsPort>(new (std::nothrow) GraphicsPort(std::move(surface), area));
}

std::unique_ptr<GraphicsPort> GraphicsPort::createOffscreen(int width, int height, int depth,
                                                            size_t rowBytes) {
    SurfaceRef s = Surface::create(width, height, depth, rowBytes);
    if (!s) return nullptr;
    // Passes a copy of s: the order of argument evaluation is not fixed, so moving it could empty
    // s before bounds() is read.
    return create(s, s->bounds());
}

RGB GraphicsPort::entry(uint32_t index) const {
    const ColorTable* t = surface_->colorTable();
    return (t && index < t->size()) ? t->at(index) : kBlack;
}

void GraphicsPort::setOrigin(int h, int v) {
    // Shifts by the difference from the old origin, which must therefore be replaced only
    // afterwards. For an area starting at column 100, setOrigin(20, 0) changes dx() from 100 to
    // 80, and local 20 now means column 100.
    visible_.offset(h - origin_.x, v - origin_.y);
    origin_ = {h, v};
}

void GraphicsPort::penNormal() {
    pen_.width = 1;
    pen_.height = 1;
    pen_.mode = TransferMode::SrcCopy;
}

Region GraphicsPort::drawable(const Region* mask) const {
    Region r(portRect());
    r.sect(visible_);
    r.sect(clip_);
    if (mask) r.sect(*mask);
    // The regions above are all local, so the shift to surface coordinates has to come last.
    r.offset(dx(), dy());
    return r;
}

void GraphicsPort::paintRegion(const Region& local, TransferMode mode) {
    Region area = local;
    area.offset(dx(), dy());
    area.sect(drawable());
    paintArea(*surface_, area, surface_->valueOf(fore_), mode, back_);
}

void GraphicsPort::paintRect(const Rect& r, TransferMode mode) {
    paintRegion(Region(r), mode);
}

void GraphicsPort::eraseRect(const Rect& r) {
    Region area(r.offset(dx(), dy()));
    area.sect(drawable());
    paintArea(*surface_, area, surface_->valueOf(back_), TransferMode::SrcCopy, back_);
}

void GraphicsPort::lineTo(int x, int y) {
    PixelPoint from = pen_.position;
    // The pen moves even when its size is 0 and nothing is drawn.
    pen_.position = {x, y};
    if (pen_.width <= 0 || pen_.height <= 0) return;
    // Bresenham's line from `from` to (x, y), every point stamping the pen.
    Region covered;
    int x0 = from.x, y0 = from.y;
    const int ddx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    const int ddy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    int err = ddx + ddy;
    for (;;) {
        // Collecting the stamps in one region paints a pixel under several of them just once. From
        // (0, 0) to (3, 1) the stamps fall at (0, 0), (1, 0), (2, 1) and (3, 1).
        covered.unionRect({x0, y0, x0 + pen_.width, y0 + pen_.height});
        if (x0 == x && y0 == y) break;
        int e2 = 2 * err;
        if (e2 >= ddy) {
            err += ddy;
            x0 += sx;
        }
        if (e2 <= ddx) {
            err += ddx;
            y0 += sy;
        }
    }
    paintRegion(covered, pen_.mode);
}

void GraphicsPort::frameRect(const Rect& r) {
    if (r.empty() || pen_.width <= 0 || pen_.height <= 0) return;
    Region frame(r);
    // Cuts out the inside: a 2 x 2 pen on (0, 0, 10, 10) removes (2, 2, 8, 8).
    frame.diffRect(
        {r.left + pen_.width, r.top + pen_.height, r.right - pen_.width, r.bottom - pen_.height});
    paintRegion(frame, pen_.mode);
}

void GraphicsPort::setPixel(int x, int y, RGB c) {
    if (!portRect().contains(x, y) || !visible_.contains(x, y) || !clip_.contains(x, y)) return;
    const int sx = x + dx(), sy = y + dy();
    if (!surface_->bounds().contains(sx, sy)) return;
    surface_->setPixel(sx, sy, surface_->valueOf(c));
}

RGB GraphicsPort::getPixel(int x, int y) const {
    int sx = x + dx(), sy = y + dy();
    // Only the surface limits reading; points outside the port, its clip or its visible region
    // still give their colour.
    if (!surface_->bounds().contains(sx, sy)) return kBlack;
    return surface_->colorOf(surface_->pixel(sx, sy));
}

void GraphicsPort::scrollRect(const Rect& r, int moveX, int moveY, Region* uncovered) {
    Rect limit = intersect(r, portRect());
    if (limit.empty()) {
        if (uncovered) uncovered->setEmpty();
        return;
    }
    // The part of the moved rectangle that stays inside. For columns 0 to 10 moved by 3, the
    // target is 3 to 10, the source 0 to 7, and 0 to 3 is erased.
    Rect target = intersect(limit.offset(moveX, moveY), limit);
    Region mask(limit);
    if (!target.empty()) {
        copyBits(*this, *this, target.offset(-moveX, -moveY), target, TransferMode::SrcCopy, &mask);
    }
    Region rest(limit);
    rest.diffRect(target);
    for (const Rect& piece : rest.rects())
        eraseRect(piece);
    // This is the whole vacated area, including parts the clip or visible region kept from being
    // erased.
    if (uncovered) *uncovered = rest;
}

void copyBits(const GraphicsPort& src, GraphicsPort& dst, const Rect& srcRect, const Rect& dstRect,
              TransferMode mode, const Region* mask) {
    // Only the destination's regions limit the copy; the source port's clip and visible region
    // play no part. The request holds a pointer to this local, which lives until the copy returns.
    Region area = dst.drawable(mask);
    CopyRequest q;
    q.srcRect = srcRect.offset(src.dx(), src.dy());
    q.dstRect = dstRect.offset(dst.dx(), dst.dy());
    q.mode = mode;
    q.mask = &area;
    q.background = dst.backColor();
    copyBits(src.surface(), dst.surface(), q);
}

} // namespace plat
