#pragma once
// A connection to a helper tool the program starts itself. The program
// listens on a UNIX-domain socket named by the connection name in
// $XDG_RUNTIME_DIR/daubery-connect (a folder of the user's, 0700), then
// starts the tool by absolute path with posix_spawn. Only one peer is
// taken: the same user and the process id of the child it started
// (SO_PEERCRED); any other connection is closed unread.
//
// Messages are frames: a 32-bit big-endian length, then a binary property
// list. A frame from the tool is at most 1 MiB and must hold a dictionary;
// frames to the tool are at most 64 MiB. The connection's own thread reads
// the tool's frames, answers them through its handler, watches the child
// (waitpid) and ends it when the watchdog runs out.

#include "platform/core/Status.h"
#include "platform/core/Value.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace plat {

inline constexpr size_t kToolFrameMaxFromTool = size_t(1) << 20;
inline constexpr size_t kToolFrameMaxToTool = size_t(64) << 20;

// The folder of the connection sockets; nothing with `status` set when it
// is missing and cannot be made, or is not safe.
std::optional<std::filesystem::path> toolConnectionFolder(Status* status = nullptr);

// A frame for a message; kStatusParam when it cannot be written or is
// larger than `maxBytes`.
Status encodeToolFrame(const Value& message, size_t maxBytes, std::vector<uint8_t>* frame);
// The message in a frame's body (the bytes after the length): a dictionary,
// or null when the body is not one.
ValueRef decodeToolFrameBody(std::span<const uint8_t> body);

// How the child ended.
struct ToolEnd {
    bool started = true;     // false: it could not be started at all
    bool bySignal = false;   // ended by a signal (a crash or the watchdog)
    bool byWatchdog = false; // the watchdog ended it
    int code = 0;            // exit status, or the signal
};

class ToolConnection {
  public:
    // Called on the connection's thread.
    class Handler {
      public:
        virtual ~Handler() = default;
        // A message from the tool; a non-null answer is sent back to it.
        virtual ValueRef toolMessage(const Value& message) = 0;
        // The child ended (or could not be started).
        virtual void toolEnded(const ToolEnd& end) = 0;
    };

    // Listens under the name (a plain file name); null with `status` set
    // when the folder is not safe, the name is not usable, or the socket
    // cannot be made.
    static std::unique_ptr<ToolConnection> listen(const std::string& name, Handler& handler,
                                                  Status* status = nullptr);
    ~ToolConnection(); // close, then the socket removed
    // Ends the thread and the child; the handler hears nothing more. Safe to
    // call again.
    void close();
    ToolConnection(const ToolConnection&) = delete;
    ToolConnection& operator=(const ToolConnection&) = delete;

    // Starts the tool (an absolute path) with these arguments after its
    // name. kStatusParam for a relative path or while a child runs; a
    // child that cannot be started gives its status, and the handler hears
    // of an end that never started.
    Status spawn(const std::filesystem::path& tool, const std::vector<std::string>& arguments);
    // Ends the running child (SIGKILL).
    void kill();
    // The child is ended when no frame arrives within the time; a frame
    // restarts the time. 0 turns the watchdog off.
    void setWatchdog(std::chrono::milliseconds limit);

    bool childRunning() const;
    pid_t childPid() const;
    const std::filesystem::path& socketPath() const { return socket_; }
    // Connections refused since listening began.
    unsigned refusedPeers() const { return refused_; }

  private:
    ToolConnection(Handler& handler, int listener, int wake, std::filesystem::path socket);
    void serve();
    void acceptPeer();
    // False when the peer must be dropped.
    bool readFrame();
    void reap(bool block);
    void closePeer();

    Handler& handler_;
    int listener_;
    int wake_;
    int peer_ = -1;
    std::filesystem::path socket_;
    ino_t socketInode_ = 0; // removed at the end only while it is still ours
    std::atomic<bool> stop_{false};
    std::atomic<unsigned> refused_{0};

    mutable std::mutex mutex_; // child state and watchdog
    pid_t child_ = -1;
    bool watchdogFired_ = false;
    std::chrono::milliseconds watchdog_{0};
    std::chrono::steady_clock::time_point lastFrame_{};

    std::thread thread_;
};

// The tool's side: connects to the program's connection name, retrying
// every `retry` until `attempts` tries are used (0: for ever), and checks
// that the program is the same user and, with `expectedPeer` set, that
// process (the tool's parent).
class ToolClient {
  public:
    static std::unique_ptr<ToolClient> connect(const std::string& name, unsigned attempts,
                                               std::chrono::milliseconds retry,
                                               Status* status = nullptr,
                                               pid_t expectedPeer = 0);
    ~ToolClient();
    ToolClient(const ToolClient&) = delete;
    ToolClient& operator=(const ToolClient&) = delete;

    Status send(const Value& message);
    // Raw frame bytes as they are (tests send malformed ones).
    Status sendRaw(std::span<const uint8_t> bytes);
    // The next message from the program (at most 64 MiB), null when the
    // connection ended or the frame is bad. Waits at most `timeoutMs`.
    ValueRef receive(int timeoutMs = 30000);
    // send, then receive.
    ValueRef ask(const Value& message);
    // The socket, for a crash guard's single write(2).
    int fd() const { return fd_; }

  private:
    explicit ToolClient(int fd) : fd_(fd) {}
    int fd_;
};

} // namespace plat
