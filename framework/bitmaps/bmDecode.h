#pragma once
// Unpacking bitmap records: sizes, the sliding-window LZ decoder, zlib, the
// decompressor components, and the normalisation after unpacking. Records
// come from files: every size and run length is checked against the
// buffers, and a malformed record is refused, never written past.

#include "framework/bitmaps/bmRecord.h"
#include "framework/memory/memObject.h"

#include <cstdint>
#include <string>
#include <vector>

// The size of the whole record: 8 + height x row bytes (none), packed size
// + 18 (LZ), + 16 (zlib), + 24 (component). 0 with 10851 for NULL, a zero
// width or height, or another compression; sets 0 otherwise.
uint32_t bmGetDataSize(const void* record);

// Unpacks the record in the handle in place and normalises it (16-bit run
// rows lose their stored flag, 24-bit rows widen to 32 bits). 0, or 10851
// for an invalid or unknown record, 10850 when unpacking fails, 10874 for
// an unregistered decompressor, -1 from a registered one, or the memory
// layer's code. On failure the handle keeps the record it held. Sets the
// graphics layer's last error.
int32_t bmDecompress(memObject* handle);

// For a zlib record of `size` bytes, a new malloc'd block holding the
// unpacked record (freed with free); the record itself for any other
// compression; NULL for NULL, zero width or height, a record shorter than
// its sizes, no memory or a zlib error.
void* bmInflateCopy(const void* record, size_t size);

// Decodes an LZ stream into exactly `unpackedSize` output bytes, reading at
// most `packedSize` input bytes. 0, or 10850 when the input ends first.
int32_t bmLZDecode(uint8_t* output, const uint8_t* packed, uint32_t unpackedSize,
                   uint32_t packedSize);

// Registered decompressor components: the list graphics start-up builds
// from the profile section "Graphics.Decompressors".
struct bmDecompressor {
    std::string name; // compared without case over at most 8 characters
    void* component = nullptr;
    int32_t parameter = 0;
};
std::vector<bmDecompressor>& bmDecompressors();

// The request handed to a decompressor component.
struct bmDecodeRequest {
    void* output;
    uint32_t unpackedSize;
    uint16_t width;
    uint16_t height;
    uint16_t depthBits;
    uint32_t rowBytes;
    const void* packed;
    uint32_t packedSize;
    int32_t parameter;
};
// Components take no requests here: the answer is -1.
int32_t bmComponentDecode(const bmDecompressor& entry, const bmDecodeRequest& request);
