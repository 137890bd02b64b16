/*
 * Resolves a host name and tries its addresses one after another until a TCP connection opens,
 * keeping only a yes or no. The time-out applies to each address separately, so three silent
 * addresses at 2 s each can take about 6 s, with the name lookup on top.
 */
#include "platform/net/Reachability.h"

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plat {

namespace {

// Connects without blocking for longer than `timeout`.
bool connectsWithin(const addrinfo& address, std::chrono::milliseconds timeout) {
    int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                      address.ai_protocol);
    if (fd < 0) return false;
    bool connected = false;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        // A pending connect makes the socket writable when it fails as well as when it succeeds,
        // so SO_ERROR has to tell a refused connection from an open one.
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(timeout.count())) == 1) {
            int error = 0;
            socklen_t length = sizeof error;
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    ::close(fd);
    return connected;
}

} // namespace

bool isReachable(const std::string& host, uint16_t port, std::chrono::milliseconds timeout) {
    if (host.empty() || port == 0) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    bool reachable = false;
    // The list must outlive this loop, as each address points into it; it is freed once
    // afterwards.
    for (addrinfo* a = found; a && !reachable; a = a->ai_next)
        reachable = connectsWithin(*a, timeout);
    ::freeaddrinfo(found);
    return reachable;
}

} // namespace plat
