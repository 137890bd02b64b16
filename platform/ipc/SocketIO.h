#pragma once
// What the UNIX-domain connections of the process share: socket addresses,
// whole reads and writes with a time-out, and the private folders of the
// user under $XDG_RUNTIME_DIR that hold the sockets.

#include "platform/core/Status.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

struct sockaddr_un;

namespace plat::ipc {

// False when the path is too long for a socket address.
bool fillAddress(const std::filesystem::path& path, sockaddr_un* address);
// Every byte, each wait for the socket at most `timeoutMs`; false on a
// time-out, an error or the other side closing.
bool sendAll(int fd, const uint8_t* data, size_t size, int timeoutMs);
bool receiveAll(int fd, uint8_t* data, size_t size, int timeoutMs);

// A socket listening at the path (an earlier one there replaced) and an
// event descriptor that wakes the thread serving it; false with `status`
// set when either cannot be made (nothing is left open).
struct ListeningSocket {
    int listener = -1;
    int wake = -1;
};
bool listenAt(const std::filesystem::path& path, int flags, int backlog, ListeningSocket* out,
              Status* status);
// Wakes the serving thread through the event descriptor.
void wake(int fd);

// $XDG_RUNTIME_DIR/<name> (else /tmp/<name>-<uid>), made when missing;
// nothing with `status` set when it is not a real folder of this user
// closed to everyone else (0700).
std::optional<std::filesystem::path> privateFolder(std::string_view name, Status* status);

} // namespace plat::ipc
