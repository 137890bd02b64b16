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

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Child {
    pid_t pid = -1;
    int out = -1;
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            for (int i = 0; i < 50 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
        if (out >= 0) close(out);
    }
};

bool spawnWithPipe(Child& child, const std::vector<std::string>& args, const std::string& env,
                   int childFd) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], childFd);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    if (!env.empty()) envp.push_back(const_cast<char*>(env.c_str()));
    envp.push_back(nullptr);
    const int rc = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        child.pid = -1;
        return false;
    }
    child.out = fds[0];
    return true;
}

bool readUntil(int fd, const std::string& text, std::string& seen, Clock::time_point deadline) {
    while (seen.find(text) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(left.count())) <= 0) return false;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen.append(buffer, size_t(n));
    }
    return true;
}

Window findWindow(Display* dpy, Window w, const char* title) {
    char* name = nullptr;
    if (XFetchName(dpy, w, &name) && name) {
        const bool match = std::strcmp(name, title) == 0;
        XFree(name);
        if (match) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = findWindow(dpy, children[i], title);
    if (children) XFree(children);
    return found;
}

int fail(const std::string& what, const std::string& output = "") {
    std::fprintf(stderr, "e2e: %s\n", what.c_str());
    if (!output.empty()) std::fprintf(stderr, "program output:\n%s\n", output.c_str());
    return 1;
}

// The window's picture as A, R, G, B bytes, rows packed.
std::vector<uint8_t> screenshot(Display* dpy, Window window, int w, int h) {
    std::vector<uint8_t> out;
    XImage* image = XGetImage(dpy, window, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image) return out;
    auto channel = [](unsigned long p, unsigned long mask) {
        return mask ? uint8_t((p & mask) >> __builtin_ctzl(mask)) : uint8_t(0);
    };
    out.reserve(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            out.push_back(0xFF);
            out.push_back(channel(p, image->red_mask));
            out.push_back(channel(p, image->green_mask));
            out.push_back(channel(p, image->blue_mask));
        }
    XDestroyImage(image);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: e2e_stage_driver <program> <window title> <screenshot.png>");
    signal(SIGPIPE, SIG_IGN);
    const auto deadline = Clock::now() + std::chrono::seconds(25);

    Child xvfb;
    if (!spawnWithPipe(xvfb,
                       {"Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp"},
                       "", 3))
        return fail("cannot start Xvfb");
    std::string number;
    if (!readUntil(xvfb.out, "\n", number, deadline)) return fail("Xvfb gave no display number");
    const std::string displayName = ":" + std::string(number.begin(), number.end() - 1);
    Display* dpy = XOpenDisplay(displayName.c_str());
    if (!dpy) return fail("cannot connect to Xvfb");

    Child program;
    if (!spawnWithPipe(program, {argv[1]}, "DISPLAY=" + displayName, STDOUT_FILENO))
        return fail("cannot start the program");
    std::string output;
    if (!readUntil(program.out, "ready\n", output, deadline))
        return fail("the program did not get ready", output);
    if (output.find("partial ok") == std::string::npos)
        return fail("more than the changed area was uploaded", output);

    Window window = 0;
    while (!(window = findWindow(dpy, DefaultRootWindow(dpy), argv[2]))) {
        if (Clock::now() > deadline) return fail("no window appeared", output);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XWindowAttributes a;
    while (XGetWindowAttributes(dpy, window, &a) && a.map_state != IsViewable) {
        if (Clock::now() > deadline) return fail("the window was never shown", output);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    struct Expect {
        int x, y;
        unsigned rgb;
    };
    std::vector<Expect> expects;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        Expect e{};
        if (std::sscanf(line.c_str(), "pixel %d %d %x", &e.x, &e.y, &e.rgb) == 3) expects.push_back(e);
    }
    if (expects.empty()) return fail("no pixel reports", output);

    // The picture reaches the X screen a moment after the program drew it.
    std::vector<uint8_t> shot;
    std::string wrong;
    do {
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
        if (!wrong.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (!wrong.empty() && Clock::now() < deadline);
    if (!shot.empty()) plat::writeFramePNG(argv[3], shot.data(), a.width, a.height, size_t(a.width) * 4);
    XCloseDisplay(dpy);
    if (!wrong.empty()) return fail(wrong, output);
    std::printf("e2e: the stage shows its sprites; only changed areas were uploaded; screenshot %s\n",
                argv[3]);
    return 0;
}
