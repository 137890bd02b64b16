#include "audio/SoundContainer.h"

#include "audio/XDecoders.h"

#include "vdriver/audioObj.h"
#include "vdriver/sound/soundBytes.h"
#include "vdriver/sound/vdImaAdpcm.h"
#include "vdriver/sound/vdSoundImport.h"

#include <algorithm>
#include <memory>
#include <new>

namespace audiolayer {

namespace {

using vdsound::be16;
using vdsound::be32;

constexpr size_t kDataHeader = 28; // the Data chunk up to its first code

// One channel of the IMA ADPCM decoder: the difference for step s and code
// n is s / 8, plus s for bit 2, s / 2 for bit 1, s / 4 for bit 0, negated
// for bit 3; the prediction is clamped to 16 bits and the step index moves
// by the index table within 0..88.
struct ImaChannel {
    int predicted = 0;
    int index = 0;
    int16_t decode(uint8_t code) {
        const int s = vdsound::kImaStepTable[index];
        int d = s >> 3;
        if (code & 4) d += s;
        if (code & 2) d += s >> 1;
        if (code & 1) d += s >> 2;
        predicted = std::clamp(predicted + ((code & 8) ? -d : d), -32768, 32767);
        index = std::clamp(index + vdsound::kImaIndexTable[code & 7], 0, vdsound::kImaStepCount - 1);
        return int16_t(predicted);
    }
};

// Fills in the loop from the sample header.
void setLoop(const uint8_t* h, uint32_t frames, DecodedSound& out) {
    if (be16(h + 10) != 0 && frames > 0) {
        out.loops = true;
        out.loopStart = std::min(be32(h + 12), frames - 1);
        out.loopEnd = std::clamp(be32(h + 16), out.loopStart, frames - 1);
    }
}

// Encodings other than IMA ADPCM: every frame read through the decoder
// registered for the encoding.
int32_t decodeThroughRegistry(std::span<const uint8_t> block, size_t data, DecodedSound& out) {
    const uint8_t* h = block.data() + data + 8;
    pcmXDecFormat format;
    format.rate = be16(h);
    format.frames = be32(h + 2);
    format.bits = h[6];
    format.channels = h[7];
    format.encoding = be16(h + 8);
    format.loopCount = be16(h + 10);
    if (format.rate < 1000 || format.channels < 1 || format.channels > 2 || format.frames > kMaxSoundFrames)
        return audioErrNoData;
    std::unique_ptr<pcmXDec> decoder(audioMakeDecoder(format.encoding, block, data + kDataHeader, format));
    if (!decoder) return audioErrNoData;
    int16_t nativeSamples = 0, ownData = 0;
    if (decoder->Open(&nativeSamples, &ownData) != 0) return audioErrNoData;
    std::vector<int16_t> samples;
    try {
        samples.resize(size_t(format.frames) * size_t(format.channels));
    } catch (const std::bad_alloc&) {
        return audioErrNoData;
    }
    constexpr uint32_t kBlock = 4096;
    for (uint32_t first = 0; first < format.frames; first += kBlock) {
        const uint32_t n = std::min(kBlock, format.frames - first);
        if (decoder->Decode(samples.data() + size_t(first) * size_t(format.channels), int32_t(n), int32_t(first)) != 0)
            return audioErrNoData;
    }
    out.rate = format.rate;
    out.channels = format.channels;
    out.frames = format.frames;
    setLoop(h, format.frames, out);
    out.samples = std::move(samples);
    return 0;
}

} // namespace

int32_t decodeSoundContainer(std::span<const uint8_t> block, DecodedSound& out) {
    out = DecodedSound{};
    const uint8_t* p = block.data();
    const size_t size = block.size();
    if (size < 12 || be32(p) != kvdContainerMagic || be32(p + 8) != kvdContainerWave)
        return audioErrNotContainer;

    ImaChannel start[2];
    size_t data = 0;
    for (size_t at = 12; at + 8 <= size;) {
        const uint32_t id = be32(p + at);
        const size_t chunk = be32(p + at + 4);
        if (id == kvdContainerData) {
            data = at;
            break;
        }
        if (chunk > size - at - 8) return audioErrNoData;
        if (id == kvdContainerAdpc && chunk >= 4) {
            // State entries: a frame number, then {predicted, index} per channel.
            const uint8_t* a = p + at + 8;
            const size_t count = be16(a), perEntry = 4 + 4 * size_t(be16(a + 2));
            const int channels = std::min<int>(be16(a + 2), 2);
            for (size_t e = 0; e < count && 4 + (e + 1) * perEntry <= chunk; ++e) {
                const uint8_t* entry = a + 4 + e * perEntry;
                if (be32(entry) != 0) continue;
                for (int c = 0; c < channels; ++c) {
                    start[c].predicted = int16_t(be16(entry + 4 + 4 * size_t(c)));
                    start[c].index = std::min<int>(be16(entry + 6 + 4 * size_t(c)),
                                                   vdsound::kImaStepCount - 1);
                }
            }
        }
        at += 8 + chunk;
    }
    if (!data || size - data < kDataHeader) return audioErrNoData;

    const uint8_t* h = p + data + 8;
    const int rate = be16(h);
    const uint32_t frames = be32(h + 2);
    const int bits = h[6], channels = h[7], encoding = be16(h + 8);
    const uint32_t chunkSize = be32(p + data + 4);
    if (encoding != 1) return decodeThroughRegistry(block, data, out);
    if (rate < 1000 || bits != 16 || channels < 1 || channels > 2 || encoding != 1 ||
        frames > kMaxSoundFrames || chunkSize < kDataHeader || chunkSize - kDataHeader > size - data - kDataHeader)
        return audioErrNoData;
    const size_t codeBytes = chunkSize - kDataHeader;
    const size_t needed = channels == 2 ? size_t(frames) : (size_t(frames) + 1) / 2;
    if (needed > codeBytes) return audioErrNoData;

    out.rate = rate;
    out.channels = channels;
    out.frames = frames;
    setLoop(h, frames, out);
    out.samples.reserve(size_t(frames) * size_t(channels));
    const uint8_t* codes = p + data + kDataHeader;
    ImaChannel ch[2] = {start[0], start[1]};
    for (uint32_t f = 0; f < frames; ++f) {
        if (channels == 2) {
            out.samples.push_back(ch[0].decode(codes[f] >> 4));
            out.samples.push_back(ch[1].decode(codes[f] & 0x0F));
        } else {
            const uint8_t byte = codes[f / 2];
            out.samples.push_back(ch[0].decode(f % 2 == 0 ? byte >> 4 : byte & 0x0F));
        }
    }
    return 0;
}

} // namespace audiolayer
