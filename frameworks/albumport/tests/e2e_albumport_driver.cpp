// End-to-end driver of the panel class layer's test window: starts its own
// Xvfb and the program, and by mouse and keyboard opens an album by its
// triangle, moves the album selection with the arrow keys, sorts the song
// table by a press on its header and reverses it by a second, scrolls the
// table with the wheel, double-clicks a song and picks the third item of
// the pop-up button. It waits for the program's line after each step,
// checks that the window's picture changed where it should, saves a
// picture of each step beside the driver (albumport_*.png) and closes the
// window, expecting the program to end with status 0.
//
//   e2e_albumport_driver <program> <folder for the pictures>

#include "platform/display/tests/e2e_screenshot.h"
#include "platform/display/tests/e2e_support.h"

#include <X11/keysym.h>

#include <cstdlib>
#include <map>
#include <sstream>

namespace {

using namespace e2e;
constexpr auto kTimeout = std::chrono::seconds(60);
constexpr const char* kTitle = "Daubery albumport e2e";

struct Place {
    int x = 0, y = 0;
};

// The program's "at NAME X Y" lines.
std::map<std::string, Place> placesIn(const std::string& output) {
    std::map<std::string, Place> places;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string at, name;
        Place p;
        if (words >> at >> name >> p.x >> p.y && at == "at") places[name] = p;
    }
    return places;
}

class Driver {
  public:
    Driver(Display* dpy, Window window, Child& program, std::string& output, std::string folder)
        : dpy_(dpy), window_(window), program_(program), output_(output),
          folder_(std::move(folder)), deadline_(Clock::now() + kTimeout) {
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
            std::string more;
            if (!readUntil(program_.out, "\n", more, deadline_))
                return fail(step + ": the program did not say \"" + text + "\"", output_), false;
            output_ += more;
        }
    }
    // The rest of the line after `prefix`, waiting for it.
    std::string lineAfter(const std::string& prefix) {
        const std::string line = readLine(program_.out, prefix, output_, deadline_, from_);
        if (!line.empty()) from_ = output_.find(line, from_) + line.size();
        return line.empty() ? "" : line.substr(prefix.size());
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
    void dragTo(Place from, Place to) {
        moveTo(dpy_, window_, from.x, from.y);
        button(dpy_, true);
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
        saveRGBPNG(pixels, a.width, a.height, folder_ + "/albumport_" + name + ".png");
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

  private:
    Display* dpy_;
    Window window_;
    Child& program_;
    std::string& output_;
    std::string folder_;
    Clock::time_point deadline_;
    size_t from_ = 0;
    int width_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_albumport_driver <program> <folder for the pictures>");
    signal(SIGPIPE, SIG_IGN);
    const auto deadline = Clock::now() + kTimeout;

    Child xvfb;
    std::string displayName;
    Display* dpy = openXvfb(xvfb, displayName, deadline);
    if (!dpy || !hasXTest(dpy)) return 1;
    Child program;
    std::string output;
    if (!startProgram(program, argv[1], {"DISPLAY=" + displayName}, output, deadline)) return 1;
    const Window window = waitForWindow(dpy, kTitle, deadline);
    if (!window) return fail("no window was shown", output);
    if (!focusWindow(dpy, window, deadline)) return 1;
    std::map<std::string, Place> at = placesIn(output);
    for (const char* name : {"summer-triangle", "summer", "name-header", "song-row",
                             "table-middle", "popup", "popup-item3"})
        if (!at.count(name)) return fail(std::string("no place for ") + name, output);

    Driver d(dpy, window, program, output, argv[2]);
    // The outline's and the table's areas in the window (the browsers lie
    // at 20..200 and 210..500 across, 40..260 down).
    const auto start = d.look("start");

    d.clickAt(at["summer-triangle"]);
    if (!d.expect("triangle", "albums open Summer")) return 1;
    const auto opened = d.look("opened");
    if (!d.changed(start, opened, 20, 40, 180, 220)) return fail("the outline did not change", output);

    d.clickAt(at["summer"]);
    if (!d.expect("press", "albums selected Summer")) return 1;
    d.key(XK_Down);
    if (!d.expect("down", "albums selected Beach")) return 1;
    d.key(XK_Down);
    if (!d.expect("down again", "albums selected Sandcastle")) return 1;
    d.key(XK_Up);
    if (!d.expect("up", "albums selected Beach")) return 1;
    const auto moved = d.look("arrows");
    if (!d.changed(opened, moved, 20, 40, 180, 220)) return fail("the selection was not drawn", output);

    d.clickAt(at["name-header"]);
    if (!d.expect("header", "table sort 1 order 1 first Apple Tree top 0")) return 1;
    const auto sorted = d.look("sorted");
    d.clickAt(at["name-header"]);
    if (!d.expect("header again", "table sort 1 order 2 first Zebra Dance top 0")) return 1;
    const auto reversed = d.look("reversed");
    if (!d.changed(sorted, reversed, 210, 60, 290, 200)) return fail("the order was not drawn", output);

    d.wheelDown(at["table-middle"]);
    if (!d.expect("wheel", "table sort 1 order 2 first Zebra Dance top 54")) return 1;
    const auto scrolled = d.look("scrolled");
    if (!d.changed(reversed, scrolled, 210, 60, 290, 200)) return fail("the table did not scroll", output);

    // The third row in view, the sixth of the reversed list.
    d.doubleClickAt(at["song-row"]);
    if (!d.expect("double click", "songs selected Sunny Day")) return 1;
    if (!d.expect("double click", "songs double Sunny Day")) return 1;

    d.dragTo(at["popup"], at["popup-item3"]);
    if (!d.expect("popup", "popup 3")) return 1;
    const auto picked = d.look("popup");
    if (!d.changed(scrolled, picked, 20, 275, 180, 24)) return fail("the pop-up did not change", output);

    const bool exited = closeAndAwaitExit(dpy, window, program, output, deadline);
    XCloseDisplay(dpy);
    if (!exited) return 1;
    std::printf("e2e: opened, moved, sorted, reversed, scrolled, double-clicked and picked\n");
    return 0;
}
