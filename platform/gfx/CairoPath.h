#pragma once
// Inside the graphics layer: a kept path handed to a cairo context.

#include "platform/gfx/VectorPath.h"

#include <cairo.h>

namespace plat {

// Appends the path's moves, lines, curves and closes to the context's path.
void appendCairoPath(cairo_t* cr, const VectorPath& path);

} // namespace plat
