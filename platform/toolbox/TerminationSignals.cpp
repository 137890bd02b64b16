#include "platform/toolbox/TerminationSignals.h"

#include "platform/core/Log.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/toolbox/EventManager.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace plat {

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT};

// The pipe from the handler to the watching thread. Never closed, so that a
// handler running at any moment writes into a live descriptor.
int gPipe[2] = {-1, -1};
std::atomic<bool> gRequested{false};

// Async-signal-safe only: one byte into the pipe (which never blocks), and
// errno as it was.
void onTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

// Reads the pipe for as long as the process lives: the first byte marks the
// request and wakes the main run loop; the bytes of later signals are dropped.
void watchPipe() {
    char bytes[64];
    for (;;) {
        const ssize_t n = ::read(gPipe[0], bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        if (!gRequested.exchange(true)) RunLoop::main().wakeUp();
    }
}

// Delivers the request on the main thread, once.
class TerminationSource final : public RunLoopSource {
  public:
    bool poll() override {
        if (delivered_ || !gRequested.load()) return false;
        delivered_ = true;
        logf(LogLevel::Info, "signals: the system asks the program to end");
        InputEvent end;
        end.kind = InputEvent::Kind::TerminateRequested;
        events().deliverInput(end);
        return true;
    }

  private:
    bool delivered_ = false;
};

bool install() {
    if (::pipe2(gPipe, O_CLOEXEC) != 0) {
        logf(LogLevel::Warning, "signals: no pipe for the termination signals");
        return false;
    }
    ::fcntl(gPipe[1], F_SETFL, ::fcntl(gPipe[1], F_GETFL) | O_NONBLOCK);
    try {
        std::thread(watchPipe).detach();
    } catch (const std::system_error&) {
        logf(LogLevel::Warning, "signals: no thread to watch the termination signals");
        return false;
    }
    // Never removed: the source lives as long as the handlers do.
    RunLoop::main().addSource(new TerminationSource);
    bool all = true;
    for (const int signal : kTerminationSignals) {
        struct sigaction now {};
        // A signal the program was started ignoring (SIGINT behind a
        // shell's "&") stays ignored.
        if (::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (::sigaction(signal, &action, nullptr) != 0) all = false;
    }
    return all;
}

} // namespace

bool catchTerminationSignals() {
    static const bool caught = install();
    return caught;
}

bool terminationRequested() {
    return gRequested.load();
}

} // namespace plat
