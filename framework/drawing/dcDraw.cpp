/*
 * Draws shapes, pixels and tint masks on the current port and copies pixels between ports chosen
 * by index. A typical shape call turns logical coordinates into device ones, builds a region of
 * pixel rows and hands it to paintArea(), which paints between focus() and unfocus(); simpler
 * calls pass straight to the port. The pen lives in the port in logical units, with its mode and
 * size mirrored into the port's world. Because the setters also write the last error, a function
 * that calls them must record its own result at the end.
 */
#include "framework/drawing/dcDraw.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/bitmaps/bmRows.h"
#include "framework/graphics/dcFixed.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/gfx/fast/FastRows.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The current port with its error set, or NULL with 10867 set.
dcPort* current() {
    return dcCurrentPort();
}

int32_t done(int32_t code) {
    return dcSetLastError(code);
}

// The inscribed oval of a device rectangle as rows of pixels: a pixel
// belongs when its centre lies inside the ellipse.
plat::Region ovalRegion(const plat::Rect& r) {
    plat::Region out;
    // Leaving here also keeps the radii below from being zero as divisors.
    if (r.empty()) return out;
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double rx = r.width() / 2.0, ry = r.height() / 2.0;
    for (int y = r.top; y < r.bottom; ++y) {
        const double t = (y + 0.5 - cy) / ry;
        const double span = 1 - t * t;
        if (span < 0) continue;
        const double half = rx * std::sqrt(span);
        // The half-pixel shift turns the span into the first and last pixel whose centres fit. For
        // a 4 x 4 rectangle at 0, row 0 has half = 1.32, so left = ceil(0.18) = 1 and right =
        // floor(2.82) = 2; row 1 spans 0 to 3.
        const int left = int(std::ceil(cx - half - 0.5)), right = int(std::floor(cx + half - 0.5));
        if (right >= left) out.unionRect({left, y, right + 1, y + 1});
    }
    return out;
}

// A polygon of device points as rows of pixels: on each row, the pixel
// centres between pairs of edge crossings (even-odd).
plat::Region polygonRegion(const std::vector<dcPoint>& p) {
    plat::Region out;
    const size_t n = p.size();
    if (n < 3) return out;
    int top = p[0].y, bottom = p[0].y;
    for (const dcPoint& q : p) {
        top = std::min<int>(top, q.y);
        bottom = std::max<int>(bottom, q.y);
    }
    std::vector<double> xs;
    for (int y = top; y < bottom; ++y) {
        const double cy = y + 0.5;
        xs.clear();
        for (size_t i = 0; i < n; ++i) {
            const dcPoint& a = p[i];
            const dcPoint& b = p[(i + 1) % n];
            // An edge counts only if its ends lie on opposite sides of the row's centre line. This
            // skips horizontal edges, so the division below never has a zero divisor, and a vertex
            // is never hit exactly because cy always ends in .5.
            if ((a.y <= cy) == (b.y <= cy)) continue;
            xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / double(b.y - a.y));
        }
        // Crossings arrive in edge order; they must run left to right before they can be paired
        // into inside spans.
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // The right end is exclusive, so polygons sharing an edge do not both take a pixel
            // centred on it. For the triangle (0,0), (4,0), (0,4), row 0 crosses at 0 and 3.5,
            // giving left 0 and right 3: pixels 0 to 2.
            const int left = int(std::ceil(xs[i] - 0.5)), right = int(std::ceil(xs[i + 1] - 0.5));
            if (right > left) out.unionRect({left, y, right, y + 1});
        }
    }
    return out;
}

// Paints a device-coordinate area in a colour with a mode, the port
// focused; the foreground and pen come back afterwards.
int32_t paintArea(dcPort& port, const plat::Region& area, dcColor color, uint16_t mode) {
    // Both early returns come before anything is changed, so there is no colour to restore and no
    // focus to release.
    if (mode >= dcModeCount) return dcErrBadMode;
    if (int32_t e = port.focus()) return e;
    const dcColor previous = port.setForeColor(color);
    port.world()->paintRegion(area, dcTransferMode(mode));
    port.setForeColor(previous);
    port.unfocus();
    return 0;
}

} // namespace

// ---- clipping ---------------------------------------------------------------------------

int32_t dcClipRect(const dcRect& r) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    return done(port->clipToRect(r));
}

int32_t dcClipRegion(memObject* region) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    return done(port->sectClipRegion(region));
}

int32_t dcSetClipRect(const dcRect& r) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    // The region is rewritten in place rather than through the port's own setter, so the applied
    // mark has to be cleared here.
    port->clearClipApplied();
    return done(rgnSetRect(port->clipRegion(), r));
}

int32_t dcSetClipRegion(memObject* region) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    return done(port->setClipRegion(region));
}

memObject* dcSwapClipRegion(memObject* region) {
    dcPort* port = current();
    if (!port) return nullptr;
    memObject* previous = port->swapClipRegion(region);
    dcSetLastError(0);
    return previous;
}

int32_t dcGetClipRegion(memObject* region) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    return done(rgnCopy(region, port->clipRegion()));
}

// ---- pens and colours ------------------------------------------------------------------

dcColor dcGetForeColor() {
    dcPort* port = current();
    if (!port) return dcColorBlack;
    dcSetLastError(0);
    return port->foreColor();
}

dcColor dcSetPenColor(dcColor color) {
    dcPort* port = current();
    if (!port) return dcColorBlack;
    const dcColor previous = port->pen().color;
    port->pen().color = color;
    dcSetLastError(0);
    return previous;
}

uint16_t dcSetPenMode(uint16_t mode) {
    dcPort* port = current();
    if (!port) return 0xFFFF;
    // A bad mode leaves the pen as it was and returns the same 0xFFFF as a missing port; the last
    // error tells the two apart.
    if (mode >= dcModeCount) {
        dcSetLastError(dcErrBadMode);
        return 0xFFFF;
    }
    const uint16_t previous = port->pen().mode;
    port->pen().mode = mode;
    if (port->world()) port->world()->pen().mode = dcTransferMode(mode);
    dcSetLastError(0);
    return previous;
}

uint16_t dcSetPenSize(uint16_t size) {
    dcPort* port = current();
    if (!port) return 0xFFFF;
    const uint16_t previous = port->pen().size;
    port->pen().size = size;
    if (plat::GraphicsPort* world = port->world()) {
        // The port keeps the logical size while its world gets device pixels: size 2 at a doubled
        // scale becomes 4. Size 0 means one device pixel at any scale.
        const int applied = size == 0 ? 1 : FixedMul(size, port->horizontalScale());
        world->pen().width = applied;
        world->pen().height = applied;
    }
    dcSetLastError(0);
    return previous;
}

int32_t dcGetPenState(dcPenState* out) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    if (out) *out = port->pen();
    return done(0);
}

int32_t dcSetPenState(const dcPenState& state) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    dcSetPenColor(state.color);
    // A failed move ends the call with the new colour already set and the mode and size still the
    // old ones.
    if (int32_t e = dcMoveTo(state.x, state.y)) return e;
    dcSetPenMode(state.mode);
    dcSetPenSize(state.size);
    return done(0);
}

// ---- drawing ----------------------------------------------------------------------------

int32_t dcMoveTo(int16_t x, int16_t y) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    return done(port->moveTo(x, y));
}

int32_t dcLineTo(int16_t x, int16_t y) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    return done(port->lineTo(x, y));
}

// The bytes form a checkerboard of 4 x 4 pixel squares, so horizontal and vertical outlines alike
// break into dashes of four pixels.
const uint8_t dcDashPatternA[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
const uint8_t dcDashPatternB[8] = {0x0F, 0x0F, 0x0F, 0x0F, 0xF0, 0xF0, 0xF0, 0xF0};

int32_t dcFrameRect(const dcRect& r, const void* pattern) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    if (!pattern) return done(port->frameRect(r));
    const plat::Rect d = rectToPlat(port->toDevice(r));
    const uint16_t size = port->pen().size;
    // At least one pixel wide, so an outline does not vanish when a small scale rounds the pen
    // down to 0.
    const int pen = size == 0 ? 1 : std::max<int>(1, FixedMul(size, port->horizontalScale()));
    plat::Region outline(d);
    // Taking the inset rectangle out of the full one leaves a frame that lies wholly inside the
    // device rectangle.
    outline.diffRect({d.left + pen, d.top + pen, d.right - pen, d.bottom - pen});
    // A device pixel (x, y) is inked when bit 7 - (x & 7) of row y & 7 is set.
    const auto* rows = static_cast<const uint8_t*>(pattern);
    // Rows with the same runs as the row above extend its rectangles.
    plat::Region inked;
    std::vector<plat::Rect> open, row;
    auto flush = [&] {
        for (const plat::Rect& q : open) inked.unionRect(q);
        open.clear();
    };
    for (const plat::Rect& band : outline.rects()) {
        for (int y = band.top; y < band.bottom; ++y) {
            const uint8_t bits = rows[y & 7];
            row.clear();
            int run = band.left;
            // The loop runs one step past the band, where `on` is false, so a run touching the
            // right edge is closed too. With bits F0 and a band from 0 to 10, the runs are 0 to 4
            // and 8 to 10.
            for (int x = band.left; x <= band.right; ++x) {
                const bool on = x < band.right && (bits & (0x80 >> (x & 7)));
                if (on) continue;
                if (x > run) row.push_back({run, y, x, y + 1});
                run = x + 1;
            }
            // The sizes are compared before std::equal, which reads as many entries from `row` as
            // `open` holds. A row without ink never matches and so ends the open rectangles.
            const bool same = !open.empty() && open.size() == row.size() &&
                              open.front().bottom == y &&
                              std::equal(open.begin(), open.end(), row.begin(),
                                         [](const plat::Rect& a, const plat::Rect& b) {
                                             return a.left == b.left && a.right == b.right;
                                         });
            if (same) {
                // Growing the rectangles downward saves region unions: four equal pattern rows
                // become one rectangle of height 4.
                for (plat::Rect& q : open) q.bottom = y + 1;
                continue;
            }
            flush();
            open = row;
        }
        // The next band may have other left and right edges, so no rectangle is carried over into
        // it.
        flush();
    }
    if (inked.empty()) return done(0);
    return done(paintArea(*port, inked, port->pen().color, port->pen().mode));
}

int32_t dcFrameOval(const dcRect& r) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    const plat::Rect d = rectToPlat(port->toDevice(r));
    const uint16_t size = port->pen().size;
    const int pen = size == 0 ? 1 : FixedMul(size, port->horizontalScale());
    plat::Region outline = ovalRegion(d);
    // If the inset leaves an empty rectangle, its oval is empty and the whole outer oval is
    // painted: a 4 x 4 oval with a pen of 2 comes out solid.
    outline.diff(ovalRegion({d.left + pen, d.top + pen, d.right - pen, d.bottom - pen}));
    return done(paintArea(*port, outline, port->pen().color, port->pen().mode));
}

int32_t dcFillRect(const dcRect& r, dcColor color, uint16_t mode) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    return done(port->fillRect(r, color, mode));
}

int32_t dcFillOval(const dcRect& r, dcColor color, uint16_t mode) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    return done(paintArea(*port, ovalRegion(rectToPlat(port->toDevice(r))), color, mode));
}

int32_t dcFillPolygon(const dcPoint* points, size_t count, dcColor color, uint16_t mode) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    std::vector<dcPoint> device;
    // Null points act like a count of zero: the polygon has no area, but the mode is still checked
    // in paintArea().
    for (size_t i = 0; points && i < count; ++i)
        device.push_back(port->toDevice(points[i].x, points[i].y));
    return done(paintArea(*port, polygonRegion(device), color, mode));
}

// Exclusive-or with full ink turns every pixel into its inverse.
int32_t dcInvertOval(const dcRect& r) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    return done(paintArea(*port, ovalRegion(rectToPlat(port->toDevice(r))), dcColorBlack, 3));
}

int32_t dcEraseRect(const dcRect& r) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    if (int32_t e = port->focus()) return done(e);
    port->world()->eraseRect(rectToPlat(port->toDevice(r)));
    port->unfocus();
    return done(0);
}

int32_t dcSetPixel(dcColor color, int16_t x, int16_t y) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    if (int32_t e = port->focus()) return done(e);
    const dcColor rgb = dcColorToRGB(color);
    // The sum is done by hand instead of with toDevice(), so the scale plays no part: x = 10 with
    // offset 5 and origin 3 gives 12.
    port->world()->setPixel(x + port->offset().x - port->origin().x,
                            y + port->offset().y - port->origin().y,
                            {dcColorRed(rgb), dcColorGreen(rgb), dcColorBlue(rgb)});
    port->unfocus();
    return done(0);
}

dcColor dcGetPixel(int16_t x, int16_t y) {
    dcPort* port = current();
    if (!port) return dcColorBlack;
    dcSetLastError(0);
    return port->getPixel(x, y);
}

// Short lines of two pixels every four pixels, each drawn only inside the
// clip rectangle, with a pen of size 2.
int32_t dcDrawDottedLines(int16_t firstX, int16_t lastX, int16_t count, const int16_t* ys,
                          const dcRect& clip, dcColor color) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    if (count <= 0 || !ys) return done(0);
    const dcColor savedColor = dcSetPenColor(color);
    const uint16_t savedSize = dcSetPenSize(2);
    int32_t e = 0;
    for (int i = 0; i < count && e == 0; ++i) {
        int from = clip.left, to = clip.right;
        // Both tests apply when count is 1, which makes the single line run from firstX to lastX.
        if (i == 0) from = firstX;
        if (i == count - 1) to = lastX;
        const int y = ys[i];
        // A line outside the clip is skipped, not an error; the lines after it are still drawn.
        if (y < clip.top || y > clip.bottom) continue;
        // The spacing is counted from each line's own start: from 10 to 20 the dots begin at 10,
        // 14 and 18. Dots outside the clip are passed over without shifting the rest.
        for (int x = from; x < to; x += 4) {
            if (x < clip.left || x > clip.right - 1) continue;
            if ((e = dcMoveTo(int16_t(x), int16_t(y))) != 0) break;
            if ((e = dcLineTo(int16_t(x + 1), int16_t(y))) != 0) break;
        }
    }
    // Reached after a failure as well, so the caller's pen always comes back. The setters reset
    // the last error to 0, which is why done(e) has to come after them.
    dcSetPenColor(savedColor);
    dcSetPenSize(savedSize);
    return done(e);
}

int32_t dcDrawTintedBitmap(int16_t x, int16_t y, const void* record, dcColor color,
                           const dcRect* clip) {
    dcPort* port = current();
    if (!port) return dcErrNoPort;
    if (!record) return done(dcErrBitmapInvalid);
    const bmHeader h = bmReadHeader(record);
    const int16_t rowBytes = int16_t(h.rowBytes);
    // Accepts only plain, uncompressed 32-bit rows. The magnitude of rowBytes must cover the
    // width, since its sign only tells the row order.
    if (bmCompression(h.format) != bmCompressNone || bmEncoding(h.format) != bmRowsPlain ||
        bmDrawBits(bmDepthCode(h.format)) != 32 || std::abs(rowBytes) < h.width * 4)
        return done(dcErrBitmapInvalid);
    const uint32_t held = memGetPtrSize(record);
    // When the block's size is known, header and rows must fit in it; a size of 0 skips the test.
    // The 64-bit product keeps a large row size times height from overflowing.
    if (held && uint64_t(std::abs(rowBytes)) * h.height + bmHeaderSize > held)
        return done(dcErrBitmapInvalid);
    dcPixelDescription d{};
    if (int32_t e = dcLockPixels(&d)) return e;
    // From here on the pixels are locked, so every way out has to unlock them.
    if (d.depth != 32) {
        dcUnlockPixels(&d);
        return done(dcErrNoPixelAccess);
    }
    // Edges are capped at the 16-bit limit: x = 32760 with width 100 ends at 32767 instead of
    // wrapping to a negative value.
    dcRect area{x, y, int16_t(std::min(x + h.width, 32767)),
                int16_t(std::min(y + h.height, 32767))};
    // rectSect() narrows `area` in place, first to the port and then to the clip. With no overlap
    // the loop is skipped and the call still succeeds.
    bool any = rectSect(area, d.portRect) && (!clip || rectSect(area, *clip));
    const uint8_t* data = static_cast<const uint8_t*>(record) + bmHeaderSize;
    const size_t stride = size_t(std::abs(rowBytes));
    for (int row = area.top; any && row < area.bottom; ++row) {
        const int sy = row - y;
        // With negative row bytes the bottom row is stored first, so for height 5 the top row is
        // read from stored row 4. The last term skips the pixels cut off at the left.
        const uint8_t* src = data +
                             (rowBytes < 0 ? size_t(h.height - 1 - sy) : size_t(sy)) * stride +
                             size_t(area.left - x) * 4;
        // The destination address is relative to the buffer's own bounds, whose corner need not be
        // (0, 0).
        uint8_t* dst = static_cast<uint8_t*>(d.pixels) +
                       size_t(row - d.bufferBounds.top) * d.rowBytes +
                       size_t(area.left - d.bufferBounds.left) * 4;
        plat::fast::tintRow(src, dst, size_t(area.right - area.left), dcColorRed(color),
                            dcColorGreen(color), dcColorBlue(color));
    }
    dcUnlockPixels(&d);
    return done(0);
}

// ---- copies -----------------------------------------------------------------------------

namespace {

// Equal-size copies between two 8-bit off-screen ports in copy or
// transparent mode: bytes straight from one pixel map to the other, per
// rectangle of the destination's clip.
bool copyBytes8(dcPort& dst, dcPort& src, const dcRect& dstRect, const dcRect& srcRect,
                uint16_t mode) {
    plat::Surface* to = dst.pixMap();
    plat::Surface* from = src.pixMap();
    // False means the bytes cannot be reached and the caller must copy another way. True also
    // covers the case where nothing overlaps.
    if (!to || !from) return false;
    // The distance from source to destination lets both port rectangles be intersected in
    // destination coordinates; each piece is moved back by it to find its source.
    const int mx = dstRect.left - srcRect.left, my = dstRect.top - srcRect.top;
    dcRect area = dstRect;
    dcRect srcPort = src.toLogical(src.portRect());
    srcPort = {int16_t(srcPort.left + mx), int16_t(srcPort.top + my), int16_t(srcPort.right + mx),
               int16_t(srcPort.bottom + my)};
    if (!rectSect(area, srcPort) || !rectSect(area, dst.toLogical(dst.portRect()))) return true;
    uint16_t count = 0;
    const dcRect* clip = rgnRects(dst.clipRegion(), &count);
    for (uint16_t i = 0; i < count; ++i) {
        dcRect piece = area;
        if (!rectSect(piece, clip[i])) continue;
        const dcRect dd = dst.toDevice(piece);
        const dcRect sd =
            src.toDevice(dcRect{int16_t(piece.left - mx), int16_t(piece.top - my),
                                int16_t(piece.right - mx), int16_t(piece.bottom - my)});
        // Device rectangles, kept inside both pixel maps.
        int w = std::min(dd.right - dd.left, sd.right - sd.left);
        int hgt = std::min(dd.bottom - dd.top, sd.bottom - sd.top);
        int dx = dd.left, dy = dd.top, sx = sd.left, sy = sd.top;
        // Both sides advance by the same cut, so pixels stay paired. With dx = -2 and sx = 3 the
        // cut is 2, giving dx = 0, sx = 5 and a width 2 smaller.
        const int cutX = std::max({0, -dx, -sx}), cutY = std::max({0, -dy, -sy});
        dx += cutX, sx += cutX, w -= cutX;
        dy += cutY, sy += cutY, hgt -= cutY;
        // Trims the far edges to whichever map ends first. A piece lying beyond either map gets a
        // size of 0 or less and is skipped below.
        w = std::min({w, to->width() - dx, from->width() - sx});
        hgt = std::min({hgt, to->height() - dy, from->height() - sy});
        if (w <= 0 || hgt <= 0) continue;
        const uint8_t* s = from->row(sy) + sx;
        uint8_t* d = to->row(dy) + dx;
        // Modes 0 and 8 are the ones dcCopyBits() lets through, so the other branch is the
        // transparent copy. Either way the 8-bit values are moved as they are, with no colour
        // matching between the ports.
        if (mode == 0)
            bmCopyRows8(s, int32_t(from->rowBytes()), d, int32_t(to->rowBytes()), uint16_t(w),
                        uint16_t(hgt));
        else
            bmCopyRowsMasked8(s, int32_t(from->rowBytes()), d, int32_t(to->rowBytes()), uint16_t(w),
                              uint16_t(hgt));
    }
    return true;
}

// One copy from world to world, black on white so nothing is colourised.
int32_t worldCopy(dcPort& dst, dcPort& src, const dcRect& dstDevice, const dcRect& srcDevice,
                  uint16_t mode, const plat::Region* mask) {
    if (!dst.world() || !src.world()) return dcErrNoPort;
    if (int32_t e = dst.focus()) return e;
    plat::GraphicsPort* world = dst.world();
    // Saved after focus() and restored before unfocus(), so the colours are changed and put back
    // on the same focused world.
    const plat::RGB fore = world->foreColor(), back = world->backColor();
    world->setForeColor(plat::kBlack);
    world->setBackColor(plat::kWhite);
    plat::copyBits(*src.world(), *world, rectToPlat(srcDevice), rectToPlat(dstDevice),
                   dcTransferMode(mode), mask);
    world->setForeColor(fore);
    world->setBackColor(back);
    dst.unfocus();
    return 0;
}

} // namespace

int32_t dcCopyBits(uint16_t dstIndex, uint16_t srcIndex, const dcRect& dstRect,
                   const dcRect& srcRect, uint16_t mode) {
    dcPort* dst = dcPortAt(dstIndex);
    dcPort* src = dcPortAt(srcIndex);
    if (!dst || !src) return done(dcErrNoPort);
    if (mode >= dcModeCount) return done(dcErrBadMode);
    const bool sameSize = dstRect.right - dstRect.left == srcRect.right - srcRect.left &&
                          dstRect.bottom - dstRect.top == srcRect.bottom - srcRect.top;
    // copyBytes8() stands last in the chain because it draws: it must not run until size, mode,
    // kind and depth are all known to fit. If it returns false, the world copy below does the
    // work.
    if (sameSize && (mode == 0 || mode == 8) && dst->kind() == dcKindOffscreen &&
        src->kind() == dcKindOffscreen && dst->depth() == 8 && src->depth() == 8 &&
        copyBytes8(*dst, *src, dstRect, srcRect, mode))
        return done(0);
    // The world's clip holds the port's clip region once focused.
    return done(
        worldCopy(*dst, *src, dst->toDevice(dstRect), src->toDevice(srcRect), mode, nullptr));
}

int32_t dcCopyBitsScaled(uint16_t dstIndex, uint16_t srcIndex, const dcRect& dstRect,
                         const dcRect& srcRect, uint16_t mode, uint16_t flags) {
    const bool sameSize = dstRect.right - dstRect.left == srcRect.right - srcRect.left &&
                          dstRect.bottom - dstRect.top == srcRect.bottom - srcRect.top;
    // dcCopyBits() checks the ports and the mode itself, in the same order as below, so both
    // routes report the same error for the same bad arguments.
    if (sameSize && !(flags & 0x30)) return dcCopyBits(dstIndex, srcIndex, dstRect, srcRect, mode);
    dcPort* dst = dcPortAt(dstIndex);
    dcPort* src = dcPortAt(srcIndex);
    if (!dst || !src) return done(dcErrNoPort);
    if (mode >= dcModeCount) return done(dcErrBadMode);
    // The mask: the port rectangle, within a window's update in progress.
    plat::Region mask(rectToPlat(dst->portRect()));
    // During a window update this keeps the copy from touching pixels outside the area being
    // updated. Other kinds of port keep the whole port rectangle as the mask.
    if (dst->kind() == dcKindWindow && dst->updateRegion()) mask.sect(*dst->updateRegion());
    return done(worldCopy(*dst, *src, dst->toDevice(dstRect), src->toDevice(srcRect), mode, &mask));
}
