#pragma once
// The easel's stand-in tool panel, until the tool option panels come: it
// makes the tool of its tool button (232 the pencil, 228 the round eraser),
// binds it to the canvas port and rectangle and hands it to the tool
// manager as a panel does ("born", "acct", then "chng" with the size).
// It owns its tool, and takes it back from the manager ("kild") before it
// goes.

#include "painting/tools/tToolParams.h"

#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

class RTool;
class RToolMgr;

class RStandInToolPanel {
  public:
    // The size selector the panel starts its tool with: the middle size.
    static constexpr float kStartSize = 2.0f;

    // The tool of a tool button; none for a button without one.
    static std::unique_ptr<RTool> MakeTool(uint32_t toolButton);

    // Hands the tool (none: nothing) to the manager for the canvas.
    RStandInToolPanel(RToolMgr* manager, std::unique_ptr<RTool> tool, uint16_t canvasPort,
                      const dcRect& canvasRect, float sizeSelector = kStartSize);
    ~RStandInToolPanel();
    RStandInToolPanel(const RStandInToolPanel&) = delete;
    RStandInToolPanel& operator=(const RStandInToolPanel&) = delete;

    RTool* Tool() const { return tool_.get(); }
    const tToolParams& Params() const { return params_; }

  private:
    RToolMgr* manager_;
    std::unique_ptr<RTool> tool_;
    tToolParams params_;
};

} // namespace Pictorion
