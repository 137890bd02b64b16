#include "painting/tools/ToolVectorArea.h"

#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/gfx/VectorContext.h"

namespace Pictorion {

dcRect GrowRect(const dcRect& r, int by) {
    return {int16_t(r.left - by), int16_t(r.top - by), int16_t(r.right + by),
            int16_t(r.bottom + by)};
}

RToolPortScope::RToolPortScope(bool active, uint16_t port, memObject* clip, memObject* saved)
    : active_(active), saved_(saved) {
    if (!active_) return;
    const int32_t previous = dcSetPort(port);
    previous_ = uint16_t(previous > 0 ? previous : 0);
    if (saved_) dcGetClipRegion(saved_);
    if (clip) dcSetClipRegion(clip);
}

RToolPortScope::~RToolPortScope() {
    if (!active_) return;
    if (saved_) dcSetClipRegion(saved_);
    dcSetPort(previous_);
}

RToolVectorArea::RToolVectorArea(uint16_t port, const dcRect& bounds) {
    dcPort* p = dcPortAt(port);
    plat::GraphicsPort* world = p ? p->world() : nullptr;
    if (!world || world->depth() != 32 || bounds.right <= bounds.left ||
        bounds.bottom <= bounds.top)
        return;
    // Logical to surface coordinates: the port's offset from its origin,
    // then the world's place on its surface (the tools' ports are unscaled).
    const int dx = p->offset().x - p->origin().x + world->dx();
    const int dy = p->offset().y - p->origin().y + world->dy();
    plat::Region clip;
    rgnToQDRegion(clip, p->clipRegion(), p->offset().x - p->origin().x,
                  p->offset().y - p->origin().y);
    clip.sectRect(rectToPlat(p->portRect()));
    clip.offset(world->dx(), world->dy());
    clip.sectRect(world->area());
    const plat::Rect area = rectToPlat(bounds).offset(dx, dy);
    context_ = plat::VectorContext::open(world->surface(), area, &clip);
    if (!context_) return;
    const plat::Rect opened = context_->area();
    context_->translate(dx - opened.left, dy - opened.top);
}

RToolVectorArea::~RToolVectorArea() {
    if (context_) context_->flush();
}

} // namespace Pictorion
