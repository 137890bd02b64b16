#pragma once
// Pictorion::RFile: a file bound to a path that can tell whether the file
// was changed behind its back (by its modification stamp).

#include "framework/files/filePath.h"

#include <cstdint>
#include <mutex>

namespace Pictorion {

class RFile {
  public:
    explicit RFile(const fileSpec& path);
    virtual ~RFile();
    RFile(const RFile&) = delete;
    RFile& operator=(const RFile&) = delete;

    // The file's length, -1 on error.
    virtual int64_t GetSize();
    // Reads *length bytes from the start of the file into the buffer; the
    // length becomes the count read. 0 when all came, 2 when the file cannot
    // be opened or fewer bytes came.
    virtual int32_t ReadFile(void* buffer, int64_t* length);
    // A plain file has nothing to open: -1.
    virtual int32_t Open();

    // True when the file exists and its stamp differs from the stored one;
    // with `update` the new stamp is then stored.
    bool HasChangedOnDisk(bool update);
    // Stores the file's stamp as it is now. The stamp is guarded: a writer's
    // heartbeat thread stores it while the writing thread compares it.
    void StoreCurrentStamp() { ReadStamp(); }

    const fileSpec& Path() const { return path_; }
    // Shared by the owners of this object; the archive of an archive file
    // object is closed on destruction only while it reads 1.
    uint16_t* UseCounter() { return useCount_; }

  protected:
    // Reads the stored stamp again (all zero for a missing file).
    void ReadStamp();

    fileSpec path_;
    uint16_t* useCount_;
    uint8_t stamp_[6] = {};
    std::mutex stampLock_;
};

// Reads the whole file through the object's GetSize and ReadFile into a
// malloc'd buffer of length + 4 bytes with "BEEF" right behind the data.
// -1 when no buffer can be had, else ReadFile's result; the caller frees it.
int32_t ReadWholeFile(RFile& file, void** outBuffer, int64_t* outLength);

} // namespace Pictorion
