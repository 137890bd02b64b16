// RQVKFile: opening and closing, reading, locks and whole-resource writes.
// Copies from files and other archives are in RQVKFile_Copy.cpp.

#include "archive/objects/RQVKFile.h"
#include "archive/objects/RQVKFile_Internal.h"

#include "framework/files/files.h"
#include "framework/media/converters.h"
#include "framework/memory/memory.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

namespace Pictorion {

namespace {

constexpr char kGuard[4] = {'B', 'E', 'E', 'F'};
constexpr int kStableStampTries = 500;

// The name a written resource gets: its type, then its id, as decimal text.
void ResourceName(uint32_t type, uint16_t id, char name[32]) {
    // The two numbers are joined without a separator: type 5 and id 128 give "5128". Ten digits
    // for the type and five for the id fit well within the 32 characters.
    NumToDecimalText(type, name);
    NumToDecimalText(id, name + std::strlen(name));
}

} // namespace

RQVKFile::RQVKFile(const fileSpec& path, bool detach, bool readOnly)
    : RFile(path), detach_(detach), readOnly_(readOnly) {}

RQVKFile::~RQVKFile() {
    // The archive is closed only by the last user. With a higher count it stays open for the
    // others, and just the locks held by this object are released.
    if (*useCount_ == 1) Close(true);
    locks_.clear();
}

int32_t RQVKFile::Open() {
    // Open is idempotent, which lets the other operations call it first without checking whether
    // the archive is open already.
    if (archive_) return 0;
    resArchive archive = resOpenArchive(&path_, readOnly_);
    if (!archive) return resGetError();
    archive_ = archive;
    changed_ = false;
    return 0;
}

int32_t RQVKFile::Create() {
    if (readOnly_) return ReadOnlyResult;
    int32_t code = resCreateArchive(&path_);
    if (code == 0) ReadStamp();
    return code;
}

int32_t RQVKFile::Close(bool update) {
    bool hadLocks = !locks_.empty();
    // The locks go while the archive is still open, because each ResLock destructor may clear the
    // protected flag through a handle into it.
    locks_.clear();
    if (!archive_) return hadLocks ? 1 : 0;
    int32_t updateError = 0;
    if (!readOnly_ && update) updateError = resUpdateArchive(archive_);
    int32_t closed = resCloseArchive(archive_, changed_ && !readOnly_, readOnly_);
    // The stamp is read after closing, so that what this object wrote itself is not taken for a
    // change from outside by HasChangedOnDisk.
    if (closed == 0) ReadStamp();
    changed_ = false;
    archive_ = nullptr;
    // Locks still held at closing are reported as 1 ahead of any update or close error, although
    // the archive has been closed by then.
    if (hadLocks) return 1;
    return updateError ? updateError : closed;
}

int32_t RQVKFile::RemoveResource(uint16_t id, uint32_t type) {
    if (readOnly_) return ReadOnlyResult;
    if (int32_t code = Open()) return code;
    resObject h = resFind(type, id, archive_);
    // Removing an absent resource counts as success and leaves the changed flag alone.
    if (!resIsValid(h)) return 0;
    int32_t code = resRemove(h);
    if (code == 0) changed_ = true;
    return code;
}

int32_t RQVKFile::ReadResourceCopy(uint16_t id, uint32_t type, void** outBuffer,
                                   uint32_t* outLength) {
    if (!outBuffer || !outLength) return resErrNullArgument;
    *outBuffer = nullptr;
    *outLength = 0;
    if (int32_t code = Open()) return code;
    resObject h = resFind(type, id, archive_);
    if (!resIsValid(h)) return -1;
    uint32_t size = resGetSize(h);
    // resBadSize means failure only together with a library error; without one it is taken as the
    // size.
    if (size == resBadSize && resGetError() != 0) return resGetError();
    auto* buffer = static_cast<uint8_t*>(std::malloc(size_t(size) + sizeof kGuard));
    if (!buffer) return -1;
    uint32_t count = size;
    int32_t code = resReadPartial(h, buffer, &count, 0);
    if (code != 0) {
        std::free(buffer);
        return code;
    }
    // The guard follows the bytes actually read, which resReadPartial reports in count, and not
    // the size asked for beforehand.
    std::memcpy(buffer + count, kGuard, sizeof kGuard);
    *outBuffer = buffer;
    *outLength = count;
    return 0;
}

int32_t RQVKFile::GetResourceSize(uint16_t id, uint32_t type, uint32_t* outSize) {
    if (int32_t code = Open()) return code;
    resObject h = resFind(type, id, archive_);
    // An absent resource gives 1 here, while ReadResourceCopy gives -1 and ReadResource the
    // library's error, so callers cannot test all three alike.
    if (!resIsValid(h)) return 1;
    uint32_t size = resGetSize(h);
    if (size == resBadSize && resGetError() != 0) return resGetError();
    if (outSize) *outSize = size;
    return 0;
}

int32_t RQVKFile::ReadResource(uint16_t id, uint32_t type, memObject** outData, uint32_t* outSize) {
    if (outData) *outData = nullptr;
    if (int32_t code = Open()) return code;
    resObject h = resFind(type, id, archive_);
    if (!resIsValid(h)) return resGetError();
    uint32_t size = resGetSize(h);
    memObject* data = resLoad(h, false);
    if (!data) return resGetError();
    // The size was taken above, before the data is separated from its resource. Without the detach
    // flag the handle stays tied to the archive, and the caller must not free it.
    if (detach_) {
        data = resDetachData(h, nullptr);
        if (data == resBadData) return resGetError();
    }
    if (outData) *outData = data;
    if (outSize) *outSize = size;
    return 0;
}

int32_t RQVKFile::WriteResource(uint16_t id, uint32_t type, const void* data, uint32_t length) {
    if (readOnly_) return ReadOnlyResult;
    if (int32_t code = Open()) return code;
    if (!data && length) return resErrNullArgument;
    char name[32];
    ResourceName(type, id, name);
    // resAdd takes no archive argument and adds to the current one, so the archive must be current
    // before it is called. The guard object restores the previous archive on every return path.
    CurrentArchive current(archive_);

    resObject h = resFind(type, id, archive_);
    if (!resIsValid(h)) {
        h = resAdd(type, id, name);
        if (!resIsValid(h)) return resGetError();
        return resWriteData(h, data, length, 0);
    }
    uint32_t size = resGetSize(h);
    if (size == resBadSize) return resGetError();
    // With a slack of 500, a resource of 1000 bytes rewritten with 400 is recreated (1000 > 900),
    // but with 600 it is written in place and then cut to 600. The sum is made in 64 bits so that
    // a length near the 32-bit limit cannot wrap.
    if (size > length + uint64_t(kShrinkSlack)) {
        h = Recreate(h, id, type, name);
        if (!resIsValid(h)) return resGetError();
        return resWriteData(h, data, length, 0);
    }
    // A little shorter stays where it is, with its new size.
    if (int32_t code = resWriteData(h, data, length, 0)) return code;
    return size > length ? resSetSize(h, length) : 0;
}

int32_t RQVKFile::ReadResourcePart(uint16_t id, uint32_t type, void* buffer, uint32_t* length,
                                   uint32_t offset) {
    if (int32_t code = Open()) return code;
    CurrentArchive current(archive_);
    resObject h = resFind(type, id, archive_);
    if (!resIsValid(h)) return resGetError();
    return resReadPartial(h, buffer, length, offset);
}

int32_t RQVKFile::WriteResourcePart(uint16_t id, uint32_t type, const void* data, uint32_t length,
                                    uint32_t offset) {
    if (int32_t code = OpenForWriting()) return code;
    CurrentArchive current(archive_);
    uint32_t oldSize = 0;
    resObject h;
    // The old size is of no use here: a part is written at its offset and the resource is never
    // made shorter.
    if (int32_t code = FindOrAdd(id, type, &h, &oldSize)) return code;
    return resWriteData(h, data, length, offset);
}

int32_t RQVKFile::WriteResourceTouch(uint16_t id, uint32_t type, const void* data,
                                     uint32_t length) {
    // A file that never settles is written after a second all the same.
    for (int tries = 0; tries < kStableStampTries && HasChangedOnDisk(true); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (path_.isValid()) {
        std::error_code ignored;
        std::filesystem::last_write_time(path_.path(),
                                         std::filesystem::file_time_type::clock::now(), ignored);
    }
    return WriteResource(id, type, data, length);
}

int32_t RQVKFile::Reopen(bool update) {
    // The comparison stores the new stamp, so one outside change causes one reopening. While the
    // archive is closed the stamp is not looked at, and an unchanged open archive makes Open
    // return 0 at once.
    if (archive_ && HasChangedOnDisk(true)) Close(update);
    return Open();
}

int32_t RQVKFile::Reload() {
    locks_.clear();
    if (archive_) {
        resCloseArchive(archive_, false, true);
        archive_ = nullptr;
        changed_ = false;
    }
    // The stamp is taken before opening: a write that falls between the two steps then still shows
    // up as a change at the next comparison.
    ReadStamp();
    return Open();
}

bool RQVKFile::SetReadOnly(bool readOnly) {
    bool was = readOnly_;
    readOnly_ = readOnly;
    return was;
}

uint16_t RQVKFile::NextResourceId(uint32_t type, uint16_t* outId) {
    if (Open() != 0) return 0;
    uint16_t last = 0;
    auto keepLast = [](const resIdEntry* entry, void* user) {
        *static_cast<uint16_t*>(user) = entry->id;
        return 0;
    };
    // The callback overwrites last at each entry, so the result rests on the ids being visited in
    // ascending order. After 65535 the 16-bit sum wraps to 0, the same value as for a failed open.
    resForEachId(archive_, type, keepLast, &last);
    uint16_t next = uint16_t(last + 1);
    if (outId) *outId = next;
    return next;
}

int32_t RQVKFile::LockResource(uint16_t id, uint32_t type, resObject* outHandle) {
    if (outHandle) *outHandle = resObject{};
    if (int32_t code = Open()) return code;
    std::unique_ptr<ResLock> lock(new ResLock(archive_, type, id));
    if (!lock) return memErrNoMemory;
    // When the protected flag was refused the lock has already been counted; leaving here destroys
    // it, which takes the count back.
    if (int32_t code = lock->error()) return code;
    if (outHandle) *outHandle = lock->handle();
    // Locking the same resource twice keeps two locks, and each needs its own UnlockResource call.
    locks_.push_back(std::move(lock));
    return 0;
}

int32_t RQVKFile::UnlockResource(resObject handle) {
    if (!resIsValid(handle)) return 1;
    for (auto it = locks_.begin(); it != locks_.end(); ++it) {
        if (resSameHandle((*it)->handle(), handle)) {
            // Erasing invalidates the iterator, so the method returns at once. One call releases
            // one lock, the oldest on that resource.
            locks_.erase(it);
            return 0;
        }
    }
    return 1;
}

int32_t RQVKFile::ForgetResource(const resObject& reference) {
    if (!archive_ || !resIsValid(reference) || reference.archive != archive_) return 1;
    // The answer is ignored, since a resource may have been loaded without being locked through
    // this object.
    UnlockResource(reference);
    memObject* loaded = resGetLoadedData(reference);
    if (loaded && loaded != resBadData) resReleaseData(reference, false);
    return 0;
}

int32_t RQVKFile::OpenForWriting() {
    if (readOnly_) return ReadOnlyResult;
    return Open();
}

int32_t RQVKFile::FindOrAdd(uint16_t id, uint32_t type, resObject* h, uint32_t* oldSize) {
    *oldSize = 0;
    *h = resFind(type, id, archive_);
    if (resIsValid(*h)) {
        // An unreadable size is reported as 0, which keeps the shrink tests of the callers from
        // recreating the resource.
        uint32_t size = resGetSize(*h);
        *oldSize = size == resBadSize ? 0 : size;
        return 0;
    }
    *h = resAdd(type, id, nullptr);
    return resIsValid(*h) ? 0 : resGetError();
}

resObject RQVKFile::Recreate(resObject handle, uint16_t id, uint32_t type, const char* name) {
    // Callers must go on with the returned handle, as the old one refers to a removed resource. A
    // null handle means that removing or adding failed.
    if (resRemove(handle) != 0) return resObject{};
    changed_ = true;
    return resAdd(type, id, name);
}

int32_t GetArchiveResourceLocation(resArchive archive, uint16_t id, uint32_t type,
                                   uint32_t* outOffset) {
    resObject h = resFind(type, id, archive);
    if (!resIsValid(h)) return resGetError();
    // Only the offset is asked for, and the resource's data is not loaded. The archive is passed
    // in, so no RQVKFile is needed.
    return resGetLocation(h, nullptr, outOffset, nullptr);
}

} // namespace Pictorion
