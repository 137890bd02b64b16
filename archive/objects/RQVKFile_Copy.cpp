// RQVKFile: resources filled from a file or from another archive file
// object, in chunks.

#include "archive/objects/RQVKFile.h"
#include "archive/objects/RQVKFile_Internal.h"

#include "framework/files/files.h"
#include "framework/memory/memory.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Pictorion {

namespace {

constexpr uint16_t kOpenReadShared = 0x11;

// Deleters for the library's files and handles, so that each early return below gives them back.
// unique_ptr does not call them for a null pointer.
struct FileCloser {
    void operator()(fileRec* file) const { fileClose(file); }
};

struct HandleFree {
    void operator()(memObject* handle) const { memFreeHandle(handle); }
};

} // namespace

int32_t RQVKFile::WriteResourceFromFile(uint16_t id, uint32_t type, const fileSpec& source,
                                        uint32_t offset, bool shrink) {
    if (int32_t code = OpenForWriting()) return code;
    CurrentArchive current(archive_);
    uint32_t oldSize = 0;
    resObject h;
    if (int32_t code = FindOrAdd(id, type, &h, &oldSize)) return code;

    std::unique_ptr<fileRec, FileCloser> file(fileOpen(source, kOpenReadShared));
    if (!file) return fileGetLastError();
    int64_t length = fileGetLength(file.get());
    if (length < 0) return fileGetLastError();
    // The sum is made in 64 bits, where it cannot wrap, and is tested before anything is recreated
    // or written, so a source that is too long leaves the old data in place.
    if (uint64_t(offset) + uint64_t(length) > resMaxResourceSize) return resErrTooBig;

    // An old size of 10000 is recreated for 9000 new bytes (9500 < 10000) but kept for 9500. A
    // recreated resource starts empty, so bytes before offset are not carried over. Otherwise
    // nothing here cuts the old tail off.
    if (shrink && uint64_t(offset) + uint64_t(length) + kShrinkSlack < oldSize) {
        h = Recreate(h, id, type, nullptr);
        if (!resIsValid(h)) return resGetError();
    }
    std::unique_ptr<memObject, HandleFree> chunk(memAllocHandle(kCopyChunk));
    if (!chunk) return memGetLastError();
    uint8_t* bytes = static_cast<uint8_t*>(memLockHandle(chunk.get()));
    if (!bytes) return memGetLastError();

    int32_t result = 0;
    // A file of 150000 bytes goes in pieces of 65536, 65536 and 18928. Errors break out instead of
    // returning, so that the handle is unlocked before it is freed.
    for (uint64_t done = 0; done < uint64_t(length);) {
        int32_t count = int32_t(std::min<uint64_t>(kCopyChunk, uint64_t(length) - done));
        if ((result = fileRead(file.get(), bytes, &count)) != 0) break;
        // A read that brings nothing would never advance done, so it ends the loop as an early end
        // of file.
        if (count <= 0) {
            result = fileErrEndOfFile;
            break;
        }
        if ((result = resWriteData(h, bytes, uint32_t(count), offset + done)) != 0) break;
        done += uint32_t(count);
    }
    memUnlockHandle(chunk.get());
    return result;
}

int32_t RQVKFile::CopyResourceFrom(uint16_t id, uint32_t type, RQVKFile& other, uint32_t offset,
                                   uint32_t sourceOffset, bool shrink) {
    int32_t same = path_.compare(other.Path());
    // Only two different files go on; any other answer of the comparison is returned as it is.
    if (same != fileErrDifferent) return same;
    if (int32_t code = OpenForWriting()) return code;
    CurrentArchive current(archive_);
    uint32_t oldSize = 0;
    resObject h;
    if (int32_t code = FindOrAdd(id, type, &h, &oldSize)) return code;

    uint32_t size = 0;
    if (int32_t code = other.GetResourceSize(id, type, &size)) return code;
    // An offset equal to the size passes and copies nothing; a larger one would make the unsigned
    // subtraction below wrap.
    if (size < sourceOffset) return 1;
    uint32_t remainder = size - sourceOffset;
    if (uint64_t(offset) + remainder > resMaxResourceSize) return resErrTooBig;
    if (shrink && uint64_t(offset) + remainder + kShrinkSlack < oldSize) {
        h = Recreate(h, id, type, nullptr);
        if (!resIsValid(h)) return resGetError();
    }
    // The buffer is no larger than the source resource: 300 bytes for 300, 65536 for 100000, and
    // one byte for an empty one.
    std::vector<uint8_t> chunk(std::min<uint32_t>(std::max<uint32_t>(size, 1), kCopyChunk));
    while (remainder > 0) {
        uint32_t count = std::min<uint32_t>(uint32_t(chunk.size()), remainder);
        // The other object makes its own archive current for the read and restores this one on
        // return, so the write below finds the right archive current.
        if (int32_t code = other.ReadResourcePart(id, type, chunk.data(), &count, sourceOffset))
            return code;
        if (count == 0) return resErrPastEnd;
        if (int32_t code = resWriteData(h, chunk.data(), count, offset)) return code;
        offset += count;
        sourceOffset += count;
        remainder -= count;
    }
    return 0;
}

} // namespace Pictorion
