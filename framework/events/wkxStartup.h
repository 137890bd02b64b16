#pragma once
// Start-up hooks, the start-up sequence and the main runner.

#include <cstdint>

using wkxStartupProc = int32_t (*)();

// A hook record, in the registering unit's static storage.
struct wkxStartupHook {
    wkxStartupHook* next;
    wkxStartupProc callback;
    int32_t priority;
};

// Priorities: up to this one, hooks run before the toolbox start-up.
constexpr int32_t kwkxPreToolboxPriority = -1000;

// Fills the record and links it before the first record of greater or equal
// priority, so that hooks of equal priority run newest first. For static
// initialisers.
void wkxAddStartupHook(wkxStartupHook* record, wkxStartupProc callback, int32_t priority);
// The first hook still in the list, or none.
wkxStartupHook* wkxFirstStartupHook();

// Empties the hook list (tests).
void wkxClearStartupHooks();

// The start-up sequence; 0 on success.
int16_t wkxRunStartup();
// The step in which the last start-up failed, for the report.
const char* wkxStartupFailedStep();

// The main runner: start-up, then the event loop until a quit. Returns 0,
// or non-zero after a failed start-up or an unhandled exception (the cause
// is written to standard error).
int wkxMain(int argc, char** argv);
// The status wkxMain answers once the event loop has ended after a quit (0
// unless set): a quit that ends the program with a failure status.
void wkxSetExitStatus(int status);
int wkxExitStatus();
// Whether wkxMain hands the command line's documents over as the
// print-documents event rather than the open-documents one.
void wkxSetLaunchPrints(bool print);

// Registers a routine to run at process exit; later registrations run first.
void wkxAtExit(void (*routine)());
// Runs the exit registrations now and forgets them (tests).
void wkxRunExitRegistrations();
