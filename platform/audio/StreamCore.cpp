/*
 * Moves a stream between its states and fills each device buffer from the configured render
 * function. A render that gives fewer frames than asked marks the end of the sound: the stream
 * ends in that call or, through draining_, in the next one, and the notice posted then carries the
 * frames played.
 */
#include "platform/audio/StreamCore.h"

#include <cstring>

namespace plat {

bool StreamCore::start() {
    StreamState was = state_.load();
    if (was == StreamState::playing) return false;
    // Only a paused stream keeps its count; from idle or ended it starts again at zero.
    if (was != StreamState::paused) played_ = 0;
    draining_ = false;
    state_ = StreamState::playing;
    return true;
}

bool StreamCore::pause() {
    if (state_.load() != StreamState::playing) return false;
    state_ = StreamState::paused;
    return true;
}

bool StreamCore::resume() {
    if (state_.load() != StreamState::paused) return false;
    state_ = StreamState::playing;
    return true;
}

bool StreamCore::stop() {
    if (state_.load() == StreamState::idle) return false;
    draining_ = false;
    state_ = StreamState::idle;
    return true;
}

size_t StreamCore::render(void* out, size_t frames, EndTiming timing) {
    const size_t frameBytes = config_.format.bytesPerFrame();
    auto* bytes = static_cast<std::byte*>(out);
    if (state_.load() != StreamState::playing || draining_) {
        std::memset(bytes, 0, frames * frameBytes);
        if (draining_) end();
        return 0;
    }
    size_t got = config_.render(out, frames);
    // Without this cut the silence length below would wrap around.
    if (got > frames) got = frames;
    played_ += got;
    std::memset(bytes + got * frameBytes, 0, (frames - got) * frameBytes);
    if (got < frames) {
        if (timing == EndTiming::atOnce)
            end();
        else
            draining_ = true;
    }
    return got;
}

void StreamCore::end() {
    draining_ = false;
    state_ = StreamState::ended;
    if (config_.notices)
        config_.notices->post({AudioNotice::Kind::ended, config_.tag, played_.load()});
}

} // namespace plat
