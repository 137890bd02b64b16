/*
 * Runs a helper tool as a child process and exchanges framed property lists with it over a named
 * UNIX-domain socket. On the program's side one thread accepts the child's connection, hands its
 * messages to the handler, sends back the answers, enforces the watchdog and collects the child
 * when it ends. The mutex guards the child's id and the watchdog's state, which other threads also
 * use; the peer descriptor belongs to the serving thread until close() has joined it. On the
 * tool's side a client connects with retries, checks who is listening, then sends and receives
 * frames of the same form.
 */
#include "platform/ipc/ToolConnection.h"

#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/ipc/SocketIO.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn(), so the tool inherits this process's environment.
extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono;

namespace plat {

namespace {

constexpr int kIoTimeoutMs = 1000;
// How often the thread looks at the child and the watchdog.
constexpr int kServeStepMs = 50;

// The name becomes the last part of a path: a slash or ".." would lead out of the folder, an empty
// name or "." would mean the folder itself, and a NUL would cut the path short.
bool usableName(const std::string& name) {
    return !name.empty() && name.size() <= 64 && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// Big-endian, matching encodeToolFrame(): bytes 0, 1, 0, 0 give 65536.
uint32_t readLength(const uint8_t* h) {
    return uint32_t{h[0]} << 24 | uint32_t{h[1]} << 16 | uint32_t{h[2]} << 8 | h[3];
}

ValueRef receiveFrame(int fd, size_t maxBytes, int timeoutMs) {
    uint8_t header[4];
    // The caller's time-out covers only the wait for a frame to begin; once the header is in, the
    // body has to keep up with kIoTimeoutMs. Null stands for a time-out, a closed peer, a refused
    // size and an unreadable body alike.
    if (!ipc::receiveAll(fd, header, sizeof header, timeoutMs)) return nullptr;
    const uint32_t size = readLength(header);
    if (size == 0 || size > maxBytes) return nullptr;
    std::vector<uint8_t> body(size);
    if (!ipc::receiveAll(fd, body.data(), body.size(), kIoTimeoutMs)) return nullptr;
    return decodeToolFrameBody(body);
}

} // namespace

std::optional<fs::path> toolConnectionFolder(Status* status) {
    return ipc::privateFolder("daubery-connect", status);
}

Status encodeToolFrame(const Value& message, size_t maxBytes, std::vector<uint8_t>* frame) {
    std::vector<uint8_t> body;
    // The second limit is that of the 32-bit length field, which a larger `maxBytes` could exceed.
    // On failure `frame` is left untouched.
    if (writePropertyList(message, PropertyListFormat::Binary, &body) != kStatusOK ||
        body.size() > maxBytes || body.size() > UINT32_MAX)
        return kStatusParam;
    const auto size = static_cast<uint32_t>(body.size());
    frame->assign({uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)});
    frame->insert(frame->end(), body.begin(), body.end());
    return kStatusOK;
}

ValueRef decodeToolFrameBody(std::span<const uint8_t> body) {
    PropertyListRead read = readPropertyList(body);
    if (!read.value || read.format != PropertyListFormat::Binary ||
        !read.value->is(ValueKind::Dictionary))
        return nullptr;
    return read.value;
}

// ---- the program's side ----

std::unique_ptr<ToolConnection> ToolConnection::listen(const std::string& name, Handler& handler,
                                                       Status* status) {
    auto fail = [&](Status s) -> std::unique_ptr<ToolConnection> {
        if (status) *status = s;
        return nullptr;
    };
    if (!usableName(name)) return fail(kStatusParam);
    Status s = kStatusOK;
    const std::optional<fs::path> dir = toolConnectionFolder(&s);
    if (!dir) return fail(s);
    const fs::path socket = *dir / name;
    ipc::ListeningSocket sockets;
    // A non-blocking listener keeps accept4() from hanging the thread when a connection has gone
    // away between poll() and the call.
    if (!ipc::listenAt(socket, SOCK_NONBLOCK, 4, &sockets, &s)) return fail(s);
    if (status) *status = kStatusOK;
    std::unique_ptr<ToolConnection> made(
        new ToolConnection(handler, sockets.listener, sockets.wake, socket));
    struct stat info{};
    // Remembered so that the destructor can tell this socket from one that a later listen() of the
    // same name put at the path.
    if (::lstat(socket.c_str(), &info) == 0) made->socketInode_ = info.st_ino;
    return made;
}

ToolConnection::ToolConnection(Handler& handler, int listener, int wake, fs::path socket)
    : handler_(handler), listener_(listener), wake_(wake), socket_(std::move(socket)) {
    thread_ = std::thread([this] { serve(); });
}

void ToolConnection::close() {
    // The order matters. After the join no other thread touches peer_, so this one may use it; the
    // kill comes before the blocking reap, which would otherwise wait for as long as the tool
    // runs. A second call, such as the destructor's after an explicit close, finds nothing left to
    // join, kill or close.
    stop_ = true;
    ipc::wake(wake_);
    if (thread_.joinable()) thread_.join();
    kill();
    reap(true);
    closePeer();
}

ToolConnection::~ToolConnection() {
    close();
    ::close(listener_);
    ::close(wake_);
    // A later connection of the same name may have taken the path over.
    struct stat info{};
    if (::lstat(socket_.c_str(), &info) == 0 && info.st_ino == socketInode_)
        ::unlink(socket_.c_str());
}

Status ToolConnection::spawn(const fs::path& tool, const std::vector<std::string>& arguments) {
    if (!tool.is_absolute()) return kStatusParam;
    pid_t pid = -1;
    int error = 0;
    {
        // Held across the spawn so that child_ is set before anyone can look: a tool that connects
        // at once makes acceptPeer() wait here and is then compared with its own process id.
        std::lock_guard lock(mutex_);
        if (child_ > 0) return kStatusParam;
        std::vector<std::string> words{tool.string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        // posix_spawn() finds the end of the argument list by this null pointer.
        argv.push_back(nullptr);
        error = ::posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv.data(), environ);
        if (error == 0) {
            child_ = pid;
            watchdogFired_ = false;
            lastFrame_ = steady_clock::now();
        }
    }
    if (error != 0) {
        logf(LogLevel::Warning, "tool: %s cannot be started (%s)", tool.c_str(),
             std::strerror(error));
        // Called with the mutex released, since the handler may call back into methods that lock
        // it. A failed start is reported twice, to the handler and by the returned status.
        handler_.toolEnded(ToolEnd{false, false, false, error});
        return statusFromErrno(error);
    }
    logf(LogLevel::Info, "tool: started %s as %d", tool.c_str(), int(pid));
    return kStatusOK;
}

void ToolConnection::kill() {
    std::lock_guard lock(mutex_);
    // Signalling under the lock is what keeps the id valid: reap() collects the child and clears
    // child_ under the same lock, so a number the system has given to another process is not hit.
    if (child_ > 0) ::kill(child_, SIGKILL);
}

void ToolConnection::setWatchdog(milliseconds limit) {
    std::lock_guard lock(mutex_);
    watchdog_ = limit;
    // The clock restarts with the new limit, so earlier silence does not count against it.
    lastFrame_ = steady_clock::now();
}

bool ToolConnection::childRunning() const {
    std::lock_guard lock(mutex_);
    return child_ > 0;
}

pid_t ToolConnection::childPid() const {
    std::lock_guard lock(mutex_);
    return child_;
}

void ToolConnection::closePeer() {
    if (peer_ >= 0) ::close(peer_);
    peer_ = -1;
}

void ToolConnection::serve() {
    while (!stop_) {
        pollfd fds[3] = {{wake_, POLLIN, 0}, {listener_, POLLIN, 0}, {peer_, POLLIN, 0}};
        // Fixed before acceptPeer() can change peer_: a peer accepted in this round is first read
        // in the next one, once poll() has reported on it.
        const nfds_t count = peer_ >= 0 ? 3 : 2;
        // The short step lets the watchdog and reap() run even when no descriptor stirs. A signal
        // ends the wait early and skips only the descriptor checks.
        const int n = ::poll(fds, count, kServeStepMs);
        if (n < 0 && errno != EINTR) return;
        if (stop_) return;
        if (n > 0 && (fds[1].revents & POLLIN)) acceptPeer();
        if (n > 0 && count == 3 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
            if (!readFrame()) closePeer();
        }
        {
            std::lock_guard lock(mutex_);
            // A limit of zero turns the watchdog off. With 2000 ms, the first round that comes
            // more than 2000 ms after the last good frame ends the tool; the flag stops a second
            // kill and is later copied into the ToolEnd.
            if (child_ > 0 && watchdog_.count() > 0 && !watchdogFired_ &&
                steady_clock::now() - lastFrame_ > watchdog_) {
                logf(LogLevel::Warning, "tool: no word from %d in time; ending it", int(child_));
                watchdogFired_ = true;
                ::kill(child_, SIGKILL);
            }
        }
        reap(false);
    }
}

void ToolConnection::acceptPeer() {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    ucred credentials{};
    socklen_t length = sizeof credentials;
    const bool known = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
                       length == sizeof credentials;
    bool accepted = false;
    {
        std::lock_guard lock(mutex_);
        // Being the same user is not enough: the peer must be the very process spawn() started,
        // and only one connection is held at a time. A process that the tool itself starts has
        // another id and is refused.
        accepted = known && peer_ < 0 && credentials.uid == ::geteuid() && child_ > 0 &&
                   credentials.pid == child_;
    }
    if (!accepted) {
        logf(LogLevel::Warning, "tool: refused a connection from process %d",
             known ? int(credentials.pid) : -1);
        ++refused_;
        ::close(fd);
        return;
    }
    peer_ = fd;
}

bool ToolConnection::readFrame() {
    const ValueRef message = receiveFrame(peer_, kToolFrameMaxFromTool, kIoTimeoutMs);
    if (!message) {
        // A frame that is too large, not a dictionary, or the tool gone: the
        // peer is dropped, and the child's end tells the rest.
        logf(LogLevel::Info, "tool: connection closed or a frame refused");
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        // Only a frame that decoded counts as a sign of life.
        lastFrame_ = steady_clock::now();
    }
    // Runs on the serving thread without the lock, so the handler may call kill() or
    // setWatchdog(). A null answer means that nothing is sent back.
    const ValueRef answer = handler_.toolMessage(*message);
    if (!answer) return true;
    std::vector<uint8_t> frame;
    if (encodeToolFrame(*answer, kToolFrameMaxToTool, &frame) != kStatusOK) return false;
    // A failed send returns false like a bad frame does, and serve() then closes the peer.
    return ipc::sendAll(peer_, frame.data(), frame.size(), kIoTimeoutMs);
}

void ToolConnection::reap(bool block) {
    ToolEnd end;
    {
        std::lock_guard lock(mutex_);
        if (child_ <= 0) return;
        int status = 0;
        // WNOHANG gives 0 while the child still runs, which the next line treats as nothing to do.
        const pid_t done = ::waitpid(child_, &status, block ? 0 : WNOHANG);
        if (done != child_) return;
        end.bySignal = WIFSIGNALED(status);
        // The code's meaning depends on bySignal: a watchdog kill gives 9 with it set, exit(3)
        // gives 3 without it.
        end.code = end.bySignal ? WTERMSIG(status) : WEXITSTATUS(status);
        end.byWatchdog = watchdogFired_;
        // Cleared under the lock that covered waitpid(), because the system may reuse the id from
        // then on.
        child_ = -1;
    }
    // Frames the tool sent before it ended are read first.
    while (peer_ >= 0) {
        pollfd p{peer_, POLLIN, 0};
        // The zero time-out takes only what has already arrived; end of file also shows as POLLIN,
        // and readFrame() then fails and ends the loop. During close() this still passes leftover
        // messages to the handler, on the closing thread.
        if (::poll(&p, 1, 0) != 1 || !(p.revents & POLLIN) || !readFrame()) break;
    }
    // Closed before the handler hears of the end, so that a tool it starts from toolEnded() finds
    // the place of the peer free. Once stop_ is set, the end is not reported.
    closePeer();
    if (!stop_) handler_.toolEnded(end);
}

// ---- the tool's side ----

std::unique_ptr<ToolClient> ToolClient::connect(const std::string& name, unsigned attempts,
                                                milliseconds retry, Status* status,
                                                pid_t expectedPeer) {
    Status s = kStatusParam;
    if (!usableName(name)) {
        if (status) *status = s;
        return nullptr;
    }
    // Zero attempts means trying without limit. The pause falls between tries: 3 attempts 100 ms
    // apart sleep twice, 200 ms in all.
    for (unsigned tried = 0; attempts == 0 || tried < attempts; ++tried) {
        if (tried > 0) std::this_thread::sleep_for(retry);
        const std::optional<fs::path> dir = toolConnectionFolder(&s);
        if (!dir) continue;
        sockaddr_un address;
        if (!ipc::fillAddress(*dir / name, &address)) break;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) continue;
        // A failed connect is tried again, as the program may not be listening yet.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            s = statusFromErrno(errno);
            ::close(fd);
            continue;
        }
        ucred credentials{};
        socklen_t length = sizeof credentials;
        // An expected peer of 0 accepts any process of this user. A wrong listener ends the search
        // at once, unlike a failed connect.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
            credentials.uid != ::geteuid() ||
            (expectedPeer != 0 && credentials.pid != expectedPeer)) {
            ::close(fd);
            s = kStatusPermission;
            break;
        }
        if (status) *status = kStatusOK;
        return std::unique_ptr<ToolClient>(new ToolClient(fd));
    }
    if (status) *status = s;
    return nullptr;
}

ToolClient::~ToolClient() {
    ::close(fd_);
}

Status ToolClient::send(const Value& message) {
    std::vector<uint8_t> frame;
    // The limit is the one readFrame() applies on the other side, so an oversized message fails
    // here and does not cost the connection.
    if (Status s = encodeToolFrame(message, kToolFrameMaxFromTool, &frame); s != kStatusOK)
        return s;
    return sendRaw(frame);
}

Status ToolClient::sendRaw(std::span<const uint8_t> bytes) {
    // No header is added: the bytes must already form whole frames for the program to understand
    // them.
    return ipc::sendAll(fd_, bytes.data(), bytes.size(), kIoTimeoutMs) ? kStatusOK : kStatusIO;
}

ValueRef ToolClient::receive(int timeoutMs) {
    return receiveFrame(fd_, kToolFrameMaxToTool, timeoutMs);
}

ValueRef ToolClient::ask(const Value& message) {
    // The next frame to arrive is taken as the answer, since nothing in a frame ties it to a
    // question. An answer left unread from an earlier send() would be returned in its place.
    if (send(message) != kStatusOK) return nullptr;
    return receive();
}

} // namespace plat
