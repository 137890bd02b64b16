/*
 * Runs the real-media press first, then builds the chalk's own stroke cursor, keeping the press's
 * result.
 */
#include "painting/brushes/RChalk.h"

namespace Pictorion {

int32_t RChalk::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RRealMedia::MouseDown(point, updateRegion, params);
    BuildCursor(kCursorId);
    return result;
}

} // namespace Pictorion
