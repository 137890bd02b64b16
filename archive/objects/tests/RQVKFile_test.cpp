/*
 * Exercises RQVKFile and the plain RFile on files on disk, comparing what they return with bytes
 * the tests have just written. The archive tests begin with a new, empty archive from `archive`
 * and work on its path through objects of their own, which open the archive at their first
 * operation. To tell stored data from data still held in memory, a test closes the archive or lets
 * its object go out of scope, then reads the resource again, often through a read-only object.
 * Return codes are compared exactly, because the methods mix small codes of their own, such as 1
 * and -1, with the library's error codes.
 */
#include "archive/objects/RQVKFile.h"
#include "archive/resStore.h"

#include "archive/tests/ArchiveFixture.h"
#include "framework/memory/memory.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Pictorion::RFile;
using Pictorion::RQVKFile;

constexpr uint32_t kBMP = resFourCC("tBMP");
constexpr uint32_t kSND = resFourCC("tWAV");

// The step of 13 is odd, so the pattern repeats only after 256 bytes and data that lands a few
// bytes off is noticed. Different seeds differ at every index: bytesOf(3, 1) is 1, 14, 27 and
// bytesOf(3, 2) is 2, 15, 28.
std::vector<uint8_t> bytesOf(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(seed + i * 13);
    return v;
}

class RQVKFileTest : public ArchiveFixture {
  protected:
    // A new, empty archive file.
    fileSpec archive(const std::string& name) {
        fileSpec path = spec(name);
        // This object is destroyed at the return, so the caller gets just the path, and the first
        // open in a test is made by the test's own object.
        RQVKFile file(path, false, false);
        EXPECT_EQ(file.Create(), 0);
        return path;
    }
    std::vector<uint8_t> contents(RQVKFile& file, uint16_t id, uint32_t type) {
        void* buffer = nullptr;
        uint32_t length = 0;
        // EXPECT and not ASSERT, because gtest's fatal assertions need a function returning void.
        // When a failed read leaves the buffer null and the length 0, the result is an empty
        // vector.
        EXPECT_EQ(file.ReadResourceCopy(id, type, &buffer, &length), 0);
        std::vector<uint8_t> out(static_cast<uint8_t*>(buffer),
                                 static_cast<uint8_t*>(buffer) + length);
        std::free(buffer);
        return out;
    }
    uint32_t sizeOf(RQVKFile& file, uint16_t id, uint32_t type) {
        uint32_t size = 0;
        EXPECT_EQ(file.GetResourceSize(id, type, &size), 0);
        return size;
    }
};

TEST_F(RQVKFileTest, OpensLazilyAndNamesResourcesFromTypeAndId) {
    fileSpec path = archive("doc.qvk");
    RQVKFile file(path, false, false);
    // Constructing the object doesn't open the archive; the write below does.
    EXPECT_FALSE(file.IsOpen());
    ASSERT_EQ(file.WriteResource(5, kBMP, "hello", 5), 0);
    EXPECT_TRUE(file.IsOpen());
    char name[32];
    uint32_t type = 0;
    uint16_t id = 0;
    ASSERT_EQ(resGetInfo(resFind(kBMP, 5, file.Archive()), &type, &id, name), 0);
    // The name is the type as a decimal number followed directly by the id: tBMP is 0x74424D50, or
    // 1950502224, and the id 5 comes after it.
    EXPECT_STREQ(name, "19505022245");
    EXPECT_EQ(file.Close(true), 0);
    EXPECT_FALSE(file.IsOpen());
    // Every later operation opens it again.
    EXPECT_EQ(contents(file, 5, kBMP), std::vector<uint8_t>({'h', 'e', 'l', 'l', 'o'}));
    EXPECT_TRUE(file.IsOpen());
}

TEST_F(RQVKFileTest, OpenFailureLeavesTheObjectClosed) {
    RQVKFile missing(spec("missing.qvk"), false, false);
    EXPECT_EQ(missing.Open(), fileErrNotFound);
    EXPECT_FALSE(missing.IsOpen());
    uint32_t size = 0;
    // The size query tries to open the file as well and passes on that failure, so its own code 1
    // is left to mean that the archive opened but has no such resource.
    EXPECT_EQ(missing.GetResourceSize(1, kBMP, &size), fileErrNotFound);
}

// Rewrites of a 1,400-byte resource: a little shorter stays in place with
// its new size recorded; much shorter is removed and added again, which
// makes the next close compact the archive.
TEST_F(RQVKFileTest, ShorterRewritesRecordTheNewSize) {
    struct Case {
        uint32_t length;
        bool changed;
    };
    // The cases close in on the limit from both sides: losing 500 bytes (1400 to 900) stays in
    // place, losing 600 (1400 to 800) does not. An equal or greater length is no shrink at all.
    const Case cases[] = {{1000, false}, {900, false},  {800, true},
                          {0, true},     {1400, false}, {1500, false}};
    for (const Case& c : cases) {
        fileSpec path = archive("shrink.qvk");
        {
            // The scope ends before the size is taken, so `before` measures a finished file with
            // no object still using it.
            RQVKFile file(path, false, false);
            ASSERT_EQ(file.WriteResource(1, kBMP, bytesOf(1400, 1).data(), 1400), 0);
            // A neighbour that is not rewritten; reading it back at the end shows that compaction
            // moved or kept its bytes correctly.
            ASSERT_EQ(file.WriteResource(2, kBMP, bytesOf(100, 2).data(), 100), 0);
            ASSERT_EQ(file.Close(true), 0);
        }
        uint64_t before = 0;
        ASSERT_EQ(path.getSize(&before), 0);
        std::vector<uint8_t> data = bytesOf(c.length, 9);
        {
            RQVKFile file(path, false, false);
            ASSERT_EQ(file.WriteResource(1, kBMP, data.data(), c.length), 0) << c.length;
            EXPECT_EQ(file.HasChanged(), c.changed) << c.length;
            EXPECT_EQ(sizeOf(file, 1, kBMP), c.length);
            EXPECT_EQ(contents(file, 1, kBMP), data);
            ASSERT_EQ(file.Close(true), 0);
        }
        // Reading through a fresh object after the close checks the size recorded in the file, not
        // one remembered in memory.
        RQVKFile again(path, false, true);
        EXPECT_EQ(sizeOf(again, 1, kBMP), c.length) << c.length;
        EXPECT_EQ(contents(again, 1, kBMP), data) << c.length;
        EXPECT_EQ(contents(again, 2, kBMP), bytesOf(100, 2));
        uint64_t after = 0;
        ASSERT_EQ(path.getSize(&after), 0);
        if (c.changed) {
            EXPECT_LT(after, before) << "compacted for " << c.length;
        }
        // The object lives until the end of the loop body, so it is closed by hand before the file
        // goes; the next case creates the same file name again.
        again.Close(false);
        ASSERT_EQ(path.remove(), 0);
    }
}

TEST_F(RQVKFileTest, RewritesOfALoadedResourceAreNeverLost) {
    fileSpec path = archive("loaded.qvk");
    RQVKFile file(path, false, false);
    ASSERT_EQ(file.WriteResource(1, kBMP, bytesOf(50, 1).data(), 50), 0);
    memObject* data = nullptr;
    uint32_t size = 0;
    // Without the detach flag the handle stays attached to the archive, so from here on there are
    // two copies to keep equal, one in memory and one in the file.
    ASSERT_EQ(file.ReadResource(1, kBMP, &data, &size), 0);
    EXPECT_EQ(size, 50u);
    // First shorter than the loaded 50 bytes, then longer, so the loaded copy has to follow in
    // both directions.
    ASSERT_EQ(file.WriteResource(1, kBMP, bytesOf(40, 2).data(), 40), 0);
    ASSERT_EQ(file.WriteResource(1, kBMP, bytesOf(70, 3).data(), 70), 0);
    EXPECT_EQ(contents(file, 1, kBMP), bytesOf(70, 3));
    ASSERT_EQ(file.Close(true), 0);
    // The close dropped the loaded copy, so this read opens the archive again and takes the bytes
    // from the file.
    EXPECT_EQ(contents(file, 1, kBMP), bytesOf(70, 3));
}

TEST_F(RQVKFileTest, PartsWrittenOverALoadedResourceAreSeenAndKept) {
    fileSpec path = archive("loadedparts.qvk");
    fileSpec source = write("part.bin", "FILE");
    RQVKFile other(archive("other.qvk"), false, false);
    ASSERT_EQ(other.WriteResource(1, kBMP, "COPY", 4), 0);
    {
        RQVKFile file(path, false, false);
        ASSERT_EQ(file.WriteResource(1, kBMP, "abcdefgh", 8), 0);
        memObject* data = nullptr;
        uint32_t size = 0;
        ASSERT_EQ(file.ReadResource(1, kBMP, &data, &size), 0); // stays loaded
        // "abcdefgh" becomes "abXYefgh" here, then "abXYefFILE" (10 bytes) with the file at offset
        // 6. The copy at offset 12 leaves bytes 10 and 11 as the gap and ends at 16.
        ASSERT_EQ(file.WriteResourcePart(1, kBMP, "XY", 2, 2), 0);
        ASSERT_EQ(file.WriteResourceFromFile(1, kBMP, source, 6, false), 0);
        ASSERT_EQ(file.CopyResourceFrom(1, kBMP, other, 12, 0, false), 0);
        // A gap before a part reads as zeros.
        const std::string expect("abXYefFILE\0\0COPY", 16);
        std::string got;
        for (uint8_t b : contents(file, 1, kBMP))
            got += char(b);
        EXPECT_EQ(got, expect);
        ASSERT_EQ(file.Close(true), 0);
    }
    RQVKFile again(path, false, true);
    std::string got;
    for (uint8_t b : contents(again, 1, kBMP))
        got += char(b);
    // The length 16 is given because the text holds zero bytes; without it the string would end at
    // the first one, after 10 characters.
    EXPECT_EQ(got, std::string("abXYefFILE\0\0COPY", 16));
}

TEST_F(RQVKFileTest, DetachedDataBelongsToTheCaller) {
    fileSpec path = archive("detach.qvk");
    {
        RQVKFile writer(path, false, false);
        ASSERT_EQ(writer.WriteResource(3, kSND, "abc", 3), 0);
    }
    RQVKFile file(path, /*detach=*/true, false);
    memObject* data = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(file.ReadResource(3, kSND, &data, &size), 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 3u);
    // The archive has let go of the handle, so closing it will not free the data and the test has
    // to do so below.
    EXPECT_EQ(resGetLoadedData(resFind(kSND, 3, file.Archive())), nullptr);
    EXPECT_EQ(std::memcmp(memDerefHandle(data), "abc", 3), 0);
    EXPECT_EQ(memFreeHandle(data), 0);
    EXPECT_EQ(file.ReadResource(4, kSND, &data, &size), resErrNotFound);
}

TEST_F(RQVKFileTest, ReadResourceCopyEndsWithTheGuard) {
    fileSpec path = archive("copy.qvk");
    RQVKFile file(path, false, false);
    ASSERT_EQ(file.WriteResource(1, kBMP, "0123456789", 10), 0);
    void* buffer = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(file.ReadResourceCopy(1, kBMP, &buffer, &length), 0);
    EXPECT_EQ(length, 10u);
    // The buffer holds four bytes more than the reported length: 10 of data, then the guard.
    // Callers must use `length` and not count the guard as data.
    EXPECT_EQ(std::memcmp(buffer, "0123456789BEEF", 14), 0);
    std::free(buffer);
    // A missing resource gives -1 here and a null buffer, but 1 from GetResourceSize below;
    // callers can't test both with one code.
    EXPECT_EQ(file.ReadResourceCopy(2, kBMP, &buffer, &length), -1);
    EXPECT_EQ(buffer, nullptr);
    uint32_t size = 0;
    EXPECT_EQ(file.GetResourceSize(2, kBMP, &size), 1);
}

TEST_F(RQVKFileTest, NextResourceId) {
    fileSpec path = archive("ids.qvk");
    RQVKFile file(path, false, false);
    for (uint16_t id : {12, 3, 7})
        ASSERT_EQ(file.WriteResource(id, kBMP, "x", 1), 0);
    uint16_t next = 0;
    // The result is the highest id plus one, not the first gap: with 3, 7 and 12 in use it is 13,
    // not 1 or 4. The ids were written out of order, so it can't come from the last one written
    // either.
    EXPECT_EQ(file.NextResourceId(kBMP, &next), 13);
    EXPECT_EQ(next, 13);
    // A type with no resources starts at 1, which leaves 0 free to report that the archive could
    // not be opened.
    EXPECT_EQ(file.NextResourceId(kSND, &next), 1);
    RQVKFile missing(spec("none.qvk"), false, false);
    EXPECT_EQ(missing.NextResourceId(kBMP, &next), 0);
}

TEST_F(RQVKFileTest, TwoObjectsShareOneArchive) {
    fileSpec path = archive("shared.qvk");
    RQVKFile a(path, false, false), b(path, false, false);
    ASSERT_EQ(a.WriteResource(1, kBMP, "a", 1), 0);
    ASSERT_EQ(b.Open(), 0);
    EXPECT_EQ(a.Archive(), b.Archive());
    ASSERT_EQ(a.Close(true), 0);
    // resArchiveStore gives null for an archive that is not open, so a non-null result shows that
    // closing `a` ended one use and left the archive to `b`.
    EXPECT_NE(resArchiveStore(b.Archive()), nullptr);
    EXPECT_EQ(contents(b, 1, kBMP), std::vector<uint8_t>({'a'}));
}

TEST_F(RQVKFileTest, LocksAreKeptAndReleasedByTheObject) {
    fileSpec path = archive("locks.qvk");
    RQVKFile file(path, false, false);
    ASSERT_EQ(file.WriteResource(1, kBMP, "x", 1), 0);
    resObject h;
    EXPECT_EQ(file.LockResource(2, kBMP, &h), resErrNotFound);
    EXPECT_FALSE(resIsValid(h));
    ASSERT_EQ(file.LockResource(1, kBMP, &h), 0);
    // The lock works through the protected flag, which is why the refusal is resErrProtected and
    // not resErrLocked.
    EXPECT_EQ(resRemove(h), resErrProtected);
    EXPECT_EQ(file.UnlockResource(resObject{}), 1);
    // The right archive but an index this object holds no lock on; the archive alone is not enough
    // to match.
    EXPECT_EQ(file.UnlockResource(resObject{9, file.Archive()}), 1);
    EXPECT_EQ(file.UnlockResource(h), 0);
    EXPECT_EQ(ResLockCount(h), 0u);

    ASSERT_EQ(file.LockResource(1, kBMP, &h), 0);
    EXPECT_EQ(file.Close(true), 1); // locks were still held
    EXPECT_EQ(file.LockCount(), 0u);
    EXPECT_EQ(ResLockCount(h), 0u);
    // The removal succeeds, so the close also took the protected flag off and did not just forget
    // the lock.
    EXPECT_EQ(file.RemoveResource(1, kBMP), 0);
    EXPECT_EQ(file.RemoveResource(1, kBMP), 0); // absent: nothing to do
}

TEST_F(RQVKFileTest, AReadOnlyObjectRefusesEveryWrite) {
    fileSpec path = archive("ro.qvk");
    RQVKFile writer(path, false, false);
    ASSERT_EQ(writer.WriteResource(1, kBMP, "x", 1), 0);
    ASSERT_EQ(writer.Close(true), 0);
    fileSpec source = write("source.bin", "data");

    RQVKFile file(path, false, true);
    EXPECT_EQ(file.RemoveResource(1, kBMP), RQVKFile::ReadOnlyResult);
    EXPECT_EQ(file.WriteResource(1, kBMP, "y", 1), RQVKFile::ReadOnlyResult);
    EXPECT_EQ(file.WriteResourcePart(1, kBMP, "y", 1, 0), RQVKFile::ReadOnlyResult);
    EXPECT_EQ(file.WriteResourceFromFile(1, kBMP, source, 0, false), RQVKFile::ReadOnlyResult);
    RQVKFile other(archive("other.qvk"), false, false);
    EXPECT_EQ(file.CopyResourceFrom(1, kBMP, other, 0, 0, false), RQVKFile::ReadOnlyResult);
    EXPECT_EQ(file.Create(), RQVKFile::ReadOnlyResult);
    // Reading still works and finds the old byte, so none of the refused calls changed the data
    // before it returned.
    EXPECT_EQ(contents(file, 1, kBMP), std::vector<uint8_t>({'x'}));
    EXPECT_TRUE(file.SetReadOnly(false));
    EXPECT_FALSE(file.IsReadOnly());
}

TEST_F(RQVKFileTest, PartsAndFileContentsGoAtTheirOffsets) {
    fileSpec path = archive("parts.qvk");
    RQVKFile file(path, false, false);
    ASSERT_EQ(file.WriteResourcePart(1, kBMP, "abc", 3, 0), 0);
    ASSERT_EQ(file.WriteResourcePart(1, kBMP, "XY", 2, 5), 0);
    uint8_t buffer[8] = {};
    uint32_t length = 2;
    ASSERT_EQ(file.ReadResourcePart(1, kBMP, buffer, &length, 5), 0);
    EXPECT_EQ(std::memcmp(buffer, "XY", 2), 0);
    // The second part ends at 5 + 2 = 7, and that end sets the size, though only five bytes were
    // written.
    EXPECT_EQ(sizeOf(file, 1, kBMP), 7u);

    // A source bigger than one copy chunk.
    std::vector<uint8_t> big = bytesOf(RQVKFile::kCopyChunk * 2 + 17, 5);
    fileSpec source = write("big.bin", std::string(big.begin(), big.end()));
    // Two full chunks and a tail of 17 bytes must join without a seam, starting behind a gap of 4
    // bytes.
    ASSERT_EQ(file.WriteResourceFromFile(2, kSND, source, 4, false), 0);
    std::vector<uint8_t> got = contents(file, 2, kSND);
    ASSERT_EQ(got.size(), big.size() + 4);
    EXPECT_TRUE(std::equal(big.begin(), big.end(), got.begin() + 4));
    EXPECT_EQ(file.WriteResourceFromFile(3, kSND, spec("nothing.bin"), 0, false), fileErrNotFound);

    // With the shrink flag a much smaller source replaces the resource.
    fileSpec small = write("small.bin", "tiny");
    ASSERT_EQ(file.WriteResourceFromFile(2, kSND, small, 0, true), 0);
    EXPECT_EQ(contents(file, 2, kSND), std::vector<uint8_t>({'t', 'i', 'n', 'y'}));
    EXPECT_TRUE(file.HasChanged());
}

TEST_F(RQVKFileTest, CopyResourceFromAnotherArchive) {
    fileSpec from = archive("from.qvk"), to = archive("to.qvk");
    RQVKFile source(from, false, false), target(to, false, false);
    // One full chunk and a tail of 300 bytes, so the copy needs more than one round.
    std::vector<uint8_t> data = bytesOf(RQVKFile::kCopyChunk + 300, 3);
    ASSERT_EQ(source.WriteResource(7, kBMP, data.data(), uint32_t(data.size())), 0);

    ASSERT_EQ(target.CopyResourceFrom(7, kBMP, source, 0, 0, false), 0);
    EXPECT_EQ(contents(target, 7, kBMP), data);
    // From a source offset, into a target offset.
    ASSERT_EQ(target.CopyResourceFrom(7, kBMP, source, 2, 100, true), 0);
    std::vector<uint8_t> expect(data.begin(), data.begin() + 2);
    expect.insert(expect.end(), data.begin() + 100, data.end());
    std::vector<uint8_t> got = contents(target, 7, kBMP);
    // The range written ends 98 bytes before the old end (2 in front, 100 skipped). The comparison
    // stops there and leaves open whether the old tail stays.
    got.resize(expect.size());
    EXPECT_EQ(got, expect);

    // One past the end is refused with 1, the same code as for a resource the source lacks.
    EXPECT_EQ(target.CopyResourceFrom(7, kBMP, source, 0, uint32_t(data.size()) + 1, false), 1);
    EXPECT_EQ(target.CopyResourceFrom(8, kBMP, source, 0, 0, false), 1); // absent there
    RQVKFile same(to, false, false);
    // Source and target may be the same archive through two objects.
    EXPECT_EQ(target.CopyResourceFrom(7, kBMP, same, 0, 0, false), 0);
    RQVKFile invalid(fileSpec(), false, false);
    EXPECT_EQ(target.CopyResourceFrom(7, kBMP, invalid, 0, 0, false), fileErrInvalidSpec);
}

TEST_F(RQVKFileTest, TheDestructorClosesOnlyTheLastUser) {
    fileSpec path = archive("users.qvk");
    resArchive archive = nullptr;
    {
        auto* file = new RQVKFile(path, false, false);
        ASSERT_EQ(file->WriteResource(1, kBMP, "x", 1), 0);
        archive = file->Archive();
        // The counter is shared by the objects on one archive and outlives the one deleted here,
        // so it can still be read afterwards.
        uint16_t* users = file->UseCounter();
        ++*users; // a second user, played by the test
        delete file;
        EXPECT_NE(resArchiveStore(archive), nullptr); // still open
        EXPECT_EQ(*users, 1);
        // With the second user only played by the test, nobody else would close the archive or
        // free the counter.
        resCloseArchive(archive, false, true);
        delete users; // the last user's part
    }
    {
        RQVKFile file(path, false, false);
        ASSERT_EQ(file.WriteResource(2, kBMP, "y", 1), 0);
        archive = file.Archive();
    }
    // The pointer is stale by now. That is fine here, because the library looks the address up in
    // its list of open archives before it reads through it.
    EXPECT_EQ(resArchiveStore(archive), nullptr);
    RQVKFile check(path, false, true);
    EXPECT_EQ(sizeOf(check, 2, kBMP), 1u);
}

TEST_F(RQVKFileTest, ChangesOnDiskAreSeenByTheStamp) {
    fileSpec path = archive("stamp.qvk");
    RQVKFile file(path, false, false);
    ASSERT_EQ(file.Open(), 0);
    EXPECT_FALSE(file.HasChangedOnDisk(false));
    auto when = std::filesystem::last_write_time(path.path());
    // The time moves backwards, so the stamp has to be compared for being different, not for being
    // newer.
    std::filesystem::last_write_time(path.path(), when - std::chrono::hours(30));
    EXPECT_TRUE(file.HasChangedOnDisk(false));
    EXPECT_EQ(file.Reopen(true), 0); // closed and opened again
    EXPECT_FALSE(file.HasChangedOnDisk(false));
    ASSERT_EQ(file.WriteResourceTouch(1, kBMP, "t", 1), 0);
    // The file's time was 30 hours before `when`; being less than an hour before it shows that the
    // write moved the time forward.
    EXPECT_GT(std::filesystem::last_write_time(path.path()), when - std::chrono::hours(1));

    RFile missing(spec("gone.bin"));
    EXPECT_FALSE(missing.HasChangedOnDisk(true));
}

TEST_F(RQVKFileTest, PlainFileReads) {
    fileSpec path = write("plain.bin", "0123456789");
    RFile file(path);
    // The plain class has no archive to open and answers -1 even for a file that exists.
    EXPECT_EQ(file.Open(), -1);
    EXPECT_EQ(file.GetSize(), 10);
    char buffer[16] = {};
    int64_t length = 4;
    EXPECT_EQ(file.ReadFile(buffer, &length), 0);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    length = 12;
    // A short read gives 2 and the length actually read. All 10 bytes arrive although 4 were read
    // before, so each read starts at the beginning of the file.
    EXPECT_EQ(file.ReadFile(buffer, &length), 2);
    EXPECT_EQ(length, 10);
    length = 0;
    // A null buffer is accepted when nothing is asked for.
    EXPECT_EQ(file.ReadFile(nullptr, &length), 0);

    void* whole = nullptr;
    int64_t wholeLength = 0;
    ASSERT_EQ(Pictorion::ReadWholeFile(file, &whole, &wholeLength), 0);
    EXPECT_EQ(wholeLength, 10);
    EXPECT_EQ(std::memcmp(whole, "0123456789BEEF", 14), 0);
    std::free(whole);

    RFile missing(spec("gone.bin"));
    length = 3;
    // The same code as for a short read, so 2 alone doesn't tell whether the file exists.
    EXPECT_EQ(missing.ReadFile(buffer, &length), 2);
    EXPECT_EQ(Pictorion::ReadWholeFile(missing, &whole, &wholeLength), -1);
}

} // namespace
