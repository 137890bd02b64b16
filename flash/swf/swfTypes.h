#pragma once
// The Flash engine's result codes and value records. Coordinates are twips
// (1/20 pixel), scales and frame rates 16.16 fixed point, colour-transform
// terms 8.8 (256 = 1.0).

#include <cstdint>

namespace swf {

// Results: every engine operation answers one of these; nothing throws.
enum : int {
    errNone = 0,
    errFailure = 1,
    errMemory = 2,
    errContext = 4,
    errBadData = 6,
    errNotFound = 7,
    errNoInterface = 8,
};

struct rect {
    int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    bool operator==(const rect&) const = default;
};

struct matrix {
    int32_t scaleX = 0x10000, rotateSkew0 = 0, rotateSkew1 = 0, scaleY = 0x10000;
    int32_t translateX = 0, translateY = 0;
    bool operator==(const matrix&) const = default;
};

struct cxform {
    int16_t multRed = 256, multGreen = 256, multBlue = 256, multAlpha = 256;
    int16_t addRed = 0, addGreen = 0, addBlue = 0, addAlpha = 0;
    bool operator==(const cxform&) const = default;
};

struct rgba {
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    bool operator==(const rgba&) const = default;
};

// a ÷ b and a × b of 16.16 values, in double precision, truncated toward zero.
int32_t fixedDiv(int32_t a, int32_t b);
int32_t fixedMul(int32_t a, int32_t b);

// Bits a signed field needs: 32 for INT32_MIN, else max(2, significant bits
// of the magnitude + 1).
unsigned signedBitCount(int32_t value);

} // namespace swf
