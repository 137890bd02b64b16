/*
 * Makes a port over a rectangle of another port's surface, refusing an empty rectangle or one that
 * is not wholly inside the source.
 */
#include "painting/shapes/NewGWorldOverRect.h"

#include "platform/gfx/GraphicsPort.h"

namespace Pictorion {

int32_t NewGWorldOverRect(plat::GraphicsPort* source, std::unique_ptr<plat::GraphicsPort>* out,
                          const dcRect& r) {
    if (!out) return kGWorldBadSource;
    // Emptied first, so a failure leaves no old port behind.
    out->reset();
    if (!source || rectIsEmpty(r)) return kGWorldBadSource;
    const plat::Rect area = rectToPlat(r).offset(source->dx(), source->dy());
    // The overlap equals the area only when nothing sticks out.
    if (!(plat::intersect(area, source->area()) == area)) return kGWorldBadSource;
    *out = plat::GraphicsPort::create(source->surfaceRef(), area);
    return *out ? 0 : kGWorldBadSource;
}

} // namespace Pictorion
