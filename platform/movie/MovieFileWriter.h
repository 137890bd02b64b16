#pragma once
// Writing a movie file through FFmpeg: pictures at times of 1/600 s, each
// with its own duration, encoded as H.264 (libx264, a constant rate factor
// from the quality) or Motion JPEG, converted to BT.709 4:2:0 through
// libswscale; one AAC-LC sound track of 44.1 kHz stereo; an optional
// poster picture attached as a JPEG. MPEG-4 or QuickTime (moov first).

#include "platform/core/Status.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// Movie time: 600 units a second.
inline constexpr int kMovieTimeScale = 600;
inline constexpr int kMovieSoundRate = 44100;

enum class MovieFileForm : uint8_t { mp4, mov };
enum class MovieFileCodec : uint8_t { h264, jpeg };

struct MovieFileSettings {
    int width = 0; // even
    int height = 0;
    MovieFileCodec codec = MovieFileCodec::h264;
    int quality = 768; // 0 ... 1024; 1024 is lossless
    MovieFileForm form = MovieFileForm::mov;
};

// libx264's constant rate factor for a quality (512 26, 768 20, 1023 16,
// in steps between); -1 for 1024, which is a constant quantizer of 0.
int h264RateFactor(int quality);

class MovieFileWriter {
  public:
    // Opens the file and its streams. kStatusParam for odd or empty sides
    // or a missing encoder, kStatusIO when the file cannot be made.
    static Status create(const std::string& path, const MovieFileSettings& settings,
                         std::unique_ptr<MovieFileWriter>* out);
    ~MovieFileWriter();
    MovieFileWriter(const MovieFileWriter&) = delete;
    MovieFileWriter& operator=(const MovieFileWriter&) = delete;

    // One picture of the movie's size (32-bit) at `start` for `duration`
    // units of 1/600 s; times must grow. kStatusParam otherwise.
    Status addPicture(const Surface& picture, int64_t start, int64_t duration);
    // The picture the file shows for itself, stored as a JPEG.
    Status setPoster(const Surface& picture);
    // Finishes: the sound (interleaved stereo floats at 44.1 kHz, empty for
    // silence over the pictures' length) encoded, the trailer written.
    Status finish(const std::vector<float>& stereoSound);

    // The end of the last picture, in 1/600 s.
    int64_t end() const;

    struct State;

  private:
    explicit MovieFileWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The first sound stream of any file libavformat reads (AIFF, WAVE, MP3,
// M4A, a movie), decoded and resampled to 44.1 kHz stereo floats, at most
// maxFrames frames. kStatusFileNotFound, or kStatusParam without sound.
Status readMovieSound(const std::string& path, size_t maxFrames, std::vector<float>* out);

// The movie file at `from` copied into `to` in the form, its streams as
// they are (the poster picture kept). kStatusIO when either file fails.
Status remuxMovie(const std::string& from, const std::string& to, MovieFileForm form);

} // namespace plat
