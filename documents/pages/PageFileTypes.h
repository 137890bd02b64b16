#pragma once
// The resources of a picture file that no page object of their own holds:
// the thumbnail, a title and the movies' loop entries (the path
// animations' type is the media driver's); and the canvas-sized rectangle at the origin that the
// background and the whole picture are stored under.

#include "framework/events/RMessage.h"
#include "framework/graphics/rects.h"

#include <cstdint>

namespace Pictorion {

constexpr uint32_t kThumbnailResourceType = fourCC("tTHM");
constexpr uint32_t kTitleResourceType = fourCC("tATX");
constexpr uint32_t kMovieLoopResourceType = fourCC("tMLP");

// The rectangle's size at the origin.
constexpr dcRect AtOrigin(const dcRect& r) {
    return {0, 0, int16_t(r.right - r.left), int16_t(r.bottom - r.top)};
}

} // namespace Pictorion
