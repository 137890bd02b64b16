// The movie files in flash/tests/fixtures (see its README): each read,
// written and read again, the compressed copy refused, and every file cut
// short at a table of points answering an error.
//
// DAUBERY_WRITE_FLASH_FIXTURES=1 rewrites the builder's files from
// FixtureMovies.h instead of comparing them.

#include "flash/swf/movieDef.h"
#include "flash/swf/tagDefineBits.h"
#include "flash/swf/tagDefineFont.h"
#include "flash/swf/tagDefineShape.h"
#include "flash/swf/tagDefineText.h"

#include "flash/tests/swf/FixtureMovies.h"
#include "flash/tests/swf/MovieBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace swf;

std::string fixturePath(const std::string& name) { return std::string(DAUBERY_TEST_FIXTURES) + "/" + name; }

// A gtest ASSERT needs a function that returns void, hence EXPECT. A file that does not open is
// reported by name and read as an empty vector, and the calling test goes on.
std::vector<uint8_t> readFixture(const std::string& name) {
    std::ifstream in(fixturePath(name), std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The builder files have to come back byte for byte, the FFmpeg files in their values. The
// truncation test joins both lists, so a name added here is cut as well.
const char* const kBuilderFixtures[] = {"builder-shapes.swf", "builder-text.swf"};
const char* const kFfmpegFixtures[] = {"ffmpeg-jpeg.swf", "ffmpeg-video.swf"};

using swftest::Loaded;

std::vector<uint8_t> bytesOf(const heapBlock& b) { return std::vector<uint8_t>(b.data(), b.data() + b.size()); }

// The values a tag holds, as bytes, for comparing two readings.
std::vector<uint8_t> valuesOf(tag* t) {
    // A raw tag gives its body as read. The modelled classes below answer with what they hold, not
    // with file bytes, so a body packed in fewer bits on rewriting can still compare equal.
    if (auto* raw = dynamic_cast<tagData*>(t)) return raw->body();
    if (auto* shape = dynamic_cast<tagDefineShape*>(t)) return bytesOf(shape->block());
    if (auto* text = dynamic_cast<tagDefineText*>(t)) return bytesOf(text->block());
    if (auto* font = dynamic_cast<tagDefineFont*>(t)) {
        std::vector<uint8_t> v = bytesOf(font->glyphs());
        const std::vector<uint8_t> layout = bytesOf(font->layout());
        v.insert(v.end(), layout.begin(), layout.end());
        // Low byte first: code 0x0141 adds 0x41, then 0x01. The comma keeps both calls in the
        // loop's one statement.
        for (uint16_t c : font->codes()) v.push_back(uint8_t(c)), v.push_back(uint8_t(c >> 8));
        const char* name = font->name().cString();
        v.insert(v.end(), name, name + std::strlen(name));
        return v;
    }
    if (auto* marker = dynamic_cast<xtagExtensions*>(t)) return marker->body();
    // Other classes answer an empty vector, so for them the comparison rests on what
    // expectSameTags checks itself: code, class and, for a tagObject, the character id.
    return {};
}

void expectSameTags(const Loaded& a, const Loaded& b) {
    const auto ta = a.tags(), tb = b.tags();
    // The loop indexes both vectors by the first one's size, so unequal counts have to stop here.
    // In a helper, ASSERT returns to the caller and does not end the test.
    ASSERT_EQ(ta.size(), tb.size());
    for (size_t i = 0; i < ta.size(); ++i) {
        SCOPED_TRACE("tag " + std::to_string(i) + ", code " + std::to_string(ta[i]->code()));
        EXPECT_EQ(ta[i]->code(), tb[i]->code());
        // typeid of the dereferenced pointers compares the run-time classes: a tag modelled in one
        // reading and raw in the other fails even with equal bytes.
        EXPECT_EQ(typeid(*ta[i]), typeid(*tb[i]));
        if (auto* object = dynamic_cast<tagObject*>(ta[i])) {
            EXPECT_EQ(object->characterId(), static_cast<tagObject*>(tb[i])->characterId());
        }
        EXPECT_EQ(valuesOf(ta[i]), valuesOf(tb[i]));
    }
    EXPECT_EQ(a.def.version, b.def.version);
    EXPECT_EQ(a.def.frameRect, b.def.frameRect);
    EXPECT_EQ(a.def.frameRate, b.def.frameRate);
    EXPECT_EQ(a.def.frameCount, b.def.frameCount);
    EXPECT_EQ(a.def.framesLoaded, b.def.framesLoaded);
}

TEST(SwfFixtures, BuilderFilesAreTheBuilderMoviesAsTheEngineWritesThem) {
    // Being set is what counts: DAUBERY_WRITE_FLASH_FIXTURES=0 rewrites too.
    const bool rewrite = std::getenv("DAUBERY_WRITE_FLASH_FIXTURES") != nullptr;
    for (const auto& [name, movie] : swftest::builderMovies()) {
        SCOPED_TRACE(name);
        Loaded built(movie);
        ASSERT_EQ(built.result, errNone);
        const std::vector<uint8_t> written = swftest::written(built.def);
        if (rewrite) {
            std::ofstream(fixturePath(name), std::ios::binary)
                .write(reinterpret_cast<const char*>(written.data()), std::streamsize(written.size()));
            // A rewriting run compares nothing and also passes over the class check below.
            continue;
        }
        EXPECT_EQ(written, readFixture(name)) << "DAUBERY_WRITE_FLASH_FIXTURES=1 rewrites the file";
        // Every modelled tag of the builder came back as its class, none raw.
        for (tag* t : built.tags()) {
            if (t->code() == codeDefineShape || t->code() == codeDefineFont2 || t->code() == codeDefineText2 ||
                t->code() == codeColorXTable) {
                EXPECT_EQ(dynamic_cast<tagData*>(t), nullptr) << t->code();
            }
        }
    }
}

TEST(SwfFixtures, OursRoundTripByteIdentical) {
    for (const char* name : kBuilderFixtures) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> file = readFixture(name);
        Loaded first(file);
        ASSERT_EQ(first.result, errNone);
        const std::vector<uint8_t> once = swftest::written(first.def);
        EXPECT_EQ(once, file);
        Loaded second(once);
        ASSERT_EQ(second.result, errNone);
        expectSameTags(first, second);
        EXPECT_EQ(first.def.colorTable() != nullptr, second.def.colorTable() != nullptr);
    }
}

TEST(SwfFixtures, BuilderShapesKeepTheirMarkerTableAndCharacters) {
    Loaded m(readFixture("builder-shapes.swf"));
    ASSERT_EQ(m.result, errNone);
    // The marker has to be recognised for the colour table behind it to be parsed, so a failure
    // here explains one at colorTable().
    ASSERT_NE(m.def.extensions(), nullptr);
    EXPECT_TRUE(m.def.extensions()->recognised());
    ASSERT_NE(m.def.colorTable(), nullptr);
    EXPECT_EQ(m.def.colorTable()->entries().size(), 2u);
    EXPECT_NE(m.def.find<tagDefineShape>(1), nullptr);
    EXPECT_NE(m.def.find<tagDefineShape>(2), nullptr);
    EXPECT_NE(m.def.find<tagDefineShape>(3), nullptr);
    EXPECT_EQ(m.def.framesLoaded, 2);
}

// FFmpeg writes matrices and rectangles in more bits than needed and raw
// tags with the short header, so its files do not come back byte for byte;
// the values, the raw bodies and a second writing do.
TEST(SwfFixtures, FfmpegMoviesRoundTripInValues) {
    for (const char* name : kFfmpegFixtures) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> file = readFixture(name);
        Loaded first(file);
        ASSERT_EQ(first.result, errNone);
        const std::vector<uint8_t> once = swftest::written(first.def);
        Loaded second(once);
        ASSERT_EQ(second.result, errNone);
        expectSameTags(first, second);
        EXPECT_EQ(swftest::written(second.def), once);
        // Right and bottom are compared with themselves, so this checks just that left and top are
        // 0.
        EXPECT_EQ(first.def.frameRect, (rect{0, 0, first.def.frameRect.xmax, first.def.frameRect.ymax}));
    }
}

TEST(SwfFixtures, FfmpegJpegMovieHoldsItsFramesAndDisplayTags) {
    Loaded m(readFixture("ffmpeg-jpeg.swf"));
    ASSERT_EQ(m.result, errNone);
    // Coordinates are in twips, 20 to a pixel: 32 by 24 pixels is 640 by 480. The rate is 16.16
    // fixed point, so 4 << 16 is 4 frames per second.
    EXPECT_EQ(m.def.frameRect, (rect{0, 0, 32 * 20, 24 * 20}));
    EXPECT_EQ(m.def.frameRate, 4 << 16);
    std::multiset<uint16_t> codes;
    for (tag* t : m.tags()) codes.insert(t->code());
    EXPECT_EQ(codes.count(codeDefineShape), 1u);
    EXPECT_EQ(codes.count(4), 3u); // PlaceObject
    EXPECT_EQ(codes.count(5), 2u); // RemoveObject
    EXPECT_EQ(codes.count(3), 2u); // FreeCharacter
    EXPECT_EQ(m.def.framesLoaded, 3);
    // Each JPEG2 frame: the FFD8 FFD9 prefix before the image's own SOI.
    int frames = 0;
    for (tag* t : m.tags()) {
        if (t->code() != 21) continue;
        ++frames;
        auto* bits = dynamic_cast<tagDefineBitsJPEG2*>(t);
        ASSERT_NE(bits, nullptr);
        const std::vector<uint8_t>& b = bits->encodedData();
        ASSERT_GE(b.size(), 6u);
        EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 6),
                  (std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9, 0xFF, 0xD8}));
        // The offset skips the four prefix bytes and points at the second FFD8.
        EXPECT_EQ(bits->imageOffset(), 4u);
    }
    EXPECT_EQ(frames, 3);
}

TEST(SwfFixtures, CompressedCopyIsRefused) {
    const std::vector<uint8_t> file = readFixture("builder-shapes-compressed.swf");
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 3), "CWS");
    mstream s = swftest::streamOver(file);
    movieDef def;
    // readHeader is called directly, which shows that the refusal comes from the header, before a
    // tag is read.
    EXPECT_EQ(def.readHeader(s), errBadData);
}

// Record starts of a movie, read from its headers (the file is good).
std::vector<uint32_t> recordStarts(const std::vector<uint8_t>& file, uint32_t* headerEnd) {
    // The top five bits of byte 8 give the width of the rectangle's four fields. A width of 15
    // makes 5 + 60 = 65 bits, rounded up to 9 bytes; frame rate and frame count take 4 more, so
    // the first record starts at 8 + 9 + 4 = 21.
    const uint32_t rectBits = 5 + 4 * (file[8] >> 3);
    uint32_t at = 8 + (rectBits + 7) / 8 + 4;
    *headerEnd = at;
    std::vector<uint32_t> starts;
    while (at + 2 <= file.size()) {
        starts.push_back(at);
        const uint16_t h = uint16_t(file[at] | file[at + 1] << 8);
        // The low six bits hold the length; 63 is no length but says that a 32-bit one follows,
        // which makes the header 6 bytes.
        uint32_t length = h & 63, header = 2;
        if (length == 63) {
            // The top byte is widened before the shift, since as an int 0x80 << 24 would run into
            // the sign bit.
            length = uint32_t(file[at + 2] | file[at + 3] << 8 | file[at + 4] << 16 | uint32_t(file[at + 5]) << 24);
            header = 6;
        }
        // Code 0 is End. Its start is already in the list, so the cuts reach the last record too.
        if (h >> 6 == 0) break;
        at += header + length;
    }
    return starts;
}

// Cut each file at the start of the header's fields, and at the start, one
// and two bytes into, the middle and the last byte of every record: each
// cut answers an error (under the sanitizers: without a fault).
TEST(SwfFixtures, EveryTruncationAnswersAnError) {
    std::vector<std::string> names(std::begin(kBuilderFixtures), std::end(kBuilderFixtures));
    names.insert(names.end(), std::begin(kFfmpegFixtures), std::end(kFfmpegFixtures));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> file = readFixture(name);
        uint32_t headerEnd = 0;
        const std::vector<uint32_t> starts = recordStarts(file, &headerEnd);
        ASSERT_FALSE(starts.empty());
        // The set drops duplicate cuts. 0 is an empty file, 4 and 8 stand after the version and
        // the length, 9 is one byte into the rectangle; headerEnd - 4 stands before the rate and
        // headerEnd - 2 before the count. A cut at headerEnd leaves a whole header without a
        // record.
        std::set<uint32_t> cuts = {0, 1, 3, 4, 8, 9, headerEnd - 4, headerEnd - 2, headerEnd - 1, headerEnd};
        for (size_t i = 0; i < starts.size(); ++i) {
            const uint32_t next = i + 1 < starts.size() ? starts[i + 1] : uint32_t(file.size());
            // A cut equal to the file size would be the whole, valid movie and is left out. For
            // the 2-byte End at s the candidates are s, s + 1, s + 2, s + 1 and s + 1, of which s
            // and s + 1 remain.
            for (uint32_t cut : {starts[i], starts[i] + 1, starts[i] + 2, (starts[i] + next) / 2, next - 1})
                if (cut < file.size()) cuts.insert(cut);
        }
        for (uint32_t cut : cuts) {
            SCOPED_TRACE("cut at " + std::to_string(cut));
            Loaded m(std::vector<uint8_t>(file.begin(), file.begin() + cut));
            EXPECT_NE(m.result, errNone);
        }
    }
}

} // namespace
