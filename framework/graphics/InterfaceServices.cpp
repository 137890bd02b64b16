#include "framework/graphics/InterfaceServices.h"

#include "framework/graphics/regions.h"

namespace Pictorion {

int32_t SetRegionToRect(memObject* region, const dcRect& r) {
    if (rectIsEmpty(r)) return rgnSetEmpty(region);
    return rgnSectRects(region, 1, &r);
}

} // namespace Pictorion
