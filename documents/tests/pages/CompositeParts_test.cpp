/*
 * Checks the two readers of composite data, for the placement list in a script and for the parts
 * of a parts resource, against buffers built by hand. Script, PlacementList and Parts write the
 * layouts without checking them, so a case can claim counts, lengths and offsets that its bytes do
 * not back up. The length goes to the readers as a separate argument, which lets one buffer also
 * stand for a shorter resource.
 */
#include "documents/pages/CompositeParts.h"
#include "documents/tests/file/PictureBytes.h"
#include "framework/bitmaps/bmRecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Pictorion;
using picturebytes::Bytes;
using picturebytes::put16;
using picturebytes::put32;

// A script: the 26 bytes before the records, then the records.
Bytes Script(std::initializer_list<Bytes> records) {
    Bytes b(kScriptFirstRecord, 0);
    for (const Bytes& r : records)
        b.insert(b.end(), r.begin(), r.end());
    return b;
}

Bytes PlacementList(std::initializer_list<dcPoint> places) {
    // Each place takes 6 bytes after the 2-byte head, so two places make 14 bytes. The second byte
    // counts places, whereas the other records in these tests hold their whole length there.
    Bytes b{kPlacementListKind, uint8_t(places.size())};
    for (dcPoint p : places) {
        put16(b, 1);
        put16(b, p.x);
        put16(b, p.y);
    }
    return b;
}

// A parts resource whose table holds the offsets as given.
Bytes Parts(uint16_t count, std::initializer_list<uint32_t> offsets, size_t size) {
    Bytes b;
    put16(b, count);
    put16(b, 0);
    put32(b, 0);
    for (uint32_t o : offsets)
        put32(b, o);
    // The buffer only ever grows: a size below 8 plus 4 bytes per offset still keeps the whole
    // table.
    b.resize(std::max(size, b.size()), 0);
    return b;
}

TEST(CompositeScript, TheLastWholePlacementListCounts) {
    struct Case {
        const char* what;
        Bytes script;
        bool found;
        std::vector<dcPoint> places;
    };
    const Bytes first = PlacementList({{1, 2}, {3, 4}});
    const Bytes second = PlacementList({{-5, 6}});
    Bytes cut = PlacementList({{7, 8}, {9, 10}});
    // Leaves 11 of the 14 bytes while the count still says 2, so the second place has only 3 of
    // its 6 bytes.
    cut.resize(cut.size() - 3);
    // A later whole list replaces the earlier one and is not added to it. A record of kind 0, a
    // length of 0 or a record running past the end stops the walk, and what was found before it
    // stands.
    const Case cases[] = {
        {"none", Script({{3, 4, 0, 0}}), false, {}},
        {"one", Script({first}), true, {{1, 2}, {3, 4}}},
        {"two", Script({first, {9, 3, 0}, second}), true, {{-5, 6}}},
        {"ended", Script({first, {0, 0}, second}), true, {{1, 2}, {3, 4}}},
        {"zero length", Script({first, {4, 0}, second}), true, {{1, 2}, {3, 4}}},
        {"cut short", Script({first, cut}), true, {{1, 2}, {3, 4}}},
        {"too long a record", Script({first, {9, 200}}), true, {{1, 2}, {3, 4}}},
        {"no records", Bytes(kScriptFirstRecord - 1, 0), false, {}},
    };
    for (const Case& c : cases) {
        std::vector<dcPoint> places;
        EXPECT_EQ(ReadPlacementList(c.script.data(), uint32_t(c.script.size()), &places), c.found)
            << c.what;
        EXPECT_EQ(places, c.places) << c.what;
    }
    EXPECT_FALSE(ReadPlacementList(nullptr, 100, nullptr));
}

TEST(CompositeParts, TheCountIsWhatTheOffsetTableCanHold) {
    EXPECT_EQ(CompositePartCount(nullptr, 0), 0);
    const Bytes two = Parts(2, {16, 24}, 32);
    EXPECT_EQ(CompositePartCount(two.data(), uint32_t(two.size())), 2);
    // Claims 1000 parts, but 16 bytes less the 8 before the table leave room for two offsets.
    const Bytes claims = Parts(1000, {16, 24}, 16);
    EXPECT_EQ(CompositePartCount(claims.data(), uint32_t(claims.size())), 2);
    const Bytes tiny = Parts(3, {}, 7);
    EXPECT_EQ(CompositePartCount(tiny.data(), 7), 0);
}

// A plain 32-bit record's header at the offset.
void PutRecord(Bytes& b, uint32_t at, uint16_t w, uint16_t h) {
    bmWriteHeader(&b[at], {w, h, uint16_t(4 * w), bmDepth32});
}

TEST(CompositeParts, APartIsUsedOnlyWhenItsRecordFitsInTheResource) {
    // The table ends at 8 + 5 * 4 = 28, just where the first part starts.
    Bytes parts = Parts(5, {28, 60, 60, 150, 2000}, 200);
    PutRecord(parts, 28, 2, 2);  // 24 bytes, up to 60
    PutRecord(parts, 60, 3, 1);  // 20 bytes, up to 150
    PutRecord(parts, 150, 2, 2); // 24 bytes; the next offset is outside
    struct Case {
        // Parts are numbered from 1, so both 0 and 6 lie outside the five.
        uint16_t k;
        PartFit fit;
        uint32_t offset, size;
        uint16_t width, height;
    };
    const Case cases[] = {
        {0, PartFit::Skip, 0, 0, 0, 0},
        {1, PartFit::Fits, 28, 32, 2, 2},
        {2, PartFit::Empty, 0, 0, 0, 0}, // part 3 starts where it starts
        {3, PartFit::Fits, 60, 90, 3, 1},
        {4, PartFit::Fits, 150, 50, 2, 2}, // to the resource's end
        {5, PartFit::Skip, 0, 0, 0, 0},    // starts past it
        {6, PartFit::Skip, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CompositePart part;
        EXPECT_EQ(LocateCompositePart(parts.data(), uint32_t(parts.size()), c.k, &part), c.fit)
            << "part " << c.k;
        if (c.fit != PartFit::Fits) continue;
        EXPECT_EQ(part.offset, c.offset) << "part " << c.k;
        EXPECT_EQ(part.size, c.size) << "part " << c.k;
        EXPECT_EQ(part.width, c.width) << "part " << c.k;
        EXPECT_EQ(part.height, c.height) << "part " << c.k;
    }
    // A record larger than its bytes, a part shorter than a header.
    PutRecord(parts, 150, 10, 10);
    // The record now needs 8 + 10 * 400 / 10 = 408 bytes and part 4 has 50.
    EXPECT_EQ(LocateCompositePart(parts.data(), 200, 4, nullptr), PartFit::Skip);
    // With the length given as 155, part 4 has 5 bytes, fewer than the 8 of a header.
    EXPECT_EQ(LocateCompositePart(parts.data(), 155, 4, nullptr), PartFit::Skip);

    // Offsets running backwards: the earlier part runs to the end.
    Bytes odd = Parts(2, {60, 20}, 96);
    PutRecord(odd, 60, 2, 2);
    PutRecord(odd, 20, 2, 2);
    CompositePart later;
    ASSERT_EQ(LocateCompositePart(odd.data(), 96, 1, &later), PartFit::Fits);
    // The next offset, 20, lies before 60 and cannot end the part, so the size is 96 - 60.
    EXPECT_EQ(later.size, 36u);
    ASSERT_EQ(LocateCompositePart(odd.data(), 96, 2, &later), PartFit::Fits);
    EXPECT_EQ(later.size, 76u);
}

} // namespace
