#pragma once
// Copying a file or a folder tree into a folder, with each object's data,
// mode, times and the program's own attributes (type, creator, Finder
// flags, the locked flag), and the folder services beside it: emptying a
// folder, adding up a tree's data sizes, the volume of an object. Symbolic
// links are never followed: a link is copied as a link, and nothing outside
// the tree is read or written. Answers are system statuses.

#include "framework/files/filePath.h"
#include "platform/fs/Volumes.h"

#include <cstdint>

namespace Pictorion {

// Statuses of the copy beside those of platform/core/Status.h.
constexpr int32_t kCopyStatusDuplicate = -48;    // the destination name is taken
constexpr int32_t kCopyStatusBadName = -37;      // a name that is not one path component
constexpr int32_t kCopyStatusInsideSource = -122; // a folder into itself or its subfolder
constexpr int32_t kCopyStatusAccess = -5000;     // no permission, or a read-only volume
constexpr int32_t kCopyStatusFolderNotFound = -120;

// The copy buffer: 256 KB unless the volume reports a negative grade g,
// which gives -g / 4; rounded down to 512 bytes, from 1 KB to 2 MB.
constexpr int32_t kCopyBufferDefault = 262144;
constexpr int32_t kCopyBufferMin = 1024;
constexpr int32_t kCopyBufferMax = 2097152;

// What the filter is told of one object inside a copied folder.
struct CopyObjectItem {
    const char* path; // the object's path in the source tree
    bool isFolder;
    bool isLink;
    uint64_t size; // a file's data bytes
};
// Asked before each object inside a copied folder, with the copy's status
// so far; a non-zero answer leaves the object out. Runs on the copying
// thread.
using CopyObjectFilterProc = int32_t (*)(const CopyObjectItem& item, int32_t status,
                                         void* userData);

// Copies `source` into `destinationFolder`, under `newName` (UTF-8, one path
// component) or its own name. 0; -50 for a missing source or destination
// record; -43 or -120 when either does not exist; -48 when the name is
// taken; -122 for a folder into itself or one of its subfolders (nothing is
// made); else the first failure, after which the partly made copy is
// deleted again. On success *newObject (when given) names the copy.
int32_t CopyObjectRecursive(const fileSpec& source, const fileSpec& destinationFolder,
                            CopyObjectFilterProc filter, void* userData, const char* newName,
                            fileSpec* newObject);

// The buffer size for a volume whose parameters report `grade` (0 for
// none).
int32_t CopyBufferSizeForGrade(int32_t grade);
// The buffer size for a volume. The volumes here report no grade.
int32_t CopyBufferSize(plat::VolumeRefNum volume);

// Deletes everything inside the folder and keeps the folder; 0 or the first
// failure.
int32_t EmptyFolder(const fileSpec& folder);
// The data bytes of every file in the tree; -50 for a missing argument.
int32_t FolderSize(const fileSpec* folder, uint64_t* result);
// The number of files, folders and links in the tree; -50 for a missing
// argument.
int32_t CountFolderItems(const fileSpec* folder, uint32_t* result);
// The volume of an existing object; -50 for a missing argument.
int32_t GetVolumeOf(const fileSpec* object, plat::VolumeRefNum* result);

// A file-system failure (errno) as the copy's status.
int32_t CopyStatusFromErrno(int error);

} // namespace Pictorion
