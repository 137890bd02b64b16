/*
 * Exercises file identities, the exclusive lock and touching against real files in a temporary
 * tree. An identity has to tell apart two states of one path, while a lock has to end up on the
 * file the path names at that moment, even if that file was replaced during the wait. The lock
 * tests look from outside, by trying to lock the same path through a separate descriptor.
 */
#include "framework/files/fileLock.h"
#include "framework/tests/files/TempTree.h"

#include "platform/fs/FileSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sys/file.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

class FileLockTest : public ::testing::Test {
  protected:
    fileSpec spec(const std::string& name) const {
        return fileSpec(tree.path(name).c_str(), fileEncodingPOSIX);
    }
    // Whether another holder could lock the file the path names now.
    bool lockedByAnother(const std::string& name) const {
        // flock ties a lock to the open file, not to the process, so a fresh descriptor conflicts
        // even with a lock held by this same test. LOCK_NB makes the attempt fail with EWOULDBLOCK
        // instead of waiting.
        const int fd = plat::openFile(tree.path(name), plat::kOpenRead, 0);
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        // Closing also drops the lock the probe itself may just have obtained.
        plat::closeFile(fd);
        return locked;
    }
    TempTree tree;
};

TEST_F(FileLockTest, IdentityChangesWithEveryWriteAndReplacement) {
    tree.write("lib.dlb", "one");
    const fileSpec file = spec("lib.dlb");
    fileIdentity first, second, third;
    ASSERT_EQ(fileGetIdentity(file, &first), 0);
    // Within the same second the date alone may not tell.
    tree.write("lib.dlb", "three");
    ASSERT_EQ(fileGetIdentity(file, &second), 0);
    // The replacement has the same contents as the file it displaces. Both exist side by side
    // before the rename, so their inode numbers must differ.
    tree.write("other", "three");
    fs::rename(tree.path("other"), tree.path("lib.dlb"));
    ASSERT_EQ(fileGetIdentity(file, &third), 0);
    EXPECT_FALSE(first == second);
    EXPECT_FALSE(second == third);
    EXPECT_NE(second.inode, third.inode);
    // Filled with ones so that a failed look-up can be seen to clear the result.
    fileIdentity missing{1, 1, 1, 1, 1};
    EXPECT_EQ(fileGetIdentity(spec("missing"), &missing), 10309);
    EXPECT_TRUE(missing == fileIdentity{});
}

TEST_F(FileLockTest, TheLockIsHeldOnTheFileThePathNamesAfterAWait) {
    tree.write("lib.dlb", "old");
    fileExclusiveLock first;
    ASSERT_EQ(first.acquire(spec("lib.dlb")), 0);
    EXPECT_FALSE(first.waited());
    EXPECT_TRUE(lockedByAnother("lib.dlb"));

    std::atomic<bool> got{false};
    fileExclusiveLock second;
    std::thread waiter([&] {
        EXPECT_EQ(second.acquire(spec("lib.dlb")), 0);
        got = true;
    });
    // Gives the waiter time to reach the lock that the first holder still has.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(got);
    // The holder packs the file into a new one and lets go.
    tree.write("packed", "new");
    fs::rename(tree.path("packed"), tree.path("lib.dlb"));
    first.release();
    waiter.join();
    EXPECT_TRUE(second.waited());
    EXPECT_TRUE(second.held());
    // The waiter queued on the old file, which the path no longer names. The probe opens the path
    // afresh, so it reports a lock only if the waiter moved on to the new file.
    EXPECT_TRUE(lockedByAnother("lib.dlb"));
    second.release();
    EXPECT_FALSE(lockedByAnother("lib.dlb"));
    EXPECT_NE(second.acquire(spec("missing")), 0);
    EXPECT_FALSE(second.held());
}

TEST_F(FileLockTest, TouchSetsTheDateToNow) {
    tree.write("lib.dlb", "x");
    fs::last_write_time(tree.path("lib.dlb"), fs::file_time_type::clock::now() - std::chrono::hours(3));
    fileIdentity before, after;
    ASSERT_EQ(fileGetIdentity(spec("lib.dlb"), &before), 0);
    ASSERT_EQ(fileTouch(spec("lib.dlb")), 0);
    ASSERT_EQ(fileGetIdentity(spec("lib.dlb"), &after), 0);
    // Three hours are 10800 seconds; five are allowed for rounding and delay, so at least 10795
    // must have passed.
    EXPECT_GE(after.seconds - before.seconds, 3 * 3600 - 5);
    EXPECT_EQ(fileTouch(spec("missing")), 10309);
}

} // namespace
