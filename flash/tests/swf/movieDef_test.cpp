/*
 * Checks how a movie definition is read from bytes, kept as a chain of tags and written back. Many
 * of the tests build a movie with MovieBuilder, load it through Loaded and compare the result
 * code, the tags or the bytes written; others attach tags to a movieDef by hand. Tag order matters
 * in these movies, because a recognised marker decides whether a colour table after it is parsed
 * or kept raw. The last tests cover the dictionary of characters and sprite definitions that hang
 * below a parent movie.
 */
#include "flash/swf/movieDef.h"

#include "flash/tests/swf/MovieBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace swf;
using swftest::MovieBuilder;

using swftest::Loaded;

uint16_t u16At(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

TEST(SwfMovie, ReadsTheHeader) {
    Loaded m(MovieBuilder(7, {0, 0, 11000, 8000}, 0x0C00, 3).showFrame().end());
    ASSERT_EQ(m.result, errNone);
    EXPECT_EQ(m.def.version, 7);
    EXPECT_EQ(m.def.frameRect, (rect{0, 0, 11000, 8000}));
    // The file holds the rate in 8.8 fixed point and the definition in 16.16: 0x0C00 is 12.0 and
    // becomes 0x0C0000, which is 12 * 65536.
    EXPECT_EQ(m.def.frameRate, 12 * 65536);
    EXPECT_EQ(m.def.frameCount, 3);
    // End ends reading although the header promises 3 frames.
    EXPECT_EQ(m.def.framesLoaded, 1);
    ASSERT_EQ(m.tags().size(), 2u);
    EXPECT_EQ(m.tags()[1]->code(), codeEnd);
}

TEST(SwfMovie, RefusedFiles) {
    std::vector<uint8_t> compressed = MovieBuilder().end();
    compressed[0] = 'C';
    std::vector<uint8_t> pastTheEnd = MovieBuilder().tag(13, std::vector<uint8_t>(20, 1)).end();
    // The ten bytes cut are End's two and the last eight of the body: the record announces 20
    // bytes and 12 are left.
    pastTheEnd.resize(pastTheEnd.size() - 10);
    std::vector<uint8_t> longLie = MovieBuilder().tag(13, {1, 2}, true).end();
    // The record starts at 21 with two bytes of code, so the length sits at 23 to 26. It becomes
    // 0x7F0000FF: far past the file, yet positive as a signed 32-bit number, so a test for
    // negative lengths would not catch it.
    longLie[21 + 2] = 0xFF; // the u32 length of the first record: 0xFF.. bytes
    longLie[21 + 5] = 0x7F;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"compressed", compressed},
        {"no End", [] { auto b = MovieBuilder().showFrame().end(); b.resize(b.size() - 2); return b; }()},
        {"a body past the file", pastTheEnd},
        {"a huge length", longLie},
        {"short header", {'F', 'W', 'S', 6, 0, 0}},
    };
    for (const auto& c : cases) {
        Loaded m(c.bytes);
        EXPECT_EQ(m.result, errBadData) << c.name;
    }
}

TEST(SwfMovie, RawTagsComeBackByteIdenticalWithTheLongHeader) {
    const std::vector<uint8_t> body3 = {9, 8, 7};
    const std::vector<uint8_t> body13(40, 0x5A);
    Loaded m(MovieBuilder().tag(3, body3).tag(13, body13, true).tag(777, {}).end());
    ASSERT_EQ(m.result, errNone);
    const auto tags = m.tags();
    ASSERT_EQ(tags.size(), 4u);
    ASSERT_NE(dynamic_cast<tagData*>(tags[0]), nullptr);
    EXPECT_EQ(static_cast<tagData*>(tags[0])->body(), body3);
    EXPECT_EQ(tags[2]->code(), 777);

    const std::vector<uint8_t> out = swftest::written(m.def);
    // Tags 3 and 777 came in with the short header and leave with the long one, as tag 13 does;
    // End keeps its two bytes.
    const std::vector<uint8_t> expected =
        MovieBuilder().tag(3, body3, true).tag(13, body13, true).tag(777, {}, true).end();
    EXPECT_EQ(out, expected);
}

TEST(SwfMovie, FileLengthAndFrameRateAreWrittenBack) {
    // The negative left edge checks that the rectangle's fields are read and written as signed.
    Loaded m(MovieBuilder(6, {-40, 0, 400, 300}, 0x0C00, 2).showFrame().showFrame().end());
    ASSERT_EQ(m.result, errNone);
    const std::vector<uint8_t> out = swftest::written(m.def);
    const uint32_t length = out[4] | out[5] << 8 | out[6] << 16 | uint32_t(out[7]) << 24;
    EXPECT_EQ(length, out.size());
    EXPECT_EQ(out[out.size() - 2], 0);
    EXPECT_EQ(out[out.size() - 1], 0);
    EXPECT_EQ(out, MovieBuilder(6, {-40, 0, 400, 300}, 0x0C00, 2).showFrame().showFrame().end());
}

TEST(SwfMovie, AZeroFrameRateLoads) {
    Loaded m(MovieBuilder(6, {0, 0, 20, 20}, 0).end());
    EXPECT_EQ(m.result, errNone);
    EXPECT_EQ(m.def.frameRate, 0);
}

TEST(SwfMovie, ModelledBodiesTakeTheShortHeaderUpTo62Bytes) {
    const std::string marker(xtagExtensions::kMarker, xtagExtensions::kMarkerLength);
    const struct {
        size_t length;
        // Six bits hold 0 to 63 and 63 announces the long form, so 62 is the longest body a short
        // header can carry.
        bool shortForm;
    } cases[] = {{10, true}, {62, true}, {63, false}};
    for (const auto& c : cases) {
        std::string text = marker.substr(0, std::min(c.length, marker.size()));
        text.resize(c.length, 'x');
        // The input uses the long header, so a short one in the output is the writer's choice and
        // not a copy.
        Loaded m(MovieBuilder().text(codeExtensions, text, true).end());
        ASSERT_EQ(m.result, errNone);
        const std::vector<uint8_t> out = swftest::written(m.def);
        const uint16_t header = u16At(out, 21);
        EXPECT_EQ(header >> 6, codeExtensions);
        EXPECT_EQ(header & 63, c.shortForm ? c.length : 63u) << c.length;
        Loaded again(out);
        ASSERT_EQ(again.result, errNone);
        auto* ext = dynamic_cast<xtagExtensions*>(again.def.firstTag());
        ASSERT_NE(ext, nullptr);
        EXPECT_EQ(std::string(ext->body().begin(), ext->body().end()), text);
    }
}

TEST(SwfMovie, TheMarkerAndItsPrefix) {
    const std::string marker(xtagExtensions::kMarker, xtagExtensions::kMarkerLength);
    const struct {
        const char* name;
        std::string body;
        bool recognised;
    } cases[] = {
        {"the marker", marker, true},
        {"its 5-byte prefix", marker.substr(0, 5), true},
        {"another text", std::string("<Other Software>") + '\0', false},
    };
    for (const auto& c : cases) {
        // The table's body {0, 0} is a count of zero, good in both forms, so what becomes of it
        // depends on the marker before it.
        Loaded m(MovieBuilder().text(codeExtensions, c.body).tag(codeColorXTable, {0, 0}).end());
        ASSERT_EQ(m.result, errNone) << c.name;
        auto* ext = dynamic_cast<xtagExtensions*>(m.def.firstTag());
        ASSERT_NE(ext, nullptr) << c.name;
        EXPECT_EQ(ext->recognised(), c.recognised) << c.name;
        EXPECT_EQ(m.def.extensions() == ext, c.recognised) << c.name;
        tag* second = ext->next();
        EXPECT_EQ(dynamic_cast<xtagColorXTable*>(second) != nullptr, c.recognised) << c.name;
        EXPECT_EQ(dynamic_cast<tagData*>(second) != nullptr, !c.recognised) << c.name;
    }
}

TEST(SwfMovie, AColourTableBeforeTheMarkerStaysRaw) {
    Loaded m(MovieBuilder().tag(codeColorXTable, {0, 0}).text(codeExtensions, xtagExtensions::kMarker).end());
    ASSERT_EQ(m.result, errNone);
    // The marker works on the tags after it: a table already read is not parsed again when the
    // marker arrives.
    EXPECT_NE(dynamic_cast<tagData*>(m.def.firstTag()), nullptr);
    EXPECT_EQ(m.def.colorTable(), nullptr);
}

// Found by the fuzz target: a second table went in front of the first, so
// each writing swapped them.
TEST(SwfMovie, TwoColourTablesKeepTheirOrder) {
    // A table body is a 16-bit count, then per entry a colour of four bytes and its fill: here 1,
    // 0, the colour 1 2 3 4, type 0 and the solid colour 5 6 7 8. The two bodies differ, so a swap
    // shows in the written bytes.
    const std::vector<uint8_t> movie = MovieBuilder()
                                           .text(codeExtensions, std::string(xtagExtensions::kMarker, 22))
                                           .tag(codeColorXTable, {1, 0, 1, 2, 3, 4, 0, 5, 6, 7, 8})
                                           .tag(codeColorXTable, {1, 0, 9, 9, 9, 9, 0, 1, 1, 1, 1})
                                           .end();
    Loaded m(movie);
    ASSERT_EQ(m.result, errNone);
    EXPECT_EQ(swftest::written(m.def), movie);
    // The chain is marker, first table, second table: with two tables colorTable() answers the
    // later one.
    EXPECT_EQ(m.def.colorTable(), m.def.firstTag()->next()->next());
}

TEST(SwfMovie, TheProgramsMarkerIsWrittenShort) {
    movieDef def;
    def.version = 6;
    auto* marker = new xtagExtensions();
    marker->attach(&def);
    auto* table = new xtagColorXTable();
    table->attach(&def);
    (new tag(codeEnd))->attach(&def);
    EXPECT_EQ(def.firstTag(), marker);
    EXPECT_EQ(marker->next(), table);
    const std::vector<uint8_t> out = swftest::written(def);
    // 14 header bytes (a zero frame rectangle takes 2), the marker, the
    // empty table, End.
    ASSERT_EQ(out.size(), 14u + 24 + 4 + 2);
    // The bytes 0x16, 0x80 are the record header 0x8016: code 0x8016 >> 6 = 512 and length 0x8016
    // & 63 = 22, in the short form.
    EXPECT_EQ(out[14], 0x16);
    EXPECT_EQ(out[15], 0x80);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[16])), xtagExtensions::kMarker);
    EXPECT_EQ(u16At(out, 38), codeColorXTable * 64 + 2);
}

std::vector<uint8_t> colourTableBody(uint8_t type, const std::vector<uint8_t>& payload) {
    // One entry: the count 1, the colour 10 20 30 255 and the fill's type; the payload is what
    // varies.
    std::vector<uint8_t> b = {1, 0, 10, 20, 30, 255, type};
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

TEST(SwfMovie, ColourTableEntries) {
    // A gradient holds a stop count and four bytes a stop: a position and a colour without alpha.
    // An image holds width and height in 16 bits and three bytes a pixel, so {2, 0, 1, 0} is 2 by
    // 1 and needs 6 bytes. Nine stops bring their 36 bytes, so it is the count itself that is
    // refused. An image of 65535 by 65535 would need more bytes than 32 bits can count.
    const struct {
        const char* name;
        std::vector<uint8_t> body;
        int result;
    } cases[] = {
        {"solid", colourTableBody(0, {1, 2, 3, 4}), errNone},
        {"linear", colourTableBody(240, {2, 0, 1, 2, 3, 255, 4, 5, 6}), errNone},
        {"radial", colourTableBody(241, {1, 128, 9, 9, 9}), errNone},
        {"stretched image", colourTableBody(242, {2, 0, 1, 0, 1, 2, 3, 4, 5, 6}), errNone},
        {"tiled image", colourTableBody(243, {1, 0, 1, 0, 7, 7, 7}), errNone},
        {"empty", {0, 0}, errNone},
        {"unknown type", colourTableBody(7, {1, 2, 3, 4}), errBadData},
        {"no stops", colourTableBody(240, {0}), errBadData},
        {"nine stops", colourTableBody(240, std::vector<uint8_t>(1 + 36, 9)), errBadData},
        {"image larger than the body", colourTableBody(242, {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}), errBadData},
        {"count larger than the body", {0xFF, 0xFF, 1, 2, 3}, errBadData},
    };
    const std::string marker(xtagExtensions::kMarker, xtagExtensions::kMarkerLength);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> movie = MovieBuilder().text(codeExtensions, marker).tag(codeColorXTable, c.body).end();
        Loaded m(movie);
        EXPECT_EQ(m.result, c.result);
        if (c.result != errNone) {
            // A refused body leaves its tag in the movie, but with no entries rather than those
            // read before the error.
            ASSERT_NE(m.def.colorTable(), nullptr);
            EXPECT_TRUE(m.def.colorTable()->entries().empty());
            continue;
        }
        // Written back with the same body.
        Loaded again(swftest::written(m.def));
        ASSERT_EQ(again.result, errNone);
        ASSERT_NE(again.def.colorTable(), nullptr);
        EXPECT_EQ(swftest::written(again.def), swftest::written(m.def));
        EXPECT_EQ(again.def.colorTable()->entries().size(), m.def.colorTable()->entries().size());
    }
}

TEST(SwfMovie, ColourTableFindScansDescendingEntries) {
    xtagColorXTable table;
    // The values are the colours as 32-bit numbers with red in the low byte and alpha in the high
    // one: 255, 0, 0, 128 gives 0x800000FF. The entries are handed over from the highest to the
    // lowest.
    std::vector<xtagColorXTable::entry> entries = {
        {{0, 0, 0, 255}, {0, 1, 1, 1, 1}},       // value 0xFF000000
        {{255, 0, 0, 128}, {0, 2, 2, 2, 2}},     // 0x800000FF
        {{0, 0, 255, 0}, {0, 3, 3, 3, 3}},       // 0x00FF0000
    };
    table.setEntries(entries);
    const uint8_t black[8] = {0, 0, 0, 0, 0, 0, 0, 255};
    const uint8_t halfRed[8] = {0, 0, 0, 0, 255, 0, 0, 128};
    const uint8_t white[8] = {0, 0, 0, 0, 255, 255, 255, 255};
    const uint8_t gradient[8] = {0x10, 0, 0, 0, 0, 0, 0, 255};
    EXPECT_EQ(table.find(black), table.entries()[0].fill.data());
    EXPECT_EQ(table.find(halfRed), table.entries()[1].fill.data());
    // A miss hands back the caller's own pointer, so the result can be used without a test for
    // null.
    EXPECT_EQ(table.find(white), white);
    // The last four bytes equal the black entry; the type byte 0x10 alone keeps the gradient from
    // matching.
    EXPECT_EQ(table.find(gradient), gradient);
}

// A character class of the test's own, to fill the dictionary.
class character : public tagObject {
  public:
    explicit character(uint16_t id) : tagObject(99) { setCharacterId(id); }
};
// A second class, so that find can meet the right id in the wrong class and has to answer null.
class otherCharacter : public tagObject {
  public:
    explicit otherCharacter(uint16_t id) : tagObject(98) { setCharacterId(id); }
};

TEST(SwfMovie, Dictionary) {
    movieDef movie;
    auto* five = new character(5);
    auto* firstThree = new character(3);
    auto* secondThree = new character(3);
    auto* other = new otherCharacter(4);
    // Attached as 5, 3, 3, 4, the characters are listed as 3, 3, 4, 5: ordered by id, with
    // duplicates kept and the first attached found first.
    for (tag* t : std::initializer_list<tag*>{five, firstThree, secondThree, other}) t->attach(&movie);
    EXPECT_EQ(movie.findCharacter(3), firstThree);
    EXPECT_EQ(movie.find<otherCharacter>(4), other);
    EXPECT_EQ(movie.find<character>(4), nullptr);
    EXPECT_EQ(movie.findCharacter(6), nullptr);
    std::vector<uint16_t> order;
    for (tagObject* o = movie.dictionary(); o; o = o->dictionaryNext()) order.push_back(o->characterId());
    EXPECT_EQ(order, (std::vector<uint16_t>{3, 3, 4, 5}));

    movieDef sprite(&movie);
    auto* inner = new character(8);
    inner->attach(&sprite);
    // A lookup goes from the sprite up to its movie, but not from the movie down into the sprite.
    EXPECT_EQ(sprite.findCharacter(5), five);
    EXPECT_EQ(sprite.findCharacter(8), inner);
    EXPECT_EQ(movie.findCharacter(8), nullptr);

    // Deleting an attached tag takes it out of the dictionary, and the duplicate behind it comes
    // into view. Attaching to null takes a tag out as well, but it lives on and the test deletes
    // it.
    delete firstThree;
    EXPECT_EQ(movie.findCharacter(3), secondThree);
    secondThree->attach(nullptr);
    EXPECT_EQ(movie.findCharacter(3), nullptr);
    delete secondThree;
}

TEST(SwfMovie, ASpriteDefinitionCopiesItsParent) {
    movieDef movie;
    movie.version = 8;
    movie.frameRate = 0x180000;
    movie.frameRect = {0, 0, 100, 100};
    {
        // The block ends the sprite's life before the movie's, so that the last check sees the
        // movie without a child.
        movieDef sprite(&movie);
        EXPECT_EQ(movie.firstChild(), &sprite);
        EXPECT_EQ(sprite.version, 8);
        EXPECT_EQ(sprite.frameRate, 0x180000);
        EXPECT_EQ(sprite.frameRect, movie.frameRect);
        // A sprite body: the frame count, then its tags.
        mstream s = swftest::streamOver({2, 0, 0x40, 0, 0, 0});
        // With a parent, readHeader takes just the frame count 2, 0. readTags goes on from there
        // in the same stream, so it has to come second: 0x0040 is ShowFrame without a body and 0,
        // 0 is End, which makes one frame loaded of two announced.
        ASSERT_EQ(sprite.readHeader(s), errNone);
        ASSERT_EQ(sprite.readTags(), errNone);
        EXPECT_EQ(sprite.frameCount, 2);
        EXPECT_EQ(sprite.framesLoaded, 1);
    }
    EXPECT_EQ(movie.firstChild(), nullptr);
}

} // namespace
