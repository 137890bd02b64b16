#pragma once
// SIGTERM and SIGINT as the system's request that the program end (a
// log-out, a shutdown, a harness, Ctrl+C in a terminal). The handler does
// nothing but write a byte to a pipe; a thread of ours reads it and wakes the
// main run loop, whose next turn delivers the TerminateRequested input once.
// Every later signal is taken and dropped, so that a second SIGTERM cannot
// cut short the saving and shutdown the first one started.

namespace plat {

// Installs the handlers and the main run loop's source, once; later calls
// do nothing. The handlers stay until the process ends. False when the pipe,
// the thread or a handler cannot be had (the signals then keep their default).
bool catchTerminationSignals();
// Whether a termination signal has come.
bool terminationRequested();

} // namespace plat
