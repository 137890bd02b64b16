/*
 * Checks the request, then leaves the walking, copying and deleting of trees to the platform layer
 * and turns its errno results into this module's statuses. CopyObjectRecursive makes its checks
 * before copyTree runs, so a refused request creates nothing. The caller's filter reaches the tree
 * copy through a small adapter. The folder services follow the same pattern: check the arguments,
 * run one platform operation, convert the error, and fill in the result only on success.
 */
#include "documents/files/CopyObjectRecursive.h"

#include "documents/files/DeleteObjectRecursive.h"
#include "platform/core/Status.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/TreeCopy.h"

#include <cerrno>
#include <string>
#include <vector>

namespace Pictorion {

namespace {

// Keeps the copy directly inside the destination folder: a slash or ".." in the name would lead
// elsewhere.
bool isOneComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace

int32_t CopyStatusFromErrno(int error) {
    switch (error) {
    case 0:
        return plat::kStatusOK;
    case EEXIST:
        return kCopyStatusDuplicate;
    case EACCES:
    case EPERM:
    case EROFS:
        return kCopyStatusAccess;
    case ENAMETOOLONG:
    case EINVAL:
        return kCopyStatusBadName;
    default:
        // Errors without a status of the copy's own go through the general conversion.
        return plat::statusFromErrno(error);
    }
}

int32_t CopyBufferSizeForGrade(int32_t grade) {
    // Widened to 64 bits first, because negating the lowest int32_t would overflow. A grade of
    // -1000000 gives 250000, which the next step rounds down to 249856 (488 blocks of 512). Both
    // limits are multiples of 512 themselves, so clamping keeps the size aligned.
    int64_t size = grade < 0 ? -int64_t(grade) / 4 : kCopyBufferDefault;
    size -= size % 512;
    if (size < kCopyBufferMin) size = kCopyBufferMin;
    if (size > kCopyBufferMax) size = kCopyBufferMax;
    return int32_t(size);
}

int32_t CopyBufferSize(plat::VolumeRefNum) {
    return CopyBufferSizeForGrade(0);
}

int32_t CopyObjectRecursive(const fileSpec& source, const fileSpec& destinationFolder,
                            CopyObjectFilterProc filter, void* userData, const char* newName,
                            fileSpec* newObject) {
    if (!source.isValid() || !destinationFolder.isValid()) return plat::kStatusParam;
    const std::string from = source.path();
    const std::string into = destinationFolder.path();
    plat::FileStatus item;
    // The source is looked at without following a link, so a link to a folder does not count as a
    // folder in the test below.
    if (int error = plat::linkStatPath(from, item)) return CopyStatusFromErrno(error);
    plat::FileStatus folder;
    if (plat::statPath(into, folder) != 0 || !folder.isFolder) return kCopyStatusFolderNotFound;
    const std::string name = newName ? std::string(newName) : plat::baseName(from);
    if (!isOneComponent(name)) return kCopyStatusBadName;
    // Copying a folder into its own subtree would keep feeding the copy to itself, so this must be
    // settled before anything is made.
    if (item.isFolder) {
        bool inside = false;
        if (int error = plat::isFolderAtOrAbove(from, into, inside))
            return CopyStatusFromErrno(error);
        if (inside) return kCopyStatusInsideSource;
    }
    plat::VolumeRefNum volume = 0;
    destinationFolder.getVolume(&volume);
    plat::TreeCopyOptions options;
    options.bufferSize = size_t(CopyBufferSize(volume));
    // The filter's non-zero answer becomes "skip". Its status argument is kStatusOK on every call,
    // and the path it gets is borrowed from the tree item, so a filter that wants to keep it must
    // copy it.
    if (filter)
        options.skip = [filter, userData](const plat::TreeItem& found) {
            const CopyObjectItem described{found.path.c_str(), found.isFolder, found.isLink,
                                           found.size};
            return filter(described, plat::kStatusOK, userData) != 0;
        };
    if (int error = plat::copyTree(from, into, name, options)) return CopyStatusFromErrno(error);
    if (newObject) *newObject = fileSpec(destinationFolder, name.c_str(), fileEncodingPOSIX);
    return plat::kStatusOK;
}

int32_t EmptyFolder(const fileSpec& folder) {
    if (!folder.isValid()) return plat::kStatusParam;
    std::vector<plat::DirEntry> entries;
    if (int error = plat::listFolder(folder.path(), entries)) return CopyStatusFromErrno(error);
    // The names were collected beforehand, so deleting does not disturb the listing. The first
    // failure stops the loop, and entries deleted by then stay deleted.
    for (const plat::DirEntry& entry : entries)
        if (int32_t status = DeleteObjectInFolder(folder, entry.name.c_str())) return status;
    return plat::kStatusOK;
}

int32_t FolderSize(const fileSpec* folder, uint64_t* result) {
    if (!folder || !result || !folder->isValid()) return plat::kStatusParam;
    uint64_t total = 0;
    const int error = plat::walkTree(folder->path(), [&total](const plat::TreeItem& found) {
        total += found.size;
        return 0;
    });
    if (error) return CopyStatusFromErrno(error);
    *result = total;
    return plat::kStatusOK;
}

int32_t CountFolderItems(const fileSpec* folder, uint32_t* result) {
    if (!folder || !result || !folder->isValid()) return plat::kStatusParam;
    uint32_t count = 0;
    // Answering 0 lets the walk go on.
    const int error = plat::walkTree(folder->path(), [&count](const plat::TreeItem&) {
        ++count;
        return 0;
    });
    if (error) return CopyStatusFromErrno(error);
    *result = count;
    return plat::kStatusOK;
}

int32_t GetVolumeOf(const fileSpec* object, plat::VolumeRefNum* result) {
    if (!object || !result || !object->isValid()) return plat::kStatusParam;
    plat::VolumeRefNum volume = 0;
    if (object->getVolume(&volume) != 0) return plat::kStatusFileNotFound;
    *result = volume;
    return plat::kStatusOK;
}

} // namespace Pictorion
