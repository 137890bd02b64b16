/*
 * Runs the Glyphrun tool as a separate process and serves it over a named connection. run starts
 * it through launch; the tool then asks for its start index and the cache, announces fonts and
 * sends images, which go to the container. If it dies on an announced font, toolEnded reports that
 * font and launches the tool again one font further on; otherwise finish ends the run and wakes
 * the waiting callers. mutex_ guards the run's state and is released before the delegate, the
 * container or launch is called.
 */
#include "text/fonts/RFontImageConsumer.h"

#include "platform/core/Log.h"
#include "platform/text/FontImage.h"
#include "platform/text/FontImageProtocol.h"

#include <unistd.h>

namespace Pictorion {

namespace fi = plat::fontimage;
using plat::Value;
using plat::ValueKind;
using plat::ValueRef;

namespace {

// Each launch after a crash starts one font later, so a run ends after at
// most one launch per font; this bounds a tool that keeps failing early.
constexpr unsigned kMaxLaunches = 4096;

// A missing key or a value of another kind gives an empty string.
std::string stringAt(const Value& d, const char* key) {
    const ValueRef v = d.get(key);
    const plat::StringRef* s = v ? v->asString() : nullptr;
    return s && *s ? (*s)->utf8() : std::string();
}

std::optional<uint32_t> indexAt(const Value& d) {
    const ValueRef v = d.get(fi::kIndex);
    if (!v || !v->is(ValueKind::Integer)) return std::nullopt;
    const int64_t n = *v->asInteger();
    // Refused before the cast could wrap it: 4294967296 would become 0, which is a possible font
    // index.
    if (n < 0 || n > int64_t(UINT32_MAX)) return std::nullopt;
    return uint32_t(n);
}

ValueRef answer(const char* message, const char* key, ValueRef value) {
    return Value::dictionary({{fi::kMessage, Value::string(message)}, {key, std::move(value)}});
}

} // namespace

std::unique_ptr<RFontImageConsumer> RFontImageConsumer::Create(RLoadTaskDelegate* delegate,
                                                               ImageSink container,
                                                               CacheSource cacheContainer,
                                                               std::filesystem::path toolPath,
                                                               std::chrono::milliseconds watchdog) {
    // The process id keeps the names of programs running side by side apart; launch passes the
    // same name to the tool.
    std::string name = std::string(fi::kConnectionPrefix) + std::to_string(::getpid());
    std::unique_ptr<RFontImageConsumer> consumer(new RFontImageConsumer(
        delegate, std::move(container), std::move(cacheContainer), std::move(toolPath), name,
        watchdog));
    plat::Status status = plat::kStatusOK;
    // Listening needs the finished object as its receiver, so the connection is set after
    // construction. On failure the consumer is destroyed and the caller gets null.
    consumer->connection_ = plat::ToolConnection::listen(name, *consumer, &status);
    if (!consumer->connection_) {
        plat::logf(plat::LogLevel::Warning, "font images: no connection \"%s\" (%d)",
                   name.c_str(), status);
        return nullptr;
    }
    return consumer;
}

RFontImageConsumer::RFontImageConsumer(RLoadTaskDelegate* delegate, ImageSink container,
                                       CacheSource cache, std::filesystem::path toolPath,
                                       std::string name, std::chrono::milliseconds watchdog)
    : delegate_(delegate), container_(std::move(container)), cacheContainer_(std::move(cache)),
      toolPath_(std::move(toolPath)), name_(std::move(name)), watchdog_(watchdog) {}

RFontImageConsumer::~RFontImageConsumer() {
    // The connection's thread calls back into this object: it ends first,
    // before the pointer to the connection changes.
    if (connection_) connection_->close();
    connection_.reset();
}

void RFontImageConsumer::run() {
    {
        std::lock_guard lock(mutex_);
        // Also turns down a run that broke off, since finish leaves isInProgress_ set for it.
        if (isInProgress_ || fillSuccessed_) return;
        isInProgress_ = true;
        ended_ = false;
        restart_ = false;
        launches_ = 0;
    }
    launch();
}

void RFontImageConsumer::launch() {
    {
        std::lock_guard lock(mutex_);
        // An announcement belongs to one process; a leftover would blame its font for the death of
        // the next one.
        announced_ = false;
        ++launches_;
    }
    if (toolPath_.empty() || ::access(toolPath_.c_str(), X_OK) != 0) {
        plat::logf(plat::LogLevel::Info, "font images: Glyphrun cannot be launched");
        // Told before finish wakes the waiting threads, so the loader's attempt to save its cache
        // is over by then. The endings in toolMessage and toolEnded keep the same order.
        if (delegate_) delegate_->ProvidingStopped();
        finish(false);
        return;
    }
    // A tool that cannot start ends the run through toolEnded.
    connection_->spawn(toolPath_, {name_});
}

void RFontImageConsumer::finish(bool succeeded) {
    std::lock_guard lock(mutex_);
    fillSuccessed_ = succeeded;
    // A run that broke off stays in progress, so that it is not started
    // again, but ends every wait.
    isInProgress_ = !succeeded;
    ended_ = true;
    changed_.notify_all();
}

void RFontImageConsumer::waitForSuccess() {
    std::unique_lock lock(mutex_);
    // Returns at once if no run was started. ended_ is what releases the wait after a run that
    // broke off, which still counts as in progress.
    changed_.wait(lock, [&] { return fillSuccessed_ || !isInProgress_ || ended_; });
}

bool RFontImageConsumer::fillSuccessed() const {
    std::lock_guard lock(mutex_);
    return fillSuccessed_;
}

bool RFontImageConsumer::isInProgress() const {
    std::lock_guard lock(mutex_);
    return isInProgress_;
}

void RFontImageConsumer::crashedOn(uint32_t index, const std::string& name) {
    {
        std::lock_guard lock(mutex_);
        // The next process asks for this index: after a crash on font 7 it starts at 8. Clearing
        // announced_ keeps toolEnded from reporting the same crash again when the tool has already
        // sent it.
        startFontIndex_ = index + 1;
        announced_ = false;
        // Only asks for the relaunch; toolEnded does it once the process has ended.
        restart_ = true;
    }
    plat::logf(plat::LogLevel::Warning, "font images: Glyphrun crashed on font %u \"%s\"",
               unsigned(index), name.c_str());
    if (delegate_) delegate_->FontFailed(index, name);
}

// Requests for the start index and the cache get an answer; other messages return null.
// Announcements and failure reports without a valid index are ignored.
ValueRef RFontImageConsumer::toolMessage(const Value& message) {
    const std::string kind = stringAt(message, fi::kMessage);
    if (kind == fi::kStartFontIndex) {
        std::lock_guard lock(mutex_);
        return answer(fi::kStartFontIndex, fi::kIndex, Value::integer(startFontIndex_));
    }
    if (kind == fi::kCacheContainer) {
        // A copy: only the loader changes the cache.
        ValueRef cache = cacheContainer_ ? cacheContainer_() : nullptr;
        return answer(fi::kCacheContainer, fi::kCache, cache ? cache : Value::dictionary());
    }
    if (kind == fi::kProvidingWillStart) {
        std::lock_guard lock(mutex_);
        fillSuccessed_ = false;
        return nullptr;
    }
    if (kind == fi::kWillRenderFont) {
        const auto index = indexAt(message);
        if (!index) return nullptr;
        {
            std::lock_guard lock(mutex_);
            announced_ = true;
            announcedIndex_ = *index;
            announcedName_ = stringAt(message, fi::kFontName);
        }
        // Set after the announcement is stored, so that toolEnded knows the font if the watchdog
        // ends the tool.
        connection_->setWatchdog(watchdog_);
        return nullptr;
    }
    if (kind == fi::kAddFontImageData) {
        const ValueRef image = message.get(fi::kImage);
        connection_->setWatchdog(std::chrono::milliseconds(0));
        {
            std::lock_guard lock(mutex_);
            // The font is done, even if its image is refused below, so a later death is not put
            // down to it.
            announced_ = false;
        }
        if (!image || !plat::fontImageIsValid(*image)) {
            plat::logf(plat::LogLevel::Warning, "font images: an image refused");
            return nullptr;
        }
        if (container_) container_(image);
        return nullptr;
    }
    if (kind == fi::kCorruptedFont) {
        const auto index = indexAt(message);
        // Unlike a crash, this leaves the start index and restart_ alone: the font is reported as
        // failed without asking for a relaunch.
        if (index && delegate_) delegate_->FontFailed(*index, stringAt(message, fi::kFontName));
        return nullptr;
    }
    if (kind == fi::kTaskDidCrash) {
        const auto index = indexAt(message);
        if (index) crashedOn(*index, stringAt(message, fi::kFontName));
        return nullptr;
    }
    if (kind == fi::kProvidingDidSucceed) {
        const ValueRef all = message.get(fi::kAllFromCache);
        // A missing or non-boolean flag counts as false, which makes the loader write its cache.
        const bool allFromCache = all && all->asBoolean().value_or(false);
        connection_->setWatchdog(std::chrono::milliseconds(0));
        plat::logf(plat::LogLevel::Info, "font images: Glyphrun done, %s",
                   allFromCache ? "all from cache" : "some drawn anew");
        if (delegate_) delegate_->ProvidingFinished(allFromCache);
        {
            std::lock_guard lock(mutex_);
            restart_ = false;
        }
        finish(true);
        return nullptr;
    }
    plat::logf(plat::LogLevel::Warning, "font images: unknown message \"%s\"", kind.c_str());
    return nullptr;
}

void RFontImageConsumer::toolEnded(const plat::ToolEnd& end) {
    connection_->setWatchdog(std::chrono::milliseconds(0));
    bool announced = false;
    uint32_t index = 0;
    std::string name;
    {
        std::lock_guard lock(mutex_);
        // The tool's end after a success comes through here too and must not start it again.
        if (fillSuccessed_ || !isInProgress_ || ended_) return;
        announced = announced_ && end.started && end.bySignal;
        index = announcedIndex_;
        name = announcedName_;
    }
    // Ended by a signal (its own or the watchdog's) on an announced font:
    // a crash on that font.
    if (announced) crashedOn(index, name);
    bool again = false;
    {
        std::lock_guard lock(mutex_);
        // restart_ was set by crashedOn, either just above or on the tool's own crash message. If
        // font 12 ended the tool, startFontIndex_ is 13 and the new process goes on there. An exit
        // without a reported crash is not retried.
        again = restart_ && launches_ < kMaxLaunches;
        restart_ = false;
    }
    if (again) {
        launch();
        return;
    }
    plat::logf(plat::LogLevel::Info, "font images: Glyphrun ended without success");
    if (delegate_) delegate_->ProvidingStopped();
    finish(false);
}

} // namespace Pictorion
