// Sound files from outside: opened from memory and read whole.

#include "platform/audio/SoundFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<plat::SoundFile> file;
    auto bytes = std::span(reinterpret_cast<const std::byte*>(data), size);
    if (plat::SoundFile::openMemory(bytes, file) != plat::kAudioOK || !file) return 0;
    std::vector<int16_t> samples;
    file->readInt16(samples);
    return 0;
}
