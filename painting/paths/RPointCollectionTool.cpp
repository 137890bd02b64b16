/*
 * Records a pointer path as a list of points and reports its progress to listeners. A press
 * restarts the list and due moves extend it, while the release adds no point here. mCursorShown
 * links ShowSystemCursor with AfterStroke, which must run at the end of a stroke to undo it.
 */
#include "painting/paths/RPointCollectionTool.h"

#include "framework/cursors/dcCursor.h"
#include "vdriver/packedPoint.h"

namespace Pictorion {

namespace {

std::unique_ptr<RPathTool> makePointCollectionTool() {
    return std::make_unique<RPointCollectionTool>();
}

} // namespace

void InstallPathTool() {
    SetPathToolFactory(makePointCollectionTool);
}

void RPointCollectionTool::broadcast(uint32_t id, int32_t point) {
    // The packed point travels as the data word.
    RMessage message(id, reinterpret_cast<void*>(intptr_t(point)), 0);
    BroadcastMessage(message, 0);
}

int32_t RPointCollectionTool::MouseDown(int32_t point, memObject* updateRegion,
                                        const tToolParams* params) {
    const int32_t result = RTimedTool::MouseDown(point, updateRegion, params);
    // Sent before the list is cleared, so a listener that calls GetPoints now still sees the old
    // list.
    broadcast(kPressMessage, point);
    mPoints.clear();
    AddPoint(point);
    return result;
}

int16_t RPointCollectionTool::MouseUp(int32_t point, memObject* updateRegion) {
    const int16_t result = RTimedTool::MouseUp(point, updateRegion);
    broadcast(kReleaseMessage, point);
    return result;
}

void RPointCollectionTool::MoveTo(int32_t point, memObject* updateRegion) {
    if (IsDue()) AddPoint(point);
    RTimedTool::MoveTo(point, updateRegion);
}

void RPointCollectionTool::AfterStroke() {
    if (mCursorShown) {
        mCursorShown = false;
        // Keeps the calls even: RToolMgr hides once at the press and shows once at the end, so the
        // extra show in ShowSystemCursor needs this one hide.
        dcHideCursor();
    }
    broadcast(kStrokeEndedMessage, 0);
}

void RPointCollectionTool::AddPoint(int32_t point) {
    // Stored first, so a listener already finds the point at the end of GetPoints.
    mPoints.push_back({PackedX(point), PackedY(point)});
    broadcast(kPointMessage, point);
}

void RPointCollectionTool::ShowSystemCursor() {
    RemoveCursor();
    if (mCursorShown) return;
    dcShowCursor();
    mCursorShown = true;
}

} // namespace Pictorion
