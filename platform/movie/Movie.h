#pragma once
// Movies through FFmpeg: a QuickTime movie read from a byte range of a file
// (a movie stored inside a larger file), its pictures decoded into 32-bit
// surfaces one after the other or at a time, its enabled sound track decoded
// and resampled; and a small writer of QuickTime movies.

#include "platform/core/Status.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// The movie has no more pictures.
inline constexpr Status kStatusEndOfMovie = -39;

class Movie {
  public:
    // Bytes that stand in for the file's own from `offset` of the range on
    // (a patched copy of the movie's header atom).
    struct Overlay {
        uint64_t offset = 0;
        std::vector<uint8_t> bytes;
    };

    // Opens the QuickTime movie that fills [start, start + length) of the
    // file at `path`: every read of the movie goes to that range only, as if
    // it were a file of its own. kStatusParam when it holds no playable
    // video; kStatusFileNotFound when the file cannot be opened.
    static Status openRange(const std::string& path, uint64_t start, uint64_t length,
                            Overlay overlay, std::unique_ptr<Movie>* out);
    ~Movie();
    Movie(const Movie&) = delete;
    Movie& operator=(const Movie&) = delete;

    int width() const;
    int height() const;
    // Length in milliseconds (0 when unknown).
    int64_t durationMs() const;

    // Decodes the next picture; its time in milliseconds goes to timeMs.
    // kStatusEndOfMovie after the last one.
    Status nextFrame(SurfaceRef* out, int64_t* timeMs);

    // The times of the pictures in milliseconds, in order of showing.
    const std::vector<int64_t>& frameTimes() const;
    // The picture on show at `ms`: the last one whose time is not after it
    // (the first one before it). Decodes on from the picture shown last, or
    // seeks to the key picture before it. Its own time goes to frameMs.
    Status pictureAt(int64_t ms, SurfaceRef* out, int64_t* frameMs);

    // Whether the movie has an enabled sound track that can be decoded.
    bool hasSound() const;
    // Whether it has a sound track at all, enabled or not.
    bool hasSoundTrack() const;
    // Turns the sound track off (or on again) for this movie only.
    void setSoundEnabled(bool on);
    // The enabled sound track, decoded and resampled to `rate` and
    // `channels` (1 or 2), interleaved; at most maxFrames frames.
    // kStatusParam without an enabled sound track.
    Status readSound(int rate, int channels, size_t maxFrames, std::vector<int16_t>* out) const;

    // Opens a whole movie file of any kind libavformat reads (QuickTime,
    // MPEG-4, a DV stream). kStatusFileNotFound when it cannot be opened,
    // kStatusParam when it holds no playable video.
    static Status openFile(const std::string& path, std::unique_ptr<Movie>* out);

    // A track of the movie: its media kind ('vide', 'soun', else 0), the
    // data format of its sample description (the four characters of its
    // codec), its number of samples (pictures for a picture track; 0 when
    // not counted) and whether it is enabled.
    struct Track {
        uint32_t kind = 0;
        uint32_t format = 0;
        int64_t samples = 0;
        bool enabled = true;
    };
    // The tracks in file order.
    std::vector<Track> tracks() const;
    // Units a second of the picture track, and the movie's length in them.
    int32_t timeScale() const;
    int64_t duration() const;
    // The picture on show at `time` units (as pictureAt); its own time in
    // units goes to frameTime.
    Status pictureAtTime(int64_t time, SurfaceRef* out, int64_t* frameTime);
    // The time in units of the first picture after `time`; -1 when none.
    int64_t nextFrameTime(int64_t time) const;
    // The sound track's own rate in Hz and channel count (0 without one).
    int soundRate() const;
    int soundChannels() const;

    struct State;

  private:
    explicit Movie(std::unique_ptr<State> state);
    static Status finishOpening(std::unique_ptr<State> state, std::unique_ptr<Movie>* out);
    std::unique_ptr<State> state_;
};

// The sound track of a QuickTime or MPEG-4 file of its own (an M4A song:
// AAC, or any sound the decoders take; pictures are not needed), decoded
// and resampled as Movie::readSound does. kStatusFileNotFound, or
// kStatusParam for a file without a sound track.
Status readSoundFile(const std::string& path, int rate, int channels, size_t maxFrames,
                     std::vector<int16_t>* out);

enum class MovieCodec { Mpeg4, MotionJpeg, H264 };

// A sound track: interleaved 16-bit samples.
struct MovieSound {
    int rate = 44100;
    int channels = 2;
    std::vector<int16_t> samples;
};

// A QuickTime movie of the pictures (all of one size, even sides) at the
// given rate, with the sound as a linear PCM track when given, as bytes.
Status writeMovie(const std::vector<SurfaceRef>& frames, int framesPerSecond, MovieCodec codec,
                  std::vector<uint8_t>* out, const MovieSound* sound = nullptr);

} // namespace plat
