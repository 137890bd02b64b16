/*
 * Turns PNG streams in memory into 32-bit premultiplied surfaces and back, and lists a stream's
 * text chunks. Decoding uses libpng's png_image interface; encoding uses its row-by-row writer,
 * whose errors leave by longjmp, so encodePng owns the libpng structs and the buffers while encode
 * only borrows them. readPngTexts walks the chunks itself and asks libpng only about the
 * signature. A decode or encode empties its output before working, and leaves it empty on failure.
 */
#include "platform/image/PngCodec.h"

#include "platform/image/ImagePixels.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace plat {

Status decodePng(std::span<const uint8_t> bytes, SurfaceRef* out, bool* alphaChannel) {
    if (!out) return kStatusParam;
    out->reset();
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return kStatusParam;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    // Reads the header into width, height and format; on failure libpng frees its own state, so
    // there is nothing to release here.
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return kStatusParam;
    // Read now, as the format field is overwritten below with the layout asked for.
    if (alphaChannel) *alphaChannel = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    SurfaceRef surface = newImageSurface(png.width, png.height);
    if (!surface) {
        png_image_free(&png);
        return kStatusMemory;
    }
    // Straight A, R, G, B bytes, then premultiplied in place.
    png.format = PNG_FORMAT_ARGB;
    if (!png_image_finish_read(&png, nullptr, surface->data(), png_int_32(surface->rowBytes()),
                               nullptr)) {
        png_image_free(&png);
        return kStatusParam;
    }
    for (int y = 0; y < surface->height(); ++y) {
        uint8_t* p = surface->row(y);
        // At alpha 255 straight and premultiplied bytes are the same, so only the other pixels are
        // rewritten.
        for (int x = 0; x < surface->width(); ++x, p += 4)
            if (p[0] != 255) storeStraight(p, p[1], p[2], p[3], p[0]);
    }
    *out = std::move(surface);
    return kStatusOK;
}

namespace {

// libpng requires its error handler not to return; this jump lands in encode's setjmp.
void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// The vector needs no flushing, but a null callback would make libpng use its own, which takes the
// io pointer for a FILE.
void flush(png_structp) {}

// Kept apart from the jump so that no object with a destructor lives in the
// frame that longjmp leaves.
Status encode(png_structp png, png_infop info, const Surface& surface, const PngOptions& options,
              bool alpha, std::vector<uint8_t>& rgba, std::vector<uint8_t>& row,
              std::vector<png_text>& texts, std::vector<uint8_t>* out) {
    // Zero on the first pass, 1 after onError. It has to come before the calls below, as a libpng
    // error in them returns here.
    if (setjmp(png_jmpbuf(png))) return kStatusParam;
    png_set_write_fn(png, out, append, flush);
    png_set_compression_level(png, options.level < 0 ? 0 : options.level > 9 ? 9 : options.level);
    png_set_IHDR(png, info, png_uint_32(surface.width()), png_uint_32(surface.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (options.filter == PngFilter::Up) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    // Text chunks before the pixels: readers that stop at the first
    // picture data still find them.
    if (!texts.empty()) png_set_text(png, info, texts.data(), int(texts.size()));
    // Writes what info holds at this point, so the header fields and texts must be set before it.
    png_write_info(png, info);
    for (int y = 0; y < surface.height(); ++y) {
        readStraightRow(surface, y, rgba.data());
        const uint8_t* in = rgba.data();
        if (!alpha) {
            // Drops the fourth byte of each pixel: pixel 2 moves from bytes 8 to 10 into bytes 6
            // to 8.
            for (int x = 0; x < surface.width(); ++x) {
                row[3 * size_t(x)] = in[4 * size_t(x)];
                row[3 * size_t(x) + 1] = in[4 * size_t(x) + 1];
                row[3 * size_t(x) + 2] = in[4 * size_t(x) + 2];
            }
            in = row.data();
        }
        png_write_row(png, const_cast<png_bytep>(in));
    }
    png_write_end(png, info);
    return kStatusOK;
}

} // namespace

Status encodePng(const Surface& surface, const PngOptions& options, std::vector<uint8_t>* out) {
    return encodePng(surface, options, {}, out);
}

Status encodePng(const Surface& surface, const PngOptions& options, const PngTexts& chunks,
                 std::vector<uint8_t>* out) {
    if (!out) return kStatusParam;
    out->clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!png) return kStatusMemory;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return kStatusMemory;
    }
    const bool alpha = options.alwaysAlpha || !surfaceIsOpaque(surface);
    std::vector<uint8_t> rgba(size_t(surface.width()) * 4), row(size_t(surface.width()) * 3);
    std::vector<png_text> texts(chunks.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        texts[i].compression = PNG_TEXT_COMPRESSION_NONE;
        // These point into the strings of chunks, which outlive the encode call; png_text merely
        // lacks const.
        texts[i].key = const_cast<char*>(chunks[i].first.c_str());
        texts[i].text = const_cast<char*>(chunks[i].second.c_str());
        texts[i].text_length = chunks[i].second.size();
    }
    const Status status = encode(png, info, surface, options, alpha, rgba, row, texts, out);
    png_destroy_write_struct(&png, &info);
    if (status != kStatusOK) out->clear();
    return status;
}

Status readPngTexts(std::span<const uint8_t> bytes, PngTexts* out) {
    if (!out) return kStatusParam;
    out->clear();
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return kStatusParam;
    const auto word = [&](size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
               uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
    };
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = word(at);
        // The loop condition keeps this subtraction from going below zero. With 57 bytes and at =
        // 33, 12 are left for data, so a length of 13 is refused.
        if (length > bytes.size() - at - 12) return kStatusParam;
        const uint8_t* type = &bytes[at + 4];
        const uint8_t* data = &bytes[at + 8];
        if (std::memcmp(type, "tEXt", 4) == 0) {
            const auto* begin = reinterpret_cast<const char*>(data);
            const void* nul = std::memchr(begin, 0, length);
            // A chunk without a zero byte, or with an empty keyword, is passed over and the walk
            // goes on.
            if (nul && nul != begin) {
                const size_t keyLength = static_cast<const char*>(nul) - begin;
                out->emplace_back(std::string(begin, keyLength),
                                  std::string(begin + keyLength + 1, length - keyLength - 1));
            }
        }
        if (std::memcmp(type, "IEND", 4) == 0) return kStatusOK;
        at += 12 + length;
    }
    return kStatusParam;
}

} // namespace plat
