#include "paintzone/easel/RStandInToolPanel.h"
#include "paintzone/frames/REditFrameMaker.h"

#include "paintzone/PaintZoneServices.h"

#include "interface/pickers/PaintColour.h"
#include "interface/pickers/RColorPicker.h"
#include "painting/fill/RPatternFill.h"
#include "painting/manager/RToolMgr.h"
#include "painting/tools/RCircle.h"
#include "painting/tools/REraserTool.h"
#include "painting/tools/RTool.h"

namespace Pictorion {

namespace {

constexpr uint32_t kPencilButton = 232;
constexpr uint32_t kEraserButton = 228;
constexpr uint32_t kFillButton = 234;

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
    case kFillButton: {
        auto fill = std::make_unique<RSolidFill>();
        fill->SetFillResource(kSolidFillTile);
        return fill;
    }
    default:
        return nullptr;
    }
}

RToolPanelKind RStandInToolPanel::KindOf(uint32_t toolButton) {
    switch (toolButton) {
    case kPencilButton:
        return RToolPanelKind::Pencil;
    case kEraserButton:
        return RToolPanelKind::Eraser;
    case kFillButton:
        return RToolPanelKind::Fill;
    default:
        return RToolPanelKind::None;
    }
}

RStandInToolPanel::RStandInToolPanel(IEaselView* easel, RToolMgr* manager, uint32_t toolButton)
    : RPanel(easel, kSenderId), manager_(manager), tool_(MakeTool(toolButton)),
      toolButton_(toolButton), kind_(KindOf(toolButton)) {
    // The fill pours the tool panels' tiles.
    if (toolButton == kFillButton) SetName(kToolPanelsContent);
}

RStandInToolPanel::RStandInToolPanel(RToolMgr* manager, std::unique_ptr<RTool> tool,
                                     uint16_t canvasPort, const dcRect& canvasRect,
                                     float sizeSelector)
    : RPanel(nullptr, kSenderId), manager_(manager), tool_(std::move(tool)) {
    if (!tool_) return;
    if (manager_) AddListener(manager_);
    params_.sizeSelector = sizeSelector;
    handOver(canvasPort, canvasRect);
}

RStandInToolPanel::~RStandInToolPanel() {
    // The manager leaves the panel's listeners when it goes first.
    if (tool_ && manager_ && IndexOfListener(manager_) >= 0 &&
        manager_->CurrentTool() == tool_.get())
        broadcast(RToolMgr::kKildMessage, nullptr);
}

int16_t RStandInToolPanel::Open() {
    // No buttons and no hot spots of its own: only the content file its
    // tool draws from.
    if (!Name().isEmpty()) ScreenOpenContent(Name().cString());
    if (!tool_) return 0;
    params_.sizeSelector = kStartSize;
    handOver(StageCanvasPort(), CanvasRect());
    return 0;
}

void RStandInToolPanel::handOver(uint16_t canvasPort, const dcRect& canvasRect) {
    tool_->BeginUseRect(canvasPort, -1, canvasRect);
    broadcast(RToolMgr::kBornMessage, tool_.get());
    broadcast(RToolMgr::kEnableMessage, nullptr);
    params_.color = GetCurrentColour();
    broadcast(RToolMgr::kChangeMessage, &params_);
}

void RStandInToolPanel::broadcast(uint32_t id, void* data) {
    RMessage message(id, data, 0);
    message.sender = this;
    BroadcastMessage(message, 0);
}

void RStandInToolPanel::ListenToMessage(RMessage& message, int value) {
    if (message.messageId == RColorPicker::kColourSet && tool_) {
        if (message.data) params_.color = *static_cast<const dcColor*>(message.data);
        broadcast(RToolMgr::kChangeMessage, &params_);
        return;
    }
    // The flatten dialog's answers are the frame maker's.
    if (message.messageId == FrameMakerMessages::kFlattenEdited ||
        message.messageId == FrameMakerMessages::kFlattenKinds) {
        if (auto* maker = dynamic_cast<CListener*>(FrameMaker()))
            maker->ListenToMessage(message, value);
        return;
    }
    RPanel::ListenToMessage(message, value);
}

} // namespace Pictorion
