#pragma once
// What the graphics layer asks of the interface objects: the region
// operation behind a port's clipToRect.

#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"

#include <cstdint>

namespace Pictorion {

// Empties the region when the rectangle is empty, else intersects the region
// with it. The result and the region layer's last error are those of the
// region operation (10551 for a missing region).
int32_t SetRegionToRect(memObject* region, const dcRect& r);

} // namespace Pictorion
