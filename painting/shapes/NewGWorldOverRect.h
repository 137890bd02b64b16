#pragma once
// A graphics world over a rectangle of another world's own pixels: drawing
// into the new world changes the source's pixels there. The picture
// effects use it to work on a part of the canvas in place.

#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>

namespace plat {
class GraphicsPort;
}

namespace Pictorion {

constexpr int32_t kGWorldBadSource = -50;

// `r` in the source's local coordinates; the new world's bounds are
// {0, 0, width, height} and it shares the source's pixel format and rows.
// 0, or kGWorldBadSource without a source or for a rectangle that is
// empty or not wholly on the source's pixels.
int32_t NewGWorldOverRect(plat::GraphicsPort* source, std::unique_ptr<plat::GraphicsPort>* out,
                          const dcRect& r);

} // namespace Pictorion
