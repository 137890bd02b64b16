/*
 * Checks the choice of a standard rate and the conversion of interleaved samples between rates.
 * Sines go in, and the output is judged by length, zero crossings and peak level, not sample by
 * sample, so the filter may change without breaking the tests. Edge cases cover equal rates, empty
 * input and refused arguments.
 */
#include "platform/audio/Resampler.h"

#include "platform/audio/tests/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace plat {
namespace {

TEST(Resampler, NearestStandardRate) {
    // The first midpoint is 16537.5, so 16537 goes down and 16538 up. The second, 33075, is a
    // whole number and goes up. Rates outside the range take the nearest end, from 0 up to two
    // thousand million.
    const std::pair<int, int> cases[] = {
        {0, 11025},     {8000, 11025},  {11025, 11025}, {16000, 11025},
        {16537, 11025}, {16538, 22050}, {22050, 22050}, {32000, 22050},
        {33074, 22050}, {33075, 44100}, // halfway goes up
        {44100, 44100}, {48000, 44100}, {96000, 44100}, {2000000000, 44100},
    };
    for (auto [rate, nearest] : cases)
        EXPECT_EQ(nearestStandardRate(rate), nearest) << rate;
}

std::vector<int16_t> toShorts(const std::vector<float>& samples) {
    std::vector<int16_t> shorts(samples.size());
    // Scaling by 32767 keeps a full +1.0 inside int16_t, where 32768 would not fit.
    std::transform(samples.begin(), samples.end(), shorts.begin(),
                   [](float s) { return int16_t(std::lrint(s * 32767)); });
    return shorts;
}

TEST(Resampler, KeepsTheLengthInTimeAndTheFrequency) {
    struct Case {
        int from;
        int to;
        int channels;
        double hz;
    };
    // Rates go both up and down. Each sine lies below half of the lower rate, so the conversion
    // must keep it; for 44100 to 11025 that limit is 5512.5 Hz and the sine has 2000.
    const Case cases[] = {
        {8000, 11025, 1, 440},   {16000, 22050, 1, 1000}, {32000, 22050, 2, 300},
        {48000, 44100, 2, 1000}, {96000, 44100, 1, 5000}, {44100, 11025, 1, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.from << " to " << c.to << " Hz, " << c.hz << " Hz sine");
        // Half a second of sine.
        const size_t inFrames = size_t(c.from) / 2;
        std::vector<int16_t> in = toShorts(testing::sine(c.from, c.channels, inFrames, c.hz));
        std::vector<int16_t> out;
        ASSERT_EQ(resample(in, c.channels, c.from, c.to, out), kAudioOK);
        ASSERT_EQ(out.size() % size_t(c.channels), 0u);

        const int64_t outFrames = int64_t(out.size()) / c.channels;
        // The half second may not divide evenly: at 11025 Hz it is 5512.5 frames, so a small
        // margin is needed.
        EXPECT_NEAR(double(outFrames), double(c.to) / 2, 2.0);
        for (int channel = 0; channel < c.channels; ++channel) {
            // A sine of f Hz crosses zero 2f times a second.
            EXPECT_NEAR(testing::zeroCrossings(out, c.channels, channel),
                        testing::zeroCrossings(in, c.channels, channel), 2)
                << "channel " << channel;
        }
        // The level holds: the peak of a 0.5 sine stays near 0.5.
        auto [low, high] = std::minmax_element(out.begin(), out.end());
        EXPECT_NEAR(*high / 32767.0, 0.5, 0.03);
        EXPECT_NEAR(*low / 32767.0, -0.5, 0.03);
    }
}

TEST(Resampler, FloatSamplesToo) {
    std::vector<float> in = testing::sine(22050, 2, 22050, 500);
    std::vector<float> out;
    ASSERT_EQ(resample(in, 2, 22050, 44100, out), kAudioOK);
    EXPECT_NEAR(double(out.size() / 2), 44100, 2);
    // One second at 500 Hz crosses zero 1000 times. The second channel is checked, which would
    // show channels being mixed up.
    EXPECT_NEAR(testing::zeroCrossings(out, 2, 1), 1000, 2);
    EXPECT_NEAR(*std::max_element(out.begin(), out.end()), 0.5, 0.03);
}

TEST(Resampler, SameRateIsACopyAndNothingGivesNothing) {
    std::vector<int16_t> in = {1, -2, 3, -4, 5, -6};
    // The leftover 9 shows that the result replaces the old contents and is not appended.
    std::vector<int16_t> out = {9};
    ASSERT_EQ(resample(in, 2, 22050, 22050, out), kAudioOK);
    EXPECT_EQ(out, in);
    // Empty input is a success, and it clears the six samples left from the call above.
    ASSERT_EQ(resample(std::span<const int16_t>(), 1, 8000, 11025, out), kAudioOK);
    EXPECT_TRUE(out.empty());
}

TEST(Resampler, RefusesWhatItCannotConvert) {
    std::vector<int16_t> in(100);
    struct Case {
        size_t samples;
        int channels;
        int from;
        int to;
    };
    // In order: no channels, too many channels, a zero source rate, a negative target rate, a
    // target rate that is too high, and 99 samples that do not make whole stereo frames.
    const Case cases[] = {
        {100, 0, 8000, 11025}, {100, 9, 8000, 11025},  {100, 1, 0, 11025},
        {100, 1, 8000, -1},    {100, 1, 8000, 500000}, {99, 2, 8000, 11025},
    };
    for (const Case& c : cases) {
        // Starts with one sample so that the check below proves a refusal empties the output.
        std::vector<int16_t> out = {1};
        EXPECT_EQ(resample(std::span(in).first(c.samples), c.channels, c.from, c.to, out),
                  kAudioParam);
        EXPECT_TRUE(out.empty());
    }
}

} // namespace
} // namespace plat
