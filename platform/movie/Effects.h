#pragma once
// Transitions between two pictures, computed by our own code: a kind draws
// step k of n from picture A to picture B. Step 0 (and less) is all A, step
// n (and more) all B; in between each kind uncovers B its own way, through a
// shape that grows (wipe, clock, windmill, iris star and heart, spiral,
// page tear, waterfall), a picture that moves or scales (implode, explode,
// engulf, kaleidoscope) or a constant alpha (fade).
//
// Kinds are four-character codes in one table; another module adds kinds by
// adding rows to it.

#include "platform/core/Status.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <vector>

namespace plat {

constexpr uint32_t effectCode(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
           uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
}

inline constexpr uint32_t kEffectWipeRight = effectCode("wipe");
inline constexpr uint32_t kEffectClockFace = effectCode("clok");
inline constexpr uint32_t kEffectWindmill = effectCode("wind");
inline constexpr uint32_t kEffectIrisStar = effectCode("istr");
inline constexpr uint32_t kEffectIrisHeart = effectCode("ihrt");
inline constexpr uint32_t kEffectSpiral = effectCode("sprl");
inline constexpr uint32_t kEffectPageTear = effectCode("tear");
inline constexpr uint32_t kEffectWaterfall = effectCode("watr");
inline constexpr uint32_t kEffectImplode = effectCode("impl");
inline constexpr uint32_t kEffectExplode = effectCode("expl");
inline constexpr uint32_t kEffectEngulf = effectCode("engf");
inline constexpr uint32_t kEffectKaleidoscope = effectCode("kald");
inline constexpr uint32_t kEffectFade = effectCode("fade");

// No kind of that code.
inline constexpr Status kStatusNoEffectKind = -8961;

// One picture of a transition: the part of A and of B it uses (same size,
// inside their surfaces) and the part of the destination it fills (any
// size: the transition is scaled onto it, nearest pixel).
struct EffectFrame {
    const Surface* a = nullptr;
    Rect aRect;
    const Surface* b = nullptr;
    Rect bRect;
    Surface* dest = nullptr;
    Rect destRect;
};

// Draws pixel (x, y) of the destination row from A or B for a transition
// of size w x h at progress step / steps.
using EffectKindDraw = void (*)(const EffectFrame& frame, int step, int steps);

struct EffectKind {
    uint32_t code;
    const char* name;
    EffectKindDraw draw;
};

// The table of kinds, in a fixed order.
const std::vector<EffectKind>& effectKinds();
// Adds a kind (its code replaces a row with the same code).
void addEffectKind(const EffectKind& kind);
const EffectKind* findEffectKind(uint32_t code);

// Draws one step. kStatusParam for surfaces that are missing or not 32 bits
// deep, rectangles of different sizes or outside their surfaces, or steps
// below 1; kStatusNoEffectKind for an unknown code. The destination
// rectangle is cut to its surface.
Status drawEffectStep(uint32_t code, const EffectFrame& frame, int step, int steps);

} // namespace plat
