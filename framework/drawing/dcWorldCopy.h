#pragma once
// One copy between two graphics worlds (local rectangles of each) through
// a mode, limited to the destination's drawable part and a local mask: the
// fast kernels where they apply, else the pixel layer's plain loops.

#include "platform/gfx/GraphicsPort.h"

void dcWorldCopy(const plat::GraphicsPort& src, plat::GraphicsPort& dst, const plat::Rect& srcRect,
                 const plat::Rect& dstRect, plat::TransferMode mode, const plat::Region* mask);
