#pragma once
// What a port's draw-bitmap operation draws: uncompressed pixels (the palette
// block first when the format says so) with their size in bytes (SIZE_MAX
// when the caller vouches for them), row bytes and format word, the logical
// top-left of the destination, the transfer mode (0-9) and the extra flags
// (0x10 mirror, 0x20 flip).

#include <cstddef>
#include <cstdint>

struct dcBitmapDraw {
    uint16_t width = 0;
    uint16_t height = 0;
    int16_t rowBytes = 0; // run rows: the row width in pixels
    uint16_t format = 0;
    const uint8_t* pixels = nullptr;
    size_t size = SIZE_MAX;
    int16_t x = 0;
    int16_t y = 0;
    uint16_t mode = 0;
    uint16_t flags = 0;
};
