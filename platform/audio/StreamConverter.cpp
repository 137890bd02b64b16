/*
 * Converts a stream of PCM from one rate, channel count and sample layout to another, pulling its
 * source only as output is asked for. fill() has refill() call the pull function and pass each
 * piece to convert(), which reshapes samples the resampler cannot read directly and appends the
 * result to the held frames. fill() then hands out the front of those and keeps the rest for the
 * next call. When the source gives nothing more, the filter is drained once and the held frames
 * run out. The pull function runs inside fill(), on its caller's thread.
 */
#include "platform/audio/StreamConverter.h"

#include "platform/core/Log.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace plat {

size_t PcmFormat::sampleBytes() const {
    switch (sample) {
    case PcmSample::uint8:
    case PcmSample::int8:
        return 1;
    case PcmSample::int16:
        return 2;
    case PcmSample::int24:
        return 3;
    case PcmSample::int32:
    case PcmSample::float32:
        return 4;
    case PcmSample::float64:
        return 8;
    }
    return 0;
}

bool PcmFormat::valid() const {
    // The size test refuses a sample value outside the enumeration, for which sampleBytes() gives
    // 0.
    return std::isfinite(rate) && rate >= AudioFormat::kMinRate && rate <= AudioFormat::kMaxRate &&
           channels >= 1 && channels <= AudioFormat::kMaxChannels && sampleBytes() != 0;
}

PcmFormat PcmFormat::of(const AudioFormat& format) {
    PcmFormat f;
    f.rate = format.rate;
    f.channels = format.channels;
    // Any type other than int16 is taken as float32; layout and byte order keep PcmFormat's
    // defaults.
    f.sample = format.sampleType == SampleType::int16 ? PcmSample::int16 : PcmSample::float32;
    return f;
}

namespace {

constexpr int kMaxPlanes = AudioFormat::kMaxChannels;

// What the resampler reads and writes: signed 8-bit samples moved to
// unsigned, 24-bit ones widened to 32 bits, everything in the host's byte
// order.
AVSampleFormat resamplerFormat(const PcmFormat& f) {
    const bool planar = !f.interleaved;
    switch (f.sample) {
    case PcmSample::uint8:
    case PcmSample::int8:
        return planar ? AV_SAMPLE_FMT_U8P : AV_SAMPLE_FMT_U8;
    case PcmSample::int16:
        return planar ? AV_SAMPLE_FMT_S16P : AV_SAMPLE_FMT_S16;
    case PcmSample::int24:
    case PcmSample::int32:
        return planar ? AV_SAMPLE_FMT_S32P : AV_SAMPLE_FMT_S32;
    case PcmSample::float32:
        return planar ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_FLT;
    case PcmSample::float64:
        return planar ? AV_SAMPLE_FMT_DBLP : AV_SAMPLE_FMT_DBL;
    }
    return AV_SAMPLE_FMT_NONE;
}

size_t resamplerSampleBytes(const PcmFormat& f) {
    return f.sample == PcmSample::int24 ? 4 : f.sampleBytes();
}

// An interleaved stereo plane holds 2 samples for each frame; a planar one holds 1, whatever the
// channel count.
size_t samplesPerPlaneFrame(const PcmFormat& f) {
    return f.interleaved ? size_t(f.channels) : 1;
}

constexpr bool kHostIsBigEndian = std::endian::native == std::endian::big;

// Whether the stored form differs from the resampler's.
bool needsReshaping(const PcmFormat& f) {
    // Byte order counts only for samples wider than a byte, so bigEndian changes nothing for 8-bit
    // ones.
    return f.sample == PcmSample::int24 || f.sample == PcmSample::int8 ||
           (f.bigEndian != kHostIsBigEndian && f.sampleBytes() > 1);
}

// Signed and unsigned 8-bit samples differ in their top bit only.
void flipSigns(const uint8_t* from, uint8_t* to, size_t samples) {
    for (size_t i = 0; i < samples; ++i)
        to[i] = from[i] ^ 0x80;
}

// Each sample of `size` bytes with its bytes in the other order.
void swapBytes(const uint8_t* from, uint8_t* to, size_t samples, size_t size) {
    for (size_t i = 0; i < samples; ++i, from += size, to += size)
        for (size_t b = 0; b < size; ++b)
            to[b] = from[size - 1 - b];
}

// Stored samples to the resampler's form: bytes put in the host's order,
// 24-bit samples moved into the high bytes of 32.
void toResampler(const PcmFormat& f, const uint8_t* from, uint8_t* to, size_t samples) {
    // Call this only when needsReshaping() holds: samples that are neither int8 nor int24 are
    // always swapped here, so data already in the host's order would be spoilt.
    if (f.sample == PcmSample::int8) return flipSigns(from, to, samples);
    if (f.sample != PcmSample::int24) return swapBytes(from, to, samples, f.sampleBytes());
    const bool swap = f.bigEndian != kHostIsBigEndian;
    for (size_t i = 0; i < samples; ++i, from += 3, to += 4) {
        // On a little-endian host the stored bytes 56 34 12 (hex) give low 56 and high 12, hence
        // 12345600. Big-endian 12 34 56 swaps the two ends and gives the same value. The sign bit
        // lands in the top bit, so no sign extension is needed.
        const uint32_t low = swap ? from[2] : from[0];
        const uint32_t high = swap ? from[0] : from[2];
        const uint32_t value = (high << 24) | (uint32_t(from[1]) << 16) | (low << 8);
        std::memcpy(to, &value, 4);
    }
}

// The resampler's form back to the stored one.
void fromResampler(const PcmFormat& f, const uint8_t* from, uint8_t* to, size_t samples) {
    if (f.sample == PcmSample::int8) return flipSigns(from, to, samples);
    if (f.sample != PcmSample::int24) return swapBytes(from, to, samples, f.sampleBytes());
    const bool swap = f.bigEndian != kHostIsBigEndian;
    for (size_t i = 0; i < samples; ++i, from += 4, to += 3) {
        uint32_t value = 0;
        std::memcpy(&value, from, 4);
        // The lowest byte is dropped without rounding: 123456FF (hex) keeps 56, 34 and 12.
        const uint8_t bytes[3] = {uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
        to[0] = swap ? bytes[2] : bytes[0];
        to[1] = bytes[1];
        to[2] = swap ? bytes[0] : bytes[2];
    }
}

// Filter taps for a quality: 8 at 0, 32 (the resampler's usual) at 127.
int filterSize(int quality) {
    // The division is in integers: quality 64 gives 8 + 1536 / 127 = 20 taps.
    return 8 + quality * 24 / StreamConverter::kHighestQuality;
}

} // namespace

Status StreamConverter::create(const PcmFormat& from, const PcmFormat& to, int quality, Pull pull,
                               std::unique_ptr<StreamConverter>& out) {
    out.reset();
    if (!from.valid() || !to.valid() || !pull || quality < kLowestQuality ||
        quality > kHighestQuality)
        return kAudioParam;
    std::unique_ptr<StreamConverter> made(new StreamConverter(from, to, quality, std::move(pull)));
    if (!made->setUp()) return kAudioParam;
    // Room made ahead, so that fills of ordinary size need not allocate; convert() still grows it
    // when a piece yields more.
    made->reserveHeld(kMaxPullFrames);
    out = std::move(made);
    return kAudioOK;
}

StreamConverter::StreamConverter(const PcmFormat& from, const PcmFormat& to, int quality, Pull pull)
    : from_(from), to_(to), quality_(quality), pull_(std::move(pull)), held_(to.planeCount()) {
    if (needsReshaping(from_)) {
        input_.resize(from_.planeCount());
        for (auto& plane : input_)
            plane.resize(kMaxPullFrames * samplesPerPlaneFrame(from_) * 4);
    }
}

StreamConverter::~StreamConverter() {
    swr_free(&context_);
}

// Builds the resampler anew for the first use, for reset() and for a new quality. Frames held but
// not yet handed out are lost, and the end marks are cleared, so the source is asked again.
bool StreamConverter::setUp() {
    swr_free(&context_);
    heldFrames_ = 0;
    sourceEnded_ = false;
    flushed_ = false;
    AVChannelLayout in, out;
    av_channel_layout_default(&in, from_.channels);
    av_channel_layout_default(&out, to_.channels);
    // The resampler takes whole rates only: 22050.4 Hz is set up as 22050.
    int result = swr_alloc_set_opts2(&context_, &out, resamplerFormat(to_), int(std::lround(to_.rate)),
                                     &in, resamplerFormat(from_), int(std::lround(from_.rate)), 0,
                                     nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (result < 0 || !context_) return false;
    av_opt_set_int(context_, "filter_size", filterSize(quality_), 0);
    if (from_.channels != to_.channels) {
        // matrix[output][input]
        double matrix[kMaxPlanes * kMaxPlanes] = {};
        for (int o = 0; o < to_.channels; ++o)
            for (int i = 0; i < from_.channels; ++i) {
                // Mono goes to every output at full level. Many channels to mono are averaged, so
                // 1.0 and 0.5 give 0.75. Otherwise channels map by number: surplus inputs are
                // dropped and surplus outputs stay silent. The matrix must be set before swr_init.
                double gain = 0;
                if (from_.channels == 1)
                    gain = 1;
                else if (to_.channels == 1)
                    gain = 1.0 / from_.channels;
                else
                    gain = o == i ? 1 : 0;
                matrix[o * from_.channels + i] = gain;
            }
        if (swr_set_matrix(context_, matrix, from_.channels) < 0) return false;
    }
    if (swr_init(context_) < 0) {
        logf(LogLevel::Error, "audio: converter from %g to %g Hz could not be set up", from_.rate,
             to_.rate);
        // Without a context fill() returns kAudioParam and reset() does nothing.
        swr_free(&context_);
        return false;
    }
    return true;
}

void StreamConverter::reserveHeld(size_t frames) {
    // The capacity only grows, and resizing the planes keeps the frames already held in them.
    if (frames <= heldCapacity_) return;
    const size_t bytes = resamplerSampleBytes(to_) * samplesPerPlaneFrame(to_);
    for (auto& plane : held_)
        plane.resize(frames * bytes);
    heldCapacity_ = frames;
}

void StreamConverter::reset() {
    if (!context_) return;
    setUp();
}

Status StreamConverter::setQuality(int quality) {
    // A quality out of range leaves the running stream as it is. An accepted one restarts the
    // converter, even if it equals the current one.
    if (quality < kLowestQuality || quality > kHighestQuality) return kAudioParam;
    quality_ = quality;
    return setUp() ? kAudioOK : kAudioParam;
}

// Feeds `count` source frames to the resampler and appends what comes out to the held frames. Null
// planes stand for the end of the source and drain the filter.
Status StreamConverter::convert(const void* const* planes, size_t count) {
    const uint8_t* in[kMaxPlanes] = {};
    if (planes) {
        const size_t samples = count * samplesPerPlaneFrame(from_);
        for (size_t p = 0; p < from_.planeCount(); ++p) {
            if (!planes[p]) return kAudioParam;
            in[p] = static_cast<const uint8_t*>(planes[p]);
            // Without scratch buffers the source is already in the resampler's form and is read
            // where it lies.
            if (input_.empty()) continue;
            std::vector<uint8_t>& scratch = input_[p];
            if (scratch.size() < samples * 4) scratch.resize(samples * 4);
            toResampler(from_, in[p], scratch.data(), samples);
            in[p] = scratch.data();
        }
    }
    const size_t frameBytes = resamplerSampleBytes(to_) * samplesPerPlaneFrame(to_);
    for (;;) {
        // An upper bound on what this call can produce, counting what the resampler has buffered.
        const int room = swr_get_out_samples(context_, int(count));
        if (room < 0) return kAudioParam;
        reserveHeld(heldFrames_ + size_t(room));
        uint8_t* out[kMaxPlanes] = {};
        // The addresses are taken after reserveHeld(), which may have moved the planes. Writing
        // starts behind the frames already held.
        for (size_t p = 0; p < held_.size(); ++p)
            out[p] = held_[p].data() + heldFrames_ * frameBytes;
        const int made = swr_convert(context_, out, room, planes ? in : nullptr, int(count));
        if (made < 0) return kAudioParam;
        heldFrames_ += size_t(made);
        // The input is taken whole; at the end the filter is drained until empty.
        if (planes || made == 0) return kAudioOK;
    }
}

Status StreamConverter::refill(size_t frames) {
    // A piece may yield fewer frames than hoped, since the filter holds some back, so the source
    // is asked until enough are held or its end has been flushed.
    while (heldFrames_ < frames && !flushed_) {
        if (sourceEnded_) {
            // Marked before the drain, so the flush happens once even if it fails. Fewer frames
            // than wanted may be held afterwards.
            flushed_ = true;
            if (Status status = convert(nullptr, 0); status != kAudioOK) return status;
            break;
        }
        // For 512 missing frames from 22050 to 44100 Hz this is 256, and the source is asked for
        // 258. A need beyond kMaxPullFrames is met over several rounds.
        const double wanted = double(frames - heldFrames_) * from_.rate / to_.rate;
        const size_t ask = std::clamp<size_t>(size_t(std::ceil(wanted)) + 2, 1, kMaxPullFrames);
        const void* planes[kMaxPlanes] = {};
        const size_t got = pull_(ask, planes);
        // Only 0 means the end; a source may give fewer frames than asked and will be asked again.
        if (got == 0) {
            sourceEnded_ = true;
            continue;
        }
        if (Status status = convert(planes, got); status != kAudioOK) return status;
    }
    return kAudioOK;
}

Status StreamConverter::fill(void* const* out, size_t frames, size_t& got) {
    got = 0;
    if (!context_) return kAudioParam;
    if (frames == 0) return kAudioOK;
    if (!out) return kAudioParam;
    if (Status status = refill(frames); status != kAudioOK) return status;
    const size_t n = std::min(frames, heldFrames_);
    // The last frames may fill only part of the request and still return kAudioOK with a smaller
    // `got`; the end is reported by the next call, when nothing is left.
    if (n == 0) return kAudioEndOfData;

    const size_t samples = samplesPerPlaneFrame(to_);
    const size_t heldFrameBytes = resamplerSampleBytes(to_) * samples;
    const bool reshape = needsReshaping(to_);
    for (size_t p = 0; p < held_.size(); ++p) {
        if (!out[p]) return kAudioParam;
        uint8_t* plane = held_[p].data();
        if (reshape)
            fromResampler(to_, plane, static_cast<uint8_t*>(out[p]), n * samples);
        else
            std::memcpy(out[p], plane, n * heldFrameBytes);
        // The rest moves to the front, where the next fill() reads: of 600 held frames, 512 go out
        // and 88 move down. The ranges may overlap, hence memmove.
        std::memmove(plane, plane + n * heldFrameBytes, (heldFrames_ - n) * heldFrameBytes);
    }
    // Lowered only after the loop, because each plane needs the old count to move its own rest.
    heldFrames_ -= n;
    got = n;
    return kAudioOK;
}

} // namespace plat
