#pragma once
// Presenting the program's virtual screen and taking the user's input.
//
// A display shows the screen surface (32-bit pixels, bytes A, R, G, B in
// memory, premultiplied) scaled to its window, and turns keyboard, mouse,
// wheel, text, focus and close input into the event layer's input events.
// It is a source of the main run loop, so the loop's waits take its input.
// Two forms: SDL2 for the running program and the end-to-end tests, and a
// headless one for tests and runs without a display.

#include "platform/core/runloop/RunLoop.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

class StageRenderer;
class Window;

class Display : public RunLoopSource {
  public:
    ~Display() override = default;
    // Opens the window for a virtual screen of this size; false on failure.
    virtual bool open(int width, int height, const std::string& title) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool isHeadless() const = 0;
    // Shows a frame of the screen surface.
    virtual void present(const uint8_t* pixels, int width, int height, size_t rowBytes) = 0;
    // A new size of the virtual screen (a display mode switch); false when
    // refused or the display is not open.
    virtual bool resize(int width, int height) = 0;

    // The stage beneath the screen: a renderer whose textures this display
    // draws first in every frame, then the screen over them, so that the
    // screen's clear pixels (alpha 0) show the stage. The renderer's
    // finishing a frame shows the frame again. One at a time; the display
    // must outlive it. None when the display cannot make one.
    virtual std::unique_ptr<StageRenderer> makeStageRenderer(int width, int height) = 0;
    // Whether a stage renderer of this display is alive.
    virtual bool showsStage() const = 0;
    // Brings the program's window in front of the desktop's others (an alert
    // comes up); nothing by default.
    virtual void raise() {}
    // What was presented reaches the desktop now, for a caller that keeps
    // the event loop waiting (an animation that blocks); nothing by default.
    virtual void flush() {}
    // Whether input can still come (someone could answer a window); false
    // for a headless run whose scripted input has all been played.
    virtual bool takesInput() const { return true; }

    // Composed text (an input method's): whether an editor takes it now,
    // and where its caret stands on the virtual screen, so that the input
    // method's window sits beside it. Typed text keeps coming either way.
    virtual void setTextInput(bool active) { textInput_ = active; }
    virtual void setTextInputCaret(int x, int y, int width, int height) {
        textCaret_[0] = x;
        textCaret_[1] = y;
        textCaret_[2] = width;
        textCaret_[3] = height;
    }
    bool textInputActive() const { return textInput_; }
    // The caret last told: x, y, width, height.
    const int* textInputCaret() const { return textCaret_; }

  private:
    bool textInput_ = false;
    int textCaret_[4] = {0, 0, 0, 0};
};

std::unique_ptr<Display> makeHeadlessDisplay();
// None when SDL's video cannot start.
std::unique_ptr<Display> makeSDLDisplay();

// SDL when a display server is reachable (DISPLAY or WAYLAND_DISPLAY set and
// DAUBERY_HEADLESS not set), else headless.
std::unique_ptr<Display> makeDefaultDisplay();

// Installs the process's display and makes it a source of the main run loop;
// none removes the current one.
void installDisplay(std::unique_ptr<Display> display);
// The installed display, or none.
Display* display();

class WindowServer;
// From now on the window server composes a screen of this size and shows it
// on the display (none: it shows nothing).
void presentWindowServer(WindowServer& server, Display* display, int width, int height);

// The window whose content shows the stage (none: no window does). While the
// display shows a stage, that window's visible part of the content is
// presented clear.
void setStageWindow(Window* window);
Window* stageWindow();

} // namespace plat
