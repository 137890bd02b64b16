#pragma once
// Inside the movie service: conversions between FFmpeg's planar YUV
// pictures and 32-bit surfaces (BT.601, limited or full range).

#include "platform/core/Status.h"
#include "platform/gfx/Surface.h"

struct AVFrame;

namespace plat {

// Planar 8-bit YUV 4:2:0, 4:2:2 or 4:4:4 only; kStatusParam otherwise.
Status yuvFrameToSurface(const AVFrame* frame, SurfaceRef* out);
// Fills a frame already allocated in one of those formats.
Status surfaceToYuvFrame(const Surface& surface, AVFrame* frame);

} // namespace plat
