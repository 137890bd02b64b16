#include "platform/core/SafeFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

Status statusFromErrno(int error) {
    switch (error) {
    case 0:
        return kStatusOK;
    case ENOENT:
    case ENOTDIR:
        return kStatusFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return kStatusPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return kStatusDiskFull;
    case ENOMEM:
        return kStatusMemory;
    default:
        return kStatusIO;
    }
}

namespace {

// A file descriptor closed when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; false when closing reported an error (a delayed write failure).
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

// The process's file-creation mask, read without changing it (umask() would
// change it for every thread for a moment).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;
}

bool writeAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// Longest name a file system takes, and the bytes the pattern adds to it:
// the leading "." and the ".XXXXXX".
constexpr size_t kNameMax = 255;
constexpr size_t kPatternExtra = 8;
constexpr size_t kHashPart = 9; // "~" and eight hexadecimal digits
constexpr const char kPatternTail[] = ".XXXXXX";

// The part of a file name that its temporary files carry.
std::string temporaryStem(const std::string& name) {
    if (name.size() + kPatternExtra <= kNameMax) return name;
    // FNV-1a of the whole name keeps long names that share a start apart.
    uint32_t hash = 2166136261u;
    for (unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    size_t keep = kNameMax - kPatternExtra - kHashPart;
    // Cut at a character boundary: never inside a UTF-8 sequence.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    char tail[kHashPart + 1];
    std::snprintf(tail, sizeof tail, "~%08x", hash);
    return name.substr(0, keep) + tail;
}

bool isTemporaryOf(const std::string& entry, const std::string& prefix) {
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return true;
}

} // namespace

std::filesystem::path temporaryPatternFor(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    return folder / ("." + temporaryStem(target.filename().string()) + kPatternTail);
}

void removeStaleTemporaries(const std::filesystem::path& target) {
    const std::filesystem::path pattern = temporaryPatternFor(target);
    std::string prefix = pattern.filename().string();
    prefix.resize(prefix.size() - 6); // without the XXXXXX
    std::error_code error;
    std::filesystem::directory_iterator it(pattern.parent_path(), error), end;
    for (; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code ignored;
        if (isTemporaryOf(name, prefix) && it->is_regular_file(ignored) &&
            !it->is_symlink(ignored))
            ::unlink(it->path().c_str());
    }
}

Status readWholeFile(const std::filesystem::path& path, size_t maxBytes,
                     std::vector<uint8_t>* bytes) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return statusFromErrno(errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return statusFromErrno(errno);
    if (!S_ISREG(info.st_mode)) return kStatusParam;
    if (info.st_size < 0 || static_cast<uintmax_t>(info.st_size) > maxBytes) return kStatusMemory;

    std::vector<uint8_t> contents(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < contents.size()) {
        ssize_t got = ::read(fd.get(), contents.data() + done, contents.size() - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return statusFromErrno(errno);
        }
        if (got == 0) break; // the file shrank while we read it
        done += static_cast<size_t>(got);
    }
    contents.resize(done);
    *bytes = std::move(contents);
    return kStatusOK;
}

Status writeFileSafely(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    if (path.empty() || !path.has_filename()) return kStatusParam;
    std::error_code error;
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(path, error)) {
        target = std::filesystem::weakly_canonical(path, error);
        if (error) return statusFromErrno(error.value());
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    // What a crash left of an earlier replacement goes first.
    removeStaleTemporaries(target);
    std::string temporary = temporaryPatternFor(target).string();
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) return statusFromErrno(errno);

    auto fail = [&](int cause) {
        ::unlink(temporary.c_str());
        return statusFromErrno(cause);
    };

    // The replacement keeps the old file's permissions, or gets the usual
    // ones for a new file rather than mkstemp's private 0600.
    struct stat old {};
    mode_t mode = 0666 & ~currentUmask();
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 07777;
    if (::fchmod(fd.get(), mode) != 0) return fail(errno);

    if (!writeAll(fd.get(), bytes)) return fail(errno);
    if (::fsync(fd.get()) != 0) return fail(errno);
    if (!fd.close()) return fail(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);

    // Make the rename itself durable; the new file is in place either way.
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return kStatusOK;
}

} // namespace plat
