#pragma once
// What the main window, the panels and the dialogs see of the paint
// easel: its canvas, its states around dialogs and activation (the
// dialog-up flag among them), its current panel, and the frame makers that
// let the child edit page objects. The easel implements it; tests use a
// double.

#include "framework/global/NeighbourServices.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

class CListener;
class RHotSpotList;

// The tool panels by which help picks its coaching hints.
enum class RToolPanelKind : int16_t {
    None,
    Pencil,
    RealMedia,
    Fill,
    Mixer,
    CutMove,
    Eraser,
    Text,
    Alphabet,
    Sound,
    Stamp,
};

class IEaselView {
  public:
    virtual ~IEaselView() = default;

    // The canvas's edit flag is set and the current panel's frame maker is
    // editing.
    virtual bool IsCanvasEngaged() = 0;
    // A press offered to the canvas: 1 when it took it.
    virtual int16_t CanvasMouseDown(int16_t button, int32_t point, int16_t doubleClick,
                                    int32_t tripleClick) = 0;
    // A command of the easel's own is in progress.
    virtual bool IsBusy() = 0;
    // While set the easel keeps activation messages to itself.
    virtual bool IsExclusive() = 0;
    // The interaction under way, read and reset on deactivation.
    virtual bool HasInteraction() = 0;
    virtual void ResetInteraction() = 0;
    // Sends the release to the easel's pressed button, when one is pressed.
    virtual void ReleasePressedButton() = 0;
    // A dialog is coming: pending canvas work closes, playing frames and
    // recordings stop.
    virtual void PrepareForDialog() = 0;
    // The canvas's idle call with 0, which a drawn dialog gives it as it
    // opens.
    virtual void CanvasIdle() {}
    // The hot-spot list of the current panel, or none.
    virtual RHotSpotList* CurrentPanelHotSpotList() = 0;
    // A frame maker owned by `owner`, on the easel and the owner's list.
    virtual std::unique_ptr<RFrameMaker> NewFrameMaker(CListener* owner,
                                                       RHotSpotList* hotSpots) = 0;
    // The dialog-up flag: set while a drawn dialog exists. The easel may
    // keep it itself; by default this interface holds it.
    virtual void SetDialogUp(bool up) { dialogUp_ = up; }

    // ---- what the help asks ----
    // The kind of the current tool panel, and the eraser panel's option.
    virtual RToolPanelKind CurrentToolPanelKind() { return RToolPanelKind::None; }
    virtual bool IsEraserOptionSet() { return false; }
    // A tool is in use on the canvas.
    virtual bool IsToolInUse() { return false; }
    // An edit frame, a recording, a sound playing on the sound panel, a
    // stamp being placed or another interaction is under way: coaching
    // waits.
    virtual bool IsCoachingBusy() { return false; }
    // A message for the canvas's tool manager ('tclk': help took over).
    virtual void TellToolManager(uint32_t /*message*/) {}
    virtual bool IsDialogUp() const { return dialogUp_; }

  private:
    bool dialogUp_ = false;
};

} // namespace Pictorion
