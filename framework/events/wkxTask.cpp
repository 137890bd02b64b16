/*
 * Keeps a doubly linked list of timed tasks and runs the due ones, driven both by the event loop
 * and by a 5 ms run-loop timer. A depth counter turns nested runs into no-ops. Disposal during a
 * run only clears the task's tag and queues the record, so that the walk can still follow its
 * links, and the memory is freed when the walk ends. Switching tasks off also removes the timer
 * and the input fence gate that depends on it.
 */
#include "framework/events/wkxTask.h"
#include "framework/events/wkxTaskState.h"
#include "framework/events/wkxToolbox.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/toolbox/EventManager.h"

#include <algorithm>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

// Set until the first call that turns tasks on: that call installs no timer,
// since the toolbox start-up installs it itself.
bool firstEnableGuard = true;

// The tag is cleared on disposal, so a task still linked during a walk is no longer taken for a
// live one.
bool isTask(const wkxTask* task) {
    return task && task->tag == kwkxTaskTag;
}

// Interval 0 gives due time 0, which wkxRunTasks treats as always due. Interval -1 is due again at
// once, and 50 at time 1000 gives 1050.
void rearm(wkxTask* task, uint32_t now) {
    if (task->interval == 0) {
        task->due = 0;
    } else if (task->interval == -1) {
        task->due = now;
    } else {
        task->due = now + uint32_t(task->interval);
    }
}

void unlink(wkxTaskState& s, wkxTask* task) {
    if (task->previous) task->previous->next = task->next;
    if (task->next) task->next->previous = task->previous;
    if (s.head == task) s.head = task->next;
    task->previous = task->next = nullptr;
}

void removeTimer(wkxTaskState& s) {
    if (!s.timer) return;
    // The gate goes first, since it waits for runs that the timer would bring.
    plat::events().setInputFenceGate(nullptr);
    s.timer->invalidate();
    plat::RunLoop::main().removeTimer(s.timer);
    s.timer.reset();
}

void freeDisposed(wkxTaskState& s) {
    for (wkxTask* t : s.disposedDuringRun) {
        unlink(s, t);
        std::free(t);
    }
    s.disposedDuringRun.clear();
}

} // namespace

void wkxResetFirstEnableGuard() {
    firstEnableGuard = true;
}

void wkxDiscardTasks() {
    wkxTaskState& s = wkxTaskStateBlock();
    removeTimer(s);
    // Must come before the walk below: queued records are still linked, and would otherwise be
    // freed twice.
    freeDisposed(s);
    for (wkxTask* t = s.head; t;) {
        wkxTask* next = t->next;
        std::free(t);
        t = next;
    }
    s = wkxTaskState();
}

void wkxInstallTaskTimer() {
    wkxTaskState& s = wkxTaskStateBlock();
    if (s.timer) return;
    plat::RunLoop& loop = plat::RunLoop::main();
    s.timer = std::make_shared<plat::RunLoopTimer>(
        loop.now(), 5ms, [](plat::RunLoopTimer&) { wkxRunTasks(wkxMilliseconds(), false); });
    loop.addTimer(s.timer, plat::kCommonModes);
    // Input has been handled once the tasks, which deliver the messages it
    // posted, have run after it. Inside a task (a modal loop) no other task
    // runs until it returns: the loop's own handling is all there is.
    plat::events().setInputFenceGate([](uint32_t fence) {
        wkxTaskState& state = wkxTaskStateBlock();
        if (!state.enabled || !state.timer || !state.timer->isValid() || state.runningDepth > 0)
            return true;
        // A new fence notes the current run count and answers false. If fence 7 is first seen at
        // run 40, it passes once the count reaches 41, after one complete walk.
        if (fence != state.fence) {
            state.fence = fence;
            state.runsAtFence = state.runs;
            return false;
        }
        return state.runs > state.runsAtFence;
    });
}

bool wkxTaskTimerInstalled() {
    const wkxTaskState& s = wkxTaskStateBlock();
    return s.timer && s.timer->isValid();
}

wkxTask* wkxNewTask(wkxTaskProc routine, void* userData, int32_t interval) {
    wkxTaskState& s = wkxTaskStateBlock();
    auto* task = static_cast<wkxTask*>(std::calloc(1, sizeof(wkxTask)));
    if (!task) {
        s.lastError = -108; // out of memory
        return nullptr;
    }
    task->tag = kwkxTaskTag;
    task->routine = routine;
    task->userData = userData;
    // New tasks go to the head, so one made by a running task is behind the walk and first runs in
    // the next.
    task->next = s.head;
    if (s.head) s.head->previous = task;
    s.head = task;
    wkxSetTaskInterval(task, interval);
    s.lastError = 0;
    return task;
}

int32_t wkxSetTaskInterval(wkxTask* task, int32_t interval) {
    if (!isTask(task)) return kwkxNoTask;
    task->interval = interval;
    rearm(task, wkxMilliseconds());
    return 0;
}

int32_t wkxDisposeTask(wkxTask* task) {
    if (!isTask(task)) return kwkxNoTask;
    wkxTaskState& s = wkxTaskStateBlock();
    task->tag = 0;
    if (s.runningDepth > 0) {
        // The walk may hold this task or its neighbours: free it afterwards.
        s.disposedDuringRun.push_back(task);
        return 0;
    }
    unlink(s, task);
    std::free(task);
    return 0;
}

void wkxRunTasks(uint32_t now, bool force) {
    wkxTaskState& s = wkxTaskStateBlock();
    if (!s.enabled) return;
    if (s.runningDepth++ > 0) {
        --s.runningDepth;
        return;
    }
    for (wkxTask* task = s.head; task; task = task->next) {
        // Disposed tasks keep their links until the walk ends.
        if (!isTask(task)) continue;
        // The signed difference survives the wrap of the millisecond counter: due at 0xFFFFFFFB
        // and now 5 gives 10, so the task runs. Due at 1050 and now 1040 gives -10, so it waits.
        if (!force && task->due != 0 && int32_t(now - task->due) < 0) continue;
        task->routine(task, task->userData);
        // The routine may have disposed its own task, hence the second check. The next due time
        // counts from the start of the walk, not from the routine's return.
        if (isTask(task)) rearm(task, now);
    }
    --s.runningDepth;
    // Counted only for complete outer walks; the fence gate relies on this.
    ++s.runs;
    freeDisposed(s);
}

void wkxRunAllTasks() {
    wkxRunTasks(wkxMilliseconds(), true);
}

int32_t wkxEnableTasks(bool on) {
    wkxTaskState& s = wkxTaskStateBlock();
    if (on != s.enabled) {
        s.enabled = on;
        if (on) {
            if (firstEnableGuard) {
                firstEnableGuard = false;
            } else {
                wkxInstallTaskTimer();
            }
        } else {
            removeTimer(s);
        }
        // Called only on a real change, after the timer has been dealt with.
        if (s.stateHook) s.stateHook(on);
    }
    s.lastError = 0;
    return 0;
}

bool wkxTasksEnabled() {
    return wkxTaskStateBlock().enabled;
}

wkxTaskStateHook wkxSetTaskStateHook(wkxTaskStateHook hook) {
    wkxTaskState& s = wkxTaskStateBlock();
    wkxTaskStateHook previous = s.stateHook;
    s.stateHook = hook;
    // Returned so that the caller can put the earlier hook back.
    return previous;
}

void wkxShutdownTasks() {
    wkxTaskState& s = wkxTaskStateBlock();
    if (!s.initialised) return;
    wkxEnableTasks(false);
    for (wkxTask* t = s.head; t;) {
        // Read before disposal, which outside a run frees the record at once.
        wkxTask* next = t->next;
        wkxDisposeTask(t);
        t = next;
    }
    if (s.runningDepth == 0) freeDisposed(s);
    // wkxEnableTasks skips the removal when tasks were already off, so a timer installed in that
    // state is removed here.
    removeTimer(s);
}

int wkxTaskCount() {
    int n = 0;
    for (wkxTask* t = wkxTaskStateBlock().head; t; t = t->next)
        if (isTask(t)) ++n;
    return n;
}
