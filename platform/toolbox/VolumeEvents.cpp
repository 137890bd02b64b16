/*
 * Turns changes of the mount table into volume events. On each poll the run loop source first asks
 * cheaply whether anything changed, and only then takes a new snapshot, compares it with the last
 * one and posts the differences. The single watcher is owned here, and the run loop is given a
 * plain pointer to it.
 */
#include "platform/toolbox/VolumeEvents.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/fs/Volumes.h"
#include "platform/toolbox/EventManager.h"

#include <fcntl.h>
#include <map>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

constexpr const char* kMountInfo = "/proc/self/mountinfo";

// Mount points with their volume numbers.
using Snapshot = std::map<std::string, VolumeRefNum>;

Snapshot takeSnapshot() {
    Snapshot snapshot;
    std::vector<MountedVolume> volumes;
    if (listMountedVolumes(volumes) != 0) return snapshot;
    for (const MountedVolume& volume : volumes) {
        VolumeRefNum number = 0;
        // A volume without a number is left out, so it posts neither kind of event.
        if (volumeOfPath(volume.mountPoint, number) == 0) snapshot[volume.mountPoint] = number;
    }
    return snapshot;
}

void post(uint32_t kind, VolumeRefNum volume) {
    CarbonEvent event(kClassVolume, kind, events().tickCount());
    event.set<int32_t>(kParamDirectObject, volume);
    events().postCarbonEvent(std::move(event));
}

class VolumeWatcher final : public RunLoopSource {
  public:
    // The members are set in the order of their declaration: file and generation come before the
    // snapshot, so a change made in between is still noticed by the next poll.
    VolumeWatcher()
        : fd_(::open(kMountInfo, O_RDONLY | O_CLOEXEC)), generation_(scriptedMountGeneration()),
          snapshot_(takeSnapshot()) {}
    ~VolumeWatcher() override {
        if (fd_ >= 0) ::close(fd_);
    }
    VolumeWatcher(const VolumeWatcher&) = delete;
    VolumeWatcher& operator=(const VolumeWatcher&) = delete;

    // Snapshots are compared by mount point. Going from {/, /a} to {/, /b} posts unmounted for /a,
    // then mounted for /b. Answers true only if something was posted.
    bool poll() override {
        if (!changed()) return false;
        Snapshot now = takeSnapshot();
        bool any = false;
        // Gone first, so that a volume mounted again in its place ends up
        // mounted.
        for (const auto& [mountPoint, number] : snapshot_)
            if (!now.count(mountPoint)) {
                // The number comes from the old snapshot, since the new one no longer has the
                // volume.
                post(kVolumeKindUnmounted, number);
                any = true;
            }
        for (const auto& [mountPoint, number] : now)
            if (!snapshot_.count(mountPoint)) {
                post(kVolumeKindMounted, number);
                any = true;
            }
        snapshot_ = std::move(now);
        return any;
    }

  private:
    // The kernel marks mountinfo with POLLPRI (and POLLERR) after a change,
    // until the file is read again from the start.
    bool changed() {
        bool changed = false;
        if (fd_ >= 0) {
            struct pollfd p = {fd_, POLLPRI, 0};
            // The zero timeout keeps the run loop from blocking here.
            if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLPRI | POLLERR))) {
                changed = true;
                char buffer[4096];
                ::lseek(fd_, 0, SEEK_SET);
                // The text is thrown away: reading to the end only clears the mark, which would
                // otherwise report a change at every poll.
                while (::read(fd_, buffer, sizeof buffer) > 0) {
                }
            }
        }
        const uint64_t generation = scriptedMountGeneration();
        // Also the only trigger left when the file couldn't be opened.
        if (generation != generation_) {
            generation_ = generation;
            changed = true;
        }
        return changed;
    }

    int fd_;
    uint64_t generation_;
    Snapshot snapshot_;
};

std::unique_ptr<VolumeWatcher>& watcher() {
    static std::unique_ptr<VolumeWatcher> w;
    return w;
}

} // namespace

void startVolumeWatcher() {
    if (watcher()) return;
    watcher() = std::make_unique<VolumeWatcher>();
    RunLoop::main().addSource(watcher().get());
}

void stopVolumeWatcher() {
    if (!watcher()) return;
    // The source has to leave the run loop before it is destroyed, as the loop holds only the
    // plain pointer.
    RunLoop::main().removeSource(watcher().get());
    watcher().reset();
}

bool volumeWatcherRunning() {
    return watcher() != nullptr;
}

} // namespace plat
