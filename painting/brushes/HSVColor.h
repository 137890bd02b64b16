#pragma once
// Whole-number conversions between red, green, blue (0-255) and hue (0-359),
// saturation and value (0-255), as the colour brushes mix them.

#include <cstdint>

namespace Pictorion {

struct tHSV {
    int16_t hue = 0;
    int16_t saturation = 0;
    int16_t value = 0;
    bool operator==(const tHSV&) const = default;
};

struct tRGB8 {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const tRGB8&) const = default;
};

tHSV RGBToHSV(uint8_t red, uint8_t green, uint8_t blue);
tRGB8 HSVToRGB(const tHSV& hsv);

} // namespace Pictorion
