/*
 * Turns a stroke into a list of points and reports each stage of it to listeners. The timed base
 * decides when a move counts as a sample; AddPoint both stores and announces it.
 */
#include "vdriver/paths/RPointCollectionTool.h"

#include "framework/cursors/dcCursor.h"
#include "vdriver/packedPoint.h"

namespace Pictorion {

void RPointCollectionTool::broadcast(uint32_t id, int32_t point) {
    // The packed point travels as the data word.
    RMessage message(id, reinterpret_cast<void*>(intptr_t(point)), 0);
    BroadcastMessage(message, 0);
}

void RPointCollectionTool::MouseDown(int32_t point, memObject* updateRegion,
                                     const tToolParams* params) {
    RTimedTool::MouseDown(point, updateRegion, params);
    // Sent before the list is cleared, so a listener that calls GetPoints during this message
    // still sees the previous stroke.
    broadcast(kPressMessage, point);
    points_.clear();
    AddPoint(point);
}

int16_t RPointCollectionTool::MouseUp(int32_t point, memObject* updateRegion) {
    const int16_t result = RTimedTool::MouseUp(point, updateRegion);
    broadcast(kReleaseMessage, point);
    return result;
}

void RPointCollectionTool::MoveTo(int32_t point, memObject* updateRegion) {
    // The time is tested before the base's move, because that move pushes the due time on and
    // would hide the sample.
    if (StepTimePassed()) AddPoint(point);
    RTimedTool::MoveTo(point, updateRegion);
}

void RPointCollectionTool::AfterStroke() {
    if (cursorShown_) {
        cursorShown_ = false;
        dcHideCursor();
    }
    broadcast(kStrokeEndedMessage, 0);
}

void RPointCollectionTool::AddPoint(int32_t point) {
    points_.push_back({PackedX(point), PackedY(point)});
    broadcast(kPointMessage, point);
}

void RPointCollectionTool::ShowSystemCursor() {
    RemoveCursorWindow();
    // Repeated calls show the cursor once, matching the single hide in AfterStroke.
    if (cursorShown_) return;
    dcShowCursor();
    cursorShown_ = true;
}

} // namespace Pictorion
