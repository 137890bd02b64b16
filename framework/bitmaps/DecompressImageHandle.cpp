#include "framework/bitmaps/DecompressImageHandle.h"

#include "framework/bitmaps/bmDecode.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/memory/memory.h"
#include "framework/text/tString.h"
#include "platform/image/JpegDecoder.h"

#include <cstring>

namespace {

// The record's 8-byte component name is "jpeg", padded with NULs or spaces.
bool isJpegRecord(const uint8_t* b, uint32_t size) {
    if (size < bmComponentDataOffset) return false;
    if (bmCompression(bmReadHeader(b).format) != bmCompressComponent) return false;
    const uint8_t* name = b + bmComponentNameOffset;
    if (strCompareNoCase(reinterpret_cast<const char*>(name), "jpeg", 4) != 0) return false;
    for (int i = 4; i < 8; ++i)
        if (name[i] != 0 && name[i] != ' ') return false;
    return true;
}

int32_t replaceWith(memObject* h, const bmHeader& header, const uint8_t* rows, size_t rowBytes,
                    int bytesPerPixel, void (*convert)(const uint8_t*, uint8_t*)) {
    const size_t outRow = size_t(header.width) * bytesPerPixel;
    const size_t body = outRow * header.height;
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
    const int inBytes = bytesPerPixel == 4 ? 2 : 4;
    for (size_t y = 0; y < header.height; ++y)
        for (size_t x = 0; x < header.width; ++x)
            convert(rows + y * rowBytes + x * inBytes,
                    out + bmHeaderSize + y * outRow + x * bytesPerPixel);
    const int32_t e = memExchangeHandles(h, fresh);
    memFreeHandle(fresh);
    return e ? kDecompressImageFailed : kDecompressImageDone;
}

// 1-5-5-5 to alpha, red, green, blue: each component c * 255 / 31, opaque.
void widen16(const uint8_t* in, uint8_t* out) {
    const uint32_t v = bmRead16(in);
    out[0] = 0xFF;
    out[1] = uint8_t(((v >> 10) & 31) * 255 / 31);
    out[2] = uint8_t(((v >> 5) & 31) * 255 / 31);
    out[3] = uint8_t((v & 31) * 255 / 31);
}

// Alpha, red, green, blue to 1-5-5-5: the top five bits of each component,
// bit 15 from the alpha's top bit.
void narrow32(const uint8_t* in, uint8_t* out) {
    bmWrite16(out,
              uint16_t((in[0] >> 7) << 15 | (in[1] >> 3) << 10 | (in[2] >> 3) << 5 | (in[3] >> 3)));
}

int decodeJpeg(memObject* h, const uint8_t* b, uint32_t size) {
    const uint32_t packed = bmRead32(b + bmComponentSizesOffset + 4);
    if (packed > size - bmComponentDataOffset) return kDecompressImageFailed;
    plat::SurfaceRef picture;
    if (plat::decodeJpeg({b + bmComponentDataOffset, packed}, &picture) != 0 || !picture ||
        picture->depth() != 32 || picture->width() > 0x3FFF)
        return kDecompressImageFailed;
    const bmHeader header{uint16_t(picture->width()), uint16_t(picture->height()),
                          uint16_t(picture->width() * 4), bmDepth32};
    const size_t body = size_t(header.rowBytes) * header.height;
    memObject* fresh = memAllocHandle(uint32_t(bmHeaderSize + body));
    uint8_t* out = fresh ? static_cast<uint8_t*>(memDerefHandle(fresh)) : nullptr;
    if (!out) {
        if (fresh) memFreeHandle(fresh);
        return kDecompressImageFailed;
    }
    bmWriteHeader(out, header);
    for (int y = 0; y < picture->height(); ++y)
        std::memcpy(out + bmHeaderSize + size_t(y) * header.rowBytes, picture->row(y),
                    header.rowBytes);
    const int32_t e = memExchangeHandles(h, fresh);
    memFreeHandle(fresh);
    return e ? kDecompressImageFailed : kDecompressImageDone;
}

} // namespace

int DecompressImageHandle(memObject* h, int16_t depth) {
    if (!h) return kDecompressImageNoHandle;
    uint32_t size = memGetHandleSize(h);
    const uint8_t* b =
        size >= bmHeaderSize ? static_cast<const uint8_t*>(memDerefHandle(h)) : nullptr;
    if (!b) return kDecompressImageFailed;
    if (isJpegRecord(b, size)) {
        if (decodeJpeg(h, b, size) != kDecompressImageDone) return kDecompressImageFailed;
    } else if (bmDecompress(h) != 0) {
        return kDecompressImageFailed;
    }
    size = memGetHandleSize(h);
    b = static_cast<const uint8_t*>(memDerefHandle(h));
    const bmHeader header = bmReadHeader(b);
    if (bmEncoding(header.format) != bmRowsPlain || (header.format & bmPaletteFlag))
        return kDecompressImageDone;
    const uint16_t code = bmDepthCode(header.format);
    const int inBytes = code == bmDepth16 ? 2 : code == bmDepth32 ? 4 : 0;
    const bool widen = depth == 32 && code == bmDepth16, narrow = depth == 16 && code == bmDepth32;
    if (!widen && !narrow) return kDecompressImageDone;
    if (header.rowBytes < uint32_t(header.width) * inBytes ||
        uint64_t(header.rowBytes) * header.height > size - bmHeaderSize)
        return kDecompressImageFailed;
    bmHeader converted = header;
    converted.format = uint16_t((header.format & ~(bmDepthMask | bmPremultipliedFlag)) |
                                (widen ? bmDepth32 : bmDepth16));
    return replaceWith(h, converted, b + bmHeaderSize, header.rowBytes, widen ? 4 : 2,
                       widen ? widen16 : narrow32);
}
