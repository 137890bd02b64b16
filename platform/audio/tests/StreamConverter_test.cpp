/*
 * Runs StreamConverter over audio held in memory and compares what it delivers with values worked
 * out by hand, with a whole-buffer resample or with an earlier run. Source plays the producer: its
 * pull callback lends out stretches of a byte buffer and returns 0 once the buffer is used up.
 * drain plays the consumer, calling fill until the status is no longer kAudioOK and joining the
 * pieces. The callback refers to its Source, so the Source has to outlive the converter's reads,
 * and a test that wants the same input twice sets `at` back to 0 itself.
 */
#include "platform/audio/StreamConverter.h"

#include "platform/audio/Resampler.h"
#include "platform/audio/tests/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace plat {
namespace {

// A source over interleaved samples handing out, in turn, the sizes of
// `pieces` (0: what was asked), to show that pieces of any size join.
struct Source {
    std::vector<uint8_t> bytes;
    // Must be set before the first pull, which divides by it.
    size_t frameBytes = 0;
    std::vector<size_t> pieces;
    // `at` is a byte offset into `bytes`, while `turn` counts pulls and picks the next entry of
    // `pieces`, going round.
    size_t at = 0, turn = 0;

    // The callback captures `this`, so call it on a Source at its final place, not on one about to
    // be copied or moved.
    StreamConverter::Pull pull() {
        return [this](size_t frames, const void** planes) {
            size_t piece = pieces.empty() ? 0 : pieces[turn++ % pieces.size()];
            // A piece is not cut down to `frames`; only the data left limits it. With 10000 frames
            // and pieces 300, 700, 1, 4096 the pulls give 300, 700, 1, 4096, 300, 700, 1, then the
            // last 3902, then 0.
            size_t n = std::min(piece ? piece : frames, (bytes.size() - at) / frameBytes);
            // Lends a pointer into `bytes` without copying, so `bytes` must not be resized during
            // a conversion. Only plane 0 is set, which suits interleaved or mono data.
            planes[0] = bytes.data() + at;
            at += n * frameBytes;
            return n;
        };
    }
};

// Copies the samples in the machine's own byte order, so the vector passed in need not outlive the
// call.
template <typename Sample> Source sourceOf(const std::vector<Sample>& samples, int channels) {
    Source s;
    s.bytes.resize(samples.size() * sizeof(Sample));
    std::memcpy(s.bytes.data(), samples.data(), s.bytes.size());
    s.frameBytes = sizeof(Sample) * size_t(channels);
    return s;
}

// Sets only rate and channels. The layout stays PcmFormat's default, which these tests read and
// write as interleaved native floats.
PcmFormat floats(double rate, int channels) {
    PcmFormat f;
    f.rate = rate;
    f.channels = channels;
    return f;
}

// Fills in pieces of `slice` frames until the end; the status after it.
std::vector<float> drain(StreamConverter& converter, size_t slice, Status& last) {
    std::vector<float> all, piece(slice * size_t(converter.target().channels));
    for (;;) {
        // One plane of floats: the converter's target has to be interleaved float for the result
        // to make sense.
        void* planes[1] = {piece.data()};
        size_t got = 0;
        last = converter.fill(planes, slice, got);
        // Whatever a call with another status delivered is dropped, so the last frames have to
        // arrive with kAudioOK and the end in a call of its own.
        if (last != kAudioOK) break;
        EXPECT_GT(got, 0u);
        // Takes only the `got` frames; after a short fill the rest of `piece` still holds samples
        // from the call before.
        all.insert(all.end(), piece.begin(), piece.begin() + got * converter.target().channels);
    }
    return all;
}

TEST(StreamConverter, PiecesOfAnySizeGiveWhatOneWholeResampleGives) {
    const std::vector<float> input = testing::sine(22050, 2, 10000, 440.0);
    std::vector<float> whole;
    ASSERT_EQ(resample(input, 2, 22050, 44100, whole), kAudioOK);

    // The empty list answers each pull with what it asked for; the other mixes a single frame with
    // larger blocks, so joins fall at uneven places.
    for (std::vector<size_t> pieces : {std::vector<size_t>{}, {300, 700, 1, 4096}}) {
        Source source = sourceOf(input, 2);
        source.pieces = pieces;
        std::unique_ptr<StreamConverter> converter;
        ASSERT_EQ(StreamConverter::create(floats(22050, 2), floats(44100, 2),
                                          StreamConverter::kHighestQuality, source.pull(),
                                          converter),
                  kAudioOK);
        Status last = kAudioOK;
        const std::vector<float> out = drain(*converter, 512, last);
        EXPECT_EQ(last, kAudioEndOfData);
        // Twice the frames, give or take the filter's delay; none lost.
        EXPECT_NEAR(double(out.size() / 2), 20000.0, 64.0);
        // Stops the test on a mismatch, since the loop below indexes both vectors by the same
        // count.
        ASSERT_EQ(out.size(), whole.size());
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR(out[i], whole[i], 1e-6f) << "sample " << i;
        // The end stays the end.
        float spare[2];
        void* planes[1] = {spare};
        // Starts at 1 so that the 0 expected below can only come from fill writing it.
        size_t got = 1;
        EXPECT_EQ(converter->fill(planes, 1, got), kAudioEndOfData);
        EXPECT_EQ(got, 0u);
    }
}

// Full level means each side gets the sample itself, not a share of it: 16384 gives 16384 / 32768
// = 0.5 on left and right. The five frames do not fit one slice of 3, so the copying also crosses
// a fill.
TEST(StreamConverter, MonoIsHeardOnBothChannelsAtFullLevel) {
    const std::vector<int16_t> input = {0, 16384, -16384, 32767, -32768};
    Source source = sourceOf(input, 1);
    PcmFormat mono;
    mono.channels = 1;
    mono.sample = PcmSample::int16;
    std::unique_ptr<StreamConverter> converter;
    ASSERT_EQ(StreamConverter::create(mono, floats(44100, 2), 0, source.pull(), converter),
              kAudioOK);
    Status last = kAudioOK;
    const std::vector<float> out = drain(*converter, 3, last);
    ASSERT_EQ(out.size(), input.size() * 2);
    for (size_t i = 0; i < input.size(); ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], input[i] / 32768.0f);
        EXPECT_FLOAT_EQ(out[2 * i + 1], input[i] / 32768.0f);
    }
}

// The samples 0.5 and -0.25 as each layout stores them, converted to float
// and back from float.
TEST(StreamConverter, StoredLayoutsReadAndWriteBothWays) {
    // Integer layouts scale by half their range: 0.5 * 32768 = 16384 = 0x4000 and -0.25 * 32768 =
    // -8192 = 0xE000. Unsigned 8-bit is centred on 128: 128 + 64 = 0xC0 and 128 - 32 = 0x60.
    struct Case {
        const char* name;
        PcmSample sample;
        bool bigEndian;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"16-bit big-endian", PcmSample::int16, true, {0x40, 0x00, 0xE0, 0x00}},
        {"16-bit little-endian", PcmSample::int16, false, {0x00, 0x40, 0x00, 0xE0}},
        {"24-bit big-endian", PcmSample::int24, true, {0x40, 0, 0, 0xE0, 0, 0}},
        {"24-bit little-endian", PcmSample::int24, false, {0, 0, 0x40, 0, 0, 0xE0}},
        {"32-bit big-endian", PcmSample::int32, true, {0x40, 0, 0, 0, 0xE0, 0, 0, 0}},
        {"unsigned 8-bit", PcmSample::uint8, false, {0xC0, 0x60}},
        {"signed 8-bit", PcmSample::int8, false, {0x40, 0xE0}},
        {"float big-endian", PcmSample::float32, true, {0x3F, 0, 0, 0, 0xBE, 0x80, 0, 0}},
        {"double big-endian",
         PcmSample::float64,
         true,
         {0x3F, 0xE0, 0, 0, 0, 0, 0, 0, 0xBF, 0xD0, 0, 0, 0, 0, 0, 0}},
    };
    // Both values are exact in each layout, so the comparisons below need no tolerance.
    const std::vector<float> expected = {0.5f, -0.25f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PcmFormat stored = floats(44100, 1);
        stored.sample = c.sample;
        stored.bigEndian = c.bigEndian;

        Source in;
        in.bytes = c.bytes;
        // One channel, so a frame is one sample.
        in.frameBytes = stored.sampleBytes();
        std::unique_ptr<StreamConverter> reader;
        ASSERT_EQ(StreamConverter::create(stored, floats(44100, 1), 0, in.pull(), reader),
                  kAudioOK);
        Status last = kAudioOK;
        EXPECT_EQ(drain(*reader, 8, last), expected);

        Source out = sourceOf(expected, 1);
        std::unique_ptr<StreamConverter> writer;
        ASSERT_EQ(StreamConverter::create(floats(44100, 1), stored, 0, out.pull(), writer),
                  kAudioOK);
        std::vector<uint8_t> written(c.bytes.size());
        void* planes[1] = {written.data()};
        size_t got = 0;
        // Calls fill directly because drain collects floats, while the target here is in the
        // stored layout; `written` has room for exactly these two frames.
        ASSERT_EQ(writer->fill(planes, 2, got), kAudioOK);
        EXPECT_EQ(got, 2u);
        EXPECT_EQ(written, c.bytes);
    }
}

TEST(StreamConverter, OneBufferPerChannelOnEitherSide) {
    // Planar 16-bit stereo in, interleaved float out, and back to planar.
    const std::vector<int16_t> left = {8192, -8192, 0}, right = {-16384, 16384, 32767};
    const void* source[2] = {left.data(), right.data()};
    PcmFormat planar;
    planar.sample = PcmSample::int16;
    planar.interleaved = false;
    // Makes the callback give its three frames once and then 0, which ends the stream; the number
    // of frames asked for is ignored.
    bool given = false;
    std::unique_ptr<StreamConverter> converter;
    ASSERT_EQ(StreamConverter::create(
                  planar, floats(44100, 2), 0,
                  [&](size_t, const void** planes) -> size_t {
                      if (given) return 0;
                      given = true;
                      planes[0] = source[0];
                      planes[1] = source[1];
                      return 3;
                  },
                  converter),
              kAudioOK);
    Status last = kAudioOK;
    const std::vector<float> out = drain(*converter, 16, last);
    // Frames come out left then right: 8192 / 32768 = 0.25 and -16384 / 32768 = -0.5 make the
    // first pair.
    EXPECT_EQ(out, (std::vector<float>{0.25f, -0.5f, -0.25f, 0.5f, 0.0f, 32767 / 32768.0f}));
}

// The number of output samples an impulse touches: the filter's length.
size_t impulseSpread(int quality) {
    std::vector<float> impulse(2000);
    // In the middle of the input, so that the filter's response has silence on both sides and
    // neither end cuts it off.
    impulse[1000] = 1.0f;
    Source source = sourceOf(impulse, 1);
    std::unique_ptr<StreamConverter> converter;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_EQ(StreamConverter::create(floats(22050, 1), floats(44100, 1), quality, source.pull(),
                                      converter),
              kAudioOK);
    Status last = kAudioOK;
    const std::vector<float> out = drain(*converter, 512, last);
    // Counts only values above 0.001 in size, so faint ripples and rounding noise do not lengthen
    // the result.
    return size_t(std::count_if(out.begin(), out.end(), [](float v) { return std::abs(v) > 1e-3f; }));
}

TEST(StreamConverter, QualityZeroFiltersShorterThanTheHighest) {
    const size_t low = impulseSpread(StreamConverter::kLowestQuality);
    const size_t high = impulseSpread(StreamConverter::kHighestQuality);
    // Even the lowest quality has to filter: plain linear interpolation at twice the rate would
    // touch just 3 samples, 0.5, 1 and 0.5.
    EXPECT_GT(low, 4u);
    EXPECT_LT(low * 2, high) << low << " against " << high;
}

TEST(StreamConverter, ResetAndANewQualityStartAgainFromTheSource) {
    const std::vector<float> input = testing::sine(22050, 1, 3000, 300.0);
    Source source = sourceOf(input, 1);
    std::unique_ptr<StreamConverter> converter;
    ASSERT_EQ(StreamConverter::create(floats(22050, 1), floats(44100, 1), 127, source.pull(),
                                      converter),
              kAudioOK);
    Status last = kAudioOK;
    const std::vector<float> first = drain(*converter, 512, last);
    // The converter has only the pull callback and cannot rewind the source, so the test does it
    // before reset().
    source.at = 0;
    converter->reset();
    // Slices of 100 instead of 512 must give equal samples, so neither leftovers of the first run
    // nor the slice size may show in the output.
    EXPECT_EQ(drain(*converter, 100, last), first);
    source.at = 0;
    // No reset() here: the converter stands at its end, and setQuality itself has to make it start
    // again. Only the length is compared below, as another filter gives other samples.
    EXPECT_EQ(converter->setQuality(0), kAudioOK);
    EXPECT_EQ(converter->quality(), 0);
    EXPECT_EQ(drain(*converter, 512, last).size(), first.size());
    EXPECT_EQ(converter->setQuality(128), kAudioParam);
}

TEST(StreamConverter, RefusesWhatItCannotConvert) {
    // Left empty with a frame size of 0, so create has to refuse before it pulls anything.
    Source source;
    std::unique_ptr<StreamConverter> converter;
    PcmFormat none = floats(44100, 0), slow = floats(10, 2), wide = floats(44100, 9);
    // No channels, too low a rate and too many channels, each tried as source and as target.
    for (const PcmFormat& bad : {none, slow, wide}) {
        EXPECT_EQ(StreamConverter::create(bad, floats(44100, 2), 0, source.pull(), converter),
                  kAudioParam);
        EXPECT_EQ(StreamConverter::create(floats(44100, 2), bad, 0, source.pull(), converter),
                  kAudioParam);
    }
    EXPECT_EQ(StreamConverter::create(floats(44100, 2), floats(44100, 2), -1, source.pull(),
                                      converter),
              kAudioParam);
    EXPECT_EQ(StreamConverter::create(floats(44100, 2), floats(44100, 2), 0, nullptr, converter),
              kAudioParam);
    // The same pointer went through each refused call, so none of them may have left a converter
    // in it.
    EXPECT_EQ(converter, nullptr);
}

} // namespace
} // namespace plat
