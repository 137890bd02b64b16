// The documents' quick header reader (which bounds imported movies) against
// the engine's header, over the fixture movies: the same frame rectangle.

#include "documents/files/FileMediaServices.h"
#include "flash/swf/movieDef.h"
#include "flash/tests/swf/MovieBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> readFixture(const std::string& name) {
    std::ifstream in(std::string(DAUBERY_TEST_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(FlashHeaderReader, AgreesWithTheEngineOnEveryFixture) {
    for (const char* name : {"builder-shapes.swf", "builder-text.swf", "ffmpeg-jpeg.swf", "ffmpeg-video.swf"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> file = readFixture(name);
        swf::mstream s = swftest::streamOver(file);
        swf::movieDef def;
        ASSERT_EQ(def.readHeader(s), swf::errNone);
        Pictorion::RFileMediaServices services;
        dcRect bounds{};
        ASSERT_TRUE(services.GetFlashMovieBounds(file.data(), uint32_t(file.size()), &bounds));
        EXPECT_EQ(bounds.left, def.frameRect.xmin / 20);
        EXPECT_EQ(bounds.top, def.frameRect.ymin / 20);
        EXPECT_EQ(bounds.right, def.frameRect.xmax / 20);
        EXPECT_EQ(bounds.bottom, def.frameRect.ymax / 20);
    }
}

TEST(FlashHeaderReader, RefusesWhatItCannotBound) {
    Pictorion::RFileMediaServices services;
    dcRect bounds{};
    // A zero-bit rectangle (a 5-bit count of 0, padded): the engine reads
    // it as all zeros; the header reader has no size to give.
    const std::vector<uint8_t> empty = {'F', 'W', 'S', 6, 15, 0, 0, 0, 0x00, 0, 12, 1, 0, 0x40, 0, 0, 0};
    swf::mstream s = swftest::streamOver(empty);
    swf::movieDef def;
    ASSERT_EQ(def.readHeader(s), swf::errNone);
    EXPECT_EQ(def.frameRect, swf::rect{});
    EXPECT_FALSE(services.GetFlashMovieBounds(empty.data(), uint32_t(empty.size()), &bounds));
    // The compressed copy: both refuse it.
    const std::vector<uint8_t> compressed = readFixture("builder-shapes-compressed.swf");
    EXPECT_FALSE(services.GetFlashMovieBounds(compressed.data(), uint32_t(compressed.size()), &bounds));
    swf::mstream c = swftest::streamOver(compressed);
    swf::movieDef refused;
    EXPECT_EQ(refused.readHeader(c), swf::errBadData);
}

} // namespace
