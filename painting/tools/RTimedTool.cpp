/*
 * Paints by the clock instead of by motion: a press sets the due time one interval ahead, and a
 * MoveTo calls Draw with the point's coordinates once that time has passed.
 */
#include "painting/tools/RTimedTool.h"

#include "framework/events/wkxToolbox.h"
#include "vdriver/packedPoint.h"

namespace Pictorion {

RTimedTool::RTimedTool(uint32_t toolId) : RTool(toolId) {}

int32_t RTimedTool::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RTool::BeginUse(port, second, clipRegion);
    mInterval = kDefaultInterval;
    return result;
}

int32_t RTimedTool::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    mDueTime = wkxMilliseconds() + uint32_t(mInterval);
    RTool::MouseDown(point, updateRegion, params);
    return BuildCursor(kTimedCursorId);
}

// Later than the due time, on a clock that may wrap.
bool RTimedTool::IsDue() const {
    // The signed difference keeps the order right across a wrap while the times are under 2^31 ms
    // apart.
    return int32_t(wkxMilliseconds() - mDueTime) > 0;
}

void RTimedTool::MoveTo(int32_t point, memObject* updateRegion) {
    RTool::MoveTo(point, updateRegion);
    if (!IsDue()) return;
    Draw(PackedX(point), PackedY(point), updateRegion);
    mDueTime += uint32_t(mInterval);
}

} // namespace Pictorion
