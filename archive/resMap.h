#pragma once
// Inside the archive library: the map of one open archive, the layer's
// state, and the helpers shared by its source files. Callers hold the
// layer's lock (resLock) around every use.

#include "archive/resArchive.h"
#include "archive/resStore.h"

#include <memory>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

constexpr uint32_t resMapSignature = resFourCC("RMAP");

// A range of bytes in an archive file.
struct resSpan {
    uint32_t offset;
    uint32_t size;
    uint64_t end() const { return uint64_t(offset) + size; }
};

// Writes never touch the bytes that the directory on disk (the committed
// one) names: its own tables and the data of its resources. Data that must
// change there goes to free space instead, and a new directory is written
// beside the old one; only the header, written last, switches the file
// over. A failed or interrupted write so always leaves the old archive or
// the new one.
struct resMap {
    uint32_t signature = resMapSignature;
    resMap* next = nullptr;   // opened before this one
    resMap* prev = nullptr;   // opened after this one
    uint16_t openCount = 1;
    std::unique_ptr<resStore> file;
    bool readOnly = false;
    resDirectory dir;
    std::vector<uint16_t> attrs;       // one attribute word per entry
    std::vector<memObject*> data;      // attached data handle per entry
    // Where the archive's bytes end: everything live and everything the
    // directory on disk names lies below it (the file may be longer).
    uint32_t endOfData = 0;
    // The directory on disk: where it is and its size.
    uint32_t dirOffset = 0;
    uint32_t dirSpace = 0;
    // The ranges the directory on disk names, its own included, by offset.
    std::vector<resSpan> committed;
    // Per entry: its data was placed since the directory on disk was
    // written, so it may be written in place.
    std::vector<bool> fresh;
    uint16_t attributes = 0;           // the header's dead-space word
    bool dirty = false;
    uint16_t changedCount = 0;
    uint16_t enumCount = 0;
};

struct resArchiveGlobals {
    int32_t lastError = 0;
    bool started = false;
    bool shareReadOnly = true;
    memObject* scratch = nullptr;
    resMap* current = nullptr;
    resMap* first = nullptr;
    resMap* system = nullptr;
    int32_t fileError = 0;
    // Maps that are open, checked before any use (a handful: a short list
    // is searched faster than a tree).
    std::vector<const resMap*> open;
};

// The layer's lock. The library's functions call one another with it
// held, so the thread that holds it takes it again by counting; only the
// first taking waits on the mutex.
class resLayerLock {
  public:
    void lock() {
        const std::thread::id self = std::this_thread::get_id();
        if (owner_.load(std::memory_order_relaxed) == self) {
            ++depth_;
            return;
        }
        mutex_.lock();
        owner_.store(self, std::memory_order_relaxed);
        depth_ = 1;
    }
    void unlock() {
        if (--depth_ > 0) return;
        owner_.store(std::thread::id(), std::memory_order_relaxed);
        mutex_.unlock();
    }

  private:
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    unsigned depth_ = 0;
};

// Inline: every call of the library asks for them.
inline resLayerLock& resLock() {
    static resLayerLock lock;
    return lock;
}
inline resArchiveGlobals& resGlobals() {
    static resArchiveGlobals globals;
    return globals;
}
// Stores the code as the last error and returns it.
inline int32_t resSetError(int32_t code) { return resGlobals().lastError = code; }
// Keeps a failed file call's code as the file error too.
int32_t resFileFailure(int32_t code);

bool resIsOpenMap(const resMap* map);
// The entry of a handle naming a live resource, else null.
resEntry* resLiveEntry(const resObject& handle);

// Writing, updating and compaction (resArchive_Write.cpp).
// The resource's bytes become: its old ones up to `start`, zeros up to
// `start` where it was shorter, `count` bytes of `data`, its old ones after
// them, and zeros up to `newSize` (at least start + count).
int32_t resPutData(resMap& map, uint16_t index, const void* data, uint32_t count, uint64_t start,
                   uint64_t newSize);
int32_t resUpdate(resMap& map);
int32_t resWriteDirectory(resMap& map);
int32_t resCompact(resMap& map);
// Where a new resource's (empty) data goes.
uint32_t resPlaceNew(const resMap& map);
// After an open: the directory just read is the one on disk.
void resNoteCommitted(resMap& map);
