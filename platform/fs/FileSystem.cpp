/*
 * Wraps the POSIX and Linux calls for paths, status, descriptors and folders behind plain
 * functions that report errno values. Recursive removal works on open folder descriptors, with
 * removeEntryAt and removeContents calling each other down the tree. Measuring a tree goes through
 * nftw, whose callback adds to file-level counters, so a mutex lets one walk run at a time. The
 * other functions keep no state between calls.
 */
#include "platform/fs/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <libgen.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

void fillStatus(const struct stat& st, FileStatus& out) {
    out.isFile = S_ISREG(st.st_mode);
    out.isFolder = S_ISDIR(st.st_mode);
    out.size = static_cast<uint64_t>(st.st_size);
    out.blocks = static_cast<uint64_t>(st.st_blocks);
    out.mode = st.st_mode;
    out.modified = st.st_mtime;
    out.modifiedNanoseconds = st.st_mtim.tv_nsec;
    out.device = st.st_dev;
    out.inode = st.st_ino;
    out.links = st.st_nlink;
    out.isLink = S_ISLNK(st.st_mode);
}

// Callers read 0 as success, so a failure that left errno at 0 must still give a nonzero code.
int errnoOr(int fallback) {
    return errno != 0 ? errno : fallback;
}

// stat or lstat of a path, retried on EINTR; 0 or errno.
int statWith(int (*call)(const char*, struct stat*), const std::string& path, FileStatus& out) {
    struct stat st;
    int rc;
    do {
        rc = call(path.c_str(), &st);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return errnoOr(EIO);
    fillStatus(st, out);
    return 0;
}

} // namespace

int statPath(const std::string& path, FileStatus& out) {
    return statWith(::stat, path, out);
}

int statDescriptor(int fd, FileStatus& out) {
    struct stat st;
    int rc;
    do {
        rc = ::fstat(fd, &st);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return errnoOr(EIO);
    fillStatus(st, out);
    return 0;
}

int touchPath(const std::string& path) {
    int rc;
    do {
        // A null time pointer sets both times to the current time.
        rc = ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errnoOr(EIO);
}

int lockFileExclusive(int fd, bool* waited) {
    if (waited) *waited = false;
    // The first try does not block, which is how a held lock is noticed and reported through
    // `waited`.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    // Only a held lock or an interrupted try goes on to the blocking call; other errors, such as a
    // bad descriptor, return at once.
    if (errno != EWOULDBLOCK && errno != EINTR) return errnoOr(EIO);
    if (waited) *waited = true;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errnoOr(EIO);
}

int unlockFile(int fd) {
    int rc;
    do {
        rc = ::flock(fd, LOCK_UN);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errnoOr(EIO);
}

int openPathHandle(const std::string& path) {
    int fd;
    do {
        // O_PATH needs no read permission on the file itself, and the descriptor cannot be used to
        // read or write.
        fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int linkStatPath(const std::string& path, FileStatus& out) {
    return statWith(::lstat, path, out);
}

std::optional<std::string> canonicalPath(std::string_view path, int& error) {
    error = 0;
    // An embedded zero would end the string early at c_str(), so "a\0b" would resolve as "a".
    if (path.empty() || path.find('\0') != std::string_view::npos) {
        error = path.empty() ? ENOENT : EINVAL;
        return std::nullopt;
    }
    std::string whole(path);
    if (whole.front() != '/') {
        auto cwd = currentDirectory(error);
        if (!cwd) return std::nullopt;
        whole = *cwd + "/" + whole;
    }
    // With a null buffer realpath allocates the result, which must be freed here.
    if (char* resolved = ::realpath(whole.c_str(), nullptr)) {
        std::string result(resolved);
        std::free(resolved);
        return result;
    }
    // ENOENT does not tell which component is missing. Resolving the folder alone decides: /a/new
    // passes if /a exists, and /gone/new fails again below.
    if (errno != ENOENT) {
        error = errnoOr(EIO);
        return std::nullopt;
    }
    // The last component may be missing: resolve its folder and append it.
    while (whole.size() > 1 && whole.back() == '/')
        whole.pop_back();
    // The path is absolute by now, so a slash is always found. "/tmp/new" splits into "/tmp" and
    // "new", and "/new" into "/" and "new".
    size_t slash = whole.rfind('/');
    std::string folder = slash == 0 ? "/" : whole.substr(0, slash);
    std::string name = whole.substr(slash + 1);
    // Dot names cannot be appended as they stand, because the result would not be canonical.
    if (name == "." || name == "..") {
        error = ENOENT;
        return std::nullopt;
    }
    char* resolvedFolder = ::realpath(folder.c_str(), nullptr);
    if (!resolvedFolder) {
        error = errnoOr(EIO);
        return std::nullopt;
    }
    std::string result(resolvedFolder);
    std::free(resolvedFolder);
    if (result.back() != '/') result += '/';
    result += name;
    // PATH_MAX counts the terminating zero, so a length equal to it is already too long.
    if (result.size() >= PATH_MAX) {
        error = ENAMETOOLONG;
        return std::nullopt;
    }
    return result;
}

std::string baseName(const std::string& path) {
    // basename and dirname may write into their argument, so both get a copy. "/a/b/" gives "b"
    // here and "/a" from dirName.
    std::string copy = path;
    return ::basename(copy.data());
}

std::string dirName(const std::string& path) {
    std::string copy = path;
    return ::dirname(copy.data());
}

int removePath(const std::string& path) {
    return ::remove(path.c_str()) == 0 ? 0 : errnoOr(EIO);
}

namespace {

// Folders nested deeper than this are not walked: each level holds a
// descriptor.
constexpr int kMaxRemovalDepth = 256;

bool isOneComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

int removeEntryAt(int folder, const std::string& name, int depth);

// Removes everything inside the open folder.
int removeContents(int folder, int depth) {
    // The entry the caller named has depth 0 and its contents depth 1, so contents at depth 257
    // give ELOOP. Entries removed before that stay removed.
    if (depth > kMaxRemovalDepth) return ELOOP;
    // closedir closes the descriptor it was given; the duplicate keeps `folder` open for the
    // removals that follow.
    int listing = ::dup(folder);
    if (listing < 0) return errnoOr(EIO);
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        int error = errnoOr(EIO);
        ::close(listing);
        return error;
    }
    // The names are read first, so that removals do not disturb the listing.
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error. Only an errno cleared before each call
    // tells them apart.
    errno = 0;
    while (struct dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
        errno = 0;
    }
    // Saved before closedir can change errno.
    int error = errno;
    ::closedir(dir);
    if (error) return error;
    for (const std::string& name : names)
        if (int failed = removeEntryAt(folder, name, depth)) return failed;
    return 0;
}

int removeEntryAt(int folder, const std::string& name, int depth) {
    struct stat st;
    // The link itself is examined, so a link to a folder counts as a non-folder and is just
    // unlinked.
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errnoOr(EIO);
    if (!S_ISDIR(st.st_mode)) return ::unlinkat(folder, name.c_str(), 0) == 0 ? 0 : errnoOr(EIO);
    // If the entry was swapped for a link or a file since the status call, these flags make the
    // open fail.
    int child = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) return errnoOr(EIO);
    // A read-only folder of ours (a copy of a disc keeps the disc's modes)
    // is made writable first, so that its entries can go.
    if ((st.st_mode & S_IRWXU) != S_IRWXU) ::fchmod(child, (st.st_mode & 07777) | S_IRWXU);
    int error = removeContents(child, depth + 1);
    ::close(child);
    if (error) return error;
    // AT_REMOVEDIR takes only an empty folder, so this has to come after the contents are gone.
    return ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errnoOr(EIO);
}

} // namespace

int removeTreeAt(const std::string& folder, const std::string& name) {
    // A name such as "a/b" or ".." would reach beyond the direct entries of the opened folder.
    if (!isOneComponent(name)) return EINVAL;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errnoOr(EIO);
    int error = removeEntryAt(fd, name, 0);
    ::close(fd);
    return error;
}

int makeFolder(const std::string& path, uint32_t mode) {
    return ::mkdir(path.c_str(), mode) == 0 ? 0 : errnoOr(EIO);
}

int accessPath(const std::string& path, int mode) {
    // The bits combine: 5 asks for read and execute, and 0 only whether the path exists. access
    // judges by the real user, not the effective one.
    int how = (mode & 4 ? R_OK : 0) | (mode & 2 ? W_OK : 0) | (mode & 1 ? X_OK : 0);
    return ::access(path.c_str(), how == 0 ? F_OK : how) == 0 ? 0 : errnoOr(EIO);
}

int changeMode(const std::string& path, uint32_t mode) {
    // The mask drops the kind bits, so a mode taken from FileStatus can be passed on: 0100644
    // becomes 0644.
    return ::chmod(path.c_str(), mode & 07777) == 0 ? 0 : errnoOr(EIO);
}

int changeDirectory(const std::string& path) {
    return ::chdir(path.c_str()) == 0 ? 0 : errnoOr(EIO);
}

std::optional<std::string> currentDirectory(int& error) {
    error = 0;
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd) {
        error = errnoOr(EIO);
        return std::nullopt;
    }
    std::string result(cwd);
    std::free(cwd);
    return result;
}

int renamePath(const std::string& from, const std::string& to) {
    // An existing file at `to` is replaced.
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errnoOr(EIO);
}

int exchangePaths(const std::string& a, const std::string& b) {
    // Both paths must exist, and the file system must support the exchange, or the call fails.
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0
               ? 0
               : errnoOr(EIO);
}

int openFile(const std::string& path, unsigned flags, uint32_t mode) {
    int sys = O_CLOEXEC;
    // The low two bits hold one access kind, not separate flags; 3 falls to the default and opens
    // for reading.
    switch (flags & 3) {
    case kOpenWrite:
        sys |= O_WRONLY;
        break;
    case kOpenReadWrite:
        sys |= O_RDWR;
        break;
    default:
        sys |= O_RDONLY;
        break;
    }
    if (flags & kOpenCreate) sys |= O_CREAT;
    // O_EXCL has a defined meaning only together with O_CREAT, so exclusive implies create.
    if (flags & kOpenExclusive) sys |= O_CREAT | O_EXCL;
    if (flags & kOpenAppend) sys |= O_APPEND;
    if (flags & kOpenTruncate) sys |= O_TRUNC;
    int fd;
    do {
        // `mode` counts only when a file is created, and the process umask is taken off it.
        fd = ::open(path.c_str(), sys, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int closeFile(int fd) {
    int rc;
    do {
        rc = ::close(fd);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errnoOr(EIO);
}

int64_t readFile(int fd, void* buffer, size_t count) {
    // One read call: it may move fewer bytes than asked, 0 means the end of the file, and EINTR
    // goes back to the caller, unlike in readFileAt.
    return ::read(fd, buffer, count);
}

int64_t writeFile(int fd, const void* data, size_t count) {
    // A short write is possible, so the caller must compare the result with `count`.
    return ::write(fd, data, count);
}

int64_t readFileAt(int fd, void* buffer, size_t count, uint64_t offset) {
    ssize_t got;
    do {
        got = ::pread(fd, buffer, count, off_t(offset));
    } while (got < 0 && errno == EINTR);
    return got;
}

int64_t writeFileAt(int fd, const void* data, size_t count, uint64_t offset) {
    ssize_t put;
    do {
        put = ::pwrite(fd, data, count, off_t(offset));
    } while (put < 0 && errno == EINTR);
    return put;
}

int syncFile(int fd) {
    return ::fsync(fd) == 0 ? 0 : errno;
}

int64_t seekFile(int fd, int64_t offset, int whence) {
    // Other values are refused here, so further Linux ones such as SEEK_DATA do not reach lseek.
    int how = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : -1;
    if (how < 0) {
        errno = EINVAL;
        return -1;
    }
    return ::lseek(fd, offset, how);
}

int truncateFile(int fd, uint64_t length) {
    // off_t is signed, so a larger length would turn negative in the cast.
    if (length > static_cast<uint64_t>(INT64_MAX)) return EFBIG;
    return ::ftruncate(fd, static_cast<off_t>(length)) == 0 ? 0 : errnoOr(EIO);
}

int makePipe(int fds[2]) {
    return ::pipe2(fds, O_CLOEXEC) == 0 ? 0 : errnoOr(EIO);
}

int makeTempFile(std::string& pathTemplate) {
    // mkostemp writes the chosen name into the string's own buffer, replacing the X characters
    // without changing its length.
    int fd = ::mkostemp(pathTemplate.data(), O_CLOEXEC);
    if (fd < 0) return errnoOr(EIO);
    return closeFile(fd);
}

int listFolder(const std::string& path, std::vector<DirEntry>& out) {
    out.clear();
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return errnoOr(EIO);
    int error = 0;
    for (;;) {
        errno = 0;
        struct dirent* entry = ::readdir(dir);
        if (!entry) {
            // On a read error the entries found so far are still sorted and handed out with the
            // error.
            error = errno;
            break;
        }
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        DirEntry item;
        item.name = name;
        struct stat st;
        // Links are followed here, so a link to a folder is listed as a folder, with its target's
        // device.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0) {
            item.isFolder = S_ISDIR(st.st_mode);
            item.device = st.st_dev;
        } else {
            // Reached for a dangling link, for example; the device then stays 0.
            item.isFolder = entry->d_type == DT_DIR;
        }
        out.push_back(std::move(item));
    }
    ::closedir(dir);
    // The order is by byte value, so "B" comes before "a".
    std::sort(out.begin(), out.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return error;
}

namespace {

// nftw has no user data: the walk in progress sums into these, one walk at a
// time.
std::mutex walkMutex;
uint64_t walkBlocks = 0;
bool walkOverflow = false;
// 2^55 blocks of 512 (2^9) bytes make 2^64 bytes, the first total beyond 64 bits.
constexpr uint64_t kBlockLimit = uint64_t(1) << 55;

int addBlocks(const char*, const struct stat* st, int kind, struct FTW*) {
    // Folders count once, in post-order; cycles, unreadable folders and
    // entries without a status are skipped.
    if (kind == FTW_D || kind == FTW_DNR || kind == FTW_NS || kind == FTW_SLN) return 0;
    walkBlocks += static_cast<uint64_t>(st->st_blocks);
    if (walkBlocks >= kBlockLimit) {
        walkOverflow = true;
        // A nonzero answer stops nftw, which returns it to treeBlocks.
        return 1;
    }
    return 0;
}

} // namespace

int treeBlocks(const std::string& path, uint64_t& blocks) {
    // Held for the whole walk, as the callback adds to the shared counters without locking.
    std::lock_guard guard(walkMutex);
    walkBlocks = 0;
    walkOverflow = false;
    errno = 0;
    // nftw keeps at most 32 folders open at once; deeper trees are still walked.
    int rc = ::nftw(path.c_str(), addBlocks, 32, FTW_PHYS | FTW_MOUNT | FTW_DEPTH);
    blocks = walkBlocks;
    // Tested before rc, because a walk stopped by the callback also returns nonzero but leaves no
    // errno that explains it.
    if (walkOverflow) return EFBIG;
    if (rc != 0) return errnoOr(EIO);
    return 0;
}

bool isSuperUser() {
    return ::geteuid() == 0;
}

} // namespace plat
