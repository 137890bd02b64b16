/*
 * Carries out copy requests that can be done a whole row at a time and leaves the rest to the
 * caller. The tests at the top come before the first write, so a false answer leaves dst as it
 * was. After them the destination is cut down to a list of rectangles, and each goes through the
 * row kernels of FastRows: a plain copy, a transparent copy, or a scaling through a column map.
 */
#include "platform/gfx/fast/FastCopy.h"

#include "platform/gfx/fast/FastRows.h"

#include <cstring>
#include <vector>

namespace plat::fast {

namespace {

bool inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

bool tryFastCopyBits(const Surface& src, Surface& dst, const CopyRequest& q) {
    // Rows go from top to bottom, so a copy within one surface could overwrite source rows still
    // to be read.
    if (&src == &dst || src.depth() != dst.depth()) return false;
    const int depth = dst.depth();
    if (depth != 8 && depth != 32) return false;
    if (depth == 8 && !src.sameFormat(dst)) return false;
    const bool transparent = q.mode == TransferMode::Transparent;
    if (q.mode != TransferMode::SrcCopy && !(transparent && depth == 32)) return false;
    // Nothing to copy counts as done; leaving here also keeps the divisions by dw and dh from
    // dividing by zero.
    if (q.srcRect.empty() || q.dstRect.empty()) return true;
    // Every source pixel read must lie in the source: no per-pixel checks.
    if (!inside(q.srcRect, src.bounds())) return false;
    const bool scaled =
        q.srcRect.width() != q.dstRect.width() || q.srcRect.height() != q.dstRect.height();
    if (scaled && depth != 32) return false;

    Region area(intersect(q.dstRect, dst.bounds()));
    if (q.mask) area.sect(*q.mask);
    const int bytes = depth / 8;
    const uint32_t background =
        uint32_t(q.background.r) << 16 | uint32_t(q.background.g) << 8 | q.background.b;
    const long long sw = q.srcRect.width(), sh = q.srcRect.height();
    const long long dw = q.dstRect.width(), dh = q.dstRect.height();
    std::vector<uint32_t> map;
    std::vector<uint8_t> scaledRow;
    for (const Rect& r : area.rects()) {
        const size_t count = size_t(r.width());
        if (!scaled) {
            const int sx = q.srcRect.left + (r.left - q.dstRect.left);
            const int sy = q.srcRect.top + (r.top - q.dstRect.top);
            const uint8_t* s = src.row(sy) + size_t(sx) * bytes;
            uint8_t* d = dst.row(r.top) + size_t(r.left) * bytes;
            if (!transparent) {
                copyRows(s, ptrdiff_t(src.rowBytes()), d, ptrdiff_t(dst.rowBytes()), count * bytes,
                         size_t(r.height()));
                continue;
            }
            for (int y = r.top; y < r.bottom; ++y, s += src.rowBytes(), d += dst.rowBytes())
                copyRowTransparent32(s, d, count, background);
            continue;
        }
        // dst x takes src x = srcLeft + (x - dstLeft) * sw / dw, likewise y.
        map.resize(count);
        // With sw = 2, dw = 6 and both lefts 0, x = 0..2 take pixel 0 and 3..5 pixel 1.
        for (size_t i = 0; i < count; ++i)
            map[i] = uint32_t(q.srcRect.left +
                              (r.left + static_cast<long long>(i) - q.dstRect.left) * sw / dw);
        scaledRow.resize(count * 4);
        // Starts over for each rectangle, since the row above its first one may hold other pixels.
        int lastSy = -1;
        for (int y = r.top; y < r.bottom; ++y) {
            const int sy = int(q.srcRect.top + (y - q.dstRect.top) * sh / dh);
            uint8_t* d = dst.row(y) + size_t(r.left) * 4;
            if (!transparent) {
                // Enlarged rows repeat: copy the row just made.
                if (sy == lastSy)
                    std::memcpy(d, d - dst.rowBytes(), count * 4);
                else
                    scaleRow32(src.row(sy), d, map.data(), count);
                lastSy = sy;
                continue;
            }
            // Scaled aside first, because background pixels must leave d alone; for the same
            // reason a repeated row can't be copied from the row above.
            scaleRow32(src.row(sy), scaledRow.data(), map.data(), count);
            copyRowTransparent32(scaledRow.data(), d, count, background);
        }
    }
    return true;
}

} // namespace plat::fast
