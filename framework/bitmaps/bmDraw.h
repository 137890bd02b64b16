#pragma once
// Drawing bitmap records and raw pixels into drawing ports: the
// draw-bitmap operation of every port and its fast form for off-screen
// ports, the scaled drawing into a rectangle, and the dc functions that
// check a record and hand it to the current port.

#include "framework/graphics/dcBitmapDraw.h"
#include "framework/graphics/rects.h"

#include <cstddef>
#include <cstdint>

class dcPort;

// Extra drawing flags; only 8-bit run rows honour them.
constexpr uint16_t bmFlagMirror = 0x10; // left to right
constexpr uint16_t bmFlagFlip = 0x20;   // top to bottom

// The draw-bitmap operation's arguments are the port's.
using bmDrawArgs = dcBitmapDraw;

// The port's draw-bitmap operation: off-screen ports try their fast paths
// first. 0 or an error code; nothing is drawn on error.
int32_t bmPortDrawBitmap(dcPort& port, const bmDrawArgs& args);
// What every port does.
int32_t bmDrawBitmapAnyPort(dcPort& port, const bmDrawArgs& args);
// Off-screen ports: the fast paths, else what every port does.
int32_t bmDrawBitmapOffscreen(dcPort& port, const bmDrawArgs& args);
// Makes the two the ports' draw-bitmap operations (graphics start-up).
void bmInstallPortDrawing();

// On the current port (10867 without one), through its draw-bitmap
// operation; each sets the graphics layer's last error to its result.
int32_t dcDrawBitmap(const void* record, int16_t x, int16_t y, uint16_t mode);
int32_t dcDrawBitmapData(uint16_t width, uint16_t height, int16_t rowBytes, uint16_t format,
                         const void* pixels, int16_t x, int16_t y, uint16_t mode);
int32_t dcDrawBitmapDataEx(uint16_t width, uint16_t height, int16_t rowBytes, uint16_t format,
                           const void* pixels, int16_t x, int16_t y, uint16_t mode, uint16_t flags);
int32_t dcDrawBitmapInRect(const void* record, const dcRect& r, uint16_t mode, uint16_t flags);
int32_t dcDrawBitmapDataInRect(uint16_t width, uint16_t height, int16_t rowBytes, uint16_t format,
                               const void* pixels, const dcRect& r, uint16_t mode, uint16_t flags);
// Plain pixels scaled into a rectangle of the current port.
int32_t dcDrawBitmapScaled(uint16_t width, uint16_t height, int16_t rowBytes, uint16_t format,
                           const void* pixels, const dcRect& r, uint16_t mode);
