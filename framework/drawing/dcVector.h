#pragma once
// Vector drawing straight into a port's own 32-bit pixels, over only the
// rectangle a drawing can touch: the context loads and writes back that
// rectangle rather than the whole port, so a small drawing costs what it
// paints. Coordinates are the port's logical ones, y down: a point (x, y)
// is the top-left corner of its pixel. What is drawn is clipped to the
// port's clip region and written back by the context's flush.

#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>

namespace plat {
class VectorContext;
}

// NULL when the port has no 32-bit pixels or the rectangle misses them.
std::unique_ptr<plat::VectorContext> dcOpenVectorContext(uint16_t port, const dcRect& bounds);
