#pragma once
// An HTTP GET read as a stream: the transfer runs on a thread of its own
// through libcurl (HTTPS with certificate checks, proxies from the
// environment, no redirects, a size cap and an overall time limit); its
// events reach the client on a run loop, in order: bytes available (until
// the client has read everything), then end or error once.

#include "platform/core/Status.h"
#include "platform/core/runloop/RunLoop.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace plat {

class RunLoopQueue;

// The transfer failed (connection, protocol, HTTP error status, time limit).
inline constexpr Status kStatusNetwork = -3200;
// The answer was larger than the cap.
inline constexpr Status kStatusNetworkTooLarge = -3201;

// The parts of an http or https address that the checks need.
struct HttpUrl {
    std::string scheme; // "http" or "https", lower case
    std::string host;   // without brackets for IPv6
    uint16_t port = 0;  // the scheme's port when none is given
};
// Nothing unless `text` is an absolute http or https URL with a host.
std::optional<HttpUrl> parseHttpUrl(const std::string& text);
// 127.0.0.0/8, ::1 or localhost.
bool isLoopbackHost(const std::string& host);

class HttpReadStream {
  public:
    enum class Event { OpenCompleted, HasBytesAvailable, ErrorOccurred, EndEncountered };
    using Client = std::function<void(Event)>;

    struct Options {
        size_t maxBytes = 1u << 20;
        std::chrono::milliseconds connectTimeout{15000};
        std::chrono::milliseconds maxTime{120000};
    };

    // Null when the address is not an http or https URL.
    static std::unique_ptr<HttpReadStream> create(const std::string& url, Options options);
    static std::unique_ptr<HttpReadStream> create(const std::string& url) {
        return create(url, Options{});
    }
    ~HttpReadStream();

    void setClient(Client client) { client_ = std::move(client); }
    // Starts the transfer; events are delivered on `loop`.
    Status open(RunLoop& loop);
    // > 0: bytes copied; 0: the end (nothing more will come); -1: an error.
    // Nothing ready yet but more to come: -2.
    long read(uint8_t* buffer, size_t capacity);
    // Stops the transfer and waits for its thread; no event follows.
    void close();
    // The failure once an error was delivered.
    Status error() const;

  private:
    struct Shared;
    HttpReadStream(std::string url, Options options);
    void deliver();

    std::string url_;
    Options options_;
    Client client_;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<RunLoopQueue> queue_;
    bool opened_ = false;
    bool finishedDelivered_ = false;
    bool headersSeenDelivered_ = false;
};

} // namespace plat
