// A frame block as it comes from an archive: unpacked or decoded in its
// handle and checked; every frame a checked block names must lie inside it.
#include "framework/bitmaps/bmDecode.h"
#include "framework/memory/memory.h"
#include "vdriver/vdCore.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    memObject* handle = memAllocHandle(uint32_t(size));
    if (!handle) return 0;
    if (size) std::memcpy(memDerefHandle(handle), data, size);
    if (vdPrepareFrameBlock(handle)) {
        const uint8_t* b = static_cast<const uint8_t*>(memDerefHandle(handle));
        const uint32_t n = memGetHandleSize(handle);
        for (int f = 1; f <= vdFrameCount(b, n); ++f) {
            uint32_t left = 0;
            const uint8_t* record = vdFrameRecord(b, n, f, &left);
            if (!record || record + left != b + n) __builtin_trap();
            const uint32_t need = bmGetDataSize(record);
            if (need > left) __builtin_trap();
        }
    }
    memFreeHandle(handle);
    return 0;
}
