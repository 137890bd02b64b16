/*
 * Walks and copies folder trees by descending through open folder descriptors, using path strings
 * below the starting folder only for reports to callbacks. copyTree opens the source's parent and
 * the destination, then hands one item to a Copier, which calls itself for the contents of
 * folders. Walks and folder copies share the same name listing, kind test and depth limit. Each
 * copied item notes whether it was created, and that note alone decides whether copyTree removes
 * the result after a failure. Data comes before times, since writing would change them again.
 */
#include "platform/fs/TreeCopy.h"

#include "platform/fs/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

// Each level of a walk holds a folder descriptor. One level less than a
// removal walks, so that a failed copy can always be removed again.
constexpr int kMaxDepth = 255;
// A path is walked up at most this many folders.
constexpr int kMaxParents = 4096;
// A buffer size of 0 would make read answer 0, which looks like the end of the file, so smaller
// requests are raised to this.
constexpr size_t kMinBuffer = 512;
// The locked flag of Metadata.cpp: copied after every other attribute.
constexpr const char* kLockedAttribute = "user.daubery.locked";

// Keeps a failure from being answered as 0, which callers take for success, if errno was left
// unset.
int errnoOr(int fallback) {
    return errno != 0 ? errno : fallback;
}

// Owns one descriptor and closes it when it goes out of scope. It can be neither copied nor moved,
// so no two objects close the same number; code that must hand one on keeps it in a unique_ptr.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now, answering the close's failure (a late write error).
    int close() {
        const int fd = fd_;
        // Cleared before closing, so the destructor does not close a number that may already
        // belong to another file.
        fd_ = -1;
        // EINTR is not a failure here: Linux has released the descriptor by then, and closing
        // again could hit someone else's.
        return fd >= 0 && ::close(fd) != 0 && errno != EINTR ? errnoOr(EIO) : 0;
    }

  private:
    int fd_;
};

// Keeps a name from leading out of the folder it is used in, as "..", "a/b" or an empty name
// would.
bool isOneComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// O_NOFOLLOW makes the open fail if the name has become a link since it was statted.
int openFolderAt(int folder, const char* name) {
    return ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int statAt(int folder, const std::string& name, struct stat& st) {
    return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errnoOr(EIO);
}

bool isCopiedKind(const struct stat& st) {
    return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode);
}

TreeItem itemOf(const std::string& path, const struct stat& st) {
    TreeItem item;
    item.path = path;
    item.isFolder = S_ISDIR(st.st_mode);
    item.isLink = S_ISLNK(st.st_mode);
    // A link's st_size is the length of its target text and a folder's is its own bookkeeping, so
    // only regular files report a size.
    item.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    return item;
}

std::string joined(const std::string& folder, const std::string& name) {
    // Avoids a doubled slash: "/" and "a" give "/a", "/x" and "a" give "/x/a", and an empty folder
    // gives just "a".
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The names inside an open folder, without "." and "..", in name order.
int listNames(int folder, std::vector<std::string>& names) {
    // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
    // handed over and the caller's stays open. The duplicate shares its read position with the
    // original, hence the rewind before reading.
    int listing = ::dup(folder);
    if (listing < 0) return errnoOr(EIO);
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        const int error = errnoOr(EIO);
        ::close(listing);
        return error;
    }
    ::rewinddir(dir);
    // readdir answers null both at the end and on failure, and only errno tells them apart. It is
    // cleared before every call because the work on the previous name may have set it.
    errno = 0;
    while (struct dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
        errno = 0;
    }
    // Saved before closedir, which can change errno. Names read before a failure stay in the
    // vector.
    const int error = errno;
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return error;
}

// Lists a folder completely, then visits each item and descends into it if it is a folder. The
// listing's duplicate is closed before the descent, so each level keeps one descriptor open. The
// contents of the starting folder are at depth 0.
int walkContents(int folder, const std::string& path, int depth,
                 const std::function<int(const TreeItem&)>& visit) {
    if (depth > kMaxDepth) return ELOOP;
    std::vector<std::string> names;
    if (int error = listNames(folder, names)) return error;
    for (const std::string& name : names) {
        struct stat st;
        if (int error = statAt(folder, name, st)) return error;
        if (!isCopiedKind(st)) continue;
        const TreeItem item = itemOf(joined(path, name), st);
        // The visitor runs before the folder is opened. If it removes or replaces that folder, the
        // open below fails and ends the walk with its errno.
        if (int answer = visit(item)) return answer;
        if (!item.isFolder) continue;
        Descriptor child(openFolderAt(folder, name.c_str()));
        if (!child.valid()) return errnoOr(EIO);
        if (int error = walkContents(child.get(), item.path, depth + 1, visit)) return error;
    }
    return 0;
}

bool unsupported(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP;
}

// The program's extended attributes of one descriptor set on another, the
// locked flag last. A file system without attributes on either side copies
// nothing and is no failure.
int copyAttributes(int from, int to) {
    const ssize_t length = ::flistxattr(from, nullptr, 0);
    if (length < 0) return unsupported(errno) ? 0 : errnoOr(EIO);
    // One byte more than asked for, because a size of 0 would turn the second call into another
    // size query instead of a read.
    std::vector<char> list(static_cast<size_t>(length) + 1, '\0');
    const ssize_t got = ::flistxattr(from, list.data(), list.size());
    if (got < 0) return unsupported(errno) ? 0 : errnoOr(EIO);
    std::vector<std::string> names;
    bool locked = false;
    // The list is a run of names that each end in a zero byte. "user.a" takes 6 bytes and its
    // zero, so the next name starts 7 further on.
    for (size_t at = 0; at < static_cast<size_t>(got); at += std::strlen(list.data() + at) + 1) {
        const std::string name = list.data() + at;
        // Tested before the prefix, which this name also begins with; otherwise it would be copied
        // in list order and not last.
        if (name == kLockedAttribute)
            locked = true;
        else if (name.rfind(kProgramAttributePrefix, 0) == 0)
            names.push_back(name);
    }
    if (locked) names.push_back(kLockedAttribute);
    for (const std::string& name : names) {
        const ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (size < 0) {
            // The attribute was removed after the names were listed, so there is nothing to copy.
            if (errno == ENODATA) continue;
            return errnoOr(EIO);
        }
        // The extra byte keeps an empty value from becoming a size query; only the bytes really
        // read are set on the copy.
        std::vector<char> value(static_cast<size_t>(size) + 1);
        const ssize_t read = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        if (read < 0) return errnoOr(EIO);
        if (::fsetxattr(to, name.c_str(), value.data(), static_cast<size_t>(read), 0) != 0) {
            if (unsupported(errno)) return 0;
            return errnoOr(EIO);
        }
    }
    return 0;
}

int setTimes(int fd, const struct stat& st) {
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    return ::futimens(fd, times) == 0 ? 0 : errnoOr(EIO);
}

// Copies one item of any supported kind, with a single buffer reused for every file. It keeps a
// reference to the options, so they must outlive it.
class Copier {
  public:
    explicit Copier(const TreeCopyOptions& options)
        : options_(options), buffer_(std::max(options.bufferSize, kMinBuffer)) {}

    // Copies the item `name` of `from` (described by st) into `to` as
    // `newName`; *made tells whether anything was created.
    int copy(int from, const std::string& name, const std::string& path, const struct stat& st,
             int to, const std::string& newName, int depth, bool* made) {
        // The kind comes from the caller's stat. *made is set only once the new name exists, so a
        // failure before that, such as a taken name, leaves it false.
        if (S_ISLNK(st.st_mode)) return copyLink(from, name, st, to, newName, made);
        if (S_ISREG(st.st_mode)) return copyFile(from, name, to, newName, made);
        if (S_ISDIR(st.st_mode)) return copyFolder(from, name, path, st, to, newName, depth, made);
        return EINVAL;
    }

  private:
    int copyLink(int from, const std::string& name, const struct stat& st, int to,
                 const std::string& newName, bool* made) {
        // Room for the target, its closing zero and one byte to spare. readlinkat cuts a long
        // target without an error, so only an answer shorter than the buffer is known to be whole.
        // A size of 5 gives 7 bytes and fits at once; a size of 0 starts with 2 and doubles as
        // needed.
        std::vector<char> target(static_cast<size_t>(st.st_size) + 2);
        for (;;) {
            const ssize_t got = ::readlinkat(from, name.c_str(), target.data(), target.size());
            if (got < 0) return errnoOr(EIO);
            if (static_cast<size_t>(got) < target.size()) {
                target[static_cast<size_t>(got)] = '\0';
                break;
            }
            target.resize(target.size() * 2);
        }
        if (::symlinkat(target.data(), to, newName.c_str()) != 0) return errnoOr(EIO);
        *made = true;
        // The times go on the link itself, not on its target. Their result is not looked at, so a
        // link without its old times still counts as copied.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(to, newName.c_str(), times, AT_SYMLINK_NOFOLLOW);
        return 0;
    }

    int copyFile(int from, const std::string& name, int to, const std::string& newName,
                 bool* made) {
        Descriptor in(::openat(from, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!in.valid()) return errnoOr(EIO);
        // The open file is described again, because the name may stand for something else than
        // when the caller statted it. Mode, size and times below all come from this second look.
        struct stat opened;
        if (::fstat(in.get(), &opened) != 0) return errnoOr(EIO);
        if (!S_ISREG(opened.st_mode)) return EINVAL;
        // Made writable for the copy; its own mode comes last.
        Descriptor out(::openat(to, newName.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                (opened.st_mode & 07777) | S_IRWXU));
        if (!out.valid()) return errnoOr(EIO);
        *made = true;
        const off_t size = opened.st_size;
        // The whole size at once, where the file system can; a full disk
        // shows here rather than half way.
        if (size > 0) {
            // posix_fallocate answers the error itself and does not set errno. Only errors about
            // space or size end the copy; with others, such as an unsupported call, the writes go
            // on without a reservation.
            const int reserved = ::posix_fallocate(out.get(), 0, size);
            if (reserved == ENOSPC || reserved == EFBIG || reserved == EDQUOT) return reserved;
        }
        off_t done = 0;
        for (;;) {
            const ssize_t got = ::read(in.get(), buffer_.data(), buffer_.size());
            if (got < 0) {
                if (errno == EINTR) continue;
                return errnoOr(EIO);
            }
            if (got == 0) break;
            size_t written = 0;
            // write may take less than it is given. If 600 of 1000 bytes are taken, the next round
            // writes the other 400 from position 600.
            while (written < static_cast<size_t>(got)) {
                const ssize_t put = ::write(out.get(), buffer_.data() + written,
                                            static_cast<size_t>(got) - written);
                if (put < 0) {
                    if (errno == EINTR) continue;
                    return errnoOr(EIO);
                }
                written += static_cast<size_t>(put);
            }
            done += got;
        }
        // The reservation may have made the copy longer than the data, when the source shrank
        // meanwhile. With 10000 bytes reserved and 6000 read, the file is cut to 6000.
        if (::ftruncate(out.get(), done) != 0) return errnoOr(EIO);
        // Creation is subject to the umask but fchmod is not, so this gives the exact mode.
        if (::fchmod(out.get(), opened.st_mode & 07777) != 0) return errnoOr(EIO);
        if (int error = copyAttributes(in.get(), out.get())) return error;
        if (int error = setTimes(out.get(), opened)) return error;
        return out.close();
    }

    // Opens the source before making the target, so an unreadable folder leaves nothing behind.
    // Each level holds both folders open while its items are copied.
    int copyFolder(int from, const std::string& name, const std::string& path,
                   const struct stat& st, int to, const std::string& newName, int depth,
                   bool* made) {
        if (depth > kMaxDepth) return ELOOP;
        Descriptor source(openFolderAt(from, name.c_str()));
        if (!source.valid()) return errnoOr(EIO);
        // The owner's rights are added because items must be created inside: a folder of mode 0555
        // is made as 0755 and set back to 0555 below.
        if (::mkdirat(to, newName.c_str(), (st.st_mode & 07777) | S_IRWXU) != 0)
            return errnoOr(EIO);
        *made = true;
        Descriptor target(openFolderAt(to, newName.c_str()));
        if (!target.valid()) return errnoOr(EIO);
        std::vector<std::string> names;
        if (int error = listNames(source.get(), names)) return error;
        for (const std::string& entry : names) {
            struct stat item;
            if (int error = statAt(source.get(), entry, item)) return error;
            if (!isCopiedKind(item)) continue;
            const std::string itemPath = joined(path, entry);
            // A skipped folder is not opened, so its contents are neither asked about nor copied.
            if (options_.skip && options_.skip(itemOf(itemPath, item))) continue;
            // Not passed upwards: this folder already counts as made, and copyTree removes the
            // tree as a whole.
            bool madeItem = false;
            if (int error = copy(source.get(), entry, itemPath, item, target.get(), entry,
                                 depth + 1, &madeItem))
                return error;
        }
        if (::fchmod(target.get(), st.st_mode & 07777) != 0) return errnoOr(EIO);
        if (int error = copyAttributes(source.get(), target.get())) return error;
        // Creating the items changed the folder's modification time, so the times noted before the
        // copy are put back at the end.
        return setTimes(target.get(), st);
    }

    const TreeCopyOptions& options_;
    std::vector<char> buffer_;
};

} // namespace

// The starting path may itself lead through a link; links are refused from its contents downwards.
int walkTree(const std::string& folder, const std::function<int(const TreeItem&)>& visit) {
    Descriptor top(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!top.valid()) return errnoOr(EIO);
    return walkContents(top.get(), folder, 0, visit);
}

int isFolderAtOrAbove(const std::string& folder, const std::string& candidate, bool& inside) {
    inside = false;
    struct stat target;
    if (::stat(folder.c_str(), &target) != 0) return errnoOr(EIO);
    // Held by pointer because a Descriptor cannot be moved. Taking over the parent's pointer
    // closes the folder below, so at most two are open at once.
    auto current = std::make_unique<Descriptor>(
        ::open(candidate.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!current->valid()) return errnoOr(EIO);
    for (int level = 0; level < kMaxParents; ++level) {
        struct stat here;
        if (::fstat(current->get(), &here) != 0) return errnoOr(EIO);
        // A node number is unique only within its device, so both must match. With folder /a and
        // candidate /a/b/c the match comes at the third level.
        if (here.st_dev == target.st_dev && here.st_ino == target.st_ino) {
            inside = true;
            return 0;
        }
        auto parent = std::make_unique<Descriptor>(
            ::openat(current->get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!parent->valid()) return errnoOr(EIO);
        struct stat above;
        if (::fstat(parent->get(), &above) != 0) return errnoOr(EIO);
        // The root is its own parent.
        if (above.st_dev == here.st_dev && above.st_ino == here.st_ino) return 0;
        current = std::move(parent);
    }
    return ELOOP;
}

int copyTree(const std::string& source, const std::string& destination, const std::string& name,
             const TreeCopyOptions& options) {
    if (!isOneComponent(name)) return EINVAL;
    const std::string sourceName = baseName(source);
    if (!isOneComponent(sourceName)) return EINVAL;
    // The parent is opened and the source reached by name from there, so a source that is a link
    // is seen as the link.
    Descriptor from(::open(dirName(source).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!from.valid()) return errnoOr(EIO);
    Descriptor to(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!to.valid()) return errnoOr(EIO);
    struct stat st;
    if (int error = statAt(from.get(), sourceName, st)) return error;
    if (!isCopiedKind(st)) return EINVAL;
    Copier copier(options);
    bool made = false;
    const int error = copier.copy(from.get(), sourceName, source, st, to.get(), name, 0, &made);
    // Without the test of made, a copy refused with EEXIST would remove the object that already
    // had the name. The result of the removal is ignored, which keeps the first error as the
    // answer.
    if (error && made) removeTreeAt(destination, name);
    return error;
}

} // namespace plat
