#include "documents/file/DocumentCoordinates.h"

#include "framework/events/RMessage.h"

#include <cmath>

namespace Pictorion {

namespace {

constexpr uint32_t kBitmapType = fourCC("tBMP");
constexpr uint32_t kThumbnailType = fourCC("tTHM");
constexpr int16_t kBackgroundId = 1;

enum class Mapping { Unchanged, Scaled, Mapped };

Mapping MappingFor(uint32_t type, int16_t id) {
    if (type == kBitmapType) return id == kBackgroundId ? Mapping::Scaled : Mapping::Unchanged;
    if (type == kThumbnailType) return Mapping::Unchanged;
    return Mapping::Mapped;
}

// v rounded half away from zero, trunc(v + 0.5) for v >= 0, in single
// precision; pinned to 16 bits (NaN gives 0).
int16_t Coordinate(float v) {
    if (!(v == v)) return 0;
    const float rounded = v >= 0.0f ? std::trunc(v + 0.5f) : -std::trunc(0.5f - v);
    if (rounded <= -32768.0f) return -32768;
    if (rounded >= 32767.0f) return 32767;
    return int16_t(rounded);
}

struct Scales {
    float x, y;
    explicit Scales(const dcRect& canvas)
        : x(float(canvas.right - canvas.left) / float(kDocumentRect.right - kDocumentRect.left)),
          y(float(canvas.bottom - canvas.top) / float(kDocumentRect.bottom - kDocumentRect.top)) {}
};

} // namespace

dcRect EntryRectToDocument(const dcRect& r, uint32_t type, int16_t id, const dcRect& canvas) {
    const Mapping mapping = MappingFor(type, id);
    if (mapping == Mapping::Unchanged) return r;
    const Scales s(canvas);
    const float ix = 1.0f / s.x, iy = 1.0f / s.y;
    if (mapping == Mapping::Scaled) {
        auto x = [&](int16_t v) { return Coordinate(float(v) * ix); };
        auto y = [&](int16_t v) { return Coordinate(float(v) * iy); };
        return dcRect{x(r.left), y(r.top), x(r.right), y(r.bottom)};
    }
    const float left = float(kDocumentRect.left), top = float(kDocumentRect.top);
    auto x = [&](int16_t v) { return Coordinate(float(v - canvas.left) * ix + left); };
    auto y = [&](int16_t v) { return Coordinate(float(v - canvas.top) * iy + top); };
    return dcRect{x(r.left), y(r.top), x(r.right), y(r.bottom)};
}

dcRect EntryRectToScreen(const dcRect& r, uint32_t type, int16_t id, const dcRect& canvas) {
    const Mapping mapping = MappingFor(type, id);
    if (mapping == Mapping::Unchanged) return r;
    const Scales s(canvas);
    if (mapping == Mapping::Scaled) {
        auto x = [&](int16_t v) { return Coordinate(float(v) * s.x); };
        auto y = [&](int16_t v) { return Coordinate(float(v) * s.y); };
        return dcRect{x(r.left), y(r.top), x(r.right), y(r.bottom)};
    }
    const float left = float(canvas.left), top = float(canvas.top);
    auto x = [&](int16_t v) { return Coordinate(float(v - kDocumentRect.left) * s.x + left); };
    auto y = [&](int16_t v) { return Coordinate(float(v - kDocumentRect.top) * s.y + top); };
    return dcRect{x(r.left), y(r.top), x(r.right), y(r.bottom)};
}

} // namespace Pictorion
