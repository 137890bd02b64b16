#pragma once
// Multi-frame image containers ('t3DA') as Flash movies: each frame image
// becomes a bitmap character, a rectangle shape filled with it, a
// PlaceObject at depth 1 and a ShowFrame, so that such a sticker plays like
// any other movie. The frames are decoded here, once, into 32-bit pixels
// (native 0xAARRGGBB words, premultiplied), whatever the container stores
// (plain rows, packed rows, PNG or JPEG records).

#include "flash/swf/movieDef.h"
#include "flash/swf/tagDefineBits.h"
#include "flash/swf/tagDefineShape.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class memObject;

namespace swf {

// The definition the container's bytes make, or null when they do not hold
// together (a short or zero header, a frame table past the end, an index
// order asked for but missing).
std::unique_ptr<movieDef> ConvertMultiFrameContainer(const void* data, size_t size);

// One bitmap per frame of the container, in file order; null where a frame
// is never shown or cannot be decoded. The order lists frame indices in
// the order they are shown.
std::vector<std::unique_ptr<tagDefineBits>> MakeFrameBitmaps(memObject* container,
                                                             const std::vector<uint16_t>& order,
                                                             uint32_t frameCount);

// The rectangle of the image's own size (in twips), filled with the bitmap
// (clipped) scaled to the movie's size; no character id yet.
std::unique_ptr<tagDefineShape> MakeBitmapRectangleShape(uint32_t movieWidth, uint32_t movieHeight,
                                                         uint32_t imageWidth, uint32_t imageHeight,
                                                         uint16_t bitmapId);

} // namespace swf
