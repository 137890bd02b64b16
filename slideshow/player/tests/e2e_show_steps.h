#pragma once
// What the slide-show end-to-end drivers share beyond the easel's steps.

#include "paintzone/tests/e2e/e2e_easel_support.h"

namespace e2e::show {

// Shift+Control with the key (Shift+Ctrl+A adds the picture to the show).
inline void shiftChord(Display* dpy, const char* key) {
    const KeyCode shift = keycodeNamed(dpy, "Shift_L");
    XTestFakeKeyEvent(dpy, shift, True, 0);
    e2e::easel::chord(dpy, key);
    XTestFakeKeyEvent(dpy, shift, False, 0);
    XSync(dpy, False);
}

} // namespace e2e::show
