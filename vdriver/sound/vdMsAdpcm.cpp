/*
 * Expands Microsoft ADPCM blocks into interleaved 16-bit samples. Each block reloads the
 * coefficients, delta and two past samples of its channels, so no state passes between blocks.
 * vdMsAdpcmDecode does not check its layout: msAdpcmLayoutValid has to accept it first, since a
 * zero blockAlign would never advance and only two channel states exist.
 */
#include "vdriver/sound/vdMsAdpcm.h"

#include "vdriver/sound/soundBytes.h"

#include <algorithm>
#include <climits>

namespace vdsound {

namespace {

// Scale factors in 1/256, indexed by the raw code: 230 shrinks delta to about 0.9 of its value,
// and 768, for code 8 (signed -8), triples it.
constexpr int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                 768, 614, 512, 409, 307, 230, 230, 230};
constexpr int kCoefficient1[7] = {256, 512, 0, 192, 240, 460, 392};
constexpr int kCoefficient2[7] = {0, -256, 0, 64, 0, -208, -232};
constexpr int kMinDelta = 16;
// Keeps delta x 768 inside an int on long runs of large codes.
constexpr int kMaxDelta = INT_MAX / 768;

struct Channel {
    int c1 = 0, c2 = 0;
    int delta = 0;
    int sample1 = 0, sample2 = 0;
};

// prediction = (sample1 x c1 + sample2 x c2) / 256 + signed code x delta,
// clamped to 16 bits; delta then scales by the adaptation table, at least 16.
int16_t decodeNibble(Channel& ch, uint8_t code) {
    const int signedCode = code >= 8 ? int(code) - 16 : int(code);
    // With samples 1000 and 900, coefficients 512 and -256, delta 100 and code 2, this gives 1100
    // + 200 = 1300, and delta becomes 89. The shift rounds negative sums down, unlike a division.
    const int64_t predicted = ((int64_t(ch.sample1) * ch.c1 + int64_t(ch.sample2) * ch.c2) >> 8) +
                              int64_t(signedCode) * ch.delta;
    const int sample = int(std::clamp<int64_t>(predicted, -32768, 32767));
    ch.sample2 = ch.sample1;
    ch.sample1 = sample;
    ch.delta = std::clamp((kAdaptation[code] * ch.delta) >> 8, kMinDelta, kMaxDelta);
    return int16_t(sample);
}

} // namespace

bool msAdpcmLayoutValid(const MsAdpcmLayout& layout) {
    if (layout.channels < 1 || layout.channels > 2) return false;
    const size_t header = msAdpcmHeaderBytes(layout.channels);
    // Both tests guard the unsigned subtractions below. A mono block of 256 bytes has 249 code
    // bytes, so 498 codes and at most 500 frames.
    if (layout.blockAlign <= header || layout.samplesPerBlock < 2) return false;
    const size_t codeFrames = (layout.blockAlign - header) * 2 / size_t(layout.channels);
    return layout.samplesPerBlock - 2 <= codeFrames;
}

bool vdMsAdpcmDecode(std::span<const uint8_t> data, const MsAdpcmLayout& layout,
                     std::vector<int16_t>& out) {
    const int channels = layout.channels;
    const size_t header = msAdpcmHeaderBytes(channels);
    for (size_t at = 0; at < data.size(); at += layout.blockAlign) {
        const size_t blockBytes = std::min(layout.blockAlign, data.size() - at);
        if (blockBytes < header) break;
        const uint8_t* block = data.data() + at;
        Channel ch[2];
        for (int c = 0; c < channels; ++c) {
            const uint8_t predictor = block[c];
            // All channel headers are read before anything is appended, so a refused block adds no
            // samples.
            if (predictor >= 7) return false;
            ch[c].c1 = kCoefficient1[predictor];
            ch[c].c2 = kCoefficient2[predictor];
            ch[c].delta = int16_t(le16(block + channels + 2 * c));
            // For stereo the predictors are at bytes 0-1, the deltas at 2-5, the newer samples at
            // 6-9 and the older ones at 10-13.
            ch[c].sample1 = int16_t(le16(block + 3 * channels + 2 * c));
            ch[c].sample2 = int16_t(le16(block + 5 * channels + 2 * c));
        }
        for (int c = 0; c < channels; ++c)
            out.push_back(int16_t(ch[c].sample2));
        for (int c = 0; c < channels; ++c)
            out.push_back(int16_t(ch[c].sample1));

        // The codes of this block: as many as its frames need, as far as its
        // bytes go.
        const size_t wanted = (layout.samplesPerBlock - 2) * size_t(channels);
        // A stereo block cut to 20 bytes has 6 code bytes, so 12 codes: six frames after the two
        // from its header.
        const size_t present = (blockBytes - header) * 2;
        const size_t codes = std::min(wanted, present) / size_t(channels) * size_t(channels);
        for (size_t i = 0; i < codes; ++i) {
            const uint8_t byte = block[header + i / 2];
            const uint8_t code = (i % 2 == 0) ? byte >> 4 : byte & 0x0F;
            out.push_back(decodeNibble(ch[i % size_t(channels)], code));
        }
    }
    return true;
}

} // namespace vdsound
