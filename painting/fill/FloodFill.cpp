#include "painting/fill/FloodFill.h"

#include "painting/fill/Lines.h"

#include "platform/gfx/fast/FastRows.h"

#include <cstring>
#include <vector>

namespace Pictorion {

namespace {

// A run of a row to scan: the extent of the span of row `from` that found
// it, and the part of it already filled (none while filledLeft >=
// filledRight), which needs no second look.
struct PendingSpan {
    int32_t row;
    int32_t left;  // inclusive
    int32_t right; // exclusive
    int32_t from;
    int32_t filledLeft, filledRight;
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
    // Runs still to scan, in the order they are found while the spans are
    // recorded for the soft edge.
    std::vector<PendingSpan> stack;
    // While sweeping, one row's pixels near the seed (0xFF), and eight
    // pixels a word the row's fillable and newly filled ones.
    std::vector<uint8_t> near;
    std::vector<uint64_t> openWords, grown;
    // The spans for the soft edge, in the order found (each row's spans in
    // that order make the outline); handed to it only once the fill is known
    // to be small enough, one list being far cheaper to grow than a row's.
    struct FoundSpan {
        int32_t row, left, right;
    };
    std::vector<FoundSpan> found;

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
    int32_t span(int32_t x, const PendingSpan& scan);
    // The first x in [x, end) whose mask byte is 0, 32 and then eight
    // bytes at a time over filled runs.
    int32_t nextUnfilled(int32_t x, int32_t row, int32_t end) const;
    void scan(const PendingSpan& s) {
        for (int32_t a = s.left; a < s.right;)
            a = a >= s.filledLeft && a < s.filledRight ? s.filledRight : a + span(a, s);
    }
    // Fills the whole run of fillable pixels through (x, row), which must
    // be fillable, and answers it as [*left, right).
    int32_t fillRun(int32_t x, int32_t row, int32_t* left);
    // Past the soft edge's spans the order no longer matters: the rest is
    // found from the mask alone, sweeping the rows down and up, each pixel
    // read in memory order, until a sweep fills nothing.
    void sweepRows();
    // One row of a sweep: every fillable pixel under (or over) a filled
    // one of row `from` fills its run; true when anything was filled.
    bool sweepRow(int32_t row, int32_t from);
};

bool FillState::sweepRow(int32_t row, int32_t from) {
    const int32_t width = bounds.right - bounds.left;
    uint8_t* here = &maskAt(bounds.left, row);
    const uint8_t* there = &maskAt(bounds.left, from);
    // Eight bytes of a mask row from x on, what lies past the end as 0.
    auto bytes = [width](const uint8_t* row, int32_t x) {
        uint64_t v = 0;
        if (x + 8 <= width) {
            std::memcpy(&v, row + x, 8);
        } else {
            for (int32_t k = x; k < width; ++k)
                v |= uint64_t(row[k]) << (8 * (k - x));
        }
        return v;
    };
    // Nothing to do unless some pixel is unfilled beside a filled one.
    int32_t i = 0;
    for (; i + 32 <= width; i += 32) {
        uint64_t a[4], b[4];
        std::memcpy(a, here + i, 32);
        std::memcpy(b, there + i, 32);
        if ((b[0] & ~a[0]) | (b[1] & ~a[1]) | (b[2] & ~a[2]) | (b[3] & ~a[3])) break;
    }
    while (i < width && (bytes(there, i) & ~bytes(here, i)) == 0)
        i += 8;
    if (i >= width) return false;
    uint8_t* n = near.data();
    plat::fast::nearColourRow(canvas + row * canvasRowBytes + ptrdiff_t(bounds.left) * 4, n,
                              size_t(width), seedWord, threshold);
    auto grewAcross = [&](int32_t left, int32_t right) {
        box.left = std::min(box.left, bounds.left + left);
        box.right = std::max(box.right, bounds.left + right);
        box.top = std::min(box.top, row);
        box.bottom = std::max(box.bottom, row + 1);
    };
    // Most rows only take what lies under the filled pixels of `from`.
    size_t first = 0, end = 0;
    if (plat::fast::growRowWithoutSpread(n, here, there, size_t(width), &first, &end)) {
        if (end <= first) return false;
        grewAcross(int32_t(first), int32_t(end));
        return true;
    }
    // Eight pixels a word, one byte each: the fillable ones (near and
    // unfilled), and among them those beside a filled pixel of `from`,
    // each grown over the fillable ones beside it: left to right, carried
    // into the next word, then right to left where a run reached back.
    const int32_t words = (width + 7) / 8;
    openWords.resize(size_t(words));
    grown.resize(size_t(words));
    auto spread = [](uint64_t f, uint64_t open) {
        for (;;) {
            const uint64_t g = f | (((f << 8) | (f >> 8)) & open);
            if (g == f) return f;
            f = g;
        }
    };
    constexpr uint64_t kFirst = 0xFF, kLast = uint64_t(0xFF) << 56;
    int32_t firstWord = words, lastWord = -1;
    auto store = [&](int32_t w, uint64_t f) {
        const int32_t x = 8 * w;
        firstWord = std::min(firstWord, w);
        lastWord = std::max(lastWord, w);
        if (x + 8 <= width) {
            uint64_t v;
            std::memcpy(&v, here + x, 8);
            v |= f;
            std::memcpy(here + x, &v, 8);
        } else {
            for (int32_t k = x; k < width; ++k)
                here[k] |= uint8_t(f >> (8 * (k - x)));
        }
    };
    // A run grown into a word whose left neighbour ends open but unfilled
    // has to grow back leftwards too: from the last such word down.
    int32_t back = -1;
    for (int32_t w = 0, x = 0; w < words; ++w, x += 8) {
        const uint64_t open = bytes(n, x) & ~bytes(here, x);
        uint64_t f = open & bytes(there, x);
        if (w > 0 && (grown[size_t(w - 1)] & kLast)) f |= open & kFirst;
        openWords[size_t(w)] = open;
        if (f) f = spread(f, open);
        grown[size_t(w)] = f;
        if (!f) continue;
        store(w, f);
        if (w > 0 && (f & kFirst) && (openWords[size_t(w - 1)] & kLast) &&
            !(grown[size_t(w - 1)] & kLast))
            back = w - 1;
    }
    for (int32_t w = back; w >= 0; --w) {
        const uint64_t f = grown[size_t(w)], open = openWords[size_t(w)];
        if (!(grown[size_t(w + 1)] & kFirst) || !(open & kLast) || (f & kLast)) continue;
        const uint64_t g = spread(f | kLast, open);
        grown[size_t(w)] = g;
        store(w, g);
    }
    if (lastWord < 0) return false;
    grewAcross(8 * firstWord + __builtin_ctzll(grown[size_t(firstWord)]) / 8,
               8 * lastWord + 8 - __builtin_clzll(grown[size_t(lastWord)]) / 8);
    return true;
}

void FillState::sweepRows() {
    stack.clear();
    near.resize(size_t(bounds.width()));
    // Rows that may hold pixels to fill in the next sweep: at first every
    // row, both ways, since the frontier the stack held may face either.
    int32_t from = bounds.top, to = bounds.bottom - 1;
    for (int sweep = 0;; ++sweep) {
        const bool down = sweep % 2 == 0;
        int32_t first = bounds.bottom, last = bounds.top - 1;
        auto note = [&](int32_t row) {
            first = std::min(first, row);
            last = std::max(last, row);
        };
        if (down) {
            for (int32_t row = std::max(from, bounds.top + 1); row < bounds.bottom; ++row)
                if (sweepRow(row, row - 1)) note(row);
        } else {
            for (int32_t row = std::min(to, bounds.bottom - 2); row >= bounds.top; --row)
                if (sweepRow(row, row + 1)) note(row);
        }
        // The other way, only rows beside what this sweep filled can gain.
        if (sweep == 0) continue;
        if (first > last) break;
        from = first - 1;
        to = last + 1;
    }
}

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

// `scan` is the run being scanned; its `from` row holds the span that
// found it, so the part of the new span's run back into that row that lies
// within the run is filled already.
int32_t FillState::span(int32_t x, const PendingSpan& scan) {
    const int32_t row = scan.row, limit = scan.right;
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
    int32_t l;
    const int32_t r = fillRun(x, row, &l);

    // The run into the row it was found from is pushed only when it
    // reaches past that row's span, with that span marked filled; scans
    // then meet exactly the unfilled pixels they met before, in order.
    auto pushRun = [&](int32_t next) {
        const bool back = next == scan.from;
        const int32_t fl = back ? std::max(l, scan.left) : 0;
        const int32_t fr = back ? std::min(r, scan.right) : 0;
        if (back && fl <= l && fr >= r) return;
        stack.push_back({next, l, r, row, fl, fr});
    };
    if (row + 1 < bounds.bottom) pushRun(row + 1);
    if (row - 1 >= bounds.top) pushRun(row - 1);
    if (spanCount++ <= kMaxSmoothedSpans) found.push_back({row - bounds.top, l, r});

    return r - x;
}

int32_t FillState::fillRun(int32_t x, int32_t row, int32_t* left) {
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
    box.left = std::min(box.left, l);
    box.right = std::max(box.right, r);
    if (row < box.top)
        box.top = row;
    else if (row + 1 > box.bottom)
        box.bottom = row + 1;
    *left = l;
    return r;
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

    st.span(seedX, {seedY, seedX, seedX + 1, -1, 0, 0});
    while (!st.stack.empty()) {
        // A fill too large for a soft edge needs its spans in no order.
        if (st.spanCount > kMaxSmoothedSpans) {
            st.sweepRows();
            break;
        }
        const PendingSpan s = st.stack.back();
        st.stack.pop_back();
        st.scan(s);
    }

    if (st.spanCount <= kMaxSmoothedSpans) {
        BezierCurves outline(4);
        outline.SetRowCount(mask.height());
        outline.SetTolerance(0.99f);
        for (const FillState::FoundSpan& f : st.found)
            outline.AddSpan(f.row, f.left, f.right);
        outline.Build();
        outline.Draw(mask, float(canvasRect.left - maskRect.left), float(-maskRect.top));
        outline.Clear();
    }

    const plat::Rect bounds = canvasRect;
    canvasRect = st.box;
    maskRect = st.box.offset(maskRect.left - bounds.left, maskRect.top - bounds.top);
    return true;
}

} // namespace Pictorion
