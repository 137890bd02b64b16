#include "platform/audio/AudioNotice.h"

namespace plat {

void AudioNoticeQueue::post(const AudioNotice& notice) {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        notices_.push_back(notice);
        wake = wake_;
    }
    posted_.notify_all();
    if (wake) wake();
}

void AudioNoticeQueue::setWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

std::vector<AudioNotice> AudioNoticeQueue::take() {
    std::lock_guard lock(mutex_);
    std::vector<AudioNotice> taken(notices_.begin(), notices_.end());
    notices_.clear();
    return taken;
}

bool AudioNoticeQueue::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return posted_.wait_for(lock, timeout, [this] { return !notices_.empty(); });
}

size_t AudioNoticeQueue::size() const {
    std::lock_guard lock(mutex_);
    return notices_.size();
}

} // namespace plat
