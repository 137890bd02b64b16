// WAVE files: the check and the rewrite as an AIFF form. RIFF numbers are
// little-endian.

#include "vdriver/sound/vdSoundForms.h"

#include "platform/audio/AudioFormat.h"

#include <algorithm>
#include <cstring>

namespace vdsound {

namespace {

// The last field vdWaveCheck reads from this part is the two bytes at offset 14, so 16 bytes cover
// every fixed read.
constexpr size_t kFmtMinBytes = 16;   // format tag to bits per sample
constexpr size_t kFmtAdpcmBytes = 20; // + extra size and samples per block
constexpr int kAdpcmCodeBits = 4;

bool rateUsable(uint32_t rate) {
    // The limits are cast so the comparison stays unsigned; a rate of 0xFFFFFFFF is then too high,
    // not negative.
    return rate >= uint32_t(plat::AudioFormat::kMinRate) &&
           rate <= uint32_t(plat::AudioFormat::kMaxRate);
}

// Frames per block when the format does not say: the header's two samples
// and two codes per byte per channel.
size_t defaultSamplesPerBlock(size_t blockAlign, int channels) {
    // With a 7-byte mono header and 256-byte blocks this gives (256 - 7) * 2 / 1 + 2 = 500. A
    // block no longer than its header gives 0, and the test also keeps the unsigned subtraction
    // from wrapping.
    const size_t header = msAdpcmHeaderBytes(channels);
    return blockAlign > header ? (blockAlign - header) * 2 / size_t(channels) + 2 : 0;
}

} // namespace

// Fills *out only once a data chunk is found. Every earlier failure leaves the caller's record as
// it was, while kvdImportShortData comes with a filled record, so the part that is there can still
// be converted.
uint16_t vdWaveCheck(std::span<const uint8_t> image, WaveInfo* out) {
    if (image.size() < 12 || be32(image.data()) != tag("RIFF") ||
        be32(image.data() + 8) != tag("WAVE"))
        return kvdImportNotSound;
    WaveInfo info;
    Chunk fmt;
    if (!findChunk(image, ByteOrder::little, tag("fmt "), &fmt) || fmt.available < kFmtMinBytes)
        return kvdImportNoFmt;
    const uint8_t* f = image.data() + fmt.body;
    info.format = le16(f);
    info.channels = le16(f + 2);
    info.rate = le32(f + 4);
    const size_t blockAlign = le16(f + 12);
    info.bits = le16(f + 14);
    if (info.format != kWaveFormatPcm && info.format != kWaveFormatMsAdpcm)
        return kvdImportBadFormat;
    // The channel count has to be settled here, because defaultSamplesPerBlock and vdWaveToAiff
    // both divide by it.
    if (info.channels < 1 || info.channels > 2 || !rateUsable(info.rate)) return kvdImportBadFormat;
    if (info.format == kWaveFormatPcm) {
        if (info.bits < 1 || info.bits > 32) return kvdImportBadFormat;
    } else {
        if (info.bits != kAdpcmCodeBits) return kvdImportBadFormat;
        info.adpcm.channels = info.channels;
        info.adpcm.blockAlign = blockAlign;
        // The stored count is used only when the chunk reaches it and the extra size says at least
        // two bytes follow. Otherwise it is worked out from the block length, and the layout check
        // below judges the result, 0 included.
        info.adpcm.samplesPerBlock = fmt.available >= kFmtAdpcmBytes && le16(f + 16) >= 2
                                         ? le16(f + 18)
                                         : defaultSamplesPerBlock(blockAlign, info.channels);
        if (!msAdpcmLayoutValid(info.adpcm)) return kvdImportBadFormat;
    }
    Chunk fact;
    // This chunk is optional: when it is missing or under four bytes the file is still accepted,
    // and the PCM length then comes from the data alone.
    if (findChunk(image, ByteOrder::little, tag("fact"), &fact) && fact.available >= 4) {
        info.hasFact = true;
        info.factFrames = le32(image.data() + fact.body);
    }
    if (!findChunk(image, ByteOrder::little, tag("data"), &info.data)) return kvdImportNoData;
    *out = info;
    return info.data.truncated() ? kvdImportShortData : kvdImportDone;
}

namespace {

// FORM, COMM and SSND headers for `frames` frames of `bits`-bit samples,
// the form sized for them (a pad byte after an odd sample length). The
// samples start at the returned offset.
size_t beginAiffForm(std::vector<uint8_t>& aiff, int channels, uint32_t frames, int bits,
                     uint32_t rate) {
    // 12 bytes of FORM header, 26 of COMM (8 + 18) and 16 of SSND (8, then offset and block size)
    // make 54.
    constexpr size_t kSamplesAt = 54;
    const size_t dataBytes = size_t(frames) * size_t(channels) * size_t(bits / 8);
    // Three mono 8-bit frames take 54 + 3 + 1 = 58 bytes: the FORM length is 50 and the SSND
    // length 11, which leaves out the pad byte. The zero fill supplies the pad and the SSND fields
    // not written below.
    aiff.assign(kSamplesAt + dataBytes + (dataBytes & 1), 0);
    uint8_t* p = aiff.data();
    putBE32(p, tag("FORM"));
    putBE32(p + 4, uint32_t(aiff.size() - 8));
    putBE32(p + 8, tag("AIFF"));
    putBE32(p + 12, tag("COMM"));
    putBE32(p + 16, 18);
    putBE16(p + 20, uint16_t(channels));
    putBE32(p + 22, frames);
    putBE16(p + 26, uint16_t(bits));
    writeExtendedRate(p + 28, rate);
    putBE32(p + 38, tag("SSND"));
    putBE32(p + 42, uint32_t(dataBytes + 8));
    // Offset and block size stay 0.
    return kSamplesAt;
}

// Dividing the limit, not multiplying the frames, keeps the test from overflowing. The channel
// count must not be 0.
bool tooLarge(size_t frames, int channels) {
    return frames > kMaxImportSamples / size_t(channels);
}

} // namespace

// Takes samples in the machine's own byte order, and 8-bit ones already signed, since those are
// copied as they are. Bits must be at least 8 and channels at least 1, or frameBytes is 0 and the
// division fails. Leftover bytes short of a whole frame are dropped.
uint16_t vdSamplesToAiff(const uint8_t* samples, size_t byteCount, int bits, int channels,
                         uint32_t rate, std::vector<uint8_t>& aiff) {
    const size_t frameBytes = size_t(channels) * size_t(bits / 8);
    const size_t frames = byteCount / frameBytes;
    if (frames == 0) return kvdImportEmpty;
    if (tooLarge(frames, channels)) return kvdImportNoMemory;
    const size_t at = beginAiffForm(aiff, channels, uint32_t(frames), bits, rate);
    uint8_t* out = aiff.data() + at;
    if (bits == 8) {
        std::copy(samples, samples + frames * frameBytes, out);
        return kvdImportDone;
    }
    for (size_t i = 0; i < frames * size_t(channels); ++i) {
        int16_t s;
        // Copying through memcpy lets the samples start at an odd address.
        std::memcpy(&s, samples + 2 * i, 2);
        putBE16(out + 2 * i, uint16_t(s));
    }
    return kvdImportDone;
}

uint16_t vdWaveToAiff(std::span<const uint8_t> image, const WaveInfo& wave,
                      std::vector<uint8_t>& aiff) {
    const std::span<const uint8_t> data = image.subspan(wave.data.body, wave.data.available);
    const int channels = wave.channels;
    if (wave.format == kWaveFormatMsAdpcm) {
        // Rounds up so a partial last block counts: 600 bytes in 256-byte blocks make 3. The size
        // is judged on this estimate before any memory is reserved, but the form is sized from the
        // frames really decoded.
        const size_t blocks = (data.size() + wave.adpcm.blockAlign - 1) / wave.adpcm.blockAlign;
        if (tooLarge(blocks * wave.adpcm.samplesPerBlock, channels)) return kvdImportNoMemory;
        std::vector<int16_t> decoded;
        decoded.reserve(blocks * wave.adpcm.samplesPerBlock * size_t(channels));
        const bool whole = vdMsAdpcmDecode(data, wave.adpcm, decoded);
        const size_t frames = decoded.size() / size_t(channels);
        if (frames == 0) return kvdImportEmpty;
        const size_t at = beginAiffForm(aiff, channels, uint32_t(frames), 16, wave.rate);
        uint8_t* out = aiff.data() + at;
        for (size_t i = 0; i < decoded.size(); ++i)
            putBE16(out + 2 * i, uint16_t(decoded[i]));
        return whole ? kvdImportDone : kvdImportShortData;
    }

    // PCM: unsigned 8-bit samples become signed; wider ones, little-endian,
    // keep their top 16 bits, big-endian.
    const size_t sampleBytes = size_t(wave.bits + 7) / 8;
    size_t frames = data.size() / (sampleBytes * size_t(channels));
    // The fact count can only shorten the sound. With 1000 frames of data, 900 gives 900 and 2000
    // still gives 1000.
    if (wave.hasFact && wave.factFrames < frames) frames = wave.factFrames;
    if (frames == 0) return kvdImportEmpty;
    if (tooLarge(frames, channels)) return kvdImportNoMemory;
    const int bits = sampleBytes == 1 ? 8 : 16;
    const size_t at = beginAiffForm(aiff, channels, uint32_t(frames), bits, wave.rate);
    uint8_t* out = aiff.data() + at;
    const size_t count = frames * size_t(channels);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = data.data() + i * sampleBytes;
        if (sampleBytes == 1) {
            // Moves the midpoint from 128 to 0: 0 becomes -128, 128 becomes 0 and 255 becomes 127.
            out[i] = uint8_t(s[0] - 128);
        } else {
            // The most significant byte is stored last, so the 24-bit bytes 56 34 12 (hex) come
            // out as 12 34 and the lowest is dropped.
            out[2 * i] = s[sampleBytes - 1];
            out[2 * i + 1] = s[sampleBytes - 2];
        }
    }
    return kvdImportDone;
}

} // namespace vdsound
