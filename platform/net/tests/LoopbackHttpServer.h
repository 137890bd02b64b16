#pragma once
// A small HTTP server of the tests' own on 127.0.0.1 (a free port). Every
// connection gets the same script: the request is read, then each step's
// bytes are sent, a step may first wait until the test opens the gate, and
// the connection closes at the end (or stays silent until the server stops,
// with holdOpen). Everything stops when the server goes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat::testing {

class LoopbackHttpServer {
  public:
    struct Step {
        std::string bytes;
        bool waitForGate = false;
    };

    explicit LoopbackHttpServer(std::vector<Step> steps, bool holdOpen = false)
        : steps_(std::move(steps)), holdOpen_(holdOpen) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }

    // A whole answer with a 200 status and the given body.
    static std::vector<Step> answer(const std::string& body) {
        return {{ok(body.size()) + body}};
    }
    static std::string ok(size_t length) {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
               std::to_string(length) + "\r\nConnection: close\r\n\r\n";
    }

    ~LoopbackHttpServer() {
        stop_ = true;
        openGate();
        thread_.join();
        ::close(listener_);
    }

    uint16_t port() const { return port_; }

    // A loopback port that was free a moment ago: nobody listens there.
    static uint16_t unusedPort() {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }
    std::string url(const std::string& path = "/update.plist") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requests() const { return requests_; }
    std::string lastRequest() {
        std::lock_guard guard(mutex_);
        return lastRequest_;
    }
    void openGate() {
        {
            std::lock_guard guard(mutex_);
            gateOpen_ = true;
        }
        gate_.notify_all();
    }

  private:
    bool waitReadable(int fd) {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }

    void serve() {
        while (waitReadable(listener_)) {
            int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            handle(fd);
            ::close(fd);
        }
    }

    void handle(int fd) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            if (!waitReadable(fd)) return;
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<size_t>(n));
        }
        {
            std::lock_guard guard(mutex_);
            lastRequest_ = request;
        }
        ++requests_;
        for (const Step& step : steps_) {
            if (step.waitForGate) {
                std::unique_lock lock(mutex_);
                gate_.wait(lock, [&] { return gateOpen_ || stop_; });
                if (stop_) return;
            }
            ::send(fd, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL);
        }
        if (holdOpen_) {
            while (!stop_)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::vector<Step> steps_;
    bool holdOpen_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::condition_variable gate_;
    bool gateOpen_ = false;
    std::string lastRequest_;
};

} // namespace plat::testing
