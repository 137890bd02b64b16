#pragma once
// The framework's task state block, shared by the toolbox start-up and the
// task runner. Internal to the framework's event layer.

#include "framework/events/wkxTask.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {
class RunLoopTimer;
}

struct wkxTaskState {
    uint64_t startTime = 0;   // clock milliseconds at toolbox start-up
    uint32_t currentTime = 0; // last value of wkxMilliseconds
    wkxTaskStateHook stateHook = nullptr;
    std::shared_ptr<plat::RunLoopTimer> timer;
    int32_t lastError = 0;
    bool initialised = false;
    bool enabled = false;
    int16_t runningDepth = 0;
    bool started = false;
    wkxTask* head = nullptr;
    // Tasks disposed while tasks run: unlinked and freed when the run ends.
    std::vector<wkxTask*> disposedDuringRun;
    // Whole runs of the tasks so far, and the count when the display's input
    // fence `fence` was first asked about.
    uint64_t runs = 0;
    uint32_t fence = 0;
    uint64_t runsAtFence = 0;
};

wkxTaskState& wkxTaskStateBlock();
void wkxInstallTaskTimer();
void wkxResetFirstEnableGuard();
// Frees every task, also those made while the toolbox was not started,
// and clears the state (a test's reset).
void wkxDiscardTasks();
