/*
 * Broadcasts named notifications between the processes of one user over UNIX-domain sockets.
 * Opening a centre binds a socket in the shared folder and starts a thread, which accepts one
 * connection at a time, checks the peer, reads a single length-prefixed frame and queues the
 * decoded result for the run loop. Posting needs no list of receivers: it encodes one frame and
 * writes it to the sockets it finds in the folder. The stop flag and the wake descriptor together
 * let the destructor end the thread.
 */
#include "platform/ipc/DistributedNotificationCenter.h"

#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/notify/RunLoopQueue.h"
#include "platform/ipc/SocketIO.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace plat {

namespace {

constexpr int kIoTimeoutMs = 1000;

bool fillAddress(const fs::path& path, sockaddr_un* address) {
    return ipc::fillAddress(path, address);
}
bool sendAll(int fd, const uint8_t* data, size_t size) {
    return ipc::sendAll(fd, data, size, kIoTimeoutMs);
}
bool receiveAll(int fd, uint8_t* data, size_t size) {
    return ipc::receiveAll(fd, data, size, kIoTimeoutMs);
}

} // namespace

bool peerIsSameUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    // The length is compared too, so a partly filled structure does not count as a match.
    return length == sizeof credentials && credentials.uid == ::geteuid();
}

std::optional<fs::path> DistributedNotificationCenter::folder(Status* status) {
    return ipc::privateFolder("daubery-notify", status);
}

std::unique_ptr<DistributedNotificationCenter>
DistributedNotificationCenter::open(RunLoop& loop, Status* status) {
    auto fail = [&](Status s) -> std::unique_ptr<DistributedNotificationCenter> {
        if (status) *status = s;
        return nullptr;
    };
    Status s = kStatusOK;
    auto dir = folder(&s);
    if (!dir) return fail(s);

    // The serial keeps centres of one process apart: process 4242 makes 4242-0.sock, then
    // 4242-1.sock. post() picks sockets by the .sock ending, so a centre named without it would
    // receive nothing.
    static std::atomic<unsigned> serial{0};
    fs::path socket = *dir / (std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".sock");
    ipc::ListeningSocket made;
    if (!ipc::listenAt(socket, 0, 16, &made, &s)) return fail(s);
    if (status) *status = kStatusOK;
    return std::unique_ptr<DistributedNotificationCenter>(
        new DistributedNotificationCenter(loop, made.listener, made.wake, socket));
}

DistributedNotificationCenter::DistributedNotificationCenter(RunLoop& loop, int listener,
                                                             int wake, fs::path socket)
    : queue_(std::make_unique<RunLoopQueue>(loop)), listener_(listener), wake_(wake),
      socket_(std::move(socket)) {
    // Started in the body, when the members that serve() reads already hold their values.
    thread_ = std::thread([this] { serve(); });
}

DistributedNotificationCenter::~DistributedNotificationCenter() {
    // The flag is set before the wake, so the woken thread sees it. The join comes before the
    // descriptors are closed because serve() polls them until it returns. The queue is cleared
    // last: its deliveries hold a bare `this`, and after the join no new one can be added.
    stop_ = true;
    ipc::wake(wake_);
    thread_.join();
    ::close(listener_);
    ::close(wake_);
    ::unlink(socket_.c_str());
    queue_->clear();
}

NotificationCenter::Token DistributedNotificationCenter::addObserver(
    std::string name, std::string object, NotificationCenter::Observer observer) {
    NotificationObject filter;
    // An empty object leaves the filter unset; passing the empty string on would make it a value
    // to compare with.
    if (!object.empty()) filter = std::move(object);
    return observers_.addObserver(std::move(name), std::move(filter), std::move(observer));
}

void DistributedNotificationCenter::removeObserver(NotificationCenter::Token token) {
    observers_.removeObserver(token);
}

void DistributedNotificationCenter::serve() {
    while (!stop_) {
        // The wait has no time limit, so stopping depends on the wake descriptor becoming
        // readable.
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (stop_ || (fds[1].revents & POLLIN)) return;
        if (!(fds[0].revents & POLLIN)) continue;
        // Non-blocking, so that a silent sender is waited for in poll(), where the time limit
        // applies, and not in recv().
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) continue;
        receive(fd);
        ::close(fd);
    }
}

void DistributedNotificationCenter::receive(int fd) {
    if (!peerIsSameUser(fd)) {
        logf(LogLevel::Warning, "notifications: refused a connection from another user");
        return;
    }
    uint8_t header[4];
    if (!receiveAll(fd, header, sizeof header)) return;
    const uint32_t size = (uint32_t{header[0]} << 24) | (uint32_t{header[1]} << 16) |
                          (uint32_t{header[2]} << 8) | header[3];
    // Checked before the allocation: four bytes can claim almost 4 GiB, but the buffer stays
    // within 64 KiB. Header bytes 0, 0, 1, 44 give 256 + 44 = 300.
    if (size == 0 || size > kDistributedNotificationMaxBytes) return;
    std::vector<uint8_t> body(size);
    if (!receiveAll(fd, body.data(), body.size())) return;
    auto notification = decodeNotificationBody(body);
    if (!notification) return;
    // Observers run from the queue on the run loop, not on this thread. The lambda owns the
    // notification because this call has returned by then.
    queue_->post([this, n = std::move(*notification)] { observers_.post(n); });
}

std::optional<Notification> decodeNotificationBody(std::span<const uint8_t> body) {
    if (body.empty() || body.size() > kDistributedNotificationMaxBytes) return std::nullopt;
    auto read = readPropertyList(body);
    // A body that parses as a property list in another format is still refused.
    if (!read.value || read.format != PropertyListFormat::Binary ||
        !read.value->is(ValueKind::Dictionary))
        return std::nullopt;
    ValueRef name = read.value->get("name");
    ValueRef object = read.value->get("object");
    ValueRef info = read.value->get("userInfo");
    if (!name || !name->asString() || !object || !object->asString()) return std::nullopt;
    if (info && !info->is(ValueKind::Dictionary)) return std::nullopt;
    return Notification{*name->asUTF8(), *object->asUTF8(), info};
}

Status encodeNotificationFrame(const std::string& name, const std::string& object,
                               const ValueRef& userInfo, std::vector<uint8_t>* frame) {
    if (userInfo && !userInfo->is(ValueKind::Dictionary)) return kStatusParam;
    auto message =
        Value::dictionary({{"name", Value::string(name)}, {"object", Value::string(object)}});
    if (userInfo) message->set("userInfo", userInfo);
    std::vector<uint8_t> body;
    if (writePropertyList(*message, PropertyListFormat::Binary, &body) != kStatusOK ||
        body.size() > kDistributedNotificationMaxBytes)
        return kStatusParam;
    const auto size = static_cast<uint32_t>(body.size());
    *frame = {static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
              static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
    frame->insert(frame->end(), body.begin(), body.end());
    return kStatusOK;
}

Status DistributedNotificationCenter::post(const std::string& name, const std::string& object,
                                           ValueRef userInfo) {
    std::vector<uint8_t> frame;
    if (Status s = encodeNotificationFrame(name, object, userInfo, &frame); s != kStatusOK)
        return s;

    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty loop, and the
    // post still returns kStatusOK.
    for (const auto& entry : fs::directory_iterator(socket_.parent_path(), ec)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".sock") continue;
        struct stat info{};
        // lstat() does not follow links, so a symbolic link named like a socket is passed over.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        sockaddr_un address;
        if (!fillAddress(path, &address)) continue;
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) continue;
        // A non-blocking UNIX connect() does not wait for room in the backlog: it fails with
        // EAGAIN when that is full, and this centre is skipped.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            // Nobody listens there any more: the socket of a process that is gone.
            if (errno == ECONNREFUSED) ::unlink(path.c_str());
        } else if (peerIsSameUser(fd)) {
            // The result is dropped on purpose of the loop: one centre that fails or stalls does
            // not stop delivery to the next, though it can hold up the caller for a second at each
            // wait.
            sendAll(fd, frame.data(), frame.size());
        }
        ::close(fd);
    }
    return kStatusOK;
}

} // namespace plat
