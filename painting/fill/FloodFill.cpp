#include "painting/fill/FloodFill.h"

#include "painting/fill/Lines.h"

#include "platform/gfx/fast/FastRows.h"

#include <cstring>
#include <vector>

namespace Pictorion {

namespace {

struct PendingSpan {
    int32_t row;
    int32_t left;  // inclusive
    int32_t right; // exclusive
};

// One call's state. The canvas is read straight from its rows; the mask
// byte of canvas pixel (x, y) lies at mask + (y + dy) * maskRowBytes + x + dx.
struct FillState {
    const uint8_t* canvas;
    ptrdiff_t canvasRowBytes;
    uint8_t* mask;
    ptrdiff_t maskRowBytes;
    ptrdiff_t dx, dy;
    plat::Rect bounds;
    plat::Rect box;
    uint8_t seed[3];
    uint32_t seedWord; // the seed pixel's word, its alpha byte cleared
    // The red, green and blue bytes of a pixel read as a native
    // (little-endian) word.
    static constexpr uint32_t kColourBytes = 0xFFFFFF00u;
    uint32_t threshold;
    uint32_t spanCount = 0;
    std::vector<PendingSpan> stack;
    BezierCurves* outline;

    uint8_t& maskAt(int x, int y) const { return mask[(y + dy) * maskRowBytes + x + dx]; }
    bool matches(int x, int y) const {
        const uint8_t* p = canvas + y * canvasRowBytes + ptrdiff_t(x) * 4;
        // The exact colour first, as one word with the alpha byte cleared.
        uint32_t word;
        std::memcpy(&word, p, 4);
        if ((word & kColourBytes) == seedWord) return true;
        const int dr = p[1] - seed[0], dg = p[2] - seed[1], db = p[3] - seed[2];
        return uint32_t(dr * dr + dg * dg + db * db) < threshold;
    }
    bool fillable(int x, int y) const { return maskAt(x, y) == 0 && matches(x, y); }

    // Fills the run through (x, row) when that pixel is fillable; answers
    // how far the caller's scan may move on. Looking for the next fillable
    // pixel stops at `limit`, the end of the caller's scan: past it the
    // answer would only end that scan too.
    int32_t span(int32_t x, int32_t row, int32_t limit);
    // The first x in [x, end) whose mask byte is 0, 32 and then eight
    // bytes at a time over filled runs.
    int32_t nextUnfilled(int32_t x, int32_t row, int32_t end) const;
};

int32_t FillState::nextUnfilled(int32_t x, int32_t row, int32_t end) const {
    if (x >= end) return x;
    const uint8_t* m = &maskAt(x, row);
    while (x + 32 <= end) {
        uint64_t w[4];
        std::memcpy(w, m, 32);
        if ((w[0] & w[1] & w[2] & w[3]) != ~uint64_t(0)) break;
        x += 32;
        m += 32;
    }
    while (x + 8 <= end) {
        uint64_t w;
        std::memcpy(&w, m, 8);
        if (w != ~uint64_t(0)) break;
        x += 8;
        m += 8;
    }
    while (x < end && *m) {
        ++x;
        ++m;
    }
    return x;
}

int32_t FillState::span(int32_t x, int32_t row, int32_t limit) {
    if (!fillable(x, row)) {
        const int32_t end = std::min(limit, bounds.right);
        int32_t e = x + 1;
        while (e < end) {
            e = nextUnfilled(e, row, end);
            if (e >= end || matches(e, row)) break;
            ++e;
        }
        return std::max(e, x + 1) - x;
    }
    // Runs of the seed's exact colour go a vector at a time once their
    // first pixel is in (so a narrow span never reaches the vector scan);
    // a pixel that ends a run may still be near enough to go on.
    const uint8_t* pixels = canvas + row * canvasRowBytes;
    int32_t r = x + 1;
    while (r < bounds.right && fillable(r, row)) {
        ++r;
        r += int32_t(plat::fast::unfilledRunOfColour(pixels + ptrdiff_t(r) * 4, &maskAt(r, row),
                                                     size_t(bounds.right - r), seedWord));
    }
    int32_t l = x;
    while (l > bounds.left && fillable(l - 1, row)) {
        --l;
        l -= int32_t(plat::fast::unfilledRunOfColourBack(pixels + ptrdiff_t(l) * 4, &maskAt(l, row),
                                                         size_t(l - bounds.left), seedWord));
    }
    if (r - l == 1)
        maskAt(l, row) = 255;
    else
        std::memset(&maskAt(l, row), 255, size_t(r - l));

    if (row + 1 < bounds.bottom) stack.push_back({row + 1, l, r});
    if (row - 1 >= bounds.top) stack.push_back({row - 1, l, r});
    if (spanCount++ <= kMaxSmoothedSpans) outline->AddSpan(row - bounds.top, l, r);

    box.left = std::min(box.left, l);
    box.right = std::max(box.right, r);
    if (row < box.top)
        box.top = row;
    else if (row + 1 > box.bottom)
        box.bottom = row + 1;
    return r - x;
}

bool Inside(const plat::Rect& r, const plat::Rect& within) {
    return !r.empty() && r.left >= within.left && r.top >= within.top &&
           r.right <= within.right && r.bottom <= within.bottom;
}

} // namespace

bool FloodFillMask(const plat::Surface& canvas, plat::CoverageMask& mask, plat::Rect& canvasRect,
                   plat::Rect& maskRect, int seedX, int seedY, int tolerance) {
    if (canvas.depth() != 32 || !Inside(canvasRect, canvas.bounds()) ||
        !Inside(maskRect, mask.bounds()) || canvasRect.width() != maskRect.width() ||
        canvasRect.height() != maskRect.height() || !canvasRect.contains(seedX, seedY))
        return false;

    mask.clear();
    BezierCurves outline(4);
    outline.SetRowCount(mask.height());
    outline.SetTolerance(0.99f);

    FillState st;
    st.canvas = canvas.data();
    st.canvasRowBytes = ptrdiff_t(canvas.rowBytes());
    st.maskRowBytes = ptrdiff_t(mask.rowBytes());
    st.mask = mask.data();
    st.dx = ptrdiff_t(maskRect.left) - canvasRect.left;
    st.dy = ptrdiff_t(maskRect.top) - canvasRect.top;
    st.bounds = canvasRect;
    st.box = {seedX, seedY, seedX + 1, seedY + 1};
    const uint8_t* seed = canvas.row(seedY) + size_t(seedX) * 4;
    std::memcpy(st.seed, seed + 1, 3);
    std::memcpy(&st.seedWord, seed, 4);
    st.seedWord &= FillState::kColourBytes;
    st.threshold = 765u * uint32_t(std::clamp(tolerance, 0, 255));
    st.outline = &outline;

    st.span(seedX, seedY, seedX + 1);
    while (!st.stack.empty()) {
        const PendingSpan s = st.stack.back();
        st.stack.pop_back();
        for (int32_t a = s.left; a < s.right;)
            a += st.span(a, s.row, s.right);
    }

    if (st.spanCount <= kMaxSmoothedSpans) {
        outline.Build();
        outline.Draw(mask, float(canvasRect.left - maskRect.left), float(-maskRect.top));
    }
    outline.Clear();

    const plat::Rect bounds = canvasRect;
    canvasRect = st.box;
    maskRect = st.box.offset(maskRect.left - bounds.left, maskRect.top - bounds.top);
    return true;
}

} // namespace Pictorion
