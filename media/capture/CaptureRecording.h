#pragma once
// One camera recording written as it is made: pictures at their times
// since the start, the microphone's sound beside them, into a QuickTime
// movie of 640 x 480 with AAC sound. The last half second is cut off when
// the recording ends (the child's hand reaching for the button), unless
// the recording is no longer than that; the pictures of that last half
// second are held back until then, so the cut costs no second pass.

#include "platform/core/Status.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class MovieFileWriter;
}

namespace Pictorion {

class CaptureRecording {
  public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr int64_t kCutMs = 500;
    static constexpr int kSoundRate = 44100;

    CaptureRecording();
    ~CaptureRecording();
    CaptureRecording(const CaptureRecording&) = delete;
    CaptureRecording& operator=(const CaptureRecording&) = delete;

    // Starts a movie at the path (replacing what is there). The writer's
    // status.
    plat::Status begin(const std::string& path);
    bool recording() const { return writer_ != nullptr; }
    // A picture (of any size: scaled to the movie's) at `ms` since the
    // start; times must grow (a picture at the same time is dropped).
    plat::Status addPicture(const plat::Surface& picture, int64_t ms);
    // Interleaved stereo sound at 44.1 kHz, following what came before.
    void addSound(const float* stereo, size_t frames);
    // Ends the movie at `ms` since the start; the kept length goes to
    // keptMs. kStatusParam without any picture (nothing is left then).
    plat::Status finish(int64_t ms, int64_t* keptMs);
    // Ends without a movie (the file is removed).
    void abandon();

    int64_t picturesWritten() const { return written_; }

  private:
    struct Pending {
        plat::SurfaceRef picture;
        int64_t ms;
    };
    plat::Status write(const Pending& p, int64_t endMs);

    std::string path_;
    std::unique_ptr<plat::MovieFileWriter> writer_;
    std::deque<Pending> pending_;
    std::vector<float> sound_;
    int64_t written_ = 0;
    int64_t lastUnit_ = -1;
    plat::Status failure_ = 0;
};

// Movie time (1/600 s) of a time in milliseconds.
inline int64_t MovieUnits(int64_t ms) { return ms * 600 / 1000; }

} // namespace Pictorion
