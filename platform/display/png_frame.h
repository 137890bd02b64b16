#pragma once
// Writes a frame of the screen surface (bytes A, R, G, B, premultiplied) as
// a PNG file with straight alpha.

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// False when the frame is malformed or the file cannot be written; the file
// is written to a temporary name first and renamed into place.
bool writeFramePNG(const std::string& path, const uint8_t* pixels, int width, int height,
                   size_t rowBytes);

} // namespace plat
