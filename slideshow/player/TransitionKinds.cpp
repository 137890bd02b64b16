// The slide transitions' own kinds, beside the erasers' ones of the effect
// engine: wipes from the other sides, pushes and slides, a dissolve, a
// checkerboard, blinds, doors, a zoom, a circle, a corner wipe and rain.
// Each kind draws step k of n from picture A to picture B.

#include "slideshow/player/TransitionKinds.h"

#include "platform/movie/Effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Pictorion {

namespace {

using plat::EffectFrame;

// One step in the transition's own coordinates, (0, 0) to (w, h).
struct Step {
    const EffectFrame& f;
    int w, h;
    double p; // 0 to 1

    static uint32_t at(const plat::Surface& s, const plat::Rect& r, int x, int y) {
        x = std::clamp(x, 0, r.width() - 1);
        y = std::clamp(y, 0, r.height() - 1);
        uint32_t v;
        std::memcpy(&v, s.row(r.top + y) + size_t(r.left + x) * 4, 4);
        return v;
    }
    uint32_t a(int x, int y) const { return at(*f.a, f.aRect, x, y); }
    uint32_t b(int x, int y) const { return at(*f.b, f.bRect, x, y); }
};

// Every destination pixel takes pick (x, y) of the transition pixel under
// it, the transition scaled onto the destination rectangle.
template <class Pick> void draw(const EffectFrame& f, int step, int steps, Pick pick) {
    const int w = f.aRect.width(), h = f.aRect.height();
    if (w <= 0 || h <= 0 || steps <= 0) return;
    const Step s{f, w, h, std::clamp(double(step) / steps, 0.0, 1.0)};
    const plat::Rect& d = f.destRect;
    const int dw = d.width(), dh = d.height();
    if (dw <= 0 || dh <= 0) return;
    const int top = std::max(d.top, 0), bottom = std::min(d.bottom, f.dest->height());
    const int left = std::max(d.left, 0), right = std::min(d.right, f.dest->width());
    for (int dy = top; dy < bottom; ++dy) {
        const int y = int(int64_t(dy - d.top) * h / dh);
        uint8_t* row = f.dest->row(dy);
        for (int dx = left; dx < right; ++dx) {
            const uint32_t v = pick(s, int(int64_t(dx - d.left) * w / dw), y);
            std::memcpy(row + size_t(dx) * 4, &v, 4);
        }
    }
}

// B where the test holds, else A.
template <class Inside> void uncover(const EffectFrame& f, int step, int steps, Inside inside) {
    draw(f, step, steps, [&](const Step& s, int x, int y) {
        return inside(s, x, y) ? s.b(x, y) : s.a(x, y);
    });
}

unsigned scatter(unsigned n) {
    n ^= n >> 16;
    n *= 0x45D9F3Bu;
    n ^= n >> 16;
    n *= 0x45D9F3Bu;
    n ^= n >> 16;
    return n;
}

void wipeLeft(const EffectFrame& f, int k, int n) {
    uncover(f, k, n, [](const Step& s, int x, int) { return x + 0.5 >= (1 - s.p) * s.w; });
}
void wipeDown(const EffectFrame& f, int k, int n) {
    uncover(f, k, n, [](const Step& s, int, int y) { return y + 0.5 < s.p * s.h; });
}
void wipeUp(const EffectFrame& f, int k, int n) {
    uncover(f, k, n, [](const Step& s, int, int y) { return y + 0.5 >= (1 - s.p) * s.h; });
}
void dissolve(const EffectFrame& f, int k, int n) {
    uncover(f, k, n, [](const Step& s, int x, int y) {
        return (scatter(unsigned(y) * 65599u + unsigned(x)) & 0xFFFF) < s.p * 65536.0;
    });
}
// B comes in from the right, A goes out to the left beside it.
void push(const EffectFrame& f, int k, int n) {
    draw(f, k, n, [](const Step& s, int x, int y) {
        const int shift = int(std::lround(s.p * s.w));
        return x + shift < s.w ? s.a(x + shift, y) : s.b(x + shift - s.w, y);
    });
}
void pushUp(const EffectFrame& f, int k, int n) {
    draw(f, k, n, [](const Step& s, int x, int y) {
        const int shift = int(std::lround(s.p * s.h));
        return y + shift < s.h ? s.a(x, y + shift) : s.b(x, y + shift - s.h);
    });
}
// B moves in over A, which stays.
void slide(const EffectFrame& f, int k, int n) {
    draw(f, k, n, [](const Step& s, int x, int y) {
        const int edge = int(std::lround((1 - s.p) * s.w));
        return x >= edge ? s.b(x - edge, y) : s.a(x, y);
    });
}
void slideDown(const EffectFrame& f, int k, int n) {
    draw(f, k, n, [](const Step& s, int x, int y) {
        const int edge = int(std::lround(s.p * s.h));
        return y < edge ? s.b(x, y + s.h - edge) : s.a(x, y);
    });
}
// Eight squares across: the first colour fills in the first half, the
// other in the second, each square from its left.
void checkerboard(const EffectFrame& f, int k, int n) {
    uncover(f, k, n, [](const Step& s, int x, int y) {
        const double cell = std::max(1.0, s.w / 8.0);
        const int cx = int(x / cell), cy = int(y / cell);
        const double within = (x - cx * cell + 0.5) / cell;
        const double own = (cx + cy) % 2 == 0 ? s.p * 2 : s.p * 2 - 1;
        return within < own;
    });
}
void blinds(const EffectFrame& f, int k, int n) {
    uncover(f, k, n, [](const Step& s, int, int y) {
        const double slat = std::max(1.0, s.h / 10.0);
        return std::fmod(y + 0.5, slat) < s.p * slat;
    });
}
void tallBlinds(const EffectFrame& f, int k, int n) {
    uncover(f, k, n, [](const Step& s, int x, int) {
        const double slat = std::max(1.0, s.w / 12.0);
        return std::fmod(x + 0.5, slat) < s.p * slat;
    });
}
void barnDoors(const EffectFrame& f, int k, int n) {
    uncover(f, k, n, [](const Step& s, int x, int) {
        return std::abs(x + 0.5 - s.w / 2.0) < s.p * s.w / 2.0;
    });
}
void sideDoors(const EffectFrame& f, int k, int n) {
    uncover(f, k, n, [](const Step& s, int, int y) {
        return std::abs(y + 0.5 - s.h / 2.0) < s.p * s.h / 2.0;
    });
}
// B grows from the middle, scaled, over A.
void zoom(const EffectFrame& f, int k, int n) {
    draw(f, k, n, [](const Step& s, int x, int y) {
        const double half = s.p / 2;
        const double l = s.w * (0.5 - half), t = s.h * (0.5 - half);
        const double rw = s.w * s.p, rh = s.h * s.p;
        if (rw < 1 || rh < 1 || x < l || x >= l + rw || y < t || y >= t + rh) return s.a(x, y);
        return s.b(int((x - l) * s.w / rw), int((y - t) * s.h / rh));
    });
}
void circle(const EffectFrame& f, int k, int n) {
    uncover(f, k, n, [](const Step& s, int x, int y) {
        const double r = s.p * std::hypot(s.w / 2.0, s.h / 2.0);
        const double u = x + 0.5 - s.w / 2.0, v = y + 0.5 - s.h / 2.0;
        return u * u + v * v < r * r;
    });
}
void cornerWipe(const EffectFrame& f, int k, int n) {
    uncover(f, k, n, [](const Step& s, int x, int y) {
        return (x + 0.5) / s.w + (y + 0.5) / s.h < s.p * 2;
    });
}
// Each column of B runs down at a pace of its own, all there at the end.
void rain(const EffectFrame& f, int k, int n) {
    uncover(f, k, n, [](const Step& s, int x, int y) {
        const int column = x / std::max(1, s.w / 40);
        const double lag = (scatter(unsigned(column)) % 1000) / 1000.0 * 0.5;
        const double reach = std::clamp((s.p - lag) / (1 - lag), 0.0, 1.0);
        return y + 0.5 < reach * s.h;
    });
}

} // namespace

const std::vector<TransitionKind>& TransitionKinds() {
    static const std::vector<TransitionKind> kinds = {
        {"wipl", "Wipe Left", wipeLeft},     {"wipd", "Wipe Down", wipeDown},
        {"wipu", "Wipe Up", wipeUp},         {"dslv", "Dissolve", dissolve},
        {"push", "Push", push},              {"pshu", "Push Up", pushUp},
        {"slid", "Slide", slide},            {"sldd", "Slide Down", slideDown},
        {"chek", "Checkerboard", checkerboard}, {"blnd", "Blinds", blinds},
        {"blnv", "Tall Blinds", tallBlinds}, {"barn", "Barn Doors", barnDoors},
        {"barh", "Side Doors", sideDoors},   {"zoom", "Zoom", zoom},
        {"icir", "Circle", circle},          {"diag", "Corner Wipe", cornerWipe},
        {"rain", "Rain", rain},
    };
    return kinds;
}

void InstallTransitionKinds() {
    for (const TransitionKind& kind : TransitionKinds()) {
        const uint32_t code = uint32_t(uint8_t(kind.code[0])) << 24 |
                              uint32_t(uint8_t(kind.code[1])) << 16 |
                              uint32_t(uint8_t(kind.code[2])) << 8 | uint32_t(uint8_t(kind.code[3]));
        if (!plat::findEffectKind(code)) plat::addEffectKind({code, kind.name, kind.draw});
    }
}

} // namespace Pictorion
