// The movie writer: its codec and quality from the child's values, pictures
// fitted to the movie, segments repeated to fill their pages, sounds mixed
// in at their places (cut, repeated or once), all read back from the file
// by the movie reader.
#include "media/export/RMovieComponent.h"

#include "framework/files/filePath.h"
#include "platform/audio/SoundFileWriter.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/gfx/Surface.h"
#include "platform/movie/Movie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using namespace Pictorion;
namespace fs = std::filesystem;

constexpr plat::RGB kRed{220, 30, 30}, kGreen{30, 200, 30}, kBlue{30, 30, 220};

plat::SurfaceRef Solid(int width, int height, plat::RGB colour) {
    plat::SurfaceRef s = plat::Surface::create(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            s->setPixel(x, y, s->valueOf(colour));
    return s;
}

bool Near(plat::RGB a, plat::RGB b) {
    return std::abs(a.r - b.r) <= 30 && std::abs(a.g - b.g) <= 30 && std::abs(a.b - b.b) <= 30;
}

MovieTimeRange Range(uint32_t insertAt, uint32_t duration) {
    MovieTimeRange r;
    r.insertAt = insertAt;
    r.duration = duration;
    r.flags = kRangeInsertAt | kRangeDuration;
    return r;
}

TEST(MovieCodecSettings, WordsAndCodesFromTheChildsValues) {
    EXPECT_EQ(ExportCodecType(0), kCodecH264);
    EXPECT_EQ(ExportCodecType(kCodecJPEG), kCodecJPEG);
    const struct {
        const char* word;
        int32_t quality;
    } cases[] = {{"", 768},          {"Normal", 512}, {"HIGH", 768},   {"max", 1023},
                 {"Lossless", 1024}, {"Ultra", 768},  {"Maximum", 768}};
    for (const auto& c : cases)
        EXPECT_EQ(ExportCodecQuality(c.word), c.quality) << c.word;
}

class MovieWriter : public ::testing::Test {
  protected:
    plat::testing::TempFolder folder;
    fileSpec Spec(const std::string& name) {
        return fileSpec((folder / name).c_str(), fileEncodingPOSIX);
    }
    fileSpec Created(const std::string& name) {
        std::ofstream((folder / name).string()).put('x');
        return Spec(name);
    }
    std::unique_ptr<plat::Movie> Open(const std::string& name) {
        std::unique_ptr<plat::Movie> movie;
        const std::string path = (folder / name).string();
        EXPECT_EQ(plat::Movie::openRange(path, 0, fs::file_size(path), {}, &movie), 0);
        return movie;
    }
    plat::RGB At(plat::Movie& movie, int64_t ms, int x, int y) {
        plat::SurfaceRef picture;
        int64_t at = 0;
        EXPECT_EQ(movie.pictureAt(ms, &picture, &at), 0);
        return picture ? picture->colorOf(picture->pixel(x, y)) : plat::RGB{};
    }
    // A tone of the length, as a sound file.
    fileSpec Tone(const std::string& name, int ms) {
        std::unique_ptr<plat::SoundFileWriter> writer;
        EXPECT_EQ(plat::SoundFileWriter::create(folder / name, 44100, 1, plat::AiffEncoding::pcm16,
                                                writer),
                  0);
        std::vector<float> samples(size_t(44100) * ms / 1000);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * float(std::sin(2 * M_PI * 440 * double(i) / 44100));
        writer->write(samples.data(), samples.size());
        writer->close();
        return Spec(name);
    }
    // The mean level of the movie's sound over [from, to) ms.
    static double Level(const std::vector<int16_t>& heard, int from, int to) {
        double sum = 0;
        const size_t a = size_t(from) * 44, b = std::min(heard.size(), size_t(to) * 44);
        for (size_t i = a; i < b; ++i)
            sum += std::abs(heard[i]);
        return b > a ? sum / double(b - a) : 0.0;
    }
};

TEST_F(MovieWriter, PicturesAreFittedToTheMovie) {
    RMovieComponent writer({0, 0}, {64, 48}, kCodecH264, 768);
    // A small one at its own size at the top left, then a large one with a
    // red left half and a blue right half, scaled down per axis.
    ASSERT_EQ(writer.AddFrame(*Solid(32, 24, kGreen), false, Range(0, 500)), 0);
    plat::SurfaceRef large = Solid(256, 64, kRed);
    for (int y = 0; y < 64; ++y)
        for (int x = 128; x < 256; ++x)
            large->setPixel(x, y, large->valueOf(kBlue));
    ASSERT_EQ(writer.AddFrame(*large, false, Range(500, 500)), 0);
    ASSERT_EQ(writer.WriteToFile(Created("fit.mov"), 2), 0);

    auto movie = Open("fit.mov");
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->width(), 64);
    EXPECT_TRUE(Near(At(*movie, 200, 8, 8), kGreen));
    EXPECT_TRUE(Near(At(*movie, 200, 56, 40), {0, 0, 0}));
    EXPECT_TRUE(Near(At(*movie, 800, 12, 24), kRed));
    EXPECT_TRUE(Near(At(*movie, 800, 52, 24), kBlue));
}

TEST_F(MovieWriter, AShortSegmentRepeatsToFillItsPage) {
    RMovieComponent writer({0, 0}, {64, 48}, kCodecH264, 768);
    // Half a second of blue, then a page of one second whose two frames
    // last 0.2 s.
    ASSERT_EQ(writer.AddFrame(*Solid(64, 48, kBlue), false, Range(0, 500)), 0);
    writer.BeginSegment();
    ASSERT_EQ(writer.AddFrame(*Solid(64, 48, kRed), false, Range(0, 100)), 0);
    ASSERT_EQ(writer.AddFrame(*Solid(64, 48, kGreen), false, Range(0, 100)), 0);
    // A picture of another size in the same segment.
    EXPECT_EQ(writer.AddFrame(*Solid(32, 48, kGreen), false, Range(0, 100)), kMovieMismatch);
    ASSERT_EQ(writer.EndSegment(Range(500, 1000)), 0);
    EXPECT_EQ(writer.EndSegment(Range(0, 0)), 1);
    EXPECT_EQ(writer.LengthMs(), 1500u);
    ASSERT_EQ(writer.WriteToFile(Created("repeat.mp4"), 1), 0);

    auto movie = Open("repeat.mp4");
    ASSERT_TRUE(movie);
    EXPECT_NEAR(double(movie->durationMs()), 1500.0, 70.0);
    EXPECT_TRUE(Near(At(*movie, 250, 32, 24), kBlue));
    EXPECT_TRUE(Near(At(*movie, 550, 32, 24), kRed));
    EXPECT_TRUE(Near(At(*movie, 650, 32, 24), kGreen));
    EXPECT_TRUE(Near(At(*movie, 1350, 32, 24), kRed));
    EXPECT_TRUE(Near(At(*movie, 1450, 32, 24), kGreen));
}

TEST_F(MovieWriter, SoundsAreCutRepeatedOrPlayedOnce) {
    RMovieComponent writer({0, 0}, {64, 48}, kCodecJPEG, 768);
    ASSERT_EQ(writer.AddFrame(*Solid(64, 48, kBlue), false, Range(0, 4000)), 0);
    // A second, cut to half a second at 0.2 s; a 0.3 s sound repeated over
    // 1.5 s from 1 s; a second played once from 3 s on (the movie ends at 4).
    ASSERT_EQ(writer.AddSoundFile(Tone("long.aiff", 1000), Range(200, 500)), 0);
    ASSERT_EQ(writer.AddSoundFile(Tone("short.aiff", 300), Range(1000, 1500)), 0);
    MovieTimeRange once;
    once.insertAt = 3000;
    once.flags = kRangeInsertAt;
    ASSERT_EQ(writer.AddSoundFile(Tone("once.aiff", 1000), once), 0);
    ASSERT_EQ(writer.WriteToFile(Created("sound.mov"), 2), 0);

    auto movie = Open("sound.mov");
    ASSERT_TRUE(movie && movie->hasSound());
    std::vector<int16_t> heard;
    ASSERT_EQ(movie->readSound(44100, 1, 44100 * 5, &heard), 0);
    EXPECT_LT(Level(heard, 50, 150), 200);     // before the first
    EXPECT_GT(Level(heard, 300, 650), 4000);   // the first, cut
    EXPECT_LT(Level(heard, 760, 950), 200);    // cut at 0.7 s
    EXPECT_GT(Level(heard, 1350, 1450), 4000); // repeated past its own 0.3 s
    EXPECT_GT(Level(heard, 2350, 2450), 4000);
    EXPECT_LT(Level(heard, 2600, 2950), 200);
    EXPECT_GT(Level(heard, 3100, 3900), 4000); // once
}

TEST_F(MovieWriter, MissingFilesAndBadSpecs) {
    RMovieComponent writer({0, 0}, {64, 48}, kCodecH264, 768);
    EXPECT_EQ(writer.AddSoundFile(fileSpec(), Range(0, 100)), kMovieBadArguments);
    EXPECT_EQ(writer.AddSoundFile(Spec("none.aiff"), Range(0, 100)), kMovieFileMissing);
    ASSERT_EQ(writer.AddFrame(*Solid(64, 48, kBlue), false, Range(0, 100)), 0);
    EXPECT_EQ(writer.WriteToFile(Spec("none.mov"), 2), kMovieFileMissing);
    EXPECT_EQ(writer.WriteToFile(fileSpec(), 2), kMovieBadArguments);
}

} // namespace
