/*
 * Maps engine priorities to Linux scheduling for the calling thread, using the idle policy at the
 * bottom and nice values above it.
 */
#include "platform/audiounit/EngineThread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace plat {

namespace {

constexpr int kLowestNice = 19;

pid_t threadId() {
    return pid_t(syscall(SYS_gettid));
}

// setpriority on a thread id changes only that thread on Linux. A thread
// already niced further keeps its value.
bool niceThread(int nice) {
    // Lowering a nice value usually needs extra rights, so a thread already at or past the target
    // counts as done.
    if (currentThreadNice() >= nice) return true;
    return setpriority(PRIO_PROCESS, id_t(threadId()), nice) == 0;
}

} // namespace

bool applyEnginePriority(int priority) {
    if (priority >= kEngineDefaultPriority) return true;
    if (priority <= kEngineLowestPriority) {
        sched_param param{};
        param.sched_priority = 0;
        if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) == 0) return true;
        return niceThread(kLowestNice);
    }
    // 2 to 30: nice 18 down to 1.
    const int nice = std::clamp((kEngineDefaultPriority - priority) * kLowestNice /
                                    (kEngineDefaultPriority - kEngineLowestPriority),
                                1, kLowestNice - 1);
    // Integer division rounds down: priority 16 gives 15 * 19 / 30 = 9, while 30 gives 0 and is
    // clamped to 1.
    return niceThread(nice);
}

int currentThreadNice() {
    // getpriority can return -1 as a valid nice value, so errno alone tells a failure, and it must
    // be cleared first.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(threadId()));
    return errno == 0 ? nice : 0;
}

bool currentThreadIsIdleScheduled() {
    int policy = 0;
    sched_param param{};
    return pthread_getschedparam(pthread_self(), &policy, &param) == 0 && policy == SCHED_IDLE;
}

} // namespace plat
