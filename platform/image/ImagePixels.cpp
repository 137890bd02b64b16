/*
 * Applies the decoding limits before a surface is made, and reads finished surfaces back as
 * straight colour or tests whether their alpha matters.
 */
#include "platform/image/ImagePixels.h"

namespace plat {

// The sides are tested before the product, so width * height is taken only for bounded sides; 8192
// x 8192 is exactly kMaxImageDecodePixels.
bool imageSizeAllowed(uint64_t width, uint64_t height) {
    return width >= 1 && height >= 1 && width <= uint64_t(Surface::kMaxSide) &&
           height <= uint64_t(Surface::kMaxSide) && width * height <= kMaxImageDecodePixels;
}

SurfaceRef newImageSurface(uint64_t width, uint64_t height) {
    if (!imageSizeAllowed(width, height)) return nullptr;
    return Surface::create(int(width), int(height), 32);
}

void readStraightRow(const Surface& surface, int y, uint8_t* rgba) {
    const int width = surface.width();
    if (surface.depth() != 32) {
        for (int x = 0; x < width; ++x, rgba += 4) {
            const RGB c = surface.colorOf(surface.pixel(x, y));
            rgba[0] = c.r;
            rgba[1] = c.g;
            rgba[2] = c.b;
            rgba[3] = 255;
        }
        return;
    }
    // Premultiplied to straight: each colour times 255 / alpha, rounded and
    // held at 255; a transparent pixel has no colour.
    const uint8_t* p = surface.row(y);
    for (int x = 0; x < width; ++x, p += 4, rgba += 4) {
        const unsigned a = p[0];
        if (a == 255) {
            rgba[0] = p[1], rgba[1] = p[2], rgba[2] = p[3];
        } else {
            for (int c = 0; c < 3; ++c) {
                // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128.
                // Alpha 0 skips the division.
                const unsigned v = a ? (p[c + 1] * 255u + a / 2) / a : 0;
                rgba[c] = uint8_t(v > 255 ? 255 : v);
            }
        }
        rgba[3] = uint8_t(a);
    }
}

bool surfaceIsOpaque(const Surface& surface) {
    // Other depths count as opaque, matching the 255 that readStraightRow gives them.
    if (surface.depth() != 32) return true;
    for (int y = 0; y < surface.height(); ++y) {
        const uint8_t* p = surface.row(y);
        for (int x = 0; x < surface.width(); ++x)
            if (p[4 * x] != 255) return false;
    }
    return true;
}

} // namespace plat
