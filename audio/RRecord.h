#pragma once
// Pictorion::RRecord: a recording from the microphone, the run's capture
// service (DAUBERY_AUDIO_IN), at the asked format: at most a number of
// seconds of 16-bit samples. The sound panel records with it, polling on
// idle whether the longest recording is reached.

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {
class CaptureStream;
}

namespace Pictorion {

class RRecord {
  public:
    RRecord();
    ~RRecord();
    RRecord(const RRecord&) = delete;
    RRecord& operator=(const RRecord&) = delete;

    // Opens the capture stream at the input rate and the channels; the
    // recording keeps at most `seconds`. 0, or the capture's failure (no
    // microphone) and nothing is opened. Only 16 bits are taken; the output
    // rate is the input rate.
    int32_t SetFormat(int32_t seconds, int32_t inRate, int32_t outRate, int16_t bits,
                      int16_t channels);
    // 0 once capturing; -1 before SetFormat.
    int32_t Record();
    // Takes what waits and captures no more; 0, -1 when not recording.
    int32_t Stop();
    // The samples recorded (interleaved), which leave the recorder.
    std::vector<int16_t> TakeRecording();
    // Takes what waits; true once the longest recording is reached (the
    // capture then stops).
    bool recordingFinished();
    bool recording() const { return recording_; }
    int32_t Rate() const { return rate_; }
    int16_t Channels() const { return channels_; }

  private:
    void drain();

    std::unique_ptr<plat::CaptureStream> stream_;
    std::vector<int16_t> samples_;
    size_t limit_ = 0;
    int32_t rate_ = 0;
    int16_t channels_ = 1;
    bool recording_ = false;
};

// What of a stopped recording is kept: a recording longer than half a
// second loses its last half second (the press on the stop button); a
// shorter one is kept whole.
std::vector<int16_t> KeptPartOfRecording(std::vector<int16_t> samples, int32_t rate,
                                         int16_t channels);

} // namespace Pictorion
