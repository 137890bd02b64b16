/*
 * Turns the bitmap record in a memory handle into plain rows, in place, and on request changes its
 * depth between 16 and 32 bits. A JPEG or PNG record is decoded by the platform codec, and another
 * record goes through bmDecompress; the depth step then works on the result. New contents are
 * built in a second handle and exchanged into the caller's, so the caller's handle stays valid
 * throughout.
 */
#include "framework/bitmaps/DecompressImageHandle.h"

#include "framework/bitmaps/bmDecode.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/memory/memory.h"
#include "framework/text/tString.h"
#include "platform/image/JpegDecoder.h"
#include "platform/image/PngCodec.h"

#include <cstring>

namespace {

using PictureDecoder = plat::Status (*)(std::span<const uint8_t>, plat::SurfaceRef*);

PictureDecoder imageRecordDecoder(const uint8_t* b, uint32_t size) {
    switch (bmImageRecordCodec(b, size)) {
    case bmImageCodec::Jpeg:
        return plat::decodeJpeg;
    case bmImageCodec::Png:
        // The lambda captures nothing and so converts to the plain function pointer that
        // PictureDecoder is.
        return [](std::span<const uint8_t> bytes, plat::SurfaceRef* out) {
            return plat::decodePng(bytes, out);
        };
    default:
        return nullptr;
    }
}

int32_t replaceWith(memObject* h, const bmHeader& header, const uint8_t* rows, size_t rowBytes,
                    int bytesPerPixel, void (*convert)(const uint8_t*, uint8_t*)) {
    const size_t outRow = size_t(header.width) * bytesPerPixel;
    const size_t body = outRow * header.height;
    // The header holds the row size in 16 bits: at 4 bytes a pixel, width 16383 gives 65532 and
    // fits, while 16384 does not. The body is bounded before the sum is cut to 32 bits.
    if (outRow > 0xFFFF || body > UINT32_MAX - bmHeaderSize) return kDecompressImageFailed;
    memObject* fresh = memAllocHandle(uint32_t(bmHeaderSize + body));
    uint8_t* out = fresh ? static_cast<uint8_t*>(memDerefHandle(fresh)) : nullptr;
    if (!out) {
        if (fresh) memFreeHandle(fresh);
        return kDecompressImageFailed;
    }
    bmHeader h2 = header;
    h2.rowBytes = uint16_t(outRow);
    bmWriteHeader(out, h2);
    // Only the two conversions between 16 and 32 bits exist, so the output size settles the input
    // size.
    const int inBytes = bytesPerPixel == 4 ? 2 : 4;
    for (size_t y = 0; y < header.height; ++y)
        for (size_t x = 0; x < header.width; ++x)
            convert(rows + y * rowBytes + x * inBytes,
                    out + bmHeaderSize + y * outRow + x * bytesPerPixel);
    const int32_t e = memExchangeHandles(h, fresh);
    // `fresh` is freed whether or not the exchange worked, since `h` remains the caller's.
    memFreeHandle(fresh);
    return e ? kDecompressImageFailed : kDecompressImageDone;
}

// 1-5-5-5 to alpha, red, green, blue: each component c * 255 / 31, alpha
// 0xFF when bit 15 is set, else 0.
void widen16(const uint8_t* in, uint8_t* out) {
    const uint32_t v = bmRead16(in);
    out[0] = v & 0x8000 ? 0xFF : 0;
    // 31 becomes 255 and 16 becomes 4080 / 31 = 131, rounded down; narrow32 brings 131 back to 131
    // >> 3 = 16.
    out[1] = uint8_t(((v >> 10) & 31) * 255 / 31);
    out[2] = uint8_t(((v >> 5) & 31) * 255 / 31);
    out[3] = uint8_t((v & 31) * 255 / 31);
}

// Alpha, red, green, blue to 1-5-5-5: the top five bits of each component,
// bit 15 from the alpha's top bit.
void narrow32(const uint8_t* in, uint8_t* out) {
    // An alpha of 0x80 or more sets bit 15, a smaller one clears it.
    bmWrite16(out,
              uint16_t((in[0] >> 7) << 15 | (in[1] >> 3) << 10 | (in[2] >> 3) << 5 | (in[3] >> 3)));
}

// The decoded picture as a plain 32-bit record, premultiplied as decoded.
int decodeImageRecord(memObject* h, const uint8_t* b, uint32_t size, PictureDecoder decode) {
    // The packed length comes from the record itself. The subtraction below cannot wrap, because a
    // decoder is chosen only for records of at least bmComponentDataOffset bytes.
    const uint32_t packed = bmRead32(b + bmComponentSizesOffset + 4);
    if (packed > size - bmComponentDataOffset) return kDecompressImageFailed;
    plat::SurfaceRef picture;
    // The width limit keeps the row size within its 16-bit field: 0x3FFF * 4 = 65532.
    if (decode({b + bmComponentDataOffset, packed}, &picture) != 0 || !picture ||
        picture->depth() != 32 || picture->width() > 0x3FFF)
        return kDecompressImageFailed;
    const bmHeader header{uint16_t(picture->width()), uint16_t(picture->height()),
                          uint16_t(picture->width() * 4),
                          uint16_t(bmDepth32 | bmPremultipliedFlag)};
    const size_t body = size_t(header.rowBytes) * header.height;
    memObject* fresh = memAllocHandle(uint32_t(bmHeaderSize + body));
    uint8_t* out = fresh ? static_cast<uint8_t*>(memDerefHandle(fresh)) : nullptr;
    if (!out) {
        if (fresh) memFreeHandle(fresh);
        return kDecompressImageFailed;
    }
    bmWriteHeader(out, header);
    // Copied row by row, as the picture's rows need not follow one another without padding.
    for (int y = 0; y < picture->height(); ++y)
        std::memcpy(out + bmHeaderSize + size_t(y) * header.rowBytes, picture->row(y),
                    header.rowBytes);
    const int32_t e = memExchangeHandles(h, fresh);
    memFreeHandle(fresh);
    return e ? kDecompressImageFailed : kDecompressImageDone;
}

} // namespace

bmImageCodec bmImageRecordCodec(const void* record, uint32_t size) {
    const uint8_t* b = static_cast<const uint8_t*>(record);
    if (!b || size < bmComponentDataOffset) return bmImageCodec::None;
    if (bmCompression(bmReadHeader(b).format) != bmCompressComponent) return bmImageCodec::None;
    const char* name = reinterpret_cast<const char*>(b + bmComponentNameOffset);
    const struct {
        const char* name;
        size_t length;
        bmImageCodec codec;
    } kCodecs[] = {{"jpeg", 4, bmImageCodec::Jpeg}, {"png", 3, bmImageCodec::Png}};
    for (const auto& c : kCodecs) {
        if (strCompareNoCase(name, c.name, c.length) != 0) continue;
        // The name field has 8 bytes, and the rest must be zeros or spaces: "JPEG" padded with
        // spaces matches, "jpeg2000" does not.
        for (size_t i = c.length; i < 8; ++i)
            if (name[i] != 0 && name[i] != ' ') return bmImageCodec::None;
        return c.codec;
    }
    return bmImageCodec::None;
}

int DecompressImageHandle(memObject* h, int16_t depth) {
    if (!h) return kDecompressImageNoHandle;
    uint32_t size = memGetHandleSize(h);
    const uint8_t* b =
        size >= bmHeaderSize ? static_cast<const uint8_t*>(memDerefHandle(h)) : nullptr;
    if (!b) return kDecompressImageFailed;
    // From here on the record in `h` may already have been replaced, so a later failure can leave
    // it decompressed at its former depth.
    if (PictureDecoder decode = imageRecordDecoder(b, size)) {
        if (decodeImageRecord(h, b, size, decode) != kDecompressImageDone)
            return kDecompressImageFailed;
    } else if (bmDecompress(h) != 0) {
        return kDecompressImageFailed;
    }
    // Size and pointer are fetched again, because the steps above may have given the handle other
    // contents.
    size = memGetHandleSize(h);
    b = static_cast<const uint8_t*>(memDerefHandle(h));
    const bmHeader header = bmReadHeader(b);
    // Records still encoded, or with a palette, are left as they are and count as done.
    if (bmEncoding(header.format) != bmRowsPlain || (header.format & bmPaletteFlag))
        return kDecompressImageDone;
    const uint16_t code = bmDepthCode(header.format);
    const int inBytes = code == bmDepth16 ? 2 : code == bmDepth32 ? 4 : 0;
    const bool widen = depth == 32 && code == bmDepth16, narrow = depth == 16 && code == bmDepth32;
    // A depth other than 16 or 32, or one the record already has, needs no conversion.
    if (!widen && !narrow) return kDecompressImageDone;
    // Each row must hold its pixels and all rows must lie within the record, or the conversion
    // would read past its end. The product is taken in 64 bits so that it cannot wrap.
    if (header.rowBytes < uint32_t(header.width) * inBytes ||
        uint64_t(header.rowBytes) * header.height > size - bmHeaderSize)
        return kDecompressImageFailed;
    bmHeader converted = header;
    converted.format = uint16_t((header.format & ~(bmDepthMask | bmPremultipliedFlag)) |
                                (widen ? bmDepth32 : bmDepth16));
    return replaceWith(h, converted, b + bmHeaderSize, header.rowBytes, widen ? 4 : 2,
                       widen ? widen16 : narrow32);
}
