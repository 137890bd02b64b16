#pragma once
// Writing an art library file with other running copies of the program.
// A writer holds an exclusive lock on the file for its write and, while it
// works, a heartbeat thread keeps setting the file's modification date to
// now (every 1.5 ms). A writer that had to wait for the lock, that sees the
// date still changing (2 ms polls), or finds the file changed since this
// copy last read or wrote it, reads the header again before it changes
// anything. Writes nest: the inner one starts nothing and ends nothing.

#include "framework/files/fileLock.h"
#include "framework/graphics/rects.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace Pictorion {

class RQVKFile;
class RLibraryData;

struct RLibExclusiveWrite {
    RQVKFile* file = nullptr;
    RLibraryData* data = nullptr; // none when no heartbeat runs
    std::string path;
    int16_t waited = 0;
    std::thread heartbeat;
    std::atomic<bool> stop{false};
    fileExclusiveLock lock;
};

void BeginExclusiveWrite(RLibExclusiveWrite& record, RQVKFile* file, RLibraryData* data);
void EndExclusiveWrite(RLibExclusiveWrite& record);

// A 32-bit memory port of a rectangle's size, made current for its life.
class RLibPort {
  public:
    explicit RLibPort(const dcRect& r);
    virtual ~RLibPort();
    RLibPort(const RLibPort&) = delete;
    RLibPort& operator=(const RLibPort&) = delete;
    // The previous port current again, this one disposed; once.
    void Release();
    uint16_t Port() const { return port_; }

  private:
    uint16_t port_ = 0;
    uint16_t previous_ = 0;
    int16_t owned_ = 0;
};

} // namespace Pictorion
