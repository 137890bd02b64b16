#pragma once
// The colour word: four bytes in memory, red, green, blue and the kind, so
// the 32-bit value is kind << 24 | blue << 16 | green << 8 | red.
// Kind 0 is a plain RGB colour; 0xFF means no colour.

#include <cstdint>

using dcColor = uint32_t;

constexpr dcColor dcColorNone = 0xFF000000;
constexpr dcColor dcColorBlack = 0x00000000;
constexpr dcColor dcColorWhite = 0x00FFFFFF;

constexpr dcColor dcColorFromRGB(uint8_t r, uint8_t g, uint8_t b, uint8_t kind = 0) {
    return uint32_t(kind) << 24 | uint32_t(b) << 16 | uint32_t(g) << 8 | r;
}
constexpr uint8_t dcColorRed(dcColor c) {
    return uint8_t(c);
}
constexpr uint8_t dcColorGreen(dcColor c) {
    return uint8_t(c >> 8);
}
constexpr uint8_t dcColorBlue(dcColor c) {
    return uint8_t(c >> 16);
}
constexpr uint8_t dcColorKindByte(dcColor c) {
    return uint8_t(c >> 24);
}

// Writes the no-colour word.
void dcColorSetNone(dcColor* color);
// The palette entry of a colour on ports of 8 bits or fewer: -1 for no
// colour, 0 for kind 0x80, 1 for a kind with bit 4 set, 2 for the others.
int dcColorKind(dcColor color);
// The colour for drawing: the word itself, except 0xFF000000 for kind 0xFF
// (setting the graphics layer's error 10852) and for kind 0x80 (no error).
dcColor dcColorToRGB(dcColor color);
