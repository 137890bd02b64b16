/*
 * Turns picture bytes into a surface, and a surface back into bytes, by choosing the codec for an
 * ImageKind. The kind can come from imageKindOf, which looks at the content first; decodeImage and
 * encodeImage then switch on it and pass on the codec's own status. Nothing is kept between calls.
 * The two switches differ: Pict can be written but not decoded.
 */
#include "platform/image/ImageFormat.h"

#include "platform/image/BmpCodec.h"
#include "platform/image/GifCodec.h"
#include "platform/image/JpegDecoder.h"
#include "platform/image/PictWriter.h"
#include "platform/image/PngCodec.h"
#include "platform/image/TiffCodec.h"

#include <cctype>
#include <cstring>
#include <string>

namespace plat {

namespace {

// The length is passed because some signatures hold a zero byte, which would end a C string early.
// The size test comes first so that memcmp stays inside b.
bool startsWith(std::span<const uint8_t> b, const char* signature, size_t n) {
    return b.size() >= n && std::memcmp(b.data(), signature, n) == 0;
}

// The text after the last dot, in lower case: "A.PCT" gives "pct", and a name without a dot gives
// an empty string.
std::string lowerExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string ext(name.substr(dot + 1));
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

} // namespace

ImageKind imageKindOf(std::span<const uint8_t> b, std::string_view fileName) {
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageKind::Jpeg;
    if (startsWith(b, "\x89PNG\r\n\x1a\n", 8)) return ImageKind::Png;
    if (startsWith(b, "GIF87a", 6) || startsWith(b, "GIF89a", 6)) return ImageKind::Gif;
    if (startsWith(b, "BM", 2) && b.size() >= 18) return ImageKind::Bmp;
    if (startsWith(b, "II*\0", 4) || startsWith(b, "MM\0*", 4)) return ImageKind::Tiff;
    if (startsWith(b, "%PDF", 4)) return ImageKind::Pdf;
    if (startsWith(b, "8BPS", 4)) return ImageKind::Psd;
    if (b.size() >= 2 && b[0] == 0x01 && b[1] == 0xDA) return ImageKind::Sgi;
    // Reached only when no signature matched, so content wins over the name: a PNG called x.pct is
    // still Png.
    const std::string ext = lowerExtension(fileName);
    if (ext == "pict" || ext == "pct" || ext == "pic") return ImageKind::Pict;
    return ImageKind::Unknown;
}

Status decodeImage(std::span<const uint8_t> bytes, ImageKind kind, SurfaceRef* out) {
    if (!out) return kStatusParam;
    out->reset();
    switch (kind) {
    case ImageKind::Jpeg:
        return decodeJpeg(bytes, out);
    case ImageKind::Png:
        return decodePng(bytes, out);
    case ImageKind::Gif:
        return decodeGif(bytes, out);
    case ImageKind::Bmp:
        return decodeBmp(bytes, out);
    case ImageKind::Tiff:
        return decodeTiff(bytes, out);
    default:
        return kStatusUnsupportedImage;
    }
}

// Only a JPEG uses `need`. The other kinds come back at full size, so their own size is read off
// the surface, and is left unwritten when decoding fails.
Status decodeImage(std::span<const uint8_t> bytes, ImageKind kind, SurfaceRef* out, JpegNeed need,
                   int* ownWidth, int* ownHeight) {
    if (kind == ImageKind::Jpeg && out) {
        out->reset();
        return decodeJpeg(bytes, out, need, ownWidth, ownHeight);
    }
    const Status status = decodeImage(bytes, kind, out);
    if (status == kStatusOK && *out) {
        if (ownWidth) *ownWidth = (*out)->width();
        if (ownHeight) *ownHeight = (*out)->height();
    }
    return status;
}

Status encodeImage(const Surface& surface, ImageKind kind, int jpegQuality,
                   std::vector<uint8_t>* out) {
    if (!out) return kStatusParam;
    switch (kind) {
    case ImageKind::Jpeg:
        return encodeJpeg(surface, jpegQuality, out);
    case ImageKind::Png:
        return encodePng(surface, PngOptions{}, out);
    case ImageKind::Gif:
        return encodeGif(surface, out);
    case ImageKind::Bmp:
        return encodeBmp(surface, out);
    case ImageKind::Tiff:
        return encodeTiff(surface, out);
    case ImageKind::Pict:
        return encodePict(surface, out);
    default:
        return kStatusUnsupportedImage;
    }
}

} // namespace plat
