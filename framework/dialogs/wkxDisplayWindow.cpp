/*
 * Runs a window as large as the main screen and takes the menu bar away while that window is
 * active. activate() hides the bar; deactivate() and the destructor show it again. In between, a
 * press in the top row reveals it on demand, and the next key, press or menu command hides it
 * through revealMenuBar(). The flag revealed_ remembers such a reveal, so the handlers clear it
 * before they hide the bar. Pointer moves swap the cursor, tracked in one flag that all instances
 * share, and suspending hides the window itself.
 */
#include "framework/dialogs/wkxDisplayWindow.h"
#include "framework/controls/wkxControl.h"
#include "framework/cursors/CMCursorManager.h"
#include "framework/menus/wkxMenu.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

namespace {

// Starting true makes the first pointer move below the top row, with the bar hidden, set the arrow
// once; after that the arrow is set again only when the reveal cursor has been shown.
bool revealShowing = true;

// The reveal cursor: a downward arrow head with its hot spot at the top.
constexpr uint16_t kRevealData[9] = {0x0000, 0x7FFE, 0x3FFC, 0x1FF8, 0x0FF0,
                                     0x07E0, 0x03C0, 0x0180, 0x0000};
constexpr uint16_t kRevealMask[9] = {0xFFFF, 0xFFFF, 0x7FFE, 0x3FFC, 0x1FF8,
                                     0x0FF0, 0x07E0, 0x03C0, 0x0180};

void setArrow() {
    CMCursor arrow;
    arrow.shape = plat::SystemCursor::Arrow;
    CMSetCursor(&arrow);
}

} // namespace

bool wkxDisplayWindow::revealCursorShowing() {
    return revealShowing;
}

wkxDisplayWindow::wkxDisplayWindow(const char* title) : wkxWindow(nullptr) {
    const plat::EventManager::DisplayInfo screen = plat::events().mainDisplay();
    createWindow({0, 0, screen.width, screen.height}, wkxPascalTitle(title).data(), kwkxInFront);
    for (int i = 0; i < 9; ++i) {
        revealCursor_.data[i] = kRevealData[i];
        revealCursor_.mask[i] = kRevealMask[i];
    }
    revealCursor_.hotSpot = {7, 0};
    // The content is black; the port's colours become the window's.
    const wkxRGBColor black{0, 0, 0};
    setColours(nullptr, &black);
}

wkxDisplayWindow::~wkxDisplayWindow() {
    // Brings back the bar that activate() hid, in case the window is destroyed while still active.
    wkxShowMenuBar();
}

bool wkxDisplayWindow::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxDisplayWindowClass, record);
}

void wkxDisplayWindow::activate() {
    wkxHideMenuBar();
    wkxWindow::activate();
}

void wkxDisplayWindow::eraseRect(const dcRect& r) {
    if (!wkxAppearanceUsable()) {
        const wkxRGBColor white{0xFFFF, 0xFFFF, 0xFFFF}, black{0, 0, 0};
        setColours(&white, &black);
    }
    wkxWindow::eraseRect(r);
    setColours(nullptr, nullptr);
}

bool wkxDisplayWindow::inTopRow(plat::Point global) const {
    return global.v == 0;
}

bool wkxDisplayWindow::containsPoint(dcPoint global) const {
    if (!wkxWindow::containsPoint(global)) return false;
    // A visible bar covers the top of the window, so points under it do not count as inside. With
    // a bar 20 pixels high, y = 19 is outside and y = 20 inside.
    if (menuBar() && wkxIsMenuBarVisible() && global.y < wkxMenuBarHeight()) return false;
    // The top row is left out even while the bar is hidden.
    if ((options_ & kwkxTopRowRevealsMenuBar) && global.y == 0) return false;
    return true;
}

void wkxDisplayWindow::displayChanged(int16_t depth, int16_t width, int16_t height) {
    const bool visible = wkxIsMenuBarVisible();
    // The bar is out of the way while the window moves and resizes, and comes back only if it was
    // visible before.
    if (visible) wkxHideMenuBar();
    if (windowRef()) {
        plat::windowServer().move(windowRef(), 0, 0);
        plat::windowServer().resize(windowRef(), width, height);
    }
    if (visible) wkxShowMenuBar();
    // Both notifications follow the resize, so overrides find the window at its new size.
    resized();
    displayConfigChanged(uint16_t(depth), uint16_t(width), uint16_t(height));
}

void wkxDisplayWindow::deactivate() {
    revealed_ = 0;
    wkxShowMenuBar();
    wkxWindow::deactivate();
}

void wkxDisplayWindow::flashMenuTitle(wkxPopup* popup) {
    if (menuBar() && wkxIsMenuBarVisible()) {
        wkxWindow::flashMenuTitle(popup);
    } else if (options_ & kwkxFlashRevealsMenuBar) {
        wkxShowMenuBar();
        wkxWindow::flashMenuTitle(popup);
        wkxHideMenuBar();
    }
}

void wkxDisplayWindow::keyDownEvent(const plat::EventRecord& event) {
    wkxWindow::keyDownEvent(event);
    // Records whether Command was down at the latest key, press or menu command; commandChord()
    // reports that moment, not the present state.
    chord_ = commandDown_ ? 1 : 0;
    if (revealed_) {
        revealed_ = 0;
        revealMenuBar(false);
    }
}

void wkxDisplayWindow::menuCommand(uint32_t command) {
    wkxWindow::menuCommand(command);
    chord_ = commandDown_ ? 1 : 0;
    revealed_ = 0;
    revealMenuBar(false);
}

// A press hides a revealed bar; a press in the top row of the screen
// reveals it (again).
void wkxDisplayWindow::contentMouseDown(const plat::EventRecord& event, bool doubleClick) {
    wkxWindow::contentMouseDown(event, doubleClick);
    chord_ = commandDown_ ? 1 : 0;
    // Hiding comes before the top-row test below: a press in the top row with the bar revealed
    // hides it, finds it invisible and reveals it anew.
    if (revealed_) {
        revealed_ = 0;
        revealMenuBar(false);
    }
    if ((options_ & kwkxTopRowRevealsMenuBar) && !wkxIsMenuBarVisible() && inTopRow(event.where)) {
        revealed_ = 1;
        revealMenuBar(true);
    }
}

void wkxDisplayWindow::mouseMovedInWindow(const plat::EventRecord& event) {
    if ((options_ & kwkxTopRowRevealsMenuBar) && !revealed_ && !wkxIsMenuBarVisible()) {
        if (inTopRow(event.where)) {
            // This path returns without the base handler, which would otherwise go on to handle
            // the move.
            trackPointer(false, event.where);
            CMCursor cursor;
            cursor.isShape = false;
            cursor.bits = revealCursor_;
            CMSetCursor(&cursor);
            revealShowing = true;
            return;
        }
        if (revealShowing) {
            setArrow();
            revealShowing = false;
        }
    }
    wkxWindow::mouseMovedInWindow(event);
}

void wkxDisplayWindow::restoreAfterSuspend() {
    wkxWindow::restoreAfterSuspend();
    setHiddenWhileInactive(false);
}

void wkxDisplayWindow::saveForSuspend() {
    wkxWindow::saveForSuspend();
    hide();
    setHiddenWhileInactive(true);
}

void wkxDisplayWindow::revealMenuBar(bool reveal) {
    // Without a menu, or while inactive, neither the hook nor the bar is touched, though callers
    // have already changed revealed_.
    if (!menuBar() || !isActive()) return;
    menuBarRevealed(reveal);
    if (reveal) {
        wkxShowMenuBar();
    } else {
        wkxHideMenuBar();
    }
}
