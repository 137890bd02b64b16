#pragma once
// What the scrollers ask of the application shell before they take the
// mouse wheel: whether the main window exists, how many modal states it is
// in, whether a save dialog runs, and whether a scroller's owner is one of
// the shell's drawn dialogs. The shell installs its answers at start-up;
// tests install doubles.

#include <cstdint>

namespace Pictorion {

class CListener;

class RScrollerShell {
  public:
    virtual ~RScrollerShell() = default;
    virtual bool HasMainWindow() = 0;
    // The main window's modal depth (dialogs and alerts up).
    virtual uint16_t ModalDepth() = 0;
    virtual bool SaveDialogRunning() = 0;
    virtual bool IsDrawnDialog(const CListener* owner) = 0;
};

// The installed answers (NULL: none); answers the one replaced.
RScrollerShell* SetScrollerShell(RScrollerShell* shell);
RScrollerShell* GetScrollerShell();

// No main window, a modal state or a running save dialog: only a drawn
// dialog's own scrollers take the wheel now. True without a shell.
bool ScrollerWheelHeld();
// Whether a scroller of this owner takes the wheel now.
bool ScrollerOwnerTakesWheel(const CListener* owner);

} // namespace Pictorion
