// The window base's event routing: presses, moves, releases, keys, menu
// keys and the wheel to the window and its controls, and updates.

#include "framework/controls/wkxControl.h"
#include "framework/events/wkxLoopServices.h"
#include "framework/windows/wkxMenuServices.h"
#include "framework/windows/wkxWindow.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/WindowServer.h"

#include <cmath>
#include <vector>

namespace {

dcPoint toPoint(plat::Point p) {
    return {p.h, p.v};
}

void arrowCursor() {
    wkxGetLoopServices().setArrowCursor(0);
}

} // namespace

// The part code picks one route. Parts not listed fall to the default and the press is dropped.
void wkxWindow::mouseDown(const plat::EventRecord& event, int16_t part, bool doubleClick) {
    switch (part) {
    case plat::kInMenuBar:
        menuBarClick(event);
        return;
    case plat::kInContent: {
        // Selecting comes before routing, so the window has been made current by the time a
        // control or the content sees the press. For a window that is already current select()
        // returns at once.
        select();
        // With the capture on this window a press skips the controls altogether, even one held in
        // tracking_.
        if (wkxCaptureWindow == this) {
            contentMouseDown(event, doubleClick);
            return;
        }
        // A tracking control gets the press wherever the pointer is; controlAt() is asked only
        // when there is none. It takes the global point, unlike contentClick(), which gets a local
        // one.
        wkxControl* c = tracking_ ? tracking_ : controlAt(toPoint(event.where));
        if (c) {
            controlClick(c, event, doubleClick);
        } else {
            contentMouseDown(event, doubleClick);
        }
        return;
    }
    case plat::kInDrag:
        dragClick(event);
        return;
    case plat::kInGrow:
        growClick(event);
        return;
    case plat::kInGoAway:
        closeBoxClick(event);
        return;
    case plat::kInZoomIn:
    case plat::kInZoomOut:
        zoomClick(event, part);
        return;
    default:
        return;
    }
}

void wkxWindow::contentMouseDown(const plat::EventRecord& event, bool doubleClick) {
    // The mask drops every modifier bit but these five keys, so the equality below holds only for
    // Control alone. Control with Shift, or with caps lock on, gives false.
    const uint16_t mods = event.modifiers & (plat::kCmdKey | plat::kShiftKey | plat::kAlphaLock |
                                             plat::kOptionKey | plat::kControlKey);
    contentClick(mods == plat::kControlKey, globalToLocal(toPoint(event.where)), doubleClick, 0);
}

void wkxWindow::controlClick(wkxControl* control, const plat::EventRecord& event,
                             bool doubleClick) {
    if (control) control->click(event, doubleClick ? 1 : 0);
}

void wkxWindow::controlMouseMoved(wkxControl* control, const plat::EventRecord& event) {
    if (control) control->mouseMoved(event);
}

void wkxWindow::controlMouseUp(wkxControl* control, const plat::EventRecord& event) {
    if (control) control->mouseUp(event);
}

void wkxWindow::mouseMoved(const plat::EventRecord& event) {
    // An inactive window does not offer moves to its controls; they go straight to the pointer
    // tracking and the cursor.
    if (!active_) {
        mouseMovedInWindow(event);
        return;
    }
    wkxControl* c = tracking_ ? tracking_ : controlAt(toPoint(event.where));
    if (c) {
        controlMouseMoved(c, event);
    } else {
        mouseMovedInWindow(event);
    }
}

void wkxWindow::mouseMovedInWindow(const plat::EventRecord& event) {
    const dcPoint where = toPoint(event.where);
    // containsPoint() is asked with the global point. The crossing is reported before
    // adjustCursor(), so the entry hook has run when the cursor is chosen.
    if (containsPoint(where)) {
        trackPointer(true, event.where);
        adjustCursor(0, globalToLocal(where));
    } else {
        trackPointer(false, event.where);
        arrowCursor();
    }
}

void wkxWindow::trackPointer(bool entering, plat::Point global) {
    // Acts only on a change, so repeated moves on one side stay quiet. What is stored is the
    // answer of pointerCrossed(), not `entering`: if it answers 0 on entry, the next move inside
    // asks it again.
    if (pointerInside_ == (entering ? 1 : 0)) return;
    pointerInside_ = pointerCrossed(entering, globalToLocal(toPoint(global)));
    if (pointerInside_ == 0) arrowCursor();
}

void wkxWindow::mouseUp(const plat::EventRecord& event) {
    // A captured release in an active window goes straight to the content. Otherwise the controls
    // come first, even in an inactive window, and only the content's share needs active_.
    if (!(wkxCaptureWindow == this && active_)) {
        wkxControl* c = tracking_ ? tracking_ : controlAt(toPoint(event.where));
        if (c) {
            controlMouseUp(c, event);
            return;
        }
        if (!active_) return;
    }
    contentMouseUp(0, globalToLocal(toPoint(event.where)));
}

void wkxWindow::keyDownEvent(const plat::EventRecord& event) {
    // The focused control takes the raw event and the window's own handler does not run; decoding
    // is needed only for the window.
    if (focus_) {
        focus_->keyDown(event);
        return;
    }
    wkxKeyInfo key;
    wkxDecodeKey(&key, event);
    keyDown(key);
}

void wkxWindow::keyUpEvent(const plat::EventRecord& event) {
    if (focus_) {
        focus_->keyUp(event);
        return;
    }
    wkxKeyInfo key;
    wkxDecodeKey(&key, event);
    keyUp(key);
}

// Answers 1 when the key was used up and 0 when it may be tried elsewhere.
int16_t wkxWindow::menuKey(const plat::EventRecord& event) {
    wkxKeyInfo key;
    wkxDecodeKey(&key, event);
    if (!menu_) return 0;
    if (!(event.modifiers & plat::kCmdKey)) return 0;
    wkxMenuServices& menus = wkxGetMenuServices();
    const uint32_t command = menus.commandForKey(menu_, event);
    // A command with its top bit set is left alone here, before the filter can see it.
    if (command & 0x80000000u) return 0;
    // The filter hook has first refusal on any real command; a nonzero answer ends the search
    // before the menu acts.
    if (command != 0 && filterMenuKey(key) != 0) return 1;
    // An item with a command identifier goes by its command event.
    if (menus.commandKey(menu_, event)) return 1;
    if (command == 0) return 0;
    // A disabled command is not run, yet the key still counts as used, so it does not travel on as
    // ordinary typing.
    if (menus.isCommandEnabled(menu_, command)) menuCommand(command);
    return 1;
}

plat::OSStatus wkxWindow::mouseWheelEvent(plat::CarbonEvent& event) {
    int32_t delta = 0;
    plat::Point where;
    uint16_t axis = 0;
    // All three parameters must be read before the wheel handler runs. The result is kNoErr either
    // way.
    if (event.get(plat::kParamWheelDelta, &delta) == plat::kNoErr &&
        event.get(plat::kParamMouseLocation, &where) == plat::kNoErr &&
        event.get(plat::kParamWheelAxis, &axis) == plat::kNoErr)
        mouseWheel(int16_t(axis), int16_t(delta), globalToLocal(toPoint(where)));
    return plat::kNoErr;
}

int16_t wkxWindow::postControlNotice(wkxControlNotice& notice) {
    return handleControlNotice(notice);
}

void wkxWindow::idle() {
    idleHook();
    // The loop runs over a copy, because a control's idle() may change controls_ and upset its
    // iterators. A control added meanwhile waits for the next round.
    const std::vector<wkxControl*> controls(controls_.begin(), controls_.end());
    for (wkxControl* c : controls)
        c->idle();
}

void wkxWindow::update() {
    if (!window_) return;
    // The bounds are read before beginUpdate(), which in the Mac toolbox empties the update
    // region.
    const plat::Rect pending = window_->region(plat::kWindowUpdateRgn).bounds();
    if (pending.empty()) return;
    // The region is in global coordinates and drawing wants local ones. With the local origin at
    // global (100, 50), a region from (120, 60) to (220, 160) becomes (20, 10) to (120, 110).
    const dcPoint topLeft = globalToLocal({int16_t(pending.left), int16_t(pending.top)});
    const dcPoint bottomRight = globalToLocal({int16_t(pending.right), int16_t(pending.bottom)});
    const dcRect area{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    // The caller's port is put back at the end, so later drawing does not land in this window.
    plat::GraphicsPort* previous = plat::currentPort();
    plat::setCurrentPort(port());
    plat::WindowServer& ws = plat::windowServer();
    ws.beginUpdate(window_);
    // Content goes first, so that the controls are painted over it.
    drawContent(area);
    drawControls(wkxToQD(area));
    ws.endUpdate(window_);
    plat::setCurrentPort(previous);
}

void wkxWindow::drawControls(wkxQDRect area) {
    dcRect r = wkxFromQD(area);
    if (!rectSect(r, contentRect())) return;
    const std::vector<wkxControl*> controls(controls_.begin(), controls_.end());
    for (wkxControl* c : controls) {
        if (!c->isVisible()) continue;
        dcRect meet = c->getBounds();
        if (!rectSect(meet, r)) continue;
        // Set again for each control, since the one drawn before may have left another port
        // current.
        plat::setCurrentPort(port());
        c->draw(wkxToQD(meet));
    }
}
