#pragma once
// Inside the movie service: decoded pictures to 32-bit surfaces and back,
// through libswscale with the stream's own colour matrix and range.

#include "platform/core/Status.h"
#include "platform/gfx/Surface.h"

struct AVFrame;

namespace plat {

// Any picture format libswscale reads; kStatusParam for one it cannot.
Status frameToSurface(const AVFrame* frame, SurfaceRef* out);
// The same into a 32-bit surface of the frame's size (kStatusParam for
// another size or depth).
Status frameIntoSurface(const AVFrame* frame, Surface& into);
// Fills a frame already allocated (its format, size, matrix and range set).
Status surfaceToFrame(const Surface& surface, AVFrame* frame);

} // namespace plat
