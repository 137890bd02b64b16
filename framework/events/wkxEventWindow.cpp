/*
 * Keeps the link between toolbox windows and framework windows, and the references that say which
 * window takes keys, clicks, moves and capture. Lookups go through wkxWindowList, which may be
 * null, and the destructor removes a window from the list and from all four references, so the
 * event loop does not route to a destroyed one.
 */
#include "framework/events/wkxEventWindow.h"
#include "framework/events/wkxLoopServices.h"

#include <algorithm>

std::list<wkxEventWindow*>* wkxWindowList = nullptr;
wkxEventWindow* wkxCurrentWindow = nullptr;
wkxEventWindow* wkxClickWindow = nullptr;
wkxEventWindow* wkxHoverWindow = nullptr;
wkxEventWindow* wkxCaptureWindow = nullptr;

wkxEventWindow::~wkxEventWindow() {
    if (wkxWindowList) wkxWindowList->remove(this);
    for (wkxEventWindow** ref :
         {&wkxCurrentWindow, &wkxClickWindow, &wkxHoverWindow, &wkxCaptureWindow})
        if (*ref == this) *ref = nullptr;
}

void wkxEventWindow::setMouseCapture(bool on) {
    if (on) {
        wkxCaptureWindow = this;
    } else if (wkxCaptureWindow == this) {
        wkxCaptureWindow = nullptr;
    }
}

wkxEventWindow* wkxFindWindow(plat::WindowRef window) {
    // A window without a toolbox window answers null from windowRef, so a null argument must not
    // reach the search, where it would match.
    if (!window || !wkxWindowList) return nullptr;
    auto it = std::find_if(wkxWindowList->begin(), wkxWindowList->end(),
                           [&](wkxEventWindow* w) { return w->windowRef() == window; });
    return it == wkxWindowList->end() ? nullptr : *it;
}

wkxEventWindow* wkxFrontFrameworkWindow() {
    const plat::WindowManager& wm = plat::windowManager();
    plat::WindowRef w = wm.frontWindow();
    while (w && wm.isSeeThrough(w))
        w = wm.nextWindow(w);
    // The search stops at the first window that is not see-through. If that one is foreign to the
    // framework the answer is null, even with framework windows behind it.
    return wkxFindWindow(w);
}

wkxEventWindow* wkxFrontActiveModalWindow() {
    const plat::WindowManager& wm = plat::windowManager();
    for (plat::WindowRef w = wm.frontWindow(); w; w = wm.nextWindow(w)) {
        wkxEventWindow* fw = wkxFindWindow(w);
        if (fw && fw->hasStyle(kwkxModalStyle) && fw->isActive()) return fw;
    }
    return nullptr;
}

void wkxSuspendAllWindows() {
    if (wkxWindowList) {
        // A copy: a window may leave the list while it saves its state.
        const std::list<wkxEventWindow*> windows = *wkxWindowList;
        for (wkxEventWindow* w : windows)
            w->saveForSuspend();
    }
    // Done even when there is no window list.
    wkxGetLoopServices().resetCursor();
}

void wkxResumeAllWindows() {
    if (wkxWindowList) {
        const std::list<wkxEventWindow*> windows = *wkxWindowList;
        for (wkxEventWindow* w : windows)
            w->restoreAfterSuspend();
    }
    if (wkxCurrentWindow) wkxCurrentWindow->activate();
}
