#pragma once
// Writing DV stream files: DV25 pictures (NTSC 720 x 480 at 30000/1001
// pictures a second, PAL 720 x 576 at 25) with a 16-bit stereo PCM sound
// track, through FFmpeg's dvvideo encoder and "dv" muxer. The file reads
// back through Movie::openFile.

#include "platform/core/Status.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plat {

enum class DVStandard { NTSC, PAL };

struct DVFormat {
    int width = 720;
    int height = 480;
    int rateNumerator = 30000; // pictures a second, as a fraction
    int rateDenominator = 1001;
};
DVFormat dvFormatOf(DVStandard standard);

class DVStreamWriter {
  public:
    // Creates (or replaces) the file. The sound rate must be one the
    // standard's DV sound takes: 48000 for NTSC; 48000, 44100 or 32000 for
    // PAL (kStatusParam otherwise). kStatusIO when the file cannot be made.
    static Status create(const std::string& path, DVStandard standard, int soundRate,
                         std::unique_ptr<DVStreamWriter>* out);
    ~DVStreamWriter();
    DVStreamWriter(const DVStreamWriter&) = delete;
    DVStreamWriter& operator=(const DVStreamWriter&) = delete;

    // Queues interleaved stereo samples at the sound rate; they go out with
    // the pictures they belong to.
    Status addSound(const int16_t* samples, size_t frames);
    // Writes a 32-bit picture (scaled to the standard's frame size when it
    // has another) `repeat` times; each picture takes its share of the
    // queued sound, silence where the queue runs short.
    Status addFrame(const Surface& picture, int repeat = 1);
    // Pictures written so far.
    int64_t frameCount() const;
    // Finishes the file; also done, quietly, by the destructor.
    Status finish();

    struct State;

  private:
    explicit DVStreamWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace plat
