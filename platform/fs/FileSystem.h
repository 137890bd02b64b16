#pragma once
// The file system service: paths, status, folders, directory listings,
// descriptors and file metadata. Calls answer 0 or an errno value (or -1
// with errno set where they stand in for one system call); none runs a shell.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct FileStatus {
    bool isFile = false;
    bool isFolder = false;
    uint64_t size = 0;
    uint64_t blocks = 0;  // allocated 512-byte blocks
    uint32_t mode = 0;    // kind and permission bits
    int64_t modified = 0; // seconds since 1970
    int64_t modifiedNanoseconds = 0; // within that second
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t links = 0;   // names the file has; 0 once it was deleted
    bool isLink = false; // set by linkStatPath only
};

// status of a path (following links); 0 or errno. Retries on EINTR.
int statPath(const std::string& path, FileStatus& out);
// status of an open descriptor; 0 or errno.
int statDescriptor(int fd, FileStatus& out);
// A descriptor that only names a file, to ask its status later without
// looking its path up again (statDescriptor; links 0 once it is deleted);
// -1 with errno set. Closed with closeFile.
int openPathHandle(const std::string& path);
// status of a path itself: a symbolic link is described, not followed.
int linkStatPath(const std::string& path, FileStatus& out);

// The canonical absolute path: links and dot components resolved, relative
// paths taken from the current directory. The last component need not exist
// (its folder must). Fails with the errno of the resolution.
std::optional<std::string> canonicalPath(std::string_view path, int& error);

// Last component and containing folder, as basename and dirname give them.
std::string baseName(const std::string& path);
std::string dirName(const std::string& path);

int removePath(const std::string& path); // a file or an empty folder
// Removes the entry `name` of the folder `folder` and, when it is a folder,
// everything inside it. Symbolic links are removed themselves and never
// followed; the walk goes through folder descriptors, so an entry swapped for
// a link while it runs is not followed either. Folders that are not
// writable for their owner are made so before their entries are removed. `name` must be one path
// component (EINVAL otherwise). Stops at the first failure: 0 or errno.
int removeTreeAt(const std::string& folder, const std::string& name);
int makeFolder(const std::string& path, uint32_t mode);
int accessPath(const std::string& path, int mode); // read 4, write 2, execute 1, exists 0
int changeMode(const std::string& path, uint32_t mode);
int changeDirectory(const std::string& path);
std::optional<std::string> currentDirectory(int& error);
int renamePath(const std::string& from, const std::string& to);
// Swaps two existing objects atomically (both names keep existing).
int exchangePaths(const std::string& a, const std::string& b);

// Open flags of the service.
enum OpenFlags : unsigned {
    kOpenRead = 0,
    kOpenWrite = 1,
    kOpenReadWrite = 2,
    kOpenCreate = 0x10,
    kOpenExclusive = 0x20,
    kOpenAppend = 0x40,
    kOpenTruncate = 0x80,
};
// A descriptor, or -1 with errno set. Retries on EINTR. Close on exec.
int openFile(const std::string& path, unsigned flags, uint32_t mode);
int closeFile(int fd); // 0 or errno; retries on EINTR
// Bytes moved, or -1 with errno set.
int64_t readFile(int fd, void* buffer, size_t count);
int64_t writeFile(int fd, const void* data, size_t count);
// The same at a position, leaving the file's own position alone; retries on
// EINTR.
int64_t readFileAt(int fd, void* buffer, size_t count, uint64_t offset);
int64_t writeFileAt(int fd, const void* data, size_t count, uint64_t offset);
// Waits until the file's data is on the disk: 0 or errno.
int syncFile(int fd);
// New position, or -1 with errno set. whence: 0 start, 1 current, 2 end.
int64_t seekFile(int fd, int64_t offset, int whence);
int truncateFile(int fd, uint64_t length); // 0 or errno
// Sets the file's access and modification times to now: 0 or errno.
int touchPath(const std::string& path);
// An advisory lock on an open file, held by its descriptor until unlockFile
// or the descriptor's close; it keeps out the holders of the same lock in
// other processes. A lock already held elsewhere is waited for, and
// *waited then says so. 0 or errno; retries on EINTR.
int lockFileExclusive(int fd, bool* waited);
int unlockFile(int fd);
// A pipe for tests of descriptors that are not files: 0 or errno.
int makePipe(int fds[2]);

// Creates a new empty file exclusively from a template ending in "XXXXXX";
// the template becomes its name. 0 or errno.
int makeTempFile(std::string& pathTemplate);

struct DirEntry {
    std::string name;
    bool isFolder = false;
    uint64_t device = 0;
};
// The entries of a folder, without "." and "..", in name order. 0 or errno.
int listFolder(const std::string& path, std::vector<DirEntry>& out);

// Allocated 512-byte blocks of a whole tree, walked physically without
// leaving its device; folders count once. 0 or errno (EFBIG when the sum
// would not fit 64-bit bytes).
int treeBlocks(const std::string& path, uint64_t& blocks);

// File metadata kept beside the file. Type and creator are four-character
// codes with the first character in the top byte; Finder flags as the
// classic word (0x4000 invisible). A file system without extended
// attributes reads as all unset and takes writes silently.
struct FinderInfo {
    uint32_t type = 0;
    uint32_t creator = 0;
    uint16_t flags = 0;
};
constexpr uint16_t kFinderInvisible = 0x4000;
int readFinderInfo(const std::string& path, FinderInfo& out);
int writeFinderInfo(const std::string& path, const FinderInfo& info);
int readLocked(const std::string& path, bool& locked);
int writeLocked(const std::string& path, bool locked);

// True for a folder whose extension is one the main bundle declares as a
// package (a document type of its Info.plist with LSTypeIsPackage set).
bool isPackage(const std::string& path);
// Replaces the bundle's declaration (tests, tools).
void setPackageExtensions(std::vector<std::string> extensions);
// Goes back to the bundle's declaration, read again on the next test.
void usePackageExtensionsOfBundle();

bool isSuperUser();

} // namespace plat
