#include "platform/audio/AudioCapture.h"

#include "platform/audio/headless_capture.h"
#include "platform/audio/sdl_capture.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace plat {

void CaptureDelivery::configure(size_t frameBytes, size_t ioFrames, CaptureCallback callback,
                                void* context) {
    frameBytes_ = frameBytes;
    ioFrames_ = callback ? ioFrames : 0;
    callback_ = callback;
    context_ = context;
    buffer_.assign(frameBytes * ioFrames_, std::byte{0});
    filled_ = 0;
}

void CaptureDelivery::feed(const void* data, size_t frames) {
    if (!callback_ || ioFrames_ == 0) return;
    const auto* in = static_cast<const std::byte*>(data);
    while (frames > 0) {
        const size_t n = std::min(frames, ioFrames_ - filled_);
        std::memcpy(buffer_.data() + filled_ * frameBytes_, in, n * frameBytes_);
        filled_ += n;
        in += n * frameBytes_;
        frames -= n;
        if (filled_ == ioFrames_) {
            filled_ = 0;
            callback_(context_, buffer_.data(), ioFrames_);
        }
    }
}

CaptureQueue::CaptureQueue(size_t frameBytes, size_t capacityFrames)
    : frameBytes_(frameBytes), capacity_(std::max<size_t>(1, capacityFrames)),
      ring_(frameBytes * std::max<size_t>(1, capacityFrames)) {}

// The ring holds `count_` frames from `head_` on, wrapping at the capacity.
void CaptureQueue::push(const void* data, size_t frames) {
    const auto* in = static_cast<const std::byte*>(data);
    // Only the newest frames that fit can stay.
    if (frames > capacity_) {
        in += (frames - capacity_) * frameBytes_;
        frames = capacity_;
    }
    std::lock_guard lock(mutex_);
    const size_t overflow = count_ + frames > capacity_ ? count_ + frames - capacity_ : 0;
    head_ = (head_ + overflow) % capacity_;
    count_ -= overflow;
    size_t tail = (head_ + count_) % capacity_;
    size_t left = frames;
    while (left > 0) {
        const size_t run = std::min(left, capacity_ - tail);
        std::memcpy(ring_.data() + tail * frameBytes_, in, run * frameBytes_);
        in += run * frameBytes_;
        left -= run;
        tail = (tail + run) % capacity_;
    }
    count_ += frames;
}

size_t CaptureQueue::take(void* out, size_t frames) {
    auto* to = static_cast<std::byte*>(out);
    std::lock_guard lock(mutex_);
    const size_t n = std::min(frames, count_);
    size_t left = n;
    while (left > 0) {
        const size_t run = std::min(left, capacity_ - head_);
        std::memcpy(to, ring_.data() + head_ * frameBytes_, run * frameBytes_);
        to += run * frameBytes_;
        left -= run;
        head_ = (head_ + run) % capacity_;
    }
    count_ -= n;
    return n;
}

size_t CaptureQueue::size() const {
    std::lock_guard lock(mutex_);
    return count_;
}

void CaptureQueue::clear() {
    std::lock_guard lock(mutex_);
    head_ = count_ = 0;
}

std::unique_ptr<CaptureDevice> chooseCaptureDevice(Clock& clock) {
    const char* named = std::getenv("DAUBERY_AUDIO_IN");
    const char* testing = std::getenv("DAUBERY_TESTING");
    std::string_view choice = named && *named ? named : (testing && *testing ? "null" : "sdl");

    constexpr std::string_view kWavPrefix = "wav:";
    if (choice.starts_with(kWavPrefix) && choice.size() > kWavPrefix.size())
        return std::make_unique<HeadlessCaptureDevice>(
            clock, std::filesystem::path(choice.substr(kWavPrefix.size())));
    constexpr std::string_view kTonePrefix = "tone:";
    if (choice.starts_with(kTonePrefix)) {
        const std::string hz(choice.substr(kTonePrefix.size()));
        char* end = nullptr;
        const double frequency = std::strtod(hz.c_str(), &end);
        if (end && *end == 0 && frequency > 0 && frequency < 20000)
            return std::make_unique<HeadlessCaptureDevice>(clock, frequency);
    }
    if (choice == "null") return std::make_unique<HeadlessCaptureDevice>(clock);
    if (choice != "sdl")
        logf(LogLevel::Warning, "audio: unknown DAUBERY_AUDIO_IN \"%.*s\", using SDL",
             int(choice.size()), choice.data());
    return makeSdlCaptureDevice();
}

} // namespace plat
