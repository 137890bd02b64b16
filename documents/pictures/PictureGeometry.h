#pragma once
// Rectangles and ports around pictures: the two orders of a rectangle's
// corners, fitting a rectangle into bounds, clearing an off-screen world,
// drawing a pixel map as a bitmap and an image of a port's pixels.

#include "framework/graphics/dcPort.h"
#include "framework/graphics/rects.h"
#include "platform/gfx/GraphicsPort.h"

#include <cstdint>
#include <memory>

// QuickDraw's order of a rectangle's corners.
struct QDRect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
    bool operator==(const QDRect&) const = default;
};

void RectToQDRect(const dcRect& source, QDRect* destination);
void QDRectToRect(const QDRect& source, dcRect* destination);

// Fits the rectangle to the bounds keeping its proportions, in floating
// point, results truncated. With `shrink` a rectangle only ever shrinks and
// keeps its top-left corner; without, it grows or shrinks to meet the bounds
// on one side and, when it lay inside, is centred along the other.
void ScaleRectToFit(dcRect* r, const dcRect& bounds, bool shrink);

// Sets every pixel of the world to zero; a world without pixel memory has
// the rectangle erased to white instead (EraseGWorldToWhite).
void ClearGWorld(plat::GraphicsPort* world, const dcRect& r);

// Draws the pixel map's pixels with their top-left at the point of the
// current port, in the transparent transfer mode (8). The drawing's code.
int32_t DrawPixMapAsBitmap(const plat::Surface& pixels, dcPoint at);

// A copy of a port's pixels as a 32-bit premultiplied image (other depths
// converted); null for an unknown port.
std::shared_ptr<const dcImage> CreateCGImageFromPort(uint16_t port);
