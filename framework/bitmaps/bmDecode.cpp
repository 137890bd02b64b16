#include "framework/bitmaps/bmDecode.h"

#include "framework/graphics/dcGlobals.h"
#include "framework/memory/memory.h"
#include "framework/text/tString.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace {

// An LZ item of 2 bytes gives at most 66 output bytes and costs an eighth
// of a flag byte, so a stream cannot unpack to more than this.
uint64_t lzMaxOutput(uint32_t packedSize) {
    return uint64_t(packedSize) * 34 + 66;
}

// A handle's block and size, for reading a record held in it.
struct Held {
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
};

Held heldRecord(memObject* h) {
    Held r;
    r.size = memGetHandleSize(h);
    if (r.size >= bmHeaderSize) r.bytes = static_cast<uint8_t*>(memDerefHandle(h));
    return r;
}

// The memory layer's code for a failure, never 0.
int32_t memoryFailure() {
    int32_t e = memGetLastError();
    return e ? e : memErrNoMemory;
}

// Replaces the handle's block by the new handle's, then frees the new one
// (now holding the old block).
int32_t adopt(memObject* h, memObject* fresh) {
    if (int32_t e = memExchangeHandles(h, fresh)) {
        memFreeHandle(fresh);
        return e;
    }
    memFreeHandle(fresh);
    return 0;
}

// A new handle of 8 + size bytes starting with the header, compression
// cleared. NULL with the memory code in *error.
memObject* newUnpacked(const bmHeader& header, uint32_t size, int32_t* error) {
    memObject* fresh = memAllocHandle(uint32_t(bmHeaderSize) + size);
    uint8_t* bytes = fresh ? static_cast<uint8_t*>(memDerefHandle(fresh)) : nullptr;
    if (!bytes) {
        *error = memoryFailure();
        if (fresh) memFreeHandle(fresh);
        return nullptr;
    }
    bmHeader h = header;
    h.format &= uint16_t(~bmCompressionMask);
    bmWriteHeader(bytes, h);
    return fresh;
}

// zlib's deflate gives at most about 1032 bytes for one packed byte.
uint64_t zlibMaxOutput(uint32_t packedSize) {
    return uint64_t(packedSize) * 1040 + 1024;
}

// No encoding needs more than this for the picture's size: 4 bytes a pixel
// with 16 bytes of row headers, and a palette block of 256 32-bit entries.
bool sizeFitsPicture(const bmHeader& h, uint64_t unpacked) {
    return unpacked <= uint64_t(h.height) * (4 * uint64_t(h.width) + 16) + 1028;
}

// Plain rows must fill height x row bytes.
bool plainRowsFit(const bmHeader& h, uint64_t bodySize) {
    if (bmEncoding(h.format) != bmRowsPlain) return true;
    return uint64_t(h.height) * h.rowBytes <= bodySize;
}

// The unpacked and packed sizes a packed record states, checked: the packed
// stream (from `streamOffset`) lies in the record, and the unpacked size is
// what the stream could give (`maxOutput`), plain rows need and the picture
// could ever use. 0, dcErrBitmapInvalid for a record too short for its
// sizes, or dcErrBitmapUnpack.
int32_t statedSizes(const Held& rec, const bmHeader& header, size_t streamOffset,
                    uint64_t (*maxOutput)(uint32_t), uint32_t* unpacked, uint32_t* packed) {
    if (rec.size < streamOffset) return dcErrBitmapInvalid;
    *unpacked = bmRead32(rec.bytes + 8);
    *packed = bmRead32(rec.bytes + 12);
    if (uint64_t(*packed) > rec.size - streamOffset || *unpacked > maxOutput(*packed) ||
        !plainRowsFit(header, *unpacked) || !sizeFitsPicture(header, *unpacked) ||
        *unpacked > UINT32_MAX - bmHeaderSize)
        return dcErrBitmapUnpack;
    return 0;
}

int32_t unpackLZ(memObject* h, const Held& rec, const bmHeader& header) {
    uint32_t unpacked = 0, packed = 0;
    if (int32_t e = statedSizes(rec, header, bmLZStreamOffset, lzMaxOutput, &unpacked, &packed))
        return e;
    int32_t error = 0;
    memObject* fresh = newUnpacked(header, unpacked, &error);
    if (!fresh) return error;
    // The handles' blocks do not move while neither is resized.
    uint8_t* out = static_cast<uint8_t*>(memDerefHandle(fresh)) + bmHeaderSize;
    if (bmLZDecode(out, rec.bytes + bmLZStreamOffset, unpacked, packed) != 0) {
        memFreeHandle(fresh);
        return dcErrBitmapUnpack;
    }
    return adopt(h, fresh);
}

int32_t unpackZlib(memObject* h, const Held& rec, const bmHeader& header) {
    uint32_t unpacked = 0, packed = 0;
    if (int32_t e =
            statedSizes(rec, header, bmZlibStreamOffset, zlibMaxOutput, &unpacked, &packed))
        return e;
    int32_t error = 0;
    memObject* fresh = newUnpacked(header, unpacked, &error);
    if (!fresh) return error;
    uint8_t* out = static_cast<uint8_t*>(memDerefHandle(fresh)) + bmHeaderSize;
    uLongf length = unpacked;
    if (uncompress(out, &length, rec.bytes + bmZlibStreamOffset, packed) != Z_OK ||
        !plainRowsFit(header, length)) {
        memFreeHandle(fresh);
        return dcErrBitmapUnpack;
    }
    if (int32_t e = memSetHandleSize(fresh, uint32_t(bmHeaderSize + length))) {
        memFreeHandle(fresh);
        return e;
    }
    return adopt(h, fresh);
}

int32_t unpackComponent(memObject* h, const Held& rec, const bmHeader& header) {
    if (rec.size < bmComponentDataOffset) return dcErrBitmapInvalid;
    char name[9] = {};
    std::memcpy(name, rec.bytes + bmComponentNameOffset, 8);
    const bmDecompressor* entry = nullptr;
    for (const bmDecompressor& d : bmDecompressors()) {
        if (strCompareNoCase(d.name.c_str(), name, 8) == 0) {
            entry = &d;
            break;
        }
    }
    if (!entry) return dcErrNoDecompressor;
    const uint32_t unpacked = bmRead32(rec.bytes + bmComponentSizesOffset);
    const uint32_t packed = bmRead32(rec.bytes + bmComponentSizesOffset + 4);
    if (uint64_t(packed) > rec.size - bmComponentDataOffset || !plainRowsFit(header, unpacked) ||
        !sizeFitsPicture(header, unpacked) || unpacked > UINT32_MAX - bmHeaderSize)
        return dcErrBitmapUnpack;
    uint8_t* source = static_cast<uint8_t*>(memLockHandle(h));
    int32_t error = 0;
    memObject* fresh = newUnpacked(header, unpacked, &error);
    uint8_t* out = fresh ? static_cast<uint8_t*>(memLockHandle(fresh)) : nullptr;
    if (!out) {
        if (fresh) memFreeHandle(fresh);
        memUnlockHandle(h);
        return fresh ? memoryFailure() : error;
    }
    static const uint16_t kBits[8] = {1, 4, 8, 16, 24, 32, 0, 0};
    const bmDecodeRequest request{out + bmHeaderSize,
                                  unpacked,
                                  header.width,
                                  header.height,
                                  kBits[bmDepthCode(header.format)],
                                  header.rowBytes,
                                  source + bmComponentDataOffset,
                                  packed,
                                  entry->parameter};
    const int32_t answer = bmComponentDecode(*entry, request);
    memUnlockHandle(fresh);
    memUnlockHandle(h);
    if (answer != 0) {
        memFreeHandle(fresh);
        return answer;
    }
    return adopt(h, fresh);
}

// 24-bit plain rows r, g, b become 32-bit pixels 0xFF, r, g, b with row
// bytes width x 4; the padding at the end of each source row is dropped.
int32_t widen24(memObject* h, const Held& rec, const bmHeader& header) {
    const uint64_t need = uint64_t(header.height) * header.rowBytes;
    if (header.rowBytes < uint32_t(header.width) * 3 || need > rec.size - bmHeaderSize)
        return dcErrBitmapInvalid;
    const uint32_t rowBytes = uint32_t(header.width) * 4;
    if (rowBytes > 0xFFFF) return dcErrBitmapInvalid;
    int32_t error = 0;
    bmHeader widened = header;
    widened.rowBytes = uint16_t(rowBytes);
    widened.format = uint16_t((header.format & ~bmDepthMask) | bmDepth32);
    memObject* fresh = newUnpacked(widened, rowBytes * header.height, &error);
    if (!fresh) return error;
    // The compression bits were already clear: keep the format as it was.
    uint8_t* out = static_cast<uint8_t*>(memDerefHandle(fresh));
    bmWriteHeader(out, widened);
    out += bmHeaderSize;
    const uint8_t* in = rec.bytes + bmHeaderSize;
    for (uint32_t y = 0; y < header.height; ++y) {
        const uint8_t* s = in + size_t(y) * header.rowBytes;
        for (uint32_t x = 0; x < header.width; ++x, s += 3, out += 4) {
            out[0] = 0xFF;
            out[1] = s[0];
            out[2] = s[1];
            out[3] = s[2];
        }
    }
    return adopt(h, fresh);
}

int32_t normalise(memObject* h) {
    const Held rec = heldRecord(h);
    if (!rec.bytes) return dcErrBitmapInvalid;
    const bmHeader header = bmReadHeader(rec.bytes);
    const uint16_t depth = bmDepthCode(header.format), rows = bmEncoding(header.format);
    if (depth == bmDepth16 && rows == bmRowsRun16 && (header.format >> 12) == 1) {
        bmWrite16(rec.bytes + 6, uint16_t(header.format & ~bmRunRows16Flag));
        return 0;
    }
    if (depth == bmDepth24 && rows == bmRowsPlain && !(header.format & bmRunRows16Flag))
        return widen24(h, rec, header);
    return 0;
}

} // namespace

int bmStoredBits(uint16_t code) {
    static const int kBits[8] = {1, 4, 8, 16, 24, 32, 0, 0};
    return kBits[code & 7];
}

int bmDrawBits(uint16_t code) {
    static const int kBits[8] = {1, 4, 8, 16, 32, 32, 0, 0};
    return kBits[code & 7];
}

uint32_t bmGetDataSize(const void* record) {
    if (!record) {
        dcSetLastError(dcErrBitmapInvalid);
        return 0;
    }
    const uint8_t* b = static_cast<const uint8_t*>(record);
    const bmHeader h = bmReadHeader(b);
    if (h.width == 0 || h.height == 0) {
        dcSetLastError(dcErrBitmapInvalid);
        return 0;
    }
    uint64_t size;
    switch (bmCompression(h.format)) {
    case bmCompressNone:
        size = bmHeaderSize + uint64_t(h.height) * h.rowBytes;
        break;
    case bmCompressLZ:
        size = uint64_t(bmRead32(b + 12)) + bmLZStreamOffset;
        break;
    case bmCompressZlib:
        size = uint64_t(bmRead32(b + 12)) + bmZlibStreamOffset;
        break;
    case bmCompressComponent:
        size = uint64_t(bmRead32(b + 20)) + bmComponentDataOffset;
        break;
    default:
        dcSetLastError(dcErrBitmapInvalid);
        return 0;
    }
    if (size > UINT32_MAX) {
        dcSetLastError(dcErrBitmapInvalid);
        return 0;
    }
    dcSetLastError(0);
    return uint32_t(size);
}

// LZ stream: flag bytes whose bits, lowest first, tell a literal (1) or a
// match (0) of two bytes w = b0 + 256 b1 copying (w >> 10) + 3 bytes from
// ring position w & 0x3FF. Output byte k sits at ring position 958 + k, so
// a match reads the output itself; ring bytes not yet written are 0.
int32_t bmLZDecode(uint8_t* out, const uint8_t* in, uint32_t unpackedSize, uint32_t packedSize) {
    const uint8_t* const inEnd = in + packedSize;
    uint32_t k = 0;
    while (k < unpackedSize) {
        if (in == inEnd) return dcErrBitmapUnpack;
        const uint8_t flags = *in++;
        if (flags == 0xFF && unpackedSize - k >= 8 && inEnd - in >= 8) {
            std::memcpy(out + k, in, 8);
            in += 8;
            k += 8;
            continue;
        }
        for (int bit = 0; bit < 8 && k < unpackedSize; ++bit) {
            if (flags & (1 << bit)) {
                if (in == inEnd) return dcErrBitmapUnpack;
                out[k++] = *in++;
                continue;
            }
            if (inEnd - in < 2) return dcErrBitmapUnpack;
            const uint32_t w = uint32_t(in[0]) | uint32_t(in[1]) << 8;
            in += 2;
            uint32_t length = (w >> 10) + 3;
            if (length > unpackedSize - k) length = unpackedSize - k;
            // Distance back to the output byte at that ring position.
            uint32_t back = (bmLZRingStart + k - (w & 0x3FF)) & (bmLZRingSize - 1);
            if (back == 0) back = bmLZRingSize;
            int64_t from = int64_t(k) - back;
            if (from >= 0 && back >= length) {
                std::memcpy(out + k, out + from, length);
                k += length;
                continue;
            }
            for (uint32_t i = 0; i < length; ++i, ++from)
                out[k++] = from < 0 ? 0 : out[from];
        }
    }
    return 0;
}

int32_t bmDecompress(memObject* h) {
    const Held rec = h ? heldRecord(h) : Held{};
    if (!rec.bytes) return dcSetLastError(dcErrBitmapInvalid);
    const bmHeader header = bmReadHeader(rec.bytes);
    if (header.width == 0 || header.height == 0) return dcSetLastError(dcErrBitmapInvalid);
    int32_t e = 0;
    switch (bmCompression(header.format)) {
    case bmCompressNone:
        break;
    case bmCompressLZ:
        e = unpackLZ(h, rec, header);
        break;
    case bmCompressZlib:
        e = unpackZlib(h, rec, header);
        break;
    case bmCompressComponent:
        e = unpackComponent(h, rec, header);
        break;
    default:
        // The media driver unpacks its own frame blocks before they get
        // here; any other code is a record this layer cannot read.
        e = dcErrBitmapInvalid;
        break;
    }
    if (e == 0) e = normalise(h);
    return dcSetLastError(e);
}

void* bmInflateCopy(const void* record, size_t size) {
    if (!record || size < bmHeaderSize) return nullptr;
    const uint8_t* b = static_cast<const uint8_t*>(record);
    const bmHeader h = bmReadHeader(b);
    if (h.width == 0 || h.height == 0) return nullptr;
    if (bmCompression(h.format) != bmCompressZlib) return const_cast<void*>(record);
    if (size < bmZlibStreamOffset) return nullptr;
    const uint32_t unpacked = bmRead32(b + 8), packed = bmRead32(b + 12);
    if (uint64_t(packed) > size - bmZlibStreamOffset || !plainRowsFit(h, unpacked) ||
        unpacked > zlibMaxOutput(packed) || !sizeFitsPicture(h, unpacked))
        return nullptr;
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(bmHeaderSize + size_t(unpacked)));
    if (!copy) return nullptr;
    bmHeader plain = h;
    plain.format &= uint16_t(~bmCompressionMask);
    bmWriteHeader(copy, plain);
    uLongf length = unpacked;
    if (uncompress(copy + bmHeaderSize, &length, b + bmZlibStreamOffset, packed) != Z_OK ||
        !plainRowsFit(h, length)) {
        std::free(copy);
        return nullptr;
    }
    return copy;
}

std::vector<bmDecompressor>& bmDecompressors() {
    static std::vector<bmDecompressor>* list = new std::vector<bmDecompressor>();
    return *list;
}

int32_t bmComponentDecode(const bmDecompressor&, const bmDecodeRequest&) {
    return -1;
}
