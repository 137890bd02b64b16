#pragma once
// Notices from an audio device's thread to the thread that owns the streams.
// The device never touches its owner's objects: it posts a notice into a sink,
// and the owner reads the notices on its own thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace plat {

struct AudioNotice {
    enum class Kind : uint8_t {
        ended, // the stream's source ran out and everything it gave has been played
    };
    Kind kind = Kind::ended;
    uint64_t tag = 0;          // the value the stream was opened with
    uint64_t framesPlayed = 0; // frames of sound the stream played since its start
    bool operator==(const AudioNotice&) const = default;
};

// Receives notices on the device's thread; implementations must be thread-safe
// and must not block for long.
class AudioNoticeSink {
  public:
    virtual ~AudioNoticeSink() = default;
    virtual void post(const AudioNotice& notice) = 0;
};

// A locked mailbox: the device posts, the owner takes.
class AudioNoticeQueue final : public AudioNoticeSink {
  public:
    void post(const AudioNotice& notice) override;

    // Called after every post, on the posting thread (for example to wake a
    // run loop). Set it before any stream can post.
    void setWake(std::function<void()> wake);

    // Every notice posted so far, oldest first; the queue is left empty.
    std::vector<AudioNotice> take();
    // Waits until a notice is there or the time is up; true when one is.
    bool waitFor(std::chrono::milliseconds timeout);
    size_t size() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<AudioNotice> notices_;
    std::function<void()> wake_;
};

} // namespace plat
