#pragma once
// What the application and the main window's menu commands ask of the paint
// easel beyond its view (IEaselView): its tool manager's interaction, its
// current tool panel, the edit frames of page objects, and how it reacts
// when a menu interrupts it. The easel implements it; until it does, and for
// a screen without these parts, every answer is "nothing there".

#include <cstdint>

namespace Pictorion {

struct RMessage;

class IEaselCommands {
  public:
    virtual ~IEaselCommands() = default;

    // ---- the tool manager ----
    // The current tool is in a stroke or another interaction.
    virtual bool IsToolBusy() { return false; }
    // Ends the current interaction at the point (layout coordinates, packed).
    virtual void EndInteraction(int32_t /*point*/) {}

    // ---- the current tool panel ----
    virtual bool IsCutAndMovePanelCurrent() { return false; }
    // The cut-and-move panel's pending cut shape is dropped.
    virtual void CancelCutShape() {}
    virtual bool IsTextPanelCurrent() { return false; }
    // A message to the current panel's handler, when there is a panel.
    virtual void TellCurrentPanel(RMessage& /*message*/) {}
    // The current panel reads its settings again.
    virtual void ReloadPanelSettings() {}
    // The edit target finishes and the current frame ends.
    virtual void EndCurrentEditing() {}

    // ---- page objects in their edit frames ----
    // The active edit frame of the current panel is dragging or resizing.
    virtual bool IsEditFrameTracking() { return false; }
    virtual bool HasActiveEditFrame() { return false; }
    // The active edit frame fits its object (an undo step).
    virtual void FitActiveEditFrame() {}
    // The object open in the edit target gets the Escape key.
    virtual void EscapeEditTarget() {}
    // The object being placed gets a press at the point.
    virtual void PressPlacementObject(int32_t /*point*/) {}

    // ---- menus ----
    // A menu interrupts the easel (at point 0,0).
    virtual void Interrupt(int32_t /*point*/) {}
};

} // namespace Pictorion
