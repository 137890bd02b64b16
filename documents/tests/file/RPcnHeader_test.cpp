/*
 * Tests the header table in memory and the conversion of its rectangles between screen and
 * document coordinates. Tables are built through SetEntry, NewShared and MapShared or parsed from
 * bytes, then serialized and compared with independently built bytes, or turned into text by
 * Describe. The table tests use the document's own rectangle as the canvas, so the conversion
 * changes nothing and the numbers match the stored ones; the coordinate tests bring in other
 * canvases to check scaling, rounding and range.
 */
#include "documents/file/DocumentCoordinates.h"
#include "documents/file/RPcnHeader.h"
#include "documents/tests/file/PictureBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;
using namespace picturebytes;

// Packs the first four characters with the first one highest, so "tBMP" becomes 0x74424D50. The
// uint8_t step keeps a negative char from setting the bits above its own.
uint32_t Code(const char* t) {
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 |
           uint32_t(uint8_t(t[2])) << 8 | uint32_t(uint8_t(t[3]));
}

// On this canvas document and screen coordinates are the same.
constexpr dcRect kSameCanvas = kDocumentRect;

// Gives a whole table as one string, so a mismatch shows all entries at once. A shared entry adds
// its data id and the record's use count: two entries on data 9 both end in "-> 9x2".
std::string Describe(const RPcnHeader& h) {
    std::string out;
    for (size_t i = 0; i < h.EntryCount(); ++i) {
        const RPcnEntry& e = h.EntryAt(i);
        char type[5] = {char(e.type >> 24), char(e.type >> 16), char(e.type >> 8), char(e.type), 0};
        out += std::string(type) + " " + std::to_string(e.id) + " {" + std::to_string(e.rect.left) +
               "," + std::to_string(e.rect.top) + "," + std::to_string(e.rect.right) + "," +
               std::to_string(e.rect.bottom) + "} " + std::to_string(e.value);
        if (const RPcnShared* s = h.FindShared(e.id, e.type))
            out += " -> " + std::to_string(s->dataId) + "x" + std::to_string(s->useCount);
        out += "; ";
    }
    return out;
}

int32_t Parse(RPcnHeader& h, const Bytes& bytes) {
    return h.Parse(bytes.data(), bytes.size(), kSameCanvas);
}

TEST(PcnHeader, SerializesVersion12ByteForByte) {
    RPcnHeader h;
    h.SetEntry(1, fourCC("tTHM"), {0, 0, 96, 72}, 0, false);
    h.SetEntry(1, fourCC("tBMP"), {0, 0, 600, 452}, 0, false);
    h.SetEntry(2, fourCC("tBMP"), {0, 0, 600, 452}, 0, false);
    h.SetEntry(3, fourCC("tMOV"), {150, 60, 310, 180}, 0x01020304, false);
    h.SetEntry(3, fourCC("tMLP"), {}, 1, false);
    h.SetEntry(4, fourCC("t3DA"), {200, 100, 260, 170}, -7, false);
    h.SetEntry(5, fourCC("t3DA"), {300, 100, 360, 170}, 9, false);
    RPcnShared* shared = h.NewShared(t3da::UUIDFromBytes(Identifier(0x40).data(), 16, nullptr),
                                     fourCC("t3DA"), 6);
    h.MapShared(4, fourCC("t3DA"), shared);
    h.MapShared(5, fourCC("t3DA"), shared);

    std::vector<uint8_t> out;
    ASSERT_EQ(h.Serialize(&out, kSameCanvas), 0);
    const Bytes expected = HeaderV12(
        {
            {"tTHM", 1, 0, 0, 72, 96},
            {"tBMP", 1, 0, 0, 452, 600},
            {"tBMP", 2, 0, 0, 452, 600},
            {"tMOV", 3, 60, 150, 180, 310, 0x01020304},
            {"tMLP", 3, 0, 0, 0, 0, 1},
            {"t3DA", 4, 100, 200, 170, 260, -7},
            {"t3DA", 5, 100, 300, 170, 360, 9},
        },
        {{"t3DA", 4, 6, 0x40}, {"t3DA", 5, 6, 0x40}});
    EXPECT_EQ(out, expected);
    EXPECT_EQ(out.size(), h.SerializedSize());
    // 8 leading bytes, seven entries of 22, 4 for version and row count and two rows of 24: 8 +
    // 154 + 4 + 48 = 214.
    EXPECT_EQ(out.size(), 8 + 22 * 7 + 4 + 24 * 2u);
}

TEST(PcnHeader, ReadsWhatItWroteWithTheSharedRows) {
    const Bytes stored = HeaderV12({{"tBMP", 1, 0, 0, 452, 600},
                                    {"t3DA", 4, 100, 200, 170, 260, 3},
                                    {"t3DA", 5, 100, 300, 170, 360, 4},
                                    {"t3DA", 8, 10, 20, 30, 40, 5}},
                                   {{"t3DA", 4, 9, 0x40}, {"t3DA", 5, 9, 0x40}, {"t3DA", 8, 10, 0x70}});
    RPcnHeader h;
    ASSERT_EQ(Parse(h, stored), 0);
    EXPECT_EQ(Describe(h), "tBMP 1 {0,0,600,452} 0; t3DA 4 {200,100,260,170} 3 -> 9x2; "
                           "t3DA 5 {300,100,360,170} 4 -> 9x2; t3DA 8 {20,10,40,30} 5 -> 10x1; ");
    // The same pointer, not just equal contents: both rows must end in one record, or the use
    // count couldn't tell when the data is no longer needed. Three rows thus give two records.
    EXPECT_EQ(h.FindShared(4, fourCC("t3DA")), h.FindShared(5, fourCC("t3DA")));
    EXPECT_EQ(h.SharedRecordCount(), 2u);
    std::vector<uint8_t> again;
    ASSERT_EQ(h.Serialize(&again, kSameCanvas), 0);
    EXPECT_EQ(again, stored);
}

// Malformed and older tables: what each gives and how far it gets.
TEST(PcnHeader, ReadsOlderAndDamagedTablesAsFarAsTheyGo) {
    // The row names 't3DA' 2 while entry 2 is a 'tTXT', so type and id must both match before a
    // row is mapped.
    const Bytes full = HeaderV12({{"tBMP", 1, 0, 0, 452, 600}, {"tTXT", 2, 1, 2, 3, 4, 77}},
                                 {{"t3DA", 2, 5, 1}});
    Bytes badTag = full;
    // Offset 30 is the first byte of the second entry's tag.
    badTag[8 + 22] = 'x';
    Bytes noRows = full;
    // The flags fill bytes 4 to 7 with the highest first, so the bit lies in byte 7. The row's
    // bytes stay in the table, and leaving them unread is no error.
    noRows[7] = 0; // flags without bit 0
    Bytes rowsCut = HeaderV12({{"t3DA", 3, 0, 0, 0, 0}, {"t3DA", 4, 0, 0, 0, 0}},
                              {{"t3DA", 3, 5, 1}, {"t3DA", 4, 5, 1}});
    rowsCut.resize(rowsCut.size() - 1);
    Bytes zeroIdentifier = HeaderV12({{"t3DA", 3, 0, 0, 0, 0}}, {{"t3DA", 3, 5, 0}});
    std::fill(zeroIdentifier.end() - 16, zeroIdentifier.end(), 0);

    struct Case {
        const char* what;
        Bytes bytes;
        int32_t result;
        std::string entries;
    } cases[] = {
        {"version 10: 18-byte entries, values 0",
         HeaderV10({{"tBMP", 1, 0, 0, 452, 600}, {"tMOV", 3, 60, 150, 180, 310}}), 0,
         "tBMP 1 {0,0,600,452} 0; tMOV 3 {150,60,310,180} 0; "},
        {"cut inside the second entry", Bytes(full.begin(), full.begin() + 8 + 22 + 10), -1,
         "tBMP 1 {0,0,600,452} 0; "},
        {"the second entry without its tag", badTag, -1, "tBMP 1 {0,0,600,452} 0; "},
        {"ends after the count", Bytes{0, 2}, -1, ""},
        {"shorter than the count", Bytes{0}, -1, ""},
        {"no shared rows flagged", noRows, 0, "tBMP 1 {0,0,600,452} 0; tTXT 2 {2,1,4,3} 77; "},
        {"a row whose entry is missing is passed over", full, 0,
         "tBMP 1 {0,0,600,452} 0; tTXT 2 {2,1,4,3} 77; "},
        {"rows cut short keep the rows before",
         rowsCut, -1, "t3DA 3 {0,0,0,0} 0 -> 5x1; t3DA 4 {0,0,0,0} 0; "},
        {"a row without identifier maps nothing", zeroIdentifier, 0, "t3DA 3 {0,0,0,0} 0; "},
    };
    for (const Case& c : cases) {
        RPcnHeader h;
        // An entry from before: Parse must drop it even when it fails, so it appears in no
        // expected text.
        h.SetEntry(9, fourCC("tOLD"), {}, 0, false);
        EXPECT_EQ(Parse(h, c.bytes), c.result) << c.what;
        EXPECT_EQ(Describe(h), c.entries) << c.what;
    }
}

TEST(PcnHeader, VersionTenIsWrittenAgainAsVersion12) {
    RPcnHeader h;
    ASSERT_EQ(Parse(h, HeaderV10({{"tWAV", 1, 5, 6, 7, 8}})), 0);
    std::vector<uint8_t> out;
    ASSERT_EQ(h.Serialize(&out, kSameCanvas), 0);
    EXPECT_EQ(out, HeaderV12({{"tWAV", 1, 5, 6, 7, 8, 0}}));
}

TEST(PcnHeader, ASecondRowForOneEntryAddsAUse) {
    RPcnHeader h;
    // Parse counts rows, not entries: one entry named twice gives 2 uses, whereas MapShared
    // ignores a repeated mapping.
    ASSERT_EQ(Parse(h, HeaderV12({{"t3DA", 3, 0, 0, 0, 0}}, {{"t3DA", 3, 5, 1}, {"t3DA", 3, 5, 1}})),
              0);
    EXPECT_EQ(Describe(h), "t3DA 3 {0,0,0,0} 0 -> 5x2; ");
}

TEST(PcnHeader, EntriesAreSetKeptUpdatedAndRemoved) {
    RPcnHeader h;
    const uint32_t snd = fourCC("tWAV");
    h.SetEntry(1, snd, {1, 1, 2, 2}, 5, false);
    h.SetEntry(2, snd, {3, 3, 4, 4}, 6, false);
    // With true an existing entry stays as it is; with false it is updated in place, which is why
    // it still comes first in the search below.
    h.SetEntry(1, snd, {9, 9, 9, 9}, 7, true);
    EXPECT_EQ(h.FindEntry(1, snd)->value, 5);
    h.SetEntry(1, snd, {9, 9, 9, 9}, 7, false);
    EXPECT_EQ(h.FindEntry(1, snd)->value, 7);
    // An id of -1 stands for the first entry of the type, whatever its id.
    EXPECT_EQ(h.FindEntry(-1, snd)->id, 1);
    EXPECT_EQ(h.FindEntry(3, snd), nullptr);
    EXPECT_EQ(h.RemoveEntry(3, snd), 1);
    EXPECT_EQ(h.RemoveEntry(1, snd), 0);
    EXPECT_EQ(h.FindEntry(-1, snd)->id, 2);

    RIterator it;
    int16_t id = 0;
    uint32_t type = 0;
    dcRect r;
    int32_t value = 0;
    ASSERT_EQ(h.NextEntry(it, &id, &type, &r, &value), 1);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(value, 6);
    EXPECT_EQ(h.NextEntry(it, &id, &type, &r, &value), 0);
}

TEST(PcnHeader, ASharedRecordGoesWithItsLastEntry) {
    RPcnHeader h;
    const uint32_t anim = fourCC("t3DA");
    h.SetEntry(1, anim, {}, 0, false);
    h.SetEntry(2, anim, {}, 0, false);
    RPcnShared* s = h.NewShared(t3da::UUIDFromBytes(Identifier(1).data(), 16, nullptr), anim, 7);
    h.MapShared(1, anim, s);
    h.MapShared(2, anim, s);
    h.MapShared(2, anim, s); // already mapped: no second use
    EXPECT_EQ(s->useCount, 2);
    EXPECT_EQ(h.RemoveEntry(1, anim), 0);
    EXPECT_EQ(s->useCount, 1);
    EXPECT_EQ(h.SharedRowCount(), 1u);
    // Mapping to null takes entry 2 off the record but leaves the entry itself. This was the last
    // use, so the record is gone and s may not be used after this line.
    h.MapShared(2, anim, nullptr);
    EXPECT_EQ(h.SharedRecordCount(), 0u);
    EXPECT_EQ(h.SharedRowCount(), 0u);
}

// The conversions on a 640 by 480 canvas at (0, 0): 1 / sx is about
// 0.9375 and 1 / sy about 452 / 480.
TEST(DocumentCoordinates, FollowTheRulesOfEachType) {
    // The document's 600 by 452 area starts at (112, 48). 'tBMP' 1 is scaled without that offset,
    // 'tBMP' 2 and 'tTHM' aren't converted, and the other types here are scaled and shifted, so
    // screen (0, 0) becomes (112, 48).
    const dcRect canvas{0, 0, 640, 480};
    struct Case {
        const char* type;
        int16_t id;
        dcRect screen;
        dcRect document;
    } cases[] = {
        {"tBMP", 1, {0, 0, 640, 480}, {0, 0, 600, 452}},
        {"tBMP", 2, {0, 0, 640, 480}, {0, 0, 640, 480}},
        {"tTHM", 1, {0, 0, 96, 72}, {0, 0, 96, 72}},
        // trunc((100 - 0) * 0.9375 + 112 + 0.5) = 206; y: 100 * 0.94167 + 48.5
        {"tMOV", 3, {100, 100, 0, 0}, {206, 142, 112, 48}},
        // -202 * 0.9375 + 112 = -77.375, -203 * 0.9375 + 112 = -78.3:
        // rounded as their opposites would be
        {"tTXT", 4, {-202, 0, -203, 0}, {-77, 48, -78, 48}},
    };
    // Negative values have the half subtracted before the cut: -77.375 - 0.5 = -77.875 gives -77,
    // where adding it would give -76.
    for (const Case& c : cases) {
        const uint32_t type = Code(c.type);
        EXPECT_EQ(EntryRectToDocument(c.screen, type, c.id, canvas), c.document) << c.type;
    }
    // Reading back: trunc((206 - 112) * 1.0667 + 0 + 0.5) = 100.
    EXPECT_EQ(EntryRectToScreen({206, 142, 112, 48}, fourCC("tMOV"), 3, canvas),
              (dcRect{100, 100, 0, 0}));
    EXPECT_EQ(EntryRectToScreen({0, 0, 600, 452}, fourCC("tBMP"), 1, canvas),
              (dcRect{0, 0, 640, 480}));
    // Left of and above the document, a rectangle keeps its place.
    for (const char* type : {"tMOV", "tBMP"}) {
        // With a scale of 1 the numbers should come back unchanged. Adding a half to -5 and
        // cutting toward zero would give -4, and each save and load would shift the rectangle
        // again.
        const dcRect outside{-5, -300, -1, -2};
        const dcRect stored = EntryRectToDocument(outside, Code(type), 1, kSameCanvas);
        EXPECT_EQ(EntryRectToScreen(stored, Code(type), 1, kSameCanvas), outside) << type;
    }
    // Far outside, the 16-bit range holds.
    const dcRect tiny{0, 0, 60, 45};
    // One screen unit is 10 document units across, so x would be 300112 and y about -301285; both
    // are held at the ends of int16_t instead of wrapping.
    EXPECT_EQ(EntryRectToDocument({30000, -30000, 0, 0}, fourCC("tMOV"), 1, tiny),
              (dcRect{32767, -32768, 112, 48}));
    EXPECT_EQ(EntryRectToDocument({1, 1, 1, 1}, fourCC("tMOV"), 1, dcRect{}),
              (dcRect{32767, 32767, 32767, 32767}));
}

// A fuzz find: a table whose rectangles lie left of the document, cut short
// in its rows, writes out and reads back the same.
TEST(PcnHeader, ATableLeftOfTheDocumentReadsBackTheSame) {
    std::ifstream in(DAUBERY_TEST_FIXTURES "/bad/negative_rect_drift.pcn", std::ios::binary);
    const Bytes stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A missing fixture reads as no bytes, and Parse gives -1 for too short a table as well, so
    // without this check the test could pass on nothing.
    ASSERT_FALSE(stored.empty());
    RPcnHeader first, second;
    EXPECT_EQ(Parse(first, stored), -1);
    std::vector<uint8_t> written, again;
    ASSERT_EQ(first.Serialize(&written, kSameCanvas), 0);
    ASSERT_EQ(Parse(second, written), 0);
    ASSERT_EQ(second.Serialize(&again, kSameCanvas), 0);
    EXPECT_EQ(again, written);
    EXPECT_EQ(Describe(second), Describe(first));
}

// Written on one canvas, read on the same: every rectangle within one unit.
TEST(DocumentCoordinates, RoundTripOnAnotherCanvasStaysWithinOneUnit) {
    const dcRect canvas{37, 21, 37 + 801, 21 + 577};
    RPcnHeader h;
    const char* types[] = {"tBMP", "tMOV", "tTXT", "t3DA", "tWAV", "tTHM"};
    int16_t id = 0;
    std::srand(7);
    for (int i = 0; i < 200; ++i) {
        const char* t = types[i % 6];
        const uint32_t type = Code(t);
        const int16_t x = int16_t(canvas.left + std::rand() % 801);
        const int16_t y = int16_t(canvas.top + std::rand() % 577);
        h.SetEntry(++id, type, {x, y, int16_t(x + std::rand() % 100), int16_t(y + 9)}, i, false);
    }
    // Entry 1 came from the loop as a 'tBMP', so this replaces it and the count stays 200. That
    // type and id is scaled without the offset, so it spans the whole canvas from (0, 0).
    h.SetEntry(1, fourCC("tBMP"), {0, 0, 801, 577}, 0, false);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(h.Serialize(&bytes, canvas), 0);
    RPcnHeader back;
    ASSERT_EQ(back.Parse(bytes.data(), bytes.size(), canvas), 0);
    ASSERT_EQ(back.EntryCount(), h.EntryCount());
    for (size_t i = 0; i < h.EntryCount(); ++i) {
        const dcRect a = h.EntryAt(i).rect, b = back.EntryAt(i).rect;
        // Rounding to document units loses up to 0.5, which is 0.5 * 801 / 600 = 0.67 on screen;
        // rounding back then lands at most one unit away.
        for (auto [u, v] : {std::pair{a.left, b.left}, {a.top, b.top}, {a.right, b.right},
                            {a.bottom, b.bottom}})
            EXPECT_LE(std::abs(u - v), 1) << i;
        // This type is stored without conversion, so it has no rounding to excuse and must come
        // back exactly.
        if (h.EntryAt(i).type == fourCC("tTHM")) {
            EXPECT_EQ(a, b);
        }
        EXPECT_EQ(h.EntryAt(i).value, back.EntryAt(i).value);
    }
}

} // namespace
