#pragma once
// The description of a port's pixels for direct access.

#include "framework/graphics/rects.h"

#include <cstdint>

struct dcPixelDescription {
    dcRect bufferBounds;    // the whole pixel buffer
    dcRect portRect;        // the port's part of it
    dcPoint logicalTopLeft; // the port rectangle's corners in logical coordinates
    dcPoint logicalBottomRight;
    void* pixels; // the buffer's first pixel
    uint32_t rowBytes;
    uint16_t depth;
    uint16_t offscreen; // 1 off-screen, 0 window
    uint16_t one;       // always 1
};
