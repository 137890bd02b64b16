/*
 * Resamples one premultiplied surface into a rectangle of another. tapsFor works out, for each
 * axis, which source pixels feed a destination pixel and with what weight; drawScaled multiplies
 * the row and column weights for each pixel inside the clip, sums the four channels, then replaces
 * or blends. Averaging premultiplied values keeps transparent pixels from tinting their
 * neighbours.
 */
#include "platform/image/ImageScale.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace plat {

namespace {

struct Tap {
    int index;
    float weight;
};

// The source pixels (and their weights, adding up to 1) of each of `out`
// destination pixels along one axis of `in` source pixels: a box when
// shrinking, two neighbours when growing, the one pixel at the same size.
std::vector<std::vector<Tap>> tapsFor(int in, int out) {
    std::vector<std::vector<Tap>> taps;
    taps.resize(size_t(out));
    for (int i = 0; i < out; ++i) {
        auto& t = taps[size_t(i)];
        if (in == out) {
            t.push_back({i, 1.0f});
        } else if (in > out) {
            // Neighbouring boxes share a border, so no source pixel is skipped or counted twice: 5
            // to 2 gives pixels 0-1 and 2-4. The product is 64-bit to avoid overflow.
            const int first = int(int64_t(i) * in / out);
            const int end = std::max(first + 1, int(int64_t(i + 1) * in / out));
            const float w = 1.0f / float(end - first);
            for (int k = first; k < end; ++k)
                t.push_back({k, w});
        } else {
            // Lines up pixel centres: from 2 to 4, destination 1 lies at 1.5 * 2 / 4 - 0.5 = 0.25,
            // taking 0.75 of pixel 0 and 0.25 of pixel 1. Clamping repeats the edge pixel at the
            // ends.
            const float at = (float(i) + 0.5f) * float(in) / float(out) - 0.5f;
            const float clamped = std::clamp(at, 0.0f, float(in - 1));
            const int k = int(clamped);
            const float f = clamped - float(k);
            t.push_back({k, 1.0f - f});
            if (k + 1 < in && f > 0) t.push_back({k + 1, f});
        }
    }
    return taps;
}

} // namespace

void drawScaled(const Surface& src, Surface& dst, const Rect& dstRect, const Rect& clip,
                const ScaleOptions& options) {
    if (src.depth() != 32 || dst.depth() != 32 || dstRect.empty()) return;
    const Rect area = intersect(intersect(dstRect, clip), dst.bounds());
    if (area.empty()) return;
    const int dw = dstRect.width(), dh = dstRect.height();
    // Built for the whole dstRect, not the clipped area, so a clipped draw gives the same pixels
    // as a full one.
    const auto xs = tapsFor(src.width(), dw), ys = tapsFor(src.height(), dh);
    for (int y = area.top; y < area.bottom; ++y) {
        int iy = y - dstRect.top;
        if (options.flipVertical) iy = dh - 1 - iy;
        uint8_t* out = dst.row(y) + 4 * size_t(area.left);
        for (int x = area.left; x < area.right; ++x, out += 4) {
            int ix = x - dstRect.left;
            if (options.flipHorizontal) ix = dw - 1 - ix;
            float sum[4] = {0, 0, 0, 0};
            for (const Tap& ty : ys[size_t(iy)]) {
                const uint8_t* row = src.row(ty.index);
                for (const Tap& tx : xs[size_t(ix)]) {
                    const uint8_t* p = row + 4 * size_t(tx.index);
                    const float w = tx.weight * ty.weight;
                    for (int c = 0; c < 4; ++c)
                        sum[c] += w * float(p[c]);
                }
            }
            uint8_t s[4];
            for (int c = 0; c < 4; ++c)
                s[c] = uint8_t(std::clamp(std::lround(sum[c]), 0L, 255L));
            // Premultiplied colours never exceed their alpha.
            for (int c = 1; c < 4; ++c)
                s[c] = std::min(s[c], s[0]);
            if (!options.over || s[0] == 255) {
                std::copy(s, s + 4, out);
                continue;
            }
            // No channel of s exceeds s[0], so the sum stays within 255: alpha 128 over 255 gives
            // 128 + 127.
            const unsigned keep = 255u - s[0];
            for (int c = 0; c < 4; ++c)
                out[c] = uint8_t(s[c] + (out[c] * keep + 127) / 255);
        }
    }
}

} // namespace plat
