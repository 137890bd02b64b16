#pragma once
// The brushes of the real-media family by tool id: the real brush,
// airbrush, bristle and extrusion brushes (0-3), the sixteen custom brushes
// (4-19), the drippy brush (21), the voice brushes (45-54), the hands-free
// brushes (55-64), the smear, blur, greyscale and colorize
// brushes (87-90), the chalk, crayon and marker (100-102). The tool panels
// build their tools through it.

#include "painting/tools/RTool.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

// None for an id that is not one of these.
std::unique_ptr<RTool> MakeRealMediaBrush(int16_t toolId);

} // namespace Pictorion
