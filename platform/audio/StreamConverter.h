#pragma once
// Converting a stream of sound piece by piece, through one libswresample
// context kept for the stream's life: sample type and byte order, one buffer
// for every channel or one for all, the channel count and the rate. The
// converter pulls its source as it needs it and keeps what the source gave
// beyond what was asked, so pieces of any size join without a seam.
//
// Channels: a mono source is heard on every output channel at full level,
// several channels mixed to mono are averaged, otherwise channel n goes to
// channel n and extra output channels are silent.
//
// Quality 0 resamples with a short filter (cheap), 127 with a long one.

#include "platform/audio/AudioFormat.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct SwrContext;

namespace plat {

enum class PcmSample : uint8_t { uint8, int8, int16, int24, int32, float32, float64 };

// Linear PCM as a stream carries it. Unsigned 8-bit samples have their zero
// at 128; the others are signed, floats from -1 to 1.
struct PcmFormat {
    double rate = 44100;
    int channels = 2;
    PcmSample sample = PcmSample::float32;
    bool bigEndian = false;
    bool interleaved = true;

    size_t sampleBytes() const;
    // Buffers a piece of sound is in: one, or one per channel.
    size_t planeCount() const { return interleaved ? 1 : size_t(channels); }
    // Bytes of one frame in one of those buffers.
    size_t planeFrameBytes() const { return sampleBytes() * (interleaved ? size_t(channels) : 1); }
    bool valid() const;
    bool operator==(const PcmFormat&) const = default;

    // An output stream's format.
    static PcmFormat of(const AudioFormat& format);
};

class StreamConverter {
  public:
    static constexpr int kLowestQuality = 0;
    static constexpr int kHighestQuality = 127;
    // The most frames asked of the source at once.
    static constexpr size_t kMaxPullFrames = 4096;

    // Asks the source for about `frames` frames: it points planes[0] (and
    // further planes when its sound is not interleaved) at its samples and
    // answers how many frames are there, which may be fewer or more than
    // asked; 0 when it has no more. The samples must stay put until the
    // next pull. Runs on the thread that calls fill().
    using Pull = std::function<size_t(size_t frames, const void** planes)>;

    // kAudioParam for a format outside AudioFormat's limits, a quality
    // outside 0 to 127 or no pull.
    static Status create(const PcmFormat& from, const PcmFormat& to, int quality, Pull pull,
                         std::unique_ptr<StreamConverter>& out);
    ~StreamConverter();
    StreamConverter(const StreamConverter&) = delete;
    StreamConverter& operator=(const StreamConverter&) = delete;

    // Writes up to `frames` frames to the buffers at `out` (planeCount() of
    // the target) and tells how many in `got`: all that were asked until the
    // source runs out, then its last ones. Once everything has been given,
    // kAudioEndOfData with none. kAudioParam on a conversion failure.
    Status fill(void* const* out, size_t frames, size_t& got);

    // Forgets the sound held and the end: the next fill starts anew.
    void reset();
    // Sets the filter up again for the new quality (what is held is
    // dropped, as in reset); kAudioParam outside 0 to 127.
    Status setQuality(int quality);
    int quality() const { return quality_; }

    const PcmFormat& source() const { return from_; }
    const PcmFormat& target() const { return to_; }

  private:
    StreamConverter(const PcmFormat& from, const PcmFormat& to, int quality, Pull pull);
    bool setUp();
    // Pulls and converts until `frames` frames are held or the source ended.
    Status refill(size_t frames);
    // Converts `count` source frames at `planes` into the held sound (none:
    // what the filter still holds, at the end).
    Status convert(const void* const* planes, size_t count);
    void reserveHeld(size_t frames);

    PcmFormat from_, to_;
    int quality_;
    Pull pull_;
    SwrContext* context_ = nullptr;
    // Source samples in a form the resampler reads (24-bit widened, bytes
    // swapped), when the source needs it.
    std::vector<std::vector<uint8_t>> input_;
    // Converted frames not yet given, per target plane, in the form the
    // resampler writes.
    std::vector<std::vector<uint8_t>> held_;
    size_t heldFrames_ = 0;
    size_t heldCapacity_ = 0;
    bool sourceEnded_ = false;
    bool flushed_ = false;
};

} // namespace plat
