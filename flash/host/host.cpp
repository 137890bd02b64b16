/*
 * Answers the Flash engine's requests for JPEG work and for sound players. Both JPEG directions
 * pass through rows of alpha, red, green, blue bytes, while the depth of the caller's own block is
 * worked out from its row bytes and width. decode joins a separate tables block to the image
 * before decoding, and encode cuts its finished stream into tables and image again. Pixel and
 * stream blocks handed out come from malloc, and once the out pointer has been cleared a failure
 * leaves it null.
 */
#include "flash/host/host.h"

#include "flash/host/jpegStreams.h"
#include "flash/host/waveplay.h"
#include "flash/swf/tagDefineBits.h"
#include "platform/image/JpegDecoder.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

namespace Pictorion {

host& theHost() {
    static host* one = new host; // never destroyed: the engine may ask at exit
    return *one;
}

// Tries the deepest format first, because a row long enough for 32 bits is long enough for the
// others too. Row padding counts as room for pixels: a width of 10 gives 32 from 40 bytes up, 24
// from 30 to 39, 16 from 20 to 29, 8 from 10 to 19, and 0 below that.
int pixelDepth(int32_t rowBytes, int32_t width) {
    // Widened to 64 bits so that 4 * w cannot overflow for a large width.
    const int64_t r = rowBytes, w = width;
    if (w <= 0) return 0;
    if (r >= 4 * w) return 32;
    if (r >= 3 * w) return 24;
    if (r >= 2 * w) return 16;
    if (r >= w) return 8;
    return 0;
}

int host::queryInterface(const char* type, void** out) {
    const std::string_view name = type ? type : "";
    // The two bases lie at different addresses inside the object and a void pointer loses the
    // type, so each name needs its own cast. The plain object name is answered with the i_host
    // base, so both questions give the same pointer.
    if (name == swf::interfaceName<i_object>() || name == swf::interfaceName<swf::i_host>())
        *out = static_cast<swf::i_host*>(this);
    else if (name == swf::interfaceName<swf::i_jpeg>())
        *out = static_cast<swf::i_jpeg*>(this);
    else {
        *out = nullptr;
        return swf::errNoInterface;
    }
    addRef();
    return 0;
}

int host::createWavePlay(swf::i_waveplay** player, swf::i_wavedata* data) {
    if (!player) return swf::errFailure;
    auto* made = new (std::nothrow) waveplay(data);
    if (!made) {
        *player = nullptr;
        return swf::errMemory;
    }
    // A new player starts at a count of 0; this reference is the caller's.
    made->addRef();
    *player = made;
    return 0;
}

namespace {

// One 32-bit surface pixel (bytes alpha, red, green, blue) stored at a depth.
void storePixel(const uint8_t* argb, int depth, uint8_t* to) {
    const uint8_t r = argb[1], g = argb[2], b = argb[3];
    switch (depth) {
    case 32: {
        // Built as a number and copied with memcpy, so the bytes land in the machine's own order
        // and the target needs no alignment.
        const uint32_t word = uint32_t(argb[0]) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
        std::memcpy(to, &word, 4);
        break;
    }
    case 24:
        to[0] = r, to[1] = g, to[2] = b;
        break;
    case 16: {
        // Five bits a channel with the top bit clear: red 255, green 128, blue 0 become 31, 16, 0
        // and the word 0x7E00.
        const uint16_t word = uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
        std::memcpy(to, &word, 2);
        break;
    }
    default:
        // The weights add up to 1000, so white stays 255 and no sum leaves the byte range; pure
        // red gives 76.
        to[0] = uint8_t((r * 299 + g * 587 + b * 114) / 1000);
    }
}

// The reverse, into surface bytes alpha, red, green, blue (opaque below 32).
void loadPixel(const uint8_t* from, int depth, uint8_t* argb) {
    switch (depth) {
    case 32: {
        uint32_t word;
        std::memcpy(&word, from, 4);
        argb[0] = uint8_t(word >> 24), argb[1] = uint8_t(word >> 16), argb[2] = uint8_t(word >> 8),
        argb[3] = uint8_t(word);
        break;
    }
    case 24:
        argb[0] = 255, argb[1] = from[0], argb[2] = from[1], argb[3] = from[2];
        break;
    case 16: {
        uint16_t word;
        std::memcpy(&word, from, 2);
        // Repeats the top three bits at the bottom so that the full range is reached: 31 becomes
        // 255, 16 becomes 132, 0 stays 0.
        auto widen = [](uint32_t five) { return uint8_t((five << 3) | (five >> 2)); };
        argb[0] = 255, argb[1] = widen(word >> 10 & 31), argb[2] = widen(word >> 5 & 31),
        argb[3] = widen(word & 31);
        break;
    }
    default:
        argb[0] = 255, argb[1] = argb[2] = argb[3] = from[0];
    }
}

} // namespace

int host::decode(void** pixels, int32_t rowBytes, int32_t width, int32_t height, const uint8_t* tables,
                 uint32_t tablesLength, const uint8_t* image, uint32_t imageLength) {
    if (!pixels) return -1;
    *pixels = nullptr;
    const int depth = pixelDepth(rowBytes, width);
    // A depth of 0 also covers a width of zero or less, and the height is tested first, so neither
    // conversion to unsigned sees a negative number.
    if (depth == 0 || !image || height <= 0 || !swf::bitmapSizeAllowed(uint64_t(width), uint64_t(height)))
        return -1;
    // Declared outside the branch because stream may point into it until decoding is over.
    std::vector<uint8_t> merged;
    std::span<const uint8_t> stream(image, imageLength);
    if (tables) {
        merged = swf::mergeJpeg({tables, tablesLength}, stream);
        if (merged.empty()) return -1;
        stream = merged;
    }
    auto* block = static_cast<uint8_t*>(std::malloc(size_t(rowBytes) * size_t(height)));
    if (!block) return -1;
    // At its own size into 32-bit rows: decoded straight into the block,
    // whose alpha, red, green, blue bytes then become native words.
    int ownWidth = 0, ownHeight = 0;
    if (depth == 32 && plat::readJpegSize(stream, &ownWidth, &ownHeight) == plat::kStatusOK &&
        ownWidth == width && ownHeight == height) {
        plat::SurfaceRef rows = plat::Surface::wrap(block, width, height, 32, size_t(rowBytes));
        if (!rows || plat::decodeJpegInto(stream, *rows) != plat::kStatusOK) {
            std::free(block);
            return -1;
        }
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* row = block + size_t(y) * size_t(rowBytes);
            for (int32_t x = 0; x < width; ++x) {
                uint8_t* p = row + 4 * x;
                // Each pixel is read whole before its four bytes are overwritten, so the
                // conversion can run in place.
                const uint32_t word = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
                std::memcpy(p, &word, 4);
            }
            // The block comes from malloc uncleared; zeroing the row's tail keeps leftover memory
            // out of the padding.
            std::memset(row + size_t(width) * 4, 0, size_t(rowBytes) - size_t(width) * 4);
        }
        *pixels = block;
        return 0;
    }
    plat::SurfaceRef surface;
    // Any other depth or size goes through a surface of the requested size, which is then stored
    // pixel by pixel at the block's depth.
    if (plat::decodeJpegScaled(stream, width, height, &surface) != plat::kStatusOK) {
        std::free(block);
        return -1;
    }
    const int bytes = depth / 8;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = surface->row(y);
        uint8_t* out = block + size_t(y) * size_t(rowBytes);
        for (int32_t x = 0; x < width; ++x) storePixel(in + 4 * x, depth, out + x * bytes);
        std::memset(out + size_t(width) * bytes, 0, size_t(rowBytes) - size_t(width) * bytes);
    }
    *pixels = block;
    return 0;
}

int host::size(dimensions* out, const uint8_t* image, uint32_t imageLength) {
    int w = 0, h = 0;
    // On failure the caller's dimensions stay untouched.
    if (!out || !image || plat::readJpegSize({image, imageLength}, &w, &h) != plat::kStatusOK) return -1;
    out->width = w;
    out->height = h;
    return 0;
}

// Widens the caller's pixels to a 32-bit surface, compresses that, and returns one block: the
// tables stream first, the image stream after it. The image begins at *tablesLength, and *length
// covers both, so the two parts can be passed to decode separately.
int host::encode(int32_t, int32_t* tablesLength, void** data, int32_t* length, const void* pixels,
                 int32_t rowBytes, int32_t width, int32_t height) {
    if (!data || !tablesLength || !length || !pixels) return -1;
    *data = nullptr;
    const int depth = pixelDepth(rowBytes, width);
    if (depth == 0 || height <= 0 || !swf::bitmapSizeAllowed(uint64_t(width), uint64_t(height))) return -1;
    plat::SurfaceRef surface = plat::Surface::create(width, height, 32);
    if (!surface) return -1;
    const int bytes = depth / 8;
    for (int32_t y = 0; y < height; ++y) {
        const auto* in = static_cast<const uint8_t*>(pixels) + size_t(y) * size_t(rowBytes);
        uint8_t* out = surface->row(y);
        for (int32_t x = 0; x < width; ++x) loadPixel(in + x * bytes, depth, out + 4 * x);
    }
    // The codec's best quality (1023 on the original scale) is libjpeg's 100.
    std::vector<uint8_t> jpeg;
    if (plat::encodeJpeg(*surface, 100, &jpeg) != plat::kStatusOK || jpeg.empty()) return -1;
    uint32_t tables = 0;
    const std::vector<uint8_t> split = swf::splitJpegTables(jpeg, &tables);
    // An empty result means that the stream had no quantisation table ahead of a baseline frame,
    // so there is nothing to split.
    if (split.empty()) return -1;
    void* block = std::malloc(split.size());
    if (!block) return -1;
    // The vector's storage ends with this call, so the caller gets a malloc copy.
    std::memcpy(block, split.data(), split.size());
    *data = block;
    *tablesLength = int32_t(tables);
    *length = int32_t(split.size());
    return 0;
}

} // namespace Pictorion
