// Image files into 32-bit images: PNG, JPEG and TIFF through the picture
// codecs of platform/image. Pixels are decoded premultiplied and then
// stored as the chosen treatment asks.

#include "platform/core/SafeFile.h"
#include "platform/hitoolbox/DrawContext.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/ImagePixels.h"
#include "platform/image/JpegDecoder.h"
#include "platform/image/PngCodec.h"
#include "platform/image/TiffCodec.h"

#include <cstring>

namespace plat {
namespace {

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

} // namespace

CGImageRef loadImageFile(const std::filesystem::path& path, CGImageAlphaInfo requested) {
    std::vector<uint8_t> bytes;
    if (readWholeFile(path, kMaxImageFileBytes, &bytes) != kStatusOK || bytes.size() < 4)
        return nullptr;
    const ImageKind kind = imageKindOf(bytes, path.filename().string());
    SurfaceRef surface;
    bool alphaChannel = false;
    Status status = kStatusParam;
    if (kind == ImageKind::Png) status = decodePng(bytes, &surface, &alphaChannel);
    else if (kind == ImageKind::Tiff) status = decodeTiff(bytes, &surface, &alphaChannel);
    else if (kind == ImageKind::Jpeg) status = decodeJpeg(bytes, &surface);
    if (status != kStatusOK) return nullptr;
    auto image =
        makeImage(surface->width(), surface->height(), CGImageAlphaInfo::PremultipliedFirst);
    if (!image) return nullptr;
    const size_t row = size_t(image->width) * 4;
    for (int y = 0; y < surface->height(); ++y)
        std::memcpy(&image->pixels[size_t(y) * row], surface->row(y), row);
    storeAs(*image, alphaChannel ? requested : CGImageAlphaInfo::NoneSkipFirst);
    return image;
}

} // namespace plat
