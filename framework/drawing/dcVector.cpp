/*
 * Opens a vector context on a port's 32-bit surface, clipped to what the port may paint, and
 * shifts it so callers can draw in logical coordinates.
 */
#include "framework/drawing/dcVector.h"

#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/gfx/VectorContext.h"

std::unique_ptr<plat::VectorContext> dcOpenVectorContext(uint16_t port, const dcRect& bounds) {
    dcPort* p = dcPortAt(port);
    plat::GraphicsPort* world = p ? p->world() : nullptr;
    if (!world || world->depth() != 32 || rectIsEmpty(bounds)) return nullptr;
    // Logical to surface coordinates: the port's offset from its origin,
    // then the world's place on its surface (the drawing ports are unscaled).
    const int dx = p->offset().x - p->origin().x + world->dx();
    const int dy = p->offset().y - p->origin().y + world->dy();
    plat::Region clip;
    // The clip is built in the world's local coordinates, where the port rectangle applies, and
    // only then moved onto the surface.
    rgnToQDRegion(clip, p->clipRegion(), p->offset().x - p->origin().x,
                  p->offset().y - p->origin().y);
    clip.sectRect(rectToPlat(p->portRect()));
    clip.offset(world->dx(), world->dy());
    clip.sectRect(world->area());
    const plat::Rect area = rectToPlat(bounds).offset(dx, dy);
    auto context = plat::VectorContext::open(world->surface(), area, &clip);
    if (!context) return nullptr;
    const plat::Rect opened = context->area();
    // The context starts at the opened area's corner. With dx 9 and opened.left 20, logical x 15
    // is surface 24 and context 4.
    context->translate(dx - opened.left, dy - opened.top);
    return context;
}
