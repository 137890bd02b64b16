// End-to-end driver for text and cursors: starts its own Xvfb and the
// program under test, takes a screenshot of the program's window and checks
// the text it drew, then moves the pointer and presses keys, reading the
// display's cursor back through XFixes: the image cursor inside the
// window's content with its hot spot, its next tint, hidden and shown
// again, the system cursor outside the content and after the arrow is set.
// Finally it closes the window and expects exit status 0.
//
//   e2e_cursor_driver <program> <window title>

#include "platform/display/tests/e2e_support.h"

#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <functional>

using namespace e2e;

namespace {

// Drives the program through a fixed series of cursor states and fails at the first one that does
// not appear. Its printed lines gather in one string; its keys are confirmed by a printed line and
// then by polling the server's cursor, since the two may not change together. One deadline, set at
// the start, bounds the polling and reading of the checks, so a slow early step leaves less time
// for later ones. The order matters: later checks expect the blue tint that the first key selects.
constexpr auto kTimeout = std::chrono::seconds(30);
constexpr int kCursorSide = 24;
// Opaque ARGB values, alpha in the top byte, as XFixes reports cursor pixels.
constexpr unsigned long kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// Right and bottom are exclusive: the width is right - left.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// How many pixels of the box are dark (every channel below 100) on screen.
int darkPixels(Display* dpy, Window window, const Box& b) {
    const std::vector<uint32_t> pixels =
        windowRGB(dpy, window, b.left, b.top, b.right - b.left, b.bottom - b.top);
    // An unreadable area gives -1, not 0, so the caller's stray == 0 test cannot take it for an
    // area without dark pixels.
    if (pixels.empty()) return -1;
    int dark = 0;
    for (uint32_t p : pixels)
        dark += (p >> 16 & 0xFF) < 100 && (p >> 8 & 0xFF) < 100 && (p & 0xFF) < 100;
    return dark;
}

// The defaults stand for a cursor that could not be read; with size 0 it never passes
// isImageCursor.
struct CursorLook {
    int width = 0, height = 0, hotX = 0, hotY = 0;
    unsigned long centre = 0;
    bool anyVisible = false;
};

CursorLook cursorLook(Display* dpy) {
    CursorLook look;
    XFixesCursorImage* c = XFixesGetCursorImage(dpy);
    if (!c) return look;
    look.width = c->width;
    look.height = c->height;
    look.hotX = c->xhot;
    look.hotY = c->yhot;
    const size_t n = size_t(c->width) * c->height;
    // XFixes stores each 32-bit pixel in an unsigned long, which may be 64 bits wide, so the mask
    // keeps only the pixel. For 24 x 24 the index is 12 * 24 + 12 = 300.
    if (n) look.centre = c->pixels[size_t(c->height / 2) * c->width + c->width / 2] & 0xFFFFFFFF;
    // One pixel with nonzero alpha makes the cursor visible; a fully transparent image counts as
    // hidden.
    for (size_t i = 0; i < n; ++i)
        look.anyVisible |= (c->pixels[i] >> 24 & 0xFF) != 0;
    XFree(c);
    return look;
}

// The size of 24 requires a hot spot of 12,12, and the centre colour must match exactly, alpha
// included.
bool isImageCursor(const CursorLook& l, unsigned long colour) {
    return l.width == kCursorSide && l.height == kCursorSide && l.hotX == kCursorSide / 2 &&
           l.hotY == kCursorSide / 2 && l.centre == colour;
}

// The search covers all output so far, so `expect` must be a line the program has not printed
// before; otherwise this returns true without a new answer.
bool key(Display* dpy, KeySym sym, int out, const std::string& expect, std::string& output,
         Clock::time_point deadline) {
    tap(dpy, XKeysymToKeycode(dpy, sym));
    return readUntil(out, expect + "\n", output, deadline);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_cursor_driver <program> <window title>");
    signal(SIGPIPE, SIG_IGN);
    const auto deadline = Clock::now() + kTimeout;

    // Declared before `program`, so it is destroyed after it: on an early return the program is
    // ended while its display still runs.
    Child xvfb;
    std::string displayName;
    Display* dpy = openXvfb(xvfb, displayName, deadline);
    if (!dpy || !hasXTest(dpy)) return 1;
    int event, error;
    if (!XFixesQueryExtension(dpy, &event, &error)) return fail("Xvfb has no XFixes extension");

    Child program;
    std::string output;
    if (!startProgram(program, argv[1], {"DISPLAY=" + displayName}, output, deadline)) return 1;
    Box text, content;
    // readLine searches from the start of `output`, so reports printed before "ready" are found
    // too. At the deadline it returns an empty string, which fails the count of 4.
    if (std::sscanf(readLine(program.out, "text ", output, deadline).c_str(), "text %d %d %d %d",
                    &text.left, &text.top, &text.right, &text.bottom) != 4 ||
        std::sscanf(readLine(program.out, "content ", output, deadline).c_str(),
                    "content %d %d %d %d", &content.left, &content.top, &content.right,
                    &content.bottom) != 4)
        return fail("no text and content report", output);

    const Window window = waitForWindow(dpy, argv[2], deadline);
    if (!window) return fail("no window appeared", output);
    // XTest keys go to whichever window has the focus, so it is set before any key is sent.
    XSetInputFocus(dpy, window, RevertToPointerRoot, CurrentTime);
    XSync(dpy, False);

    // The screenshot, once the window is drawn (nothing dark below the
    // text): the text's strokes inside its box, a part of it.
    const Box below{content.left + 4, text.bottom + 8, content.right - 4, content.bottom - 4};
    // Text covers only part of its box: a 200 x 20 box has 4000 pixels, so 40 to 1000 may be dark.
    // A box filled with dark pixels fails.
    const int boxPixels = (text.right - text.left) * (text.bottom - text.top);
    int dark = 0, stray = 0;
    const bool drawn = waitUntil(
        [&] {
            dark = darkPixels(dpy, window, text);
            stray = darkPixels(dpy, window, below);
            return stray == 0 && dark >= 40 && dark <= boxPixels / 4;
        },
        deadline);
    if (!drawn)
        return fail("the text box holds " + std::to_string(dark) + " dark pixels and " +
                        std::to_string(stray) + " lie below it",
                    output);
    std::printf("e2e: the text is on the screen (%d dark pixels)\n", dark);

    const int insideX = (content.left + content.right) / 2,
              insideY = (content.top + content.bottom) / 2;
    moveTo(dpy, window, insideX, insideY);
    if (!waitUntil([&] { return isImageCursor(cursorLook(dpy), kRed); }, deadline))
        return fail("the image cursor did not show inside the content", output);
    std::printf("e2e: the red image cursor shows with its hot spot at its centre\n");

    // The printed line alone is not enough; the server's cursor must turn blue as well.
    if (!key(dpy, XK_n, program.out, "cursor next", output, deadline) ||
        !waitUntil([&] { return isImageCursor(cursorLook(dpy), kBlue); }, deadline))
        return fail("the cursor did not take its next tint", output);
    if (!key(dpy, XK_h, program.out, "cursor hidden", output, deadline) ||
        !waitUntil([&] { return !cursorLook(dpy).anyVisible; }, deadline))
        return fail("the cursor did not hide", output);
    // Blue again, not red: hiding must not reset the tint.
    if (!key(dpy, XK_s, program.out, "cursor shown", output, deadline) ||
        !waitUntil([&] { return isImageCursor(cursorLook(dpy), kBlue); }, deadline))
        return fail("the cursor did not show again", output);
    std::printf("e2e: the cursor changed tint, hid and showed again\n");

    // Left of the content and below it, in window coordinates: a left of 20 and a bottom of 300
    // give 10,310.
    moveTo(dpy, window, content.left / 2, content.bottom + 10);
    if (!waitUntil(
            [&] {
                const CursorLook l = cursorLook(dpy);
                // Requiring a visible pixel keeps a hidden or unreadable cursor from passing as
                // the system cursor.
                return l.anyVisible && !isImageCursor(l, kBlue);
            },
            deadline))
        return fail("the system cursor did not come back outside the content", output);
    moveTo(dpy, window, insideX + 5, insideY + 5);
    if (!waitUntil([&] { return isImageCursor(cursorLook(dpy), kBlue); }, deadline))
        return fail("the image cursor did not come back inside the content", output);
    // The pointer stays inside the content here, so the change comes from the key and not from
    // leaving the area.
    if (!key(dpy, XK_a, program.out, "cursor arrow", output, deadline) ||
        !waitUntil(
            [&] {
                const CursorLook l = cursorLook(dpy);
                return l.anyVisible && !isImageCursor(l, kBlue);
            },
            deadline))
        return fail("the arrow did not replace the image cursor", output);
    std::printf("e2e: the system cursor shows outside the content and as the arrow\n");

    // The close request travels over `dpy`, so the connection is closed only afterwards, and the
    // result is kept so that this happens on failure too.
    const bool exited = closeAndAwaitExit(dpy, window, program, output, deadline);
    XCloseDisplay(dpy);
    if (!exited) return 1;
    std::printf("e2e: closed, exit status 0\n");
    return 0;
}
