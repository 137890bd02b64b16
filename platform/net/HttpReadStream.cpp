/*
 * Downloads over HTTP on a worker thread and hands the bytes to a client on a run loop. The
 * worker's libcurl callbacks append to a mutex-guarded buffer and post deliver() to the loop, with
 * at most one post outstanding. deliver() turns the state it finds into events, and the client
 * answers them by calling read(), which drains the buffer. Closing sets the cancelled flag and
 * joins the worker before the queue is destroyed, since the worker posts through a raw pointer to
 * it.
 */
#include "platform/net/HttpReadStream.h"

#include "platform/core/Log.h"
#include "platform/core/notify/RunLoopQueue.h"
#include "platform/net/CurlTransfer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <curl/curl.h>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace plat {

using net::curlGlobalInit;

namespace {

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

// Flags of 0 make libcurl refuse text without a scheme instead of guessing one. An https URL with
// host [::1] and no port gives host "::1" and port 443.
std::optional<HttpUrl> parseHttpUrl(const std::string& text) {
    curlGlobalInit();
    CURLU* url = curl_url();
    if (!url) return std::nullopt;
    std::optional<HttpUrl> result;
    if (curl_url_set(url, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        curl_url_get(url, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(url, CURLUPART_HOST, &host, 0);
        // CURLU_DEFAULT_PORT fills in the scheme's port when the URL names none; without it the
        // port would stay null and the URL would be refused.
        curl_url_get(url, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT);
        if (scheme && host && port && *host) {
            HttpUrl parts{lower(scheme), host, 0};
            long number = std::strtol(port, nullptr, 10);
            if (parts.host.size() > 2 && parts.host.front() == '[' && parts.host.back() == ']')
                parts.host = parts.host.substr(1, parts.host.size() - 2);
            if ((parts.scheme == "http" || parts.scheme == "https") && number > 0 &&
                number < 65536) {
                parts.port = static_cast<uint16_t>(number);
                result = parts;
            }
        }
        // The parts were copied into strings above, so libcurl's buffers can go. Those it never
        // filled are still null, which curl_free accepts.
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(url);
    return result;
}

bool isLoopbackHost(const std::string& host) {
    std::string h = lower(host);
    if (h == "localhost" || h == "::1") return true;
    if (h.rfind("127.", 0) != 0) return false;
    // A dotted quad of the 127/8 block.
    int dots = 0;
    for (char c : h) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots == 3;
}

// State shared between the transfer thread and the stream.
struct HttpReadStream::Shared {
    std::mutex mutex;
    std::deque<uint8_t> bytes;
    // Counts bytes received and is not lowered by read(), so the cap applies to the whole answer
    // and not to the unread part.
    size_t total = 0;
    bool done = false;
    Status status = kStatusOK;
    bool headersSeen = false;
    // True from posting a deliver() until it starts, so a burst of chunks costs one loop turn.
    bool deliveryPending = false;
    // Atomic because the transfer loop and deliver() test it without the mutex.
    std::atomic<bool> cancelled{false};
    CURLM* multi = nullptr;
    std::thread thread;
};

HttpReadStream::HttpReadStream(std::string url, Options options)
    : url_(std::move(url)), options_(options), shared_(std::make_shared<Shared>()) {}

std::unique_ptr<HttpReadStream> HttpReadStream::create(const std::string& url, Options options) {
    if (!parseHttpUrl(url)) return nullptr;
    return std::unique_ptr<HttpReadStream>(new HttpReadStream(url, options));
}

HttpReadStream::~HttpReadStream() { close(); }

Status HttpReadStream::open(RunLoop& loop) {
    // A stream opens once; a second call is refused even if the first one failed.
    if (opened_) return kStatusParam;
    opened_ = true;
    curlGlobalInit();
    queue_ = std::make_unique<RunLoopQueue>(loop);
    queue_->holdVirtualClock(true);

    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (!easy || !multi) {
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        return kStatusMemory;
    }
    shared_->multi = multi;
    std::shared_ptr<Shared> shared = shared_;
    RunLoopQueue* queue = queue_.get();
    const Options options = options_;
    const std::string url = url_;

    // Hands a change to the loop, once until it is delivered.
    auto signal = [shared, queue, this] {
        std::lock_guard guard(shared->mutex);
        if (shared->deliveryPending || shared->cancelled) return;
        shared->deliveryPending = true;
        queue->post([this] { deliver(); });
    };

    shared->thread = std::thread([shared, easy, multi, options, url, signal] {
        // Lives on the worker's stack. That is long enough, since libcurl calls back only while
        // performTransfer runs.
        struct Sink {
            Shared* shared;
            size_t maxBytes;
            bool tooLarge;
            std::function<void()> signal;
        } sink{shared.get(), options.maxBytes, false, signal};

        // The plus sign turns the lambda into a plain function pointer, which the variadic
        // curl_easy_setopt needs.
        auto write = +[](char* data, size_t size, size_t count, void* user) -> size_t {
            auto* s = static_cast<Sink*>(user);
            const size_t n = size * count;
            {
                std::lock_guard guard(s->shared->mutex);
                // With a cap of 1000 and 900 bytes received, a chunk of 100 fits exactly; one of
                // 101 is dropped whole and ends the transfer.
                if (s->shared->total + n > s->maxBytes) {
                    s->tooLarge = true;
                    return 0; // ends the transfer with a write error
                }
                s->shared->total += n;
                s->shared->bytes.insert(s->shared->bytes.end(), data, data + n);
            }
            // Called after the lock is released, because signal takes the same non-recursive
            // mutex.
            s->signal();
            return n;
        };
        auto header = +[](char*, size_t size, size_t count, void* user) -> size_t {
            auto* s = static_cast<Sink*>(user);
            bool first;
            {
                std::lock_guard guard(s->shared->mutex);
                first = !s->shared->headersSeen;
                s->shared->headersSeen = true;
            }
            if (first) s->signal();
            return size * count;
        };

        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Makes a status of 400 or above fail the transfer, so it ends as kStatusNetwork rather
        // than as a normal end.
        curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
        net::setSafeOptions(easy, options.connectTimeout, options.maxTime, options.maxBytes);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, header);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &sink);
        const CURLcode result = net::performTransfer(multi, easy, shared->cancelled);
        curl_easy_cleanup(easy);
        {
            std::lock_guard guard(shared->mutex);
            shared->done = true;
            // Tested first: the write callback's refusal reaches here as an ordinary write error,
            // which the next branch would report as kStatusNetwork.
            if (sink.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                shared->status = kStatusNetworkTooLarge;
            } else if (result != CURLE_OK) {
                shared->status = kStatusNetwork;
            }
        }
        if (result != CURLE_OK && !shared->cancelled)
            logf(LogLevel::Info, "http: transfer failed: %s", curl_easy_strerror(result));
        // Tells the loop about the end; does nothing once cancelled.
        signal();
    });
    return kStatusOK;
}

// Runs on the loop. The client may close or destroy the stream from its
// callback: after each call only locals are touched until the shared state
// says the stream is still open.
void HttpReadStream::deliver() {
    std::shared_ptr<Shared> shared = shared_;
    // A copy, because close() inside the callback clears client_ while the function is still
    // running.
    Client client = client_;
    bool headers, hasBytes, done;
    Status status;
    {
        std::lock_guard guard(shared->mutex);
        // Cleared in the same lock that reads the state, so a change made after this point posts a
        // new turn and is not missed.
        shared->deliveryPending = false;
        headers = shared->headersSeen;
        hasBytes = !shared->bytes.empty();
        done = shared->done;
        status = shared->status;
    }
    if (finishedDelivered_ || shared->cancelled) return;
    // The exchange comes before the client test, so the event counts as told even when no client
    // is set.
    if (headers && !std::exchange(headersSeenDelivered_, true) && client) {
        client(Event::OpenCompleted);
        if (shared->cancelled) return;
    }
    // The end waits until the buffer is empty. If the last chunk and done arrive together, this
    // turn sends HasBytesAvailable and posts another; once the client has read everything, that
    // one sends EndEncountered. A client that leaves bytes unread gets the event again on the next
    // turn.
    if (hasBytes) {
        if (client) client(Event::HasBytesAvailable);
        if (shared->cancelled) return;
        // Unread bytes or the end still to tell: another turn.
        std::lock_guard guard(shared->mutex);
        if ((!shared->bytes.empty() || shared->done) && !shared->deliveryPending) {
            shared->deliveryPending = true;
            queue_->post([this] { deliver(); });
        }
        return;
    }
    if (done) {
        // Set before the callback, which may destroy the stream.
        finishedDelivered_ = true;
        queue_->holdVirtualClock(false);
        if (client) client(status == kStatusOK ? Event::EndEncountered : Event::ErrorOccurred);
    }
}

// Buffered bytes come first, even after a failure. With 10 bytes waiting and a capacity of 4,
// calls return 4, 4 and 2, then -2, 0 or -1 depending on how the transfer stands.
long HttpReadStream::read(uint8_t* buffer, size_t capacity) {
    std::lock_guard guard(shared_->mutex);
    if (!shared_->bytes.empty()) {
        size_t n = std::min(capacity, shared_->bytes.size());
        std::copy_n(shared_->bytes.begin(), n, buffer);
        shared_->bytes.erase(shared_->bytes.begin(), shared_->bytes.begin() + n);
        return static_cast<long>(n);
    }
    if (!shared_->done) return -2;
    return shared_->status == kStatusOK ? 0 : -1;
}

// Can already hold the failure while bytes are unread, since the worker sets it before the error
// event is delivered.
Status HttpReadStream::error() const {
    std::lock_guard guard(shared_->mutex);
    return shared_->status;
}

// Can be repeated: a second call finds no joinable thread, no multi handle and no queue.
void HttpReadStream::close() {
    if (!shared_) return;
    net::stopTransfer(shared_->cancelled, shared_->mutex, shared_->multi, shared_->thread);
    if (queue_) {
        queue_->clear();
        queue_.reset();
    }
    client_ = nullptr;
}

} // namespace plat
