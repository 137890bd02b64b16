/*
 * Each of the four sides is kept as a two-point polygon, and Draw lends it the pointer as a third
 * point just long enough to paint a triangle. MouseDown lays out the square, the sides and their
 * colours before it calls Draw for the first time. From then on mShapeRect holds the area last
 * painted, which the next Draw restores before painting again.
 */
#include "painting/pens/RMadonna.h"
#include "painting/pens/PenLines.h"
#include "painting/tools/ToolVectorArea.h"

#include "framework/global/globals.h"
#include "framework/graphics/regions.h"
#include "vdriver/packedPoint.h"

#include <cstdlib>

namespace Pictorion {

RMadonna::RMadonna() : RDragTool(kToolId) {
    SetSize(20);
}

RTool* RMadonna::ResetSizes() {
    mSizes[0] = 10;
    mSizes[1] = 20;
    mSizes[2] = 40;
    return this;
}

int32_t RMadonna::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RDragTool::BeginUse(port, second, clipRegion);
    for (tPoly& side : mSides)
        side.SetPort(mPort);
    return result;
}

int32_t RMadonna::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    RDragTool::MouseDown(point, updateRegion, params);
    // The size is half the side: size 20 gives a square 40 wide.
    const int16_t x = PackedX(point), y = PackedY(point), s = mSize;
    mSquare = {int16_t(x - s), int16_t(y - s), int16_t(x + s), int16_t(y + s)};
    // Clockwise from the top left, so side i runs from corner i to corner i + 1 and the indices
    // match those PaintOrder returns. The remainder below joins side 3 back to corner 0.
    const int32_t corners[kSides] = {
        PolyPoint(mSquare.left, mSquare.top), PolyPoint(mSquare.right, mSquare.top),
        PolyPoint(mSquare.right, mSquare.bottom), PolyPoint(mSquare.left, mSquare.bottom)};
    for (int i = 0; i < kSides; ++i) {
        mSides[i].Clear();
        mSides[i].AddPointAndBounds(corners[i]);
        mSides[i].AddPointAndBounds(corners[(i + 1) % kSides]);
    }
    // Draw begins by restoring mShapeRect, so it has to be set before the first call, or the area
    // of an earlier stroke would be restored.
    mShapeRect = mSquare;
    for (int i = 0; i < kSides; ++i) {
        mColors[i] = RandomPenColor();
        mSides[i].SetColors(mColors[i], mColors[i], 1);
    }
    Draw(x, y, updateRegion);
    BuildCursor(kCursorId);
    return 1;
}

int16_t RMadonna::MouseUp(int32_t point, memObject* updateRegion) {
    RTool::MouseUp(point, updateRegion);
    for (tPoly& side : mSides)
        side.Clear();
    return 1;
}

// The side towards which the pointer moved first, its opposite last.
void RMadonna::PaintOrder(int dx, int dy, int out[kSides]) {
    int c;
    // A tie counts as horizontal, and no movement as rightward: (0, 0) gives c = 1.
    if (std::abs(dy) > std::abs(dx)) {
        c = dy < 0 ? 0 : 2;
    } else {
        c = dx < 0 ? 3 : 1;
    }
    // Exclusive-or with c renumbers the sides so that c comes first and its opposite, c ^ 2, last.
    // For c = 1 the order is 1, 0, 2, 3; for c = 2 it is 2, 3, 1, 0.
    static constexpr int kTurns[kSides] = {0, 1, 3, 2};
    for (int t = 0; t < kSides; ++t)
        out[t] = kTurns[t] ^ c;
}

void RMadonna::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    const RToolPortScope scope(true, mPort, mClipRegion, mSavedClipRegion);
    Restore(mShapeRect);
    // The old area is reported before mShapeRect is replaced, since triangles may vanish from
    // parts the new one does not cover.
    rgnSetBoundsUnionRect(updateRegion, mShapeRect);
    mShapeRect = mSquare;
    RectIncludePoint(mShapeRect, PackPoint(int16_t(x), int16_t(y)));
    rgnSetBoundsUnionRect(updateRegion, mShapeRect);
    int order[kSides];
    PaintOrder(x - mPressX, y - mPressY, order);
    for (int k : order) {
        mSides[k].AddPoint(int16_t(x), int16_t(y));
        mSides[k].Draw(0, &mShapeRect);
        // Takes the pointer off again, so the side is back to its two corners for the next call.
        mSides[k].RemoveLast();
    }
    rgnSetBoundsUnionRect(updateRegion, mShapeRect);
}

} // namespace Pictorion
