#pragma once
// The clipsend benchmarks' picture: a 720 x 480 pattern that changes with
// its phase.

#include "platform/gfx/Surface.h"

inline plat::SurfaceRef benchPattern(int phase) {
    auto s = plat::Surface::create(720, 480, 32);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 720; ++x)
            s->setPixel(x, y, s->valueOf({uint8_t(x + phase), uint8_t(y * 2), uint8_t((x ^ y) + phase)}));
    return s;
}
