/*
 * Draws bitmap records and loose pixel data into graphics ports, unscaled or fitted to a
 * rectangle. The dc functions at the end turn their arguments into a bmDrawArgs and pass it
 * through drawData to the current port's drawBitmap. The two drawing operations cut the
 * destination to port and clip. The off-screen one writes straight into the port's pixels for
 * common formats and hands everything else to the general one, which builds a source surface and
 * copies it with the transfer mode. Scaling either blends 32-bit alpha pixels directly or goes
 * through a temporary port. Compressed pixels are refused by both operations, so a zlib record is
 * inflated into a copy before it is drawn.
 */
#include "framework/bitmaps/bmDraw.h"

#include "framework/bitmaps/bmDecode.h"
#include "framework/bitmaps/bmPalette.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/bitmaps/bmRows.h"
#include "framework/bitmaps/bmRunRows.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/gfx/fast/FastBlend.h"
#include "platform/gfx/fast/FastRows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// One part of the destination to draw: its logical rectangle, where it
// starts in the source (dx, dy) and its top-left in the port's surface.
struct Piece {
    // The rectangle, the source offset and the surface position move together whenever an edge is
    // cut, so that source pixel (dx, dy) stays the one shown at (sx, sy).
    dcRect r;
    int dx;
    int dy;
    int sx; // surface coordinates
    int sy;
    int width() const { return r.right - r.left; }
    int height() const { return r.bottom - r.top; }
};

// The destination and the clip are in logical coordinates, so the port's rectangle is mapped back
// to them before the two are intersected.
dcRect logicalPortRect(const dcPort& port) {
    return port.toLogical(port.portRect());
}

// The destination cut to the port's rectangle, then to each clip rectangle
// from the last to the first; every piece also stays inside the surface.
std::vector<Piece> pieces(dcPort& port, const bmDrawArgs& a, const plat::Surface* surface) {
    std::vector<Piece> out;
    // The sums are made as int and capped, because the rectangle holds 16-bit values: x 32000 with
    // width 1000 ends at 32767 instead of wrapping to a negative right edge.
    dcRect dest{a.x, a.y, int16_t(std::min(a.x + a.width, 32767)),
                int16_t(std::min(a.y + a.height, 32767))};
    if (!rectSect(dest, logicalPortRect(port))) return out;
    uint16_t count = 0;
    const dcRect* clip = rgnRects(port.clipRegion(), &count);
    // Device coordinates plus the world's offset give surface coordinates; without a world the two
    // are taken as the same.
    const int wx = port.world() ? port.world()->dx() : 0,
              wy = port.world() ? port.world()->dy() : 0;
    // With an empty clip the index starts at -1, so no piece is made and the callers draw nothing.
    for (int i = int(count) - 1; i >= 0; --i) {
        dcRect r = dest;
        if (!rectSect(r, clip[i])) continue;
        const dcPoint d = port.toDevice(r.left, r.top);
        // The picture is not scaled here, so the distance from its corner is also the source
        // offset: a picture at x 10 cut by a clip starting at 14 begins at source column 4.
        Piece p{r, r.left - a.x, r.top - a.y, d.x + wx, d.y + wy};
        if (surface) {
            // Keep the piece inside the surface.
            const int cutLeft = std::max(0, -p.sx), cutTop = std::max(0, -p.sy);
            // A piece that starts left of or above the surface loses that part on all sides of the
            // bookkeeping: sx -3 moves the left edge, dx and sx by 3, leaving sx at 0.
            p.r.left = int16_t(p.r.left + cutLeft);
            p.r.top = int16_t(p.r.top + cutTop);
            p.dx += cutLeft;
            p.dy += cutTop;
            p.sx += cutLeft;
            p.sy += cutTop;
            // What is left of the surface limits the width: at sx 90 on a surface 100 wide, at
            // most 10 columns remain.
            p.r.right = int16_t(std::min<int>(p.r.right, p.r.left + surface->width() - p.sx));
            p.r.bottom = int16_t(std::min<int>(p.r.bottom, p.r.top + surface->height() - p.sy));
            // A piece wholly off the surface ends with its right edge at or before its left one;
            // dropping it keeps negative sizes away from the row loops and their 16-bit casts.
            if (rectIsEmpty(p.r)) continue;
        }
        out.push_back(p);
    }
    return out;
}

// Where the rows of the pixels start (after a palette block), or -1.
long rowsStart(const bmDrawArgs& a) {
    // Without a palette the rows start at the first byte. With one the offset counts from
    // a.pixels, and a block that cannot be read gives -1, which callers turn into an invalid
    // bitmap error.
    if (!(a.format & bmPaletteFlag)) return 0;
    bmPaletteInfo info;
    return bmReadPalette(a.pixels, a.size, &info) ? long(info.rowsOffset) : -1;
}

// Plain rows must lie within the pixels.
bool plainRowsFit(const bmDrawArgs& a, long start, int bits) {
    // The last row needs just its pixel bytes, not the padding: 10 one-bit pixels take 2 bytes, so
    // 3 rows of 4 bytes need 2 * 4 + 2 = 10. The sums are 64-bit so that they do not wrap. The
    // height must not be 0, which the callers rule out first.
    if (start < 0 || a.rowBytes <= 0) return false;
    const uint64_t row = (uint64_t(a.width) * bits + 7) / 8;
    if (uint64_t(a.rowBytes) < row) return false;
    return uint64_t(start) + uint64_t(a.height - 1) * uint64_t(a.rowBytes) + row <= a.size;
}

// ---- decoding 8-bit run rows into 8-bit pixels ----------------------------------

// Decodes the source part (dx, dy, w, h) into dst (rows of dstRowBytes),
// mirrored and flipped by the flags. Copy mode writes runs of 0; other
// modes skip them. Literal bytes are always written.
int32_t decodeRun8(const bmDrawArgs& a, int dx, int dy, int w, int h, uint8_t* dst,
                   ptrdiff_t dstRowBytes, bool copyMode, uint16_t flags) {
    // Run rows have no fixed length, so they are read in stored order from the first one needed;
    // flipping and mirroring change where each decoded row and pixel is written.
    const bool mirror = flags & bmFlagMirror, flip = flags & bmFlagFlip;
    const int rowWidth = a.rowBytes > 0 ? a.rowBytes : a.width;
    // A flipped part lies as far from the bottom as it would from the top: with height 10, dy 2
    // and h 3, 5 rows are skipped, and rows 5, 6, 7 land in dst rows 2, 1, 0.
    const int skipRows = flip ? a.height - (dy + h) : dy;
    // Mirroring counts the columns from the row's end: with a row width of 12, dx 2 and w 4, 6
    // columns are skipped, and columns 6 to 9 are written from dst column 3 down to 0.
    const int skipCols = mirror ? std::max(0, rowWidth - (dx + w)) : dx;
    bmRun8Reader reader(a.pixels, a.size, a.format);
    // skipRows turns negative when a flipped part reaches past the picture's height; it is refused
    // before the reader is moved.
    if (!reader.ok() || skipRows < 0 || !reader.seekRow(skipRows)) return dcErrBitmapInvalid;
    for (int i = 0; i < h; ++i) {
        const uint8_t* p;
        size_t n;
        if (!reader.nextRow(&p, &n)) return dcErrBitmapInvalid;
        uint8_t* row = dst + (flip ? h - 1 - i : i) * dstRowBytes;
        int col = mirror ? w - 1 : 0;
        const int step = mirror ? -1 : 1;
        const bool ok = bmWalkRun8Row(
            p, n, skipCols, w,
            [&](const uint8_t* bytes, int count) {
                if (!mirror) {
                    std::memcpy(row + col, bytes, size_t(count));
                    col += count;
                    return;
                }
                for (int k = 0; k < count; ++k, col += step)
                    row[col] = bytes[k];
            },
            [&](uint8_t value, int count) {
                if (value == 0 && !copyMode) {
                    col += step * count;
                    return;
                }
                if (!mirror) {
                    std::memset(row + col, value, size_t(count));
                    col += count;
                    return;
                }
                // A mirrored run ends at col and extends to the left: col 9 with 4 pixels fills
                // columns 6 to 9 and leaves col at 5.
                std::memset(row + col - count + 1, value, size_t(count));
                col -= count;
            });
        // Rows decoded before the bad one stay in dst; the caller gets the error but nothing is
        // undone.
        if (!ok) return dcErrBitmapInvalid;
    }
    return 0;
}

// ---- the source as a surface (every port) ----------------------------------------

std::shared_ptr<const plat::ColorTable> paletteTable(const bmDrawArgs& a) {
    uint32_t table[256];
    if (!bmBuildPalette32(a.pixels, a.size, table)) return nullptr;
    std::vector<plat::RGB> entries(256);
    for (int i = 0; i < 256; ++i)
        entries[i] = plat::unpackARGB(table[i]);
    return std::make_shared<const plat::ColorTable>(std::move(entries));
}

// A table for 4-bit pixels drawn onto a port: sixteen entries of the
// destination's table (or the standard 8-bit one), evenly spread.
std::shared_ptr<const plat::ColorTable> fourBitTable(const plat::Surface* dst) {
    const plat::ColorTable* t = dst ? dst->colorTable() : nullptr;
    // Held in a local so that the standard table stays alive while t may point into it.
    auto standard = plat::ColorTable::standard(8);
    if (!t || t->size() < 16) t = standard.get();
    std::vector<plat::RGB> entries(16);
    // The first and last entries are kept at both ends: a table of 256 gives entries 0, 17, 34 up
    // to 255, a table of 16 gives itself.
    for (size_t i = 0; i < 16; ++i)
        entries[i] = t->at(uint32_t(i * (t->size() - 1) / 15));
    return std::make_shared<const plat::ColorTable>(std::move(entries));
}

// The pixels to copy from, either wrapped in place or decoded into a buffer. A buffer that covers
// just the visible part sets the origin to that part's corner; a whole picture leaves it at 0, and
// the final copy subtracts it.
struct Source {
    plat::SurfaceRef surface;
    std::vector<uint8_t> own;
    int originX = 0; // the source column and row at the surface's (0, 0)
    int originY = 0;
};

int32_t makeBuffer(Source& s, int width, int height, int depth, uint32_t fill) {
    s.surface = plat::Surface::create(width, height, depth);
    if (!s.surface) return memErrNoMemory;
    // At depth 16 a fixed word is used and the fill argument is ignored, so changing the 0 passed
    // for 16-bit run rows has no effect.
    for (int y = 0; y < height; ++y)
        plat::fast::fillRow(s.surface->row(y), size_t(width), depth / 8 ? depth / 8 : 1,
                            depth == 16 ? 0xFF7F : fill);
    return 0;
}

// ---- alpha drawing of 32-bit pixels ----------------------------------------------------

// Source-over of 32-bit pixels (alpha first, premultiplied when the format
// says so) onto any destination pixel, by colour.
void blendPixel(plat::Surface& dst, int x, int y, uint32_t s, bool premultiplied) {
    const uint32_t a = s >> 24;
    // Alpha 0 changes nothing, except that a premultiplied pixel may still carry colour, which is
    // then added to the destination in full.
    if (a == 0 && (!premultiplied || (s & 0xFFFFFF) == 0)) return;
    auto channel = [&](int shift) {
        // Straight colours are scaled by alpha here, so that both kinds can be added the same way
        // below: 200 at alpha 128 becomes (25600 + 127) / 255 = 100.
        uint32_t c = (s >> shift) & 0xFF;
        return premultiplied ? c : (c * a + 127) / 255;
    };
    if (dst.depth() == 32) {
        uint8_t* p = dst.row(y) + size_t(x) * 4;
        // The result is capped because a premultiplied colour may be larger than its alpha: colour
        // 255 at alpha 128 over 255 gives 255 + 127 = 382, stored as 255. Alpha itself is combined
        // by the same formula.
        p[0] = uint8_t(std::min<uint32_t>(255, a + (p[0] * (255 - a) + 127) / 255));
        for (int k = 0; k < 3; ++k)
            p[k + 1] = uint8_t(
                std::min<uint32_t>(255, channel(16 - 8 * k) + (p[k + 1] * (255 - a) + 127) / 255));
        return;
    }
    // Other depths have no alpha to keep: the stored value is turned into a colour, blended, and
    // turned back into the value the surface uses for the result.
    const plat::RGB d = dst.colorOf(dst.pixel(x, y));
    const plat::RGB out{
        uint8_t(std::min<uint32_t>(255, channel(16) + (d.r * (255 - a) + 127) / 255)),
        uint8_t(std::min<uint32_t>(255, channel(8) + (d.g * (255 - a) + 127) / 255)),
        uint8_t(std::min<uint32_t>(255, channel(0) + (d.b * (255 - a) + 127) / 255))};
    dst.setPixel(x, y, dst.valueOf(out));
}

// Does no bounds check. Callers first pass plainRowsFit for 32 bits and then ask for coordinates
// inside the picture. The value has alpha in its top byte, as blendPixel expects.
uint32_t sourcePixel32(const bmDrawArgs& a, long start, int x, int y) {
    return bmRead32(a.pixels + start + size_t(y) * a.rowBytes + size_t(x) * 4);
}

} // namespace

// ---- the operation of every port ---------------------------------------------------------

int32_t bmDrawBitmapAnyPort(dcPort& port, const bmDrawArgs& a) {
    if (bmCompression(a.format) != bmCompressNone) return dcErrBitmapInvalid;
    // Checked up front because the mode is later passed to dcTransferMode.
    if (a.mode >= dcModeCount) return dcErrBadMode;
    if (!a.pixels || a.width == 0 || a.height == 0) return dcErrBitmapInvalid;
    plat::GraphicsPort* world = port.world();
    if (!world) return dcErrNoPort;
    plat::Surface& surface = world->surface();

    // The visible part: the destination cut to the port and the clip's bounds.
    uint16_t clipCount = 0;
    const dcRect* clip = rgnRects(port.clipRegion(), &clipCount);
    // An empty clip is a success with nothing drawn, and the test must come before clip[0] is
    // read.
    if (clipCount == 0) return 0;
    dcRect bounds = clip[0];
    // The union is a bounding box that may cover gaps between the clip rectangles. It limits how
    // much is decoded; the exact clip is applied by the pieces or by the final copy.
    for (uint16_t i = 1; i < clipCount; ++i)
        rectUnion(bounds, clip[i]);
    dcRect visible{a.x, a.y, int16_t(std::min(a.x + a.width, 32767)),
                   int16_t(std::min(a.y + a.height, 32767))};
    if (!rectSect(visible, logicalPortRect(port)) || !rectSect(visible, bounds)) return 0;
    // Position and size of the visible part inside the picture: drawn at x -5 in a port that
    // starts at 0, the first visible source column is 5.
    const int vx = visible.left - a.x, vy = visible.top - a.y;
    const int vw = visible.right - visible.left, vh = visible.bottom - visible.top;

    const uint16_t depth = bmDepthCode(a.format), rows = bmEncoding(a.format);
    uint16_t mode = a.mode;
    Source src;
    const long start = rowsStart(a);
    if (start < 0) return dcErrBitmapInvalid;

    if (rows == bmRowsRun16) {
        if (depth != bmDepth16) return dcErrBitmapUnpack;
        const uint8_t* data = a.pixels;
        // The mode is not consulted on this path. Pixels for which the walk reports no piece keep
        // what the port held.
        if (surface.depth() == 16) {
            // Straight into the port, clip piece by clip piece, where the
            // world may draw.
            const plat::Region allowed = world->drawable();
            // The walk runs over the whole record again for each clip piece, and the callback
            // picks out the rows and columns that fall inside it.
            for (const Piece& p : pieces(port, a, &surface)) {
                const bool ok =
                    bmWalkRun16(data, a.size, a.width, a.height, [&](const bmRun16Piece& s) {
                        if (s.y < p.dy || s.y >= p.dy + p.height()) return;
                        // Source columns common to the run and the piece: a run at 10 of 20 pixels
                        // and a piece from 15 of width 8 give columns 15 to 22.
                        const int from = std::max(s.x, p.dx),
                                  to = std::min(s.x + s.n, p.dx + p.width());
                        uint8_t* out = surface.row(p.sy + s.y - p.dy);
                        for (int x = from; x < to; ++x) {
                            if (!allowed.contains(p.sx + x - p.dx, p.sy + s.y - p.dy)) continue;
                            uint8_t* o = out + size_t(p.sx + x - p.dx) * 2;
                            // A piece either points at its own words, copied as stored, or repeats
                            // a single value, which has to be written through bmWrite16.
                            if (s.words)
                                std::memcpy(o, s.words + size_t(x - s.x) * 2, 2);
                            else
                                bmWrite16(o, s.value);
                        }
                    });
                if (!ok) return dcErrBitmapInvalid;
            }
            return 0;
        }
        // On other depths the visible part alone is decoded, and the copy at the end converts the
        // colours.
        if (int32_t e = makeBuffer(src, vw, vh, 16, 0)) return e;
        const bool ok = bmWalkRun16(data, a.size, a.width, a.height, [&](const bmRun16Piece& s) {
            if (s.y < vy || s.y >= vy + vh) return;
            const int from = std::max(s.x, vx), to = std::min(s.x + s.n, vx + vw);
            for (int x = from; x < to; ++x)
                src.surface->setPixel(x - vx, s.y - vy,
                                      s.words ? bmRead16(s.words + size_t(x - s.x) * 2) : s.value);
        });
        if (!ok) return dcErrBitmapInvalid;
        src.originX = vx;
        src.originY = vy;
        // Mode 0 would also copy the buffer's fill wherever the walk set no pixel, so mode 8 takes
        // its place; other modes stay as asked.
        if (mode == 0) mode = 8;
    } else if (rows == bmRowsRun8) {
        if (int32_t e = makeBuffer(src, vw, vh, 8, 0xFF)) return e;
        // Runs of 0 are written here whatever the mode, because the mode is applied afterwards by
        // the copy and the buffer must hold the real pixel values.
        if (int32_t e =
                decodeRun8(a, vx, vy, vw, vh, src.surface->data(),
                           ptrdiff_t(src.surface->rowBytes()), true, a.flags & bmFlagMirror))
            return e;
        src.originX = vx;
        src.originY = vy;
        // The record's own palette comes first. Without one, an 8-bit port lends its table, so
        // that source and destination give the same meaning to an index.
        if (a.format & bmPaletteFlag)
            src.surface->setColorTable(paletteTable(a));
        else if (surface.depth() == 8)
            src.surface->setColorTable(surface.colorTableRef());
    } else if (rows == bmRowsPlain) {
        // bmDrawBits answers 32 for the 24-bit code, so such rows are measured and wrapped at 4
        // bytes a pixel. Depth codes without a size give 0 and are refused.
        const int bits = bmDrawBits(depth);
        const int storedBits = depth == bmDepth24 ? 32 : bits;
        if (bits == 0 || !plainRowsFit(a, start, storedBits)) return dcErrBitmapInvalid;
        uint8_t* first = const_cast<uint8_t*>(a.pixels) + start;
        if (depth == bmDepth32 && mode == 8) {
            // Alpha drawing, clip piece by clip piece.
            const bool pre = a.format & bmPremultipliedFlag;
            // Every focus needs its unfocus, so nothing between here and the end of the drawing
            // may return early.
            if (int32_t e = port.focus()) return e;
            // Only where the world may draw (a window's visible part).
            const plat::Region allowed = world->drawable();
            for (const Piece& p : pieces(port, a, &surface)) {
                // The piece is in surface coordinates like the drawable region, so the two can be
                // intersected directly.
                plat::Region area(plat::Rect{p.sx, p.sy, p.sx + p.width(), p.sy + p.height()});
                area.sect(allowed);
                for (const plat::Rect& r : area.rects())
                    for (int y = r.top; y < r.bottom; ++y) {
                        // Back from surface to source coordinates: a piece at sx 100 with dx 4
                        // reads column 14 for a rectangle starting at 110.
                        const int sx = p.dx + r.left - p.sx, sy = p.dy + y - p.sy;
                        if (surface.depth() == 32) {
                            // A row at a time onto 32-bit pixels.
                            plat::fast::alphaOverRow32(
                                a.pixels + start + size_t(sy) * a.rowBytes + size_t(sx) * 4,
                                surface.row(y) + size_t(r.left) * 4, size_t(r.right - r.left),
                                pre);
                            continue;
                        }
                        for (int x = r.left; x < r.right; ++x)
                            blendPixel(surface, x, y, sourcePixel32(a, start, sx + x - r.left, sy),
                                       pre);
                    }
            }
            port.unfocus();
            return 0;
        }
        // Each 4-bit pixel becomes one byte, the high half being the left one: 0x3A gives 3, then
        // 10. The whole picture is expanded, so the origin stays 0.
        if (depth == bmDepth4) {
            if (int32_t e = makeBuffer(src, a.width, a.height, 8, 0)) return e;
            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x) {
                    const uint8_t byte = first[size_t(y) * a.rowBytes + size_t(x) / 2];
                    src.surface->row(y)[x] = (x & 1) ? (byte & 0x0F) : (byte >> 4);
                }
            src.surface->setColorTable(fourBitTable(&surface));
        } else {
            // Wraps the caller's pixels without a copy; they must stay valid until the copy below
            // is done.
            src.surface = plat::Surface::wrap(first, a.width, a.height, bits, size_t(a.rowBytes));
            if (!src.surface) return dcErrBitmapInvalid;
            if (bits == 1) {
                // Set bits draw white, except on paper.
                std::vector<plat::RGB> two = {plat::kBlack, plat::kWhite};
                if (port.kind() == dcKindPrinter) std::swap(two[0], two[1]);
                src.surface->setColorTable(std::make_shared<const plat::ColorTable>(two));
            } else if (bits == 8) {
                if (a.format & bmPaletteFlag)
                    src.surface->setColorTable(paletteTable(a));
                else if (surface.depth() == 8)
                    src.surface->setColorTable(surface.colorTableRef());
            }
        }
    } else {
        return dcErrBitmapInvalid;
    }

    // One copy through the port's clip, black on white so that nothing is
    // colourised and transparent mode leaves white out.
    auto from = plat::GraphicsPort::create(src.surface, src.surface->bounds());
    if (!from) return dcErrCannotMake;
    if (int32_t e = port.focus()) return e;
    // Kept so that the port's own colours can be put back after the copy; a return added in
    // between would leave it black on white and focused.
    const plat::RGB fore = world->foreColor(), back = world->backColor();
    world->setForeColor(plat::kBlack);
    world->setBackColor(plat::kWhite);
    const dcRect device = port.toDevice(visible);
    // With the visible part at column 5, a decoded buffer has originX 5 and is read from 0, while
    // a wrapped picture has origin 0 and is read from 5.
    const plat::Rect srcRect{vx - src.originX, vy - src.originY, vx - src.originX + vw,
                             vy - src.originY + vh};
    plat::copyBits(*from, *world, srcRect, {device.left, device.top, device.right, device.bottom},
                   dcTransferMode(mode), nullptr);
    world->setForeColor(fore);
    world->setBackColor(back);
    port.unfocus();
    return 0;
}

// ---- off-screen fast paths ------------------------------------------------------------------

int32_t bmDrawBitmapOffscreen(dcPort& port, const bmDrawArgs& a) {
    if (bmCompression(a.format) != bmCompressNone) return dcErrBitmapInvalid;
    if (a.mode >= dcModeCount) return dcErrBadMode;
    if (!a.pixels || a.width == 0 || a.height == 0) return dcErrBitmapInvalid;
    // The paths below write into this surface directly; a port without one is left to the general
    // operation.
    plat::Surface* surface = port.pixMap();
    if (!surface) return bmDrawBitmapAnyPort(port, a);
    const uint16_t depth = bmDepthCode(a.format), rows = bmEncoding(a.format);
    const int portDepth = surface->depth();
    const long start = rowsStart(a);
    if (start < 0) return dcErrBitmapInvalid;

    // Palette images of 8-bit indexes onto 16- and 32-bit ports.
    if ((a.format & bmPaletteFlag) && (depth == bmDepth8 || depth == bmDepth16) && portDepth > 8) {
        uint16_t table16[256];
        uint32_t table32[256];
        // Every port depth above 8 other than 16 is treated as 4 bytes a pixel.
        const bool deep = portDepth != 16;
        // Just the table for the port's depth is filled, the other stays uninitialised, so each
        // later choice must test the same flag.
        if (!(deep ? bmBuildPalette32(a.pixels, a.size, table32)
                   : bmBuildPalette16(a.pixels, a.size, table16)))
            return dcErrBitmapInvalid;
        const int bytes = deep ? 4 : 2;
        // Encodings with the low bit set go to the packed expanders, which take the mode
        // themselves. An error in one piece leaves the earlier pieces drawn.
        if (rows & 1) {
            for (const Piece& p : pieces(port, a, surface)) {
                uint8_t* out = surface->row(p.sy) + size_t(p.sx) * bytes;
                const auto rb = int32_t(surface->rowBytes());
                const int32_t e = deep ? bmExpandPacked32(a.pixels, a.size, a.format, p.dx, p.dy,
                                                          out, rb, uint16_t(p.width()),
                                                          uint16_t(p.height()), table32, a.mode)
                                       : bmExpandPacked16(a.pixels, a.size, a.format, p.dx, p.dy,
                                                          out, rb, uint16_t(p.width()),
                                                          uint16_t(p.height()), table16, a.mode);
                if (e) return e;
            }
            return 0;
        }
        if (rows != bmRowsPlain) return dcErrBitmapInvalid;
        // Measured at 8 bits even when the depth code says 16, because the rows hold one index
        // byte per pixel.
        if (!plainRowsFit(a, start, 8)) return dcErrBitmapInvalid;
        const bool masked = a.mode == 8;
        for (const Piece& p : pieces(port, a, surface)) {
            // start steps over the palette block, and one byte per pixel lets dx be added as it
            // is.
            const uint8_t* in = a.pixels + start + size_t(p.dy) * a.rowBytes + p.dx;
            uint8_t* out = surface->row(p.sy) + size_t(p.sx) * bytes;
            const auto rb = int32_t(surface->rowBytes());
            const auto w = uint16_t(p.width()), h = uint16_t(p.height());
            if (deep)
                (masked ? bmExpandIndexedMasked32 : bmExpandIndexed32)(in, a.rowBytes, out, rb, w,
                                                                       h, table32);
            else
                (masked ? bmExpandIndexedMasked16 : bmExpandIndexed16)(in, a.rowBytes, out, rb, w,
                                                                       h, table16);
        }
        return 0;
    }

    // Images without palette onto 8-bit ports.
    if (!(a.format & bmPaletteFlag) && portDepth == 8) {
        const auto rb = ptrdiff_t(surface->rowBytes());
        if (rows == bmRowsRun8 && depth == bmDepth8) {
            for (const Piece& p : pieces(port, a, surface)) {
                // Here the mode acts during decoding: mode 0 writes runs of 0, every other mode
                // leaves the port's pixels under them. Mirror and flip are both passed on.
                const int32_t e = decodeRun8(a, p.dx, p.dy, p.width(), p.height(),
                                             surface->row(p.sy) + p.sx, rb, a.mode == 0, a.flags);
                if (e) return e;
            }
            return 0;
        }
        // Modes other than 0 and 8 need a real transfer operation and fall through to the general
        // one.
        if (rows == bmRowsPlain && depth == bmDepth8 && (a.mode == 0 || a.mode == 8)) {
            if (!plainRowsFit(a, start, 8)) return dcErrBitmapInvalid;
            for (const Piece& p : pieces(port, a, surface)) {
                const uint8_t* in = a.pixels + size_t(p.dy) * a.rowBytes + p.dx;
                uint8_t* out = surface->row(p.sy) + p.sx;
                (a.mode == 0 ? bmCopyRows8 : bmCopyRowsMasked8)(
                    in, a.rowBytes, out, int32_t(rb), uint16_t(p.width()), uint16_t(p.height()));
            }
            return 0;
        }
        if (rows == bmRowsPlain && depth == bmDepth1 && a.mode == 8) {
            if (!plainRowsFit(a, start, 1)) return dcErrBitmapInvalid;
            // Set bits are painted with the pen's colour as one pixel byte; a negative answer
            // selects 0xFF instead.
            const int kind = dcColorKind(port.pen().color);
            const uint8_t value = kind < 0 ? 0xFF : uint8_t(kind);
            for (const Piece& p : pieces(port, a, surface))
                for (int y = 0; y < p.height(); ++y) {
                    const uint8_t* in = a.pixels + size_t(p.dy + y) * a.rowBytes;
                    uint8_t* out = surface->row(p.sy + y) + p.sx;
                    for (int x = 0; x < p.width(); ++x) {
                        const int c = p.dx + x;
                        // The highest bit is the leftmost pixel: column 10 is byte 1, shifted
                        // right by 5. Clear bits leave the port's pixel alone.
                        if ((in[c >> 3] >> (7 - (c & 7))) & 1) out[x] = value;
                    }
                }
            return 0;
        }
    }
    // Reached by every combination without a direct path above; nothing has been drawn at this
    // point.
    return bmDrawBitmapAnyPort(port, a);
}

int32_t bmPortDrawBitmap(dcPort& port, const bmDrawArgs& a) {
    return port.kind() == dcKindOffscreen ? bmDrawBitmapOffscreen(port, a)
                                          : bmDrawBitmapAnyPort(port, a);
}

// Stores both operations in the shared graphics globals. Calling it again stores the same values.
void bmInstallPortDrawing() {
    dcGlobals& g = dcGetGlobals();
    g.drawBitmap = bmDrawBitmapAnyPort;
    g.drawBitmapOffscreen = bmDrawBitmapOffscreen;
}

// ---- the dc functions -----------------------------------------------------------------------

namespace {

// The size of a record: its locked block's, else what its header says
// (a record the program made itself).
size_t recordSize(const void* record) {
    // A size of 0 is taken as no locked block. The SIZE_MAX returned then is a marker, so callers
    // must test for it before subtracting the header size.
    if (uint32_t n = memGetPtrSize(record)) return n;
    return SIZE_MAX;
}

// A missing port is returned without touching the last error; every other result is also recorded
// there.
int32_t drawData(const bmDrawArgs& a) {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    if (bmCompression(a.format) != bmCompressNone) return dcSetLastError(dcErrBitmapInvalid);
    return dcSetLastError(port->drawBitmap(a));
}

bmDrawArgs argsOf(uint16_t width, uint16_t height, int16_t rowBytes, uint16_t format,
                  const void* pixels, int16_t x, int16_t y, uint16_t mode, uint16_t flags,
                  size_t size = SIZE_MAX) {
    bmDrawArgs a;
    a.width = width;
    a.height = height;
    a.rowBytes = rowBytes;
    a.format = format;
    a.pixels = static_cast<const uint8_t*>(pixels);
    a.size = size;
    a.x = x;
    a.y = y;
    a.mode = mode;
    a.flags = flags;
    return a;
}

} // namespace

// No size is known for loose pixels, so the caller must supply all the rows that the width,
// height, row bytes and format describe.
int32_t dcDrawBitmapData(uint16_t width, uint16_t height, int16_t rowBytes, uint16_t format,
                         const void* pixels, int16_t x, int16_t y, uint16_t mode) {
    return drawData(argsOf(width, height, rowBytes, format, pixels, x, y, mode, 0));
}

// The flags take effect for 8-bit run rows, where decodeRun8 reads them.
int32_t dcDrawBitmapDataEx(uint16_t width, uint16_t height, int16_t rowBytes, uint16_t format,
                           const void* pixels, int16_t x, int16_t y, uint16_t mode,
                           uint16_t flags) {
    return drawData(argsOf(width, height, rowBytes, format, pixels, x, y, mode, flags));
}

int32_t dcDrawBitmap(const void* record, int16_t x, int16_t y, uint16_t mode) {
    if (!dcCurrentPort()) return dcErrNoPort;
    if (!record) return dcSetLastError(dcErrBitmapInvalid);
    const size_t size = recordSize(record);
    const void* plain = record;
    void* copy = nullptr;
    bmHeader h = bmReadHeader(record);
    if (bmCompression(h.format) == bmCompressZlib) {
        // A record whose size cannot be told gives 0 here, and bmInflateCopy refuses 0 bytes.
        // Otherwise the smaller of the block's size and the stated one limits what is read.
        const uint32_t stated = bmGetDataSize(record);
        copy = bmInflateCopy(record, std::min<size_t>(size, stated ? stated : 0));
        if (!copy) return dcSetLastError(dcErrBitmapInvalid);
        plain = copy;
        // Read again because the copy's header has its compression bits cleared, without which
        // drawData would refuse it.
        h = bmReadHeader(plain);
    } else if (bmCompression(h.format) != bmCompressNone) {
        // LZ and component records are not unpacked while drawing; they have to go through
        // bmDecompress beforehand.
        return dcSetLastError(dcErrBitmapInvalid);
    }
    // The unpacked copy holds the unpacked size the record states.
    const size_t body = copy ? size_t(bmRead32(static_cast<const uint8_t*>(record) + 8))
                             : (size == SIZE_MAX ? SIZE_MAX : size - bmHeaderSize);
    const int32_t e =
        drawData(argsOf(h.width, h.height, int16_t(h.rowBytes), h.format,
                        static_cast<const uint8_t*>(plain) + bmHeaderSize, x, y, mode, 0, body));
    // Freed after the draw, since the pixels passed to it lie inside the copy. For a record drawn
    // in place the pointer is null and free does nothing.
    std::free(copy);
    return e;
}

namespace {

// Exactly this many pixels still passes, for example 4096 x 4096, as the test below is for more.
constexpr uint64_t kMaxScaledOutsidePixels = 1u << 24;

// Declared ahead because drawInRect calls it and it is defined further down.
int32_t drawScaled(uint16_t width, uint16_t height, int16_t rowBytes, uint16_t format,
                   const void* pixels, const dcRect& r, uint16_t mode, size_t size);

// `size` bytes of pixels are there (SIZE_MAX: the program's own data).
int32_t drawInRect(uint16_t width, uint16_t height, int16_t rowBytes, uint16_t format,
                   const void* pixels, const dcRect& r, uint16_t mode, uint16_t flags,
                   size_t size) {
    if (!dcCurrentPort()) return dcErrNoPort;
    const bool sameSize = r.right - r.left == width && r.bottom - r.top == height;
    if (sameSize) {
        // A rectangle of the picture's own size needs no scaling, so the draw goes directly to the
        // port without a temporary one.
        if (!(flags & (bmFlagMirror | bmFlagFlip)))
            return drawData(
                argsOf(width, height, rowBytes, format, pixels, r.left, r.top, mode, 0, size));
        if (bmEncoding(format) == bmRowsRun8)
            return drawData(
                argsOf(width, height, rowBytes, format, pixels, r.left, r.top, mode, flags, size));
    }
    if (bmCompression(format) != bmCompressNone) return dcSetLastError(dcErrBitmapInvalid);
    return drawScaled(width, height, rowBytes, format, pixels, r, mode, size);
}

} // namespace

int32_t dcDrawBitmapDataInRect(uint16_t width, uint16_t height, int16_t rowBytes, uint16_t format,
                               const void* pixels, const dcRect& r, uint16_t mode, uint16_t flags) {
    return drawInRect(width, height, rowBytes, format, pixels, r, mode, flags, SIZE_MAX);
}

// A record from a locked block is drawn from no more than the block holds.
int32_t dcDrawBitmapInRect(const void* record, const dcRect& r, uint16_t mode, uint16_t flags) {
    if (!dcCurrentPort()) return dcErrNoPort;
    if (!record) return dcSetLastError(dcErrBitmapInvalid);
    const size_t size = recordSize(record);
    // Refusing a block smaller than the header keeps the subtraction below from wrapping to a huge
    // size.
    if (size < bmHeaderSize) return dcSetLastError(dcErrBitmapInvalid);
    const bmHeader h = bmReadHeader(record);
    return drawInRect(h.width, h.height, int16_t(h.rowBytes), h.format,
                      static_cast<const uint8_t*>(record) + bmHeaderSize, r, mode, flags,
                      size == SIZE_MAX ? SIZE_MAX : size - bmHeaderSize);
}

// Takes the scaling path even when the rectangle has the picture's own size.
int32_t dcDrawBitmapScaled(uint16_t width, uint16_t height, int16_t rowBytes, uint16_t format,
                           const void* pixels, const dcRect& r, uint16_t mode) {
    return drawScaled(width, height, rowBytes, format, pixels, r, mode, SIZE_MAX);
}

namespace {

int32_t drawScaled(uint16_t width, uint16_t height, int16_t rowBytes, uint16_t format,
                   const void* pixels, const dcRect& r, uint16_t mode, size_t size) {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    if (bmCompression(format) != bmCompressNone) return dcSetLastError(dcErrBitmapInvalid);
    // Nothing to draw counts as success here and clears the last error, whereas the unscaled
    // operations report null pixels or a zero size as an invalid bitmap.
    if (!pixels || width == 0 || height == 0 || rectIsEmpty(r)) return dcSetLastError(0);
    uint16_t clipCount = 0;
    rgnRects(port->clipRegion(), &clipCount);
    const bmDrawArgs a = argsOf(width, height, rowBytes, format, pixels, 0, 0, mode, 0, size);

    // Alpha drawing of 32-bit pixels, scaled to the nearest pixel.
    if (clipCount && port->kind() != dcKindPrinter && mode == 8 &&
        bmDepthCode(format) == bmDepth32 && bmEncoding(format) == bmRowsPlain) {
        // This path reads the pixels itself without going through the port's operation, so the
        // rows have to be checked here.
        if (!plainRowsFit(a, 0, 32)) return dcSetLastError(dcErrBitmapInvalid);
        plat::GraphicsPort* world = port->world();
        if (!world) return dcSetLastError(dcErrCannotMake);
        plat::Surface& surface = world->surface();
        const dcRect device = port->toDevice(r);
        const int dw = device.right - device.left, dh = device.bottom - device.top;
        if (dw <= 0 || dh <= 0) return dcSetLastError(0);
        plat::Region area;
        rgnToQDRegion(area, port->clipRegion(), 0, 0);
        // The clip is logical: map it to device coordinates piece by piece.
        plat::Region mask;
        for (const plat::Rect& c : area.rects()) {
            const dcRect d = port->toDevice(
                dcRect{int16_t(c.left), int16_t(c.top), int16_t(c.right), int16_t(c.bottom)});
            mask.unionRect({d.left, d.top, d.right, d.bottom});
        }
        const dcRect pr = port->portRect();
        // The port and target rectangles are device coordinates and must be applied before the
        // offset, the surface bounds after it.
        mask.sectRect({pr.left, pr.top, pr.right, pr.bottom});
        mask.sectRect({device.left, device.top, device.right, device.bottom});
        mask.offset(world->dx(), world->dy());
        mask.sectRect(surface.bounds());
        const bool pre = format & bmPremultipliedFlag;
        // Taken from the full target, not from the clipped mask, so that clipping never shifts
        // which source pixel a position shows.
        const int ox = device.left + world->dx(), oy = device.top + world->dy();
        for (const plat::Rect& m : mask.rects())
            for (int y = m.top; y < m.bottom; ++y) {
                // Rounds down to a source row: with height 10 drawn 20 high, row 7 reads source
                // row 3. The last row gives (dh - 1) * height / dh, which is below height, so the
                // index stays in range. The 64-bit product cannot overflow.
                const int sy = int((long long)(y - oy) * height / dh);
                for (int x = m.left; x < m.right; ++x) {
                    const int sx = int((long long)(x - ox) * width / dw);
                    blendPixel(surface, x, y, sourcePixel32(a, 0, sx, sy), pre);
                }
            }
        return dcSetLastError(0);
    }

    // Draw into a temporary port of the bitmap's size, then copy it scaled.
    // A record from outside may claim any size for a few bytes of runs: its
    // temporary port is held to 16M pixels (64 MB).
    if (size != SIZE_MAX && uint64_t(width) * height > kMaxScaledOutsidePixels)
        return dcSetLastError(dcErrBitmapInvalid);
    // drawData draws into the current port, so the temporary one is made current for it and the
    // caller's remembered.
    const uint16_t previous = dcGetPort();
    const uint16_t temp = dcNewMemoryPort(int16_t(width), int16_t(height), 0, nullptr, 0);
    if (!temp) return dcSetLastError(dcErrCannotMake);
    dcLockPort(temp);
    dcSetPort(temp);
    // Drawn unscaled at the origin through the ordinary path, so every format that path accepts
    // can be scaled. The mode is used twice, here and in the copy.
    int32_t e = drawData(argsOf(width, height, rowBytes, format, pixels, 0, 0, mode, 0, size));
    // Put back before the result is looked at, so that a failed draw also leaves the caller's port
    // current.
    dcSetPort(previous);
    // The scaling happens in this copy, from the full bitmap to the target rectangle.
    if (e == 0)
        e = dcCopyBits(previous, temp, r, dcRect{0, 0, int16_t(width), int16_t(height)}, mode);
    // Runs after success and failure alike, so the temporary port does not outlive the call.
    dcUnlockPort(temp);
    dcDisposePort(temp);
    // Recorded last so that the last error tells the outcome of the draw or the copy, whatever the
    // port calls in between set.
    return dcSetLastError(e);
}

} // namespace
