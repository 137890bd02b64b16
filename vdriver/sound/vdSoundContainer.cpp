// The sound container written from an AIFF form: its samples as 16-bit
// values at one of the container's rates, encoded as IMA ADPCM.

#include "vdriver/sound/vdImaAdpcm.h"
#include "vdriver/sound/vdSoundForms.h"

#include "platform/audio/Resampler.h"

#include <algorithm>

namespace vdsound {

namespace {

// The form's samples as interleaved 16-bit values: 8-bit ones widened,
// wider ones cut to their top 16 bits.
std::vector<int16_t> formSamples(std::span<const uint8_t> aiff, const AiffInfo& info) {
    const size_t bytes = size_t(info.bytesPerSample());
    const size_t count = size_t(info.usableFrames()) * size_t(info.channels);
    std::vector<int16_t> samples(count);
    const uint8_t* s = aiff.data() + info.samples;
    for (size_t i = 0; i < count; ++i, s += bytes)
        samples[i] = bytes == 1 ? widenSample8(int8_t(s[0])) : int16_t(be16(s));
    return samples;
}

bool standardRate(uint32_t rate) {
    return std::find(std::begin(plat::kStandardRates), std::end(plat::kStandardRates), int(rate)) !=
           std::end(plat::kStandardRates);
}

// Layout of the container (offsets from its start):
//   0 "QRVK", 4 size, 8 "WAVE", 12 "ADPC", 16 a, 20 states, 22 channels,
//   24 the states {frame, per channel {predicted, index}},
//   D = 20 + a: "Data", a + 20 + n, rate, frames, 16, channels, 1,
//   loop count, loop start, loop end, then the n bytes of codes at D + 28.
// The size is 2 (a + 20) + n + 28; the bytes after the codes are zero. A
// last unpaired mono sample sits in the high nibble of the byte after the n
// counted ones, where the decoder reads an even frame.
void writeContainer(std::span<const int16_t> samples, int channels, uint32_t rate, bool loop,
                    std::vector<uint8_t>& out) {
    const uint32_t frames = uint32_t(samples.size() / size_t(channels));
    const uint32_t c = uint32_t(channels);
    const uint32_t states = loop ? 2 : 1;
    const uint32_t a = loop ? 12 + 8 * c : 8 + 4 * c;
    const uint32_t n = channels == 2 ? frames : frames / 2;
    const uint32_t m = a + 20;
    const uint32_t size = 2 * m + n + 28;

    std::vector<uint32_t> checkpoints{0};
    if (loop) checkpoints.push_back(frames - 1);
    std::vector<ImaState> saved;
    out.assign(size, 0);
    uint8_t* p = out.data();
    const uint32_t d = 20 + a;
    vdImaEncode(samples, channels, checkpoints, p + d + 28, saved);

    putBE32(p, kvdContainerMagic);
    putBE32(p + 4, size);
    putBE32(p + 8, kvdContainerWave);
    putBE32(p + 12, kvdContainerAdpc);
    putBE32(p + 16, a);
    putBE16(p + 20, uint16_t(states));
    putBE16(p + 22, uint16_t(c));
    uint8_t* entry = p + 24;
    for (uint32_t s = 0; s < states; ++s) {
        putBE32(entry, checkpoints[s]);
        entry += 4;
        for (uint32_t ch = 0; ch < c; ++ch) {
            const ImaState& st = saved[s * c + ch];
            putBE16(entry, uint16_t(st.predicted));
            putBE16(entry + 2, st.index);
            entry += 4;
        }
    }
    putBE32(p + d, kvdContainerData);
    putBE32(p + d + 4, m + n);
    putBE16(p + d + 8, uint16_t(rate));
    putBE32(p + d + 10, frames);
    p[d + 14] = 16;
    p[d + 15] = uint8_t(c);
    putBE16(p + d + 16, 1);
    putBE16(p + d + 18, loop ? 0xFFFF : 0);
    putBE32(p + d + 20, 0);
    putBE32(p + d + 24, loop ? frames - 1 : 0);
}

} // namespace

uint16_t vdAiffToContainer(std::span<const uint8_t> aiff, bool loop,
                           std::vector<uint8_t>& container) {
    AiffInfo info;
    const uint16_t checked = vdAiffCheck(aiff, &info);
    if (checked != kvdImportDone && checked != kvdImportShortData) return checked;
    if (size_t(info.usableFrames()) > kMaxImportSamples / size_t(info.channels))
        return kvdImportNoMemory;
    std::vector<int16_t> samples = formSamples(aiff, info);

    // The container holds 11025, 22050 or 44100 Hz sounds: any other rate is
    // resampled to the nearest of them rather than labelled with a wrong one.
    uint32_t rate = info.rate;
    if (!standardRate(rate)) {
        const int target = plat::nearestStandardRate(int(rate));
        std::vector<int16_t> resampled;
        const plat::Status status =
            plat::resample(samples, info.channels, int(rate), target, resampled);
        if (status == plat::kAudioMemory) return kvdImportNoMemory;
        if (status != plat::kAudioOK) return kvdImportBadFormat;
        if (resampled.size() > kMaxImportSamples) return kvdImportNoMemory;
        samples = std::move(resampled);
        rate = uint32_t(target);
    }
    if (samples.empty()) return kvdImportEmpty;
    writeContainer(samples, info.channels, rate, loop, container);
    return checked;
}

} // namespace vdsound
