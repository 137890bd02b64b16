// AIFF forms: the check, and the 80-bit extended numbers of their rates.
// AIFF numbers are big-endian.

#include "vdriver/sound/vdSoundForms.h"

#include "platform/audio/AudioFormat.h"

#include <algorithm>
#include <cmath>

namespace vdsound {

namespace {
constexpr size_t kCommBytes = 18;      // channels, frames, sample size, rate
constexpr size_t kCommAifcBytes = 22;  // + compression type
constexpr size_t kSsndHeaderBytes = 8; // offset, block size
constexpr int kExtendedBias = 16383;
} // namespace

// For 44100 (0xAC44) the highest set bit is 15, so the exponent field is 16398 and the mantissa is
// 0xAC44 shifted left by 48. Rate 0 returns early as ten zero bytes, because __builtin_clz is
// undefined for 0.
void writeExtendedRate(uint8_t* p, uint32_t rate) {
    std::fill(p, p + 10, uint8_t(0));
    if (rate == 0) return;
    // rate = mantissa x 2^(exponent - 16383 - 63), the mantissa's top bit set.
    const int top = 31 - __builtin_clz(rate);
    putBE16(p, uint16_t(kExtendedBias + top));
    const uint64_t mantissa = uint64_t(rate) << (63 - top);
    putBE32(p + 2, uint32_t(mantissa >> 32));
    putBE32(p + 6, uint32_t(mantissa));
}

// Reverses writeExtendedRate: the exponent field 16398 becomes -48, which scales the stored
// mantissa back to 44100. Negative numbers, zero and results outside 1 to 2147483647 all give 0.
uint32_t readExtendedRate(const uint8_t* p) {
    const uint16_t signAndExponent = be16(p);
    const uint64_t mantissa = uint64_t(be32(p + 2)) << 32 | be32(p + 6);
    if ((signAndExponent & 0x8000) || mantissa == 0) return 0;
    const int exponent = int(signAndExponent & 0x7FFF) - kExtendedBias - 63;
    if (exponent > 0) return 0; // 2^63 and more
    const double value = std::round(std::ldexp(double(mantissa), exponent));
    return value >= 1 && value <= 2147483647.0 ? uint32_t(value) : 0;
}

// Maps -127..127 linearly onto -32768..32767, and pins -128 to -32768. An input of 0 works out at
// -0.5, which std::round takes away from zero to -1.
int16_t widenSample8(int8_t s) {
    const double unit = double(s) / 127.0;
    if (unit < -1.0) return -32768;
    return int16_t(std::round((unit + 1.0) * 32767.5 - 32768.0));
}

// Counts whole frames only: 1001 bytes at 4 bytes per frame give 250, capped by the count from
// COMM. The division needs a nonzero channel count, which vdAiffCheck establishes before it fills
// its result.
uint32_t AiffInfo::usableFrames() const {
    const size_t frameBytes = size_t(bytesPerSample()) * size_t(channels);
    const size_t present = sampleBytes / frameBytes;
    return present < frames ? uint32_t(present) : frames;
}

// The result is left untouched until both chunks are accepted. It is then filled even when
// kvdImportShortData is returned, so usableFrames() can tell how much is there.
uint16_t vdAiffCheck(std::span<const uint8_t> image, AiffInfo* out) {
    if (image.size() < 12 || be32(image.data()) != tag("FORM")) return kvdImportNotSound;
    const uint32_t formType = be32(image.data() + 8);
    if (formType != tag("AIFF") && formType != tag("AIFC")) return kvdImportNotSound;
    Chunk comm;
    if (!findChunk(image, ByteOrder::big, tag("COMM"), &comm) || comm.available < kCommBytes)
        return kvdImportNoComm;
    const uint8_t* c = image.data() + comm.body;
    AiffInfo info;
    info.channels = be16(c);
    info.frames = be32(c + 2);
    info.sampleBits = be16(c + 6);
    info.rate = readExtendedRate(c + 8);
    // AIFF-C forms are taken only with uncompressed big-endian samples.
    if (formType == tag("AIFC")) {
        if (comm.available < kCommAifcBytes) return kvdImportNoComm;
        const uint32_t compression = be32(c + 18);
        if (compression != tag("NONE") && compression != tag("twos")) return kvdImportBadFormat;
    }
    if (info.channels < 1 || info.channels > 2 || info.sampleBits < 1 || info.sampleBits > 32 ||
        info.rate < uint32_t(plat::AudioFormat::kMinRate) ||
        info.rate > uint32_t(plat::AudioFormat::kMaxRate))
        return kvdImportBadFormat;

    Chunk ssnd;
    if (!findChunk(image, ByteOrder::big, tag("SSND"), &ssnd) || ssnd.available < kSsndHeaderBytes)
        return kvdImportNoSsnd;
    const uint32_t offset = be32(image.data() + ssnd.body);
    const size_t start = kSsndHeaderBytes + size_t(offset);
    // The offset comes from the file and may exceed the chunk; the minimum keeps the sample
    // position within the image, and sampleBytes is then 0.
    info.samples = ssnd.body + std::min(start, ssnd.available);
    info.sampleBytes = start < ssnd.available ? ssnd.available - start : 0;
    *out = info;
    // The samples must hold COMM's frames, by the chunk's size and by the
    // bytes really there.
    const uint64_t needed =
        uint64_t(info.frames) * uint64_t(info.bytesPerSample()) * uint64_t(info.channels);
    // An SSND size of 108 with offset 0 states 100 sample bytes. An offset past the stated size
    // counts as none instead of wrapping.
    const uint64_t stated = ssnd.size >= start ? ssnd.size - start : 0;
    return (stated < needed || info.sampleBytes < needed) ? kvdImportShortData : kvdImportDone;
}

} // namespace vdsound
