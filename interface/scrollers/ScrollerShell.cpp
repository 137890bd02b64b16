/*
 * Keeps one shell pointer, which it does not own, and derives from it who may take the mouse
 * wheel; without a shell the wheel counts as held and no owner gets it.
 */
#include "interface/scrollers/ScrollerShell.h"

namespace Pictorion {

namespace {
RScrollerShell* gShell = nullptr;
}

RScrollerShell* SetScrollerShell(RScrollerShell* shell) {
    RScrollerShell* previous = gShell;
    gShell = shell;
    return previous;
}

RScrollerShell* GetScrollerShell() {
    return gShell;
}

bool ScrollerWheelHeld() {
    if (!gShell) return true;
    return !gShell->HasMainWindow() || gShell->ModalDepth() > 0 || gShell->SaveDialogRunning();
}

bool ScrollerOwnerTakesWheel(const CListener* owner) {
    if (!ScrollerWheelHeld()) return true;
    return gShell && owner && gShell->IsDrawnDialog(owner);
}

} // namespace Pictorion
