// The easel's tool panels, its colour and texture pickers and the bubble
// clean-up. For now the tool buttons make the stand-in panel's tool and
// the pickers and the clean-up do nothing.
#include "paintzone/easel/REasel.h"
#include "paintzone/easel/RStandInToolPanel.h"
#include "painting/tools/RTool.h"

namespace Pictorion {

void REasel::SwitchToolPanel(uint16_t tool, int16_t code) {
    if (code == kSelectToolPanel || code == kRecreateToolPanel) CreateToolPanel(tool);
}

void REasel::CreateToolPanel(uint16_t tool) {
    UseTool(RStandInToolPanel::MakeTool(tool), RStandInToolPanel::kStartSize);
}

void REasel::CreateColorPicker() {}
void REasel::OpenColorPicker() {}
void REasel::CloseColorPicker() {}
void REasel::OpenTexturePicker() {}
void REasel::CloseTexturePicker() {}
void REasel::SetColorHotSpotActive(bool) {}
void REasel::SetColorHotSpotEnabled(bool) {}
bool REasel::IsColorHotSpotEnabled() const { return true; }
void REasel::ColorChosen(uint32_t) {}
void REasel::DetachPanelFromColorPicker() {}
void REasel::SetUpBubbleButton() {}
void REasel::BubbleButtonChanged(int16_t) {}
void REasel::StartBubbleCleanup() {}
void REasel::EndBubbleCleanup() {}
bool REasel::IsBubbleCleanerBusy() const { return false; }
bool REasel::IsBubbleButtonPressed() const { return false; }
void REasel::ReleaseBubbleButton() {}
RPanel* REasel::GetCurrentPanel() const { return nullptr; }

} // namespace Pictorion
