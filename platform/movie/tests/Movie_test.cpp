/*
 * Builds a three-picture movie in memory, buries it in a larger file and checks that a movie
 * opened on that byte range plays the pictures back. The parameterised tests run once for each
 * codec listed where the suite is instantiated. Their fixture hands back both the file's path and
 * the movie's bytes, because the tests need the size to state the range. A plain test covers input
 * the writer refuses.
 */
#include "platform/movie/Movie.h"

#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

plat::SurfaceRef solid(plat::RGB colour) {
    plat::SurfaceRef s = plat::Surface::create(32, 16, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            s->setPixel(x, y, s->valueOf(colour));
    return s;
}

// Compares channel by channel, since lossy codecs do not give back the exact colour. With a
// tolerance of 24, a red of 220 read as 200 passes and one read as 190 fails.
bool near(plat::RGB a, plat::RGB b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

class MovieTest : public ::testing::TestWithParam<plat::MovieCodec> {
  protected:
    // The movie of three pictures (red, green, blue) stored `lead` bytes into
    // a file, with `tail` bytes behind it.
    std::string embed(size_t lead, size_t tail, std::vector<uint8_t>* movie) {
        std::vector<plat::SurfaceRef> frames = {solid({220, 30, 30}), solid({30, 200, 30}),
                                                solid({30, 30, 220})};
        // EXPECT rather than ASSERT, as ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_EQ(plat::writeMovie(frames, 10, GetParam(), movie), plat::kStatusOK);
        std::string path = (folder / "holder.bin").string();
        std::ofstream file(path, std::ios::binary);
        file << std::string(lead, 'L');
        file.write(reinterpret_cast<const char*>(movie->data()), std::streamsize(movie->size()));
        file << std::string(tail, 'T');
        return path;
    }
    plat::testing::TempFolder folder;
};

TEST_P(MovieTest, AMovieInsideALargerFilePlaysItsPictures) {
    std::vector<uint8_t> movie;
    std::string path = embed(1000, 333, &movie);
    std::unique_ptr<plat::Movie> m;
    // The range runs on over the 333 bytes behind the movie, so trailing bytes must not stop it
    // from opening.
    ASSERT_EQ(plat::Movie::openRange(path, 1000, movie.size() + 333, {}, &m), plat::kStatusOK);
    EXPECT_EQ(m->width(), 32);
    EXPECT_EQ(m->height(), 16);
    // Three pictures at 10 a second last 100 ms each, so they start at 0, 100 and 200.
    EXPECT_EQ(m->durationMs(), 300);
    const plat::RGB expected[] = {{220, 30, 30}, {30, 200, 30}, {30, 30, 220}};
    for (int i = 0; i < 3; ++i) {
        plat::SurfaceRef picture;
        int64_t when = -1;
        ASSERT_EQ(m->nextFrame(&picture, &when), plat::kStatusOK) << i;
        EXPECT_EQ(when, 100 * i);
        EXPECT_TRUE(near(picture->colorOf(picture->pixel(16, 8)), expected[i], 24)) << i;
    }
    plat::SurfaceRef none;
    EXPECT_EQ(m->nextFrame(&none, nullptr), plat::kStatusEndOfMovie);
}

TEST_P(MovieTest, TheRangeIsAllTheMovieSees) {
    std::vector<uint8_t> movie;
    std::string path = embed(500, 0, &movie);
    std::unique_ptr<plat::Movie> m;
    // From the wrong start nothing is a movie.
    EXPECT_EQ(plat::Movie::openRange(path, 0, movie.size() + 500, {}, &m), plat::kStatusParam);
    EXPECT_FALSE(m);
    // With its first bytes spoilt on disk the movie opens only when an
    // overlay gives them back.
    std::vector<uint8_t> head(movie.begin(), movie.begin() + 64);
    {
        // Opening for both reading and writing keeps the rest of the file; writing alone would
        // truncate it. The block closes the stream, so the bytes are written out before the movie
        // is opened.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(500);
        file << std::string(64, '\xFF');
    }
    EXPECT_NE(plat::Movie::openRange(path, 500, movie.size(), {}, &m), plat::kStatusOK);
    // The overlay's offset 0 meets the movie's first byte, which lies at 500 in the file.
    ASSERT_EQ(plat::Movie::openRange(path, 500, movie.size(), {0, head}, &m), plat::kStatusOK);
    plat::SurfaceRef picture;
    EXPECT_EQ(m->nextFrame(&picture, nullptr), plat::kStatusOK);
    EXPECT_EQ(plat::Movie::openRange((folder / "none").string(), 0, 10, {}, &m),
              plat::kStatusFileNotFound);
}

INSTANTIATE_TEST_SUITE_P(Codecs, MovieTest,
                         ::testing::Values(plat::MovieCodec::Mpeg4, plat::MovieCodec::MotionJpeg));

// A 3 by 4 picture has an odd width; 4 by 4 beside 6 by 4 are even but differ. An empty list is
// refused too.
TEST(MovieWriter, RefusesOddOrMixedSizes) {
    std::vector<uint8_t> out;
    EXPECT_EQ(plat::writeMovie({}, 10, plat::MovieCodec::Mpeg4, &out), plat::kStatusParam);
    EXPECT_EQ(
        plat::writeMovie({plat::Surface::create(3, 4, 32)}, 10, plat::MovieCodec::Mpeg4, &out),
        plat::kStatusParam);
    EXPECT_EQ(plat::writeMovie({plat::Surface::create(4, 4, 32), plat::Surface::create(6, 4, 32)},
                               10, plat::MovieCodec::Mpeg4, &out),
              plat::kStatusParam);
}

} // namespace
