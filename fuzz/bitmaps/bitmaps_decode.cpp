// A bitmap record as a resource would bring it: unpacked in its handle,
// then read pixel by pixel and drawn into 8- and 32-bit off-screen ports
// with the modes and flags the first byte picks.

#include "framework/bitmaps/bmDecode.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmPalette.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    // The ports draw bitmaps as graphics start-up sets them to.
    static const bool installed = (bmInstallPortDrawing(), true);
    (void)installed;
    const uint8_t pick = data[0];
    memObject* h = nullptr;
    if (NewHandleFromData(&h, data + 1, uint32_t(size - 1)) != 0) return 0;
    if (bmDecompress(h) == 0 && memGetHandleSize(h) >= bmHeaderSize) {
        void* record = memLockHandle(h);
        const bmHeader head = bmReadHeader(record);
        // Huge pictures are legal but slow to walk: read a few pixels.
        for (int i = 0; i < 16; ++i)
            bmGetPixel(record, (i * 7) % (head.width + 1), i % (head.height + 1));
        for (uint16_t depth : {uint16_t(8), uint16_t(32)}) {
            const uint16_t port = dcNewMemoryPort(24, 16, depth, nullptr, 0);
            if (!port) continue;
            dcLockPort(port);
            dcSetPort(port);
            dcDrawBitmap(record, int16_t((pick & 3) - 2), int16_t(((pick >> 2) & 3) - 2),
                         pick % 10);
            // The port's operation with the record's own bounds and the flags.
            bmDrawArgs a;
            a.width = head.width;
            a.height = head.height;
            a.rowBytes = int16_t(head.rowBytes);
            a.format = head.format;
            a.pixels = static_cast<const uint8_t*>(record) + bmHeaderSize;
            a.size = memGetHandleSize(h) - bmHeaderSize;
            a.mode = uint16_t((pick >> 4) % 10);
            a.flags = uint16_t(pick & 0x30);
            if (dcPort* p = dcCurrentPort()) bmPortDrawBitmap(*p, a);
            dcSetPort(0);
            dcUnlockPort(port);
            dcDisposePort(port);
        }
        memUnlockHandle(h);
    }
    memFreeHandle(h);
    return 0;
}
