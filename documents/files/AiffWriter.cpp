/*
 * Builds a complete AIFF file in one byte vector, every number big-endian, and hands it to
 * writeFileSafely in a single call, so the chunk sizes must be worked out from the sample count
 * before the first byte goes in.
 */
#include "documents/files/AiffWriter.h"

#include "platform/core/SafeFile.h"
#include "platform/core/Status.h"


namespace Pictorion {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// A positive whole rate as an 80-bit IEEE extended number: sign and a
// 15-bit exponent biased by 16383, then a 64-bit mantissa with its leading
// one explicit.
void putExtended(std::vector<uint8_t>& out, uint32_t rate) {
    int exponent = 31;
    uint64_t mantissa = rate;
    while (!(mantissa & (uint64_t(1) << 31))) {
        mantissa <<= 1;
        --exponent;
    }
    put16(out, uint32_t(16383 + exponent));
    mantissa <<= 32;
    put32(out, uint32_t(mantissa >> 32));
    put32(out, uint32_t(mantissa));
}

} // namespace

int32_t WriteAiffFile(const fileSpec& file, const std::vector<int16_t>& samples, int channels,
                      int rate) {
    if (!file.isValid() || channels <= 0 || rate <= 0) return plat::kStatusParam;
    const uint64_t frames = samples.size() / size_t(channels);
    // Only whole frames are written: 5 samples in 2 channels give 2 frames, and the fifth sample
    // is dropped.
    const uint64_t count = frames * uint64_t(channels);
    const uint64_t dataBytes = count * 2;
    // Keeps the chunk sizes below, which add at most 46 bytes, within 31 bits.
    if (dataBytes > 0x7FFFFF00u) return plat::kStatusDiskFull;
    std::vector<uint8_t> out;
    out.reserve(size_t(dataBytes) + 54);
    putTag(out, "FORM");
    put32(out, uint32_t(4 + 26 + 16 + dataBytes));
    putTag(out, "AIFF");
    putTag(out, "COMM");
    put32(out, 18);
    put16(out, uint32_t(channels));
    put32(out, uint32_t(frames));
    put16(out, 16);
    putExtended(out, uint32_t(rate));
    putTag(out, "SSND");
    put32(out, uint32_t(8 + dataBytes));
    put32(out, 0); // offset
    put32(out, 0); // block size
    for (uint64_t i = 0; i < count; ++i)
        put16(out, uint16_t(samples[size_t(i)]));
    return plat::writeFileSafely(file.path(), out);
}

} // namespace Pictorion
