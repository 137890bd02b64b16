#pragma once
// The headless microphone: frames arrive at the stream's rate as a
// plat::Clock moves, counted from the stream's start. The null source
// captures silence; the file source captures a sound file (read through
// libsndfile and converted to the stream's format by libswresample: rate,
// channels mixed or spread, sample type) from its first frame at the start of
// every stream it opens, then silence; the tone source a sine for ever. Frames are made when the stream is
// read, so a test advances a VirtualClock and reads. As a test fake it can
// report the input missing or busy.

#include "platform/audio/AudioCapture.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {

class HeadlessCaptureDevice final : public CaptureDevice {
  public:
    // The null source.
    explicit HeadlessCaptureDevice(Clock& clock);
    // The file source.
    HeadlessCaptureDevice(Clock& clock, std::filesystem::path file);
    // The tone source: a sine of that frequency at half level, endless.
    HeadlessCaptureDevice(Clock& clock, double toneHz);

    std::string name() const override { return toneHz_ > 0 ? "tone" : file_.empty() ? "null" : "wav"; }
    DeviceState state() override;
    Status openCapture(const AudioFormat& format, std::unique_ptr<CaptureStream>& out) override;

    // Fake: from now on opening fails with kAudioNoDevice (missing) or
    // kAudioDeviceUnavailable (busy); ready opens again.
    void simulate(DeviceState state);
    // Streams of this device capturing now.
    int capturingStreams() const { return *capturing_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    // The file's sound in `format`, converted once per format.
    Status soundIn(const AudioFormat& format, std::shared_ptr<const std::vector<std::byte>>& out);
    std::shared_ptr<const std::vector<std::byte>> toneIn(const AudioFormat& format) const;

    Clock& clock_;
    std::filesystem::path file_;
    double toneHz_ = 0;
    std::mutex mutex_;
    DeviceState state_ = DeviceState::ready;
    AudioFormat convertedFormat_;
    std::shared_ptr<const std::vector<std::byte>> converted_;
    std::shared_ptr<std::atomic<int>> capturing_ = std::make_shared<std::atomic<int>>(0);
};

} // namespace plat
