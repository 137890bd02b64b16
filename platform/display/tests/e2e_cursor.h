#pragma once
// The display's cursor for end-to-end drivers (which link XFixes): its size
// and hot spot, read back from the X server.

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <string>

namespace e2e {

// The display's cursor as "W x H at X,Y"; "none" when it cannot be read.
inline std::string cursorLook(Display* dpy) {
    XFixesCursorImage* c = XFixesGetCursorImage(dpy);
    if (!c) return "none";
    const std::string look = std::to_string(c->width) + " x " + std::to_string(c->height) +
                             " at " + std::to_string(c->xhot) + "," + std::to_string(c->yhot);
    XFree(c);
    return look;
}

} // namespace e2e
