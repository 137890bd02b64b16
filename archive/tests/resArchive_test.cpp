/*
 * Checks the archive layer against archives held in memory, where a test can look at the stored
 * bytes, damage them, or make writes fail. The usual path is fresh() for an empty archive, add()
 * to fill it, close() to write the directory, then open() on the same bytes to see what was really
 * stored. add() names no archive and works on the current one, so the order in which archives are
 * opened matters. The fixture lists what it opened and force-closes the rest after each test,
 * because the layer's chain of open archives outlives a single test.
 */
#include "archive/resArchive.h"
#include "archive/resStore.h"

#include "framework/memory/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kBMP = resFourCC("tBMP");
constexpr uint32_t kSCR = resFourCC("tSCR");

using Bytes = std::shared_ptr<std::vector<uint8_t>>;

// Byte i is seed + 7 * i, cut to eight bits: fill(4, 1) gives 1, 8, 15, 22. Two seeds differ at
// every position, so swapped data is noticed. A shorter fill is the beginning of a longer one with
// the same seed, which the size tests rely on.
std::vector<uint8_t> fill(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(seed + i * 7);
    return v;
}

// Archives in memory, closed (forced) at the end of each test.
class resArchiveTest : public ::testing::Test {
  protected:
    // The store shares the vector with the test, which can still read it after the close. A
    // refused open gives null and is not listed for TearDown.
    resArchive open(Bytes bytes, bool readOnly = false) {
        resArchive a = resOpenStore(std::make_unique<resMemoryStore>(bytes), readOnly);
        if (a) opened.push_back(a);
        return a;
    }
    // The empty archive is copied into a new vector, so tests cannot disturb each other's bytes.
    // The archive becomes the current one, where add() puts its resources.
    resArchive fresh(Bytes& bytes) {
        bytes = std::make_shared<std::vector<uint8_t>>(resEmptyArchive());
        return open(bytes);
    }
    // Adds to the current archive. With empty data nothing is written, and the resource stays at
    // size 0 with no data block of its own.
    resObject add(uint32_t type, uint16_t id, const std::vector<uint8_t>& data,
                  const char* name = nullptr) {
        resObject h = resAdd(type, id, name);
        EXPECT_TRUE(resIsValid(h)) << resGetError();
        if (!data.empty()) {
            EXPECT_EQ(resWriteData(h, data.data(), uint32_t(data.size()), 0), 0);
        }
        return h;
    }
    std::vector<uint8_t> contents(resObject h) {
        // The count goes in as the room in the buffer and comes back as the bytes read.
        uint32_t n = resGetSize(h);
        std::vector<uint8_t> out(n);
        EXPECT_EQ(resReadPartial(h, out.data(), &n, 0), 0);
        return out;
    }
    // Expects a clean close, so it suits an archive that was opened once and holds no locks.
    // Taking it off the list keeps TearDown away from a handle that is no longer open.
    void close(resArchive a, bool compact = false) {
        EXPECT_EQ(resCloseArchive(a, compact, false), 0);
        std::erase(opened, a);
    }
    // One close takes back one open, so the loop repeats until the archive has no store. Forcing
    // gets past locks a failed test left behind. An archive the test has already closed reports no
    // store and is skipped.
    void TearDown() override {
        for (resArchive a : opened)
            while (resArchiveStore(a))
                resCloseArchive(a, false, true);
    }
    std::vector<resArchive> opened;
};

TEST_F(resArchiveTest, WrittenArchiveReopensWithTheSameBytesAndResources) {
    Bytes bytes;
    resArchive a = fresh(bytes);
    add(kBMP, 5, fill(100, 1), "Bird");
    add(kSCR, 5, fill(30, 2));
    add(kBMP, 2, {}, "empty");
    close(a);
    // A copy, because the store goes on using the shared vector after the next open.
    const std::vector<uint8_t> written = *bytes;

    a = open(bytes);
    ASSERT_TRUE(a);
    resObject bird = resFind(kBMP, 5, a);
    EXPECT_EQ(contents(bird), fill(100, 1));
    EXPECT_EQ(contents(resFind(kSCR, 5, a)), fill(30, 2));
    EXPECT_EQ(resGetSize(resFind(kBMP, 2, a)), 0u);
    uint32_t type = 0;
    uint16_t id = 0;
    char name[32];
    // The buffer starts full of '#', so the zero found in its last byte must come from resGetInfo:
    // it sets the buffer to its end, not just up to the terminator.
    std::memset(name, '#', sizeof name);
    ASSERT_EQ(resGetInfo(bird, &type, &id, name), 0);
    EXPECT_EQ(type, kBMP);
    EXPECT_EQ(id, 5);
    EXPECT_STREQ(name, "Bird");
    EXPECT_EQ(name[31], '\0');
    // Type and id may be null when they are not wanted. A resource without a name gives an empty
    // string.
    ASSERT_EQ(resGetInfo(resFind(kSCR, 5, a), nullptr, nullptr, name), 0);
    EXPECT_STREQ(name, "");
    uint32_t count = 4;
    EXPECT_EQ(resReadPartial(bird, nullptr, &count, 0), resErrNullArgument);
    EXPECT_EQ(resReadPartial(bird, name, nullptr, 0), resErrNullArgument);
    close(a);
    EXPECT_EQ(*bytes, written);   // nothing changed, nothing written
}

TEST_F(resArchiveTest, MalformedArchiveIsRefusedAndLeavesNothingOpen) {
    Bytes bytes;
    resArchive a = fresh(bytes);
    add(kBMP, 1, fill(10, 0));
    close(a);
    // Only the first 20 bytes are kept, so the file is cut short and the open must fail without
    // joining the chain.
    Bytes shorter = std::make_shared<std::vector<uint8_t>>(bytes->begin(), bytes->begin() + 20);
    EXPECT_EQ(open(shorter), nullptr);
    EXPECT_EQ(resGetError(), resErrNotArchive);
    EXPECT_EQ(resUseArchive(nullptr), nullptr);   // the chain is empty

    // A longer file is one whose last write stopped after the header: it
    // opens as what the header counts, and the next update cuts the rest.
    Bytes longer = std::make_shared<std::vector<uint8_t>>(*bytes);
    longer->insert(longer->end(), 5, 0xEE);
    a = open(longer);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(contents(resFind(kBMP, 1, a)), fill(10, 0));
    add(kBMP, 2, fill(3, 1));
    close(a);
    resHeader header;
    EXPECT_EQ(resParseHeader(*longer, longer->size(), header), 0);
    // The five extra bytes are gone: the length the header counts and the real length agree again.
    EXPECT_EQ(header.fileSize, longer->size());
}

// Data blocks that overlap each other or the directory are refused like
// the other layout faults: a later write into one would land in the other.
TEST_F(resArchiveTest, OverlappingBlocksAreRefused) {
    Bytes bytes;
    resArchive a = fresh(bytes);
    add(kBMP, 1, fill(10, 1));
    add(kBMP, 2, fill(10, 2));
    add(kBMP, 3, {});
    close(a);
    resHeader header;
    ASSERT_EQ(resParseHeader(*bytes, bytes->size(), header), 0);
    // Start of the first entry in the file table, which follows the type table and four leading
    // bytes. Entries are 10 bytes long, with the data offset in bytes 0 to 3, high byte first, and
    // flags in byte 7.
    const size_t table = header.directoryOffset + header.typeTableSize + 4;
    auto offsetOf = [&](const std::vector<uint8_t>& b, int entry) {
        const uint8_t* p = &b[table + 10 * entry];
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    };
    // Works on a copy, so that each case changes one entry of an otherwise sound archive and the
    // bytes written above stay as they were.
    auto withOffset = [&](int entry, uint32_t offset, uint8_t flags = 0) {
        Bytes b = std::make_shared<std::vector<uint8_t>>(*bytes);
        uint8_t* p = &(*b)[table + 10 * entry];
        p[0] = uint8_t(offset >> 24), p[1] = uint8_t(offset >> 16);
        p[2] = uint8_t(offset >> 8), p[3] = uint8_t(offset);
        p[7] |= flags;
        return b;
    };
    const uint32_t first = offsetOf(*bytes, 0);
    struct Case {
        const char* what;
        Bytes file;
        bool opens;
    };
    // Blocks 1 and 2 are ten bytes each. Moved to first + 5, the second covers first + 5 to first
    // + 14 and shares five bytes with the first. A block that starts five bytes before the
    // directory runs five bytes into it. The empty resource covers no bytes, so it may point
    // inside another block.
    const Case cases[] = {
        {"as written", bytes, true},
        {"one block inside another", withOffset(1, first + 5), false},
        {"two blocks at one place", withOffset(1, first), false},
        {"a block over the directory", withOffset(0, header.directoryOffset - 5), false},
        {"an empty resource anywhere", withOffset(2, first + 3), true},
    };
    for (const Case& c : cases) {
        // Inside the loop this local hides the fixture's list of the same name; open() and close()
        // still keep that list.
        resArchive opened = open(c.file);
        EXPECT_EQ(opened != nullptr, c.opens) << c.what;
        if (!c.opens) {
            EXPECT_EQ(resGetError(), resErrNotArchive) << c.what;
        }
        if (opened) close(opened);
    }
}

TEST_F(resArchiveTest, FindSearchesFromTheCurrentArchiveTowardsOlderOnes) {
    Bytes ba, bb;
    resArchive a = fresh(ba);
    add(kBMP, 1, fill(4, 1));
    add(kBMP, 2, fill(4, 2));
    resArchive b = fresh(bb);
    add(kBMP, 1, fill(4, 3));
    add(kBMP, 3, fill(4, 4));
    // Both archives have id 1. The newer one is current and is searched first; id 2 is missing
    // there, so the search goes on to the older one.
    EXPECT_EQ(resFind(kBMP, 1, nullptr).archive, b);
    EXPECT_EQ(resFind(kBMP, 2, nullptr).archive, a);
    // The return value is the archive that was current before. The search now starts at a and goes
    // to older archives, so id 3 in the newer b is out of reach without naming b.
    EXPECT_EQ(resUseArchive(a), b);
    EXPECT_EQ(resFind(kBMP, 1, nullptr).archive, a);
    EXPECT_FALSE(resIsValid(resFind(kBMP, 3, nullptr)));
    EXPECT_EQ(resGetError(), resErrNotFound);
    EXPECT_EQ(resFind(kBMP, 3, b).archive, b);        // a named archive only
    EXPECT_FALSE(resIsValid(resFind(kBMP, 2, b)));
    EXPECT_EQ(resUseArchive(nullptr), a);              // back to the first
    EXPECT_EQ(resFind(kBMP, 1, nullptr).archive, b);
    // Closing the current archive makes its older neighbour current.
    close(b);
    EXPECT_EQ(resFind(kBMP, 1, nullptr).archive, a);
    // The handle of a closed archive is recognised and refused, and the current archive is not
    // changed by it.
    EXPECT_EQ(resUseArchive(b), nullptr);
    EXPECT_EQ(resGetError(), resErrNotOpen);
}

TEST_F(resArchiveTest, LockCountStopsAt255) {
    Bytes bytes;
    fresh(bytes);
    resObject h = add(kBMP, 1, fill(8, 0));
    memObject* data = nullptr;
    for (int i = 0; i < 255; ++i)
        ASSERT_NE(data = resLoad(h, true), nullptr) << i;
    // The 256th lock is refused instead of wrapping the count to 0, which would let the data go
    // while 255 users still hold it.
    EXPECT_EQ(resLoad(h, true), nullptr);
    EXPECT_EQ(resGetError(), resErrLocked);
    EXPECT_EQ(resGetLoadedData(h), data);
    // A locked resource can be neither removed nor detached, since callers still use its handle.
    EXPECT_EQ(resRemove(h), resErrLocked);
    EXPECT_EQ(resDetachData(h, nullptr), resBadData);
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(resReleaseData(h, true), 0);
    // Exactly 255 releases were accepted, so the refused load above did not count as a lock.
    EXPECT_EQ(resReleaseData(h, true), resErrNotLocked);
}

TEST_F(resArchiveTest, ReleasingTheLastLockDisposesTheData) {
    Bytes bytes;
    fresh(bytes);
    resObject h = add(kBMP, 1, fill(8, 0));
    memObject* first = resLoad(h, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::memcmp(memDerefHandle(first), fill(8, 0).data(), 8), 0);
    EXPECT_EQ(resReleaseData(h, true), 0);
    // The last release dropped the data, not just the lock.
    EXPECT_EQ(resGetLoadedData(h), nullptr);
    // Loaded again from the file, including bytes written meanwhile.
    uint8_t patch = 0xEE;
    // No copy is loaded at this point, so the changed byte can reach the next load only through
    // the store.
    ASSERT_EQ(resWriteData(h, &patch, 1, 0), 0);
    memObject* again = resLoad(h, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(*static_cast<uint8_t*>(memDerefHandle(again)), 0xEE);
    // Without locks a release disposes at once.
    EXPECT_EQ(resReleaseData(h, false), 0);
    EXPECT_EQ(resGetLoadedData(h), nullptr);
    // A resource of size 0 cannot be loaded.
    EXPECT_EQ(resLoad(add(kBMP, 2, {}), false), nullptr);
    EXPECT_EQ(resGetError(), resErrBusy);
}

TEST_F(resArchiveTest, PartialReadsAreCutAtTheEnd) {
    Bytes bytes;
    fresh(bytes);
    const std::vector<uint8_t> data = fill(150, 3);
    resObject h = add(kBMP, 1, data);
    // The same reads run first from the store and then from a loaded copy, as both ways must cut a
    // read alike.
    for (bool loaded : {false, true}) {
        if (loaded) {
            ASSERT_NE(resLoad(h, false), nullptr);
        }
        std::vector<uint8_t> buffer(100, 0);
        uint32_t count = 100;
        // Of 150 bytes 60 lie behind offset 90. They are delivered and counted even though the
        // result reports the cut.
        EXPECT_EQ(resReadPartial(h, buffer.data(), &count, 90), resErrPastEnd);
        EXPECT_EQ(count, 60u);
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 60),
                  std::vector<uint8_t>(data.begin() + 90, data.end()));
        count = 5;
        EXPECT_EQ(resReadPartial(h, buffer.data(), &count, 150), resErrPastEnd);
        EXPECT_EQ(count, 0u);
        count = 5;
        // In 32 bits this offset plus 5 would wrap to 4 and seem to lie inside the resource. The
        // expected result is the same as for any other offset past the end.
        EXPECT_EQ(resReadPartial(h, buffer.data(), &count, 0xFFFFFFFF), resErrPastEnd);
        EXPECT_EQ(count, 0u);
    }
}

TEST_F(resArchiveTest, RangeWritesNeverShrink) {
    Bytes bytes;
    fresh(bytes);
    resObject h = add(kBMP, 1, fill(50, 0));
    std::vector<uint8_t> ten(10, 0xAA);
    ASSERT_EQ(resWriteData(h, ten.data(), 10, 0), 0);
    EXPECT_EQ(resGetSize(h), 50u);
    // Offset -1 stands for the present end: ten bytes after the first 50 make 60.
    ASSERT_EQ(resWriteData(h, ten.data(), 10, -1), 0);   // appends
    EXPECT_EQ(resGetSize(h), 60u);
    std::vector<uint8_t> expected = fill(50, 0);
    std::fill(expected.begin(), expected.begin() + 10, 0xAA);
    expected.insert(expected.end(), ten.begin(), ten.end());
    EXPECT_EQ(contents(h), expected);
    // The range would end five bytes above the largest size allowed, so it is refused although it
    // starts below it.
    EXPECT_EQ(resWriteData(h, ten.data(), 10, resMaxResourceSize - 5), resErrTooBig);
}

// A loaded copy is the resource's data for every reader and for the next
// update: a range written to the file reaches it too.
TEST_F(resArchiveTest, RangeWritesReachALoadedCopy) {
    Bytes bytes;
    resArchive a = fresh(bytes);
    resObject h = add(kBMP, 1, fill(50, 0));
    memObject* loaded = resLoad(h, false);
    ASSERT_NE(loaded, nullptr);
    std::vector<uint8_t> ten(10, 0xAA);
    // Ten bytes from offset 45 replace the last five and add five more, so both overwriting and
    // growing must reach the copy.
    ASSERT_EQ(resWriteData(h, ten.data(), 10, 45), 0);   // grows to 55
    std::vector<uint8_t> expected = fill(50, 0);
    expected.resize(45);
    expected.insert(expected.end(), ten.begin(), ten.end());
    // The copy is resized in its own handle, so a handle the caller got earlier still names the
    // current data.
    EXPECT_EQ(resGetLoadedData(h), loaded);
    ASSERT_EQ(memGetHandleSize(loaded), 55u);
    EXPECT_EQ(std::memcmp(memDerefHandle(loaded), expected.data(), 55), 0);
    EXPECT_EQ(contents(h), expected);
    // Marked changed, the update writes the copy, which holds the range.
    resMarkChanged(h, true);
    ASSERT_EQ(resUpdateArchive(a), 0);
    close(a);
    // Opened again, so the contents now come from the stored bytes and not from the copy.
    a = open(bytes);
    EXPECT_EQ(contents(resFind(kBMP, 1, a)), expected);
}

// resSetSize gives a resource exactly its size, shorter or longer (with
// zeros), in the file and in a loaded copy.
TEST_F(resArchiveTest, SetSizeCutsOrGrowsTheResource) {
    Bytes bytes;
    resArchive a = fresh(bytes);
    resObject h = add(kBMP, 1, fill(50, 3));
    resObject other = add(kBMP, 2, fill(20, 4));
    // Cut with no copy loaded: the first 12 of the 50 bytes must remain.
    ASSERT_EQ(resSetSize(h, 12), 0);
    EXPECT_EQ(contents(h), fill(12, 3));
    ASSERT_NE(resLoad(h, false), nullptr);
    // Grown with a copy loaded, so the file and the copy both have to change.
    ASSERT_EQ(resSetSize(h, 16), 0);
    // The four new bytes are zeros, not the old bytes 12 to 15 from before the cut.
    std::vector<uint8_t> grown = fill(12, 3);
    grown.resize(16, 0);
    EXPECT_EQ(contents(h), grown);
    EXPECT_EQ(memGetHandleSize(resGetLoadedData(h)), 16u);
    EXPECT_EQ(resSetSize(h, resMaxResourceSize + 1), resErrTooBig);
    resSetProtected(other, true);
    EXPECT_EQ(resSetSize(other, 1), resErrProtected);
    close(a);
    a = open(bytes);
    EXPECT_EQ(contents(resFind(kBMP, 1, a)), grown);
    // The neighbour's bytes are checked too, because a wrong length change could reach into them.
    EXPECT_EQ(contents(resFind(kBMP, 2, a)), fill(20, 4));
    close(a);
    a = open(bytes, true);
    EXPECT_EQ(resSetSize(resFind(kBMP, 1, a), 1), resErrReadOnly);
}

TEST_F(resArchiveTest, AnEmptyRangePastTheEndStillGrowsTheFile) {
    // Found by fuzzing: the resource took the new size while the file kept
    // its old length, and the next move read past the end of the file.
    Bytes bytes;
    resArchive a = fresh(bytes);
    resObject h = resAdd(kBMP, 1, nullptr);
    // No bytes are written, but the range ends at 2, so the resource grows to two zero bytes.
    ASSERT_EQ(resWriteData(h, nullptr, 0, 2), 0);
    EXPECT_EQ(resGetSize(h), 2u);
    EXPECT_EQ(contents(h), std::vector<uint8_t>(2, 0));
    // Resource 2 now lies at the end of the file, so resource 1 is no longer the last block when
    // it is written again.
    add(kBMP, 2, fill(3, 1));
    ASSERT_EQ(resWriteData(h, nullptr, 0, 2), 0);   // moves to the end
    EXPECT_EQ(contents(h), std::vector<uint8_t>(2, 0));
    close(a);
    a = open(bytes);
    EXPECT_EQ(contents(resFind(kBMP, 1, a)), std::vector<uint8_t>(2, 0));
    EXPECT_EQ(contents(resFind(kBMP, 2, a)), fill(3, 1));
}

// Found by fuzzing: an empty resource kept the end of the file as its
// place while an update made the file shorter, and the archive no longer
// opened (its place lay past the end).
TEST_F(resArchiveTest, AnEmptyResourceNeverPointsPastTheEndOfTheFile) {
    Bytes bytes;
    resArchive a = fresh(bytes);
    resObject big = add(kBMP, 1, fill(100, 1));
    // Updates here fix the layout step by step: this one puts the directory behind the 100 bytes
    // before the empty resource is added.
    ASSERT_EQ(resUpdateArchive(a), 0);
    add(kBMP, 2, {});
    ASSERT_EQ(resRemove(big), 0);
    ASSERT_EQ(resUpdateArchive(a), 0);
    // The space of the removed resource is free now: the next directory
    // goes there and the file ends after it.
    add(kBMP, 3, {});
    ASSERT_EQ(resUpdateArchive(a), 0);
    close(a);
    // The plain close runs first and the compacting one second, on the same bytes, so the archive
    // has to open again after the former.
    for (bool compact : {false, true}) {
        a = open(bytes);
        ASSERT_NE(a, nullptr) << compact;
        EXPECT_EQ(resGetSize(resFind(kBMP, 2, a)), 0u);
        EXPECT_EQ(resGetSize(resFind(kBMP, 3, a)), 0u);
        close(a, compact);
    }
}

TEST_F(resArchiveTest, GrowingAResourceThatDoesNotEndTheFileMovesIt) {
    Bytes bytes;
    resArchive a = fresh(bytes);
    resObject first = add(kBMP, 1, fill(20, 1));
    resObject second = add(kBMP, 2, fill(20, 2));
    uint32_t before = 0, after = 0;
    // Pointers for values the caller does not want may be null.
    resGetLocation(first, nullptr, &before, nullptr);
    std::vector<uint8_t> more(5, 9);
    // Offset 20 is the end of the first resource, and the second follows it. Growing in place
    // would overwrite the second, so all 25 bytes get a new place and the old 20 become dead
    // space.
    ASSERT_EQ(resWriteData(first, more.data(), 5, 20), 0);
    resGetLocation(first, nullptr, &after, nullptr);
    EXPECT_GT(after, before);
    std::vector<uint8_t> expected = fill(20, 1);
    expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(contents(first), expected);
    EXPECT_EQ(contents(second), fill(20, 2));
    close(a);
    EXPECT_EQ((*bytes)[15], 1);   // the header now says dead space may exist
}

TEST_F(resArchiveTest, DuplicatesAreRefusedAndRemovedSlotsReused) {
    Bytes bytes;
    resArchive a = fresh(bytes);
    resObject h = add(kBMP, 5, fill(4, 0), "Name");
    // Ids must be unique within a type, and so must names, compared without regard to case: "NAME"
    // clashes with "Name". Another type may use both again, as the tSCR resource below does.
    EXPECT_FALSE(resIsValid(resAdd(kBMP, 5, nullptr)));
    EXPECT_EQ(resGetError(), resErrDuplicate);
    EXPECT_FALSE(resIsValid(resAdd(kBMP, 6, "NAME")));
    EXPECT_EQ(resGetError(), resErrDuplicate);
    resObject other = resAdd(kSCR, 5, "Name");
    ASSERT_TRUE(resIsValid(other));
    // A refused add gives its slot back; the next add takes it.
    resObject next = resAdd(kSCR, 9, nullptr);
    // The first resource has index 1 and the tSCR one index 2. The two refused adds kept no slot,
    // so the next index is 3.
    EXPECT_EQ(next.index, 3);
    ASSERT_EQ(resRemove(h), 0);
    EXPECT_FALSE(resIsValid(resFind(kBMP, 5, a)));
    // The size call has no separate result code, so a special size signals the failure and the
    // reason is in resGetError.
    EXPECT_EQ(resGetSize(h), resBadSize);
    EXPECT_EQ(resGetError(), resErrHandleInvalid);
    resObject reused = resAdd(kSCR, 10, nullptr);
    EXPECT_EQ(reused.index, h.index);
    close(a);
    a = open(bytes);
    EXPECT_FALSE(resIsValid(resFind(kBMP, 5, a)));
    EXPECT_TRUE(resIsValid(resFind(kSCR, 10, a)));
}

TEST_F(resArchiveTest, ChangedDataIsWrittenByTheUpdate) {
    Bytes bytes;
    resArchive a = fresh(bytes);
    resObject h = add(kBMP, 1, fill(40, 1));
    resObject gone = add(kBMP, 2, fill(40, 2));
    memObject* data = resLoad(h, false);
    // The handle is cut to 8 bytes directly, without telling the archive. The update has to take
    // the new size from the handle once the resource is marked changed.
    ASSERT_EQ(memSetHandleSize(data, 8), 0);
    std::memset(memDerefHandle(data), 0x55, 8);
    resMarkChanged(h, true);
    // The mark itself is not checked through a result; its outcome is read from resGetError.
    ASSERT_EQ(resGetError(), 0);
    // A removed resource's changes are never written.
    memObject* other = resLoad(gone, false);
    std::memset(memDerefHandle(other), 0x66, 40);
    resMarkChanged(gone, true);
    ASSERT_EQ(resRemove(gone), 0);
    ASSERT_EQ(resUpdateArchive(a), 0);
    close(a);
    a = open(bytes);
    resObject again = resFind(kBMP, 1, a);
    EXPECT_EQ(contents(again), std::vector<uint8_t>(8, 0x55));
    // Every stored byte is searched, dead space included. Neither fill pattern used above contains
    // 0x66 within its 40 bytes, so a hit could come only from the removed copy.
    for (uint8_t b : *bytes)
        EXPECT_NE(b, 0x66);
}

TEST_F(resArchiveTest, ProtectedAndReadOnlyResourcesRefuseChanges) {
    Bytes bytes;
    resArchive a = fresh(bytes);
    resObject h = add(kBMP, 1, fill(4, 0));
    // The result is the earlier state, not a success code: 0 the first time, then 1, and 1 again
    // when the protection is taken off.
    EXPECT_EQ(resSetProtected(h, true), 0);
    EXPECT_EQ(resSetProtected(h, true), 1);
    EXPECT_EQ(resRemove(h), resErrProtected);
    EXPECT_EQ(resWriteData(h, "x", 1, 0), resErrProtected);
    resMarkChanged(h, true);
    EXPECT_EQ(resGetError(), resErrProtected);
    EXPECT_EQ(resDetachData(h, nullptr), resBadData);
    EXPECT_EQ(resSetProtected(h, false), 1);
    close(a);

    // Read-only belongs to this open, and the resource itself is no longer protected, so the
    // refusals below come from the archive.
    a = open(bytes, true);
    EXPECT_FALSE(resIsValid(resAdd(kBMP, 2, nullptr)));
    EXPECT_EQ(resGetError(), resErrReadOnly);
    h = resFind(kBMP, 1, a);
    EXPECT_EQ(resWriteData(h, "x", 1, 0), resErrReadOnly);
    EXPECT_EQ(resRemove(h), resErrReadOnly);
    ASSERT_NE(resLoad(h, false), nullptr);   // reading is fine
}

TEST_F(resArchiveTest, FixedResourcesRefuseEverythingButReading) {
    Bytes bytes;
    resArchive a = fresh(bytes);
    add(kBMP, 1, fill(4, 0));
    close(a);
    // Set the fixed flag in the file table, as another writer would.
    resHeader header;
    // The header gives the place of the file table; the flag byte is byte 7 of its first entry,
    // and this resource is the only one.
    ASSERT_EQ(resParseHeader(*bytes, bytes->size(), header), 0);
    (*bytes)[header.directoryOffset + header.typeTableSize + 4 + 7] |= resFlagFixed;
    a = open(bytes);
    resObject h = resFind(kBMP, 1, a);
    EXPECT_EQ(resRemove(h), resErrFixed);
    EXPECT_EQ(resWriteData(h, "x", 1, 0), resErrFixed);
    // The normal result is the earlier state, so a failure needs a value of its own, with the
    // reason in resGetError.
    EXPECT_EQ(resSetProtected(h, true), resBadProtect);
    EXPECT_EQ(resGetError(), resErrFixed);
    EXPECT_EQ(contents(h), fill(4, 0));
}

TEST_F(resArchiveTest, EnumerationIsInIdOrderAndBlocksChanges) {
    Bytes bytes;
    resArchive a = fresh(bytes);
    for (uint16_t id : {30, 10, 20})
        add(kBMP, id, fill(2, uint8_t(id)));
    struct Seen {
        std::vector<uint16_t> ids;
        int32_t addResult = 0;
    } seen;
    auto collect = [](const resIdEntry* e, void* user) {
        auto* s = static_cast<Seen*>(user);
        // The ids were added as 30, 10, 20 and arrive in ascending order.
        s->ids.push_back(e->id);
        // Adding from inside the callback would change the tables the walk is reading, so it is
        // refused as busy.
        resAdd(kSCR, 1, nullptr);
        s->addResult = resGetError();
        // A result other than 0 ends the walk: it stops after 20 and does not reach 30. Stopping
        // early is no error, so the walk itself returns 0.
        return e->id == 20 ? 1 : 0;
    };
    EXPECT_EQ(resForEachId(a, kBMP, collect, &seen), 0);
    EXPECT_EQ(seen.ids, (std::vector<uint16_t>{10, 20}));
    EXPECT_EQ(seen.addResult, resErrBusy);
    EXPECT_EQ(resForEachId(a, kSCR, collect, &seen), 0);   // no such type
    // An exception from the callback does not pass through the layer; it becomes an error code.
    // The add at the end shows that the block on changes was lifted after it as well.
    auto thrower = [](const resIdEntry*, void*) -> int { throw 3; };
    EXPECT_EQ(resForEachId(a, kBMP, thrower, nullptr), resErrCallbackThrew);
    EXPECT_EQ(resForEachId(a, kBMP, nullptr, nullptr), resErrNullArgument);
    EXPECT_TRUE(resIsValid(resAdd(kSCR, 1, nullptr)));   // the walk is over
}

TEST_F(resArchiveTest, CompactionPacksAroundAProtectedResource) {
    Bytes bytes;
    resArchive a = fresh(bytes);
    resObject r1 = add(kBMP, 1, fill(100, 1));
    add(kBMP, 2, fill(50, 2));
    resObject r3 = add(kBMP, 3, fill(70, 3));
    add(kBMP, 4, fill(30, 4));
    close(a);
    // Opened again, so the handles from before the close are looked up anew.
    a = open(bytes);
    r1 = resFind(kBMP, 1, a);
    r3 = resFind(kBMP, 3, a);
    ASSERT_EQ(resRemove(r1), 0);
    // The place is noted before the compaction, to compare with it afterwards.
    uint32_t protectedAt = 0;
    resGetLocation(r3, nullptr, &protectedAt, nullptr);
    resSetProtected(r3, true);
    ASSERT_EQ(resCloseArchive(a, true, false), 0);
    std::erase(opened, a);

    resHeader header;
    ASSERT_EQ(resParseHeader(*bytes, bytes->size(), header), 0);
    // The protected block cannot move down, so a gap stays between it and the packed resource 2,
    // and the header goes on saying that dead space may exist.
    EXPECT_EQ(header.attributes, resAttrMayHoldDeadSpace);   // the directory went to the end
    a = open(bytes);
    struct Place {
        uint32_t offset, size;
    };
    std::vector<Place> places;
    for (uint16_t id : {2, 3, 4}) {
        resObject h = resFind(kBMP, id, a);
        ASSERT_TRUE(resIsValid(h)) << id;
        Place p{};
        resGetLocation(h, nullptr, &p.offset, &p.size);
        places.push_back(p);
        // The seed of each resource is its id, so the size read from the archive and the id are
        // enough to rebuild the expected bytes.
        EXPECT_EQ(contents(h), fill(p.size, uint8_t(id)));
    }
    // With resource 1 gone, resource 2 fits in front of the protected block and moves to the first
    // place after the header. Resource 4 cannot pass that block and goes right behind its 70
    // bytes.
    EXPECT_EQ(places[0].offset, resHeaderSize);                    // packed down
    EXPECT_EQ(places[1].offset, protectedAt);                      // stays
    EXPECT_EQ(places[2].offset, protectedAt + 70);                 // packed after it
    EXPECT_EQ(header.directoryOffset, places[2].offset + places[2].size);
    // Entries are in offset order and the removed one is gone.
    EXPECT_EQ(resFind(kBMP, 2, a).index, 1);
    EXPECT_EQ(resFind(kBMP, 4, a).index, 3);
}

TEST_F(resArchiveTest, CompactionWithoutDeadSpaceDoesNothing) {
    Bytes bytes;
    resArchive a = fresh(bytes);
    add(kBMP, 1, fill(10, 1));
    close(a);
    // The first data write gave up the directory's space: dead-space word 1.
    std::vector<uint8_t> written = *bytes;
    a = open(bytes);
    close(a, true);
    resHeader header;
    ASSERT_EQ(resParseHeader(*bytes, bytes->size(), header), 0);
    // Header, ten data bytes and the two tables add up to the whole file, so no dead space is
    // left.
    EXPECT_EQ(header.fileSize, 28u + 10 + header.typeTableSize + header.fileTableSize);
    written = *bytes;
    (*bytes)[15] = 0;   // claims no dead space: closing with compaction then leaves it alone
    a = open(bytes);
    close(a, true);
    // The first 16 bytes are left out, as they hold the word the test itself has changed.
    EXPECT_EQ(std::vector<uint8_t>(bytes->begin() + 16, bytes->end()),
              std::vector<uint8_t>(written.begin() + 16, written.end()));
}

TEST_F(resArchiveTest, CloseCountsOpensAndRefusesLockedData) {
    Bytes bytes;
    resArchive a = fresh(bytes);
    resObject h = add(kBMP, 1, fill(4, 0));
    ASSERT_NE(resLoad(h, true), nullptr);
    // Without force a locked resource stops the close, and the archive stays usable.
    EXPECT_EQ(resCloseArchive(a, false, false), resErrLocked);
    EXPECT_NE(resArchiveStore(a), nullptr);   // still open
    // With force the result still names the lock, but the archive is gone. A caller must not take
    // this code as a sign that it is still open.
    EXPECT_EQ(resCloseArchive(a, false, true), resErrLocked);   // forced: closed anyway
    std::erase(opened, a);
    EXPECT_EQ(resArchiveStore(a), nullptr);
    EXPECT_EQ(resCloseArchive(a, false, false), resErrHandleInvalid);
    // Handles into a closed archive are refused too, not just the archive's own handle.
    EXPECT_EQ(resLoad(h, false), nullptr);
    EXPECT_EQ(resGetError(), resErrHandleInvalid);
    EXPECT_EQ(resCloseArchive(nullptr, false, false), resErrNullArgument);
    EXPECT_EQ(resUpdateArchive(nullptr), resErrNullArgument);
}

TEST_F(resArchiveTest, MemoryHandleStillLockedAtClose) {
    Bytes bytes;
    resArchive a = fresh(bytes);
    resObject h = add(kBMP, 1, fill(4, 0));
    memObject* data = resLoad(h, false);
    // This lock is on the memory handle and not in the resource's lock count, so the close reports
    // the memory layer's code instead of resErrLocked.
    ASSERT_NE(memLockHandle(data), nullptr);
    EXPECT_EQ(resCloseArchive(a, false, false), memErrLocked);
    // The same code as before, not resErrHandleInvalid, so the first close left the archive open;
    // after this forced one the store is gone.
    EXPECT_EQ(resCloseArchive(a, false, true), memErrLocked);
    std::erase(opened, a);
    EXPECT_EQ(resArchiveStore(a), nullptr);
}

TEST_F(resArchiveTest, DetachHandsTheDataOver) {
    Bytes bytes;
    fresh(bytes);
    resObject h = add(kBMP, 1, fill(4, 7));
    memObject* data = resLoad(h, false);
    // The handle now belongs to the caller and is freed at the end of the test. The resource stays
    // in the archive, with no data loaded.
    EXPECT_EQ(resDetachData(h, nullptr), data);
    EXPECT_EQ(resGetLoadedData(h), nullptr);
    memObject* replacement = memAllocHandle(2);
    // Null comes back because nothing was loaded to hand over. The replacement goes to the
    // archive, so the test does not free it, and the resource takes its size of 2.
    EXPECT_EQ(resDetachData(h, replacement), nullptr);
    EXPECT_EQ(resGetLoadedData(h), replacement);
    EXPECT_EQ(resGetSize(h), 2u);
    memFreeHandle(data);
}

TEST_F(resArchiveTest, FullDiskLeavesTheDirectoryDirtyForTheNextUpdate) {
    Bytes bytes = std::make_shared<std::vector<uint8_t>>(resEmptyArchive());
    auto store = std::make_unique<resMemoryStore>(bytes);
    // The layer owns the store once it is opened. The plain pointer is kept to change the faults
    // while the archive is open and is not used after the close.
    resMemoryStore* raw = store.get();
    resArchive a = resOpenStore(std::move(store), false);
    // Listed by hand, because open() was not used and TearDown would not know this archive.
    opened.push_back(a);
    resObject h = resAdd(kBMP, 1, nullptr);
    // A write of 64 bytes ends above 40 wherever it starts, so the store refuses it.
    raw->faults().limit = 40;
    std::vector<uint8_t> data = fill(64, 0);
    EXPECT_EQ(resWriteData(h, data.data(), 64, 0), 10313);
    EXPECT_EQ(resGetFileError(), 10313);
    // The update fails as well and must keep its changes pending, or the later update would have
    // nothing to write.
    EXPECT_EQ(resUpdateArchive(a), 10313);
    raw->faults().limit = 1 << 20;
    // The archive was not closed in between: with room on the disk again, the same write and
    // update succeed.
    EXPECT_EQ(resWriteData(h, data.data(), 64, 0), 0);
    EXPECT_EQ(resUpdateArchive(a), 0);
    close(a);
    a = open(bytes);
    EXPECT_EQ(contents(resFind(kBMP, 1, a)), data);
}

TEST_F(resArchiveTest, TheLayerCanBeUsedFromTwoThreads) {
    Bytes bytes;
    resArchive a = fresh(bytes);
    for (uint16_t id = 1; id <= 8; ++id)
        add(kBMP, id, fill(256, uint8_t(id)));
    // Each thread works on four ids of its own, so they share the archive and the layer but no
    // resource's lock count. The release of the single lock drops the data, so each of the 200
    // rounds loads again.
    auto work = [a](uint16_t first) {
        for (int round = 0; round < 200; ++round) {
            for (uint16_t id = first; id < first + 4; ++id) {
                resObject h = resFind(kBMP, id, a);
                if (!resLoad(h, true)) return false;
                if (resReleaseData(h, true) != 0) return false;
            }
        }
        return true;
    };
    bool left = false, right = false;
    std::thread t([&] { left = work(1); });
    right = work(5);
    // The join comes before the results are read, so the other thread has finished writing its
    // own. Failures travel as values and are checked on the main thread.
    t.join();
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
}

TEST_F(resArchiveTest, HandlesCompareByArchiveThenIndex) {
    // Invented addresses, used for comparing and not followed, so no archive has to be open.
    resMap* a = reinterpret_cast<resMap*>(uintptr_t(0x1000));
    resMap* b = reinterpret_cast<resMap*>(uintptr_t(0x2000));
    EXPECT_EQ(resCompareHandles({1, a}, {2, a}), -1);
    // Index 9 sorts before index 1 here, because the archive decides first and the index counts
    // only within one archive.
    EXPECT_EQ(resCompareHandles({9, a}, {1, b}), -1);
    EXPECT_EQ(resCompareHandles({2, b}, {2, b}), 0);
    EXPECT_EQ(resCompareHandles({3, a}, {2, a}), 1);
    EXPECT_TRUE(resSameHandle({2, b}, {2, b}));
    EXPECT_FALSE(resSameHandle({2, a}, {2, b}));
    EXPECT_FALSE(resIsValid(resObject{}));
}

} // namespace
