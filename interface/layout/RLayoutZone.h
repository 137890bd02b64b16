#pragma once
// Layout zones: regions of the design, each with a transform that moves and
// stretches it with the screen, built from a layout's 'REGS' pair. The
// media driver maps its image scripts' bounds through them (the framework's
// RLayoutZones, which the table implements).

#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/rects.h"

#include <cstdint>
#include <map>

class memObject;

namespace Pictorion {

constexpr uint32_t kLayoutRegionsType = 0x52454753; // 'REGS'

// Zone flag bits: each applies one step, in the order below.
enum : uint16_t {
    kZoneMoveLeft = 0x01,      // translate x by T.left - D.left
    kZoneScaleX = 0x02,        // scale x by T width / D width
    kZoneMoveRight = 0x04,     // translate x by T.right - D.right
    kZoneMoveTop = 0x10,       // translate y by T.top - D.top
    kZoneScaleY = 0x20,        // scale y by T height / D height
    kZoneMoveBottom = 0x40,    // translate y by T.bottom - D.bottom
    kZoneUnmoveLeft = 0x08,    // translate x by D.left - T.left
    kZoneUnmoveTop = 0x80,     // translate y by D.top - T.top
    kZoneRootFlags = 0x88,     // the root zone: the design into the largest screen
};

// An affine transform of points: x' = a x + c y + tx, y' = b x + d y + ty.
// Translate and Scale put their step before the transform so far, so the
// last step applied is the first one a point meets.
struct RAffine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    RAffine Translate(float dx, float dy) const;
    RAffine Scale(float sx, float sy) const;
    RAffine Inverse() const;
    void Apply(float x, float y, float* outX, float* outY) const;
    bool operator==(const RAffine&) const = default;
};

class RLayoutZone {
  public:
    // Copies the region (none: the design rectangle) and builds the
    // transform from D to T by the flag word.
    RLayoutZone(memObject* region, uint16_t flags, const dcRect& design, const dcRect& target);
    RLayoutZone(const RLayoutZone&) = delete;
    RLayoutZone& operator=(const RLayoutZone&) = delete;
    virtual ~RLayoutZone();

    uint16_t Flags() const { return flags_; }
    const RAffine& Transform() const { return transform_; }
    const RAffine& InverseTransform() const { return inverse_; }
    memObject* Region() const { return region_; }
    // A point through the transform, each coordinate truncated toward zero;
    // x one less for a zone whose flag word is 1.
    dcPoint Map(dcPoint p) const;

    static RAffine MakeTransform(uint16_t flags, const dcRect& design, const dcRect& target);

  private:
    memObject* region_ = nullptr;
    uint16_t flags_;
    RAffine transform_, inverse_;
};

// The zones of a layout: the root zone and the map from region id to zone
// index read from the 'REGS' pair.
class RLayoutZoneTable : public RLayoutZones {
  public:
    // Reads 'REGS' id and id + 1 (both present and of one size, else the map
    // stays empty) and makes the root zone from the design to the largest
    // rectangle.
    RLayoutZoneTable(uint16_t layoutResId, const dcRect& design, const dcRect& largest);

    dcPoint MapPoint(dcPoint p) const override { return root_.Map(p); }
    const RLayoutZone& Root() const { return root_; }
    const std::map<int16_t, int16_t>& RegionZones() const { return regionZones_; }
    // The zone index of a region id, -1 when it has none.
    int16_t ZoneOf(int16_t regionId) const;

  private:
    RLayoutZone root_;
    std::map<int16_t, int16_t> regionZones_;
};

// Both corners of the rectangle through the root zone.
void MapRect(const RLayoutZoneTable& zones, const dcRect& rect, dcRect& result);
// Every rectangle of a region record in place; its bounds become their
// union. Throws std::range_error("bad region handle") for a handle that
// holds no region record.
void MapRegion(const RLayoutZoneTable& zones, memObject* region);

} // namespace Pictorion
