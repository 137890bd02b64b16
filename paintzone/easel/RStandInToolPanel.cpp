#include "paintzone/easel/RStandInToolPanel.h"

#include "painting/manager/RToolMgr.h"
#include "painting/tools/RCircle.h"
#include "painting/tools/REraserTool.h"
#include "painting/tools/RTool.h"

namespace Pictorion {

namespace {

constexpr uint32_t kPencilButton = 232;
constexpr uint32_t kEraserButton = 228;

void tell(RToolMgr* manager, uint32_t id, void* data) {
    if (!manager) return;
    RMessage message(id, data, 0);
    manager->ListenToMessage(message, 0);
}

} // namespace

std::unique_ptr<RTool> RStandInToolPanel::MakeTool(uint32_t toolButton) {
    switch (toolButton) {
    case kPencilButton:
        return std::make_unique<RCircle>();
    case kEraserButton: {
        auto eraser = std::make_unique<REraserTool>();
        eraser->SetShape(REraserTool::kCircle);
        return eraser;
    }
    default:
        return nullptr;
    }
}

RStandInToolPanel::RStandInToolPanel(RToolMgr* manager, std::unique_ptr<RTool> tool,
                                     uint16_t canvasPort, const dcRect& canvasRect,
                                     float sizeSelector)
    : manager_(manager), tool_(std::move(tool)) {
    if (!tool_) return;
    tool_->BeginUseRect(canvasPort, -1, canvasRect);
    tell(manager_, RToolMgr::kBornMessage, tool_.get());
    tell(manager_, RToolMgr::kEnableMessage, nullptr);
    params_.sizeSelector = sizeSelector;
    tell(manager_, RToolMgr::kChangeMessage, &params_);
}

RStandInToolPanel::~RStandInToolPanel() {
    if (tool_ && manager_ && manager_->CurrentTool() == tool_.get())
        tell(manager_, RToolMgr::kKildMessage, nullptr);
}

} // namespace Pictorion
