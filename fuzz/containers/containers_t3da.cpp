// Multi-frame image containers from outside: every frame extracted, the
// identifier, the inner rectangle and the display order.

#include "framework/memory/memory.h"
#include "vdriver/t3da.h"

#include <cstdint>
#include <cstring>

// Copies input of up to 1 MiB into a handle and runs the container's readers over it. Their
// results aren't compared with anything, so a finding here is a crash or a memory error.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = memInit() == 0;
    if (!started || size > 1 << 20) return 0;
    memObject* container = memAllocHandle(uint32_t(size));
    if (!container) return 0;
    if (size) std::memcpy(memDerefHandle(container), data, size);
    const uint8_t* block = static_cast<const uint8_t*>(memDerefHandle(container));

    // Tries 64 positions whatever the container holds; a null frame is simply skipped.
    for (uint16_t position = 0; position < 64; ++position) {
        memObject* frame = t3da::ExtractFrame(container, position);
        if (frame) memFreeHandle(frame);
    }
    t3da::CopyGUID(block, size);
    dcRect inner;
    t3da::GetInnerRect(block, size, &inner);
    t3da::FormatTopBit(container);
    // The step limit ends the loop even if Advance keeps succeeding.
    if (auto it = t3da::MakeFramesIterator(block, size)) {
        int steps = 0;
        do {
            (void)it->CurrentFrameIndex();
        } while (it->Advance() && ++steps < 70000);
    }
    // Freed last, because block points into this handle.
    memFreeHandle(container);
    return 0;
}
