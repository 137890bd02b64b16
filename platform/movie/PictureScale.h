#pragma once
// Scaling 32-bit pictures (alpha, red, green, blue bytes) to another size
// through libswscale, for movie forms of a fixed frame size.

#include "platform/core/Status.h"
#include "platform/gfx/Surface.h"

namespace plat {

// A new 32-bit surface of width x height holding `picture` scaled
// (bilinear). kStatusParam for a picture that is not 32-bit or an empty
// size, kStatusMemory when the surface cannot be made.
Status scalePicture(const Surface& picture, int width, int height, SurfaceRef* out);

} // namespace plat
