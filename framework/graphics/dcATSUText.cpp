/*
 * Draws ranges of styled text on the current port, finds their highlight as a region and
 * underlines them. All three functions need a current port and return early without one. Drawing
 * works in surface coordinates, reached through the port's mapping plus the world's offset, while
 * highlight and underline stay in the port's coordinates.
 */
#include "framework/graphics/dcATSUText.h"

#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "platform/text/StyledLayout.h"

#include <algorithm>
#include <vector>

namespace {

dcRect rectFromPlat(const plat::Rect& r) {
    // Coordinates beyond 16 bits stop at the limit instead of wrapping: 40000 becomes 32767.
    auto clamp16 = [](int v) { return int16_t(std::clamp(v, -32768, 32767)); };
    return {clamp16(r.left), clamp16(r.top), clamp16(r.right), clamp16(r.bottom)};
}

} // namespace

int32_t dcDrawATSUText(const plat::StyledLayout* layout, uint32_t start, uint32_t length, Fixed x,
                       Fixed y, memObject* clip) {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    if (!layout) return dcSetLastError(dcErrNoLayout);
    // From here on the port is focused, and every path that got past this line must reach the
    // unfocus below.
    if (int32_t e = port->focus()) return dcSetLastError(e);
    plat::GraphicsPort* world = port->world();
    plat::Region area = world->drawable();
    const int dx = world->dx(), dy = world->dy();
    if (clip) {
        // The clip region's rectangles in the surface's coordinates.
        plat::Region limit;
        uint16_t count = 0;
        const dcRect* rects = rgnRects(clip, &count);
        for (uint16_t i = 0; i < count; ++i) {
            const dcRect d = port->toDevice(rects[i]);
            limit.unionRect(plat::Rect{d.left + dx, d.top + dy, d.right + dx, d.bottom + dy});
        }
        // A clip region without rectangles leaves limit empty, so nothing is drawn, unlike a null
        // clip, which sets no limit.
        area.sect(limit);
    }
    // The pen's whole pixel goes through the port's mapping; its fraction
    // stays.
    const dcPoint at = port->toDevice(x >> 16, y >> 16);
    // For x = 0x000A8000 (10.5), if pixel 10 maps to 25 and dx is 5, the result is 0x001E8000
    // (30.5). Shifting as unsigned keeps negative positions well defined.
    const Fixed deviceX = Fixed(uint32_t(at.x + dx) << 16) + (x & 0xFFFF);
    const Fixed deviceY = Fixed(uint32_t(at.y + dy) << 16) + (y & 0xFFFF);
    if (!area.empty()) layout->draw(world->surface(), start, length, deviceX, deviceY, &area);
    port->unfocus();
    return dcSetLastError(0);
}

int32_t dcGetATSUTextHighlight(const plat::StyledLayout* layout, Fixed x, Fixed y, uint32_t start,
                               uint32_t length, memObject* region) {
    if (!dcCurrentPort()) return dcErrNoPort;
    if (!layout || !region) return dcSetLastError(dcErrNoLayout);
    std::vector<dcRect> rects;
    for (const plat::Rect& r : layout->highlight(start, length, x, y))
        rects.push_back(rectFromPlat(r));
    // The region's old contents go first, so a range without highlight rectangles leaves it empty.
    if (int32_t e = rgnSetEmpty(region)) return e;
    if (rects.empty()) return dcSetLastError(0);
    return dcSetLastError(rgnUnionRects(region, uint16_t(rects.size()), rects.data()));
}

int32_t dcDrawRangeUnderline(int16_t startX, int16_t endX, uint16_t count, const int16_t* ys,
                             const dcRect& clip, dcColor color) {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    for (uint16_t i = 0; i < count && ys; ++i) {
        // With startX 40, endX 90, a clip from 10 to 200 and three lines, the spans are 40-200,
        // 10-200 and 10-90. A single line is both first and last and runs from startX to endX.
        const int16_t from = i == 0 ? startX : clip.left;
        const int16_t to = i + 1 == count ? endX : clip.right;
        dcRect line{from, ys[i], to, int16_t(ys[i] + 2)};
        if (!rectSect(line, clip)) continue;
        port->fillRect(line, color, 0);
    }
    return 0;
}
