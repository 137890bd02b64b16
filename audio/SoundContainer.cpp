/*
 * Builds sound containers from 16-bit samples and decodes containers through the wave reader.
 * Building writes the headers and samples big-endian; decoding sizes the output from the reader's
 * frame count, fills it run by run and fits the loop to the frames. The output record is reset
 * first and its rate, channels and frames are set last, so they are zero after an error.
 */
#include "audio/SoundContainer.h"

#include "audio/XDecoders.h"

#include "audio/audioLayer.h"
#include "audio/waveObj.h"
#include "framework/memory/memory.h"

#include <algorithm>
#include <memory>
#include <new>

namespace audiolayer {

namespace {
void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}

} // namespace

std::vector<uint8_t> makePcmSoundContainer(const std::vector<int16_t>& samples, int rate,
                                           int channels) {
    std::vector<uint8_t> b;
    if (channels < 1 || channels > 2 || rate <= 0 || rate > 0xFFFF) return b;
    // Whole frames only: five stereo samples give two frames, and the fifth is not written.
    const uint32_t frames = uint32_t(samples.size() / size_t(channels));
    const uint32_t bytes = frames * uint32_t(channels) * 2;
    // Counts the chunk's own tag and size (8 bytes) and the 20 bytes of fields after them. One
    // mono frame thus gives a chunk size of 30, an outer size of 34 and a block of 42 bytes.
    constexpr uint32_t kDataHeader = 28;
    b.reserve(20 + kDataHeader + bytes);
    put32(b, 0x5152564B); // 'QRVK'
    put32(b, 4 + kDataHeader + bytes); // what follows the size
    put32(b, 0x57415645); // 'WAVE'
    put32(b, 0x44617461); // 'Data'
    put32(b, kDataHeader + bytes);
    put16(b, uint32_t(rate));
    put32(b, frames);
    b.push_back(16);
    b.push_back(uint8_t(channels));
    put16(b, 0); // linear PCM
    put16(b, 0); // no loop
    put32(b, 0);
    put32(b, 0);
    for (size_t i = 0; i < size_t(frames) * size_t(channels); ++i) put16(b, uint16_t(samples[i]));
    return b;
}


int32_t decodeSoundContainer(std::span<const uint8_t> block, DecodedSound& out) {
    out = DecodedSound{};
    std::unique_ptr<waveObj, void (*)(waveObj*)> reader(waveObjReadBlockStandard(block),
                                                        waveObjRelease);
    if (!reader) return audioLastError();
    // Refused before the samples are allocated.
    if (reader->frames > kMaxSoundFrames) return waveErrFormat;
    const size_t channels = size_t(reader->channels);
    try {
        out.samples.assign(size_t(reader->frames) * channels, 0);
    } catch (const std::bad_alloc&) {
        return memErrNoMemory;
    }
    // Frames the samples do not hold stay silent: a run that reaches past
    // them is read again frame by frame up to the first one missing.
    constexpr uint32_t kRun = 4096;
    auto decode = [&](uint32_t first, uint32_t n) {
        return waveObjDecode(reader.get(), out.samples.data() + size_t(first) * channels, int32_t(n),
                             int32_t(first)) == 0;
    };
    for (uint32_t first = 0; first < reader->frames; first += kRun) {
        const uint32_t n = std::min(kRun, reader->frames - first);
        if (decode(first, n)) continue;
        // Of 10000 frames with codes for 5000, the run at 4096 fails; all from there is cleared,
        // then frames 4096 to 4999 are decoded singly.
        std::fill(out.samples.begin() + std::ptrdiff_t(size_t(first) * channels), out.samples.end(), 0);
        for (uint32_t f = first; f < first + n && decode(f, 1); ++f) {
        }
        break;
    }
    out.rate = int(reader->rate);
    out.channels = reader->channels;
    out.frames = reader->frames;
    if (reader->looping && reader->frames > 0) {
        out.loops = true;
        // Both loop ends are frames that play, so with 100 frames a loop of 50 to 100 becomes 50
        // to 99.
        out.loopStart = std::min(reader->loopStart, reader->frames - 1);
        out.loopEnd = std::clamp(reader->loopEnd, out.loopStart, reader->frames - 1);
    }
    return 0;
}

} // namespace audiolayer
