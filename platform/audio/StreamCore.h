#pragma once
// The part of a stream every backend shares: its configuration, its state,
// the count of frames played, filling the device's buffer from the render
// function with silence after the sound, and the ended notice. The backend
// calls everything except the readers under its own device lock.

#include "platform/audio/AudioDevice.h"

#include <atomic>

namespace plat {

class StreamCore {
  public:
    // When a short render ends the stream: at once (a device that consumes
    // exactly what is due), or on the next pull (a device whose buffer still
    // has to play what was just given).
    enum class EndTiming : uint8_t { atOnce, nextPull };

    explicit StreamCore(StreamConfig config) : config_(std::move(config)) {}

    const AudioFormat& format() const { return config_.format; }
    StreamState state() const { return state_.load(); }
    uint64_t framesPlayed() const { return played_.load(); }

    // Each answers whether the state changed.
    bool start();
    bool pause();
    bool resume();
    bool stop();

    // Fills exactly `frames` frames at `out` and answers how many of them are
    // sound; the rest is silence (all of it unless playing).
    size_t render(void* out, size_t frames, EndTiming timing);

  private:
    void end();

    StreamConfig config_;
    std::atomic<StreamState> state_{StreamState::idle};
    std::atomic<uint64_t> played_{0};
    bool draining_ = false;
};

} // namespace plat
