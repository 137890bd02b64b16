#pragma once
// Drawing on the current port: clipping, pens and colours, shapes, pixels,
// tint masks and copies between ports. Coordinates are logical. Without a
// current port each function sets and returns 10867 (or the failure value
// its comment names). Every function sets the graphics layer's last error.

#include "framework/graphics/dcColor.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"

#include <cstddef>
#include <cstdint>

// The pen state record: position, colour, mode and size, as a port keeps it.
using dcPenState = dcPenRecord;

// ---- clipping ----
int32_t dcClipRect(const dcRect& r);
int32_t dcClipRegion(memObject* region);
int32_t dcSetClipRect(const dcRect& r);
int32_t dcSetClipRegion(memObject* region);
// The port takes the region; the caller owns the previous one (NULL
// without a current port).
memObject* dcSwapClipRegion(memObject* region);
int32_t dcGetClipRegion(memObject* region);

// ---- pens and colours ----
// Black without a port.
dcColor dcGetForeColor();
// The previous pen colour (black without a port).
dcColor dcSetPenColor(dcColor color);
// The previous mode; 0xFFFF without a port.
uint16_t dcSetPenMode(uint16_t mode);
// Stores the size (logical units) and applies size x horizontal scale (1
// for 0); the previous size, 0xFFFF on error.
uint16_t dcSetPenSize(uint16_t size);
int32_t dcGetPenState(dcPenState* out);
// Pen colour, position, mode, size, in that order.
int32_t dcSetPenState(const dcPenState& state);

// ---- drawing ----
int32_t dcMoveTo(int16_t x, int16_t y);
int32_t dcLineTo(int16_t x, int16_t y);
// The rectangle's outline, as wide as the pen. With an 8 x 8 pen pattern
// (eight bytes, one per row, the left pixel in the high bit) only the
// pixels whose pattern bit is set take the pen's colour and mode; the
// others stay. The pattern is aligned to the port's pixel grid, so two
// complementary patterns drawn over each other make a two-tone dash.
// Without a pattern the whole outline is drawn.
int32_t dcFrameRect(const dcRect& r, const void* pattern);
// The dash patterns of the outlines of page objects: A = F0 F0 F0 F0 0F 0F
// 0F 0F and its complement B.
extern const uint8_t dcDashPatternA[8];
extern const uint8_t dcDashPatternB[8];
int32_t dcFrameOval(const dcRect& r);
int32_t dcFillRect(const dcRect& r, dcColor color, uint16_t mode);
int32_t dcFillOval(const dcRect& r, dcColor color, uint16_t mode);
int32_t dcInvertOval(const dcRect& r);
// The polygon through the points (closed), by the even-odd rule: a pixel
// belongs when its centre lies inside. Fewer than three points draw
// nothing.
int32_t dcFillPolygon(const dcPoint* points, size_t count, dcColor color, uint16_t mode);
int32_t dcEraseRect(const dcRect& r);
// One pixel at (x, y) moved by the device offset less the origin, unscaled.
int32_t dcSetPixel(dcColor color, int16_t x, int16_t y);
// Black without a port.
dcColor dcGetPixel(int16_t x, int16_t y);
// Dotted underlines under `count` lines of text at the y values: the first
// from firstX to the clip's right, the last from the clip's left to lastX,
// those between across the clip; one line alone from firstX to lastX.
int32_t dcDrawDottedLines(int16_t firstX, int16_t lastX, int16_t count, const int16_t* ys,
                          const dcRect& clip, dcColor color);
// Text in the port's theme font (theme font 200) and the pen's colour, its
// size scaled by the vertical scale: wrapped to the rectangle, or on one
// line kept inside it and, with `truncate`, shortened to its width at the
// end or in the middle (dcTruncEnd, dcTruncMiddle). Justification:
// dcJustLeft, dcJustCenter, dcJustRight.
constexpr int16_t dcThemeFontCurrentPort = 200;
constexpr int16_t dcJustLeft = 0;
constexpr int16_t dcJustCenter = 1;
constexpr int16_t dcJustRight = -1;
constexpr int16_t dcTruncEnd = 0;
constexpr int16_t dcTruncMiddle = 0x4000;
int32_t dcDrawThemeTextBox(const char16_t* text, uint32_t length, const dcRect& r,
                           int16_t justification);
int32_t dcDrawClippedThemeText(const char16_t* text, uint32_t length, const dcRect& r,
                               int16_t justification, bool truncate, int16_t place);
// Blends a tint mask (a 32-bit record) into the current port's 32-bit
// pixels with its top-left at pixel (x, y), inside the port and the clip
// rectangle when given.
int32_t dcDrawTintedBitmap(int16_t x, int16_t y, const void* record, dcColor color,
                           const dcRect* clip);

// ---- copies between ports (by index) ----
// 10867 for a missing port, 10860 for a mode of 10 or more.
int32_t dcCopyBits(uint16_t dst, uint16_t src, const dcRect& dstRect, const dcRect& srcRect,
                   uint16_t mode);
// The stretching copy when the sizes differ or the flags have bit 4 or 5
// set, else dcCopyBits.
int32_t dcCopyBitsScaled(uint16_t dst, uint16_t src, const dcRect& dstRect, const dcRect& srcRect,
                         uint16_t mode, uint16_t flags);
