#include "audio/SoundContainer.h"

#include "audio/XDecoders.h"

#include "audio/audioLayer.h"
#include "audio/waveObj.h"
#include "framework/memory/memory.h"

#include <algorithm>
#include <memory>
#include <new>

namespace audiolayer {

int32_t decodeSoundContainer(std::span<const uint8_t> block, DecodedSound& out) {
    out = DecodedSound{};
    std::unique_ptr<waveObj, void (*)(waveObj*)> reader(waveObjReadBlock(block), waveObjRelease);
    if (!reader) return audioLastError();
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
        out.loopStart = std::min(reader->loopStart, reader->frames - 1);
        out.loopEnd = std::clamp(reader->loopEnd, out.loopStart, reader->frames - 1);
    }
    return 0;
}

} // namespace audiolayer
