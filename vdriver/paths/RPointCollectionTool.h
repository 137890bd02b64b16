#pragma once
// The tool that collects the points of a path: it samples the pointer
// every step time while the button is held and tells its listeners about
// the press ("pcts"), every point ("pocl", the packed point as data), the
// release ("pcte") and the end of the stroke ("pcde"). It paints nothing.

#include "framework/events/CBroadcaster.h"
#include "vdriver/paths/RTimedTool.h"
#include "vdriver/paths/pathPoints.h"

#include <vector>

namespace Pictorion {

class RPointCollectionTool : public RTimedTool, public CBroadcaster {
  public:
    static constexpr uint32_t kSenderId = fourCC("PCOL");
    static constexpr uint32_t kPressMessage = fourCC("pcts");
    static constexpr uint32_t kPointMessage = fourCC("pocl");
    static constexpr uint32_t kReleaseMessage = fourCC("pcte");
    static constexpr uint32_t kStrokeEndedMessage = fourCC("pcde");
    static constexpr int16_t kPathCursorId = 10008;

    RPointCollectionTool() : RTimedTool(kNoToolId), CBroadcaster(kSenderId) {}

    // "pcts" with the point, then the list starts again at the point.
    void MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // The base's end of the stroke, then "pcte".
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    // Adds the point when the step time has passed, then the timed move.
    void MoveTo(int32_t point, memObject* updateRegion) override;
    int16_t WantsUndo() override { return 0; }
    // Hides the system cursor again when it was shown; then "pcde".
    void AfterStroke() override;

    // Appends the point and broadcasts "pocl".
    void AddPoint(int32_t point);
    void SetPathCursor() { MakeCursor(kPathCursorId); }
    // Drops the tool's cursor and shows the system's until the stroke ends.
    void ShowSystemCursor();
    const std::vector<RPathPoint>& GetPoints() const { return points_; }
    bool SystemCursorShown() const { return cursorShown_; }

  private:
    void broadcast(uint32_t id, int32_t point);

    std::vector<RPathPoint> points_;
    bool cursorShown_ = false;
};

} // namespace Pictorion
