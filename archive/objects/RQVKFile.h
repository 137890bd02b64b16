#pragma once
// Pictorion::RQVKFile: an open resource archive bound to a path, addressed
// by resource type and id. The archive opens on first use and closes when
// the object is destroyed; resource locks taken through the object are kept
// by it and released when it closes.

#include "archive/objects/RFile.h"
#include "archive/objects/ResLock.h"
#include "archive/resArchive.h"

#include <cstdint>
#include <memory>
#include <vector>

class memObject;

namespace Pictorion {

class RQVKFile : public RFile {
  public:
    // The answer of every writing operation of a read-only object.
    static constexpr int32_t ReadOnlyResult = 1;
    // A shorter rewrite within this many bytes keeps the resource's place.
    static constexpr uint32_t kShrinkSlack = 500;
    static constexpr uint32_t kCopyChunk = 65536;

    RQVKFile(const fileSpec& path, bool detach, bool readOnly);
    ~RQVKFile() override;

    int32_t Open() override;
    virtual int32_t Create();
    virtual int32_t Close(bool update);
    virtual int32_t RemoveResource(uint16_t id, uint32_t type);
    // A malloc'd copy of the resource followed by "BEEF"; -1 when absent.
    // The caller frees the buffer.
    virtual int32_t ReadResourceCopy(uint16_t id, uint32_t type, void** outBuffer,
                                     uint32_t* outLength);
    virtual int32_t GetResourceSize(uint16_t id, uint32_t type, uint32_t* outSize);
    // The resource's data handle; with the detach flag the caller owns it.
    virtual int32_t ReadResource(uint16_t id, uint32_t type, memObject** outData,
                                 uint32_t* outSize);
    virtual int32_t WriteResource(uint16_t id, uint32_t type, const void* data, uint32_t length);
    virtual int32_t ReadResourcePart(uint16_t id, uint32_t type, void* buffer, uint32_t* length,
                                     uint32_t offset);
    virtual int32_t WriteResourcePart(uint16_t id, uint32_t type, const void* data, uint32_t length,
                                      uint32_t offset);
    virtual int32_t WriteResourceFromFile(uint16_t id, uint32_t type, const fileSpec& source,
                                          uint32_t offset, bool shrink);
    virtual int32_t CopyResourceFrom(uint16_t id, uint32_t type, RQVKFile& other, uint32_t offset,
                                     uint32_t sourceOffset, bool shrink);
    // Waits for a stable stamp, touches the file, then writes.
    virtual int32_t WriteResourceTouch(uint16_t id, uint32_t type, const void* data,
                                       uint32_t length);
    virtual int32_t Reopen(bool update);
    // Drops the open map without writing or packing it and opens the file
    // again: another process wrote the file, and the map this object holds
    // no longer describes it.
    int32_t Reload();

    // The previous flag.
    bool SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return readOnly_; }
    bool HasChanged() const { return changed_; }
    bool IsOpen() const { return archive_ != nullptr; }
    resArchive Archive() const { return archive_; }
    // The largest id of the type plus 1 (1 when none); 0 when the archive
    // cannot be opened (or no id is left after 65535).
    uint16_t NextResourceId(uint32_t type, uint16_t* outId);
    int32_t LockResource(uint16_t id, uint32_t type, resObject* outHandle);
    int32_t UnlockResource(resObject handle);
    // Drops what the object keeps of a resource opened through it: the
    // lock it holds on it and the data loaded for it, unless someone else
    // still locks that. 0, or 1 for an empty reference or one of another
    // archive.
    int32_t ForgetResource(const resObject& reference);
    size_t LockCount() const { return locks_.size(); }

  private:
    // ReadOnlyResult for a read-only object, else Open's answer.
    int32_t OpenForWriting();
    // Finds the resource, or adds it without a name; the old size (0 when
    // added) goes to *oldSize. The library's error when it cannot be added.
    int32_t FindOrAdd(uint16_t id, uint32_t type, resObject* h, uint32_t* oldSize);
    // Removes and adds the resource again, empty; the changed flag is set.
    resObject Recreate(resObject handle, uint16_t id, uint32_t type, const char* name);

    resArchive archive_ = nullptr;
    bool detach_;
    bool readOnly_;
    bool changed_ = false;
    std::vector<std::unique_ptr<ResLock>> locks_;
};

// The data offset of a resource in an archive, or the library's error.
int32_t GetArchiveResourceLocation(resArchive archive, uint16_t id, uint32_t type,
                                   uint32_t* outOffset);

} // namespace Pictorion
