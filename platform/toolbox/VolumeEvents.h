#pragma once
// Volume events: a watcher on the main run loop notices file systems being
// mounted and unmounted and posts one event object a volume to the
// application target. It reads the system's mount table when
// /proc/self/mountinfo reports a change, and the scripted table of the
// tests whenever that changes.

#include "platform/toolbox/CarbonEvent.h"

#include <cstdint>

namespace plat {

constexpr uint32_t kClassVolume = osType("vol ");
enum : uint32_t {
    kVolumeKindMounted = 1,
    kVolumeKindUnmounted = 2,
};
// The volume's reference number (plat::VolumeRefNum) is the event's
// kParamDirectObject, an int32_t.

// Starts the watcher on the main run loop; further calls do nothing. The
// volumes mounted at the start are its first snapshot: they post nothing.
void startVolumeWatcher();
// Takes the watcher off the run loop (tests, shutdown).
void stopVolumeWatcher();
bool volumeWatcherRunning();

} // namespace plat
