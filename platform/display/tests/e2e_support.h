#pragma once
// What an end-to-end driver needs: children started with posix_spawn and
// ended when they go out of scope, reading their output up to a deadline,
// an Xvfb of its own on a free display number, finding a window by title,
// and closing it as a window manager would.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

using Clock = std::chrono::steady_clock;

struct Child {
    pid_t pid = -1;
    int out = -1; // read end of its standard output, or -1
    ~Child() { stop(); }
    void stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            for (int i = 0; i < 50 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            pid = -1;
        }
        if (out >= 0) close(out);
        out = -1;
    }
};

// Starts args[0] with descriptor `childFd` going to a pipe the caller reads.
// Both ends are moved above the low numbers first, so that neither is the
// child's descriptor itself, and neither stays open in the child.
inline bool spawn(Child& child, const std::vector<std::string>& args,
                  const std::vector<std::string>& env, int childFd) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    int fds[2];
    for (int i = 0; i < 2; ++i) {
        fds[i] = fcntl(pipeFds[i], F_DUPFD_CLOEXEC, 10);
        close(pipeFds[i]);
    }
    if (fds[0] < 0 || fds[1] < 0) {
        for (int fd : fds)
            if (fd >= 0) close(fd);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], childFd);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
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

// Reads from `fd` until `text` appears in what was read or the deadline.
inline bool readUntil(int fd, const std::string& text, std::string& seen,
                      Clock::time_point deadline) {
    while (seen.find(text) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(left.count())) <= 0) return false;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return seen.find(text) != std::string::npos;
        seen.append(buffer, size_t(n));
    }
    return true;
}

// The first whole line of `seen` that starts with `prefix`, reading more
// when needed; empty at the deadline.
inline std::string readLine(int fd, const std::string& prefix, std::string& seen,
                            Clock::time_point deadline) {
    for (;;) {
        const size_t at = seen.find(prefix);
        const size_t end = at == std::string::npos ? at : seen.find('\n', at);
        if (end != std::string::npos) return seen.substr(at, end - at);
        std::string more;
        if (!readUntil(fd, "\n", more, deadline)) return "";
        seen += more;
    }
}

inline Window findWindow(Display* dpy, Window w, const char* title) {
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

inline int fail(const std::string& what, const std::string& output = "") {
    std::fprintf(stderr, "e2e: %s\n", what.c_str());
    if (!output.empty()) std::fprintf(stderr, "program output:\n%s\n", output.c_str());
    return 1;
}

// Starts Xvfb, which chooses a free display number; its name, or empty.
inline std::string startXvfb(Child& xvfb, const char* screen, Clock::time_point deadline) {
    if (!spawn(xvfb, {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, {},
               3))
        return "";
    std::string number;
    if (!readUntil(xvfb.out, "\n", number, deadline)) return "";
    return ":" + std::string(number.begin(), number.end() - 1);
}

// Waits until the window titled `title` exists and is shown; 0 at the
// deadline.
inline Window waitForWindow(Display* dpy, const char* title, Clock::time_point deadline) {
    Window window = 0;
    while (!(window = findWindow(dpy, DefaultRootWindow(dpy), title))) {
        if (Clock::now() > deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XWindowAttributes attributes;
    while (XGetWindowAttributes(dpy, window, &attributes) && attributes.map_state != IsViewable) {
        if (Clock::now() > deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return window;
}

// The close box: a delete-window request from the window manager.
inline void requestClose(Display* dpy, Window window) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, window, False, NoEventMask, &close);
    XSync(dpy, False);
}

// Waits for the child to end; its wait status, or -1 at the deadline.
inline int waitForExit(Child& child, Clock::time_point deadline) {
    int status = -1;
    while (waitpid(child.pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    child.pid = -1;
    return status;
}

} // namespace e2e
