// Image files into 32-bit images: PNG through libpng, JPEG through the
// JPEG decoder, TIFF through libtiff. Pixels are decoded premultiplied and
// then stored as the chosen treatment asks.

#include "platform/core/SafeFile.h"
#include "platform/hitoolbox/DrawContext.h"
#include "platform/image/JpegDecoder.h"

#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <cstring>

namespace plat {
namespace {

constexpr size_t kMaxFileBytes = size_t(256) << 20;

bool sizeAllowed(uint64_t w, uint64_t h) {
    return w >= 1 && h >= 1 && w <= uint64_t(Surface::kMaxSide) &&
           h <= uint64_t(Surface::kMaxSide) && w * h <= uint64_t(kMaxImagePixels);
}

// Stores premultiplied A, R, G, B words as the treatment asks: straight
// colours for First (each divided back by alpha), an opaque byte first for
// NoneSkipFirst.
void storeAs(CGImage& image, CGImageAlphaInfo alpha) {
    image.alpha = alpha;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        uint8_t* p = &image.pixels[i];
        if (alpha == CGImageAlphaInfo::NoneSkipFirst) {
            p[0] = 0xFF;
        } else if (alpha == CGImageAlphaInfo::First && p[0] != 0 && p[0] != 0xFF) {
            unsigned a = p[0];
            for (int c = 1; c < 4; ++c)
                p[c] = uint8_t(std::min(255u, (p[c] * 255u + a / 2) / a));
        }
    }
}

std::shared_ptr<CGImage> decodePng(const std::vector<uint8_t>& bytes, bool* hasAlpha) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return nullptr;
    *hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    if (!sizeAllowed(png.width, png.height)) {
        png_image_free(&png);
        return nullptr;
    }
    auto image = makeImage(int(png.width), int(png.height), CGImageAlphaInfo::PremultipliedFirst);
    if (!image) {
        png_image_free(&png);
        return nullptr;
    }
    png.format = PNG_FORMAT_ARGB; // straight alpha, A R G B bytes
    if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return nullptr;
    }
    // Premultiply: each colour times alpha / 255, rounded.
    for (size_t i = 0; i < image->pixels.size(); i += 4) {
        uint8_t* p = &image->pixels[i];
        unsigned a = p[0];
        for (int c = 1; c < 4; ++c)
            p[c] = uint8_t((p[c] * a + 127) / 255);
    }
    return image;
}

std::shared_ptr<CGImage> decodeJpegFile(const std::vector<uint8_t>& bytes) {
    SurfaceRef surface;
    if (decodeJpeg(bytes, &surface) != kStatusOK || !surface || surface->depth() != 32)
        return nullptr;
    auto image =
        makeImage(surface->width(), surface->height(), CGImageAlphaInfo::PremultipliedFirst);
    if (!image) return nullptr;
    for (int y = 0; y < surface->height(); ++y)
        std::memcpy(&image->pixels[size_t(y) * size_t(image->width) * 4], surface->row(y),
                    size_t(image->width) * 4);
    return image;
}

void quietTiff(const char*, const char*, va_list) {}

std::shared_ptr<CGImage> decodeTiff(const std::filesystem::path& path, bool* hasAlpha) {
    TIFFSetErrorHandler(quietTiff);
    TIFFSetWarningHandler(quietTiff);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return nullptr;
    uint32_t w = 0, h = 0;
    uint16_t samples = 1, bits = 8, extra = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
    *hasAlpha = extra > 0 && samples == 4 && bits == 8;
    std::shared_ptr<CGImage> image;
    if (sizeAllowed(w, h)) image = makeImage(int(w), int(h), CGImageAlphaInfo::PremultipliedFirst);
    std::vector<uint32_t> raster;
    if (image) {
        raster.resize(size_t(w) * size_t(h));
        // Packed R in the low byte to A in the high, alpha premultiplied.
        if (!TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0))
            image.reset();
    }
    TIFFClose(tif);
    if (!image) return nullptr;
    for (size_t i = 0; i < raster.size(); ++i) {
        uint32_t v = raster[i];
        uint8_t* p = &image->pixels[i * 4];
        p[0] = uint8_t(TIFFGetA(v));
        p[1] = uint8_t(TIFFGetR(v));
        p[2] = uint8_t(TIFFGetG(v));
        p[3] = uint8_t(TIFFGetB(v));
    }
    return image;
}

} // namespace

CGImageRef loadImageFile(const std::filesystem::path& path, CGImageAlphaInfo requested) {
    std::vector<uint8_t> bytes;
    if (readWholeFile(path, kMaxFileBytes, &bytes) != kStatusOK || bytes.size() < 4) return nullptr;
    std::shared_ptr<CGImage> image;
    bool hasAlpha = false;
    static const uint8_t kPng[4] = {0x89, 'P', 'N', 'G'};
    if (std::memcmp(bytes.data(), kPng, 4) == 0) {
        image = decodePng(bytes, &hasAlpha);
    } else if (bytes[0] == 0xFF && bytes[1] == 0xD8) {
        image = decodeJpegFile(bytes);
    } else if ((bytes[0] == 'I' && bytes[1] == 'I' && bytes[2] == 42 && bytes[3] == 0) ||
               (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && bytes[3] == 42)) {
        image = decodeTiff(path, &hasAlpha);
    }
    if (!image) return nullptr;
    storeAs(*image, hasAlpha ? requested : CGImageAlphaInfo::NoneSkipFirst);
    return image;
}

} // namespace plat
