/*
 * Draws a stroke as eight symmetrical copies around its first point. The press sets the pen colour
 * and the first-step flag; the first Draw then only places eight points. Each later Draw moves
 * them, strokes back to their old places in mQX and mQY, and saves the new ones for the next step.
 */
#include "painting/pens/R8WayMirror.h"
#include "painting/pens/PenLines.h"
#include "painting/tools/ToolVectorArea.h"

#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/regions.h"
#include "vdriver/packedPoint.h"

namespace Pictorion {

int32_t RAWMTool::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    RTool::MouseDown(point, updateRegion, params);
    mPen.color = mParams.color;
    mStartX = PackedX(point);
    mStartY = PackedY(point);
    mFirstStep = 1;
    BuildCursor(kCursorId);
    return 0;
}

int32_t RAWMTool::StartPoint() const {
    return PackPoint(mStartX, mStartY);
}

int32_t R8WayMirror::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RAWMTool::MouseDown(point, updateRegion, params);
    mPen.color = mParams.color;
    mFirstStep = 1;
    mPrevX = 5;
    mPrevY = 3;
    return result;
}

int32_t R8WayMirror::Point(int i) const {
    return PackPoint(mPX[i], mPY[i]);
}

int32_t R8WayMirror::Centre() const {
    return PackPoint(mCentreX, mCentreY);
}

void R8WayMirror::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    const RToolPortScope scope(true, mPort, mClipRegion, mSavedClipRegion);
    if (mFirstStep) {
        mCentreX = int16_t(x);
        mCentreY = int16_t(y);
        // The eight images of the offset (-5, -10) under the square's
        // symmetries.
        static constexpr int kOffsets[8][2] = {{-5, -10}, {5, -10}, {10, -5}, {10, 5},
                                               {5, 10},   {-5, 10}, {-10, 5}, {-10, -5}};
        for (int i = 0; i < 8; ++i) {
            mPX[i] = int16_t(x + kOffsets[i][0]);
            mPY[i] = int16_t(y + kOffsets[i][1]);
        }
    } else {
        // The images in this table match those of kOffsets index by index, which keeps the points
        // symmetrical. After a first step at (100, 100), a move to (103, 101) gives dx 3 and dy 1:
        // point 0 goes from (95, 90) to (98, 91) and point 2 from (110, 95) to (109, 98).
        const int dx = x - mPrevX, dy = y - mPrevY;
        const int moves[8][2] = {{dx, dy},   {-dx, dy}, {-dy, dx}, {-dy, -dx},
                                 {-dx, -dy}, {dx, -dy}, {dy, -dx}, {dy, dx}};
        for (int i = 0; i < 8; ++i) {
            mPX[i] = int16_t(mPX[i] + moves[i][0]);
            mPY[i] = int16_t(mPY[i] + moves[i][1]);
        }
    }
    const bool option = KeyDown(kOptionKey);
    const bool command = KeyDown(kCommandKey);
    if (option) mPen.size = 2;
    if (!mFirstStep) {
        dcRect changed = BoxOf(Point(0), PackPoint(mQX[0], mQY[0]));
        for (int i = 0; i < 8; ++i) {
            const int32_t q = PackPoint(mQX[i], mQY[i]);
            // With Command the spoke ends at the previous position q, not at the point just moved.
            const int32_t from = command ? Centre() : Point(i);
            StrokeRoundLine(from, q, mPen);
            RectIncludePoint(changed, from);
            RectIncludePoint(changed, q);
        }
        // The box follows the middle of the lines, so it grows by the pen size to take in their
        // width.
        rgnSetBoundsUnionRect(updateRegion, GrowRect(changed, mPen.size));
    }
    mPrevX = int16_t(x);
    mPrevY = int16_t(y);
    // Copied only after the strokes, which still need the old positions as their far ends.
    for (int i = 0; i < 8; ++i) {
        mQX[i] = mPX[i];
        mQY[i] = mPY[i];
    }
    mFirstStep = 0;
    if (option) {
        // Back to the thin pen, so that a later step without Option draws at size 1.
        mPen.size = 1;
        dcSetPenSize(mPen.size);
    }
}

} // namespace Pictorion
