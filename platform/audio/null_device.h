#pragma once
// The headless output: plays nothing, but consumes each playing stream's
// frames at the stream's rate as a plat::Clock moves. pump() pulls what is due
// up to the clock's now, so a test advances a VirtualClock and pumps; a
// headless run starts a thread that pumps by itself. As a test fake it can
// report the device missing or busy.

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioDeviceEvents.h"
#include "platform/core/runloop/Clock.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace plat {

class NullStream;

class NullAudioDevice : public AudioDevice {
  public:
    // Largest number of frames handed to one render call.
    static constexpr size_t kPeriodFrames = 1024;

    explicit NullAudioDevice(Clock& clock);
    ~NullAudioDevice() override;
    NullAudioDevice(const NullAudioDevice&) = delete;
    NullAudioDevice& operator=(const NullAudioDevice&) = delete;

    std::string name() const override { return "null"; }
    DeviceState state() override;
    std::string holderName() const override;
    Status openStream(const StreamConfig& config, std::unique_ptr<AudioStream>& out) override;

    // Pulls from every playing stream the frames due by the clock's now, on
    // the calling thread. A stream consumes rate frames per second of clock
    // time while it plays; pausing holds its place (pause() first pulls what
    // was due, on the caller's thread).
    void pump();
    // Pumps every `period` of real time on a thread of the device's own.
    void startThread(std::chrono::milliseconds period = std::chrono::milliseconds(10));

    // Fake: the output's state to report from now on. While missing or
    // busy, opening a stream fails with kAudioNoDevice or
    // kAudioDeviceUnavailable. Going missing posts the device's removal, and
    // coming back from missing its addition (AudioDeviceEvents.h), on the
    // calling thread, with the direction's default name.
    void simulate(DeviceState state, std::string holder = {});
    // The same for either direction; the input only reports its state and
    // its events (capture is not played through this device).
    void simulate(AudioDirection direction, DeviceState state, std::string holder = {});
    // Makes `name` the direction's default device and posts the change.
    void simulateDefault(AudioDirection direction, std::string name);
    DeviceState inputState() const;
    // "Null Output" and "Null Input" until simulateDefault names others.
    std::string defaultName(AudioDirection direction) const;

  protected:
    // Hooks for a device built on this one; each runs under the device lock.
    // A failing streamOpened makes openStream fail with its code.
    virtual Status streamOpened(uint64_t id, const AudioFormat& format);
    virtual void framesPlayed(uint64_t id, const void* data, size_t frames);
    virtual void streamClosed(uint64_t id);

    // Stops the thread and cuts the live streams loose, so that hooks are no
    // longer called. A subclass calls it first in its destructor.
    void shutdown();

  private:
    friend class NullStream;
    struct Shared;

    void pumpLocked(NullStream& stream, Clock::Micros now);

    Clock& clock_;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    std::condition_variable quitSignal_;
    bool quit_ = false;
};

} // namespace plat
