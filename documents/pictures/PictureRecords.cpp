/*
 * Turns surfaces and ports into bitmap records and records back into surfaces or drawings. A
 * record here is a header with plain rows, or a longer header with PNG or JPEG data, and a second
 * record may be attached behind either. surfaceOfRecord reads any form the bitmap layer can
 * decompress, while decodeToPort first tries shorter ways for PNG and JPEG. Writing goes through
 * rawRecordOf for plain rows and CompressPixMapToJPEG for a form chosen by quality. Returned
 * handles belong to the caller.
 */
#include "documents/pictures/PictureRecords.h"

#include "documents/pictures/PictureSurfaces.h"
#include "framework/anaglyph/AGGenerator.h"
#include "framework/bitmaps/DecompressImageHandle.h"
#include "framework/bitmaps/bmDecode.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "platform/image/ImagePixels.h"
#include "platform/image/ImageScale.h"
#include "platform/image/JpegDecoder.h"
#include "platform/image/PngCodec.h"
#include "vdriver/paths/bitmapImages.h"

#include <algorithm>
#include <cstring>
#include <vector>

using Pictorion::kBitmapBadArgument;
using Pictorion::kBitmapNoMemory;
using Pictorion::kBitmapUnusable;

namespace Pictorion::pictures {

namespace {

// Folds the status and the out parameter of NewHandleFromData into one pointer, NULL on failure.
memObject* handleOf(const void* bytes, uint32_t size) {
    memObject* h = nullptr;
    return NewHandleFromData(&h, bytes, size) == 0 ? h : nullptr;
}

// A locked 32-bit port of the size, current while the scope lives; the
// previous current port comes back and the port goes with the scope.
class ScratchPort {
  public:
    ScratchPort(int16_t width, int16_t height, uint16_t depth)
        : index_(NewOffscreenPort(width, height, depth, nullptr, 0)) {}
    // Index 0 means the port could not be made. Otherwise the locks are undone until dcUnlockPort
    // reports a non-zero code, and only then is the port disposed of.
    ~ScratchPort() {
        if (!index_) return;
        while (dcUnlockPort(index_) == 0) {
        }
        dcDisposePort(index_);
    }
    // A copy would dispose of the same port twice.
    ScratchPort(const ScratchPort&) = delete;
    ScratchPort& operator=(const ScratchPort&) = delete;
    uint16_t index() const { return index_; }
    // Null when the port could not be made, so callers test this pointer and need not look at the
    // index.
    plat::Surface* pixels() const {
        dcPort* p = dcPortAt(index_);
        return p ? p->pixMap() : nullptr;
    }

  private:
    uint16_t index_;
};

// Draws a record into the current port with the mode; the previous
// current port is restored.
int32_t drawInto(uint16_t port, const void* record, const dcRect& r, uint16_t mode) {
    // Kept in 32 bits so that a negative failure stays apart from each 16-bit port number; it is
    // narrowed only after the test.
    const int32_t previous = dcSetPort(port);
    if (previous < 0) return dcGetLastError();
    // The drawing's code is saved before the port is switched back, and a failed drawing restores
    // the port too.
    const int32_t result = dcDrawBitmapInRect(record, r, mode, 0);
    dcSetPort(uint16_t(previous));
    return result;
}

// The compressed data of a JPEG or PNG record; empty when the record does
// not hold as much as it says.
std::span<const uint8_t> imageRecordData(const void* record, uint32_t size) {
    const auto* b = static_cast<const uint8_t*>(record);
    // The second of the two size words is the length of the packed data, as imageRecord writes it.
    const uint32_t packed = bmRead32(b + bmComponentSizesOffset + 4);
    // The size must be at least bmComponentDataOffset, or the unsigned subtraction would wrap;
    // decodeToPort comes here only after bmImageRecordCodec has named a codec. Bytes behind the
    // packed data, such as an attached record, are ignored.
    if (packed > size - bmComponentDataOffset) return {};
    return {b + bmComponentDataOffset, packed};
}

// A JPEG or PNG record's picture decoded straight from its data, as the
// bitmap layer decodes it (premultiplied, at most 0x3FFF wide), without
// the plain record in between.
plat::SurfaceRef decodedImageRecord(const void* record, uint32_t size, bmImageCodec codec) {
    const std::span<const uint8_t> data = imageRecordData(record, size);
    if (data.empty()) return nullptr;
    plat::SurfaceRef picture;
    const plat::Status status =
        codec == bmImageCodec::Jpeg ? plat::decodeJpeg(data, &picture) : plat::decodePng(data, &picture);
    // Only 32-bit pictures pass, because decodeToPort steps through the rows at four bytes a
    // pixel. The width limit keeps a row within a record's 16-bit row size: 16383 x 4 = 65532.
    if (status != plat::kStatusOK || !picture || picture->depth() != 32 || picture->width() > 0x3FFF)
        return nullptr;
    return picture;
}

} // namespace

plat::SurfaceRef surfaceOfRecord(const void* record, uint32_t size) {
    if (!record || size < bmHeaderSize) return nullptr;
    // DecompressImageHandle needs a handle and the caller has only bytes, so a temporary one is
    // made; every path below ends by freeing it.
    memObject* h = handleOf(record, size);
    if (!h) return nullptr;
    plat::SurfaceRef out;
    if (DecompressImageHandle(h, 32) == kDecompressImageDone) {
        const uint8_t* b = static_cast<const uint8_t*>(memLockHandle(h));
        // The size and the header are read from the decompressed handle, as the `size` argument
        // describes the record before that step.
        const uint32_t held = memGetHandleSize(h);
        const bmHeader header = bmReadHeader(b);
        // Only plain rows of 32 bits without a palette can be copied directly; any other format
        // has to be drawn.
        const bool plain32 = bmDepthCode(header.format) == bmDepth32 &&
                             bmEncoding(header.format) == bmRowsPlain &&
                             !(header.format & bmPaletteFlag);
        // Each row must hold all its pixels, and all rows must lie within the handle: 10 x 10
        // pixels with 40 bytes a row need 400 bytes behind the header. A plain 32-bit record that
        // fails this gives null and is not passed to the drawing branch.
        if (plain32 && header.rowBytes >= uint32_t(header.width) * 4 &&
            uint64_t(header.rowBytes) * header.height <= held - bmHeaderSize) {
            // If no surface can be made, `out` stays null and the loop's condition skips the
            // copying.
            out = plat::newImageSurface(header.width, header.height);
            const bool premultiplied = header.format & bmPremultipliedFlag;
            for (int y = 0; out && y < header.height; ++y) {
                const uint8_t* in = b + bmHeaderSize + size_t(y) * header.rowBytes;
                uint8_t* p = out->row(y);
                std::memcpy(p, in, size_t(header.width) * 4);
                // Premultiplied rows are already in the surface's form. In straight rows byte 0 is
                // the alpha, and only pixels below 255 have to be converted.
                if (premultiplied) continue;
                for (int x = 0; x < header.width; ++x, p += 4)
                    if (p[0] != 255) plat::storeStraight(p, p[1], p[2], p[3], p[0]);
            }
        } else if (!plain32 && plat::imageSizeAllowed(header.width, header.height)) {
            // Other depths: drawn by the bitmap layer onto a 32-bit port.
            ScratchPort port(int16_t(header.width), int16_t(header.height), 32);
            plat::Surface* pixels = port.pixels();
            const dcRect all{0, 0, int16_t(header.width), int16_t(header.height)};
            if (pixels && drawInto(port.index(), b, all, 0) == 0) {
                // The pixels are copied out because the port and its pixel map go with the scope.
                out = plat::Surface::create(pixels->width(), pixels->height(), 32);
                for (int y = 0; out && y < pixels->height(); ++y)
                    std::memcpy(out->row(y), pixels->row(y), size_t(pixels->width()) * 4);
            }
        }
        memUnlockHandle(h);
    }
    memFreeHandle(h);
    return out;
}

plat::SurfaceRef surfaceOfHandle(memObject* handle) {
    // Lets callers pass on an optional picture unchecked: a missing background or second image
    // simply gives no surface.
    if (!handle) return nullptr;
    // The lock holds the bytes in place while surfaceOfRecord reads them, and is released whether
    // or not a surface came out.
    const void* bytes = memLockHandle(handle);
    plat::SurfaceRef out = surfaceOfRecord(bytes, memGetHandleSize(handle));
    memUnlockHandle(handle);
    return out;
}

namespace {

uint16_t rawDepthCode(int depth) {
    // Surfaces hold 32-bit pixels premultiplied, so their records are marked so, and
    // surfaceOfRecord can later copy the rows unchanged.
    return depth == 32   ? uint16_t(bmDepth32 | bmPremultipliedFlag)
           : depth == 16 ? bmDepth16
           : depth == 8  ? bmDepth8
                         : bmDepth1;
}

// A new raw record of the size and depth, its rows not yet written; NULL
// when the sizes do not fit a record or there is no memory.
memObject* newRawRecord(int width, int height, int depth) {
    const size_t rowBytes = plat::Surface::minRowBytes(width, depth);
    // These three are 16-bit fields of the header. With four bytes a pixel a width of 16383 needs
    // 65532 bytes a row and fits, while 16384 needs 65536 and is refused.
    if (rowBytes > 0xFFFF || width > 0xFFFF || height > 0xFFFF) return nullptr;
    // Computed in 64 bits, so the test below sees the true size before it is narrowed for the
    // allocation.
    const uint64_t size = bmHeaderSize + uint64_t(rowBytes) * height;
    if (size > UINT32_MAX) return nullptr;
    memObject* h = memAllocHandle(uint32_t(size));
    uint8_t* b = h ? static_cast<uint8_t*>(memDerefHandle(h)) : nullptr;
    if (!b) {
        if (h) memFreeHandle(h);
        return nullptr;
    }
    // Only the header is filled in; the caller has to write every row before the record is used.
    bmWriteHeader(b, {uint16_t(width), uint16_t(height), uint16_t(rowBytes), rawDepthCode(depth)});
    return h;
}

// A JPEG record taken whole (the source empty or covering it) decoded
// straight into the rows of a raw record of its size; NULL otherwise, or
// when its data is not a JPEG of the size its header gives.
memObject* wholeJpegRecord(const void* record, uint32_t size, const dcRect& source) {
    const bmHeader h = bmReadHeader(record);
    const dcRect whole{0, 0, int16_t(h.width), int16_t(h.height)};
    // Wider pictures could not have 32-bit rows in a record.
    if (h.width == 0 || h.height == 0 || h.width > 0x3FFF) return nullptr;
    // An empty source stands for the whole picture. One that cuts off any edge is refused, and
    // decodeToPort then takes its longer way, which can crop.
    if (!rectIsEmpty(source) && !(source.left <= 0 && source.top <= 0 &&
                                  source.right >= whole.right && source.bottom >= whole.bottom))
        return nullptr;
    const std::span<const uint8_t> data = imageRecordData(record, size);
    if (data.empty()) return nullptr;
    memObject* drawn = newRawRecord(h.width, h.height, 32);
    if (!drawn) return nullptr;
    auto* b = static_cast<uint8_t*>(memLockHandle(drawn));
    // The surface lies directly over the record's rows, with the row size read back from the
    // header just written, so decoding fills the record without a second copy. The handle must
    // stay locked until the decoder is done.
    plat::SurfaceRef rows =
        plat::Surface::wrap(b + bmHeaderSize, h.width, h.height, 32, bmReadHeader(b).rowBytes);
    const bool decoded = rows && plat::decodeJpegInto(data, *rows) == plat::kStatusOK;
    memUnlockHandle(drawn);
    if (decoded) return drawn;
    // A decoding that failed may have written some of the rows, so the record is thrown away.
    memFreeHandle(drawn);
    return nullptr;
}

} // namespace

memObject* rawRecordOf(const plat::Surface& s) {
    memObject* h = newRawRecord(s.width(), s.height(), s.depth());
    if (!h) return nullptr;
    auto* b = static_cast<uint8_t*>(memDerefHandle(h));
    // The record's rows have the least possible size, while the surface's may be longer: a surface
    // wrapped around part of a wider picture keeps the wide picture's row step. Copying by the
    // record's size leaves the surplus out.
    const size_t rowBytes = bmReadHeader(b).rowBytes;
    for (int y = 0; y < s.height(); ++y) {
        uint8_t* row = b + bmHeaderSize + size_t(y) * rowBytes;
        std::memcpy(row, s.row(y), rowBytes);
        // The pixel layer leaves bit 15 unused; in a record it means opaque.
        if (s.depth() == 16)
            for (int x = 0; x < s.width(); ++x)
                row[2 * x] |= 0x80;
    }
    return h;
}

} // namespace Pictorion::pictures

using namespace Pictorion::pictures;

namespace {

// The record's depth code: 2 for 8 bits, 4 for 24 or 32, 3 otherwise.
uint16_t imageDepthCode(int depth) {
    return depth == 8 ? bmDepth8 : depth >= 24 ? bmDepth24 : bmDepth16;
}

memObject* imageRecord(const plat::Surface& s, const char* codec,
                       const std::vector<uint8_t>& data) {
    // The row size describes the picture once unpacked, not the data stored here.
    const int bytesPerPixel = s.depth() >= 24 ? 4 : s.depth() == 16 ? 2 : 1;
    // Rounded up to a multiple of 4: a row of 5 pixels at 8 bits becomes (5 + 3) & ~3 = 8 bytes.
    const uint32_t rowBytes = (uint32_t(s.width()) * bytesPerPixel + 3) & ~3u;
    // The limit on the data keeps the sum with the header's length within 32 bits.
    if (rowBytes > 0xFFFF || s.width() > 0xFFFF || s.height() > 0xFFFF ||
        data.size() > UINT32_MAX - bmComponentDataOffset)
        return nullptr;
    memObject* h = memAllocHandle(uint32_t(bmComponentDataOffset + data.size()));
    uint8_t* b = h ? static_cast<uint8_t*>(memDerefHandle(h)) : nullptr;
    if (!b) {
        if (h) memFreeHandle(h);
        return nullptr;
    }
    bmWriteHeader(b, {uint16_t(s.width()), uint16_t(s.height()), uint16_t(rowBytes),
                      uint16_t(bmCompressComponent << 8 | imageDepthCode(s.depth()))});
    // The codec's name has a field of 8 bytes, so "jpeg" is followed by four zeros; a longer name
    // than 8 characters would run into the next field.
    std::memset(b + bmComponentNameOffset, 0, 8);
    std::memcpy(b + bmComponentNameOffset, codec, std::strlen(codec));
    // First the size of the unpacked rows, then that of the packed data, which imageRecordData
    // relies on.
    bmWrite32(b + bmComponentSizesOffset, rowBytes * uint32_t(s.height()));
    bmWrite32(b + bmComponentSizesOffset + 4, uint32_t(data.size()));
    std::memcpy(b + bmComponentDataOffset, data.data(), data.size());
    return h;
}

// A null handle gives 0, so one call serves for both success and failure.
void setSize(uint32_t* out, memObject* h) {
    if (out) *out = h ? memGetHandleSize(h) : 0;
}

// Where the record's own data ends and the attached record lies.
struct RecordParts {
    uint32_t own = 0;
    uint32_t attachedAt = 0;
    uint32_t attachedSize = 0; // 0: none
};

// False means that the end of the record's own data cannot be found. A record without a usable
// attachment is still true, with attachedSize 0.
bool partsOf(const uint8_t* b, uint32_t size, RecordParts* parts) {
    if (!b || size < bmHeaderSize) return false;
    const uint16_t format = bmReadHeader(b).format;
    // Packed records keep their sizes in the 24 bytes after the start.
    if (bmCompression(format) != bmCompressNone && size < bmComponentDataOffset) return false;
    // Asked only after the checks above, as the size of a packed record is read from the longer
    // header they have made sure of.
    parts->own = bmGetDataSize(b);
    if (parts->own < bmHeaderSize || parts->own > size) return false;
    parts->attachedSize = 0;
    // An attachment needs the flag, room for the tag and length, and the tag itself.
    if (!(format & bmAttachedFlag) || size - parts->own < 8 ||
        bmRead32(b + parts->own) != bmAttachedTag)
        return true;
    const uint32_t length = bmRead32(b + parts->own + 4);
    // A length too short for a header or reaching past the end counts as no attachment. With 100
    // bytes of own data in a record of 150, at most 150 - 100 - 8 = 42 can be attached.
    if (length >= bmHeaderSize && length <= size - parts->own - 8) {
        parts->attachedAt = parts->own + 8;
        parts->attachedSize = length;
    }
    return true;
}

} // namespace

memObject* CompressPixMapToJPEG(const plat::Surface& pixels, uint32_t* outSize, int32_t quality) {
    memObject* h = nullptr;
    // The quality picks the form of the record: the raw value gives plain rows, the lossless value
    // or more gives PNG, anything else JPEG.
    if (quality == kPictureRawQuality) {
        h = rawRecordOf(pixels);
    } else if (quality >= kPictureLosslessQuality) {
        // Baseline JPEG cannot be lossless: the highest quality keeps every
        // pixel in a PNG, made quickly (a save writes the canvas so) at a
        // size near the smallest for painted pictures.
        std::vector<uint8_t> png;
        constexpr plat::PngOptions kRecordPng{1, false, plat::PngFilter::Up};
        if (plat::encodePng(pixels, kRecordPng, &png) == plat::kStatusOK)
            h = imageRecord(pixels, "png", png);
    } else {
        std::vector<uint8_t> jpeg;
        // Maps the scale of 1,024 to 1 to 100: 512 becomes 50, and 5 gives 0, which is raised to
        // 1. The product is taken in 64 bits so that it cannot overflow.
        const int libjpegQuality = std::clamp(int(int64_t(quality) * 100 / 1024), 1, 100);
        if (plat::encodeJpeg(pixels, libjpegQuality, &jpeg) == plat::kStatusOK)
            h = imageRecord(pixels, "jpeg", jpeg);
    }
    // Also stores 0 when the encoding failed and there is no record.
    setSize(outSize, h);
    return h;
}

memObject* CompressPortToJPEG(uint16_t port, const dcRect& source, const dcRect& target,
                              uint32_t* outSize, int32_t quality, uint16_t depth) {
    // The early returns below then leave a size of 0.
    setSize(outSize, nullptr);
    if (!dcPortAt(port) || rectIsEmpty(target)) return nullptr;
    // Depth 16 is kept; every other value works in 32 bits.
    ScratchPort scratch(int16_t(target.right - target.left), int16_t(target.bottom - target.top),
                        depth == 16 ? 16 : 32);
    plat::Surface* pixels = scratch.pixels();
    const dcRect all{0, 0, int16_t(target.right - target.left),
                     int16_t(target.bottom - target.top)};
    // The source rectangle is scaled to the target's size in this copy; the target's position
    // plays no part.
    if (!pixels || dcCopyBitsScaled(scratch.index(), port, all, source, 0, 0) != 0)
        return nullptr;
    // A quality of 0 stands for the lossless one, so it gives a PNG record.
    return CompressPixMapToJPEG(*pixels, outSize,
                                quality == 0 ? kPictureLosslessQuality : quality);
}

memObject* RecompressBitmapAsJPEG(memObject* handle) {
    const uint32_t size = handle ? memGetHandleSize(handle) : 0;
    // Stays null for a missing handle and for one too short to have a header, which the next test
    // catches.
    const uint8_t* b = size >= bmHeaderSize ? static_cast<uint8_t*>(memDerefHandle(handle)) : nullptr;
    // A record that is already compressed gives NULL. The given handle is neither changed nor
    // freed in any case.
    if (!b || bmCompression(bmReadHeader(b).format) != bmCompressNone) return nullptr;
    plat::SurfaceRef picture = surfaceOfHandle(handle);
    return picture ? CompressPixMapToJPEG(*picture, nullptr, kPictureLosslessQuality) : nullptr;
}

int32_t Pictorion::pictures::decodeToPort(const void* record, uint32_t size, uint16_t port,
                                          const dcRect& destination, const dcRect& source,
                                          memObject** result) {
    // Cleared first, so a failure at any point leaves no stale pointer with the caller.
    if (result) *result = nullptr;
    if (!record || size < bmHeaderSize || rectIsEmpty(destination)) return kBitmapBadArgument;
    // Port 0 is allowed and means that the picture goes into a record of the destination's size;
    // any other number must be a port that exists.
    if (port && !dcPortAt(port)) return kBitmapBadArgument;
    const bmImageCodec codec = bmImageRecordCodec(record, size);
    // The direct way for a whole JPEG; when it gives NULL, for whatever reason, the general way
    // below is tried.
    memObject* drawn = codec == bmImageCodec::Jpeg ? wholeJpegRecord(record, size, source) : nullptr;
    if (!drawn) {
        plat::SurfaceRef picture = codec == bmImageCodec::None
                                       ? surfaceOfRecord(record, size)
                                       : decodedImageRecord(record, size, codec);
        if (!picture) return kBitmapUnusable;
        // The part of the picture taken: the source rectangle within it.
        dcRect part{0, 0, int16_t(picture->width()), int16_t(picture->height())};
        // The source is cut to the picture. One that misses the picture altogether is ignored, and
        // the whole picture is taken.
        if (!rectIsEmpty(source)) {
            dcRect inside = source;
            if (rectSect(inside, part)) part = inside;
        }
        // Looks at the part in place: for left 10 and top 2 it starts 40 bytes into row 2 and
        // keeps the full picture's row step. Nothing is copied until rawRecordOf, so `picture`
        // must live until then.
        plat::SurfaceRef taken = plat::Surface::wrap(
            picture->row(part.top) + 4 * size_t(part.left), part.right - part.left,
            part.bottom - part.top, 32, picture->rowBytes());
        drawn = taken ? rawRecordOf(*taken) : nullptr;
        if (!drawn) return kBitmapNoMemory;
    }
    // A JPEG replaces what it covers; other pictures are drawn over it.
    const uint16_t mode = codec == bmImageCodec::Jpeg ? 0 : 8;
    int32_t status = 0;
    const void* bytes = memLockHandle(drawn);
    if (port) {
        status = drawInto(port, bytes, destination, mode);
    } else {
        const int16_t w = int16_t(destination.right - destination.left);
        const int16_t h = int16_t(destination.bottom - destination.top);
        ScratchPort scratch(w, h, 32);
        const dcRect all{0, 0, w, h};
        // Without a port the picture is drawn from 0, 0 of a scratch port, so only the
        // destination's size counts.
        status = scratch.pixels() ? drawInto(scratch.index(), bytes, all, mode) : kBitmapNoMemory;
        // A PNG record is answered by a PNG record, through quality 0; other forms by a raw one.
        if (status == 0 && result)
            *result = codec == bmImageCodec::Png
                          ? CompressPortToJPEG(scratch.index(), all, all, nullptr, 0, 32)
                          : rawRecordOf(*scratch.pixels());
        // The drawing succeeded but its record could not be made.
        if (status == 0 && result && !*result) status = kBitmapNoMemory;
    }
    memUnlockHandle(drawn);
    memFreeHandle(drawn);
    return status;
}

int32_t Pictorion::pictures::drawPortOver(uint16_t from, const dcRect& source, uint16_t port,
                                          const dcRect& destination) {
    // An empty source is refused because it would give a scratch port without pixels.
    if (!dcPortAt(from) || !dcPortAt(port) || rectIsEmpty(source)) return kBitmapBadArgument;
    const int16_t w = int16_t(source.right - source.left), h = int16_t(source.bottom - source.top);
    // Taken as CompressPortToJPEG takes it, drawn as its record draws.
    ScratchPort scratch(w, h, 32);
    plat::Surface* pixels = scratch.pixels();
    const dcRect all{0, 0, w, h};
    if (!pixels || dcCopyBitsScaled(scratch.index(), from, all, source, 0, 0) != 0)
        return kBitmapNoMemory;
    // The pixels are taken out completely before anything is drawn, so `from` and `port` may be
    // the same port.
    memObject* drawn = rawRecordOf(*pixels);
    if (!drawn) return kBitmapNoMemory;
    // Mode 8 is the one decodeToPort uses for pictures that are not JPEG.
    const int32_t status = drawInto(port, memLockHandle(drawn), destination, 8);
    memUnlockHandle(drawn);
    memFreeHandle(drawn);
    return status;
}

memObject* DecodeImageRecordToPort(const void* record, uint32_t size, uint16_t port,
                                   const dcRect& destination, const dcRect& source) {
    memObject* result = nullptr;
    // The status is dropped. With a port the answer is NULL even after a successful drawing, so a
    // caller that has to know the outcome needs decodeToPort itself.
    decodeToPort(record, size, port, destination, source, port ? nullptr : &result);
    return result;
}

memObject* DecodeImageRecord(const void* record, uint32_t size, uint16_t port, const dcRect& r) {
    // The empty source rectangle takes the whole picture.
    return DecodeImageRecordToPort(record, size, port, r, dcRect{});
}

memObject* DecodeImageHandle(memObject* handle, uint16_t port, const dcRect& r) {
    if (!handle) return nullptr;
    // Locked for the whole decoding, which reads the record through this pointer.
    const void* bytes = memLockHandle(handle);
    memObject* result = DecodeImageRecord(bytes, memGetHandleSize(handle), port, r);
    memUnlockHandle(handle);
    return result;
}

std::shared_ptr<const dcImage> CreateCGImageFromImageRecord(memObject* handle, bool keep) {
    plat::SurfaceRef picture = surfaceOfHandle(handle);
    // With `keep` the handle is taken over and freed even when no picture came out, so the caller
    // must not use it afterwards. It is freed after the decoding, and the surface has pixels of
    // its own.
    if (keep && handle) memFreeHandle(handle);
    if (!picture) return nullptr;
    return std::make_shared<const dcImage>(dcImage{std::move(picture), true});
}

bool HasAttachedBitmap(memObject* handle) {
    const uint32_t size = handle ? memGetHandleSize(handle) : 0;
    RecordParts parts;
    // A null or empty handle stops at the first test, before anything is dereferenced.
    return size && partsOf(static_cast<const uint8_t*>(memDerefHandle(handle)), size, &parts) &&
           parts.attachedSize;
}

int32_t CopyBitmapHandle(memObject* handle, memObject** first, memObject** attached,
                         bool copyRaw) {
    // Both are cleared at once, because `fail` frees whatever it finds in them.
    if (first) *first = nullptr;
    if (attached) *attached = nullptr;
    if (!first && !attached) return kBitmapBadArgument;
    const uint32_t size = handle ? memGetHandleSize(handle) : 0;
    const uint8_t* b = size ? static_cast<const uint8_t*>(memDerefHandle(handle)) : nullptr;
    if (!b) return kBitmapBadArgument;
    RecordParts parts;
    // A record whose parts cannot be told apart is not refused yet: a raw copy needs no parts.
    const bool known = partsOf(b, size, &parts);
    // Frees what has been made so far, so the caller gets every copy asked for or none.
    auto fail = [&](int32_t code) {
        for (memObject** out : {first, attached})
            if (out && *out) {
                memFreeHandle(*out);
                *out = nullptr;
            }
        return code;
    };
    if (first) {
        // A raw copy takes all bytes, with the attached record and its flag.
        if (copyRaw) {
            *first = handleOf(b, size);
        } else {
            if (!known) return fail(kBitmapUnusable);
            *first = handleOf(b, parts.own);
            if (*first) {
                uint8_t* copy = static_cast<uint8_t*>(memDerefHandle(*first));
                // The format word lies at byte 6, behind three 16-bit fields. Its flag is cleared
                // because the attached record was left out of this copy.
                bmWrite16(copy + 6, uint16_t(bmRead16(copy + 6) & ~bmAttachedFlag));
            }
        }
        if (!*first) return fail(kBitmapNoMemory);
    }
    // A missing attachment is no error: *attached stays NULL and the answer is 0.
    if (attached && known && parts.attachedSize) {
        *attached = handleOf(b + parts.attachedAt, parts.attachedSize);
        if (!*attached) return fail(kBitmapNoMemory);
    }
    return 0;
}

memObject* AttachBitmap(memObject* first, memObject* second) {
    const uint32_t size1 = first ? memGetHandleSize(first) : 0;
    const uint32_t size2 = second ? memGetHandleSize(second) : 0;
    RecordParts a, b;
    // The total is added in 64 bits, so two large records cannot wrap to a small allocation.
    if (!size1 || !size2 ||
        !partsOf(static_cast<const uint8_t*>(memDerefHandle(first)), size1, &a) ||
        !partsOf(static_cast<const uint8_t*>(memDerefHandle(second)), size2, &b) ||
        uint64_t(a.own) + 8 + b.own > UINT32_MAX)
        return nullptr;
    // Only the own data of each record is taken, so earlier attachments are dropped. With 100 and
    // 60 bytes the result has 168: the tag at 100, the length at 104 and the second record at 108.
    memObject* h = memAllocHandle(a.own + 8 + b.own);
    uint8_t* out = h ? static_cast<uint8_t*>(memDerefHandle(h)) : nullptr;
    if (!out) {
        if (h) memFreeHandle(h);
        return nullptr;
    }
    std::memcpy(out, memDerefHandle(first), a.own);
    // Without this flag partsOf would not look for the tag.
    bmWrite16(out + 6, uint16_t(bmRead16(out + 6) | bmAttachedFlag));
    bmWrite32(out + a.own, bmAttachedTag);
    bmWrite32(out + a.own + 4, b.own);
    // Copied with its format as it is. If the second record had an attachment its flag stays set,
    // but no bytes follow its own data, so partsOf finds none.
    std::memcpy(out + a.own + 8, memDerefHandle(second), b.own);
    return h;
}

memObject* ComposeFlippedImages(memObject* first, memObject* second, const dcRect& r,
                                ImageFlips flips) {
    plat::SurfaceRef base = surfaceOfHandle(first);
    // The first picture is required and gives the result its size; without a second one the result
    // is the first as a raw record.
    if (!base) return nullptr;
    if (plat::SurfaceRef top = surfaceOfHandle(second))
        plat::drawScaled(*top, *base, rectToPlat(r), base->bounds(),
                         {flips.horizontal, flips.vertical, true});
    return rawRecordOf(*base);
}

memObject* DifferenceImage(memObject* first, memObject* second, double threshold) {
    plat::SurfaceRef a = surfaceOfHandle(first), b = surfaceOfHandle(second);
    // Both pictures are needed, unlike in ComposeFlippedImages.
    if (!a || !b) return nullptr;
    AGGenerator generator(a, b);
    // A negative threshold asks for the default of 0.013, while 0 is passed on as a real value.
    AGImageRef difference = generator.CreateDiffImage(threshold < 0 ? 0.013 : threshold);
    return difference ? rawRecordOf(*difference) : nullptr;
}
