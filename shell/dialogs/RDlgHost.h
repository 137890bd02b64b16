#pragma once
// What the drawn dialogs ask of the application and its main window: the
// modal brackets sent to the application, the easel's dialog-up flag while
// the paint zone is current, the main window's modal menus and their
// restoration for the current screen, the display rectangle the dialogs
// centre on, and whether an audio output device is there. The application
// answers by default; tests install doubles.

#include "framework/graphics/rects.h"

#include <cstdint>

namespace Pictorion {

class IEaselView;
class RSlideShowDocument;
class UndoManager;

class RDlgHost {
  public:
    virtual ~RDlgHost() = default;
    // A message to the application's own handler.
    virtual void SendToApplication(uint32_t id, void* data, int16_t value) = 0;
    // The easel while the paint zone is current, else none.
    virtual IEaselView* CurrentEasel() = 0;
    // Disables the menus for a modal state (true); the main window's word
    // that says they are.
    virtual void SetModalMenus(bool modal) = 0;
    virtual bool ModalMenus() = 0;
    // The menus of the current screen again.
    virtual void UpdateMenusForModule() = 0;
    virtual dcRect GetDisplayRect() = 0;
    virtual bool AudioOutputPresent() = 0;

    // What the text dialogs ask as well; by default: no tool sounds, no
    // undo stack, no slide show.
    // The mode record's tool-sounds switch.
    virtual bool ToolSoundsOn() { return false; }
    // A sound of the program by id, and the system beep.
    virtual void PlaySound(int16_t id);
    virtual void Beep();
    // A fresh undo manager on top of the application's stack while the
    // dialog is up, and its removal.
    virtual UndoManager* PushUndoManager() { return nullptr; }
    virtual void EndDialogUndo() {}
    // The Edit menu's cut, copy, paste and select-all items, which a text
    // dialog's field turns on for itself.
    virtual void SetEditItemsEnabled(bool, bool, bool, bool) {}
    // The current slide show, or none.
    virtual RSlideShowDocument* CurrentSlideShow() { return nullptr; }
};

// A keystroke a dialog's field refuses: sound 31503 while tool sounds are
// on, else the system beep.
void RefuseDialogKey();

// The installed host (NULL: the application's); answers the one replaced.
RDlgHost* SetDlgHost(RDlgHost* host);
RDlgHost& DlgHost();

// Installs the shell's answers to what the scrollers ask before they take
// the wheel: the main window, its modal depth, whether a file dialog runs, and
// whether an owner is a drawn dialog.
void InstallScrollerShell();

} // namespace Pictorion
