/*
 * Sorts colour words by their kind byte, for palette ports and for drawing.
 */
#include "framework/graphics/dcColor.h"

#include "framework/graphics/dcGlobals.h"

void dcColorSetNone(dcColor* color) {
    if (color) *color = dcColorNone;
}

int dcColorKind(dcColor color) {
    const uint8_t kind = dcColorKindByte(color);
    // Must precede the bit test: 0xFF also has bit 4 set and would give 1.
    if (kind == 0xFF) return -1;
    if (kind == 0x80) return 0;
    if (kind & 0x10) return 1;
    return 2;
}

dcColor dcColorToRGB(dcColor color) {
    const uint8_t kind = dcColorKindByte(color);
    if (kind == 0xFF) {
        dcSetLastError(dcErrNoColor);
        return dcColorNone;
    }
    if (kind == 0x80) return dcColorNone;
    return color;
}
