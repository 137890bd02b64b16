#pragma once
// Sound in from the microphone: the program's one capture service. A capture
// stream is opened at the caller's format (rate, channels, sample type) and,
// once started, keeps what the device captured in a queue that the caller
// takes from on its own thread, oldest frames first; when the caller falls
// behind by more than the queue holds, the oldest frames are dropped. In the
// callback mode it hands the frames instead, in buffers of a fixed I/O size,
// to a callback on the thread they arrive on (SDL's, or the caller's pump
// for the headless sources), allocating nothing there.
//
// Sources: "null" (silence at the clock's pace), "wav" (a sound file at the
// clock's pace, then silence: the headless microphone the tests feed) and
// SDL2's capture device. Which one runs is chosen by chooseCaptureDevice().

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

class Clock;

// The callback mode's callback: `frames` frames of the stream's format.
using CaptureCallback = void (*)(void* context, const void* data, size_t frames);

// Gathers frames into buffers of the I/O size and hands each full one to
// the callback. configure allocates (before capture); feed does not. The
// caller keeps it to one thread at a time.
class CaptureDelivery {
  public:
    void configure(size_t frameBytes, size_t ioFrames, CaptureCallback callback, void* context);
    bool active() const { return callback_ != nullptr; }
    void feed(const void* data, size_t frames);
    // Drops a buffer not yet full.
    void clear() { filled_ = 0; }

  private:
    size_t frameBytes_ = 0;
    size_t ioFrames_ = 0;
    CaptureCallback callback_ = nullptr;
    void* context_ = nullptr;
    std::vector<std::byte> buffer_;
    size_t filled_ = 0; // frames in the buffer
};

class CaptureStream {
  public:
    virtual ~CaptureStream() = default;

    virtual const AudioFormat& format() const = 0;
    // Starts keeping what is captured; nothing captured before counts.
    virtual Status start() = 0;
    // Captures no more and drops what was kept.
    virtual void stop() = 0;
    virtual bool capturing() const = 0;
    // Frames waiting to be read.
    virtual size_t available() = 0;
    // Moves up to `frames` of the oldest frames waiting into `out` (room for
    // frames x channels samples) and answers how many.
    virtual size_t read(void* out, size_t frames) = 0;
    // The callback mode: from the next start on, what is captured goes to
    // `callback` in buffers of `ioFrames` frames instead of the queue (a
    // null callback: back to the queue). Before start; kAudioParam for 0
    // frames or a source that has no callback mode.
    virtual Status setCallback(size_t ioFrames, CaptureCallback callback, void* context) {
        (void)ioFrames, (void)callback, (void)context;
        return kAudioParam;
    }
    // A source without a thread of its own (the headless ones) makes the
    // frames due now and hands them over on the caller's thread; the others
    // do nothing here.
    virtual void pump() {}
};

class CaptureDevice {
  public:
    virtual ~CaptureDevice() = default;

    // "null", "wav" or "sdl".
    virtual std::string name() const = 0;
    // Whether there is an input to open.
    virtual DeviceState state() { return DeviceState::ready; }
    // A new stream, not capturing yet. kAudioParam for a format outside
    // AudioFormat's limits; kAudioNoDevice when there is no input at all,
    // kAudioDeviceUnavailable when it cannot be opened; the file's code
    // (kAudioFileNotFound, kAudioParam, kAudioIO) for a source file that
    // cannot be read. The device must outlive its streams.
    virtual Status openCapture(const AudioFormat& format, std::unique_ptr<CaptureStream>& out) = 0;
};

// The queue a stream keeps its frames in. Any thread: the device's thread
// pushes, the reader takes, under the queue's lock.
class CaptureQueue {
  public:
    CaptureQueue(size_t frameBytes, size_t capacityFrames);

    // Adds frames at the end, dropping the oldest beyond the capacity.
    void push(const void* data, size_t frames);
    size_t take(void* out, size_t frames);
    size_t size() const;
    void clear();
    size_t capacity() const { return capacity_; }

  private:
    const size_t frameBytes_;
    const size_t capacity_;
    mutable std::mutex mutex_;
    std::vector<std::byte> ring_;
    size_t head_ = 0;  // the oldest frame
    size_t count_ = 0; // frames held
};

// Seconds of sound a stream keeps for a reader that falls behind.
inline constexpr int kCaptureQueueSeconds = 2;

// The input for this run: DAUBERY_AUDIO_IN names it ("sdl", "null", or
// "wav:<file>" for the sound file source, "tone:<hz>" for a sine); without it, the null source while
// DAUBERY_TESTING is set and SDL otherwise. The headless sources read `clock`,
// which must outlive the device.
std::unique_ptr<CaptureDevice> chooseCaptureDevice(Clock& clock);

} // namespace plat
