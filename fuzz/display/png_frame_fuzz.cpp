// Reading PNG frames (golden images, saved screens) from any bytes.

#include "platform/display/png_frame.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::Frame frame;
    if (plat::decodeFramePNG(data, size, &frame)) {
        // A frame that was read has the size it says.
        if (frame.pixels.size() != size_t(frame.width) * size_t(frame.height) * 4) __builtin_trap();
    }
    return 0;
}
