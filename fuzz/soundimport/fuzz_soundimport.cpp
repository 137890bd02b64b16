// WAVE and AIFF files from outside, checked and converted into the sound
// container; the last byte of the input picks the options.

#include "framework/memory/memPtr.h"
#include "vdriver/sound/vdSoundImport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint32_t options = data[size - 1] & 7;
    uint32_t outSize = 0;
    uint16_t code = 0;
    void* block = vdSoundImportFile(data, uint32_t(size - 1), options, &outSize, &code);
    if (block) memFreePtr(block);
    return 0;
}
