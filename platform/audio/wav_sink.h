#pragma once
// The null device that also keeps what it plays: every stream writes the
// frames of sound it plays into a WAV file of its own format, named
// "stream-<n>.wav" (n counting opened streams from 1) in the sink's folder.
// The file's header is kept up to date after every write, so it can be read
// while the stream is still open.

#include "platform/audio/null_device.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {

class WavSinkDevice final : public NullAudioDevice {
  public:
    // The folder is made when missing.
    WavSinkDevice(Clock& clock, std::filesystem::path folder);
    ~WavSinkDevice() override;

    std::string name() const override { return "wav"; }
    // The files written so far, in the order their streams were opened.
    std::vector<std::filesystem::path> files() const;

  protected:
    Status streamOpened(uint64_t id, const AudioFormat& format) override;
    void framesPlayed(uint64_t id, const void* data, size_t frames) override;
    void streamClosed(uint64_t id) override;

  private:
    struct File;

    std::filesystem::path folder_;
    mutable std::mutex mutex_;
    std::map<uint64_t, std::unique_ptr<File>> open_;
    std::vector<std::filesystem::path> files_;
};

} // namespace plat
