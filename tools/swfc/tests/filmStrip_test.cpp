// The program's own movies drawn by the default renderer: each film strip
// (frames 1, n/3, 2n/3, n) against its golden picture, and a still sticker
// against the SVG it was compiled from, drawn by rsvg.
// DAUBERY_WRITE_FLASH_FIXTURES=1 rewrites the goldens.

#include "tools/swfc/MovieFrames.h"
#include "tools/swfc/SwfCompiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kContent = DAUBERY_FLASH_CONTENT_SOURCES;

struct Work {
    fs::path path = fs::temp_directory_path() / ("swfc-strip-" + std::to_string(::getpid()));
    Work() { fs::create_directories(path); }
    ~Work() { fs::remove_all(path); }
};

// Pixels whose channels differ by more than `slack`.
int differing(const artc::Picture& a, const artc::Picture& b, int slack) {
    int n = 0;
    for (size_t i = 0; i < a.argb.size(); i += 4) {
        bool off = false;
        for (size_t k = 0; k < 4; ++k) off |= std::abs(int(a.argb[i + k]) - int(b.argb[i + k])) > slack;
        n += off;
    }
    return n;
}

TEST(FilmStrips, EachMovieMatchesItsGolden) {
    const bool write = std::getenv("DAUBERY_WRITE_FLASH_FIXTURES") != nullptr;
    struct Movie {
        const char* name;
        int width, height;
    };
    const Movie movies[] = {{"ladybird", 160, 160}, {"robot", 160, 160}, {"bee", 160, 160},
                            {"frog", 160, 160},     {"snail", 160, 160}, {"octopus", 160, 160},
                            {"parrot", 160, 160},   {"whale", 160, 160}, {"ball", 320, 240},
                            {"rocket", 320, 240},   {"rain", 320, 240},  {"cat", 320, 240}};
    for (const Movie& m : movies) {
        SCOPED_TRACE(m.name);
        Work work;
        const std::vector<uint8_t> movie = swfc::compileMovie(kContent / m.name / (std::string(m.name) + ".swfs"), work.path);
        const artc::Picture strip = swfc::filmStrip(movie, m.width, m.height);
        const fs::path golden = kContent / m.name / "strip.png";
        if (write) artc::writePng(strip, golden);
        const artc::Picture want = artc::readPng(golden, m.name);
        ASSERT_EQ(want.width, strip.width);
        ASSERT_EQ(want.height, strip.height);
        // Within one level of the golden: rounding across cairo builds.
        EXPECT_EQ(differing(strip, want, 1), 0);
        // Not one picture four times: the movie moves.
        const int n = swfc::movieFrameCount(movie);
        const std::vector<artc::Picture> shown =
            swfc::drawMovieFrames(movie, {1, std::max(2, n / 3), std::max(3, 2 * n / 3), n}, m.width, m.height);
        int moved = 0;
        for (size_t k = 1; k < shown.size(); ++k) moved += differing(shown[0], shown[k], 8) > 0;
        if (std::string(m.name) != "robot") {
            EXPECT_GT(moved, 0);
        }
    }
}

// Every part of the kit's movies, compiled alone and drawn at the stage's
// origin by the renderer, against rsvg's drawing of the same SVG.
TEST(FilmStrips, EachKitShapeDrawsAsRsvgDrawsIt) {
    Work work;
    int parts = 0;
    for (const auto& folder : fs::directory_iterator(kContent)) {
        if (!folder.is_directory()) continue;
        for (const auto& file : fs::directory_iterator(folder.path())) {
            if (file.path().extension() != ".svg") continue;
            SCOPED_TRACE(file.path().string());
            std::ifstream in(file.path());
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            // The outer element's size: the first width and height attributes.
            const size_t wAt = text.find("width=\""), hAt = text.find("height=\"");
            ASSERT_TRUE(wAt != std::string::npos && hAt != std::string::npos);
            const int w = std::stoi(text.substr(wAt + 7)), h = std::stoi(text.substr(hAt + 8));
            const fs::path source = work.path / "part.swfs";
            std::ofstream(source) << "movie " << w << " " << h << " 12\nshape part " << file.path().string()
                                  << "\nframe\nplace part depth 1 at 0 0\n";
            const std::vector<uint8_t> movie = swfc::compileMovie(source, work.path);
            const artc::Picture ours = swfc::drawMovieFrames(movie, {1}, w, h).at(0);
            artc::Picture theirs = artc::renderSvg(file.path(), w, h, {}, work.path, "part");
            for (size_t i = 0; i < theirs.argb.size(); i += 4) {
                const unsigned a = theirs.argb[i];
                theirs.argb[i] = 255;
                for (size_t k = 1; k < 4; ++k) theirs.argb[i + k] = uint8_t(theirs.argb[i + k] + (255 - a));
            }
            EXPECT_LT(differing(ours, theirs, 48), w * h / 50);
            ++parts;
        }
    }
    EXPECT_GT(parts, 20);
}

TEST(FilmStrips, AStillStickerDrawsAsRsvgDrawsItsArt) {
    Work work;
    const std::vector<uint8_t> movie = swfc::compileMovie(kContent / "robot" / "robot.swfs", work.path);
    const artc::Picture ours = swfc::drawMovieFrames(movie, {1}, 160, 160).at(0);
    artc::Picture theirs = artc::renderSvg(kContent / "robot" / "robot.svg", 160, 160, {}, work.path, "robot");
    // rsvg leaves the background clear: over white as ours is.
    for (size_t i = 0; i < theirs.argb.size(); i += 4) {
        const unsigned a = theirs.argb[i];
        theirs.argb[i] = 255;
        for (size_t k = 1; k < 4; ++k) theirs.argb[i + k] = uint8_t(theirs.argb[i + k] + (255 - a));
    }
    // Equal but for antialiased edges: few pixels far apart.
    EXPECT_LT(differing(ours, theirs, 48), 160 * 160 / 50);
    EXPECT_EQ(ours.pixel(80, 60) >> 24, 0xFFu);
}

} // namespace
