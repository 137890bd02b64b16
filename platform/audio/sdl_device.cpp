/*
 * Plays through SDL's callback: each stream opens its own device, and SDL's audio thread pulls
 * frames from the stream's core straight into SDL's buffer. Control calls change the core under
 * SDL's device lock, then pause or unpause the device. A registry outside the streams maps SDL's
 * device ids to them, so that a removal event can mark the right stream lost, and remembers the
 * default names to tell a real change from a repeated one. Opening enters a stream there and its
 * destructor takes it out before closing.
 */
#include "platform/audio/sdl_device.h"

#include "platform/audio/AudioDeviceEvents.h"
#include "platform/audio/StreamCore.h"
#include "platform/audio/sdl_session.h"
#include "platform/core/Log.h"

#include <SDL.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace plat {
namespace {

// Frames per SDL buffer: a power of two near 1/40 s.
Uint16 bufferFrames(int rate) {
    // Doubles until it reaches rate / 40: 44100 Hz asks for 1102 and gets 2048, 22050 Hz asks for
    // 551 and gets 1024. Low rates such as 8000 Hz stay at 256, and 4096 is the ceiling.
    Uint16 frames = 256;
    while (frames < 4096 && frames < rate / 40)
        frames *= 2;
    return frames;
}

// Leaves the callback null; the caller must set one, as SDL takes a null callback to mean that
// sound will be queued instead.
SDL_AudioSpec specFor(const AudioFormat& format) {
    SDL_AudioSpec spec{};
    spec.freq = format.rate;
    spec.format = format.sampleType == SampleType::int16 ? AUDIO_S16SYS : AUDIO_F32SYS;
    spec.channels = Uint8(format.channels);
    spec.samples = bufferFrames(format.rate);
    return spec;
}

void silenceCallback(void*, Uint8* stream, int len) {
    SDL_memset(stream, 0, size_t(len));
}

// The name of a direction's default device; empty when SDL cannot tell.
std::string defaultDeviceName(bool capture) {
    char* name = nullptr;
    SDL_AudioSpec spec{};
    // SDL allocates the name and leaves freeing it to the caller, hence the copy below.
    if (SDL_GetDefaultAudioInfo(&name, &spec, capture ? 1 : 0) != 0 || !name) return {};
    std::string copy = name;
    SDL_free(name);
    return copy;
}

class SdlStream;

// The open streams by SDL's device id, so that a removal finds its stream,
// and the default names last told. Main thread and stream lifetimes only.
struct SdlRegistry {
    std::mutex mutex;
    std::map<SDL_AudioDeviceID, SdlStream*> streams;
    // Index 0 is the output, 1 the input, here and in defaultsKnown.
    std::string defaults[2];
    // Tells a default not yet asked for from one whose name is empty.
    bool defaultsKnown[2] = {false, false};
};
SdlRegistry& registry() {
    static SdlRegistry r;
    return r;
}

// Notes both default devices, so that the first change can be told.
void rememberDefaults() {
    for (int d = 0; d < 2; ++d) {
        // SDL is asked before the lock is taken, so the registry is not held during the query.
        std::string name = defaultDeviceName(d == 1);
        std::lock_guard lock(registry().mutex);
        registry().defaults[d] = std::move(name);
        registry().defaultsKnown[d] = true;
    }
}

class SdlStream final : public AudioStream {
  public:
    SdlStream(std::shared_ptr<SdlAudioSession> session, StreamConfig config)
        : session_(std::move(session)), core_(std::move(config)) {}

    ~SdlStream() override {
        if (device_ == 0) return;
        {
            // Once the entry is gone, a removal event can no longer reach this stream. The lock
            // ends before the close, which may wait for the callback.
            std::lock_guard lock(registry().mutex);
            registry().streams.erase(device_);
        }
        // Closing waits for a running callback to return.
        SDL_CloseAudioDevice(device_);
    }

    bool open() {
        SDL_AudioSpec want = specFor(core_.format());
        want.callback = &SdlStream::callback;
        want.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device_ != 0) {
            // Noted now because after a removal the default may already be another device; the
            // removal event reports this name.
            name_ = defaultDeviceName(false);
            std::lock_guard lock(registry().mutex);
            // A plain pointer, valid until the destructor erases it. The device is still paused at
            // this point, as SDL opens it.
            registry().streams[device_] = this;
            return true;
        }
        logf(LogLevel::Warning, "audio: cannot open the SDL output: %s", SDL_GetError());
        return false;
    }

    bool lost() const override { return lost_.load(); }
    // The device went: SDL calls the callback no more.
    void markLost() { lost_ = true; }
    const std::string& deviceName() const { return name_; }

    const AudioFormat& format() const override { return core_.format(); }
    StreamState state() const override { return core_.state(); }
    uint64_t framesPlayed() const override { return core_.framesPlayed(); }

    Status start() override {
        // The callback uses the core under the same lock, so it never sees a half made change. The
        // device is unpaused afterwards, so that the first pull finds the core started.
        SDL_LockAudioDevice(device_);
        core_.start();
        SDL_UnlockAudioDevice(device_);
        SDL_PauseAudioDevice(device_, 0);
        return kAudioOK;
    }

    void pause() override {
        SDL_LockAudioDevice(device_);
        bool paused = core_.pause();
        SDL_UnlockAudioDevice(device_);
        // Only when the core really went from playing to paused; otherwise the device is left as
        // it was.
        if (paused) SDL_PauseAudioDevice(device_, 1);
    }

    void resume() override {
        SDL_LockAudioDevice(device_);
        bool resumed = core_.resume();
        SDL_UnlockAudioDevice(device_);
        if (resumed) SDL_PauseAudioDevice(device_, 0);
    }

    void stop() override {
        SDL_LockAudioDevice(device_);
        core_.stop();
        SDL_UnlockAudioDevice(device_);
        SDL_PauseAudioDevice(device_, 1);
    }

  private:
    // On SDL's audio thread, with the device locked.
    static void callback(void* userdata, Uint8* out, int len) {
        auto* self = static_cast<SdlStream*>(userdata);
        const size_t frameBytes = self->core_.format().bytesPerFrame();
        const size_t frames = size_t(len) / frameBytes;
        self->core_.render(out, frames, StreamCore::EndTiming::nextPull);
        // SDL does not clear the buffer beforehand, so bytes past the last whole frame would be
        // noise: 4099 bytes at 4 per frame hold 1024 frames and 3 bytes to zero.
        SDL_memset(out + frames * frameBytes, 0, size_t(len) - frames * frameBytes);
    }

    std::shared_ptr<SdlAudioSession> session_;
    StreamCore core_;
    SDL_AudioDeviceID device_ = 0;
    std::string name_;
    // Atomic because the thread that handles the removal and the one that asks may differ.
    std::atomic<bool> lost_{false};
};

class SdlAudioDevice final : public AudioDevice {
  public:
    SdlAudioDevice() : session_(std::make_shared<SdlAudioSession>()) {
        if (session_->ok()) rememberDefaults();
    }

    std::string name() const override { return "sdl"; }

    DeviceState state() override {
        if (!session_->ok() || SDL_GetCurrentAudioDriver() == nullptr) return DeviceState::missing;
        // Open and close the default output, silent and paused, to see
        // whether it can be had.
        SDL_AudioSpec want = specFor(AudioFormat{});
        want.callback = &silenceCallback;
        // Any change of format is allowed, so the answer depends on whether the device opens and
        // not on whether it matches the spec.
        SDL_AudioDeviceID probe =
            SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, SDL_AUDIO_ALLOW_ANY_CHANGE);
        if (probe != 0) {
            SDL_CloseAudioDevice(probe);
            return DeviceState::ready;
        }
        // With the open refused, an empty list means missing; listed devices, or an unknown count,
        // mean busy.
        return listsNoOutput() ? DeviceState::missing : DeviceState::busy;
    }

    Status openStream(const StreamConfig& config, std::unique_ptr<AudioStream>& out) override {
        out.reset();
        if (!config.format.valid() || !config.render) return kAudioParam;
        if (!session_->ok() || SDL_GetCurrentAudioDriver() == nullptr) return kAudioNoDevice;
        auto stream = std::make_unique<SdlStream>(session_, config);
        if (!stream->open()) return listsNoOutput() ? kAudioNoDevice : kAudioDeviceUnavailable;
        out = std::move(stream);
        return kAudioOK;
    }

  private:
    // Asked only after an open failed: some drivers list no device (or answer
    // -1, unknown) and still open their default output.
    static bool listsNoOutput() { return SDL_GetNumAudioDevices(0) == 0; }

    // Streams take a share of it, so they may outlive this object.
    std::shared_ptr<SdlAudioSession> session_;
};

} // namespace

std::unique_ptr<AudioDevice> makeSdlAudioDevice() {
    return std::make_unique<SdlAudioDevice>();
}

void forwardSdlAudioDeviceEvent(bool added, bool capture, uint32_t which) {
    const AudioDirection direction = capture ? AudioDirection::input : AudioDirection::output;
    std::string name;
    if (added) {
        // An addition gives an index into SDL's list, valid for this lookup; when SDL has no name
        // for it the event carries an empty one.
        if (const char* listed = SDL_GetAudioDeviceName(int(which), capture ? 1 : 0)) name = listed;
    } else {
        // The lock is held while the stream is used: its destructor needs the same lock to erase
        // the entry and so cannot get past that point meanwhile. Only outputs are registered, so
        // the removal of an input, or of an id no stream holds, is posted without a name.
        std::lock_guard lock(registry().mutex);
        auto found = registry().streams.find(SDL_AudioDeviceID(which));
        if (!capture && found != registry().streams.end()) {
            found->second->markLost();
            name = found->second->deviceName();
        }
    }
    logf(LogLevel::Info, "audio: %s device %s \"%s\"", capture ? "input" : "output",
         added ? "added" : "removed", name.c_str());
    // Posted with the registry unlocked, since an observer may open or drop a stream and both lock
    // it.
    postAudioDeviceEvent(
        {added ? AudioDeviceChange::added : AudioDeviceChange::removed, direction, name});

    std::string now = defaultDeviceName(capture);
    bool changed = false;
    {
        std::lock_guard lock(registry().mutex);
        SdlRegistry& r = registry();
        const int d = capture ? 1 : 0;
        // The first answer for a direction is only noted. After that a different name counts:
        // "Speakers" then "Headset" is posted, "Speakers" twice is not.
        changed = r.defaultsKnown[d] && r.defaults[d] != now;
        r.defaults[d] = now;
        r.defaultsKnown[d] = true;
    }
    if (changed)
        postAudioDeviceEvent({AudioDeviceChange::defaultChanged, direction, std::move(now)});
}

bool sdlFindsAudioOutput() {
    // The temporary holds SDL audio for the length of this call only; if nobody else holds it, SDL
    // shuts it down again.
    return SdlAudioDevice().state() != DeviceState::missing;
}

} // namespace plat
