/*
 * Runs one update check at a time: a worker thread tests whether the host can be reached, then the
 * main run loop fetches the address and parses the answer. Control goes from check() through
 * onReachability() and startRequest() to onStreamEvent(), and ends in finish() or terminate(). The
 * worker posts its result to queue_, tagged with a generation number, so a late result can be told
 * apart. A single timer is armed on opening and again after each read that brings bytes.
 * completed_ decides whether finish() still has to report a failure.
 */
#include "frameworks/upcheck/RUpdater.h"

#include "frameworks/upcheck/Upcheck.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/net/Reachability.h"

#include <system_error>

using plat::HttpReadStream;

const char* const kCFUCheckForUpdatesBeginNotificationName = "CFUCheckForUpdatesBeginNotification";
const char* const kCFUCheckForUpdatesCompletedNotificationName =
    "CFUCheckForUpdatesCompletedNotification";
const char* const kCFUCheckForUpdatesFailedNotificationName = "CFUCheckForUpdatesFailedNotification";
const char* const kCFUCheckForUpdatesTerminatedNotificationName =
    "CFUCheckForUpdatesTerminatedNotification";

namespace {

constexpr size_t kReadChunk = 8192;

} // namespace

// An address that parseHttpUrl cannot read is refused; for a loopback host the scheme is not
// looked at again.
bool RUpdater::isAllowedAddress(const std::string& address) {
    auto url = plat::parseHttpUrl(address);
    if (!url) return false;
    return url->scheme == "https" || plat::isLoopbackHost(url->host);
}

RUpdater& RUpdater::shared() {
    static RUpdater updater;
    return updater;
}

RUpdater::RUpdater() {
    // What the destructor uses must outlive it.
    plat::NotificationCenter::defaultCenter();
    plat::RunLoop::main();
}

RUpdater::~RUpdater() {
    if (stream_) finish();
    // The worker posts through a raw pointer to the queue, so it has to be joined before the queue
    // goes away.
    if (worker_.joinable()) worker_.join();
    queue_.reset();
}

plat::NotificationCenter& CFUNotificationCenter() {
    return plat::NotificationCenter::defaultCenter();
}

void RUpdater::post(const char* name, plat::ValueRef userInfo) {
    CFUNotificationCenter().post(name, object_, std::move(userInfo));
}

bool RUpdater::reachable(const std::string& address, std::chrono::milliseconds timeout) {
    auto url = plat::parseHttpUrl(address);
    return url && plat::isReachable(url->host, url->port, timeout);
}

int RUpdater::check(const std::string& address, const std::string& object) {
    // Waits for an earlier worker, for as long as its test still takes. Assigning to a joinable
    // std::thread would end the process, and the queue it posts to may be replaced below.
    if (worker_.joinable()) worker_.join();
    // A check still under way ends before the new one begins.
    if (stream_ || testing_) terminate();
    // Set only after terminate(), so the terminated notification of the earlier check still
    // carries the earlier object name.
    address_ = address;
    object_ = object;
    completed_ = false;
    answer_.clear();
    if (!queue_ || &queue_->loop() != &plat::RunLoop::main())
        queue_ = std::make_unique<plat::RunLoopQueue>(plat::RunLoop::main());
    queue_->clear();

    const uint64_t generation = ++generation_;
    testing_ = true;
    // The hold goes together with testing_: each place that sets testing_ back to false also
    // releases it.
    queue_->holdVirtualClock(true);
    try {
        plat::RunLoopQueue* queue = queue_.get();
        const std::chrono::milliseconds timeout = reachabilityTimeout;
        // Address, time-out and generation are copied, as the members may change on the main
        // thread while the worker runs.
        worker_ = std::thread([this, queue, address, generation, timeout] {
            bool ok = reachable(address, timeout);
            queue->post([this, generation, ok] { onReachability(generation, ok); });
        });
    } catch (const std::system_error&) {
        // No thread: the test runs here, and the request starts at once.
        testing_ = false;
        queue_->holdVirtualClock(false);
        if (reachable(address, reachabilityTimeout)) {
            startRequest();
        } else {
            post(kCFUCheckForUpdatesFailedNotificationName);
        }
        return 1;
    }
    return 0;
}

void RUpdater::onReachability(uint64_t generation, bool ok) {
    if (generation != generation_ || !testing_) return; // a check that was cancelled
    testing_ = false;
    queue_->holdVirtualClock(false);
    if (!ok) {
        plat::logf(plat::LogLevel::Info, "update check: the network is not reachable");
        post(kCFUCheckForUpdatesFailedNotificationName);
        return;
    }
    post(kCFUCheckForUpdatesBeginNotificationName);
    completed_ = false;
    startRequest();
}

// Each early return posts the failed notification itself, because no timer is armed yet that could
// end the check later.
void RUpdater::startRequest() {
    answer_.clear();
    if (stream_) terminate();
    if (!isAllowedAddress(address_)) {
        plat::logf(plat::LogLevel::Warning, "update check: refusing an address that is not https");
        post(kCFUCheckForUpdatesFailedNotificationName);
        return;
    }
    HttpReadStream::Options options;
    options.maxBytes = kCFUMaxAnswerBytes;
    stream_ = HttpReadStream::create(address_, options);
    if (!stream_) {
        post(kCFUCheckForUpdatesFailedNotificationName);
        return;
    }
    stream_->setClient([this](HttpReadStream::Event event) { onStreamEvent(event); });
    if (stream_->open(plat::RunLoop::main()) != plat::kStatusOK) {
        stopStream();
        post(kCFUCheckForUpdatesFailedNotificationName);
        return;
    }
    armTimeout(firstTimeout);
}

// Replaces the running timer instead of adding one; otherwise the older deadline would still fire
// and end the request. With 10 s armed at second 0 and bytes read at second 3, the deadline moves
// to second 53.
void RUpdater::armTimeout(plat::Clock::Micros after) {
    plat::RunLoop& loop = plat::RunLoop::main();
    if (timer_) {
        timer_->invalidate();
        loop.removeTimer(timer_);
    }
    timer_ = std::make_shared<plat::RunLoopTimer>(loop.now() + after, plat::Clock::Micros{0},
                                                  [this](plat::RunLoopTimer&) {
                                                      plat::logf(plat::LogLevel::Info,
                                                                 "update check: timed out");
                                                      finish();
                                                  });
    loop.addTimer(timer_, plat::kCommonModes);
}

std::optional<plat::Clock::Micros> RUpdater::timeoutDeadline() const {
    if (!timer_ || !timer_->isValid()) return std::nullopt;
    return timer_->nextFire();
}

void RUpdater::onStreamEvent(HttpReadStream::Event event) {
    switch (event) {
    case HttpReadStream::Event::OpenCompleted:
        return;
    case HttpReadStream::Event::HasBytesAvailable: {
        uint8_t buffer[kReadChunk];
        long n = stream_->read(buffer, sizeof buffer);
        // Above 0 bytes arrived, 0 is the end of the answer and -1 an error. Another negative
        // value changes nothing here: the next event or the timer decides.
        if (n > 0) {
            answer_.insert(answer_.end(), buffer, buffer + n);
            armTimeout(readTimeout);
        } else if (n == 0) {
            parse();
            finish();
        } else if (n == -1) {
            finish();
        }
        return;
    }
    case HttpReadStream::Event::EndEncountered:
        // parse() has to come first, since it sets completed_; finish() would otherwise post a
        // failure for a good answer.
        parse();
        finish();
        return;
    case HttpReadStream::Event::ErrorOccurred:
        finish();
        return;
    }
}

// The answer is only ever read as an XML property list.
void RUpdater::parse() {
    auto read = plat::readPropertyList(answer_);
    if (read.value && read.format == plat::PropertyListFormat::XML &&
        read.value->is(plat::ValueKind::Dictionary)) {
        completed_ = true;
        post(kCFUCheckForUpdatesCompletedNotificationName, read.value->deepCopy());
    } else {
        plat::logf(plat::LogLevel::Info, "update check: the answer is not a dictionary");
    }
    answer_.clear();
}

void RUpdater::stopStream() {
    if (timer_) {
        timer_->invalidate();
        plat::RunLoop::main().removeTimer(timer_);
        timer_.reset();
    }
    if (stream_) {
        stream_->close();
        // Destroyed on a later turn: this may run inside the stream's own callback.
        std::shared_ptr<HttpReadStream> retired(std::move(stream_));
        if (queue_) queue_->post([retired] {});
    }
}

void RUpdater::finish() {
    // Makes a second call silent: stopStream() has cleared both members by then, so a request
    // reports its failure at most once.
    if (!stream_ && !timer_) return;
    stopStream();
    if (!completed_) post(kCFUCheckForUpdatesFailedNotificationName);
}

void RUpdater::terminate() {
    ++generation_; // a worker's answer still to come is ignored
    if (testing_) {
        testing_ = false;
        if (queue_) queue_->holdVirtualClock(false);
    }
    stopStream();
    post(kCFUCheckForUpdatesTerminatedNotificationName);
}

int CFUCheckForUpdates(const std::string& address, const std::string& object) {
    return RUpdater::shared().check(address, object);
}

void CFUTerminateCheckForUpdates() { RUpdater::shared().terminate(); }

extern "C" int CFUCheckForUpdatesNamed(const char* address, const char* object) {
    // Building a std::string from a null pointer is undefined, so null becomes an empty string.
    return CFUCheckForUpdates(address ? address : "", object ? object : "");
}

extern "C" void CFUTerminateCheckForUpdatesNamed() { CFUTerminateCheckForUpdates(); }
