/*
 * Writes movies to temporary files and opens movies that lie inside an archive. Each test encodes
 * a tiny movie and compares bytes on disk with it, so a copy has to be exact and not merely
 * playable. The first test follows the running number in the temporary names across several calls.
 * The second stores a movie as a resource, opens it in place and writes it out again.
 */
#include "documents/files/MovieFiles.h"
#include "documents/tests/files/FileUtilitiesFixture.h"

#include "archive/objects/RQVKFile.h"
#include "archive/resArchive.h"
#include "archive/tests/ArchiveFixture.h"
#include "framework/files/files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace filestest {
namespace {

namespace fs = std::filesystem;
using namespace Pictorion;

// Two flat frames of 16 x 8 pixels; the width of 16 is what the tests look for after opening.
std::vector<uint8_t> tinyMovie() {
    std::vector<plat::SurfaceRef> frames;
    for (int i = 0; i < 2; ++i) {
        plat::SurfaceRef s = plat::Surface::create(16, 8, 32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                s->setPixel(x, y, s->valueOf({200, uint8_t(100 * i), 40}));
        frames.push_back(s);
    }
    std::vector<uint8_t> movie;
    EXPECT_EQ(plat::writeMovie(frames, 10, plat::MovieCodec::Mpeg4, &movie), 0);
    return movie;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MovieFiles : public FileUtilitiesTest {};

TEST_F(MovieFiles, TemporaryMoviesSkipTakenNamesAndKeepCounting) {
    const std::vector<uint8_t> bytes = tinyMovie();
    const std::string source = tree.write("clip.mov", std::string(bytes.begin(), bytes.end()));
    RMovieFile movie;
    movie.path = source;
    movie.length = bytes.size();

    std::unique_ptr<RMovieFile> first;
    fileSpec firstFile;
    ASSERT_EQ(WriteMovieToTempFile(movie, &first, &firstFile), 0);
    const fs::path folder = fs::path(firstFile.path()).parent_path();
    EXPECT_EQ(folder, tree.root() / ".cache/daubery/Temporary Items");
    int number = -1;
    // The counter may already have moved on before this test, so the number is read from the first
    // name and the later names are worked out from it.
    ASSERT_EQ(std::sscanf(fs::path(firstFile.path()).filename().c_str(), "dbqt%d.mov", &number),
              1);
    EXPECT_EQ(bytesOf(firstFile.path()), std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(first && first->movie);
    EXPECT_EQ(first->movie->width(), 16);
    uint32_t type = 0, creator = 0;
    firstFile.getTypeAndCreator(&type, &creator);
    EXPECT_EQ(type, fileBlankCode);
    EXPECT_EQ(creator, fileBlankCode);

    // The next two names are taken by someone else: the third is used.
    char name[32];
    // If the first file has number 5, then 6 and 7 are taken here and the second movie must get 8.
    for (int n : {number + 1, number + 2}) {
        std::snprintf(name, sizeof name, kTempMovieNameFormat, n);
        std::ofstream(folder / name) << "someone else's";
    }
    std::unique_ptr<RMovieFile> second;
    fileSpec secondFile;
    ASSERT_EQ(WriteMovieToTempFile(movie, &second, &secondFile), 0);
    std::snprintf(name, sizeof name, kTempMovieNameFormat, number + 3);
    EXPECT_EQ(fs::path(secondFile.path()).filename(), name);
    std::snprintf(name, sizeof name, kTempMovieNameFormat, number + 1);
    // A taken name is skipped, not overwritten.
    EXPECT_EQ(bytesOf((folder / name).string()), "someone else's");

    // A movie whose bytes are gone leaves no file behind.
    RMovieFile gone = {tree.path("none.mov"), 0, 100, nullptr};
    std::unique_ptr<RMovieFile> none;
    EXPECT_NE(WriteMovieToTempFile(gone, &none, nullptr), 0);
    // The next number in line, which a failed copy would have used for its file.
    std::snprintf(name, sizeof name, kTempMovieNameFormat, number + 4);
    EXPECT_FALSE(fs::exists(folder / name));
}

class ArchiveMovies : public ArchiveFixture {};

TEST_F(ArchiveMovies, AnArchiveMovieOpensWhereItsBytesLie) {
    const std::vector<uint8_t> bytes = tinyMovie();
    const fileSpec path = spec("page.dbx");
    {
        // The block ends the writing object's life before the archive is opened again for reading.
        RQVKFile archive(path, false, false);
        ASSERT_EQ(archive.Create(), 0);
        ASSERT_EQ(archive.WriteResource(7, kMovieResourceType, bytes.data(), uint32_t(bytes.size())),
                  0);
        ASSERT_EQ(archive.Close(true), 0);
    }
    resArchive archive = resOpenArchive(&path, true);
    ASSERT_TRUE(archive);
    std::unique_ptr<RMovieFile> movie;
    resObject reference;
    ASSERT_EQ(OpenArchiveMovie(archive, 7, &movie, &reference), 0);
    ASSERT_TRUE(movie && movie->movie);
    EXPECT_EQ(movie->movie->width(), 16);
    // The length is that of the movie resource, not of the archive file around it.
    EXPECT_EQ(movie->length, bytes.size());
    EXPECT_TRUE(resIsValid(reference));
    // And written out again it is the same movie.
    std::unique_ptr<RMovieFile> copy;
    fileSpec file;
    ASSERT_EQ(WriteMovieToTempFile(*movie, &copy, &file), 0);
    // Equal bytes show that the copy starts at the movie's place in the archive and ends with it.
    EXPECT_EQ(bytesOf(file.path()), std::string(bytes.begin(), bytes.end()));
    // No movie was stored under 8. A null archive, in the next check, is refused with -50.
    EXPECT_NE(OpenArchiveMovie(archive, 8, &movie, &reference), 0);
    EXPECT_EQ(OpenArchiveMovie(nullptr, 7, &movie, &reference), -50);
    resCloseArchive(archive, false, true);
}

} // namespace
} // namespace filestest
