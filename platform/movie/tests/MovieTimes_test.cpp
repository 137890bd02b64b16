// Pictures at a time, the sound track and its enabled flag, and the colour
// matrices of the picture conversion.

#include "platform/movie/Movie.h"
#include "platform/movie/PictureConvert.h"

#include "platform/core/tests/TempFolder.h"
#include "platform/movie/tests/SoundMatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace {

using plat::testing::correlation;

// Gives 20 different colours for 0 to 19: red rises and green falls by 20 a step, and blue changes
// from 40 to 200 at 10. Picture 13, for example, is {80, 170, 200}. From 20 on the second ten
// repeat.
plat::RGB colourOf(int i) {
    return {uint8_t(20 + 20 * (i % 10)), uint8_t(230 - 20 * (i % 10)), uint8_t(i < 10 ? 40 : 200)};
}

plat::SurfaceRef solid(plat::RGB colour) {
    plat::SurfaceRef s = plat::Surface::create(32, 16, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) s->setPixel(x, y, s->valueOf(colour));
    return s;
}

bool near(plat::RGB a, plat::RGB b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Interleaved, with the same value in every channel of a frame. The phase follows from the frame
// number and the rate, so the same tone can be made at another rate and compared.
std::vector<int16_t> tone(int rate, int channels, double seconds, double hz) {
    const size_t frames = size_t(rate * seconds);
    std::vector<int16_t> out(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * size_t(channels) + size_t(c)] =
                int16_t(9000 * std::sin(2 * std::numbers::pi * hz * double(i) / rate));
    return out;
}

// Clears the enabled bit of the last track header (the sound track, which
// the writer puts after the pictures).
void disableLastTrack(std::vector<uint8_t>& movie) {
    size_t at = std::string::npos;
    // Each match overwrites the one before, so the last header wins. The bound of 8 bytes keeps
    // the flag byte at offset 7 inside the vector.
    for (size_t i = 0; i + 8 <= movie.size(); ++i)
        if (std::memcmp(movie.data() + i, "tkhd", 4) == 0) at = i;
    // A failed ASSERT leaves just this helper, not the calling test, and needs a function that
    // returns void.
    ASSERT_NE(at, std::string::npos);
    movie[at + 7] &= uint8_t(~1u); // flags: version byte, then three bytes
}

class MovieTimes : public ::testing::Test {
  protected:
    // Each call writes a new file, m0.mov, m1.mov and so on, so an earlier Movie still open keeps
    // its own file. A failed open is reported here, but the caller has to check the pointer before
    // using it, because ASSERT can't be used in a function that returns a value.
    std::unique_ptr<plat::Movie> open(const std::vector<uint8_t>& movie) {
        const std::string path = (folder / ("m" + std::to_string(count++) + ".mov")).string();
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before openRange reads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
        std::unique_ptr<plat::Movie> m;
        EXPECT_EQ(plat::Movie::openRange(path, 0, movie.size(), {}, &m), plat::kStatusOK);
        return m;
    }
    // Ten pictures a second, so picture i starts at 100 * i ms. A null sound writes a movie
    // without a sound track.
    std::vector<uint8_t> write(int pictures, plat::MovieCodec codec, const plat::MovieSound* sound) {
        std::vector<plat::SurfaceRef> frames;
        for (int i = 0; i < pictures; ++i) frames.push_back(solid(colourOf(i)));
        std::vector<uint8_t> movie;
        EXPECT_EQ(plat::writeMovie(frames, 10, codec, &movie, sound), plat::kStatusOK);
        return movie;
    }
    plat::testing::TempFolder folder;
    int count = 0;
};

// Forward, backward, across key pictures and past the end: each time shows
// the picture of its tenth of a second.
TEST_F(MovieTimes, EveryTimeShowsItsOwnPictureInAnyOrder) {
    for (plat::MovieCodec codec : {plat::MovieCodec::Mpeg4, plat::MovieCodec::H264}) {
        std::unique_ptr<plat::Movie> m = open(write(20, codec, nullptr));
        ASSERT_TRUE(m);
        ASSERT_EQ(m->frameTimes().size(), 20u);
        EXPECT_EQ(m->frameTimes().front(), 0);
        EXPECT_EQ(m->frameTimes().back(), 1900);
        // 199 still belongs to picture 1 and 1899 to picture 18. Times before the start show the
        // first picture and times past the end the last. The step from 1500 back to 300 makes the
        // reader go backwards.
        struct Case {
            int64_t ms;
            int picture;
        } cases[] = {{0, 0},     {50, 0},   {100, 1},  {199, 1},  {1500, 15}, {300, 3},
                     {1899, 18}, {1900, 19}, {9999, 19}, {-40, 0}, {1200, 12}, {1300, 13}};
        for (const Case& c : cases) {
            plat::SurfaceRef picture;
            int64_t at = -1;
            ASSERT_EQ(m->pictureAt(c.ms, &picture, &at), plat::kStatusOK) << c.ms;
            // The start time must match exactly, while the colour gets a tolerance because both
            // codecs are lossy.
            EXPECT_EQ(at, 100 * c.picture) << c.ms;
            EXPECT_TRUE(near(picture->colorOf(picture->pixel(16, 8)), colourOf(c.picture), 24))
                << int(codec) << " at " << c.ms;
        }
    }
}

// The movie draws each new picture over the one shown before only when the
// caller let go of it: pictures kept stay as they were.
TEST_F(MovieTimes, PicturesTheCallerKeepsAreNotDrawnOver) {
    std::unique_ptr<plat::Movie> m = open(write(6, plat::MovieCodec::Mpeg4, nullptr));
    ASSERT_TRUE(m);
    std::vector<plat::SurfaceRef> kept;
    // The surface reference lives for one round, so the odd pictures are released before the next
    // one is drawn, while 0, 2 and 4 stay referenced in kept.
    for (int i = 0; i < 6; ++i) {
        plat::SurfaceRef picture;
        ASSERT_EQ(m->pictureAt(100 * i, &picture, nullptr), plat::kStatusOK);
        // Every other one is let go at once.
        if (i % 2 == 0) kept.push_back(picture);
    }
    // Entry k holds picture 2 * k, so kept[2] must still show picture 4.
    for (size_t k = 0; k < kept.size(); ++k)
        EXPECT_TRUE(near(kept[k]->colorOf(kept[k]->pixel(16, 8)), colourOf(int(2 * k)), 24)) << k;
}

TEST_F(MovieTimes, TheSoundTrackIsDecodedAtTheAskedRate) {
    // Mono at 22050 Hz, read back below as stereo at 44100 Hz, so both the rate and the channel
    // count are converted.
    plat::MovieSound sound{22050, 1, tone(22050, 1, 1.0, 441)};
    std::unique_ptr<plat::Movie> m = open(write(10, plat::MovieCodec::Mpeg4, &sound));
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->hasSound());
    std::vector<int16_t> pcm;
    ASSERT_EQ(m->readSound(44100, 2, 1 << 20, &pcm), plat::kStatusOK);
    // The size counts values of both channels, so half of it is frames: one second at 44100, give
    // or take 64 for the resampler.
    ASSERT_NEAR(double(pcm.size()) / 2, 44100, 64);
    // The left channel against the tone made at 44100, past the
    // resampler's start.
    std::vector<int16_t> left(pcm.size() / 2);
    for (size_t i = 0; i < left.size(); ++i) left[i] = pcm[2 * i];
    const std::vector<int16_t> expected = tone(44100, 1, 1.0, 441);
    size_t best = 0;
    double bestScore = -1;
    // The resampler may delay the sound by a few samples, so the best of 64 shifts is taken. One
    // cycle of 441 Hz is 100 samples at this rate, so the search can't match a whole cycle late.
    // The 40000 samples compared still fit after the largest shift.
    for (size_t shift = 0; shift < 64; ++shift) {
        std::vector<int16_t> moved(left.begin() + long(shift), left.end());
        const double score = correlation(moved, expected, 40000);
        if (score > bestScore) bestScore = score, best = shift;
    }
    EXPECT_GT(bestScore, 0.99) << "shift " << best;
    // The picture decoding keeps its place while the sound is read.
    plat::SurfaceRef picture;
    int64_t at = -1;
    // The first picture has to come next, at time 0, although the whole sound track was read
    // before it.
    ASSERT_EQ(m->nextFrame(&picture, &at), plat::kStatusOK);
    EXPECT_EQ(at, 0);
    // At most the asked frames.
    ASSERT_EQ(m->readSound(44100, 1, 1000, &pcm), plat::kStatusOK);
    // One channel was asked for, so 1000 frames are 1000 values.
    EXPECT_EQ(pcm.size(), 1000u);
}

TEST_F(MovieTimes, OnlyAnEnabledSoundTrackCounts) {
    plat::MovieSound sound{22050, 2, tone(22050, 2, 0.5, 300)};
    // A track can be silenced in two ways: disableTrack changes the flag in the file's bytes
    // before opening, and turnOff tells the opened movie. In both the track still exists, so
    // hasTrack stays true while hasSound is false.
    struct Case {
        const char* name;
        bool withSound;
        bool disableTrack;
        bool turnOff;
        bool hasTrack;
        bool hasSound;
    } cases[] = {
        {"no sound track", false, false, false, false, false},
        {"an enabled track", true, false, false, true, true},
        {"a disabled track", true, true, false, true, false},
        {"turned off here", true, false, true, true, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = write(5, plat::MovieCodec::Mpeg4, c.withSound ? &sound : nullptr);
        if (c.disableTrack) disableLastTrack(bytes);
        std::unique_ptr<plat::Movie> m = open(bytes);
        ASSERT_TRUE(m) << c.name;
        if (c.turnOff) m->setSoundEnabled(false);
        EXPECT_EQ(m->hasSoundTrack(), c.hasTrack) << c.name;
        EXPECT_EQ(m->hasSound(), c.hasSound) << c.name;
        std::vector<int16_t> pcm;
        // Reading must succeed exactly when hasSound is true. The status is reduced to success or
        // failure, so the kind of error is left open.
        EXPECT_EQ(m->readSound(44100, 2, 1 << 20, &pcm) == plat::kStatusOK, c.hasSound) << c.name;
    }
}

// One YUV sample turned into a pixel under the matrix and range the frame
// says.
TEST(PictureConvert, TheFramesMatrixAndRangeAreHonoured) {
    struct Case {
        const char* name;
        AVColorSpace space;
        AVColorRange range;
        uint8_t y, u, v;
        plat::RGB expected;
    } cases[] = {
        // Limited BT.601: R = 1.164 (Y-16) + 1.596 (V-128) ...
        {"601 limited", AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG, 81, 90, 240, {255, 0, 0}},
        // The same sample read as BT.709 is a different red.
        {"709 limited", AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, 81, 90, 240, {255, 25, 0}},
        {"601 full", AVCOL_SPC_SMPTE170M, AVCOL_RANGE_JPEG, 76, 85, 255, {254, 0, 0}},
        {"grey limited", AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG, 126, 128, 128, {128, 128, 128}},
        {"grey full", AVCOL_SPC_SMPTE170M, AVCOL_RANGE_JPEG, 128, 128, 128, {128, 128, 128}},
    };
    // Worked for limited BT.601 with Y 81 and V 240: 1.164 * 65 + 1.596 * 112 is about 254, close
    // to the full red expected. Limited grey with Y 126 gives 1.164 * 110, about 128, while full
    // range takes 128 as it is.
    for (const Case& c : cases) {
        AVFrame* f = av_frame_alloc();
        // Format and size must be set before av_frame_get_buffer, which works out the planes from
        // them.
        f->format = AV_PIX_FMT_YUV420P;
        f->width = 8;
        f->height = 8;
        f->colorspace = c.space;
        f->color_range = c.range;
        ASSERT_EQ(av_frame_get_buffer(f, 0), 0);
        // Filled row by row, because FFmpeg may pad a line beyond its 8 samples. The two chroma
        // planes have half the width and height, hence 4 by 4.
        for (int row = 0; row < 8; ++row) std::memset(f->data[0] + row * f->linesize[0], c.y, 8);
        for (int row = 0; row < 4; ++row) {
            std::memset(f->data[1] + row * f->linesize[1], c.u, 4);
            std::memset(f->data[2] + row * f->linesize[2], c.v, 4);
        }
        plat::SurfaceRef s;
        ASSERT_EQ(plat::frameToSurface(f, &s), plat::kStatusOK) << c.name;
        const uint32_t p = s->pixel(4, 4);
        // Byte 0 of pixel (4, 4), at four bytes a pixel: alpha comes first in memory.
        EXPECT_EQ(s->data()[4 * 4 + 4 * s->rowBytes()], 0xFF) << c.name << ": opaque";
        // A tolerance of 6 leaves room for rounding but still separates the two matrices, whose
        // greens for the same sample are 0 and 25.
        EXPECT_TRUE(near(s->colorOf(p), c.expected, 6))
            << c.name << ": " << int(s->colorOf(p).r) << "," << int(s->colorOf(p).g) << ","
            << int(s->colorOf(p).b);
        // Releases the frame together with its buffers, once for each case.
        av_frame_free(&f);
    }
}

} // namespace
