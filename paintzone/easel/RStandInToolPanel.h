#pragma once
// The easel's stand-in tool panel, until the tool option panels come: it
// makes the tool of its tool button (232 the round pencil, 228 the round
// eraser, 234 the solid fill), binds it to the canvas port and rectangle
// and hands it to the tool manager as a panel does: "born", "acct", then
// "chng" with the middle size and the current colour, and "chng" again
// whenever the colour picker sets a colour (17647). It owns its tool, and
// takes it back from the manager ("kild") before it goes.
//
// Made by the easel's table it is a panel like the others: the easel adds
// the tool manager and the canvas to its listeners and the panel hands its
// tool over when it opens. Made with a tool in hand (the easel's UseTool)
// it hands it over at once.

#include "interface/panels/RPanel.h"
#include "painting/tools/tToolParams.h"

#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

class RTool;
class RToolMgr;

class RStandInToolPanel : public RPanel {
  public:
    static constexpr uint32_t kSenderId = fourCC("tpnl");
    // The size selector the panel starts its tool with: the middle size.
    static constexpr float kStartSize = 2.0f;
    // The solid fill's tile: the tool panels' solid coverage.
    static constexpr int16_t kSolidFillTile = 20500;
    // The content file the fill panel keeps open while it shows.
    static constexpr const char* kToolPanelsContent = "ToolPanels";

    // The tool of a tool button; none for a button without one.
    static std::unique_ptr<RTool> MakeTool(uint32_t toolButton);
    // The panel kind of a tool button's stand-in.
    static RToolPanelKind KindOf(uint32_t toolButton);

    // The panel of a tool button for the easel; `manager` is the tool
    // manager it will hand its tool to.
    RStandInToolPanel(IEaselView* easel, RToolMgr* manager, uint32_t toolButton);
    // Hands the tool (none: nothing) to the manager for the canvas at once.
    RStandInToolPanel(RToolMgr* manager, std::unique_ptr<RTool> tool, uint16_t canvasPort,
                      const dcRect& canvasRect, float sizeSelector = kStartSize);
    ~RStandInToolPanel() override;

    // Binds the tool to the canvas port and the panel's canvas rectangle
    // and broadcasts "born", "acct" and "chng".
    int16_t Open() override;
    // 17647 (a colour set): "chng" with that colour.
    void ListenToMessage(RMessage& message, int value) override;
    RToolPanelKind Kind() const override { return kind_; }

    RTool* Tool() const { return tool_.get(); }
    const tToolParams& Params() const { return params_; }
    uint32_t ToolButton() const { return toolButton_; }

  private:
    void handOver(uint16_t canvasPort, const dcRect& canvasRect);
    void broadcast(uint32_t id, void* data);

    RToolMgr* manager_;
    std::unique_ptr<RTool> tool_;
    tToolParams params_;
    uint32_t toolButton_ = 0;
    RToolPanelKind kind_ = RToolPanelKind::None;
};

} // namespace Pictorion
