#include "platform/display/sdl_input_fence.h"

#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace plat::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

constexpr const char* kFenceName = "_DAUBERY_FENCE";
constexpr const char* kFocusName = "_DAUBERY_FOCUS";
// The fence's atom, once a window answers fences.
Atom fenceAtom = None;

bool x11Of(SDL_Window* window, ::Display** display, ::Window* xWindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    *display = info.info.x11.display;
    *xWindow = info.info.x11.window;
    return true;
}

void setProperty(SDL_Window* window, const char* name, uint32_t value) {
    ::Display* display = nullptr;
    ::Window xWindow = 0;
    if (!x11Of(window, &display, &xWindow)) return;
    // The request goes out on SDL's own connection, after the frames the
    // window presented, so a driver that sees the value sees those frames.
    const unsigned long data = value;
    XChangeProperty(display, xWindow, XInternAtom(display, name, False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&data), 1);
    XFlush(display);
}

} // namespace

void enableInputFences(SDL_Window* window) {
    ::Display* display = nullptr;
    ::Window xWindow = 0;
    if (!x11Of(window, &display, &xWindow)) return;
    fenceAtom = XInternAtom(display, kFenceName, False);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    setProperty(window, kFocusName, 0);
    setProperty(window, kFenceName, 0);
}

bool fenceSerial(const SDL_Event& event, uint32_t* serial) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (fenceAtom == None || x.type != ClientMessage || x.xclient.format != 32 ||
        x.xclient.message_type != fenceAtom)
        return false;
    *serial = uint32_t(x.xclient.data.l[0]);
    return true;
}

void answerInputFence(SDL_Window* window, uint32_t serial) {
    setProperty(window, kFenceName, serial);
}

void reportFocus(SDL_Window* window, bool focused) {
    // Each gain of the focus has a number of its own, so that a driver can
    // tell a new one from the last.
    static uint32_t gains = 0;
    if (focused) gains = gains == 0xFFFFFFFF ? 1 : gains + 1;
    if (fenceAtom != None) setProperty(window, kFocusName, focused ? gains : 0);
}

#else

void enableInputFences(SDL_Window*) {}
bool fenceSerial(const SDL_Event&, uint32_t*) {
    return false;
}
void answerInputFence(SDL_Window*, uint32_t) {}
void reportFocus(SDL_Window*, bool) {}

#endif

} // namespace plat::sdl
