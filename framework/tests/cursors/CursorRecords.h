#pragma once
// Cursor records as the cursor tests and the cursor program build them: a
// plain 32-bit picture of one colour, and an image cursor of a picture and
// an optional tint mask.

#include "framework/bitmaps/bmRecord.h"
#include "framework/cursors/dcCursor.h"

#include <cstdint>
#include <vector>

namespace cursortest {

// A plain 32-bit bitmap record of one colour (bytes A, R, G, B).
inline std::vector<uint8_t> bitmap32(uint16_t w, uint16_t h, uint32_t argb) {
    std::vector<uint8_t> r(bmHeaderSize + size_t(w) * h * 4);
    bmWriteHeader(r.data(), {w, h, uint16_t(w * 4), bmDepth32});
    for (size_t i = 0; i < size_t(w) * h; ++i)
        bmWrite32(r.data() + bmHeaderSize + i * 4, argb);
    return r;
}

// An image cursor record: hot spot (hotX, hotY), its picture and, when
// given, a tint mask, with the count of pictures and word 14 as stated.
inline std::vector<uint8_t> imageCursor(uint16_t hotX, uint16_t hotY,
                                        const std::vector<uint8_t>& picture,
                                        const std::vector<uint8_t>* tint, uint16_t count,
                                        uint16_t word14 = 0) {
    std::vector<uint8_t> r(dcImageCursorHeader);
    bmWrite16(r.data(), dcImageCursorTag);
    bmWrite16(r.data() + 2, hotX);
    bmWrite16(r.data() + 4, hotY);
    bmWrite16(r.data() + 8, count);
    bmWrite16(r.data() + 14, word14);
    bmWrite32(r.data() + 16, uint32_t(r.size() - 8));
    r.insert(r.end(), picture.begin(), picture.end());
    if (tint) {
        bmWrite32(r.data() + 20, uint32_t(r.size() - 8));
        r.insert(r.end(), tint->begin(), tint->end());
    }
    return r;
}

} // namespace cursortest
