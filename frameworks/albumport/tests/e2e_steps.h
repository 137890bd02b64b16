#pragma once
// What the panel layer's end-to-end drivers share: a driver of one window
// of the program under test that presses, types and turns the wheel by
// XTest, waits for the program's lines, and saves and compares pictures of
// the window.

#include "platform/display/tests/e2e_screenshot.h"
#include "platform/display/tests/e2e_support.h"

#include <X11/keysym.h>

#include <string>
#include <vector>

namespace e2e {

struct Place {
    int x = 0, y = 0;
};

class StepDriver {
  public:
    // Pictures are saved as <folder>/<prefix><name>.png.
    StepDriver(Display* dpy, Window window, Child& program, std::string& output, std::string folder,
               std::string prefix, Clock::duration timeout)
        : dpy_(dpy), window_(window), program_(program), output_(output), folder_(std::move(folder)),
          prefix_(std::move(prefix)), deadline_(Clock::now() + timeout) {
        from_ = output_.size();
    }

    // Waits for a line holding `text` after the previous step's answer.
    bool expect(const std::string& step, const std::string& text) {
        for (;;) {
            const size_t at = output_.find(text, from_);
            if (at != std::string::npos) {
                from_ = at + text.size();
                std::printf("e2e: %s: %s\n", step.c_str(), text.c_str());
                return true;
            }
            if (!readMore()) return fail(step + ": the program did not say \"" + text + "\"", output_), false;
        }
    }
    // One more line of the program's output; false after the deadline.
    bool readMore() {
        std::string more;
        if (!readUntil(program_.out, "\n", more, deadline_)) return false;
        output_ += more;
        return true;
    }
    void clickAt(Place p) {
        moveTo(dpy_, window_, p.x, p.y);
        click(dpy_);
    }
    void doubleClickAt(Place p) {
        awaitDoubleClickTimePassed();
        moveTo(dpy_, window_, p.x, p.y);
        click(dpy_);
        click(dpy_);
    }
    void key(KeySym sym) { tap(dpy_, XKeysymToKeycode(dpy_, sym)); }
    // One step of the wheel: towards the user scrolls down.
    void wheelDown(Place p) {
        moveTo(dpy_, window_, p.x, p.y);
        XTestFakeButtonEvent(dpy_, 5, True, 0);
        XTestFakeButtonEvent(dpy_, 5, False, 0);
        XSync(dpy_, False);
        awaitInputTaken(dpy_, window_);
    }
    // Pressed at `from`, moved half way and on to `to`, released there.
    void dragTo(Place from, Place to) {
        moveTo(dpy_, window_, from.x, from.y);
        button(dpy_, true);
        moveTo(dpy_, window_, (from.x + to.x) / 2, (from.y + to.y) / 2);
        moveTo(dpy_, window_, to.x, to.y);
        moveTo(dpy_, window_, to.x + 2, to.y);
        button(dpy_, false);
    }
    // The window's picture now, once it has settled, and saved.
    std::vector<uint32_t> look(const std::string& name) {
        XWindowAttributes a;
        XGetWindowAttributes(dpy_, window_, &a);
        std::vector<uint32_t> pixels =
            settledArea(dpy_, window_, 0, 0, a.width, a.height, Clock::now() + kInputTimeout);
        saveRGBPNG(pixels, a.width, a.height, folder_ + "/" + prefix_ + name + ".png");
        width_ = a.width;
        return pixels;
    }
    // Whether the rectangle (x, y, w, h) differs between two pictures.
    bool changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x, int y, int w,
                 int h) const {
        for (int row = y; row < y + h; ++row)
            for (int col = x; col < x + w; ++col) {
                const size_t i = size_t(row) * size_t(width_) + size_t(col);
                if (i < a.size() && i < b.size() && a[i] != b[i]) return true;
            }
        return false;
    }
    const std::string& output() const { return output_; }

  protected:
    Display* dpy_;
    Window window_;
    Child& program_;
    std::string& output_;
    std::string folder_;
    std::string prefix_;
    Clock::time_point deadline_;
    size_t from_ = 0;
    int width_ = 0;
};

} // namespace e2e
