#pragma once
// The resource archive library: opens archives into a chain searched from
// the current archive towards older ones (the system archive last), finds
// resources by type and id, hands their data out in memory handles with a
// lock count, reads and writes byte ranges, adds and removes resources and
// writes changes back. Every call sets the layer's last error (resGetError).
// One lock guards the layer: the library loader thread uses it too.

#include "archive/resFormat.h"

#include <cstdint>

class fileSpec;
class fileRec;
class memObject;
struct resMap;

// An open archive: its map, or null.
using resArchive = resMap*;

// A resource: an open archive and the 1-based index of its file-table entry.
struct resObject {
    uint16_t index = 0;
    resArchive archive = nullptr;
    ~resObject() {
        index = 0;
        archive = nullptr;
    }
};

// Bits of a resource's attribute word (kept in memory, never stored).
constexpr uint16_t resAttrLockMask = 0x00FF;
constexpr uint16_t resAttrAttached = 0x2000;
constexpr uint16_t resAttrChanged = 0x4000;
constexpr uint16_t resAttrLoaded = 0x8000;

// Answers of the functions that return a handle or a size for a bad handle.
inline memObject* const resBadData = reinterpret_cast<memObject*>(~uintptr_t(0));
constexpr uint32_t resBadSize = 0xFFFF;
constexpr uint16_t resBadProtect = 0xFFFF;

// Version the profile layer must report before the archive layer starts.
constexpr uint16_t resNeedsProfileVersion = 0x0700;

int32_t resStartup();
void resShutdown();
// A resource of any open archive by type and id, its data detached for the
// caller (who frees it); null when there is none. resStartup installs it as
// the global helpers' resource source (LoadResourceHandle).
memObject* resLoadDetached(uint32_t type, uint16_t id);

resArchive resOpenArchive(const fileSpec* path, bool readOnly);
int32_t resCloseArchive(resArchive archive, bool compact, bool force);
int32_t resUpdateArchive(resArchive archive);
resArchive resUseArchive(resArchive archive);
int32_t resCreateArchive(const fileSpec* path);

resObject resFind(uint32_t type, uint16_t id, resArchive archive);
resObject resAdd(uint32_t type, uint16_t id, const char* name);
int32_t resRemove(resObject handle);

memObject* resLoad(resObject handle, bool lock);
int32_t resReleaseData(resObject handle, bool unlock);
memObject* resDetachData(resObject handle, memObject* replacement);
uint32_t resGetSize(resObject handle);
memObject* resGetLoadedData(resObject handle);
// Name: 32 bytes, NUL-terminated; empty when unnamed.
int32_t resGetInfo(resObject handle, uint32_t* type, uint16_t* id, char* name);
int32_t resReadPartial(resObject handle, void* buffer, uint32_t* count, uint32_t offset);
// Writes a byte range into a resource, growing it as needed but never
// shrinking it; offset -1: the resource's current end. A loaded copy takes
// the same bytes.
int32_t resWriteData(resObject handle, const void* data, uint32_t count, int64_t offset);
// Gives a resource exactly `size` bytes: cut, or grown with zeros; a loaded
// copy too. Refused like resWriteData.
int32_t resSetSize(resObject handle, uint32_t size);
void resMarkChanged(resObject handle, bool on);
uint16_t resSetProtected(resObject handle, bool on);
int32_t resGetLocation(resObject handle, fileRec** file, uint32_t* offset, uint32_t* size);

// The callback gets one id entry (id, index) and the user data; non-zero stops.
using resIdCallback = int (*)(const resIdEntry* entry, void* userData);
int32_t resForEachId(resArchive archive, uint32_t type, resIdCallback callback, void* userData);

bool resIsValid(resObject handle);
bool resSameHandle(resObject a, resObject b);
int resCompareHandles(resObject a, resObject b);
int32_t resGetError();
int32_t resGetFileError();

// Read-only mapping of a range of an open file. The offset is rounded down
// to a page and the length grown to whole pages plus one; both are given
// back. Null with the file layer's error on failure.
void* fileMapRange(fileRec* file, uint32_t* length, int64_t* offset);
int32_t fileUnmapRange(void* address, uint32_t length);
