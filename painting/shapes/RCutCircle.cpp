#include "painting/shapes/RCutCircle.h"
#include "painting/shapes/RCutTools.h"
#include "painting/tools/ToolVectorArea.h"

#include "framework/graphics/regions.h"

namespace Pictorion {

RCutCircle::RCutCircle(CListener* owner) : RFilledCircle(owner, kToolId) {}

int32_t RCutCircle::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RFilledCircle::MouseDown(point, updateRegion, params);
    if (mInner) mInner->RemoveCursor();
    BuildCursor(kCutCursorId);
    return result;
}

int16_t RCutCircle::MouseUp(int32_t point, memObject* updateRegion) {
    // The last step puts back the canvas under the rubber band and collects
    // the ellipse's outline from its line pieces instead of drawing them
    // (the cut panel's inner tool, the marching ants, draws by pieces).
    mCollect = 1;
    mFirstSegment = 1;
    mOutline.Clear();
    Step(point, updateRegion);
    mCollect = 0;
    const int16_t result = RToolModifier::MouseUp(point, updateRegion);
    const dcRect b = mOutline.Bounds();
    if (b.left >= b.right || b.top >= b.bottom) return result;
    rgnSetBoundsUnionRect(updateRegion, GrowRect(b, 1));
    mOutline.SetPort(mPort);
    SendPolygonRegion(mOutline, mOwner, false);
    return result;
}

} // namespace Pictorion
