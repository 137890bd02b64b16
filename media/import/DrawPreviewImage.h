#pragma once
// The import preview: a picture drawn into the preview area of the open
// dialog by a placement kind, as it would land on the canvas, and the
// picture files read for it at no more than the size the area needs.

#include "framework/graphics/rects.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <string>

namespace Pictorion {

// Where a picture of that size goes in the preview area by the placement:
// 5 fills the area; 6 shrinks it to fit when larger, centred; 7 fits it to
// the canvas and shows it at the canvas's scale, centred; 8 its first tile
// at the canvas's scale (a quarter of that scale for pictures over 200
// pixels, at least 2 pixels a side), at the area's top-left.
dcRect PreviewImageRect(int width, int height, const dcRect& area, const dcRect& canvas,
                        int16_t placement);

// Draws the picture into the area of the target surface (32-bit) by the
// placement, over the page picture shown at the canvas's scale when one
// is given, else over white. The picture is placed by its own size (the
// image may have been decoded smaller). False when nothing could be drawn.
bool DrawPreviewImage(const plat::Surface& image, int ownWidth, int ownHeight,
                      plat::Surface& target, const dcRect& area, const dcRect& canvas,
                      int16_t placement, const plat::Surface* pagePicture);

// The preview of a sound: two joined notes in the middle of the area, on
// white.
void DrawSoundPicture(plat::Surface& target, const dcRect& area);

// A picture file read for a preview of at most that size (JPEG files are
// decoded straight at a smaller scale); null when it cannot be read.
// *width and *height receive the picture's own size.
plat::SurfaceRef ReadPreviewPicture(const std::string& path, int needWidth, int needHeight,
                                    int* width, int* height);

} // namespace Pictorion
