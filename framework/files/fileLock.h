#pragma once
// Writing one file with other processes: the file's modification time set
// to now, an exclusive advisory lock held on the file for the length of one
// write, and the file's identity (which file a path names now and when it
// was last changed, to the nanosecond) to tell whether another writer was
// there since.

#include "framework/files/filePath.h"

#include <cstdint>

// Sets the file's modification time to now; 0 or the layer's code.
int32_t fileTouch(const fileSpec& spec);

// Which file a path names and the state it was last seen in. Two
// identities differ when the file was written, replaced or cut since.
struct fileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
    bool operator==(const fileIdentity&) const = default;
};
// 0 or the layer's code (a missing file answers 10309 and a zero identity).
int32_t fileGetIdentity(const fileSpec& spec, fileIdentity* out);

// An exclusive lock on a file, for one write. A file replaced by a rename
// while the lock was awaited is locked again under its path, so the holder
// always locks the file the path names.
class fileExclusiveLock {
  public:
    fileExclusiveLock() = default;
    ~fileExclusiveLock() { release(); }
    fileExclusiveLock(const fileExclusiveLock&) = delete;
    fileExclusiveLock& operator=(const fileExclusiveLock&) = delete;

    // Waits for the lock; 0 or the layer's code (nothing is held then).
    int32_t acquire(const fileSpec& spec);
    void release();
    bool held() const { return fd_ >= 0; }
    // Another holder had it when it was asked for.
    bool waited() const { return waited_; }

  private:
    int fd_ = -1;
    bool waited_ = false;
};
