// One picture reader (FUZZ_KIND) from any bytes: a decoded picture has the
// size it says and is within the decoding limits.

#include "platform/image/ImageFormat.h"
#include "platform/image/ImagePixels.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::SurfaceRef picture;
    if (plat::decodeImage({data, size}, plat::ImageKind::FUZZ_KIND, &picture) == plat::kStatusOK) {
        if (!picture || picture->depth() != 32 ||
            !plat::imageSizeAllowed(uint64_t(picture->width()), uint64_t(picture->height())))
            __builtin_trap();
        // Every pixel premultiplied: no colour above its alpha.
        for (int y = 0; y < picture->height(); ++y)
            for (int x = 0; x < picture->width(); ++x) {
                const uint8_t* p = picture->row(y) + 4 * x;
                if (p[1] > p[0] || p[2] > p[0] || p[3] > p[0]) __builtin_trap();
            }
    }
    return 0;
}
