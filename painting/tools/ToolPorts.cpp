/*
 * Makes cleared scratch ports that come back locked, and takes them down again whatever their lock
 * count.
 */
#include "painting/tools/ToolPorts.h"

#include "framework/graphics/ports.h"

#include <cstring>

namespace Pictorion {

uint16_t NewClearToolPort(int16_t width, int16_t height) {
    if (width <= 0 || height <= 0) return 0;
    const uint16_t port = dcNewMemoryPort(width, height, 32, nullptr, 0);
    if (!port) return 0;
    dcLockPort(port);
    if (plat::Surface* pixels = dcPortAt(port)->pixMap())
        for (int y = 0; y < pixels->height(); ++y)
            std::memset(pixels->row(y), 0, size_t(pixels->width()) * 4);
    return port;
}

void DisposeToolPort(uint16_t port) {
    if (!port) return;
    // Cleared first, so the current port never names a disposed one.
    if (dcGetPort() == port) dcSetPort(0);
    // Repeats until an unlock is refused, which undoes nested locks too.
    while (dcUnlockPort(port) == 0) {
    }
    dcDisposePort(port);
}

} // namespace Pictorion
