/*
 * Checks that volumes coming and going reach the application target as mounted and unmounted
 * events. A handler records kind and volume number in seen; a test changes the mounts, calls
 * turn() so that the watcher is polled and its events are delivered, and then compares the record.
 * The first two tests script their mounts, while the last makes real ones in a forked child.
 */
#include "platform/toolbox/VolumeEvents.h"

#include "platform/fs/Volumes.h"
#include "platform/toolbox/EventManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sched.h>
#include <set>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace plat;

namespace {

namespace fs = std::filesystem;

struct VolumeEventsTest : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    fs::path root;
    // What the application target saw: kind and volume, in order.
    std::vector<std::pair<uint32_t, int32_t>> seen;
    EventHandlerRef handler;

    void SetUp() override {
        RunLoop::resetMain(clock);
        resetEvents();
        std::string pattern = (fs::temp_directory_path() / "daubery-volev-XXXXXX").string();
        // mkdtemp writes the chosen name into the string, which is why pattern is not const.
        // Resolving symbolic links gives one spelling of the path for all later mounts and
        // lookups.
        root = fs::canonical(::mkdtemp(pattern.data()));
        fs::create_directories(root / "Daubery Studio");
        fs::create_directories(root / "Other");
        handler = events().applicationTarget().install(
            {{kClassVolume, kVolumeKindMounted}, {kClassVolume, kVolumeKindUnmounted}},
            [this](EventHandlerCall&, CarbonEvent& e) {
                int32_t volume = 0;
                EXPECT_EQ(e.get(kParamDirectObject, &volume), kNoErr);
                seen.emplace_back(e.kind(), volume);
                return kEventNotHandled;
            });
    }
    void TearDown() override {
        // The watcher stops before the scripted mounts are cleared, so that the clean-up is not
        // watched, and the folders go last.
        stopVolumeWatcher();
        clearScriptedMounts();
        fs::remove_all(root);
    }
    // One wait of the event loop: the watcher is polled and its events are
    // offered to the handlers.
    void turn() {
        EventRecord r;
        events().waitNextEvent(kEveryEvent, 1, &r);
    }
    VolumeRefNum numberOf(const fs::path& folder) {
        VolumeRefNum n = 0;
        EXPECT_EQ(volumeOfPath(folder.string(), n), 0);
        return n;
    }
};

TEST_F(VolumeEventsTest, ScriptedMountsAndUnmountsArriveAsEventsInOrder) {
    ASSERT_EQ(scriptMount((root / "Other").string()), 0); // before the watcher: no event
    // The number is asked for while the volume is mounted, since the check at the end needs it
    // after the volume has gone.
    const int32_t other = numberOf(root / "Other");
    startVolumeWatcher();
    startVolumeWatcher(); // a second start changes nothing
    turn();
    EXPECT_TRUE(seen.empty());

    ASSERT_EQ(scriptMount((root / "Daubery Studio").string()), 0);
    turn();
    const VolumeRefNum disc = numberOf(root / "Daubery Studio");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(uint32_t(kVolumeKindMounted), int32_t(disc)));

    ASSERT_EQ(scriptUnmount((root / "Daubery Studio").string()), 0);
    ASSERT_EQ(scriptUnmount((root / "Other").string()), 0);
    turn();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].first, kVolumeKindUnmounted);
    EXPECT_EQ(seen[2].first, kVolumeKindUnmounted);
    // Both unmounts fall into one turn; comparing them as a set accepts either order.
    const std::set<int32_t> gone = {seen[1].second, seen[2].second};
    EXPECT_EQ(gone, (std::set<int32_t>{disc, other}));
}

TEST_F(VolumeEventsTest, AStoppedWatcherPostsNothing) {
    startVolumeWatcher();
    EXPECT_TRUE(volumeWatcherRunning());
    stopVolumeWatcher();
    EXPECT_FALSE(volumeWatcherRunning());
    ASSERT_EQ(scriptMount((root / "Daubery Studio").string()), 0);
    turn();
    EXPECT_TRUE(seen.empty());
}

// The system's mount table: in a child process with a mount namespace of its
// own, a file system mounted and unmounted there reaches the handlers as
// events. Skipped where no mount namespace can be had.
TEST_F(VolumeEventsTest, TheSystemsMountTableIsWatched) {
    const fs::path point = root / "Daubery Studio";
    // The child works on its own copy of seen, so it reports by exit status. It leaves through
    // _exit, which keeps it from running the rest of the test program and a TearDown that would
    // delete the folders the parent still uses.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        enum { kPassed = 0, kNoNamespace = 77, kNoMountEvent = 1, kNoUnmountEvent = 2 };
        // A new mount namespace needs privilege; where that is refused, a user namespace taken at
        // the same time may grant it.
        if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            _exit(kNoNamespace);
        // Marking the whole tree private keeps the mounts below from spreading to the parent's
        // namespace.
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(kNoNamespace);
        startVolumeWatcher();
        turn();
        if (mount("none", point.c_str(), "tmpfs", 0, nullptr) != 0) _exit(kNoNamespace);
        turn();
        const VolumeRefNum disc = numberOf(point);
        if (seen.size() != 1 ||
            seen[0] != std::make_pair(uint32_t(kVolumeKindMounted), int32_t(disc)))
            _exit(kNoMountEvent);
        umount(point.c_str());
        turn();
        if (seen.size() != 2 ||
            seen[1] != std::make_pair(uint32_t(kVolumeKindUnmounted), int32_t(disc)))
            _exit(kNoUnmountEvent);
        _exit(kPassed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 77 repeats the child's kNoNamespace, whose enum is local to the child's branch; the two have
    // to change together.
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no mounted event, 2: no unmounted event";
}

} // namespace
