/*
 * Supplies random offsets for the tools, builds regions out of matching pixels and reverses pixel
 * bytes in an OpenGL context's buffer. The region scan makes the port current, locks its pixels,
 * gathers horizontal runs row by row and joins them into one region, then undoes the lock and the
 * port change. The helpers keep no state of their own between calls.
 */
#include "painting/tools/ToolHelpers.h"

#include "painting/gl/swfOpenGLRenderingContext.h"

#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "platform/gfx/fast/FastRows.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Pictorion {

int16_t RandomShort(int16_t lo, int16_t hi) {
    return int16_t(RandomInRange(lo, hi));
}

int32_t JitterPoint(int32_t point, int16_t radius) {
    // Separate statements fix the order of the two draws; as arguments of one call their order
    // would be unspecified. A draw of -2 moves x from 10 to 12.
    const int16_t x = int16_t(PackedX(point) - RandomInRange(-radius, radius));
    const int16_t y = int16_t(PackedY(point) - RandomInRange(-radius, radius));
    return PackPoint(x, y);
}

namespace {

// A pixel's colour bytes, after its alpha (pixels hold A, R, G, B).
bool isWhite(const uint8_t* p) {
    return p[1] == 0xFF && p[2] == 0xFF && p[3] == 0xFF;
}

// The key holds red in its lowest byte: 0x00332211 matches the colour bytes 0x11, 0x22, 0x33. Its
// top byte is ignored.
bool hasColor(const uint8_t* p, dcColor key) {
    return p[1] == uint8_t(key) && p[2] == uint8_t(key >> 8) && p[3] == uint8_t(key >> 16);
}

} // namespace

memObject* RegionFromPixels(uint16_t port, const dcRect& r, const dcColor* key) {
    const int32_t previous = dcSetPort(port);
    if (previous < 0) return nullptr;
    dcPixelDescription d;
    vdPixelAccessInit(&d);
    memObject* region = nullptr;
    if (dcLockPixels(&d) == 0) {
        // The rectangle in the port's coordinates, cut to its pixels.
        const dcRect logical{d.logicalTopLeft.x, d.logicalTopLeft.y, d.logicalBottomRight.x,
                             d.logicalBottomRight.y};
        dcRect area = r;
        // rectSect also trims area to the overlap, so the loops below stay on the port's pixels.
        if (d.depth == 32 && d.pixels && rectSect(area, logical)) {
            // These turn logical coordinates into buffer columns and rows. With portRect.left and
            // bufferBounds.left 0 and logical.left -10, dx is 10, so logical x -10 reads column 0.
            const int dx = d.portRect.left - logical.left - d.bufferBounds.left;
            const int dy = d.portRect.top - logical.top - d.bufferBounds.top;
            std::vector<dcRect> runs;
            bool crowded = false;
            for (int y = area.top; y < area.bottom && !crowded; ++y) {
                const uint8_t* row =
                    static_cast<const uint8_t*>(d.pixels) + size_t(y + dy) * d.rowBytes;
                int inRow = 0;
                for (int x = area.left; x < area.right;) {
                    auto matches = [&](int at) {
                        const uint8_t* p = row + size_t(at + dx) * 4;
                        return key ? hasColor(p, *key) : !isWhite(p);
                    };
                    if (!matches(x)) {
                        ++x;
                        continue;
                    }
                    const int start = x;
                    // x stops one past the run, which is the exclusive right edge: matches at 3,
                    // 4, 5 and 8 give the runs 3 to 6 and 8 to 9.
                    while (x < area.right && matches(x))
                        ++x;
                    // Exactly 50 runs are still accepted; the 51st ends this row, and the flag
                    // then ends the outer loop.
                    if (++inRow > kRegionFromPixelsMaxRuns) {
                        crowded = true;
                        break;
                    }
                    runs.push_back({int16_t(start), int16_t(y), int16_t(x), int16_t(y + 1)});
                }
            }
            region = rgnNew();
            if (region && crowded) {
                // The runs gathered so far are dropped, and the result covers the whole port, not
                // just the requested rectangle.
                rgnSetRect(region, logical);
            } else if (region) {
                // The count is passed as 16 bits, so long lists go in batches: 70000 runs are
                // joined as 65535 and then 4465.
                for (size_t at = 0; at < runs.size(); at += 0xFFFF) {
                    const size_t count = std::min<size_t>(0xFFFF, runs.size() - at);
                    rgnUnionRects(region, uint16_t(count), runs.data() + at);
                }
            }
            uint16_t count = 0;
            rgnRects(region, &count);
            // An empty region is disposed of here, so callers need to test only for null.
            if (region && count == 0) {
                rgnDispose(region);
                region = nullptr;
            }
        }
        dcUnlockPixels(&d);
    }
    dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    return region;
}

// Each pixel's four bytes in the opposite order.
void SwapPixelBytesInRect(swf::swfOpenGLRenderingContext* context, int16_t left, int16_t top,
                          int16_t right, int16_t bottom) {
    if (!context) return;
    void* base = nullptr;
    uint32_t rowBytes = 0;
    dcRect bounds{};
    // Here 0 means failure, the opposite of dcLockPixels above.
    if (context->describePixelBuffer(&base, &rowBytes, &bounds) == 0 || !base) return;
    dcRect r{left, top, right, bottom};
    // Clipping first keeps the differences below from going negative before they become size_t.
    // Swapping the same rectangle twice restores it.
    if (!rectSect(r, bounds)) return;
    for (int y = r.top; y < r.bottom; ++y)
        plat::fast::reversePixelBytes(static_cast<uint8_t*>(base) + size_t(y - bounds.top) * rowBytes +
                                          size_t(r.left - bounds.left) * 4,
                                      size_t(r.right - r.left));
}

} // namespace Pictorion
