/*
 * Records through SDL's audio thread: its callback hands each block either to the fixed-size
 * delivery, when one is set, or to a queue that read() empties from the caller's side. An atomic
 * flag decides whether blocks are kept at all, and SDL's device lock guards the delivery while it
 * is set up or cleared. A stream is opened once, then started and stopped; the callback mode can
 * be chosen only while it is stopped. Device and streams share the session that holds SDL audio
 * open.
 */
#include "platform/audio/sdl_capture.h"

#include "platform/audio/sdl_session.h"
#include "platform/core/Log.h"

#include <SDL.h>

#include <atomic>

namespace plat {
namespace {

class SdlCaptureStream final : public CaptureStream {
  public:
    SdlCaptureStream(std::shared_ptr<SdlAudioSession> session, const AudioFormat& format)
        : session_(std::move(session)), format_(format),
          queue_(format.bytesPerFrame(), size_t(format.rate) * kCaptureQueueSeconds) {}

    ~SdlCaptureStream() override {
        // Closing waits for a running callback to return.
        if (device_ != 0) SDL_CloseAudioDevice(device_);
    }

    bool open() {
        SDL_AudioSpec want{};
        want.freq = format_.rate;
        want.format = format_.sampleType == SampleType::int16 ? AUDIO_S16SYS : AUDIO_F32SYS;
        want.channels = Uint8(format_.channels);
        want.samples = 1024;
        // SDL keeps the plain pointer to this object, so the stream must stay where it is until
        // the device is closed.
        want.callback = &SdlCaptureStream::callback;
        want.userdata = this;
        // No changes allowed: SDL converts to the asked format.
        device_ = SDL_OpenAudioDevice(nullptr, 1, &want, nullptr, 0);
        if (device_ == 0)
            logf(LogLevel::Warning, "audio: cannot open the microphone: %s", SDL_GetError());
        return device_ != 0;
    }

    const AudioFormat& format() const override { return format_; }

    Status start() override {
        // Frames of an earlier capture go first, and the flag is set before the device runs; the
        // other way round the callback could throw away the first blocks.
        queue_.clear();
        capturing_ = true;
        SDL_PauseAudioDevice(device_, 0);
        return kAudioOK;
    }

    void stop() override {
        SDL_PauseAudioDevice(device_, 1);
        // Past this lock no callback runs: nothing more is kept.
        SDL_LockAudioDevice(device_);
        capturing_ = false;
        delivery_.clear();
        SDL_UnlockAudioDevice(device_);
        // Outside the lock, yet nothing refills the queue: a later callback sees the flag down and
        // returns.
        queue_.clear();
    }

    Status setCallback(size_t ioFrames, CaptureCallback callback, void* context) override {
        // A null callback is accepted with any size; a real one needs at least one frame per
        // buffer.
        if ((callback && ioFrames == 0) || capturing_.load()) return kAudioParam;
        SDL_LockAudioDevice(device_);
        delivery_.configure(format_.bytesPerFrame(), ioFrames, callback, context);
        SDL_UnlockAudioDevice(device_);
        return kAudioOK;
    }

    bool capturing() const override { return capturing_.load(); }
    size_t available() override { return queue_.size(); }
    size_t read(void* out, size_t frames) override { return queue_.take(out, frames); }

  private:
    // On SDL's audio thread.
    static void callback(void* userdata, Uint8* data, int len) {
        auto* self = static_cast<SdlCaptureStream*>(userdata);
        if (!self->capturing_.load()) return;
        // From bytes to frames: 2048 bytes of 16-bit mono are 1024 frames.
        const size_t frames = size_t(len) / self->format_.bytesPerFrame();
        if (self->delivery_.active())
            self->delivery_.feed(data, frames);
        else
            self->queue_.push(data, frames);
    }

    // Each stream holds its own share, so SDL audio stays up for a stream that outlives the device
    // object.
    std::shared_ptr<SdlAudioSession> session_;
    const AudioFormat format_;
    CaptureQueue queue_;
    CaptureDelivery delivery_; // SDL's thread, or under the device lock
    // 0 means not opened; SDL does not give it to an opened device, and the destructor then closes
    // nothing.
    SDL_AudioDeviceID device_ = 0;
    std::atomic<bool> capturing_{false};
};

class SdlCaptureDevice final : public CaptureDevice {
  public:
    SdlCaptureDevice() : session_(std::make_shared<SdlAudioSession>()) {}

    std::string name() const override { return "sdl"; }
    DeviceState state() override {
        if (!session_->ok() || SDL_GetCurrentAudioDriver() == nullptr) return DeviceState::missing;
        return SDL_GetNumAudioDevices(1) > 0 ? DeviceState::ready : DeviceState::missing;
    }

    Status openCapture(const AudioFormat& format, std::unique_ptr<CaptureStream>& out) override {
        out.reset();
        if (!format.valid()) return kAudioParam;
        if (!session_->ok() || SDL_GetCurrentAudioDriver() == nullptr) return kAudioNoDevice;
        auto stream = std::make_unique<SdlCaptureStream>(session_, format);
        // A count of 0 means there is no microphone; a positive count, or -1 for unknown, is
        // reported as unavailable. The failed stream is dropped and `out` stays empty.
        if (!stream->open())
            return SDL_GetNumAudioDevices(1) == 0 ? kAudioNoDevice : kAudioDeviceUnavailable;
        out = std::move(stream);
        return kAudioOK;
    }

  private:
    std::shared_ptr<SdlAudioSession> session_;
};

} // namespace

std::unique_ptr<CaptureDevice> makeSdlCaptureDevice() {
    return std::make_unique<SdlCaptureDevice>();
}

} // namespace plat
