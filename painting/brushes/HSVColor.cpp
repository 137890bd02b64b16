#include "painting/brushes/HSVColor.h"

#include <algorithm>

namespace Pictorion {

// value = the largest channel; saturation = the spread over it, rounded;
// hue = the sixth of the circle of the largest channel plus the others'
// difference over the spread, in whole degrees, divisions truncating.
tHSV RGBToHSV(uint8_t red, uint8_t green, uint8_t blue) {
    const int r = red, g = green, b = blue;
    const int max = std::max({r, g, b}), min = std::min({r, g, b});
    tHSV out;
    out.value = int16_t(max);
    out.saturation = int16_t(max ? ((max - min) * 255 + max / 2) / max : 0);
    if (out.saturation == 0) return out;
    const int delta = max - min, half = delta / 2;
    int hue = 0;
    if (r == max)
        hue = (half + 60 * g - 60 * b) / delta;
    else if (g == max)
        hue = ((b - r) * 60 + half) / delta + 120;
    else
        hue = (half + 60 * r - 60 * g) / delta + 240;
    if (hue < 0) hue += 360;
    if (hue >= 360) hue -= 360;
    out.hue = int16_t(hue);
    return out;
}

// The floor p of the channels, and the channel rising or falling through
// the sixth of the circle the hue lies in, rounded. A value above 255 (the
// pointilize effect's) gives channels above 255, of which the low 8 bits
// are kept.
tRGB8 HSVToRGB(const tHSV& hsv) {
    const int hue = std::clamp<int>(hsv.hue, 0, 359);
    const int s = std::clamp<int>(hsv.saturation, 0, 255), v = std::max<int>(hsv.value, 0);
    const int sector = hue / 60, rest = hue % 60;
    const int p = ((255 - s) * v + 127) / 255;
    const int f = v - p;
    const int falling = p + ((60 - rest) * f + 30) / 60;
    const int rising = p + (f * rest + 30) / 60;
    auto rgb = [](int r, int g, int b) { return tRGB8{uint8_t(r), uint8_t(g), uint8_t(b)}; };
    switch (sector) {
    case 0:
        return rgb(v, rising, p);
    case 1:
        return rgb(falling, v, p);
    case 2:
        return rgb(p, v, rising);
    case 3:
        return rgb(p, falling, v);
    case 4:
        return rgb(rising, p, v);
    default:
        return rgb(v, p, falling);
    }
}

} // namespace Pictorion
