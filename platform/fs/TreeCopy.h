#pragma once
// Walking and copying folder trees without ever following a symbolic link:
// every step goes through folder descriptors (openat and fstatat with
// O_NOFOLLOW / AT_SYMLINK_NOFOLLOW), so a link is one item of its own and a
// link swapped in while a walk runs is not followed either. Files, folders
// and links are the items; other kinds (pipes, sockets, devices) are left
// out of walks and copies. Calls answer 0 or an errno value.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace plat {

// One item a walk or a copy meets.
struct TreeItem {
    std::string path; // the item's path in the tree walked or copied
    bool isFolder = false;
    bool isLink = false;
    uint64_t size = 0; // a file's data bytes; 0 for folders and links
};

// Visits everything inside the folder (not the folder itself), a folder
// before its contents, in name order. A non-zero answer of the visitor ends
// the walk with that answer. 0, the visitor's answer, or errno.
int walkTree(const std::string& folder, const std::function<int(const TreeItem&)>& visit);

// True in *inside when `folder` is `candidate` itself or one of the folders
// above it; both are compared by device and node, walking up the
// candidate's parents. 0 or errno.
int isFolderAtOrAbove(const std::string& folder, const std::string& candidate, bool& inside);

struct TreeCopyOptions {
    // Bytes read and written at a time.
    size_t bufferSize = 262144;
    // Asked before each item inside a copied folder; true leaves it out.
    std::function<bool(const TreeItem&)> skip;
};

// The extended attributes that copies carry over: the program's own.
inline constexpr const char* kProgramAttributePrefix = "user.daubery.";

// Copies the object at `source` into the folder `destination` as `name`
// (one path component, EINVAL otherwise; EEXIST when the name is taken). A
// link is copied as a link. A file gets its data, its mode, its times and
// the program's extended attributes, the locked one last. A folder is made
// writable for its owner while its items are copied one at a time, then
// gets its own mode and attributes, its times last. Folders nested deeper
// than 255 levels give ELOOP. On failure whatever the copy made is removed
// again; the first failure is the answer.
int copyTree(const std::string& source, const std::string& destination, const std::string& name,
             const TreeCopyOptions& options);

} // namespace plat
