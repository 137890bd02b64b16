#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/regions.h"

#include <new>

int32_t dcWindowPort::setUp(const dcRect& r, plat::GraphicsPort* windowPort) {
    if (!windowPort) return dcErrCannotMake;
    portRect_ = r;
    offset_ = {r.left, r.top};
    world_ = windowPort;
    kind_ = dcKindWindow;
    depth_ = uint16_t(windowPort->depth());
    recomputeScale();
    return rgnSetRect(clip_, {0, 0, int16_t(r.right - r.left), int16_t(r.bottom - r.top)});
}

// Takes the window's pending update area (within its visible part) and
// marks the port rectangle as drawn. Once per update.
int32_t dcWindowPort::beginUpdate() {
    if (update_) return 0;
    update_.reset(new (std::nothrow) plat::Region());
    if (!update_) return dcErrCannotMake;
    if (int32_t e = focus()) {
        update_.reset();
        return e;
    }
    plat::Region area = world_->updateArea();
    area.sect(world_->visible());
    *update_ = area;
    world_->validRect({portRect_.left, portRect_.top, portRect_.right, portRect_.bottom});
    clipApplied_ = false;
    unfocus();
    return 0;
}

int32_t dcWindowPort::endUpdate() {
    if (!update_) return dcErrNoUpdate;
    update_.reset();
    clipApplied_ = false;
    return 0;
}

// The buffer is the whole surface the window's port lies in, its bounds
// given in the port's device coordinates, so that a point of the port
// rectangle indexes it directly.
int32_t dcWindowPort::openPixels(dcPixelDescription& d) {
    if (!world_) return dcErrNoPixelAccess;
    const plat::Surface& s = world_->surface();
    const int left = -world_->dx(), top = -world_->dy();
    fillDescription(
        d, s, {int16_t(left), int16_t(top), int16_t(left + s.width()), int16_t(top + s.height())});
    d.offscreen = 0;
    return 0;
}

int32_t dcWindowPort::closePixels(dcPixelDescription& d) {
    return clearDescription(d);
}

plat::Surface* dcWindowPort::pixMap() {
    return world_ ? &world_->surface() : nullptr;
}
