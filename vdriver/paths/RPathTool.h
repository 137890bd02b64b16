#pragma once
// What the path-creation controller needs of the tool that collects a
// path's points: a drawing tool of the paint zone that samples the pointer
// while the button is held and tells its listeners about the press
// ("pcts", the packed point as data), every point ("pocl"), the release
// ("pcte") and the end of the stroke ("pcde"). The drawing tools install
// the factory that makes it; the controller hands the tool manager the
// tool's own address with "born".

#include "framework/events/CBroadcaster.h"
#include "vdriver/paths/pathPoints.h"

#include <cstdint>
#include <memory>
#include <vector>

class memObject;

namespace Pictorion {

// The tool manager's messages: a new current tool (its address as data),
// and the current tool going away.
constexpr uint32_t kToolBornMessage = fourCC("born");
constexpr uint32_t kToolKildMessage = fourCC("kild");

class RPathTool : public CBroadcaster {
  public:
    static constexpr uint32_t kSenderId = fourCC("PCOL");
    static constexpr uint32_t kPressMessage = fourCC("pcts");
    static constexpr uint32_t kPointMessage = fourCC("pocl");
    static constexpr uint32_t kReleaseMessage = fourCC("pcte");
    static constexpr uint32_t kStrokeEndedMessage = fourCC("pcde");

    RPathTool() : CBroadcaster(kSenderId) {}
    ~RPathTool() override = default;

    // The data of the "born" message that makes this tool current.
    virtual void* ToolForManager() = 0;
    // Binds the tool to the port and a copy of the clip region.
    virtual int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) = 0;
    // The cursor of a path being drawn.
    virtual void SetPathCursor() = 0;
    // Drops the tool's cursor and shows the system's until the stroke ends.
    virtual void ShowSystemCursor() = 0;
    // The points of the stroke under way or last made.
    virtual const std::vector<RPathPoint>& GetPoints() const = 0;
};

// Makes a new path tool; null when none can be made.
using RPathToolFactory = std::unique_ptr<RPathTool> (*)();
// Installs the factory (null removes it); answers the previous one.
RPathToolFactory SetPathToolFactory(RPathToolFactory factory);
// A new path tool from the installed factory; null without one.
std::unique_ptr<RPathTool> MakePathTool();

} // namespace Pictorion
