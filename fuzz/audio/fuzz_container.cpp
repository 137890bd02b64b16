// Sound containers from outside read from memory: every frame decoded in
// runs, then seeks in a fixed pattern (backwards, odd frames, past the end).

#include "audio/waveObj.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    waveObj* reader = waveObjReadBlock({data, size});
    if (!reader) return 0;
    const uint32_t frames = reader->frames;
    const size_t channels = size_t(reader->channels);
    constexpr uint32_t kRun = 1024;
    std::vector<int16_t> out(size_t(kRun) * channels);
    // Bounded: a header may claim far more frames than the bytes hold.
    const uint32_t most = std::min<uint32_t>(frames, 1u << 20);
    for (uint32_t first = 0; first < most; first += kRun)
        if (waveObjDecode(reader, out.data(), int32_t(std::min(kRun, most - first)), int32_t(first)) != 0) break;
    const uint32_t seeks[] = {most / 2 + 1, 1, most / 3, most > 0 ? most - 1 : 0, 0, frames, frames + 7};
    for (uint32_t at : seeks)
        waveObjDecode(reader, out.data(), 5, int32_t(at));
    waveObjSetPositionMs(reader, -1);
    waveObjSetPositionMs(reader, 0x7FFFFFFF);
    waveObjRelease(reader);
    return 0;
}
