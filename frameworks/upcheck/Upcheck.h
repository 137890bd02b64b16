#pragma once
// Upcheck: fetches the property list that describes the product's latest
// version and hands it to whoever asked. The network is tested on a worker
// thread; the request runs on the main run loop with a time-out (10 s to the
// first bytes, 50 s after each read). Every check ends with exactly one of
// the completed (user information: the dictionary), failed or terminated
// notifications, posted on the process's default notification centre on the
// main thread with the given object name as object. The begin notification
// is posted when the network test passed.
//
// Only https addresses are fetched (plain http only from this machine's
// loopback); the answer is capped in size and only read as an XML property
// list.

#include "platform/core/notify/NotificationCenter.h"

#include <string>

extern const char* const kCFUCheckForUpdatesBeginNotificationName;
extern const char* const kCFUCheckForUpdatesCompletedNotificationName;
extern const char* const kCFUCheckForUpdatesFailedNotificationName;
extern const char* const kCFUCheckForUpdatesTerminatedNotificationName;

// The largest answer read.
inline constexpr size_t kCFUMaxAnswerBytes = 1u << 20;

// Starts a check (main thread). 0, or 1 when the worker thread could not be
// started and the network was tested on the calling thread. A check still
// running is cancelled first (terminated notification).
int CFUCheckForUpdates(const std::string& address, const std::string& object);

// Cancels the running check and posts the terminated notification (also when
// nothing was running).
void CFUTerminateCheckForUpdates();

// The centre the notifications are posted on.
plat::NotificationCenter& CFUNotificationCenter();

// The same two calls under plain C names, for code that binds them by name
// from the loaded library (a C++ name is mangled).
extern "C" int CFUCheckForUpdatesNamed(const char* address, const char* object);
extern "C" void CFUTerminateCheckForUpdatesNamed();
// The names to look up.
inline constexpr const char* kCFUCheckForUpdatesSymbol = "CFUCheckForUpdatesNamed";
inline constexpr const char* kCFUTerminateCheckForUpdatesSymbol = "CFUTerminateCheckForUpdatesNamed";
