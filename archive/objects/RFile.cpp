/*
 * Binds a path to a remembered six-byte modification stamp and reads the file's bytes on demand,
 * keeping no file open between calls. Construction stores the stamp, and HasChangedOnDisk later
 * compares a fresh one with it under the same mutex. ReadWholeFile goes through the virtual
 * GetSize and ReadFile, so it follows a derived class's overrides.
 */
#include "archive/objects/RFile.h"

#include "framework/files/files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Pictorion {

namespace {
constexpr char kGuard[4] = {'B', 'E', 'E', 'F'};
}

RFile::RFile(const fileSpec& path) : path_(path), useCount_(new uint16_t(1)) {
    ReadStamp();
}

RFile::~RFile() {
    if (--*useCount_ == 0) delete useCount_;
}

void RFile::ReadStamp() {
    uint8_t stamp[6] = {};
    if (!(path_.isValid() && path_.exists() == 0 && path_.getModificationDate(stamp) == 0))
        std::memset(stamp, 0, sizeof stamp);
    // The disk is queried before the mutex is taken, so a slow file system does not hold up a
    // thread that is comparing.
    std::lock_guard<std::mutex> hold(stampLock_);
    std::memcpy(stamp_, stamp, sizeof stamp_);
}

int64_t RFile::GetSize() {
    return fileGetSize(path_);
}

int32_t RFile::ReadFile(void* buffer, int64_t* length) {
    if (!length) return 2;
    // Tested before the path and the buffer, so a request for zero bytes succeeds even with a null
    // buffer.
    if (*length <= 0) {
        *length = 0;
        return 0;
    }
    if (!path_.isValid() || !buffer) {
        *length = 0;
        return 2;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path_.path(), "rb"), std::fclose);
    if (!file) {
        *length = 0;
        return 2;
    }
    size_t wanted = size_t(*length);
    size_t got = std::fread(buffer, 1, wanted, file.get());
    *length = int64_t(got);
    return got == wanted ? 0 : 2;
}

int32_t RFile::Open() {
    return -1;
}

bool RFile::HasChangedOnDisk(bool update) {
    uint8_t now[6] = {};
    if (!path_.isValid() || path_.exists() != 0 || path_.getModificationDate(now) != 0)
        return false;
    std::lock_guard<std::mutex> hold(stampLock_);
    if (std::memcmp(now, stamp_, sizeof now) == 0) return false;
    if (update) std::memcpy(stamp_, now, sizeof now);
    return true;
}

int32_t ReadWholeFile(RFile& file, void** outBuffer, int64_t* outLength) {
    if (!outBuffer || !outLength) return -1;
    *outBuffer = nullptr;
    int64_t length = file.GetSize();
    if (length < 0 || uint64_t(length) > SIZE_MAX - sizeof kGuard) return -1;
    auto* buffer = static_cast<uint8_t*>(std::malloc(size_t(length) + sizeof kGuard));
    if (!buffer) return -1;
    std::memcpy(buffer + length, kGuard, sizeof kGuard);
    *outLength = length;
    *outBuffer = buffer;
    // The buffer already belongs to the caller here and must be freed even when the read fails. An
    // empty file gives just the four guard bytes and 0.
    return file.ReadFile(buffer, outLength);
}

} // namespace Pictorion
