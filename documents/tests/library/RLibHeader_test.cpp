/*
 * Feeds RLibHeader byte blocks built by hand and checks what Parse takes in, which fields it then
 * holds, and what Serialize writes back. A block has a 12-byte head of type, count and form word,
 * then entries of 6 bytes. The form word 0x00010001 marks the extended form, where those entries
 * are skipped and a second head with 10-byte entries follows. Expected bytes come from the Bytes
 * builder and not from Serialize, so an error shared by reader and writer would still show. The
 * last test builds a header by calls instead, and sends it through Serialize and Parse.
 */
#include "documents/library/RLibHeader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace librarytest {
namespace {

using namespace Pictorion;

// Header bytes written out by hand, big-endian.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& word(uint32_t v) {
        // The shift runs 24, 16, 8, 0, so the high byte goes first whatever the byte order of the
        // machine: word(2) appends 00 00 00 02.
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(uint8_t(v >> s));
        return *this;
    }
    Bytes& type(const char (&t)[5]) {
        return word(uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 |
                    uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]));
    }
    Bytes& half(int16_t v) {
        // The value becomes unsigned before the shift, so a negative position keeps its bit
        // pattern: -3 is 0xFFFD and is appended as FF FD.
        b.push_back(uint8_t(uint16_t(v) >> 8));
        b.push_back(uint8_t(v));
        return *this;
    }
    Bytes& entry(int16_t id, int16_t thumb, int16_t text) { return half(id).half(thumb).half(text); }
    // The 10-byte entry of the extended form: the short entry's three ids, then two positions.
    Bytes& entry(int16_t id, int16_t thumb, int16_t text, int16_t a, int16_t b2) {
        return entry(id, thumb, text).half(a).half(b2);
    }
    Bytes& pad(size_t n) {
        // The filler is not zero, so spare bytes misread as a count or an id would not pass for an
        // empty one.
        b.insert(b.end(), n, 0xEE);
        return *this;
    }
};

constexpr uint32_t kStamps = 0x7453544D; // 'tSTM'

// A parsed value of 0 means the block is accepted and 1 that it is refused. A refused block must
// leave the header with a count of 0.
struct SizeCase {
    const char* what;
    Bytes bytes;
    int16_t parsed;
    uint32_t count;
};

TEST(LibraryHeader, SizesThatDoNotAddUpAreRefused) {
    // The short form tolerates spare bytes and an empty list; the extended form tolerates neither.
    // The large counts are chosen by their remainder: 6 * 0xAAAAAAAB is 4 * 2^32 + 2, so in 32
    // bits the entries seem to need 2 bytes, and 10 * 0x9999999A is 6 * 2^32 + 4, exactly the 4
    // bytes of filler. A size check in 32 bits would let both through.
    const SizeCase cases[] = {
        {"eleven bytes", Bytes().type("tSTM").word(0).pad(3), 1, 0},
        {"twelve bytes, no items", Bytes().type("tSTM").word(0).word(0), 0, 0},
        {"two items and spare bytes", Bytes().type("tSTM").word(2).word(0).entry(1, 0, 0).entry(2, 0, 0).pad(5), 0, 2},
        {"two items announced, one there", Bytes().type("tSTM").word(2).word(0).entry(1, 0, 0), 1, 0},
        // 6 * n wraps round in 32 bits to a size that would pass.
        {"a count near 2^32", Bytes().type("tSTM").word(0xAAAAAAABu).word(0).pad(6), 1, 0},
        {"extended, no items", Bytes().type("tSTM").word(0).word(0x00010001).type("tSTM").word(0).word(7), 1, 0},
        {"extended, spare bytes", Bytes().type("tSTM").word(0).word(0x00010001).type("tSTM").word(1).word(7).entry(1, 0, 0, 3, 4).pad(1), 1, 0},
        {"extended, second block cut", Bytes().type("tSTM").word(1).word(0x00010001).entry(9, 9, 9).type("tSTM").word(1), 1, 0},
        {"extended, a count near 2^32", Bytes().type("tSTM").word(0).word(0x00010001).type("tSTM").word(0x9999999Au).word(7).pad(4), 1, 0},
        {"extended, skipped entries near 2^32", Bytes().type("tSTM").word(0xAAAAAAABu).word(0x00010001).pad(30), 1, 0},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        RLibHeader header;
        EXPECT_EQ(header.Parse(c.bytes.b.data(), uint32_t(c.bytes.b.size())), c.parsed);
        EXPECT_EQ(header.Count(), c.count);
        EXPECT_EQ(header.Entries().size(), c.count);
        // The type bytes were there to read, yet a refusal must not leave them behind in the
        // header.
        if (c.parsed) {
            EXPECT_EQ(header.ContentType(), 0u);
        }
    }
}

TEST(LibraryHeader, ShortFormKeepsItsWordsAndFlags) {
    struct Case {
        const char* what;
        Bytes bytes;
        uint32_t type;
        int16_t flags;
    };
    // The flags come from the entries, not from the form word: the first three blocks all carry 5
    // and give different flags. One entry with an id that is not zero is enough, so in "both"
    // entry 3 brings the thumbnail flag and entry 4 the text flag.
    const Case cases[] = {
        {"thumbnails only", Bytes().type("tSTM").word(2).word(5).entry(3, 3, 0).entry(4, 0, 0), kStamps, kLibHasThumbnails},
        {"texts only", Bytes().type("tSTM").word(1).word(5).entry(3, 0, 8), kStamps, kLibHasTexts},
        {"both", Bytes().type("tSTM").word(2).word(5).entry(3, 3, 0).entry(4, 0, 4), kStamps, kLibHasThumbnails | kLibHasTexts},
        {"frames form word", Bytes().type("tSWF").word(1).word(16).entry(1, 0, 0), kLibFramesType, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RLibHeader header;
        ASSERT_EQ(header.Parse(c.bytes.b.data(), uint32_t(c.bytes.b.size())), 0);
        EXPECT_EQ(header.ContentType(), c.type);
        EXPECT_EQ(header.Flags(), c.flags);
        EXPECT_FALSE(header.IsExtended());
        EXPECT_FALSE(header.IsChanged());
    }
    RLibHeader header;
    const Bytes kept = Bytes().type("tSTM").word(0).word(5);
    ASSERT_EQ(header.Parse(kept.b.data(), 12), 0);
    EXPECT_EQ(header.FormWord(), 5);
}

TEST(LibraryHeader, ExtendedFormKeepsPositionsAndIsWrittenBackShort) {
    // Two skipped short entries, then the second block with two entries.
    const Bytes bytes = Bytes()
                            .type("tBMP").word(2).word(0x00010001)
                            .entry(70, 70, 70).entry(71, 71, 71)
                            .type("tBMP").word(2).word(0x12345678)
                            .entry(5, 5, 0, 100, 200)
                            .entry(6, 0, 6, -3, 7);
    // The second head starts at 12 + 2 * 6 = 24, and the whole block is 24 + 12 + 2 * 10 = 56
    // bytes.
    RLibHeader header;
    ASSERT_EQ(header.Parse(bytes.b.data(), uint32_t(bytes.b.size())), 0);
    EXPECT_TRUE(header.IsExtended());
    EXPECT_EQ(header.ContentType(), 0x74424D50u);
    EXPECT_EQ(header.Count(), 2u);
    // The marker 0x00010001 is not kept as the form word. The third word of the second head is
    // held apart, as the extra word.
    EXPECT_EQ(header.FormWord(), 0);
    EXPECT_EQ(header.ExtraWord(), 0x12345678);
    ASSERT_NE(header.FindEntry(6), nullptr);
    EXPECT_EQ(header.FindEntry(5)->positionA, 100);
    EXPECT_EQ(header.FindEntry(5)->positionB, 200);
    EXPECT_EQ(header.FindEntry(6)->positionA, -3);
    // Entry 70 stood in the skipped first block, so it must not be found.
    EXPECT_EQ(header.FindEntry(70), nullptr);

    void* block = nullptr;
    uint32_t size = 0;
    // The block written is 12 + 2 * 6 = 24 bytes: the positions and the extra word are dropped.
    // The caller owns it and releases it with free.
    ASSERT_EQ(header.Serialize(&block, &size), 0);
    const Bytes expected = Bytes().type("tBMP").word(2).word(0).entry(5, 5, 0).entry(6, 0, 6);
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + size),
              expected.b);
    std::free(block);
}

TEST(LibraryHeader, EntriesAreAddedChangedAndRemovedById) {
    RLibHeader header;
    header.SetContentType(kStamps);
    EXPECT_EQ(header.AddEntry(4, 0, 0), 0);
    EXPECT_EQ(header.AddEntry(9, 9, kLibThumbnailType), 0);
    EXPECT_EQ(header.AddEntry(7, 3, kLibTextType), 0);
    // Entry 9 exists already, so the call is refused even with another thumbnail id, and the count
    // below stays 3.
    EXPECT_EQ(header.AddEntry(9, 1, kLibThumbnailType), -1);
    EXPECT_TRUE(header.IsChanged());
    EXPECT_EQ(header.Count(), 3u);

    // Starting from -1 shows that the 0 read for the missing thumbnail was really written.
    int16_t thumb = -1, text = -1;
    ASSERT_EQ(header.GetEntryIds(7, &thumb, &text), 0);
    EXPECT_EQ(thumb, 0);
    EXPECT_EQ(text, 3);
    EXPECT_EQ(header.GetEntryIds(8, &thumb, &text), -1);

    // Zero leaves an id as it is.
    EXPECT_EQ(header.SetEntryIds(7, 12, 0), 0);
    ASSERT_EQ(header.GetEntryIds(7, &thumb, &text), 0);
    EXPECT_EQ(thumb, 12);
    EXPECT_EQ(text, 3);
    EXPECT_EQ(header.SetEntryIds(8, 1, 1), -1);

    EXPECT_EQ(header.RemoveEntry(9), 0);
    EXPECT_EQ(header.RemoveEntry(9), -1);
    RIterator it;
    std::vector<int16_t> ids;
    int16_t id = 0;
    while (header.NextEntry(it, &id, &thumb, &text))
        ids.push_back(id);
    // Entry 9 was added between these two; removing it must not make the walk stop early or skip
    // 7.
    EXPECT_EQ(ids, (std::vector<int16_t>{4, 7}));
    EXPECT_EQ(header.Count(), 2u);

    void* block = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(header.Serialize(&block, &size), 0);
    RLibHeader again;
    EXPECT_EQ(again.Parse(block, size), 0);
    std::free(block);
    EXPECT_EQ(again.ContentType(), kStamps);
    ASSERT_NE(again.FindEntry(7), nullptr);
    EXPECT_EQ(again.FindEntry(7)->thumbnailId, 12);
}

} // namespace
} // namespace librarytest
