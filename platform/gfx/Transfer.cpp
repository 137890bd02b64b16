/*
 * Moves source pixels or a single value into a surface through a transfer mode. A copy first
 * offers the request to the fast kernels; otherwise it clips the destination, finds the source
 * pixel for each destination pixel, converts it to the destination's format and combines the two.
 * Painting shares that last step with a fixed source value. Laying over stands apart: it blends
 * 32-bit bytes by alpha and uses no mode.
 */
#include "platform/gfx/Transfer.h"

#include "platform/gfx/fast/FastCopy.h"

#include <algorithm>
#include <vector>

namespace plat {

namespace {

// The bits that carry colour. The unused bit 15 at 16 bits and alpha at 32 bits stay out of
// comparisons and Boolean results.
uint32_t colourMask(int depth) {
    switch (depth) {
    case 1:
        return 0x1;
    case 8:
        return 0xFF;
    case 16:
        return 0x7FFF;
    default:
        return 0xFFFFFF;
    }
}

bool direct(int depth) {
    return depth > 8;
}

// 4x4 ordered-dither thresholds, centred on zero, in 1/16 steps.
const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

uint8_t clampByte(int v) {
    return uint8_t(std::clamp(v, 0, 255));
}

// A source pixel as a value of the destination's format.
uint32_t convert(const Surface& src, const Surface& dst, uint32_t value, bool same, bool dither,
                 int x, int y) {
    if (same) return value;
    RGB c = src.colorOf(value);
    // Thresholds 0 to 15 become offsets from -23 to 23, added alike to all three components before
    // the nearest table entry is looked up. Clamping keeps 250 + 23 at 255 instead of wrapping to
    // 17.
    if (dither && !direct(dst.depth())) {
        // Spread by about one step of a 6-level cube.
        int t = (kBayer[y & 3][x & 3] * 2 - 15) * 51 / 32;
        c = {clampByte(c.r + t), clampByte(c.g + t), clampByte(c.b + t)};
    }
    return dst.valueOf(c);
}

// The result of one pixel, with the background given as a value.
uint32_t apply(int depth, TransferMode mode, uint32_t s, uint32_t d, uint32_t background) {
    // Settled here because combine() knows no background and would simply return s. Alpha is
    // ignored in the comparison, so at 32 bits 0x80FFFFFF matches a white background.
    if (mode == TransferMode::Transparent) {
        uint32_t m = colourMask(depth);
        return ((s & m) == (background & m)) ? d : s;
    }
    return combine(depth, mode, s, d);
}

} // namespace

bool isTransferMode(int value) {
    return (value >= 0 && value <= 7) || value == 36 || value == 64;
}

uint32_t combine(int depth, TransferMode mode, uint32_t s, uint32_t d) {
    if (mode == TransferMode::SrcCopy || mode == TransferMode::DitherCopy ||
        mode == TransferMode::Transparent)
        return s;
    const uint32_t m = colourMask(depth);
    // Inverting direct colours makes white zero ink. With a white source at 32 bits S has no
    // colour bits set, so SrcOr gives R = D there, and the inversion at the end brings back the
    // destination's colour.
    uint32_t S = direct(depth) ? ~s : s;
    uint32_t D = direct(depth) ? ~d : d;
    uint32_t R;
    switch (mode) {
    case TransferMode::NotSrcCopy:
        R = ~S;
        break;
    case TransferMode::SrcOr:
        R = S | D;
        break;
    case TransferMode::NotSrcOr:
        R = ~S | D;
        break;
    case TransferMode::SrcXor:
        R = S ^ D;
        break;
    case TransferMode::NotSrcXor:
        R = ~S ^ D;
        break;
    case TransferMode::SrcBic:
        R = D & ~S;
        break;
    case TransferMode::NotSrcBic:
        R = D & S;
        break;
    default:
        R = S;
        break;
    }
    if (!direct(depth)) return R & m;
    uint32_t colour = ~R & m;
    return depth == 32 ? (0xFF000000u | colour) : colour;
}

void copyBits(const Surface& src, Surface& dst, const CopyRequest& q) {
    if (q.srcRect.empty() || q.dstRect.empty()) return;
    // The common cases have vector kernels; the loops below do the rest.
    if (fast::tryFastCopyBits(src, dst, q)) return;
    // Staying inside dstRect also keeps the offsets from its left and top from going negative, so
    // the divisions below round down.
    Region area(intersect(q.dstRect, dst.bounds()));
    if (q.mask) area.sect(*q.mask);
    if (area.empty()) return;

    // Read the source through a snapshot when it is the destination itself,
    // so that overlapping copies see the pixels as they were.
    std::shared_ptr<Surface> snapshot;
    const Surface* from = &src;
    if (&src == &dst) {
        snapshot = Surface::create(src.width(), src.height(), src.depth(), src.rowBytes());
        // Without memory for the snapshot the copy is given up and the destination stays as it
        // was.
        if (!snapshot) return;
        std::copy(src.data(), src.data() + src.rowBytes() * size_t(src.height()), snapshot->data());
        snapshot->setColorTable(src.colorTableRef());
        from = snapshot.get();
    }
    const bool same = src.sameFormat(dst);
    const bool dither = q.mode == TransferMode::DitherCopy;
    const uint32_t background = dst.valueOf(q.background);
    const long long sw = q.srcRect.width(), sh = q.srcRect.height();
    const long long dw = q.dstRect.width(), dh = q.dstRect.height();
    const Rect srcBounds = from->bounds();

    for (const Rect& r : area.rects()) {
        for (int y = r.top; y < r.bottom; ++y) {
            int sy = int(q.srcRect.top + (y - q.dstRect.top) * sh / dh);
            for (int x = r.left; x < r.right; ++x) {
                // A source 2 pixels wide stretched onto 5 takes source offsets 0, 0, 0, 1, 1. The
                // product is computed in long long, as sw is one.
                int sx = int(q.srcRect.left + (x - q.dstRect.left) * sw / dw);
                if (!srcBounds.contains(sx, sy)) continue;
                uint32_t s = convert(*from, dst, from->pixel(sx, sy), same, dither, x, y);
                dst.setPixel(x, y, apply(dst.depth(), q.mode, s, dst.pixel(x, y), background));
            }
        }
    }
}

void paintArea(Surface& dst, const Region& area, uint32_t value, TransferMode mode,
               RGB background) {
    // Works on a copy, because clipping changes the region and the caller's is const.
    Region clipped = area;
    clipped.sectRect(dst.bounds());
    const uint32_t back = dst.valueOf(background);
    for (const Rect& r : clipped.rects())
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                dst.setPixel(x, y, apply(dst.depth(), mode, value, dst.pixel(x, y), back));
}

void layOver(const Surface& src, Surface& dst, int dx, int dy, const Region& area) {
    if (src.depth() != 32 || dst.depth() != 32) return;
    Region within = area;
    within.sectRect(dst.bounds());
    within.sectRect(src.bounds().offset(dx, dy));
    for (const Rect& r : within.rects())
        for (int y = r.top; y < r.bottom; ++y) {
            // The two clips above put (x, y) inside dst and (x - dx, y - dy) inside src, so both
            // row pointers stay within their buffers.
            const uint8_t* s = src.row(y - dy) + size_t(r.left - dx) * 4;
            uint8_t* d = dst.row(y) + size_t(r.left) * 4;
            for (int x = r.left; x < r.right; ++x, s += 4, d += 4) {
                // Byte 0 is alpha. With alpha 128, a source channel of 64 over 200 gives 64 + (200
                // * 127 + 127) / 255 = 164. The sum fits a byte only while no source channel
                // exceeds its alpha, as premultiplied pixels guarantee.
                const unsigned keep = 255u - s[0];
                for (int c = 0; c < 4; ++c)
                    d[c] = uint8_t(s[c] + (d[c] * keep + 127) / 255);
            }
        }
}

} // namespace plat
