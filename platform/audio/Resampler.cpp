/*
 * Picks a storage rate for a sound and converts a whole buffer of samples from one rate to another
 * in a single call. Both resample() overloads go through one template, which checks the arguments,
 * sizes the output for the worst case, feeds all the input to a temporary libswresample context
 * and then drains it. The output is cleared first, so a failed call leaves it empty.
 */
#include "platform/audio/Resampler.h"

#include "platform/core/Log.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cstdlib>
#include <memory>

namespace plat {

int nearestStandardRate(int rate) {
    int best = kStandardRates[0];
    for (int standard : kStandardRates) {
        // The rates ascend, so <= lets the higher one win a tie: 33075 lies 11025 from both 22050
        // and 44100 and gives 44100. The 64-bit difference cannot overflow, whatever the rate.
        if (std::abs(int64_t(rate) - standard) <= std::abs(int64_t(rate) - best)) best = standard;
    }
    return best;
}

namespace {

struct SwrFree {
    void operator()(SwrContext* context) const { swr_free(&context); }
};

template <typename Sample> constexpr AVSampleFormat kSampleFormat = AV_SAMPLE_FMT_S16;
template <> constexpr AVSampleFormat kSampleFormat<float> = AV_SAMPLE_FMT_FLT;

template <typename Sample>
Status resampleAny(std::span<const Sample> in, int channels, int fromRate, int toRate,
                   std::vector<Sample>& out) {
    out.clear();
    auto rateOK = [](int rate) {
        return rate >= AudioFormat::kMinRate && rate <= AudioFormat::kMaxRate;
    };
    if (channels < 1 || channels > AudioFormat::kMaxChannels || !rateOK(fromRate) ||
        !rateOK(toRate) || in.size() % size_t(channels) != 0)
        return kAudioParam;
    const int64_t inFrames = int64_t(in.size() / size_t(channels));
    if (inFrames == 0) return kAudioOK;
    if (fromRate == toRate) {
        out.assign(in.begin(), in.end());
        return kAudioOK;
    }
    // swr_convert takes its frame counts as int, so a longer input could not be passed in one
    // call.
    if (inFrames > INT32_MAX) return kAudioMemory;

    // Room for every output frame: the rescaled input plus the filter's delay.
    constexpr int64_t kTailFrames = 256;
    // Doubling 1000 frames from 22050 to 44100 Hz reserves 2000 + 256 = 2256 frames; the unused
    // part is cut off at the end.
    const int64_t outCapacity =
        av_rescale_rnd(inFrames, toRate, fromRate, AV_ROUND_UP) + kTailFrames;
    if (uint64_t(outCapacity) * uint64_t(channels) > kMaxResampledSamples) return kAudioMemory;

    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels);
    SwrContext* raw = nullptr;
    int result = swr_alloc_set_opts2(&raw, &layout, kSampleFormat<Sample>, toRate, &layout,
                                     kSampleFormat<Sample>, fromRate, 0, nullptr);
    std::unique_ptr<SwrContext, SwrFree> context(raw);
    av_channel_layout_uninit(&layout);
    if (result < 0 || !context || swr_init(context.get()) < 0) {
        logf(LogLevel::Error, "audio: resampler for %d to %d Hz could not be set up", fromRate,
             toRate);
        return kAudioParam;
    }

    out.resize(size_t(outCapacity) * size_t(channels));
    const uint8_t* source = reinterpret_cast<const uint8_t*>(in.data());
    int64_t produced = 0;
    // The whole input, then a flush of what the filter still holds.
    for (bool flushing : {false, true}) {
        for (;;) {
            uint8_t* target = reinterpret_cast<uint8_t*>(out.data() + produced * channels);
            int room = int(outCapacity - produced);
            int got = flushing ? swr_convert(context.get(), &target, room, nullptr, 0)
                               : swr_convert(context.get(), &target, room, &source, int(inFrames));
            if (got < 0) {
                out.clear();
                return kAudioParam;
            }
            produced += got;
            // The input goes in with one call, since the resampler keeps what it cannot yet put
            // out. Only the flush repeats, until it yields nothing or the reserved room is full.
            if (!flushing || got == 0 || produced >= outCapacity) break;
        }
    }
    out.resize(size_t(produced) * size_t(channels));
    return kAudioOK;
}

} // namespace

Status resample(std::span<const int16_t> in, int channels, int fromRate, int toRate,
                std::vector<int16_t>& out) {
    return resampleAny(in, channels, fromRate, toRate, out);
}

Status resample(std::span<const float> in, int channels, int fromRate, int toRate,
                std::vector<float>& out) {
    return resampleAny(in, channels, fromRate, toRate, out);
}

} // namespace plat
