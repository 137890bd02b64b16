#pragma once
// Inside the archive library: the map of one open archive, the layer's
// state, and the helpers shared by its source files. Callers hold the
// layer's lock (resLock) around every use.

#include "archive/resArchive.h"
#include "archive/resStore.h"

#include <memory>
#include <mutex>
#include <set>
#include <vector>

constexpr uint32_t resMapSignature = resFourCC("RMAP");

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
    uint32_t endOfData = 0;
    uint32_t dirOffset = 0;
    uint32_t dirSpace = 0;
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
    std::set<const resMap*> open;   // maps that are open: checked before any use
};

std::recursive_mutex& resLock();
resArchiveGlobals& resGlobals();
// Stores the code as the last error and returns it.
int32_t resSetError(int32_t code);
// Keeps a failed file call's code as the file error too.
int32_t resFileFailure(int32_t code);

bool resIsOpenMap(const resMap* map);
// The entry of a handle naming a live resource, else null.
resEntry* resLiveEntry(const resObject& handle);

// Writing, updating and compaction (resArchive_Write.cpp).
int32_t resWriteRange(resMap& map, uint16_t index, const void* data, uint32_t count,
                      int64_t offset);
int32_t resUpdate(resMap& map);
int32_t resWriteDirectory(resMap& map);
int32_t resCompact(resMap& map);
// Where a new resource's data goes.
uint32_t resPlaceNew(const resMap& map);
