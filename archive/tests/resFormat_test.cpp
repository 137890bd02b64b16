/*
 * Pins the byte layout of an archive's header and directory by building small archives in memory,
 * then checking the bytes written and how the parser answers good and damaged ones. Several tests
 * take the directory from sample(), turn it into bytes with image() and pass them to parseImage(),
 * which checks the header before it uses the offsets in it. The 16-bit numbers built and read by
 * hand here are big-endian. Resource indexes count from 1, so index n is entries[n - 1] and 0
 * means none. Expected offsets follow from the order, names and sizes in sample(), so a change
 * there moves them.
 */
#include "archive/resFormat.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBMP = resFourCC("tBMP");
constexpr uint32_t kSCR = resFourCC("tSCR");
constexpr uint32_t kSND = resFourCC("tSND");

// A whole archive image: header, data, directory.
std::vector<uint8_t> image(const resDirectory& dir, const std::vector<uint8_t>& data) {
    // Zeroed room for the header, which is written last because it needs the sizes of what
    // follows.
    std::vector<uint8_t> out(resHeaderSize);
    out.insert(out.end(), data.begin(), data.end());
    auto types = dir.typeTableBytes();
    auto files = dir.fileTableBytes();
    // Must be built before the tables are appended: out.size() is still the directory offset here.
    // With the ten sample bytes that is 28 + 10 = 38.
    resHeader h{resAttrNoDeadSpace, uint32_t(out.size() + types.size() + files.size()),
                uint32_t(out.size()), uint16_t(types.size()), uint16_t(files.size())};
    out.insert(out.end(), types.begin(), types.end());
    out.insert(out.end(), files.begin(), files.end());
    resWriteHeader(h, out.data());
    return out;
}

// Takes the header's error code as the result if there is one. The subspans below do no bounds
// checking of their own, so they rely on the header check having refused tables that lie outside
// the bytes.
int32_t parseImage(const std::vector<uint8_t>& bytes, resDirectory& dir) {
    resHeader h;
    int32_t code = resParseHeader(bytes, bytes.size(), h);
    if (code) return code;
    std::span<const uint8_t> all(bytes);
    return resDirectory::parse(all.subspan(h.directoryOffset, h.typeTableSize),
                               all.subspan(h.directoryOffset + h.typeTableSize, h.fileTableSize),
                               h.fileSize, dir);
}

// Three resources of two types with names, data of 4, 0 and 6 bytes.
resDirectory sample() {
    resDirectory dir;
    // Offsets count from the start of the file, so the first data byte is at 28. The last entry
    // ends at 32 + 6 = 38, exactly where image() puts the directory.
    dir.entries = {{28, 4, 0, 0}, {32, 0, 0, 0}, {32, 6, resFlagKept, 0}};
    // Added with the later type first and id 5 before id 2, so that the tests can tell sorted
    // tables from tables in insertion order.
    EXPECT_EQ(dir.insert(kSCR, 7, "intro", 1), 0);
    EXPECT_EQ(dir.insert(kBMP, 5, "Bird", 2), 0);
    EXPECT_EQ(dir.insert(kBMP, 2, nullptr, 3), 0);
    return dir;
}
// Ten bytes, to match the entries in sample(): 1 to 4 belong to the first resource and the other
// six to the third.
const std::vector<uint8_t> kSampleData = {1, 2, 3, 4, 9, 8, 7, 6, 5, 4};

TEST(resFormat, EmptyArchiveIsThe36Bytes) {
    // The 28-byte header ends with file size 36, directory offset 28 and two table sizes of 4. The
    // type table then holds its name area offset, 4, and a count of no types; the file table is
    // four zero bytes.
    const std::vector<uint8_t> expected = {
        'Q', 'R', 'V', 'K', 0, 0, 0, 28, 'R', 'S', 'R', 'C', 1, 0, 0, 0, 0, 0,
        0,   36,  0,   0,   0, 28, 0, 4, 0,   4,   0,   4,   0, 0, 0, 0, 0, 0};
    EXPECT_EQ(resEmptyArchive(), expected);
    resDirectory dir;
    ASSERT_EQ(parseImage(expected, dir), 0);
    EXPECT_EQ(dir.typeCount(), 0u);
    EXPECT_TRUE(dir.entries.empty());
}

TEST(resFormat, HeaderIsChecked) {
    std::vector<uint8_t> good = resEmptyArchive();
    resHeader h;
    EXPECT_EQ(resParseHeader(good, 36, h), 0);
    // More bytes on disk than the header counts: a write cut off after the
    // header was written; the archive is the first 36 bytes.
    EXPECT_EQ(resParseHeader(good, 37, h), 0);
    // The size comes from the header, not from the 37 bytes said to be on disk.
    EXPECT_EQ(h.fileSize, 36u);
    EXPECT_EQ(resParseHeader(good, 35, h), resErrNotArchive);   // one byte missing
    // The size on disk is right here, but only 27 bytes are handed over, one short of a header.
    EXPECT_EQ(resParseHeader(std::span(good).first(27), 36, h), resErrNotArchive);
    // One flipped bit in either four-letter mark, or in either of the two bytes after the second
    // mark, is enough for a refusal.
    for (size_t at : {0u, 8u, 12u, 13u}) {
        std::vector<uint8_t> bad = good;
        bad[at] ^= 1;
        EXPECT_EQ(resParseHeader(bad, 36, h), resErrNotArchive) << at;
    }
    // The length field at offset 4 and the attribute word play no part.
    std::vector<uint8_t> loose = good;
    loose[7] = 99;
    loose[15] = 1;
    EXPECT_EQ(resParseHeader(loose, 36, h), 0);
    EXPECT_EQ(h.attributes, 1);
}

TEST(resFormat, WrittenTablesReadBackAndWriteTheSameBytes) {
    resDirectory dir = sample();
    std::vector<uint8_t> bytes = image(dir, kSampleData);
    resDirectory again;
    ASSERT_EQ(parseImage(bytes, again), 0);
    EXPECT_EQ(again.find(kSCR, 7), 1);
    EXPECT_EQ(again.find(kBMP, 5), 2);
    EXPECT_EQ(again.find(kBMP, 2), 3);
    EXPECT_EQ(again.find(kBMP, 7), 0);
    // entries[2] is resource 3, the one with id 2 under tBMP.
    EXPECT_EQ(again.entries[2].flags, resFlagKept);
    EXPECT_EQ(again.entries[2].size, 6u);
    EXPECT_EQ(image(again, kSampleData), bytes);
    EXPECT_EQ(again.typeList(), (std::vector<uint32_t>{kBMP, kSCR}));
}

TEST(resFormat, TablesFollowTheLayoutRules) {
    resDirectory dir = sample();
    std::vector<uint8_t> t = dir.typeTableBytes();
    // Two type entries sorted by type: tBMP first although tSCR was added first.
    ASSERT_EQ(t.size(), dir.typeTableSize());
    // A type entry takes 8 bytes: the type, then the offsets of its id table and its name table,
    // both from the start of the type table. The first entry starts at 4 and the second at 12.
    EXPECT_EQ((std::vector<uint8_t>(t.begin() + 4, t.begin() + 8)),
              (std::vector<uint8_t>{'t', 'B', 'M', 'P'}));
    // tSCR's tables come first in the tables region.
    EXPECT_EQ(t[12 + 4] << 8 | t[12 + 5], 4 + 16);
    // Ids ascending: 2 then 5 under tBMP.
    uint16_t bmpIds = uint16_t(t[8] << 8 | t[9]);
    // An id table is a 16-bit count followed by pairs of id and resource index, so the ids are at
    // +2 and +6 and their low bytes at +3 and +7.
    EXPECT_EQ(t[bmpIds + 1], 2);
    EXPECT_EQ(t[bmpIds + 3], 2);   // id 2
    EXPECT_EQ(t[bmpIds + 7], 5);   // id 5
    // Strings in the order they were added.
    uint16_t nameArea = uint16_t(t[0] << 8 | t[1]);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t[nameArea])), "intro");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t[nameArea + 6])), "Bird");
    EXPECT_EQ(nameArea + 6 + 5u, t.size());
}

TEST(resFormat, SizeUses27Bits) {
    resDirectory dir;
    dir.entries = {{28, resMaxResourceSize, resFlagProtected, 0}};
    ASSERT_EQ(dir.insert(kBMP, 1, nullptr, 1), 0);
    auto f = dir.fileTableBytes();
    // Byte 7 of a file entry is shared: the low three bits are the top of the size and the flags
    // sit above them. The largest size fills those three bits, so a flag that overlapped them
    // would be lost or would change the size.
    EXPECT_EQ(f[4 + 7], resFlagProtected | 0x07);
    resDirectory again;
    // The limit given is exactly where the data ends, so this also shows that a resource may reach
    // the last byte.
    ASSERT_EQ(resDirectory::parse(dir.typeTableBytes(), f, 28 + resMaxResourceSize, again), 0);
    EXPECT_EQ(again.entries[0].size, resMaxResourceSize);
    EXPECT_EQ(again.entries[0].flags, resFlagProtected);
}

TEST(resFormat, InsertRefusesDuplicatesAndCutsNames) {
    resDirectory dir;
    // Gives the indexes used below entries to refer to.
    dir.entries.resize(5);
    EXPECT_EQ(dir.insert(kBMP, 5, "a", 1), 0);
    EXPECT_EQ(dir.insert(kBMP, 5, "b", 2), resErrDuplicate);
    EXPECT_EQ(dir.insert(kSCR, 5, "a", 2), 0);   // other type, same id and name
    // Names are compared without regard to case within one type, so "A" clashes with "a". The
    // refused index 3 is then free for the next insert.
    EXPECT_EQ(dir.insert(kBMP, 6, "A", 3), resErrDuplicate);
    const std::string forty(40, 'n');
    EXPECT_EQ(dir.insert(kSND, 1, forty.c_str(), 3), 0);
    std::string name;
    ASSERT_TRUE(dir.info(3, nullptr, nullptr, &name));
    EXPECT_EQ(name, std::string(31, 'n'));
    // The name is cut to 31 letters before it is compared. The "x" falls off, and what remains
    // equals the stored name but for case.
    EXPECT_EQ(dir.insert(kSND, 2, (std::string(31, 'N') + "x").c_str(), 4), resErrDuplicate);
}

TEST(resFormat, EraseDropsAnEmptyType) {
    resDirectory dir = sample();
    uint32_t before = dir.typeTableSize();
    // erase() takes a resource index, and the others keep theirs: "Bird" is still resource 2
    // below.
    dir.erase(1);
    EXPECT_EQ(dir.typeCount(), 1u);
    EXPECT_EQ(dir.find(kSCR, 7), 0);
    // What goes is the type entry (8), the counts of its id and name tables (4), one id pair (4),
    // one name pair (4) and "intro" with its zero (6).
    EXPECT_EQ(dir.typeTableSize(), before - 8 - 4 - 4 - 4 - 6);
    // The remaining name moved down in the name area.
    std::vector<uint8_t> t = dir.typeTableBytes();
    uint16_t nameArea = uint16_t(t[0] << 8 | t[1]);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t[nameArea])), "Bird");
    uint32_t type = 0;
    uint16_t id = 0;
    std::string name;
    ASSERT_TRUE(dir.info(2, &type, &id, &name));
    EXPECT_EQ(type, kBMP);
    EXPECT_EQ(id, 5);
    EXPECT_EQ(name, "Bird");
    EXPECT_FALSE(dir.info(1, nullptr, nullptr, nullptr));
}

TEST(resFormat, TypeTableLimit) {
    resDirectory dir;
    dir.entries.resize(resMaxEntries);
    // Each named resource of its own type costs 8 + 4 + 4 + 4 + 32 bytes.
    int32_t code = 0;
    uint16_t i = 0;
    // Ends at the first refusal, so i is then the number of the resource that was turned away. A
    // type of its own for each keeps the repeating names from clashing.
    while (code == 0 && i < resMaxEntries) {
        ++i;
        code = dir.insert(0x10000u + i, 1, std::string(31, char('a' + i % 26)).c_str(), i);
    }
    EXPECT_EQ(code, resErrFull);
    EXPECT_LE(dir.typeTableSize(), resMaxTypeTable);
    // The refused insert must leave nothing behind in the directory.
    EXPECT_EQ(dir.find(0x10000u + i, 1), 0);
}

TEST(resFormat, RenumberMovesIdsAndNames) {
    resDirectory dir = sample();
    // The element at position n - 1 is the new index of resource n: 1 becomes 3, 2 becomes 1 and 3
    // becomes 2.
    dir.renumber({3, 1, 2});
    EXPECT_EQ(dir.find(kSCR, 7), 3);
    EXPECT_EQ(dir.find(kBMP, 5), 1);
    std::string name;
    ASSERT_TRUE(dir.info(1, nullptr, nullptr, &name));
    EXPECT_EQ(name, "Bird");
}

// Malformed archives: each mutation of a good image must be refused.
struct Mutation {
    const char* what;
    // Gets the whole image and the offset of the directory in it, and changes the bytes in place.
    std::function<void(std::vector<uint8_t>&, uint32_t dir)> apply;
};

void set16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}

TEST(resFormat, MalformedTablesAreRefused) {
    const std::vector<uint8_t> good = image(sample(), kSampleData);
    const uint32_t dir = 28 + uint32_t(kSampleData.size());
    resDirectory probe = sample();
    const uint32_t files = dir + probe.typeTableSize();
    // Offsets stored in the type table count from the table's start, so the cases add the
    // directory offset to this one. The files offset above already counts from the start of the
    // image.
    const uint16_t bmpIds = uint16_t(good[dir + 8] << 8 | good[dir + 9]);
    const uint16_t nameArea = uint16_t(good[dir] << 8 | good[dir + 1]);
    const Mutation cases[] = {
        {"directory past the end", [](auto& b, uint32_t) { set16(b, 20, 0xFF00); }},
        {"directory in the header", [](auto& b, uint32_t) { b[20] = b[21] = b[22] = 0, b[23] = 4; }},
        {"file table size not 4 + 10n", [](auto& b, uint32_t) { b[27] -= 1; }},
        {"type count beyond the name area", [](auto& b, uint32_t d) { set16(b, d + 2, 900); }},
        {"name area past the table", [](auto& b, uint32_t d) { set16(b, d, 0x7000); }},
        {"types out of order",
         [](auto& b, uint32_t d) { std::swap_ranges(b.begin() + d + 4, b.begin() + d + 8, b.begin() + d + 12); }},
        {"id table outside",
         [](auto& b, uint32_t d) { set16(b, d + 8, 0xFFF0); }},
        {"id count past the name area",
         [&](auto& b, uint32_t d) { set16(b, d + bmpIds, 200); }},
        {"ids out of order",
         [&](auto& b, uint32_t d) { set16(b, d + bmpIds + 2, 9); }},
        {"id names index 0", [&](auto& b, uint32_t d) { set16(b, d + bmpIds + 4, 0); }},
        {"id names a missing entry", [&](auto& b, uint32_t d) { set16(b, d + bmpIds + 4, 4); }},
        {"two ids for one resource",
         [&](auto& b, uint32_t d) { set16(b, d + bmpIds + 4, 2); }},
        {"unterminated name",
         [&](auto& b, uint32_t d) { b[d + nameArea + 6 + 4] = 'x'; }},
        {"name offset outside",
         [&](auto& b, uint32_t d) {
             // The name table of tBMP, the first type entry. Its first pair starts after the
             // 2-byte count, with the string's offset within the name area.
             uint16_t nameTable = uint16_t(b[d + 10] << 8 | b[d + 11]);
             set16(b, d + nameTable + 2, 0x4000);
         }},
        {"data past the end", [&](auto& b, uint32_t) { set16(b, files + 4, 0x0100); }},
        {"data over the header", [&](auto& b, uint32_t) { set16(b, files + 4 + 2, 4); }},
        {"free head names a live entry", [&](auto& b, uint32_t) { set16(b, files, 1); }},
        {"free head past the table", [&](auto& b, uint32_t) { set16(b, files, 9); }},
        {"live entry without an id",
         [&](auto& b, uint32_t) {
             // Entry 2 removed: its id entry then names a free slot.
             b[files + 4 + 10 + 7] |= resFlagRemoved;
         }},
    };
    resDirectory d;
    // The unchanged image has to parse, or the refusals below would prove nothing about the
    // mutations.
    ASSERT_EQ(parseImage(good, d), 0);
    for (const Mutation& m : cases) {
        // A fresh copy for each case, so that one change cannot hide behind another.
        std::vector<uint8_t> bad = good;
        m.apply(bad, dir);
        EXPECT_EQ(parseImage(bad, d), resErrNotArchive) << m.what;
    }
}

TEST(resFormat, SharedNameStringsMustFitWhenWrittenBack) {
    // Many types whose one named resource each points at the same 31-byte
    // string: small in the file, too large once every name has its own.
    const uint16_t types = 1800;
    std::vector<uint8_t> t;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i)
            t.push_back(uint8_t(v >> (8 * i)));
    };
    const uint32_t tables = 4 + 8u * types;
    // Each type has 12 bytes of tables: 6 for an id table with one pair, then 6 for a name table
    // with one pair.
    const uint32_t nameArea = tables + types * 12u;
    put(nameArea, 2);
    put(types, 2);
    for (uint16_t i = 0; i < types; ++i) {
        put(0x10000u + i, 4);
        put(tables + i * 12u, 2);
        put(tables + i * 12u + 6, 2);
    }
    for (uint16_t i = 0; i < types; ++i) {
        put(1, 2), put(1, 2), put(i + 1u, 2);   // one id: 1 → resource i + 1
        put(1, 2), put(0, 2), put(i + 1u, 2);   // one name: the shared string
    }
    for (int i = 0; i < 31; ++i)
        t.push_back('n');
    t.push_back(0);
    // Shows that the table as stored is within the limit, so its own size is no ground for
    // refusal.
    ASSERT_LE(t.size(), resMaxTypeTable);
    resDirectory files;
    files.entries.assign(types, resEntry{});
    resDirectory out;
    EXPECT_EQ(resDirectory::parse(t, files.fileTableBytes(), 100000, out), resErrNotArchive);
}

TEST(resFormat, FreeChainMustBeRemovedSlotsWithoutLoops) {
    resDirectory dir;
    dir.entries = {{0, 0, resFlagRemoved, 2}, {0, 0, resFlagRemoved, 1}};
    dir.freeHead = 1;
    auto t = dir.typeTableBytes();
    std::vector<uint8_t> f = dir.fileTableBytes();
    // The link to the next free slot is the last two bytes of a 10-byte entry, and the entries
    // start after the 4-byte head of the file table.
    set16(f, 4 + 8, 2);        // entry 1 → 2
    set16(f, 4 + 10 + 8, 1);   // entry 2 → 1: a loop
    resDirectory out;
    EXPECT_EQ(resDirectory::parse(t, f, 100, out), resErrNotArchive);
    // A link of 0 ends the chain, which now runs from the head to 1, to 2 and stops. The same
    // tables are then accepted.
    set16(f, 4 + 10 + 8, 0);
    EXPECT_EQ(resDirectory::parse(t, f, 100, out), 0);
    EXPECT_EQ(out.entries[0].nextFree, 2);
}

} // namespace
