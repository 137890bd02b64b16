#pragma once
// Frames of a compiled movie drawn by the program's default renderer onto
// white: for film strips, thumbnails and the contact sheet.

#include "tools/artc/ArtImages.h"

#include <cstdint>
#include <vector>

namespace swfc {

// The movie's frame count (0 when it cannot be read).
int movieFrameCount(const std::vector<uint8_t>& movie);

// The frames asked for (1 = the first, ascending), each drawn whole into
// width × height pixels over white. A frame past the end is the last one.
std::vector<artc::Picture> drawMovieFrames(const std::vector<uint8_t>& movie, const std::vector<int>& frames,
                                           int width, int height);

// Frames 1, n/3, 2n/3 and n side by side, each width × height, 4 pixels apart on grey.
artc::Picture filmStrip(const std::vector<uint8_t>& movie, int width, int height);

} // namespace swfc
