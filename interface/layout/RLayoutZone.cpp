/*
 * Builds affine transforms from zone flags and maps points, rectangles and whole region records
 * through them. A layout's table reads its region-to-zone pairs once, at construction, and owns a
 * single root zone. MapRect and MapRegion go through that root zone for every point; the
 * region-to-zone pairs take no part in the mapping. The root zone's flags only translate, so
 * mapped rectangles keep their size as long as the results fit 16 bits.
 */
#include "interface/layout/RLayoutZone.h"

#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Pictorion {

// ---- transforms ----

RAffine RAffine::Translate(float dx, float dy) const {
    RAffine t = *this;
    // The new offset passes through the existing matrix, because this step meets the point before
    // the earlier ones do.
    t.tx = tx + a * dx + c * dy;
    t.ty = ty + b * dx + d * dy;
    return t;
}

RAffine RAffine::Scale(float sx, float sy) const {
    // The translation stays as it is: the scaling acts on the incoming point, before the offset is
    // added.
    RAffine t = *this;
    t.a = a * sx;
    t.b = b * sx;
    t.c = c * sy;
    t.d = d * sy;
    return t;
}

RAffine RAffine::Inverse() const {
    const float det = a * d - b * c;
    // A target without width or height can scale an axis to zero. Such a transform has no inverse
    // and comes back unchanged, which spares the divisions below.
    if (det == 0) return *this;
    RAffine t;
    t.a = d / det;
    t.b = -b / det;
    t.c = -c / det;
    t.d = a / det;
    t.tx = (c * ty - d * tx) / det;
    t.ty = (b * tx - a * ty) / det;
    return t;
}

void RAffine::Apply(float x, float y, float* outX, float* outY) const {
    *outX = a * x + c * y + tx;
    *outY = b * x + d * y + ty;
}

RAffine RLayoutZone::MakeTransform(uint16_t flags, const dcRect& D, const dcRect& T) {
    RAffine t;
    const float dw = float(D.right - D.left), dh = float(D.bottom - D.top);
    if (dw == 0 || dh == 0 || flags == 0) return t;
    const float tw = float(T.right - T.left), th = float(T.bottom - T.top);
    // The order of these steps matters, as a point meets them from last to first. With D from 0 to
    // 100, T from 50 to 250 and the flags move left and scale x, x = 10 is doubled to 20 and then
    // moved by 50, giving 70.
    if (flags & kZoneMoveLeft) t = t.Translate(float(T.left - D.left), 0);
    if (flags & kZoneScaleX) t = t.Scale(tw / dw, 1);
    if (flags & kZoneMoveRight) t = t.Translate(float(T.right - D.right), 0);
    if (flags & kZoneMoveTop) t = t.Translate(0, float(T.top - D.top));
    if (flags & kZoneScaleY) t = t.Scale(1, th / dh);
    if (flags & kZoneMoveBottom) t = t.Translate(0, float(T.bottom - D.bottom));
    if (flags & kZoneUnmoveLeft) t = t.Translate(float(D.left - T.left), 0);
    if (flags & kZoneUnmoveTop) t = t.Translate(0, float(D.top - T.top));
    return t;
}

// ---- zones ----

RLayoutZone::RLayoutZone(memObject* region, uint16_t flags, const dcRect& design,
                         const dcRect& target)
    : flags_(flags), transform_(MakeTransform(flags, design, target)),
      inverse_(transform_.Inverse()) {
    region_ = rgnNew();
    // Without a region the zone still maps points, since the transforms are already built;
    // Region() then returns null.
    if (!region_) return;
    if (region && rgnIsValid(region))
        rgnCopy(region_, region);
    else
        rgnSetRect(region_, design);
}

RLayoutZone::~RLayoutZone() {
    if (region_) rgnDispose(region_);
}

dcPoint RLayoutZone::Map(dcPoint p) const {
    float x, y;
    transform_.Apply(float(p.x), float(p.y), &x, &y);
    int32_t h = int32_t(std::trunc(x));
    // This compares the whole flag word, so a zone that combines the left move with other steps is
    // not shifted.
    if (flags_ == kZoneMoveLeft) --h;
    return {int16_t(h), int16_t(std::trunc(y))};
}

RLayoutZoneTable::RLayoutZoneTable(uint16_t layoutResId, const dcRect& design,
                                   const dcRect& largest)
    : root_(nullptr, kZoneRootFlags, design, largest) {
    resObject idsRes, zonesRes;
    uint32_t idsSize = 0, zonesSize = 0;
    const uint8_t* ids = vdGetRegs(int16_t(layoutResId), &idsRes, &idsSize);
    // The zone table has the id that follows the region table's, and entries at equal offsets
    // belong together.
    const uint8_t* zones = vdGetRegs(int16_t(layoutResId + 1), &zonesRes, &zonesSize);
    // The pairs lie within the common size of the two tables.
    if (ids && zones && idsSize == zonesSize) {
        // Entries are big-endian 16-bit words; an odd last byte is skipped.
        for (uint32_t at = 0; at + 2 <= idsSize; at += 2) {
            const auto id = int16_t(ids[at] << 8 | ids[at + 1]);
            // Stored zone numbers count from 1, so the bytes 00 03 give index 2. A stored 0 gives
            // -1, the same answer ZoneOf has for an unknown region.
            const auto zone = int16_t(int16_t(zones[at] << 8 | zones[at + 1]) - 1);
            // When a region id occurs twice, the later entry wins.
            regionZones_[id] = zone;
        }
    }
    if (ids) vdResRelease(&idsRes);
    if (zones) vdResRelease(&zonesRes);
}

int16_t RLayoutZoneTable::ZoneOf(int16_t regionId) const {
    auto it = regionZones_.find(regionId);
    return it == regionZones_.end() ? -1 : it->second;
}

void MapRect(const RLayoutZoneTable& zones, const dcRect& rect, dcRect& result) {
    // Both corners are computed before the result is written, so rect and result may be the same
    // object, as MapRegion needs.
    const dcPoint a = zones.MapPoint({rect.left, rect.top});
    const dcPoint b = zones.MapPoint({rect.right, rect.bottom});
    result = {a.x, a.y, b.x, b.y};
}

void MapRegion(const RLayoutZoneTable& zones, memObject* region) {
    if (!rgnIsValid(region)) throw std::range_error("bad region handle");
    auto* header = static_cast<rgnHeader*>(memDerefHandle(region));
    // The count comes from the record itself, so the handle must be large enough for that many
    // rectangles before the loop touches them.
    if (memGetHandleSize(region) < sizeof(rgnHeader) + header->count * sizeof(dcRect))
        throw std::range_error("bad region handle");
    auto* rects = reinterpret_cast<dcRect*>(header + 1);
    dcRect bounds{};
    for (uint16_t i = 0; i < header->count; ++i) {
        MapRect(zones, rects[i], rects[i]);
        rectUnion(bounds, rects[i]);
    }
    header->bounds = bounds;
}

} // namespace Pictorion
