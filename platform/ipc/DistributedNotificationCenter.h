#pragma once
// Notifications between the processes of one user. Every centre listens on a
// UNIX-domain socket of its own in one folder, $XDG_RUNTIME_DIR/daubery-notify
// (else /tmp/daubery-notify-<uid>), which must be a real folder owned by the
// user and closed to everyone else (mode 0700). A post connects to every
// socket in the folder (its own too) and sends the notification; both ends
// check that the other side is the same user (SO_PEERCRED). Notifications
// received are outside data: size-capped, read as a binary property list of
// known keys and types, and delivered to observers on the centre's run loop.
//
// Objects are names (strings); an observer's empty name or object means any.

#include "platform/core/Status.h"
#include "platform/core/Value.h"
#include "platform/core/notify/NotificationCenter.h"
#include "platform/core/runloop/RunLoop.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace plat {

class RunLoopQueue;

// The largest notification sent or received, in bytes of its encoded form.
inline constexpr size_t kDistributedNotificationMaxBytes = 64 * 1024;

class DistributedNotificationCenter {
  public:
    // Joins the folder; null with `status` set when the folder is missing and
    // cannot be made, or is not safe.
    static std::unique_ptr<DistributedNotificationCenter> open(RunLoop& loop,
                                                               Status* status = nullptr);
    ~DistributedNotificationCenter();

    NotificationCenter::Token addObserver(std::string name, std::string object,
                                          NotificationCenter::Observer observer);
    void removeObserver(NotificationCenter::Token token);

    // Sends to every centre of this user. kStatusParam when the
    // notification is too large or cannot be encoded.
    Status post(const std::string& name, const std::string& object, ValueRef userInfo = nullptr);

    const std::filesystem::path& socketPath() const { return socket_; }

    // The folder, made when missing; nothing with `status` set when it is
    // not a folder of this user closed to others.
    static std::optional<std::filesystem::path> folder(Status* status = nullptr);

  private:
    DistributedNotificationCenter(RunLoop& loop, int listener, int wake,
                                  std::filesystem::path socket);
    void serve();
    void receive(int fd);

    NotificationCenter observers_;
    std::unique_ptr<RunLoopQueue> queue_;
    int listener_;
    int wake_;
    std::filesystem::path socket_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A notification's form on the wire: a 32-bit big-endian length, then a
// binary property list {"name": string, "object": string, "userInfo":
// dictionary (optional)}. Encoding fails (kStatusParam) for a notification
// that is too large or cannot be written.
Status encodeNotificationFrame(const std::string& name, const std::string& object,
                               const ValueRef& userInfo, std::vector<uint8_t>* frame);
// The notification in a frame's body (the bytes after the length), or
// nothing when they are not one.
std::optional<Notification> decodeNotificationBody(std::span<const uint8_t> body);

// True when the process at the other end of a connected UNIX-domain socket
// runs as this process's user.
bool peerIsSameUser(int fd);

} // namespace plat
