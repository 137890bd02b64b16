// Any bytes as a bitmap or image record: decoded in place at both depths,
// and drawn into a small port and into a new one.

#include "documents/pictures/PictureRecords.h"
#include "framework/bitmaps/DecompressImageHandle.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        memInit();
        bmInstallPortDrawing();
        return true;
    }();
    (void)started;
    if (size > (1u << 20)) return 0;
    for (int16_t depth : {0, 16, 32}) {
        memObject* h = nullptr;
        if (NewHandleFromData(&h, data, uint32_t(size)) != 0 || !h) return 0;
        DecompressImageHandle(h, depth);
        memFreeHandle(h);
    }
    static const uint16_t port = NewOffscreenPort(32, 32, 32, nullptr, 0);
    DecodeImageRecordToPort(data, uint32_t(size), port, {0, 0, 32, 32}, {});
    if (memObject* made = DecodeImageRecordToPort(data, uint32_t(size), 0, {0, 0, 16, 16}, {}))
        memFreeHandle(made);
    return 0;
}
