#pragma once
// What the help manager, its handlers and the coach ask of the application
// and of the screens above it: messages to the application, where the
// pointer, the layout and the canvas are, the mode record's sounds, speech
// and recording, the undo state, the current screen and panel, the content
// files, the user's settings and the stage redraw. The application installs
// its own; tests install a fake.

#include "framework/graphics/rects.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <string>

namespace Pictorion {

class IEaselView;
class UndoManager;

class RHelpHost {
  public:
    virtual ~RHelpHost() = default;
    virtual void SendToApplication(uint32_t messageId, int16_t value) = 0;
    // The pointer in canvas coordinates, packed (v high, h low).
    virtual int32_t MouseInCanvas() = 0;
    // The smart layout's rectangle and the canvas rectangle.
    virtual dcRect LayoutRect() = 0;
    virtual dcRect CanvasRect() = 0;
    // Layout to screen coordinates: the layout's origin off, then the zones.
    virtual dcRect LayoutToScreen(const dcRect& r) = 0;
    virtual bool IsActive() = 0;
    virtual bool IsSpeechAvailable() = 0;
    // A sound is being recorded.
    virtual bool IsRecording() = 0;
    // The mode record lets help sounds play.
    virtual bool HelpSoundsAllowed() = 0;
    virtual void SetSoundsEnabled(bool on) = 0;
    // The sounds switch set back from the mode record.
    virtual void RestoreSounds() = 0;
    virtual UndoManager* GetUndoManager() = 0;
    virtual bool IsPickerCurrent() = 0;
    virtual bool IsPickerAdvanced() = 0;
    // The paint screen when it is current.
    virtual IEaselView* CurrentEasel() = 0;
    virtual int16_t HelpPanelID() = 0;
    virtual int16_t HelpModeID() = 0;
    // Opens or closes a named content archive; 0 on success.
    virtual int32_t OpenContentFile(const char* name) = 0;
    virtual void CloseContentFile(const char* name) = 0;
    // The main window is missing, busy or in the middle of a command, or a
    // save dialog runs.
    virtual bool IsInterfaceBusy() = 0;
    // A value of the logged-in user's; null when missing.
    virtual plat::ValueRef CopyUserValue(const std::string& key) = 0;
    virtual void RedrawStage() = 0;
};

RHelpHost* SetHelpHost(RHelpHost* host);
// The installed host; never null (a quiet one without an installation).
RHelpHost& HelpHost();

} // namespace Pictorion
