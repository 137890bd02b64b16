#pragma once
// A small image of one colour, for the tests' buttons and bars.

#include "platform/hitoolbox/DrawContext.h"

namespace Widgetry::testing {

inline plat::CGImageRef solidImage(uint8_t r, uint8_t g, uint8_t b) {
    auto image = plat::makeImage(2, 2, plat::CGImageAlphaInfo::NoneSkipFirst);
    for (size_t i = 0; i < image->pixels.size(); i += 4) {
        image->pixels[i + 1] = r;
        image->pixels[i + 2] = g;
        image->pixels[i + 3] = b;
    }
    return image;
}

} // namespace Widgetry::testing
