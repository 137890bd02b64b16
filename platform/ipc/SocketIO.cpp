/*
 * Supplies the socket groundwork that the notification centre and the tool connection both build
 * on. A server asks for its private folder, then for a listening socket inside it together with an
 * event descriptor; transfers then go through loops that poll before each call. The functions keep
 * no state between calls, and the caller owns the descriptors it is handed.
 */
#include "platform/ipc/SocketIO.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace plat::ipc {

namespace {

// A signal restarts the wait with the full time-out. A hang-up alone gives false, but one with
// data still unread also reports POLLIN and gives true.
bool waitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, timeoutMs);
        if (n < 0 && errno == EINTR) continue;
        return n == 1 && (p.revents & events);
    }
}

// A folder of ours that nobody else can enter or change.
Status checkFolder(const fs::path& path) {
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0) return statusFromErrno(errno);
    // The mask covers group and others: 0700 & 077 is 0 and passes, 0750 & 077 is 050 and is
    // refused. Because of lstat(), a link to a good folder fails the directory test.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        return kStatusPermission;
    return kStatusOK;
}

} // namespace

bool fillAddress(const fs::path& path, sockaddr_un* address) {
    const std::string text = path.string();
    // The comparison keeps a byte for the closing NUL: with Linux's 108-byte sun_path, 107
    // characters fit and 108 do not.
    if (text.size() >= sizeof address->sun_path) return false;
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, text.c_str(), text.size() + 1);
    return true;
}

bool sendAll(int fd, const uint8_t* data, size_t size, int timeoutMs) {
    while (size > 0) {
        if (!waitFor(fd, POLLOUT, timeoutMs)) return false;
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error; otherwise SIGPIPE could end the
        // process. A short write just moves the pointer on, and the next round sends the rest.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool receiveAll(int fd, uint8_t* data, size_t size, int timeoutMs) {
    while (size > 0) {
        // The limit applies to each wait, not to the whole read: bytes that trickle in can stretch
        // it to nearly `size` times the time-out.
        if (!waitFor(fd, POLLIN, timeoutMs)) return false;
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool listenAt(const fs::path& path, int flags, int backlog, ListeningSocket* out,
              Status* status) {
    sockaddr_un address;
    if (!fillAddress(path, &address)) {
        if (status) *status = kStatusParam;
        return false;
    }
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
    if (listener < 0) {
        if (status) *status = statusFromErrno(errno);
        return false;
    }
    ::unlink(path.c_str()); // a socket left by an earlier process of the same id
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, backlog) != 0) {
        // errno is read before close(), which may overwrite it.
        if (status) *status = statusFromErrno(errno);
        ::close(listener);
        return false;
    }
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        if (status) *status = statusFromErrno(errno);
        ::close(listener);
        ::unlink(path.c_str());
        return false;
    }
    out->listener = listener;
    out->wake = wakeFd;
    if (status) *status = kStatusOK;
    return true;
}

void wake(int fd) {
    // An eventfd takes 8-byte writes and stays readable until it is read, so a wake sent before
    // the thread reaches poll() is not lost.
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
}

std::optional<fs::path> privateFolder(std::string_view name, Status* status) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string leaf(name);
    // A relative or empty variable counts as unset; user 1000 then gets /tmp/<name>-1000.
    fs::path path = runtime && runtime[0] == '/'
                        ? fs::path(runtime) / leaf
                        : fs::path("/tmp") / (leaf + "-" + std::to_string(::geteuid()));
    // An existing entry is no error here, since checkFolder() judges whatever is at the path, new
    // or old.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        if (status) *status = statusFromErrno(errno);
        return std::nullopt;
    }
    const Status s = checkFolder(path);
    if (status) *status = s;
    if (s != kStatusOK) {
        logf(LogLevel::Warning, "ipc: %s is not a private folder", path.c_str());
        return std::nullopt;
    }
    return path;
}

} // namespace plat::ipc
