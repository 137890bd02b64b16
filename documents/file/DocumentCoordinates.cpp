/*
 * Converts the rectangle of a header entry between the document coordinates it is stored in and
 * the screen coordinates it has in memory. Both directions take the treatment from MappingFor, so
 * that they cannot disagree about an entry's type and id, and each reverses the other up to
 * rounding and the 16-bit limit.
 */
#include "documents/file/DocumentCoordinates.h"

#include "framework/events/RMessage.h"


namespace Pictorion {

namespace {

constexpr uint32_t kBitmapType = fourCC("tBMP");
constexpr uint32_t kThumbnailType = fourCC("tTHM");
constexpr int16_t kBackgroundId = 1;

enum class Mapping { Unchanged, Scaled, Mapped };

Mapping MappingFor(uint32_t type, int16_t id) {
    // The id decides only for bitmaps; a thumbnail is left alone whatever its id.
    if (type == kBitmapType) return id == kBackgroundId ? Mapping::Scaled : Mapping::Unchanged;
    if (type == kThumbnailType) return Mapping::Unchanged;
    return Mapping::Mapped;
}

int16_t Coordinate(float v) {
    return RDocumentTransformer::Round(v);
}

} // namespace

dcRect EntryRectToDocument(const dcRect& r, uint32_t type, int16_t id, const dcRect& canvas) {
    const Mapping mapping = MappingFor(type, id);
    if (mapping == Mapping::Unchanged) return r;
    const RDocumentTransformer t(canvas);
    if (mapping == Mapping::Scaled) {
        // On a canvas 1200 wide ScaleX is 2, so a background's right edge of 1200 is stored as
        // 600; no origin is added.
        const float ix = 1.0f / t.ScaleX(), iy = 1.0f / t.ScaleY();
        auto x = [&](int16_t v) { return Coordinate(float(v) * ix); };
        auto y = [&](int16_t v) { return Coordinate(float(v) * iy); };
        return dcRect{x(r.left), y(r.top), x(r.right), y(r.bottom)};
    }
    // On a canvas {0, 0, 1200, 904} a left of 100 becomes 100 * 0.5 + 112 = 162.
    dcRect document = r;
    t.ScreenToDocument(document);
    return document;
}

dcRect EntryRectToScreen(const dcRect& r, uint32_t type, int16_t id, const dcRect& canvas) {
    const Mapping mapping = MappingFor(type, id);
    if (mapping == Mapping::Unchanged) return r;
    const RDocumentTransformer t(canvas);
    if (mapping == Mapping::Scaled) {
        auto x = [&](int16_t v) { return Coordinate(float(v) * t.ScaleX()); };
        auto y = [&](int16_t v) { return Coordinate(float(v) * t.ScaleY()); };
        return dcRect{x(r.left), y(r.top), x(r.right), y(r.bottom)};
    }
    // The way back for that example: (162 - 112) * 2 + 0 = 100.
    dcRect screen = r;
    t.DocumentToScreen(screen);
    return screen;
}

} // namespace Pictorion
