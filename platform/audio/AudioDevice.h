#pragma once
// The output device the sound layer drives, and the streams it plays.
//
// A stream pulls its sound: the device calls the stream's render function on
// its own thread whenever it needs frames. When render gives fewer frames than
// asked, the source has run out; once those frames have been played the stream
// ends and posts an `ended` notice into its sink. Nothing else crosses threads.
//
// Backends: the null device (headless, on a plat::Clock), the WAV-file sink
// (the null device writing what it plays into files) and SDL2 audio. Which one
// runs is chosen at run time by chooseAudioDevice().

#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioNotice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat {

class Clock;

// Fills `out` with up to `frames` interleaved frames in the stream's format and
// answers how many it wrote; fewer than `frames` means there is no more sound.
// Runs on the device's thread and must not call the stream's own operations.
using AudioRender = std::function<size_t(void* out, size_t frames)>;

struct StreamConfig {
    AudioFormat format;
    AudioRender render;
    std::shared_ptr<AudioNoticeSink> notices; // may be null: no notices
    uint64_t tag = 0;                         // handed back in every notice
};

enum class StreamState : uint8_t {
    idle,    // opened, or stopped: nothing is pulled
    playing, // pulling frames
    paused,  // holds its place; start() or resume() goes on from there
    ended,   // the source ran out and its last frames were played
};

class AudioStream {
  public:
    virtual ~AudioStream() = default;

    virtual const AudioFormat& format() const = 0;
    virtual StreamState state() const = 0;
    // Frames of sound (not silence) played since the last start from idle or ended.
    virtual uint64_t framesPlayed() const = 0;

    // Starts pulling: from idle or ended with the count at 0, from paused where
    // it left off. When it returns, render may be called at any time.
    virtual Status start() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Back to idle. When it returns, render is not running and will not be called.
    virtual void stop() = 0;
    // The device the stream played on has gone: it plays nothing more, and
    // sound needs a new stream once a device is back.
    virtual bool lost() const { return false; }
};

// Whether the output can be used, as the sound layer reports it to the user.
enum class DeviceState : uint8_t {
    ready,
    missing, // there is no output device
    busy,    // a device exists but something else holds it
};

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    // "null", "wav" or "sdl".
    virtual std::string name() const = 0;
    virtual DeviceState state() = 0;
    // Who holds the device while it is busy; empty when nobody can tell.
    virtual std::string holderName() const { return {}; }

    // A new stream in the idle state. kAudioParam for a bad format or no render
    // function, kAudioNoDevice / kAudioDeviceUnavailable when the device is
    // missing / cannot be opened, kAudioFormatUnsupported for a format the
    // device refuses. The device must outlive its streams.
    virtual Status openStream(const StreamConfig& config, std::unique_ptr<AudioStream>& out) = 0;
};

// The device for this run: DAUBERY_AUDIO names it ("sdl", "null", or
// "wav:<folder>" for the WAV-file sink); without it, the null device while
// DAUBERY_TESTING is set and SDL otherwise. The headless devices run on `clock`
// with a thread of their own, so `clock` must outlive the device.
std::unique_ptr<AudioDevice> chooseAudioDevice(Clock& clock);

} // namespace plat
