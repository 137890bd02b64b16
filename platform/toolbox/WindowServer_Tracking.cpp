// The tracking loops of the title bar, the grow box and the close box. Each
// runs the main run loop (so the display keeps delivering input) while the
// mouse button is down, follows the pointer, and keeps the screen up to date.
// The pointer input it consumed is taken out of the queue afterwards.

#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Tracking.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>

namespace plat {

namespace {

// How often a loop looks at the pointer, and how long it follows a button
// that never comes up (a lost release) before it gives up.
constexpr Clock::Micros kTrackStep{1000000 / 60};
constexpr Clock::Micros kTrackLimit{10LL * 60 * 1000000};

} // namespace

template <class Step> void WindowServer::track(Step step) {
    EventManager& em = events();
    RunLoop& loop = RunLoop::main();
    const Clock::Micros start = loop.now();
    Point last = em.mouseLocation();
    while (em.isButtonDown() && loop.now() - start < kTrackLimit) {
        compose();
        loop.runUntil(kDefaultMode, loop.now() + kTrackStep,
                      [&] { return !em.isButtonDown() || !(em.mouseLocation() == last); });
        last = em.mouseLocation();
        step(last);
    }
    step(em.mouseLocation());
    compose();
    dropTrackedMouseInput();
}

void WindowServer::drag(WindowRef window, Point start, const Rect* limit) {
    Window* w = find(window);
    if (!w) return;
    const Rect bounds = limit ? *limit
                              : Rect{0, isMenuBarVisible() ? menuBarHeight() : 0, screen_->width(),
                                     screen_->height()};
    const Rect origin = w->content_;
    const int titleTop = origin.top - w->structureBounds().top;
    track([&](Point p) {
        // The pointer stays within the limit; the window follows it.
        const int h = std::clamp<int>(p.h, bounds.left, std::max(bounds.left, bounds.right - 1));
        const int v = std::clamp<int>(p.v, bounds.top, std::max(bounds.top, bounds.bottom - 1));
        int left = origin.left + h - start.h;
        int top = origin.top + v - start.v;
        top = std::max(top, bounds.top + titleTop);
        move(w, left, top);
    });
}

uint32_t WindowServer::grow(WindowRef window, Point start, const Rect& limits) {
    Window* w = find(window);
    if (!w) return 0;
    const Rect origin = w->content_;
    auto sizeAt = [&](Point p, int* width, int* height) {
        *width = std::clamp(origin.width() + p.h - start.h, std::max(1, limits.left),
                            std::max({1, limits.left, limits.right}));
        *height = std::clamp(origin.height() + p.v - start.v, std::max(1, limits.top),
                             std::max({1, limits.top, limits.bottom}));
    };
    track([&](Point p) {
        int width, height;
        sizeAt(p, &width, &height);
        resize(w, width, height);
    });
    const Rect now = w->content_;
    if (now.width() == origin.width() && now.height() == origin.height()) return 0;
    return uint32_t(now.height()) << 16 | uint32_t(now.width());
}

bool WindowServer::trackBox(WindowRef window, Point start, int16_t part) {
    Window* w = find(window);
    if (!w) return false;
    const WindowRegionCode code = part == kInGoAway ? kWindowCloseBoxRgn : kWindowZoomBoxRgn;
    auto over = [&](Point p) { return w->region(code).contains(p.h, p.v); };
    bool inside = over(start);
    auto show = [&](bool pressed) {
        const int16_t want = pressed ? part : 0;
        if (w->pressedPart_ == want) return;
        w->pressedPart_ = want;
        damageWindow(w);
    };
    show(inside);
    track([&](Point p) {
        inside = over(p);
        show(inside);
    });
    show(false);
    compose();
    return inside;
}

} // namespace plat
