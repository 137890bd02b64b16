/*
 * Sends one HTTPS request from a worker thread and reports upload progress and a single completion
 * on a run loop. start() sizes the body, then gives the worker its own copies of the method,
 * headers, body and options. The worker's libcurl callbacks pull the body through BodyReader and
 * fill the mutex-guarded answer, and deliver() passes the results to the client. cancel() joins
 * the worker before it clears the queue, because the worker posts through a raw pointer to that
 * queue.
 */
#include "platform/net/HttpRequest.h"

#include "platform/core/Log.h"
#include "platform/core/notify/RunLoopQueue.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/HttpReadStream.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

namespace plat {

namespace {

// Reads the body's pieces in order for libcurl's read callback.
struct BodyReader {
    // Not owned; points at the worker's copy of the body, which outlives the reader.
    const std::vector<HttpRequest::BodyPart>* parts = nullptr;
    size_t index = 0;
    size_t offset = 0; // within a text piece
    std::FILE* file = nullptr;
    bool failed = false;

    // Closes a file left open when the transfer stops partway through it.
    ~BodyReader() {
        if (file) std::fclose(file);
    }

    // Returns bytes from one piece per call, and 0 only when all pieces are used up, because
    // libcurl takes 0 as the end of the body. Empty pieces and finished files are therefore
    // skipped inside the loop. For "abc", an empty text and a 5-byte file with a capacity of 4,
    // calls return 3, 4, 1 and then 0.
    size_t read(char* out, size_t capacity) {
        while (index < parts->size()) {
            const HttpRequest::BodyPart& part = (*parts)[index];
            if (part.filePath.empty()) {
                if (offset < part.bytes.size()) {
                    size_t n = std::min(capacity, part.bytes.size() - offset);
                    std::memcpy(out, part.bytes.data() + offset, n);
                    offset += n;
                    return n;
                }
            } else {
                // Opened when its turn comes and kept open between calls, so the file position
                // marks the progress and offset is not used.
                if (!file) file = std::fopen(part.filePath.c_str(), "rb");
                if (!file) {
                    // Remembered because libcurl reports only an aborted callback; the worker uses
                    // this to answer kStatusNetworkBodyFile.
                    failed = true;
                    return CURL_READFUNC_ABORT;
                }
                size_t n = std::fread(out, 1, capacity, file);
                if (n > 0) return n;
                // fread gives 0 both at the end of the file and on an error; only the end may move
                // on to the next piece.
                if (std::ferror(file)) {
                    failed = true;
                    return CURL_READFUNC_ABORT;
                }
                std::fclose(file);
                file = nullptr;
            }
            ++index;
            offset = 0;
        }
        return 0;
    }
};

// Carriage returns and line feeds end lines in a request's head, so text containing one could add
// header lines of its own.
bool hasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

} // namespace

// Shared by the worker and the loop. The mutex guards the counters, the flags and the answer;
// cancelled is atomic because it is also read without the lock.
struct HttpRequest::Shared {
    std::mutex mutex;
    uint64_t sent = 0;
    uint64_t total = 0;
    bool progressChanged = false;
    bool done = false;
    bool deliveryPending = false;
    Answer answer;
    std::atomic<bool> cancelled{false};
    CURLM* multi = nullptr;
    std::thread thread;
};

HttpRequest::HttpRequest(std::string method, std::string url, Options options)
    : method_(std::move(method)), url_(std::move(url)), options_(std::move(options)),
      shared_(std::make_shared<Shared>()) {}

std::unique_ptr<HttpRequest> HttpRequest::create(std::string method, const std::string& url,
                                                 Options options) {
    auto parts = parseHttpUrl(url);
    // parseHttpUrl lowers the scheme, so "HTTPS" passes too. A space in the method would split the
    // request line in the wrong place.
    if (!parts || parts->scheme != "https" || method.empty() || hasLineBreak(method) ||
        method.find(' ') != std::string::npos)
        return nullptr;
    return std::unique_ptr<HttpRequest>(
        new HttpRequest(std::move(method), url, std::move(options)));
}

HttpRequest::~HttpRequest() { cancel(); }

bool HttpRequest::addHeader(const std::string& name, const std::string& value) {
    // A colon in the name would move the point where the name ends. A refused header leaves the
    // list unchanged.
    if (name.empty() || hasLineBreak(name) || hasLineBreak(value) ||
        name.find(':') != std::string::npos)
        return false;
    headers_.push_back(name + ": " + value);
    return true;
}

// Body files are sized before started_ is set, so a call that fails with kStatusNetworkBodyFile
// can be repeated. A text of 20 bytes and a file of 1000 give a body size of 1020, which becomes
// both the progress total and the announced length.
Status HttpRequest::start(RunLoop& loop) {
    if (started_) return kStatusParam;
    uint64_t bodySize = 0;
    for (const BodyPart& part : body_) {
        if (part.filePath.empty()) {
            bodySize += part.bytes.size();
            continue;
        }
        // Passing an error code keeps file_size from throwing when the file is missing.
        std::error_code error;
        auto size = std::filesystem::file_size(part.filePath, error);
        if (error) return kStatusNetworkBodyFile;
        bodySize += size;
    }
    started_ = true;
    net::curlGlobalInit();
    queue_ = std::make_unique<RunLoopQueue>(loop);
    queue_->holdVirtualClock(true);

    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (!easy || !multi) {
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        // Makes running() false, as no completion will come from a transfer that never began.
        finished_ = true;
        return kStatusMemory;
    }
    shared_->multi = multi;
    shared_->total = bodySize;

    std::shared_ptr<Shared> shared = shared_;
    RunLoopQueue* queue = queue_.get();
    auto signal = [shared, queue, this] {
        std::lock_guard guard(shared->mutex);
        if (shared->deliveryPending || shared->cancelled) return;
        shared->deliveryPending = true;
        queue->post([this] { deliver(); });
    };

    // The copies mean that later calls to addHeader or setBody do not reach a running transfer.
    shared->thread = std::thread([shared, easy, multi, signal, bodySize, method = method_,
                                  url = url_, options = options_, headers = headers_,
                                  body = body_] {
        struct Context {
            Shared* shared;
            size_t maxBytes;
            bool tooLarge = false;
            BodyReader reader;
            std::function<void()> signal;
        } context{shared.get(), options.maxAnswerBytes, false, {}, signal};
        context.reader.parts = &body;

        // Posts nothing to the loop: the body reaches the client only with the completion. An
        // answer of exactly maxBytes is accepted.
        auto write = +[](char* data, size_t size, size_t count, void* user) -> size_t {
            auto* c = static_cast<Context*>(user);
            const size_t n = size * count;
            std::lock_guard guard(c->shared->mutex);
            if (c->shared->answer.body.size() + n > c->maxBytes) {
                c->tooLarge = true;
                return 0; // ends the transfer with a write error
            }
            c->shared->answer.body.append(data, n);
            return n;
        };
        auto read = +[](char* out, size_t size, size_t count, void* user) -> size_t {
            return static_cast<Context*>(user)->reader.read(out, size * count);
        };
        // A non-zero return makes libcurl abort, so a cancel also takes effect in the middle of a
        // transfer. libcurl calls this even when nothing has moved, hence the comparison with the
        // last count.
        auto progress = +[](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
            auto* c = static_cast<Context*>(user);
            if (c->shared->cancelled) return 1;
            bool changed = false;
            {
                std::lock_guard guard(c->shared->mutex);
                if (static_cast<uint64_t>(sent) != c->shared->sent) {
                    c->shared->sent = static_cast<uint64_t>(sent);
                    c->shared->progressChanged = changed = true;
                }
            }
            // Runs after the inner block has released the mutex, which signal locks again.
            if (changed) c->signal();
            return 0;
        };

        curl_slist* headerList = nullptr;
        for (const std::string& header : headers)
            headerList = curl_slist_append(headerList, header.c_str());
        // No "Expect: 100-continue" round trip before the body.
        headerList = curl_slist_append(headerList, "Expect:");

        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        if (!options.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
        net::setSafeOptions(easy, options.connectTimeout, options.maxTime,
                            options.maxAnswerBytes);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // Whole seconds, rounded down: 60000 ms gives 60, while 500 ms gives 0 and is raised to 1,
        // because 0 would turn the stall check off.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                         std::max(1L, static_cast<long>(options.stallTimeout.count() / 1000)));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &context);
        // libcurl leaves progress callbacks off by default; without this line neither progress nor
        // the cancel test in the callback would run.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &context);
        // POST mode without a data pointer makes libcurl fetch the body through the read callback.
        // A POST or PUT without pieces still takes this path and announces a length of 0.
        if (!body.empty() || method == "POST" || method == "PUT") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bodySize));
            curl_easy_setopt(easy, CURLOPT_READFUNCTION, read);
            curl_easy_setopt(easy, CURLOPT_READDATA, &context);
        } else if (method == "HEAD") {
            // Without this libcurl would wait for a body that an answer to HEAD does not carry.
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        }
        // Replaces only the method word: a PUT is still sent the way a POST is, and a DELETE
        // without a body the way a GET is.
        if (method != "GET" && method != "POST" && method != "HEAD")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        const CURLcode result = net::performTransfer(multi, easy, shared->cancelled);
        long httpStatus = 0;
        char* contentType = nullptr;
        // Read before the easy handle is freed, since contentType points into memory that the
        // handle owns.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &httpStatus);
        curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &contentType);
        {
            std::lock_guard guard(shared->mutex);
            Answer& answer = shared->answer;
            answer.httpStatus = httpStatus;
            if (contentType) answer.contentType = contentType;
            // The specific causes come first: an oversized answer and an unreadable body file both
            // end as libcurl errors that the general branch would turn into kStatusNetwork. A 404
            // is no failure here: status stays kStatusOK and httpStatus tells the client. A 302
            // becomes kStatusNetworkRedirect.
            if (context.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
                answer.status = kStatusNetworkTooLarge;
            else if (context.reader.failed)
                answer.status = kStatusNetworkBodyFile;
            else if (result == CURLE_OPERATION_TIMEDOUT)
                answer.status = kStatusTimedOut;
            else if (result != CURLE_OK)
                answer.status = kStatusNetwork;
            else if (httpStatus >= 300 && httpStatus < 400)
                answer.status = kStatusNetworkRedirect;
            // A failed request hands over no partial body, but keeps httpStatus and contentType.
            if (answer.status != kStatusOK) answer.body.clear();
            shared->done = true;
        }
        curl_easy_cleanup(easy);
        // Freed only now because libcurl does not copy the list and uses it during the transfer.
        curl_slist_free_all(headerList);
        // The error's kind only: the address may carry tokens.
        if (result != CURLE_OK && !shared->cancelled)
            logf(LogLevel::Info, "https request failed: %s", curl_easy_strerror(result));
        signal();
    });
    return kStatusOK;
}

// Runs on the loop; the client may cancel or destroy the request from a
// callback, so nothing of `this` is touched after one unless still live.
void HttpRequest::deliver() {
    std::shared_ptr<Shared> shared = shared_;
    bool progressChanged, done;
    uint64_t sent, total;
    {
        std::lock_guard guard(shared->mutex);
        shared->deliveryPending = false;
        // Taking the flag merges the changes since the last turn into one progress call with the
        // newest count.
        progressChanged = std::exchange(shared->progressChanged, false);
        sent = shared->sent;
        total = shared->total;
        done = shared->done;
    }
    if (finished_ || shared->cancelled) return;
    if (progressChanged && progress_) {
        // A local copy, because cancel() inside the callback clears progress_ while it runs.
        Progress progress = progress_;
        progress(sent, total);
        if (shared->cancelled) return;
    }
    if (!done) return;
    // The wait is short: after setting done the worker only cleans up, may log and signals. That
    // last signal can post one more turn, which stops at the finished_ test above.
    if (shared->thread.joinable()) shared->thread.join();
    // Set before the completion runs, so running() is already false inside it and nothing of the
    // object is needed afterwards.
    finished_ = true;
    queue_->holdVirtualClock(false);
    Answer answer;
    {
        std::lock_guard guard(shared->mutex);
        // Copied out so that the completion runs without the mutex held.
        answer = shared->answer;
    }
    if (completion_) {
        Completion completion = completion_;
        completion(answer);
    }
}

// Also runs from the destructor, and after a normal completion, where the thread is already joined
// and only the multi handle is left to free.
void HttpRequest::cancel() {
    if (!shared_) return;
    net::stopTransfer(shared_->cancelled, shared_->mutex, shared_->multi, shared_->thread);
    if (queue_) {
        queue_->clear();
        queue_->holdVirtualClock(false);
    }
    if (started_) finished_ = true;
    progress_ = nullptr;
    completion_ = nullptr;
}

} // namespace plat
