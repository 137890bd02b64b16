/*
 * Presses as real media does, then builds the stroke cursor, whose result replaces the press's.
 */
#include "painting/brushes/RCustomBrush.h"

namespace Pictorion {

int32_t RCustomBrush::MouseDown(int32_t point, memObject* updateRegion,
                                const tToolParams* params) {
    RRealMedia::MouseDown(point, updateRegion, params);
    return BuildCursor(kCursorId);
}

} // namespace Pictorion
