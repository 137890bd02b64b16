#include "platform/audio/sdl_capture.h"

#include "platform/core/Log.h"

#include <SDL.h>

#include <atomic>

namespace plat {
namespace {

// Holds SDL's audio subsystem open while the device or any stream lives.
class SdlCaptureSession {
  public:
    SdlCaptureSession() : ok_(init()) {
        if (!ok_) logf(LogLevel::Warning, "audio: SDL audio unavailable: %s", SDL_GetError());
    }
    ~SdlCaptureSession() {
        if (ok_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlCaptureSession(const SdlCaptureSession&) = delete;
    SdlCaptureSession& operator=(const SdlCaptureSession&) = delete;
    bool ok() const { return ok_ && SDL_GetCurrentAudioDriver() != nullptr; }

  private:
    static bool init() {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    bool ok_;
};

class SdlCaptureStream final : public CaptureStream {
  public:
    SdlCaptureStream(std::shared_ptr<SdlCaptureSession> session, const AudioFormat& format)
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
        SDL_UnlockAudioDevice(device_);
        queue_.clear();
    }

    bool capturing() const override { return capturing_.load(); }
    size_t available() override { return queue_.size(); }
    size_t read(void* out, size_t frames) override { return queue_.take(out, frames); }

  private:
    // On SDL's audio thread.
    static void callback(void* userdata, Uint8* data, int len) {
        auto* self = static_cast<SdlCaptureStream*>(userdata);
        if (!self->capturing_.load()) return;
        self->queue_.push(data, size_t(len) / self->format_.bytesPerFrame());
    }

    std::shared_ptr<SdlCaptureSession> session_;
    const AudioFormat format_;
    CaptureQueue queue_;
    SDL_AudioDeviceID device_ = 0;
    std::atomic<bool> capturing_{false};
};

class SdlCaptureDevice final : public CaptureDevice {
  public:
    SdlCaptureDevice() : session_(std::make_shared<SdlCaptureSession>()) {}

    std::string name() const override { return "sdl"; }

    Status openCapture(const AudioFormat& format, std::unique_ptr<CaptureStream>& out) override {
        out.reset();
        if (!format.valid()) return kAudioParam;
        if (!session_->ok()) return kAudioNoDevice;
        auto stream = std::make_unique<SdlCaptureStream>(session_, format);
        if (!stream->open())
            return SDL_GetNumAudioDevices(1) == 0 ? kAudioNoDevice : kAudioDeviceUnavailable;
        out = std::move(stream);
        return kAudioOK;
    }

  private:
    std::shared_ptr<SdlCaptureSession> session_;
};

} // namespace

std::unique_ptr<CaptureDevice> makeSdlCaptureDevice() {
    return std::make_unique<SdlCaptureDevice>();
}

} // namespace plat
