#pragma once
// Timed tasks: routines with an interval in milliseconds, run from the event
// loop after every wait and from a 5 ms run-loop timer while the loop waits
// or a modal loop runs. Tasks run only while they are enabled (while the
// application is active).

#include <cstdint>

struct wkxTask;
using wkxTaskProc = void (*)(wkxTask* task, void* userData);

constexpr uint32_t kwkxTaskTag = 0x4954736B; // 'ITsk'

struct wkxTask {
    uint32_t tag; // kwkxTaskTag while the task exists
    wkxTask* previous;
    wkxTask* next;
    wkxTaskProc routine;
    void* userData;
    int32_t interval; // milliseconds; 0 and -1: on every run
    uint32_t due;     // next due time in milliseconds
};

// A new task at the head of the list; none (last error set) without memory.
wkxTask* wkxNewTask(wkxTaskProc routine, void* userData, int32_t interval);
// 10051 unless `task` is a task; otherwise stores the interval and the next
// due time (0 for interval 0, now for -1, else now + interval).
int32_t wkxSetTaskInterval(wkxTask* task, int32_t interval);
// 10051 for none or a pointer that is not a task; 0 otherwise. A task
// disposed while tasks run is freed when the run ends.
int32_t wkxDisposeTask(wkxTask* task);
// Runs the tasks that are due at `now` (every task when force is set).
void wkxRunTasks(uint32_t now, bool force);
void wkxRunAllTasks();
// Turns running of tasks on or off; 0.
int32_t wkxEnableTasks(bool on);
bool wkxTasksEnabled();
using wkxTaskStateHook = void (*)(bool enabled);
// Installs the hook called whenever tasks are turned on or off; returns the
// previous one.
wkxTaskStateHook wkxSetTaskStateHook(wkxTaskStateHook hook);
// Turns tasks off, disposes every task and removes the timer.
void wkxShutdownTasks();
// Whether the 5 ms run-loop timer is installed.
bool wkxTaskTimerInstalled();
// Number of live tasks.
int wkxTaskCount();
