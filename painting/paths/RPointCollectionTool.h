#pragma once
// The tool that collects the points of a path: a timed tool that samples
// the pointer every interval while the button is held and tells its
// listeners about the press ("pcts", the packed point as data), every
// point ("pocl"), the release ("pcte") and the end of the stroke ("pcde").
// It paints nothing and wants no undo record. The path-creation controller
// gets it from the factory InstallPathTool installs.

#include "painting/tools/RTimedTool.h"

#include "vdriver/paths/RPathTool.h"
#include "vdriver/paths/pathPoints.h"

#include <vector>

namespace Pictorion {

class RPointCollectionTool : public RTimedTool, public RPathTool {
  public:
    // The 'tCUR' cursor of a path being drawn.
    static constexpr int16_t kPathCursorId = 10008;

    RPointCollectionTool() : RTimedTool(kNoToolId) {}

    // "pcts" with the point, then the list starts again at the point.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // The base's end of the stroke, then "pcte".
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    // Adds the point when the interval has passed, then the timed move.
    void MoveTo(int32_t point, memObject* updateRegion) override;
    int16_t WantsUndo() override { return 0; }
    // Hides the system cursor again when it was shown; then "pcde".
    void AfterStroke() override;

    // ---- the path tool ----
    void* ToolForManager() override { return static_cast<RTool*>(this); }
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override {
        return RTimedTool::BeginUse(port, second, clipRegion);
    }
    void SetPathCursor() override { BuildCursor(kPathCursorId); }
    // Removes the tool's cursor, shows the system's (once) until the
    // stroke ends.
    void ShowSystemCursor() override;
    const std::vector<RPathPoint>& GetPoints() const override { return mPoints; }

    // Appends the point and broadcasts "pocl".
    void AddPoint(int32_t point);
    bool SystemCursorShown() const { return mCursorShown; }

  private:
    void broadcast(uint32_t id, int32_t point);

    std::vector<RPathPoint> mPoints;
    bool mCursorShown = false;
};

// Makes the path-creation controller take its tools from this module.
void InstallPathTool();

} // namespace Pictorion
