#pragma once
// The movie writer of the exports: frames rendered by the page frame
// renderer, added one by one or in segments (a segment shorter than its
// page repeats until the page is full), and sound files mixed into the one
// sound track at their places with their volumes, written as an H.264 (or
// Motion JPEG) movie: an MPEG-4 file (form 1) or a QuickTime movie. The
// codec and quality come from the child's "Export Bitmap Codec Type" and
// "Export Bitmap Codec Quality".

#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class fileSpec;

namespace plat {
class MovieFileWriter;
class Surface;
} // namespace plat

namespace Pictorion {

// Where a frame, a segment or a sound goes, in milliseconds; each field
// counts only with its flag.
struct MovieTimeRange {
    uint32_t start = 0;    // where the source is read from
    uint32_t duration = 0; // how much is taken (a frame's length: 40/600 s)
    uint32_t insertAt = 0; // where it goes in the movie
    int16_t left = 0, top = 0, width = 0, height = 0;
    int32_t layer = 0;
    float volume = 1.0f;
    uint16_t flags = 0;
};
enum : uint16_t {
    kRangeStart = 1 << 0,
    kRangeDuration = 1 << 1,
    kRangeInsertAt = 1 << 2,
    kRangeLeft = 1 << 3,
    kRangeTop = 1 << 4,
    kRangeLayer = 1 << 10,
    kRangeVolume = 1 << 11,
};

// Statuses beside 0 and the movie layer's codes.
constexpr int32_t kMovieBadArguments = 9;
constexpr int32_t kMovieFileMissing = 10311;
constexpr int32_t kMoviePictureUnusable = 10851;
constexpr int32_t kMovieFailed = 1;
constexpr int32_t kMovieMismatch = -50;

constexpr uint32_t kCodecH264 = 0x61766331; // 'avc1'
constexpr uint32_t kCodecJPEG = 0x6A706567; // 'jpeg'

// The codec of the preference's value (all zero or none: "avc1") and the
// quality of its word ("Normal", "High", "Max", "Lossless", without case;
// anything else 768).
uint32_t ExportCodecType(uint32_t value);
int32_t ExportCodecQuality(const std::string& word);

// Milliseconds as movie time (600 a second), the whole part.
inline int64_t MovieTime(uint32_t ms) {
    return int64_t(ms) * 600 / 1000;
}

class RMovieComponent {
  public:
    // The movie's rectangle (its top-left taken as (0, 0)); reads the two
    // preference values.
    RMovieComponent(dcPoint topLeft, dcPoint bottomRight);
    // With the codec and quality given, not read.
    RMovieComponent(dcPoint topLeft, dcPoint bottomRight, uint32_t codec, int32_t quality);
    virtual ~RMovieComponent();
    RMovieComponent(const RMovieComponent&) = delete;
    RMovieComponent& operator=(const RMovieComponent&) = delete;

    uint32_t CodecType() const { return codec_; }
    int32_t CodecQuality() const { return quality_; }
    int16_t Width() const { return width_; }
    int16_t Height() const { return height_; }

    void BeginSegment() { ++nesting_; }
    bool IsInSegment() const { return nesting_ > 0; }

    // One 32-bit picture: a smaller one at its own size at the top left, a
    // larger one scaled to the movie per axis. A poster frame becomes the
    // movie's poster picture (before every other frame). Inside a segment
    // every picture must be of the first one's size (-50 otherwise).
    int32_t AddFrame(const plat::Surface& picture, bool poster, const MovieTimeRange& range);
    // Closes the segment: its frames go in at the range's insertion point,
    // again and again until its duration is filled (1 without a segment).
    int32_t EndSegment(const MovieTimeRange& range);
    // The sound file's sound mixed in at the insertion point with the
    // volume, repeated to fill the duration when it is given and longer,
    // cut when shorter, played once without one. 9 for an invalid spec,
    // 10311 for a missing file.
    int32_t AddSoundFile(const fileSpec& file, const MovieTimeRange& range);
    // Writes the movie into the file (which must exist): form 1 an MPEG-4
    // file, any other a QuickTime movie. 9, 10311, or 1 when a step fails.
    int32_t WriteToFile(const fileSpec& file, int16_t form);

    // The movie's length so far, in milliseconds.
    uint32_t LengthMs() const;

  private:
    struct Frame {
        std::shared_ptr<plat::Surface> picture;
        uint32_t durationMs;
    };
    int32_t ensureWriter();
    int32_t placeFrame(const plat::Surface& picture, int64_t start, int64_t length);
    std::shared_ptr<plat::Surface> fitted(const plat::Surface& picture) const;

    int16_t width_ = 0, height_ = 0;
    uint32_t codec_ = kCodecH264;
    int32_t quality_ = 768;
    int16_t nesting_ = 0;
    std::vector<Frame> segment_;
    int segmentWidth_ = 0, segmentHeight_ = 0;
    std::shared_ptr<plat::Surface> poster_;
    std::vector<float> sound_; // 44.1 kHz stereo, mixed
    std::string scratchFolder_;
    std::string scratch_;
    std::unique_ptr<plat::MovieFileWriter> writer_;
    int32_t failed_ = 0;
};

} // namespace Pictorion
