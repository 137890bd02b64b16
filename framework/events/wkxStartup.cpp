/*
 * Takes the program from static start-up hooks through toolbox and application start-up into the
 * event loop, and back out through a list of exit routines. Hooks wait in one list sorted by
 * priority, which wkxRunStartup uses up in three stretches around the toolbox and application
 * steps. Each failing step that returns leaves its name in failedStep, which wkxMain prints.
 */
#include "framework/events/wkxStartup.h"
#include "framework/events/wkxApplication.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxTask.h"
#include "framework/events/wkxToolbox.h"
#include "framework/events/wkxXcept.h"

#include "platform/toolbox/EventManager.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Zero-initialised before any static initialiser runs.
wkxStartupHook* hookList = nullptr;
const char* failedStep = "";

// A function-local list exists from its first use, so that registration also works from static
// initialisers.
std::vector<void (*)()>& exitRegistrations() {
    static std::vector<void (*)()> list;
    return list;
}

void runExitRegistrationsAtExit() {
    wkxRunExitRegistrations();
}

// Runs hooks from the head while their priority is at most `upTo`; the
// status of the first that fails (it stays in the list), else 0.
int32_t runHooksUpTo(int32_t upTo) {
    while (hookList && hookList->priority <= upTo) {
        if (hookList->callback() != 0) return 1;
        hookList = hookList->next;
    }
    return 0;
}

void applicationShutdown() {
    if (wkxApplication* app = wkxGetApplication()) app->shutdown();
}

// The application gets its idle call before the windows do. The windows are walked in a copy, so
// that one leaving the list does not upset the iteration.
void idleTask(wkxTask*, void*) {
    wkxApplication* app = wkxGetApplication();
    if (!app) return;
    app->idle();
    if (!wkxWindowList) return;
    const std::list<wkxEventWindow*> windows = *wkxWindowList;
    for (wkxEventWindow* w : windows)
        w->idle();
}

// The command line's documents are to be printed.
bool launchPrints = false;

// Polls for the high-level event that brings the launch documents.
void collectLaunchDocuments() {
    wkxFreeDocuments();
    plat::EventRecord event;
    for (int i = 0; i < 12; ++i) {
        if (plat::events().waitNextEvent(plat::kHighLevelEventMask, 0, &event)) {
            wkxDispatchEvent(event);
            return;
        }
    }
}

} // namespace

void wkxAddStartupHook(wkxStartupHook* record, wkxStartupProc callback, int32_t priority) {
    if (!record) return;
    record->callback = callback;
    record->priority = priority;
    // Pointing at the link itself makes insertion at the head no special case. With priorities 0,
    // 10 and 20 listed, a new 10 passes only the 0 and lands before the older 10. A record must
    // not be added again while it is still linked, as that would spoil the chain.
    wkxStartupHook** link = &hookList;
    while (*link && (*link)->priority < priority)
        link = &(*link)->next;
    record->next = *link;
    *link = record;
}

wkxStartupHook* wkxFirstStartupHook() {
    return hookList;
}

void wkxClearStartupHooks() {
    hookList = nullptr;
}

const char* wkxStartupFailedStep() {
    return failedStep;
}

void wkxAtExit(void (*routine)()) {
    // The list must exist before the exit handler is registered, so that it
    // is destroyed only after the handler ran.
    auto& list = exitRegistrations();
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(runExitRegistrationsAtExit); });
    list.push_back(routine);
}

void wkxRunExitRegistrations() {
    auto& list = exitRegistrations();
    while (!list.empty()) {
        void (*routine)() = list.back();
        // Removed before it runs, so a routine may register another, which then runs next, and the
        // call at process exit does not repeat routines already run by hand.
        list.pop_back();
        routine();
    }
}

int16_t wkxRunStartup() {
    failedStep = "";
    if (runHooksUpTo(kwkxPreToolboxPriority) != 0) {
        failedStep = "a start-up hook before the toolbox";
        return 1;
    }
    if (const int32_t status = wkxInitToolbox()) {
        failedStep = "the toolbox start-up";
        return int16_t(status);
    }
    // Registered before applicationShutdown; as exit routines run newest first, the application
    // shuts down while the tasks still exist.
    wkxAtExit(wkxShutdownTasks);
    if (runHooksUpTo(0) != 0) {
        failedStep = "a start-up hook";
        return 1;
    }
    wkxApplication* app = wkxGetApplication();
    if (app) {
        collectLaunchDocuments();
        const int16_t status =
            app->initialize(wkxDocumentKind(), wkxDocumentCount(), wkxDocumentPaths());
        if (status != 0) {
            // The documents are freed whether or not initialize succeeds, so the paths handed to
            // it are good only during that call.
            wkxFreeDocuments();
            failedStep = "the application's initialisation";
            return status;
        }
        wkxFreeDocuments();
        wkxAtExit(applicationShutdown);
    }
    while (hookList) {
        wkxStartupHook* hook = hookList;
        // Unlinked before the call, so that a hook added by the callback joins an intact list and
        // still runs in this loop.
        hookList = hook->next;
        if (hook->callback() != 0) {
            std::fprintf(stderr, "Main: start-up hook of priority %d failed\n", hook->priority);
            std::exit(1);
        }
    }
    // An interval of 0 makes the idle task run in every walk of the tasks. It comes last, so
    // idling starts only after all hooks have succeeded.
    if (app && !wkxNewTask(idleTask, nullptr, 0)) {
        failedStep = "the idle task";
        return 1;
    }
    return 0;
}

namespace {
int gExitStatus = 0;
}

void wkxSetExitStatus(int status) {
    gExitStatus = status;
}

int wkxExitStatus() {
    return gExitStatus;
}

void wkxSetLaunchPrints(bool print) {
    launchPrints = print;
}

int wkxMain(int argc, char** argv) {
    if (!wkxGetApplication()) return 0;
    std::vector<std::string> documents;
    for (int i = 1; i < argc; ++i)
        if (argv[i]) documents.emplace_back(argv[i]);
    // Must come before wkxRunStartup, which polls for this event to collect the documents.
    plat::events().postLaunchEvent(documents, launchPrints);
    try {
        const int16_t status = wkxRunStartup();
        if (status != 0) {
            std::fprintf(stderr, "Main: start-up failed in %s with status %d\n", failedStep,
                         int(status));
            // An exit status of 0 would read as success.
            return (status & 0xFF) ? (status & 0xFF) : 1;
        }
        wkxRunEventLoop();
        return gExitStatus;
    } catch (const wkxDebug& e) {
        wkxDebugLog("Main: '%s'", e.text());
        std::fprintf(stderr, "Main: '%s'\n", e.text());
        return 1;
    } catch (const wkxXcept& e) {
        wkxDebugLog("Main: unhandled wkx exception: '%d'", int(e.code()));
        std::fprintf(stderr, "Main: unhandled wkx exception: '%d'\n", int(e.code()));
        return 1;
    } catch (...) {
        wkxDebugLog("Main: unhandled unknown exception");
        std::fprintf(stderr, "Main: unhandled unknown exception\n");
        return 1;
    }
    return 0;
}
