// DV stream files written and read back: frame counts, sizes and times of
// both standards, the sound track, pictures, and the writer's refusals.

#include "platform/movie/DVStream.h"
#include "platform/movie/Movie.h"

#include "platform/core/tests/TempFolder.h"
#include "platform/movie/tests/SoundMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sys/stat.h>

namespace {

using plat::testing::correlation;

// Track kinds as Movie::tracks() reports them: pictures first, then sound.
constexpr uint32_t kVide = 0x76696465, kSoun = 0x736F756E;

plat::SurfaceRef solid(int w, int h, plat::RGB colour) {
    plat::SurfaceRef s = plat::Surface::create(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s->setPixel(x, y, s->valueOf(colour));
    return s;
}

// Interleaved left and right with the same value in both. For 48000 Hz and 5 s that is 240000
// frames, so 480000 values; the peak of 9000 stays well inside int16_t.
std::vector<int16_t> stereoTone(int rate, double seconds, double hz) {
    std::vector<int16_t> out(size_t(rate * seconds) * 2);
    for (size_t i = 0; i < out.size() / 2; ++i)
        out[2 * i] = out[2 * i + 1] = int16_t(9000 * std::sin(2 * std::numbers::pi * hz * double(i) / rate));
    return out;
}

// The channels are compared one by one, since DV coding is lossy. The subtraction is done in int,
// so a negative difference doesn't wrap.
bool near(plat::RGB a, plat::RGB b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

class DVStream : public ::testing::Test {
  protected:
    plat::testing::TempFolder folder;
};

TEST_F(DVStream, AFiveSecondStillIs125PalFramesWithItsSound) {
    const std::string path = (folder / "still.dv").string();
    const auto sound = stereoTone(48000, 5.0, 440);
    {
        // The writer lives in its own scope, so it is gone before the file is measured and read.
        std::unique_ptr<plat::DVStreamWriter> w;
        ASSERT_EQ(plat::DVStreamWriter::create(path, plat::DVStandard::PAL, 48000, &w), plat::kStatusOK);
        // The count is in frames, not values, hence the division by two channels.
        ASSERT_EQ(w->addSound(sound.data(), sound.size() / 2), plat::kStatusOK);
        // A picture of another size is scaled to the frame.
        ASSERT_EQ(w->addFrame(*solid(320, 240, {200, 40, 40}), 125), plat::kStatusOK);
        // One call with a repeat count of 125 counts as 125 frames, not as one.
        EXPECT_EQ(w->frameCount(), 125);
        ASSERT_EQ(w->finish(), plat::kStatusOK);
    }
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 125 * 144000); // DV25 PAL frames are 144,000 bytes

    std::unique_ptr<plat::Movie> m;
    ASSERT_EQ(plat::Movie::openFile(path, &m), plat::kStatusOK);
    EXPECT_EQ(m->width(), 720);
    EXPECT_EQ(m->height(), 576);
    EXPECT_EQ(m->timeScale(), 25);
    // At 25 units a second one frame is one unit, so 125 is the five seconds.
    EXPECT_EQ(m->duration(), 125);
    const auto tracks = m->tracks();
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].kind, kVide);
    EXPECT_EQ(tracks[0].samples, 125);
    EXPECT_EQ(tracks[1].kind, kSoun);
    EXPECT_TRUE(m->hasSound());
    EXPECT_EQ(m->soundRate(), 48000);
    EXPECT_EQ(m->soundChannels(), 2);

    std::vector<int16_t> back;
    // The third argument is a limit in frames, far above the 240000 expected, so it cuts nothing
    // off here.
    ASSERT_EQ(m->readSound(48000, 2, 1u << 24, &back), plat::kStatusOK);
    EXPECT_EQ(back.size(), sound.size());
    EXPECT_GT(correlation(sound, back, std::min(sound.size(), back.size())), 0.999);

    plat::SurfaceRef picture;
    int64_t at = -1;
    ASSERT_EQ(m->pictureAtTime(60, &picture, &at), plat::kStatusOK);
    EXPECT_EQ(at, 60);
    EXPECT_TRUE(near(picture->colorOf(picture->pixel(360, 288)), {200, 40, 40}, 12));
}

TEST_F(DVStream, NtscFramesKeepTheirTimesAndPictures) {
    const std::string path = (folder / "ntsc.dv").string();
    const plat::RGB colours[] = {{30, 200, 60}, {40, 60, 210}};
    {
        std::unique_ptr<plat::DVStreamWriter> w;
        ASSERT_EQ(plat::DVStreamWriter::create(path, plat::DVStandard::NTSC, 48000, &w), plat::kStatusOK);
        // The two colours alternate, so a picture that is off by one frame shows the wrong colour.
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(w->addFrame(*solid(720, 480, colours[i % 2])), plat::kStatusOK);
        // No sound was queued: the track holds silence.
    }
    std::unique_ptr<plat::Movie> m;
    ASSERT_EQ(plat::Movie::openFile(path, &m), plat::kStatusOK);
    EXPECT_EQ(m->width(), 720);
    EXPECT_EQ(m->height(), 480);
    EXPECT_EQ(m->timeScale(), 30000);
    // Each frame lasts 1001 units of 1/30000 s, so ten frames last 10010.
    EXPECT_EQ(m->duration(), 10 * 1001);
    EXPECT_EQ(m->tracks().at(0).samples, 10);
    // The next frame starts strictly after the time given: 1500 lies inside the frame starting at
    // 1001, so the answer is 2002. From the last frame's start there is no next one and the answer
    // is -1.
    EXPECT_EQ(m->nextFrameTime(0), 1001);
    EXPECT_EQ(m->nextFrameTime(1500), 2002);
    EXPECT_EQ(m->nextFrameTime(9 * 1001), -1);
    // The order jumps back and forth, and the 500 added lands inside the frame: for 3 the time
    // asked is 3503 and the start reported has to be 3003.
    for (int i : {3, 0, 9, 4}) {
        plat::SurfaceRef picture;
        int64_t at = -1;
        ASSERT_EQ(m->pictureAtTime(i * 1001 + 500, &picture, &at), plat::kStatusOK);
        EXPECT_EQ(at, i * 1001);
        EXPECT_TRUE(near(picture->colorOf(picture->pixel(100, 100)), colours[i % 2], 14)) << i;
    }
    std::vector<int16_t> back;
    ASSERT_EQ(m->readSound(48000, 2, 1u << 20, &back), plat::kStatusOK);
    // Ten frames last 10010/30000 s, which is 16016 sound frames at 48000 Hz. At least nine tenths
    // must be there, because the silence check below would also pass on an empty vector.
    EXPECT_GE(back.size(), size_t(16016 * 2 * 9 / 10));
    EXPECT_TRUE(std::all_of(back.begin(), back.end(), [](int16_t v) { return v == 0; }));
}

TEST_F(DVStream, WhatTheWriterAndReaderRefuse) {
    std::unique_ptr<plat::DVStreamWriter> w;
    EXPECT_EQ(plat::DVStreamWriter::create((folder / "a.dv").string(), plat::DVStandard::NTSC, 44100, &w),
              plat::kStatusParam);
    EXPECT_EQ(plat::DVStreamWriter::create((folder / "a.dv").string(), plat::DVStandard::PAL, 22050, &w),
              plat::kStatusParam);
    // The parent folder doesn't exist, and the writer reports that as an I/O error instead of
    // creating it.
    EXPECT_EQ(plat::DVStreamWriter::create((folder / "missing" / "a.dv").string(), plat::DVStandard::PAL,
                                           48000, &w),
              plat::kStatusIO);
    EXPECT_FALSE(w);

    std::unique_ptr<plat::Movie> m;
    EXPECT_EQ(plat::Movie::openFile((folder / "none.dv").string(), &m), plat::kStatusFileNotFound);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // file is opened.
    std::ofstream((folder / "text.dv").string()) << "not a movie at all";
    EXPECT_EQ(plat::Movie::openFile((folder / "text.dv").string(), &m), plat::kStatusParam);
    EXPECT_EQ(plat::Movie::openFile(folder.path().string(), &m), plat::kStatusParam);
    EXPECT_FALSE(m);
}

} // namespace
