/*
 * Runs the writability check, the disk space check, copying and the two ways of replacing a file
 * against real files in the fixture's tree. Failures that a disk won't produce on demand come from
 * two hooks: one answers the free space query, the other is asked by step name and returns 0 or
 * the errno to fail that step with. After a call the tests read the files back, because what is
 * left on disk matters as much as the result code.
 */
#include "framework/saving/safeSaving.h"

#include "framework/tests/config/ProfileFixture.h"

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

namespace {

class SafeSavingTest : public ProfileFixture {
  protected:
    // The hooks are set through free functions and not held by the fixture, so one left in place
    // would carry on into the next test. They are cleared before the base's teardown, which then
    // runs without injected faults.
    void TearDown() override {
        SetFreeSpaceQueryForTesting(nullptr);
        SetSaveFaultHookForTesting(nullptr);
        ProfileFixture::TearDown();
    }
    // Fails the named steps with the given errno.
    void failAt(std::set<std::string> steps, int error = EIO) {
        // The lambda keeps its own copies of the set and the errno, since it is called after
        // failAt has returned. A new call replaces the earlier set and doesn't add to it: after
        // failAt({"rename"}) a "write" step goes through again.
        SetSaveFaultHookForTesting(
            [steps, error](const std::string& step) { return steps.count(step) ? error : 0; });
    }
    bool exists(const std::string& name) { return std::filesystem::exists(tree.path(name)); }
};

TEST_F(SafeSavingTest, CanWriteFile) {
    fileSpec file = write("doc.dbx", "x");
    EXPECT_TRUE(CanWriteFile(file));
    EXPECT_TRUE(CanWriteFile(spec("new.dbx"))); // missing, in a writable folder
    // The lock is an attribute of the file, so the path that passed above is now refused although
    // its folder is as writable as before.
    ASSERT_EQ(file.setAttributes(fileAttrLocked), 0);
    EXPECT_FALSE(CanWriteFile(file));
    tree.folder("folder");
    EXPECT_FALSE(CanWriteFile(spec("folder")));
    EXPECT_FALSE(CanWriteFile(fileSpec()));
}

TEST_F(SafeSavingTest, DiskSpaceForACopy) {
    fileSpec source = write("src/ten.bin", std::string(10 * 1024, 'a'));
    fileSpec beside = spec("src/copy.bin");
    fileSpec elsewhere = spec("other.bin");
    tree.write("old.bin", std::string(8 * 1024, 'b'));
    fileSpec replaced = spec("old.bin");
    struct Case {
        const char* what;
        // A reference, so the specs must outlive the table; they are locals declared ahead of it.
        const fileSpec& destination;
        bool sameFolder;
        uint64_t freeBytes;
        int32_t result;
    };
    // The free room must be more than the source's 10 KB plus the spare, less what a replaced file
    // gives back. So 20 KB free is too little for a new file but enough over the 8 KB old.bin,
    // which counts as 28 KB. Inside one folder the spare alone is needed, but the flag doesn't
    // waive the 10 KB when the destination lies elsewhere.
    const Case cases[] = {
        {"10 KB into 20 KB free", elsewhere, false, 20 * 1024, fileErrDiskFull},
        {"10 KB into 6 GB free", elsewhere, false, 6ull << 30, 0},
        {"exactly the need is not enough", elsewhere, false, 10 * 1024 + kCopySpareBytes,
         fileErrDiskFull},
        {"same folder needs only the spare", beside, true, kCopySpareBytes + 1, 0},
        {"same folder flag, other folder", elsewhere, true, kCopySpareBytes + 1, fileErrDiskFull},
        {"the replaced file's room counts", replaced, false, 20 * 1024, 0},
    };
    for (const Case& c : cases) {
        uint64_t room = c.freeBytes;
        SetFreeSpaceQueryForTesting([room](const fileSpec&, uint64_t* out) {
            *out = room;
            return 0;
        });
        EXPECT_EQ(CheckDiskSpaceForCopy(source, c.destination, c.sameFolder), c.result) << c.what;
    }
    // An error from the query is handed on as it is, not turned into a full disk.
    SetFreeSpaceQueryForTesting(
        [](const fileSpec&, uint64_t*) { return int32_t(fileErrNoVolume); });
    EXPECT_EQ(CheckDiskSpaceForCopy(source, elsewhere, false), fileErrNoVolume);
    // With the failing query still set, its error could be the one returned; once cleared, the
    // result speaks for the missing source.
    SetFreeSpaceQueryForTesting(nullptr);
    EXPECT_EQ(CheckDiskSpaceForCopy(spec("missing.bin"), elsewhere, false), fileErrNotFound);
}

TEST_F(SafeSavingTest, CopyFileContents) {
    fileSpec source = write("a.bin", "new data");
    // The old text has 16 bytes and the new one 8, so a copy that failed to shorten the file would
    // leave a tail behind.
    fileSpec destination = write("b.bin", "old data, longer");
    // Copying a file onto itself must not empty it, or the next copy would find an empty source
    // and return 1.
    EXPECT_EQ(CopyFileContents(source, source), 0);
    ASSERT_EQ(CopyFileContents(source, destination), 0);
    EXPECT_EQ(read("b.bin"), "new data");
    EXPECT_EQ(read("a.bin"), "new data");

    // An empty source and a failing write leave the destination intact.
    fileSpec empty = write("empty.bin", "");
    write("b.bin", "old");
    EXPECT_EQ(CopyFileContents(empty, destination), 1);
    EXPECT_EQ(read("b.bin"), "old");
    // A failed write carries its errno through, translated from ENOSPC to fileErrDiskFull, while
    // the empty source and the failed "map" step both give a plain 1.
    failAt({"write"}, ENOSPC);
    EXPECT_EQ(CopyFileContents(source, destination), fileErrDiskFull);
    EXPECT_EQ(read("b.bin"), "old");
    failAt({"map"});
    EXPECT_EQ(CopyFileContents(source, destination), 1);
    EXPECT_EQ(read("b.bin"), "old");
}

TEST_F(SafeSavingTest, ReplaceFile) {
    // A missing destination: the source is renamed to its name.
    fileSpec source = write("new.tmp", "new");
    ASSERT_EQ(ReplaceFile(source, spec("doc.dbx"), false), 0);
    EXPECT_EQ(read("doc.dbx"), "new");
    EXPECT_FALSE(exists("new.tmp"));

    // Over an existing file, in another folder.
    source = write("sub/new.tmp", "newer");
    ASSERT_EQ(ReplaceFile(source, spec("doc.dbx"), false), 0);
    EXPECT_EQ(read("doc.dbx"), "newer");
    EXPECT_FALSE(exists("sub/new.tmp"));

    // Replacing a file with itself must not remove it as a used-up source; the read after the next
    // call would show that.
    EXPECT_EQ(ReplaceFile(spec("doc.dbx"), spec("doc.dbx"), false), 0);
    EXPECT_EQ(ReplaceFile(spec("gone.tmp"), spec("doc.dbx"), false), fileErrNotFound);
    EXPECT_EQ(read("doc.dbx"), "newer");
}

TEST_F(SafeSavingTest, ReplaceAcrossVolumesCopiesFirst) {
    fileSpec destination = write("doc.dbx", "old");
    fileSpec source = write("new.tmp", "new");
    // The copy path, as for another volume: a failing copy or a failing
    // removal of the source never touches the old file.
    failAt({"rename", "write"}, EXDEV);
    // failAt gives both steps the same errno, so just a non-zero result is asked for, not a
    // certain code.
    EXPECT_NE(ReplaceFile(source, destination, false), 0);
    EXPECT_EQ(read("doc.dbx"), "old");
    EXPECT_TRUE(exists("new.tmp"));
    // The caller's spec must still name doc.dbx after the failure.
    EXPECT_EQ(tree.root() / "doc.dbx", std::filesystem::path(destination.path()));

    failAt({"rename"}, EXDEV);
    ASSERT_EQ(ReplaceFile(source, destination, false), 0);
    EXPECT_EQ(read("doc.dbx"), "new");
    EXPECT_FALSE(exists("new.tmp"));

    // Other rename failures are reported; bad names as one code.
    source = write("new.tmp", "x");
    failAt({"rename"}, EACCES);
    EXPECT_EQ(ReplaceFile(source, destination, false), fileErrAccess);
    failAt({"rename"}, EINVAL);
    EXPECT_EQ(ReplaceFile(source, destination, false), fileErrInvalidArgument);
    failAt({"rename"}, EBUSY);
    // The last argument is true here. With false, EXDEV leads to the copy but EACCES and EINVAL
    // come back as errors; with true, EBUSY leads to the copy as well.
    EXPECT_EQ(ReplaceFile(source, destination, true), 0); // copied instead
    EXPECT_EQ(read("doc.dbx"), "x");
}

TEST_F(SafeSavingTest, SafeReplaceExchangesTheData) {
    fileSpec destination = write("doc.dbx", "old");
    fileSpec source = write("new.tmp", "new");
    if (!VolumeSupportsExchange(destination)) GTEST_SKIP() << "no exchange on this volume";
    ASSERT_EQ(SafeReplaceFile(source, destination, false), 0);
    EXPECT_EQ(read("doc.dbx"), "new");
    // After the exchange new.tmp holds the old data, so removing it is the last step of the
    // replacement.
    EXPECT_FALSE(exists("new.tmp"));

    // A missing destination is made first.
    source = write("new.tmp", "first");
    ASSERT_EQ(SafeReplaceFile(source, spec("fresh.dbx"), false), 0);
    EXPECT_EQ(read("fresh.dbx"), "first");

    EXPECT_EQ(SafeReplaceFile(destination, destination, false), 0);
    EXPECT_EQ(read("doc.dbx"), "new");
    // An unset spec gives 1, while a set one that names no file gives fileErrNotFound.
    EXPECT_EQ(SafeReplaceFile(fileSpec(), destination, false), 1);
    EXPECT_EQ(SafeReplaceFile(spec("gone.tmp"), destination, false), fileErrNotFound);
}

TEST_F(SafeSavingTest, AFailureInTheMiddleLeavesTheOldFile) {
    fileSpec destination = write("doc.dbx", "old");
    fileSpec source = write("new.tmp", "new");
    if (!VolumeSupportsExchange(destination)) GTEST_SKIP() << "no exchange on this volume";
    failAt({"exchange"}, EIO);
    EXPECT_NE(SafeReplaceFile(source, destination, false), 0);
    EXPECT_EQ(read("doc.dbx"), "old");
    EXPECT_EQ(read("new.tmp"), "new");
    // Without a destination, what was made for the exchange goes again.
    EXPECT_NE(SafeReplaceFile(source, spec("never.dbx"), false), 0);
    EXPECT_FALSE(exists("never.dbx"));
    EXPECT_EQ(read("new.tmp"), "new");

    // Exchanged, but the old data cannot be removed: it is put back.
    failAt({"delete", "cleanup"}, EACCES);
    EXPECT_EQ(SafeReplaceFile(source, destination, false), fileErrAccess);
    EXPECT_EQ(read("doc.dbx"), "old");
    EXPECT_EQ(read("new.tmp"), "new");

    // The first removal failing alone is recovered from.
    failAt({"delete"}, EACCES);
    EXPECT_EQ(SafeReplaceFile(source, destination, false), 0);
    EXPECT_EQ(read("doc.dbx"), "new");
    EXPECT_FALSE(exists("new.tmp"));
}

} // namespace
