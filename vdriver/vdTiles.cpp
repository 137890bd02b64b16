#include "vdriver/vdTiles.h"

#include <algorithm>

namespace {

// The smallest halving of `size` that still covers `need`.
int32_t smallestCovering(int32_t size, int32_t need) {
    while (size / 2 >= need && size > 1)
        size /= 2;
    return size;
}

} // namespace

vdTilePlan vdPlanTiles(const vdTileRequest& q) {
    vdTilePlan plan;
    const dcRect& v = q.visible;
    if (q.maxTextureSize <= 0 || q.bytesPerPixel != 4 || q.rowBytes < 4 || q.stageRows <= 0 ||
        rectIsEmpty(v))
        return plan;
    const bool pow2 = q.target == kvdTexture2D;
    const int32_t rowPixels = int32_t(q.rowBytes / q.bytesPerPixel);
    if (v.left < 0 || v.top < 0 || v.right > rowPixels || v.bottom > q.stageRows) return plan;

    // Tile size: the largest texture, halved for powers of two while it
    // exceeds the off-screen's row or its rows.
    int32_t tw = q.maxTextureSize, th = q.maxTextureSize;
    if (pow2) {
        while (tw > rowPixels && tw > 1)
            tw /= 2;
        while (th > q.stageRows && th > 1)
            th /= 2;
    }

    // The source columns: V's, or widened to whole 32-byte units.
    dcRect span{v.left, v.top, v.right, v.bottom};
    if (q.textureRange && q.rowBytes % 32 == 0) {
        const int32_t u = 32 / int32_t(q.bytesPerPixel);
        span.left = int16_t(v.left / u * u);
        span.right = int16_t(std::min(rowPixels, (v.right + u - 1) / u * u));
    }
    const int32_t spanW = span.right - span.left, spanH = span.bottom - span.top;
    const int32_t across = (spanW + tw - 1) / tw, down = (spanH + th - 1) / th;
    plan.tileWidth = tw;
    plan.tileHeight = th;
    plan.span = span;
    plan.textureCount = uint32_t(across * down);

    // A texture's source: its size, moved back inside the off-screen
    // where it would run past the row's end or the last row.
    auto source = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
        if (pow2) {
            w = smallestCovering(w, std::min<int32_t>(w, span.right - x));
            h = smallestCovering(h, std::min<int32_t>(h, span.bottom - y));
        } else {
            w = std::min(w, rowPixels - x);
            h = std::min(h, q.stageRows - y);
        }
        if (x + w > rowPixels) x = rowPixels - w;
        if (y + h > q.stageRows) y = q.stageRows - h;
        return dcRect{int16_t(x), int16_t(y), int16_t(x + w), int16_t(y + h)};
    };

    if (plan.textureCount == 1) {
        vdTile t;
        t.source = pow2 ? source(span.left, span.top, tw, th)
                        : dcRect{span.left, span.top, span.right, span.bottom};
        t.destination = v;
        plan.tiles.push_back(t);
        plan.ok = true;
        return plan;
    }
    for (int32_t y = span.top; y < span.bottom; y += th) {
        for (int32_t x = span.left; x < span.right; x += tw) {
            vdTile t;
            t.source = source(x, y, tw, th);
            t.destination = {int16_t(x), int16_t(y), int16_t(std::min<int32_t>(x + tw, v.right)),
                             int16_t(std::min<int32_t>(y + th, v.bottom))};
            plan.tiles.push_back(t);
        }
    }
    plan.ok = true;
    return plan;
}
