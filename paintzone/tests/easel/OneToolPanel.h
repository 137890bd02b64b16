#pragma once
// A drawing button's panel for the paint zone's tests, which have no tool
// option panels (they live above the paint zone): the button's one tool
// (232 the round pencil, 228 the round eraser, 234 the solid fill, 230 the
// drippy brush, 233 the first brush, 237 the first picture effect), handed
// to the tool manager when the panel opens, as the panels do: "born",
// "acct", then "chng" with the middle size and the current colour; taken
// back ("kild") when the panel goes. The flatten dialog's answers go to its
// frame maker.

#include "paintzone/easel/REasel.h"
#include "paintzone/easel/RToolPanelMakers.h"
#include "paintzone/easel/RStandInToolPanel.h"

#include "interface/panels/RPanel.h"
#include "interface/pickers/PaintColour.h"
#include "painting/brushes/BrushMaker.h"
#include "painting/brushes/RDrippy.h"
#include "painting/fill/RPatternFill.h"
#include "painting/manager/RToolMgr.h"
#include "painting/tools/RCircle.h"
#include "painting/tools/REraserTool.h"
#include "painting/tools/RTool.h"
#include "painting/tools/tToolParams.h"
#include "painting/wacky/WackyMaker.h"
#include "vdriver/vdCore.h"

#include <memory>

namespace paintzonetest {

using namespace Pictorion;

class OneToolPanel : public RPanel {
  public:
    static constexpr uint16_t kButtons[] = {228, 230, 232, 233, 234, 237};

    OneToolPanel(IEaselView* easel, RToolMgr* manager, uint16_t button)
        : RPanel(easel, fourCC("tpnl")), manager_(manager), tool_(makeTool(button)),
          kind_(kindOf(button)) {
        SetName("ToolPanels");
    }
    ~OneToolPanel() override {
        if (tool_ && manager_ && IndexOfListener(manager_) >= 0 &&
            manager_->CurrentTool() == tool_.get())
            broadcast(RToolMgr::kKildMessage, nullptr);
    }

    int16_t Open() override {
        ScreenOpenContent(Name().cString());
        if (!tool_) return 0;
        tool_->BeginUseRect(StageCanvasPort(), -1, CanvasRect());
        broadcast(RToolMgr::kBornMessage, tool_.get());
        broadcast(RToolMgr::kEnableMessage, nullptr);
        params_.sizeSelector = 2.0f;
        params_.color = GetCurrentColour();
        broadcast(RToolMgr::kChangeMessage, &params_);
        return 0;
    }
    void ListenToMessage(RMessage& message, int value) override {
        if (!RStandInToolPanel::PassFlattenAnswer(*this, message, value))
            RPanel::ListenToMessage(message, value);
    }
    RToolPanelKind Kind() const override { return kind_; }
    RTool* Tool() const { return tool_.get(); }

    // Each drawing button makes its one-tool panel.
    static void Install() {
        for (uint16_t button : kButtons)
            SetToolPanelMaker(button, [](const RToolPanelContext& c) {
                return std::make_unique<OneToolPanel>(&c.easel, c.easel.GetToolManager(), c.tool);
            });
    }

  private:
    static std::unique_ptr<RTool> makeTool(uint16_t button) {
        switch (button) {
        case 232: return std::make_unique<RCircle>();
        case 228: {
            auto eraser = std::make_unique<REraserTool>();
            eraser->SetShape(REraserTool::kCircle);
            return eraser;
        }
        case 234: {
            auto fill = std::make_unique<RSolidFill>();
            fill->SetFillResource(20500);
            return fill;
        }
        case 230: return std::make_unique<RDrippy>();
        case 233: return MakeRealMediaBrush(0);
        case 237: return MakeWackyTool(65);
        default: return nullptr;
        }
    }
    static RToolPanelKind kindOf(uint16_t button) {
        switch (button) {
        case 232: return RToolPanelKind::Pencil;
        case 228: return RToolPanelKind::Eraser;
        case 234: return RToolPanelKind::Fill;
        case 230: return RToolPanelKind::Wacky;
        case 233: return RToolPanelKind::RealMedia;
        case 237: return RToolPanelKind::Mixer;
        default: return RToolPanelKind::None;
        }
    }
    void broadcast(uint32_t id, void* data) {
        RMessage message(id, data, 0);
        message.sender = this;
        BroadcastMessage(message, 0);
    }

    RToolMgr* manager_;
    std::unique_ptr<RTool> tool_;
    RToolPanelKind kind_;
    tToolParams params_;
};

} // namespace paintzonetest
