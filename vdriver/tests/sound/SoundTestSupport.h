/*
 * Builds sound files from the inside out: a signal is sampled, the samples are encoded into chunk
 * bodies, and riff or form wraps these and fills in the outer size last. In the other direction
 * readContainer walks an imported container and decodes its 4-bit codes into 16-bit samples. A
 * test brings its source to the same width with as16 and hands both to snrDb, since the coding is
 * lossy and the samples cannot be compared for equality.
 */
#pragma once
// Helpers of the sound import tests: WAVE and AIFF files built in memory,
// test signals, a reader of the sound container that decodes it the way the
// sound layer does, and the signal-to-noise ratio.

#include "vdriver/sound/soundBytes.h"
#include "vdriver/sound/vdImaAdpcm.h"
#include "vdriver/sound/vdSoundForms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace soundtest {

using Bytes = std::vector<uint8_t>;

// Values arrive as uint32_t, so negative samples keep their two's complement low bytes: -2 in two
// bytes gives FE FF.
inline void appendLE(Bytes& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
inline void appendBE(Bytes& b, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}
inline void appendTag(Bytes& b, const char* t) {
    b.insert(b.end(), t, t + 4);
}

// A chunk of a RIFF (little-endian) or FORM (big-endian) file, padded to even.
inline void appendChunk(Bytes& b, const char* id, const Bytes& body, bool bigEndian,
                        uint32_t statedSize = UINT32_MAX) {
    appendTag(b, id);
    const uint32_t size = statedSize == UINT32_MAX ? uint32_t(body.size()) : statedSize;
    bigEndian ? appendBE(b, size, 4) : appendLE(b, size, 4);
    b.insert(b.end(), body.begin(), body.end());
    // The pad byte follows the real length and is not counted in the size field: a 5-byte body
    // states 5 and takes 6. Passing statedSize changes the header alone.
    if (body.size() & 1) b.push_back(0);
}

// Sample i of a test signal in -1..1: two tones and a little deterministic
// noise, different per channel.
inline double signal(size_t i, int channel, int rate) {
    const double t = double(i) / rate;
    uint32_t h = uint32_t(i * 2654435761u + uint32_t(channel) * 40503u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Noise stays within 0.01 either way, so the sum cannot exceed 0.66 and never clips. It comes
    // from a hash of index and channel, which makes runs repeatable.
    const double noise = (double(h & 0xFFFF) / 65535.0 - 0.5) * 0.02;
    return 0.45 * std::sin(2 * M_PI * (330.0 + 110 * channel) * t) +
           0.2 * std::sin(2 * M_PI * 1250.0 * t + channel) + noise;
}

// Interleaved integer samples of `bits` (8, 16, 24 or 32), as signed values.
inline std::vector<int32_t> testSamples(size_t frames, int channels, int rate, int bits) {
    std::vector<int32_t> out;
    const double full = std::ldexp(1.0, bits - 1) - 1;
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out.push_back(int32_t(std::lround(signal(i, c, rate) * full)));
    return out;
}

// The 16-bit samples the import should see of those samples: 8-bit ones
// widened, wider ones cut to their top 16 bits.
inline std::vector<int16_t> as16(const std::vector<int32_t>& s, int bits) {
    // The shift keeps the top bits without rounding: the 24-bit value 0x123456 becomes 0x1234.
    std::vector<int16_t> out;
    for (int32_t v : s)
        out.push_back(bits == 8    ? vdsound::widenSample8(int8_t(v))
                      : bits == 16 ? int16_t(v)
                                   : int16_t(v >> (bits - 16)));
    return out;
}

inline Bytes fmtBody(uint16_t format, int channels, uint32_t rate, int bits) {
    Bytes f;
    // Sample widths are rounded up to whole bytes, so 12-bit stereo has a block of 4 bytes.
    const int blockAlign = channels * ((bits + 7) / 8);
    appendLE(f, format, 2);
    appendLE(f, uint32_t(channels), 2);
    appendLE(f, rate, 4);
    appendLE(f, rate * uint32_t(blockAlign), 4);
    appendLE(f, uint32_t(blockAlign), 2);
    appendLE(f, uint32_t(bits), 2);
    return f;
}

inline Bytes pcmWaveData(const std::vector<int32_t>& samples, int bits) {
    Bytes d;
    for (int32_t v : samples) {
        // WAVE stores 8-bit samples unsigned around 128, so -128 becomes 0 and 0 becomes 128;
        // wider ones are signed.
        if (bits == 8)
            d.push_back(uint8_t(v + 128));
        else
            appendLE(d, uint32_t(v), bits / 8);
    }
    return d;
}

// A RIFF file of the chunks, its RIFF size exact.
inline Bytes riff(const std::vector<std::pair<std::string, Bytes>>& chunks) {
    Bytes b;
    appendTag(b, "RIFF");
    appendLE(b, 0, 4);
    appendTag(b, "WAVE");
    for (const auto& [id, body] : chunks)
        appendChunk(b, id.c_str(), body, false);
    const uint32_t size = uint32_t(b.size() - 8);
    std::memcpy(b.data() + 4, &size, 4);
    return b;
}

inline Bytes pcmWave(const std::vector<int32_t>& samples, int channels, uint32_t rate, int bits) {
    return riff({{"fmt ", fmtBody(1, channels, rate, bits)}, {"data", pcmWaveData(samples, bits)}});
}

inline Bytes commBody(int channels, uint32_t frames, int bits, uint32_t rate) {
    Bytes c;
    appendBE(c, uint32_t(channels), 2);
    appendBE(c, frames, 4);
    appendBE(c, uint32_t(bits), 2);
    // The rate is a 10-byte extended float at offset 8, after 2 + 4 + 2 bytes; the room has to
    // exist before it is written.
    c.resize(c.size() + 10);
    vdsound::writeExtendedRate(c.data() + 8, rate);
    return c;
}

inline Bytes ssndBody(const std::vector<int32_t>& samples, int bits, uint32_t offset = 0) {
    Bytes s;
    appendBE(s, offset, 4);
    appendBE(s, 0, 4);
    // Filler between header and samples, so a reader that ignores the offset would take 0xEE bytes
    // for sound.
    s.resize(s.size() + offset, 0xEE);
    for (int32_t v : samples)
        appendBE(s, uint32_t(v), bits / 8);
    return s;
}

inline Bytes form(const std::vector<std::pair<std::string, Bytes>>& chunks,
                  const char* type = "AIFF") {
    Bytes b;
    appendTag(b, "FORM");
    appendBE(b, 0, 4);
    appendTag(b, type);
    for (const auto& [id, body] : chunks)
        appendChunk(b, id.c_str(), body, true);
    vdsound::putBE32(b.data() + 4, uint32_t(b.size() - 8));
    return b;
}

inline Bytes pcmAiff(const std::vector<int32_t>& samples, int channels, uint32_t rate, int bits) {
    const uint32_t frames = uint32_t(samples.size() / size_t(channels));
    return form(
        {{"COMM", commBody(channels, frames, bits, rate)}, {"SSND", ssndBody(samples, bits)}});
}

// The container as the sound layer reads it: chunks walked from offset 12 up
// to the first 'Data'; the samples begin 28 bytes after that chunk's start
// and count its size field less 28.
struct Decoded {
    // Becomes true only after every check has passed. On a refusal error names the check, while
    // header fields read before it stay filled in.
    bool ok = false;
    std::string error;
    uint32_t rate = 0, frames = 0;
    int bits = 0, channels = 0, encoding = -1;
    uint16_t loopCount = 0;
    uint32_t loopStart = 0, loopEnd = 0;
    struct Checkpoint {
        uint32_t frame;
        vdsound::ImaState state[2];
    };
    std::vector<Checkpoint> checkpoints;
    size_t sampleBytes = 0;
    std::vector<int16_t> samples; // interleaved
};

// The decoder's difference for step s and code n: s / 8, plus s for bit 2,
// s / 2 for bit 1, s / 4 for bit 0, negated for bit 3.
inline int difference(int index, uint8_t code) {
    const int s = vdsound::kImaStepTable[index];
    // Each shift drops its remainder on its own: s 7 with code 7 gives 0 + 7 + 3 + 1 = 11, where 7
    // * 15 / 8 in one step would give 13.
    int d = s >> 3;
    if (code & 4) d += s;
    if (code & 2) d += s >> 1;
    if (code & 1) d += s >> 2;
    return (code & 8) ? -d : d;
}

struct DecoderChannel {
    int predictor = 0;
    int index = 0;
    int16_t decode(uint8_t code) {
        // The difference for this code uses the old index, so the predictor must be updated before
        // the index. Clamping the index to 0..88 keeps it inside the step table.
        predictor = std::clamp(predictor + difference(index, code), -32768, 32767);
        index = std::clamp(index + vdsound::kImaIndexTable[code & 7], 0, 88);
        return int16_t(predictor);
    }
};

inline Decoded readContainer(const uint8_t* p, size_t size) {
    using vdsound::be16;
    using vdsound::be32;
    Decoded out;
    if (size < 12 || be32(p) != vdsound::tag("QRVK") || be32(p + 8) != vdsound::tag("WAVE")) {
        out.error = "not a container";
        return out;
    }
    size_t at = 12;
    size_t dataAt = 0;
    while (at + 8 <= size) {
        const uint32_t id = be32(p + at), chunkSize = be32(p + at + 4);
        if (id == vdsound::tag("Data")) {
            // Data ends the walk, so checkpoints are found only in chunks before it.
            dataAt = at;
            break;
        }
        if (id == vdsound::tag("ADPC")) {
            const uint8_t* a = p + at + 8;
            const int count = be16(a), k = be16(a + 2);
            for (int e = 0; e < count; ++e) {
                // An entry is a 4-byte frame number and 4 bytes per channel, 12 bytes for stereo.
                // The stride uses k in full, though at most two states are kept.
                const uint8_t* entry = a + 4 + size_t(e) * (4 + 4 * size_t(k));
                Decoded::Checkpoint cp{be32(entry), {}};
                for (int c = 0; c < k && c < 2; ++c)
                    cp.state[c] = {int16_t(be16(entry + 4 + 4 * c)), be16(entry + 6 + 4 * c)};
                out.checkpoints.push_back(cp);
            }
        }
        at += 8 + chunkSize;
    }
    if (!dataAt || dataAt + 28 > size) {
        out.error = "no Data chunk";
        return out;
    }
    // The 28 bytes are 8 of chunk header and 20 of fields, the last being the loop end at offset
    // 16.
    const uint8_t* h = p + dataAt + 8;
    out.rate = be16(h);
    out.frames = be32(h + 2);
    out.bits = h[6];
    out.channels = h[7];
    out.encoding = be16(h + 8);
    out.loopCount = be16(h + 10);
    if (out.loopCount) {
        out.loopStart = be32(h + 12);
        out.loopEnd = be32(h + 16);
    }
    out.sampleBytes = be32(p + dataAt + 4) - 28;
    if (out.rate == 0 || out.channels < 1 || out.channels > 2 || out.encoding != 1 ||
        out.bits != 16) {
        out.error = "format refused";
        return out;
    }
    if (dataAt + 28 + out.sampleBytes > size) {
        out.error = "samples beyond the block";
        return out;
    }
    const uint8_t* codes = p + dataAt + 28;
    DecoderChannel ch[2];
    // Decoding runs straight through from frame 0, so only a checkpoint there sets the start
    // state; without one, each channel begins at predictor 0 and index 0.
    for (const auto& cp : out.checkpoints)
        if (cp.frame == 0)
            for (int c = 0; c < out.channels; ++c)
                ch[c] = {cp.state[c].predicted, cp.state[c].index};
    // Stereo packs one frame into a byte and mono two, rounded up: 5 mono frames need 3 bytes.
    const size_t needed = out.channels == 2 ? out.frames : (size_t(out.frames) + 1) / 2;
    if (needed > out.sampleBytes) {
        out.error = "frames beyond the samples";
        return out;
    }
    for (uint32_t f = 0; f < out.frames; ++f) {
        if (out.channels == 2) {
            out.samples.push_back(ch[0].decode(codes[f] >> 4));
            out.samples.push_back(ch[1].decode(codes[f] & 0x0F));
        } else {
            // Mono keeps the earlier frame in the high four bits: frame 2 is the upper half of
            // byte 1, frame 3 the lower.
            const uint8_t byte = codes[f / 2];
            out.samples.push_back(ch[0].decode(f % 2 == 0 ? byte >> 4 : byte & 0x0F));
        }
    }
    out.ok = true;
    return out;
}

// 10 log10(signal power / error power) over the common length.
inline double snrDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& test) {
    // Extra samples on either side are ignored, so a caller has to check the lengths itself.
    const size_t n = std::min(reference.size(), test.size());
    double signalPower = 0, noisePower = 0;
    for (size_t i = 0; i < n; ++i) {
        signalPower += double(reference[i]) * reference[i];
        const double e = double(reference[i]) - test[i];
        noisePower += e * e;
    }
    // No error at all, or nothing to compare, gives 200 instead of a division by zero.
    if (noisePower == 0) return 200;
    return 10 * std::log10(signalPower / noisePower);
}

} // namespace soundtest
