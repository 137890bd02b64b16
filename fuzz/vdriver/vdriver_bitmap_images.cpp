// A picture object's bitmap as a picture file brings it: split into its
// own record and an appended second one, each decoded into a small 32-bit
// off-screen port and taken as an image.

#include "framework/bitmaps/bmDraw.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "vdriver/paths/bitmapImages.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const bool installed = (memInit(), bmInstallPortDrawing(), true);
    (void)installed;
    memObject* bitmap = nullptr;
    if (NewHandleFromData(&bitmap, data, uint32_t(size)) != 0) return 0;
    Pictorion::RBitmapImageServices& images = Pictorion::GetBitmapImageServices();
    for (bool plain : {false, true}) {
        memObject* first = nullptr;
        memObject* second = nullptr;
        if (images.CopyBitmapHandle(bitmap, &first, &second, plain) == 0) {
            for (memObject* record : {first, second}) {
                if (!record) continue;
                const uint16_t port = dcNewMemoryPort(24, 16, 32, nullptr, 0);
                if (!port) continue;
                dcLockPort(port);
                images.DecodeImageRecord(record, port, {0, 0, 24, 16});
                (void)images.CreateCGImageFromPort(port);
                dcUnlockPort(port);
                dcDisposePort(port);
            }
        }
        if (first) memFreeHandle(first);
        if (second) memFreeHandle(second);
    }
    memFreeHandle(bitmap);
    return 0;
}
