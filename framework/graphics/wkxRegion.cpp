#include "framework/graphics/wkxRegion.h"

#include "platform/gfx/GraphicsPort.h"

#include <new>

wkxRegion::wkxRegion(const dcRect& r) : world_(plat::currentPort()) {
    if (!world_) return;
    saved_.reset(new (std::nothrow) plat::Region(world_->clip()));
    world_->setClipRect({r.left, r.top, r.right, r.bottom});
}

wkxRegion::~wkxRegion() {
    // The world may have changed since; the clip goes back to the one saved.
    if (world_ && saved_) world_->setClip(*saved_);
}
