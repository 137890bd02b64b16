#pragma once
// The tool cursor record ('tCUR'), big-endian: the hot spot's x at byte 2
// and y at 4, the colour-layer flag at 8 (0 or 1: no colour layer), and at
// 16 and 20 the offsets, counted from byte 8, of the picture's bitmap
// record and of the colour layer's. Records come from archives: a record
// is only taken when its bitmap records lie inside it whole.

#include "framework/graphics/dcColor.h"
#include "framework/memory/memObject.h"

#include <cstddef>
#include <cstdint>

namespace Pictorion {

// The largest cursor picture taken, on either side.
constexpr uint16_t kMaxToolCursorSide = 1024;

struct RToolCursorRecord {
    int16_t hotX = 0;
    int16_t hotY = 0;
    // Where the bitmap records lie in the record, and their sizes.
    size_t imageOffset = 0;
    size_t imageSize = 0;
    bool hasColorLayer = false;
    size_t colorOffset = 0;
    size_t colorSize = 0;
};

// Reads the record; false when it is too short for its fields, when a
// bitmap record it names does not lie inside it whole, or when a picture
// is empty or larger than kMaxToolCursorSide.
bool ReadToolCursorRecord(const uint8_t* data, size_t size, RToolCursorRecord* out);

// A new handle holding the bitmap record at the offset, decoded into plain
// rows; NULL when it cannot be decoded. The caller frees it.
memObject* CopyToolCursorBitmap(const uint8_t* data, size_t offset, size_t size);

// The cursor's picture: the record's bitmap drawn into a 32-bit port of its
// size and the colour layer, when it has one, tinted over it with the
// colour; an uncompressed 32-bit bitmap record of the port's pixels that
// the caller frees. NULL when the record does not hold together or a port
// cannot be made. The current port is kept.
memObject* MakeToolCursorImage(const uint8_t* data, size_t size, dcColor tint,
                               RToolCursorRecord* record);

} // namespace Pictorion
