#pragma once
// One HTTPS request with a method, headers and a body made of pieces of text
// and files (streamed from disk, never read whole), run through libcurl on a
// thread of its own. Upload progress and the single completion reach the
// client on a run loop. Safe by construction: https only, both certificate
// checks on, redirects never followed (a 3xx answer is a failure), the
// answer capped, time limits that end as kStatusTimedOut, no verbose log.

#include "platform/core/Status.h"
#include "platform/core/runloop/RunLoop.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

class RunLoopQueue;

// A time limit ran out (connecting, the whole request, or no progress).
inline constexpr Status kStatusTimedOut = -1001;
// The server answered with a redirect, which is never followed.
inline constexpr Status kStatusNetworkRedirect = -3202;
// A body file could not be opened or read.
inline constexpr Status kStatusNetworkBodyFile = -3203;

class HttpRequest {
  public:
    // A piece of the body: bytes, or the whole contents of a file.
    struct BodyPart {
        std::string bytes;
        std::string filePath; // non-empty: the file's contents instead of `bytes`
        static BodyPart text(std::string bytes) { return {std::move(bytes), {}}; }
        static BodyPart file(std::string path) { return {{}, std::move(path)}; }
    };

    struct Options {
        size_t maxAnswerBytes = 1u << 20;
        std::chrono::milliseconds connectTimeout{15000};
        std::chrono::milliseconds maxTime{600000};
        // The transfer ends as timed out when nothing moves for this long.
        std::chrono::milliseconds stallTimeout{60000};
        // Extra certificate authorities to trust (a PEM file), on top of
        // the system's; empty for the system's own.
        std::string caFile;
    };

    struct Answer {
        Status status = kStatusOK; // the transfer itself
        long httpStatus = 0;       // 0 when no answer came
        std::string contentType;
        std::string body;
    };

    using Progress = std::function<void(uint64_t sent, uint64_t total)>;
    using Completion = std::function<void(const Answer&)>;

    // Null unless `url` is an https URL with a host.
    static std::unique_ptr<HttpRequest> create(std::string method, const std::string& url,
                                               Options options);
    static std::unique_ptr<HttpRequest> create(std::string method, const std::string& url) {
        return create(std::move(method), url, Options{});
    }
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // "Name: value"; a header with line breaks in it is refused.
    bool addHeader(const std::string& name, const std::string& value);
    void setBody(std::vector<BodyPart> parts) { body_ = std::move(parts); }

    void setProgress(Progress progress) { progress_ = std::move(progress); }
    void setCompletion(Completion completion) { completion_ = std::move(completion); }

    // Starts the transfer: body files that cannot be sized fail here with
    // kStatusNetworkBodyFile. Events come on `loop`; the completion exactly once.
    Status start(RunLoop& loop);
    // Stops the transfer and waits for its thread; nothing follows.
    void cancel();
    bool running() const { return started_ && !finished_; }

  private:
    struct Shared;
    HttpRequest(std::string method, std::string url, Options options);
    void deliver();

    std::string method_;
    std::string url_;
    Options options_;
    std::vector<std::string> headers_;
    std::vector<BodyPart> body_;
    Progress progress_;
    Completion completion_;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<RunLoopQueue> queue_;
    bool started_ = false;
    bool finished_ = false;
};

} // namespace plat
