#pragma once
// Frames of the screen surface (bytes A, R, G, B, premultiplied) as PNG
// files with straight alpha, written and read through platform/image.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// False when the frame is malformed or the file cannot be written; the file
// is written to a temporary name first and renamed into place.
bool writeFramePNG(const std::string& path, const uint8_t* pixels, int width, int height,
                   size_t rowBytes);

// A frame read back from a PNG file: rows packed, bytes A, R, G, B,
// premultiplied, as the screen surface holds them.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Reads a PNG of any colour type and depth (through the program's PNG
// codec). False for sides above 16384 and for damaged files.
bool readFramePNG(const std::string& path, Frame* out);
// The same from bytes in memory.
bool decodeFramePNG(const uint8_t* bytes, size_t size, Frame* out);
// Files above this size are not read.
constexpr size_t kMaxFrameFileBytes = size_t(1) << 28;

} // namespace plat
