#pragma once
// The colour formulas the picture effects and the effect brushes share,
// on red, green and blue bytes, through the brushes' whole-number HSV.

#include "painting/brushes/HSVColor.h"

#include <algorithm>
#include <cstdint>

namespace Pictorion::fx {

// The value of a pixel (alpha, red, green, blue bytes): its largest channel.
inline int ValueOf(const uint8_t* pixel) {
    return std::max({pixel[1], pixel[2], pixel[3]});
}

// The hue turned by `by` degrees (0 to 359 in, 0 to 359 out).
inline int16_t TurnedHue(int hue, int by) {
    hue += by;
    while (hue >= 360) hue -= 360;
    return int16_t(hue);
}

// The value in steps: ((v + step) / step) x step, 255 where that reaches 256.
inline int16_t PosterizedValue(int value, int step) {
    const int v = (value + step) / step * step;
    return int16_t(v >= 256 ? 255 : v);
}

// The value folded at the middle: 2v up to 127, 2 (255 - v) above.
inline int16_t SolarizedValue(int value) {
    return int16_t(value <= 127 ? 2 * value : 2 * (255 - value));
}

// The emboss grey of a value beside its lower-right neighbour's.
inline uint8_t EmbossGrey(int value, int neighbour) {
    return uint8_t(std::clamp(value - neighbour + 127, 0, 255));
}

// The edge grey: the emboss grey folded about 127 and doubled (0 to 254).
inline uint8_t EdgeGrey(int value, int neighbour) {
    const int d = EmbossGrey(value, neighbour);
    return uint8_t(2 * (d <= 127 ? d : 255 - d));
}

// The emboss neighbour's offsets for row i and column j of an h x w
// rectangle: two rows down (one on the next-to-last row, none on the last)
// and two columns right (none in the last two columns).
inline int EmbossRowStep(int i, int h) {
    return i <= h - 3 ? 2 : i == h - 2 ? 1 : 0;
}
inline int EmbossColumnStep(int j, int w) {
    return j < w - 2 ? 2 : 0;
}

// The colour through HSV with its hue turned.
inline tRGB8 HueTurned(uint8_t r, uint8_t g, uint8_t b, int by) {
    tHSV hsv = RGBToHSV(r, g, b);
    hsv.hue = TurnedHue(hsv.hue, by);
    return HSVToRGB(hsv);
}

// The colour through HSV with its value posterized in steps.
inline tRGB8 ValuePosterized(uint8_t r, uint8_t g, uint8_t b, int step) {
    tHSV hsv = RGBToHSV(r, g, b);
    hsv.value = PosterizedValue(hsv.value, step);
    return HSVToRGB(hsv);
}

// The colour through HSV with its value folded.
inline tRGB8 ValueSolarized(uint8_t r, uint8_t g, uint8_t b) {
    tHSV hsv = RGBToHSV(r, g, b);
    hsv.value = SolarizedValue(hsv.value);
    return HSVToRGB(hsv);
}

} // namespace Pictorion::fx
