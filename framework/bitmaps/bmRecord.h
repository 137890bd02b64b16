#pragma once
// The bitmap record: an 8-byte big-endian header (width, height, row bytes,
// format word) followed by the body, plain pixels or a compressed stream.
// This header names the format word's fields and reads and writes the
// header; bmDecode.h unpacks records, bmDraw.h draws them.

#include <cstddef>
#include <cstdint>

constexpr size_t bmHeaderSize = 8;

// Format word fields.
constexpr uint16_t bmDepthMask = 0x0007;    // depth code
constexpr uint16_t bmPaletteFlag = 0x0008;  // a palette block precedes the rows
constexpr uint16_t bmEncodingMask = 0x00F0; // row encoding << 4
constexpr uint16_t bmCompressionMask = 0x0F00;
constexpr uint16_t bmRunRows16Flag = 0x1000; // set on stored 16-bit run-row records
constexpr uint16_t bmPremultipliedFlag = 0x2000;
// A second record follows the record's own data: the tag "tBMP", its
// big-endian 32-bit size and that record.
constexpr uint16_t bmAttachedFlag = 0x8000;
constexpr uint32_t bmAttachedTag = 0x74424D50; // 'tBMP'

// Depth codes.
constexpr uint16_t bmDepth1 = 0;
constexpr uint16_t bmDepth4 = 1;
constexpr uint16_t bmDepth8 = 2;
constexpr uint16_t bmDepth16 = 3;
constexpr uint16_t bmDepth24 = 4;
constexpr uint16_t bmDepth32 = 5;

// Row encodings.
constexpr uint16_t bmRowsPlain = 0;
constexpr uint16_t bmRowsRun8 = 1;
constexpr uint16_t bmRowsRun16 = 3;

// Compressions.
constexpr uint16_t bmCompressNone = 0;
constexpr uint16_t bmCompressLZ = 1;
constexpr uint16_t bmCompressZlib = 3;
constexpr uint16_t bmCompressFramePacked = 4; // the media driver's frame blocks
constexpr uint16_t bmCompressComponent = 15;

// Body offsets of the compressed kinds.
constexpr size_t bmLZStreamOffset = 18;
constexpr size_t bmZlibStreamOffset = 16;
constexpr size_t bmComponentNameOffset = 8;
constexpr size_t bmComponentSizesOffset = 16;
constexpr size_t bmComponentDataOffset = 24;

// The LZ ring: 1024 bytes, writing from 1024 - 66.
constexpr uint32_t bmLZRingSize = 1024;
constexpr uint32_t bmLZRingStart = 958;

constexpr uint16_t bmDepthCode(uint16_t format) {
    return format & bmDepthMask;
}
constexpr uint16_t bmEncoding(uint16_t format) {
    return (format & bmEncodingMask) >> 4;
}
constexpr uint16_t bmCompression(uint16_t format) {
    return (format & bmCompressionMask) >> 8;
}

// Bits per pixel of a depth code as stored (24 for code 4), 0 for 6 and 7.
int bmStoredBits(uint16_t depthCode);
// Bits per pixel as drawing reads them: {1, 4, 8, 16, 32, 32}, 0 for 6 and 7.
int bmDrawBits(uint16_t depthCode);

inline uint16_t bmRead16(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return uint16_t(b[0] << 8 | b[1]);
}
inline uint32_t bmRead32(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}
inline uint16_t bmReadLE16(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return uint16_t(b[0] | b[1] << 8);
}
inline void bmWrite16(void* p, uint16_t v) {
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = uint8_t(v >> 8);
    b[1] = uint8_t(v);
}
inline void bmWrite32(void* p, uint32_t v) {
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = uint8_t(v >> 24);
    b[1] = uint8_t(v >> 16);
    b[2] = uint8_t(v >> 8);
    b[3] = uint8_t(v);
}

// The header's fields in the processor's order.
struct bmHeader {
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t rowBytes = 0;
    uint16_t format = 0;
};

inline bmHeader bmReadHeader(const void* record) {
    const uint8_t* b = static_cast<const uint8_t*>(record);
    return {bmRead16(b), bmRead16(b + 2), bmRead16(b + 4), bmRead16(b + 6)};
}
inline void bmWriteHeader(void* record, const bmHeader& h) {
    uint8_t* b = static_cast<uint8_t*>(record);
    bmWrite16(b, h.width);
    bmWrite16(b + 2, h.height);
    bmWrite16(b + 4, h.rowBytes);
    bmWrite16(b + 6, h.format);
}
