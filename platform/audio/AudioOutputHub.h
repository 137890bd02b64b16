#pragma once
// The one output every sound of the program leaves through: a single
// stream on the run's device (44100 Hz, float, stereo) that sums its
// clients slice by slice (512 frames each) and clamps the sum to -1..1.
//
// The hub is itself an output device: a client is a stream opened on the
// hub, in any format a device takes, brought to the hub's format by a
// streaming converter of its own. A client that starts, pauses, stops or
// goes is heard so from the next slice on.
//
// Threads: the device's thread renders the slices; there the hub never
// waits for a lock and never starts or pauses its own stream. The thread
// that works the clients (the main thread) starts the hub's stream when a
// client plays and pauses it once none does. A client's stop() and its
// destruction wait for a slice that is rendering it to finish, except from
// inside a render on the device's thread, where they take effect at the
// next slice.
//
// Device events (AudioDeviceEvents.h): when the output device goes and the
// stream is lost with it, the stream is closed; when an output device comes
// back, it is opened again and plays on for the clients that play. While
// the hub has no stream and cannot open one, opening a client fails with
// the device's code.

#include "platform/audio/AudioDevice.h"
#include "platform/audio/StreamConverter.h"
#include "platform/core/notify/NotificationCenter.h"

#include <cstddef>
#include <memory>
#include <string>

namespace plat {

class AudioOutputHub final : public AudioDevice {
  public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr size_t kSliceFrames = 512;
    // The converters' quality for the clients.
    static constexpr int kClientQuality = StreamConverter::kHighestQuality;
    static AudioFormat streamFormat() { return {kRate, kChannels, SampleType::float32}; }

    // Over the run's device, which must outlive the hub; the stream is
    // opened at once when the device can give one.
    explicit AudioOutputHub(AudioDevice& device);
    // Closes the stream; clients still open play nothing more.
    ~AudioOutputHub() override;
    AudioOutputHub(const AudioOutputHub&) = delete;
    AudioOutputHub& operator=(const AudioOutputHub&) = delete;

    std::string name() const override { return device_.name(); }
    DeviceState state() override { return device_.state(); }
    std::string holderName() const override { return device_.holderName(); }
    // A client in the idle state; kAudioParam for a bad format or no render
    // function, the device's code when there is no stream to play on.
    Status openStream(const StreamConfig& config, std::unique_ptr<AudioStream>& out) override;

    AudioDevice& device() const { return device_; }
    bool streamOpen() const;
    bool streamPlaying() const;
    // Clients open on the hub.
    size_t clientCount() const;

    struct Core;

  private:
    void deviceEvent(const Notification& notification);

    AudioDevice& device_;
    std::shared_ptr<Core> core_;
    ObserverRegistration added_, removed_, defaultChanged_;
};

} // namespace plat
