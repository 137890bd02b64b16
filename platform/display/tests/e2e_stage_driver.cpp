// End-to-end driver of the stage: starts its own Xvfb on a free display
// number, starts the stage program on it, waits for its "ready", takes a
// screenshot of its window (saved as PNG beside the program, for a person
// to look at) and checks that the screen shows the colours the program
// reports with "pixel X Y RRGGBB" lines, and that the program saw only
// changed areas uploaded ("partial ok"). Every child it starts is ended
// before it returns.
//
//   e2e_stage_driver <program> <window title> <screenshot.png>

#include "platform/display/png_frame.h"
#include "platform/display/tests/e2e_support.h"

#include <sstream>

namespace {

using namespace e2e;

// The window's picture as A, R, G, B bytes, rows packed.
std::vector<uint8_t> screenshot(Display* dpy, Window window, int w, int h) {
    std::vector<uint8_t> out;
    for (uint32_t p : windowRGB(dpy, window, 0, 0, w, h))
        out.insert(out.end(), {0xFF, uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: e2e_stage_driver <program> <window title> <screenshot.png>");
    signal(SIGPIPE, SIG_IGN);
    const auto deadline = Clock::now() + std::chrono::seconds(25);

    Child xvfb;
    std::string displayName;
    Display* dpy = openXvfb(xvfb, displayName, deadline);
    if (!dpy) return 1;

    Child program;
    std::string output;
    if (!startProgram(program, argv[1], {"DISPLAY=" + displayName}, output, deadline)) return 1;
    if (output.find("partial ok") == std::string::npos)
        return fail("more than the changed area was uploaded", output);
    const Window window = waitForWindow(dpy, argv[2], deadline);
    if (!window) return fail("no window was shown", output);
    XWindowAttributes a;

    struct Expect {
        int x, y;
        unsigned rgb;
    };
    std::vector<Expect> expects;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        Expect e{};
        if (std::sscanf(line.c_str(), "pixel %d %d %x", &e.x, &e.y, &e.rgb) == 3)
            expects.push_back(e);
    }
    if (expects.empty()) return fail("no pixel reports", output);

    // The picture reaches the X screen a moment after the program drew it.
    std::vector<uint8_t> shot;
    std::string wrong;
    waitUntil([&] {
        XGetWindowAttributes(dpy, window, &a);
        shot = screenshot(dpy, window, a.width, a.height);
        wrong.clear();
        for (const Expect& e : expects) {
            if (e.x >= a.width || e.y >= a.height || shot.empty()) {
                wrong = "outside the window";
                break;
            }
            const uint8_t* p = &shot[(size_t(e.y) * a.width + e.x) * 4];
            const unsigned seen = unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | p[3];
            if (seen != e.rgb) {
                char text[96];
                std::snprintf(text, sizeof text, "at %d,%d the screen shows %06x, expected %06x",
                              e.x, e.y, seen, e.rgb);
                wrong = text;
            }
        }
        return wrong.empty();
    }, deadline);
    if (!shot.empty())
        plat::writeFramePNG(argv[3], shot.data(), a.width, a.height, size_t(a.width) * 4);
    XCloseDisplay(dpy);
    if (!wrong.empty()) return fail(wrong, output);
    std::printf(
        "e2e: the stage shows its sprites; only changed areas were uploaded; screenshot %s\n",
        argv[3]);
    return 0;
}
