#pragma once
// The scheduling of the audio engine's own threads. Engine priorities run
// from 1 (lowest) to 63; 31 is the ordinary priority of a thread. Above 31
// is asked for but not granted (raising a thread needs rights a child's
// program does not have), so it runs at the ordinary priority too.

namespace plat {

inline constexpr int kEngineDefaultPriority = 31;
inline constexpr int kEngineLowestPriority = 1;

// Applies `priority` to the calling thread: 31 and above leave it as it
// is; 1 runs it only when the machine is otherwise idle (SCHED_IDLE, or
// nice 19 where that is refused); between them the thread is niced in
// proportion. True when the thread now runs as asked.
bool applyEnginePriority(int priority);

// The nice value the calling thread runs at (0 ordinarily), and whether it
// is scheduled only when the machine is idle.
int currentThreadNice();
bool currentThreadIsIdleScheduled();

} // namespace plat
