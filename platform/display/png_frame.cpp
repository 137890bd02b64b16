/*
 * Writes screen frames as PNG files and reads them back into packed rows; reading a file and
 * reading bytes in memory share one decoder and its checks.
 */
#include "platform/display/png_frame.h"

#include "platform/core/SafeFile.h"
#include "platform/image/PngCodec.h"

#include <cstring>

namespace plat {

bool writeFramePNG(const std::string& path, const uint8_t* pixels, int width, int height,
                   size_t rowBytes) {
    if (!pixels || width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
        rowBytes < size_t(width) * 4)
        return false;
    // The encoder only reads the frame.
    SurfaceRef frame = Surface::wrap(const_cast<uint8_t*>(pixels), width, height, 32, rowBytes);
    std::vector<uint8_t> file;
    if (!frame || encodePng(*frame, PngOptions{6, true}, &file) != kStatusOK) return false;
    return writeFileSafely(path, file) == kStatusOK;
}

bool readFramePNG(const std::string& path, Frame* out) {
    if (!out) return false;
    std::vector<uint8_t> file;
    if (readWholeFile(path, kMaxFrameFileBytes, &file) != kStatusOK) return false;
    return decodeFramePNG(file.data(), file.size(), out);
}

bool decodeFramePNG(const uint8_t* bytes, size_t size, Frame* out) {
    // Null bytes pass when the size is 0, as an empty vector's data() may be null; the decoder
    // then decides.
    if (!out || (!bytes && size)) return false;
    SurfaceRef picture;
    if (decodePng({bytes, size}, &picture) != kStatusOK) return false;
    if (picture->width() > 16384 || picture->height() > 16384) return false;
    const size_t row = size_t(picture->width()) * 4;
    // The frame is first touched here, after the last check, so a failed read leaves the caller's
    // old picture as it was.
    out->width = picture->width();
    out->height = picture->height();
    out->pixels.resize(row * size_t(picture->height()));
    // Copied row by row because a surface's rows may be longer than width * 4, while the frame's
    // are packed. This relies on the decoded picture having four bytes a pixel.
    for (int y = 0; y < picture->height(); ++y)
        std::memcpy(&out->pixels[size_t(y) * row], picture->row(y), row);
    return true;
}

} // namespace plat
