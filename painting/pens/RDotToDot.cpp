/*
 * Draw puts the saved copy of the canvas back, which wipes the joining line, then adds a dot with
 * its number, saves that patch into the copy and paints the line last. MouseUp then needs a single
 * Restore to drop the line. Step and Draw share mArmed: a movement sets it and a placed dot clears
 * it, so a resting pointer adds nothing.
 */
#include "painting/pens/RDotToDot.h"
#include "painting/pens/PenLines.h"
#include "painting/tools/ToolServices.h"
#include "painting/tools/ToolVectorArea.h"

#include "audio/RSpatialSound.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/dcText.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"

#include <cstdio>

namespace Pictorion {

int32_t RDotToDot::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RTool::BeginUse(port, second, clipRegion);
    if (result == kToolDone) {
        mDots.SetPort(mPort);
        Setup(mPort, mClipBounds);
        Save(mClipBounds);
        mInterval = kDotInterval;
    }
    return result;
}

int32_t RDotToDot::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RTimedTool::MouseDown(point, updateRegion, params);
    // Taken anew at each press, so the Restore calls of this stroke bring back what was painted
    // since BeginUse.
    Save(mClipBounds);
    mPen.color = mParams.color;
    mDots.Clear();
    mCounter = 1;
    // Armed from the start, so the first dot needs no movement.
    mArmed = 1;
    return result;
}

void RDotToDot::Step(int32_t, memObject*) {
    mArmed = 1;
}

int16_t RDotToDot::MouseUp(int32_t point, memObject* updateRegion) {
    RTool::MouseUp(point, updateRegion);
    {
        const RToolPortScope scope(true, mPort, nullptr, nullptr);
        Restore(mClipBounds);
    }
    rgnSetBoundsUnionRect(updateRegion, mClipBounds);
    return 1;
}

void RDotToDot::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    const dcRect& c = mClipBounds;
    // The right and bottom edges count as outside. Returning here leaves mArmed set, so the dot
    // drops on the first call with the pointer back inside.
    if (!mArmed || x < c.left || x >= c.right || y < c.top || y >= c.bottom) return;
    {
        const RToolPortScope scope(true, mPort, mClipRegion, mSavedClipRegion);
        mArmed = 0;
        Restore(mClipBounds);
        const dcRect dot{int16_t(x - 2), int16_t(y - 2), int16_t(x + 2), int16_t(y + 2)};
        dcSetPenColor(mPen.color);
        dcSetPenMode(0);
        dcSetPenSize(mPen.size);
        dcFillOval(dot, mPen.color, 0);
        char number[8];
        std::snprintf(number, sizeof number, "%d", int(mCounter));
        ++mCounter;
        // Shares the dot's top left corner: at (100, 50) the dot spans 98 to 102 across and the
        // label 98 to 122.
        const dcRect label{int16_t(x - 2), int16_t(y - 2), int16_t(x + 22), int16_t(y + 22)};
        // The number in the dot's colour.
        dcPort* port = dcPortAt(mPort);
        const dcColor fore = port ? port->setForeColor(mPen.color) : dcColorBlack;
        dcDrawText(label, kNumberAlign, number, -1, 0);
        if (port) port->setForeColor(fore);
        dcRect both = dot;
        rectUnion(both, label);
        // Must follow the dot and number and precede the line; saved any later, the line would
        // enter the copy and survive MouseUp.
        Save(both);
        mDots.AddPointAndBounds(PolyPoint(int16_t(x), int16_t(y)));
        mDots.SetColors(mPen.color, mPen.color, int16_t(mPen.size));
        dcRect changed = mDots.Bounds();
        mDots.Draw(1, &changed);
        rgnSetBoundsUnionRect(updateRegion, changed);
        rgnSetBoundsUnionRect(updateRegion, both);
    }
    RSpatialSound* sound = Sound(kSoundSpecialFx);
    if (sound && ToolSoundSetting() == RToolSoundSetting::On) sound->Play(0);
}

} // namespace Pictorion
