#include "platform/movie/Effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The pictures of one step, in the transition's own coordinates: (0, 0) to
// (w, h), with A and B read from their rectangles.
struct Step {
    const EffectFrame& f;
    int w, h;
    double p; // progress, 0 to 1
    double cx, cy;

    uint32_t a(int x, int y) const { return pixelOf(*f.a, f.aRect, x, y); }
    uint32_t b(int x, int y) const { return pixelOf(*f.b, f.bRect, x, y); }
    static uint32_t pixelOf(const Surface& s, const Rect& r, int x, int y) {
        x = std::clamp(x, 0, r.width() - 1);
        y = std::clamp(y, 0, r.height() - 1);
        uint32_t v;
        std::memcpy(&v, s.row(r.top + y) + size_t(r.left + x) * 4, 4);
        return v;
    }
};

// Every destination pixel takes pick (x, y) of the transition pixel under
// it (nearest pixel when the destination has another size).
template <class Pick> void forEachPixel(const Step& s, Pick pick) {
    const Rect d = intersect(s.f.destRect, s.f.dest->bounds());
    const int dw = s.f.destRect.width(), dh = s.f.destRect.height();
    const bool same = dw == s.w && dh == s.h;
    for (int dy = d.top; dy < d.bottom; ++dy) {
        const int y = same ? dy - s.f.destRect.top : int(int64_t(dy - s.f.destRect.top) * s.h / dh);
        uint8_t* row = s.f.dest->row(dy);
        for (int dx = d.left; dx < d.right; ++dx) {
            const int x =
                same ? dx - s.f.destRect.left : int(int64_t(dx - s.f.destRect.left) * s.w / dw);
            const uint32_t v = pick(x, y);
            std::memcpy(row + size_t(dx) * 4, &v, 4);
        }
    }
}

// A shape that grows over A uncovers B: inside (x, y) answers whether B
// shows there.
template <class Inside> void uncover(const Step& s, Inside inside) {
    forEachPixel(s, [&](int x, int y) { return inside(x, y) ? s.b(x, y) : s.a(x, y); });
}

// Each byte of the two pixels mixed: (a (255 - t) + b t) / 255, two bytes
// at a time in the halves of a word, x / 255 taken as (x + 1 + x / 256) / 256.
uint32_t mix(uint32_t a, uint32_t b, unsigned t) {
    const auto lanes = [t](uint32_t pa, uint32_t pb) {
        uint32_t x = pa * (255 - t) + pb * t + 0x007F007Fu;
        x = (x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8;
        return x & 0x00FF00FFu;
    };
    return lanes(a & 0x00FF00FFu, b & 0x00FF00FFu) |
           lanes((a >> 8) & 0x00FF00FFu, (b >> 8) & 0x00FF00FFu) << 8;
}

// atan2 (y, x) within about 0.001 radians: a polynomial on the octant.
double fastAtan2(double y, double x) {
    const double ax = std::abs(x), ay = std::abs(y);
    const double hi = std::max(ax, ay);
    if (hi == 0) return 0;
    const double a = std::min(ax, ay) / hi, q = a * a;
    double r = ((-0.0464964749 * q + 0.15931422) * q - 0.327622764) * q * a + a;
    if (ay > ax) r = kPi / 2 - r;
    if (x < 0) r = kPi - r;
    return y < 0 ? -r : r;
}

// The angle of (x, y) about the centre, clockwise from twelve o'clock, 0
// to 2 pi.
double clockAngle(const Step& s, int x, int y) {
    const double a = fastAtan2(x + 0.5 - s.cx, s.cy - (y + 0.5));
    return a < 0 ? a + 2 * kPi : a;
}

double halfDiagonal(const Step& s) {
    return std::hypot(s.w / 2.0, s.h / 2.0);
}

// A few bits of a cheap, fixed hash of n.
unsigned hashOf(unsigned n) {
    n ^= n >> 16;
    n *= 0x7FEB352Du;
    n ^= n >> 15;
    n *= 0x846CA68Bu;
    n ^= n >> 16;
    return n;
}

Step stepOf(const EffectFrame& f, int step, int steps) {
    const int w = f.aRect.width(), h = f.aRect.height();
    return {f, w, h, double(step) / steps, w / 2.0, h / 2.0};
}

// B sweeps in from the left edge: the columns left of p w.
void wipeRight(const EffectFrame& f, int step, int steps) {
    const Step s = stepOf(f, step, steps);
    const double edge = s.p * s.w;
    uncover(s, [&](int x, int) { return x + 0.5 < edge; });
}

// A hand turns from twelve o'clock, B behind it.
void clockFace(const EffectFrame& f, int step, int steps) {
    const Step s = stepOf(f, step, steps);
    const double swept = s.p * 2 * kPi;
    uncover(s, [&](int x, int y) { return clockAngle(s, x, y) < swept; });
}

// Four blades turn at once, each over its quarter.
void windmill(const EffectFrame& f, int step, int steps) {
    const Step s = stepOf(f, step, steps);
    const double swept = s.p * kPi / 2;
    constexpr double kQuarter = kPi / 2;
    uncover(s, [&](int x, int y) {
        const double a = clockAngle(s, x, y);
        return a - std::floor(a / kQuarter) * kQuarter < swept;
    });
}

// A five-pointed star opens from the centre: its edge lies between the
// points (radius r) and the notches (0.45 r), straight across in angle.
void irisStar(const EffectFrame& f, int step, int steps) {
    const Step s = stepOf(f, step, steps);
    constexpr double kNotch = 0.45;
    const double r = s.p * halfDiagonal(s) / kNotch;
    const double sector = 2 * kPi / 10;
    const double inner = kNotch * r * kNotch * r, outer = r * r;
    uncover(s, [&](int x, int y) {
        const double u = x + 0.5 - s.cx, v = y + 0.5 - s.cy, d = u * u + v * v;
        // Inside the notches or beyond the points the angle does not matter.
        if (d < inner) return true;
        if (d >= outer) return false;
        const double a = clockAngle(s, x, y);
        const double t = a / sector - 2 * std::floor(a / (2 * sector)); // 0 at a point, 1 at a notch
        const double edge = r * (1 - (1 - kNotch) * (t <= 1 ? t : 2 - t));
        return d < edge * edge;
    });
}

// A heart opens from the centre: (u^2 + v^2 - 1)^3 - u^2 v^3 <= 0, v up.
void irisHeart(const EffectFrame& f, int step, int steps) {
    const Step s = stepOf(f, step, steps);
    const double scale = s.p * halfDiagonal(s) / 0.6;
    uncover(s, [&](int x, int y) {
        const double u = (x + 0.5 - s.cx) / scale;
        const double v = (s.cy - (y + 0.5)) / scale + 0.2;
        const double q = u * u + v * v - 1;
        return q * q * q - u * u * v * v * v <= 0;
    });
}

// Square cells, each B at once, in a spiral from the top-left corner
// inwards, clockwise.
void spiral(const EffectFrame& f, int step, int steps) {
    const Step s = stepOf(f, step, steps);
    const int side = std::max(1, std::max(s.w, s.h) / 8);
    const int cols = (s.w + side - 1) / side, rows = (s.h + side - 1) / side;
    std::vector<int> order(size_t(cols) * size_t(rows), 0);
    int left = 0, top = 0, right = cols - 1, bottom = rows - 1, n = 0;
    while (left <= right && top <= bottom) {
        for (int c = left; c <= right; ++c)
            order[size_t(top) * cols + c] = n++;
        for (int r = top + 1; r <= bottom; ++r)
            order[size_t(r) * cols + right] = n++;
        if (top < bottom)
            for (int c = right - 1; c >= left; --c)
                order[size_t(bottom) * cols + c] = n++;
        if (left < right)
            for (int r = bottom - 1; r > top; --r)
                order[size_t(r) * cols + left] = n++;
        ++left, ++top, --right, --bottom;
    }
    const double shown = s.p * n;
    uncover(s, [&](int x, int y) { return order[size_t(y / side) * cols + x / side] < shown; });
}

// A torn edge with zigzag teeth runs from left to right.
void pageTear(const EffectFrame& f, int step, int steps) {
    const Step s = stepOf(f, step, steps);
    const double teeth = std::max(2.0, s.w / 12.0);
    const int period = std::max(2, s.h / 10);
    const double edge = s.p * (s.w + teeth);
    uncover(s, [&](int x, int y) {
        const int t = y % period;
        const double tooth = teeth * std::abs(2.0 * t / period - 1);
        return x + 0.5 < edge - tooth;
    });
}

// B runs down from the top in streams of eight columns, each at its own
// lag.
void waterfall(const EffectFrame& f, int step, int steps) {
    const Step s = stepOf(f, step, steps);
    const double lag = s.h / 3.0;
    const double front = s.p * (s.h + lag);
    uncover(s, [&](int x, int y) {
        const double d = (hashOf(unsigned(x / 8) + 1) % 1000) / 1000.0 * lag;
        return y + 0.5 < front - d;
    });
}

// A picture scaled by k about the centre: its pixel under (x, y), or none
// outside it.
bool scaledFrom(const Step& s, double k, int x, int y, int* sx, int* sy) {
    if (k <= 0) return false;
    const double u = (x + 0.5 - s.cx) / k + s.cx, v = (y + 0.5 - s.cy) / k + s.cy;
    if (u < 0 || v < 0 || u >= s.w || v >= s.h) return false;
    *sx = int(u), *sy = int(v);
    return true;
}

// A shrinks into the centre over B.
void implode(const EffectFrame& f, int step, int steps) {
    const Step s = stepOf(f, step, steps);
    forEachPixel(s, [&](int x, int y) {
        int sx, sy;
        return scaledFrom(s, 1 - s.p, x, y, &sx, &sy) ? s.a(sx, sy) : s.b(x, y);
    });
}

// B grows out of the centre over A.
void explode(const EffectFrame& f, int step, int steps) {
    const Step s = stepOf(f, step, steps);
    forEachPixel(s, [&](int x, int y) {
        int sx, sy;
        return scaledFrom(s, s.p, x, y, &sx, &sy) ? s.b(sx, sy) : s.a(x, y);
    });
}

// B slides in from the left over A, its right edge first.
void engulf(const EffectFrame& f, int step, int steps) {
    const Step s = stepOf(f, step, steps);
    const int shown = int(std::lround(s.p * s.w));
    forEachPixel(s, [&](int x, int y) { return x < shown ? s.b(x + s.w - shown, y) : s.a(x, y); });
}

// A mirrored into its own rectangle wherever the turn takes it outside.
int mirrored(double u, int size) {
    if (u >= 0 && u < size) return int(u);
    const int period = 2 * size;
    int m = int(std::floor(u)) % period;
    if (m < 0) m += period;
    return m >= size ? period - 1 - m : m;
}

// A turns about the centre, mirrored at its edges as in a kaleidoscope, and
// fades into B.
void kaleidoscope(const EffectFrame& f, int step, int steps) {
    const Step s = stepOf(f, step, steps);
    const double turn = s.p * kPi / 2, c = std::cos(turn), sn = std::sin(turn);
    const unsigned t = unsigned(std::lround(s.p * 255));
    forEachPixel(s, [&](int x, int y) {
        const double u = x + 0.5 - s.cx, v = y + 0.5 - s.cy;
        const int sx = mirrored(c * u + sn * v + s.cx, s.w);
        const int sy = mirrored(-sn * u + c * v + s.cy, s.h);
        return mix(s.a(sx, sy), s.b(x, y), t);
    });
}

// B over A at the constant alpha p.
void fade(const EffectFrame& f, int step, int steps) {
    const Step s = stepOf(f, step, steps);
    const unsigned t = unsigned(std::lround(s.p * 255));
    forEachPixel(s, [&](int x, int y) { return mix(s.a(x, y), s.b(x, y), t); });
}

std::vector<EffectKind>& table() {
    static std::vector<EffectKind> kinds = {
        {kEffectWipeRight, "Wipe Right", wipeRight},
        {kEffectClockFace, "Clock Face", clockFace},
        {kEffectWindmill, "Windmill", windmill},
        {kEffectIrisStar, "Iris Star", irisStar},
        {kEffectIrisHeart, "Iris Heart", irisHeart},
        {kEffectSpiral, "Spiral", spiral},
        {kEffectPageTear, "Page Tear", pageTear},
        {kEffectWaterfall, "Waterfall", waterfall},
        {kEffectImplode, "Implode", implode},
        {kEffectExplode, "Explode", explode},
        {kEffectEngulf, "Engulf", engulf},
        {kEffectKaleidoscope, "Kaleidoscope", kaleidoscope},
        {kEffectFade, "Fade", fade},
    };
    return kinds;
}

bool inside(const Surface& s, const Rect& r) {
    return !r.empty() && r.left >= 0 && r.top >= 0 && r.right <= s.width() &&
           r.bottom <= s.height();
}

// The whole of one picture into the destination (the first and last steps).
void copyAll(const EffectFrame& f, bool fromB) {
    const Step s = stepOf(f, 0, 1);
    forEachPixel(s, [&](int x, int y) { return fromB ? s.b(x, y) : s.a(x, y); });
}

} // namespace

const std::vector<EffectKind>& effectKinds() {
    return table();
}

void addEffectKind(const EffectKind& kind) {
    for (EffectKind& row : table())
        if (row.code == kind.code) {
            row = kind;
            return;
        }
    table().push_back(kind);
}

const EffectKind* findEffectKind(uint32_t code) {
    for (const EffectKind& row : table())
        if (row.code == code) return &row;
    return nullptr;
}

Status drawEffectStep(uint32_t code, const EffectFrame& f, int step, int steps) {
    if (!f.a || !f.b || !f.dest || steps < 1) return kStatusParam;
    if (f.a->depth() != 32 || f.b->depth() != 32 || f.dest->depth() != 32) return kStatusParam;
    if (!inside(*f.a, f.aRect) || !inside(*f.b, f.bRect) || f.destRect.empty()) return kStatusParam;
    if (f.aRect.width() != f.bRect.width() || f.aRect.height() != f.bRect.height())
        return kStatusParam;
    const EffectKind* kind = findEffectKind(code);
    if (!kind) return kStatusNoEffectKind;
    if (step <= 0) copyAll(f, false);
    else if (step >= steps) copyAll(f, true);
    else kind->draw(f, step, steps);
    return kStatusOK;
}

} // namespace plat
