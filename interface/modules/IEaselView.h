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
    // Panels help has no hints for: the art libraries, the wacky brushes.
    Library,
    Wacky,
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
    // ---- what the colour and texture pickers ask ----
    // The messages the pickers give the easel's handler: a colour-picker
    // press (244), the texture picker closing (3456; data 1, value the index
    // it opened with), a texture chosen (3457; data 1, value its index),
    // and the colour picker about to open over a current panel (17651).
    static constexpr uint32_t kColourPickerPressed = 244;
    static constexpr uint32_t kTexturePickerClose = 3456;
    static constexpr uint32_t kTextureChosen = 3457;
    static constexpr uint32_t kColourPickerOpening = 17651;
    // What the texture picker tells the tool manager at once: it opens
    // (266), its palette is built (1333).
    static constexpr uint32_t kToolsTexturePickerOpens = 266;
    static constexpr uint32_t kToolsTexturePaletteBuilt = 1333;

    virtual bool HasCurrentPanel() { return CurrentPanelHotSpotList() != nullptr; }
    // The image whose frames list the current tool's textures; 0 none.
    virtual int16_t CurrentImageId() { return 0; }
    // The texture entry (a frame) of a texture index; 0 none.
    virtual int16_t TextureEntry(int16_t /*index*/) { return 0; }
    // The easel's message handler, or none.
    virtual CListener* MessageTarget() { return nullptr; }
    // The tool manager takes a message at once (the texture picker's, or
    // 'tclk' when help takes over); a tool may be active and be stopped.
    virtual void TellToolManager(uint32_t /*message*/) {}
    virtual bool IsToolActive() { return false; }
    virtual void StopCurrentTool() {}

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
    virtual bool IsDialogUp() const { return dialogUp_; }

  private:
    bool dialogUp_ = false;
};

} // namespace Pictorion
