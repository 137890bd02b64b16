/*
 * Checks copying, emptying, measuring and deleting of files and folders against real trees on
 * disk. The fixture builds a tree for each test: a source with links that lead out of it, the
 * folder those links lead to, and an empty destination. A test acts through the copy helper or
 * calls a function directly, then reads the disk back with the listing and contents helpers, so
 * the returned status and the state left on disk are both covered. The outside folder works as a
 * tripwire, because a call that followed a link would copy or delete its file.
 */
#include "documents/files/CopyObjectRecursive.h"
#include "documents/files/DeleteObjectRecursive.h"
#include "documents/folders/Paths.h"

#include "framework/files/fileErrors.h"
#include "framework/tests/files/TempTree.h"
#include "platform/fs/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Pictorion;

fileSpec spec(const std::string& path) {
    return fileSpec(path.c_str(), fileEncodingPOSIX);
}

// A file that cannot be opened reads as empty text, so a match with text that is not empty also
// proves that the file exists.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every path below the folder, relative to it, links not followed.
std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::end(it); ++it)
        names.push_back(it->path().lexically_relative(folder).string());
    // Directory order is unspecified; sorting lets two listings be compared directly.
    std::sort(names.begin(), names.end());
    return names;
}

class CopyObject : public ::testing::Test {
  protected:
    // "tree": a file, a folder with a file, a link to a folder and to a file
    // outside, and an empty folder.
    void SetUp() override {
        tree.write("outside/secret", "outside");
        tree.write("tree/a.txt", "alpha");
        tree.write("tree/sub/b.txt", "beta");
        tree.folder("tree/empty");
        // Both links hold full paths built from the root, so a copied link leads to the same
        // target from its new place.
        fs::create_directory_symlink(tree.root() / "outside", tree.root() / "tree/sub/out");
        fs::create_symlink(tree.root() / "outside/secret", tree.root() / "tree/secret");
        tree.folder("into");
    }
    // Passes no filter. A null name gives the copy the source's own name, and made, when given,
    // receives the spec of the new item.
    int32_t copy(const std::string& from, const std::string& into, const char* name = nullptr,
                 fileSpec* made = nullptr) {
        return CopyObjectRecursive(spec(tree.path(from)), spec(tree.path(into)), nullptr, nullptr,
                                   name, made);
    }
    TempTree tree;
};

TEST_F(CopyObject, AFolderTreeIsCopiedWithItsLinksAsLinks) {
    fileSpec made;
    ASSERT_EQ(copy("tree", "into", nullptr, &made), 0);
    EXPECT_STREQ(made.path(), tree.path("into/tree").c_str());
    // The listings compare names only, so the contents and the link targets are checked separately
    // below.
    EXPECT_EQ(listing(tree.root() / "into/tree"), listing(tree.root() / "tree"));
    EXPECT_EQ(contents(tree.root() / "into/tree/sub/b.txt"), "beta");
    // The links point where they pointed; nothing of the outside was copied
    // or changed.
    EXPECT_TRUE(fs::is_symlink(tree.root() / "into/tree/sub/out"));
    EXPECT_EQ(fs::read_symlink(tree.root() / "into/tree/sub/out"), tree.root() / "outside");
    EXPECT_TRUE(fs::is_symlink(tree.root() / "into/tree/secret"));
    EXPECT_EQ(listing(tree.root() / "outside"), std::vector<std::string>{"secret"});
    EXPECT_EQ(contents(tree.root() / "outside/secret"), "outside");
    // Deleting the copy removes its links, never their targets.
    EXPECT_EQ(DeleteObjectRecursive(made), 0);
    EXPECT_FALSE(fs::exists(tree.root() / "into/tree"));
    EXPECT_EQ(contents(tree.root() / "outside/secret"), "outside");
}

TEST_F(CopyObject, AFolderIsNeverCopiedIntoItself) {
    // The three destinations are the source itself, a subfolder with items and an empty subfolder.
    for (const char* into : {"tree", "tree/sub", "tree/empty"}) {
        // Taken again in each round, so that an item left by one destination is reported for that
        // destination.
        const std::vector<std::string> before = listing(tree.root() / "tree");
        EXPECT_EQ(copy("tree", into), kCopyStatusInsideSource) << into;
        EXPECT_EQ(listing(tree.root() / "tree"), before) << into;
    }
    // Reached through a link, the subfolder is still the source's own.
    fs::create_directory_symlink(tree.root() / "tree/sub", tree.root() / "viaLink");
    EXPECT_EQ(copy("tree", "viaLink"), kCopyStatusInsideSource);
    EXPECT_FALSE(fs::exists(tree.root() / "tree/sub/tree"));
    // A sibling whose name begins like the source's is elsewhere.
    tree.folder("tree2");
    // A test for "inside" that compared only the leading characters of the paths would wrongly
    // refuse "tree2" as part of "tree".
    EXPECT_EQ(copy("tree", "tree2"), 0);
}

TEST_F(CopyObject, AFileKeepsItsModeTimesAndAttributesAndTheLockedFlag) {
    const std::string file = tree.write("doc.dbx", "picture");
    ::chmod(file.c_str(), 0640);
    plat::FinderInfo info{0x44425046, 0x44425343, plat::kFinderInvisible};
    ASSERT_EQ(plat::writeFinderInfo(file, info), 0);
    ASSERT_EQ(plat::writeLocked(file, true), 0);
    // Thirty hours back is far from the time of the test, so a copy stamped with the current time
    // could not compare equal.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(30);
    fs::last_write_time(file, old);

    ASSERT_EQ(copy("doc.dbx", "into", "copy.dbx"), 0);
    const std::string copied = tree.path("into/copy.dbx");
    EXPECT_EQ(contents(copied), "picture");
    plat::FileStatus st;
    ASSERT_EQ(plat::statPath(copied, st), 0);
    // The mask drops the file type bits from the mode and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ(st.mode & 07777, 0640u);
    EXPECT_EQ(fs::last_write_time(copied), old);
    plat::FinderInfo got;
    ASSERT_EQ(plat::readFinderInfo(copied, got), 0);
    EXPECT_EQ(got.type, info.type);
    EXPECT_EQ(got.creator, info.creator);
    EXPECT_EQ(got.flags, info.flags);
    // Starts as false, so that a true value below must come from the copy.
    bool locked = false;
    ASSERT_EQ(plat::readLocked(copied, locked), 0);
    EXPECT_TRUE(locked);
    // A locked file is deleted all the same.
    EXPECT_EQ(DeleteObjectRecursive(spec(copied)), 0);
    EXPECT_FALSE(fs::exists(copied));
}

TEST_F(CopyObject, ATakenNameIsRefusedAndLeftAlone) {
    // The folder in the way holds a file the source does not have, so either a merge or a
    // replacement would change the listing below.
    tree.write("into/tree/keep", "mine");
    EXPECT_EQ(copy("tree", "into"), kCopyStatusDuplicate);
    EXPECT_EQ(listing(tree.root() / "into"), (std::vector<std::string>{"tree", "tree/keep"}));
    tree.write("into/a.txt", "old");
    EXPECT_EQ(copy("tree/a.txt", "into"), kCopyStatusDuplicate);
    EXPECT_EQ(contents(tree.root() / "into/a.txt"), "old");
}

TEST_F(CopyObject, ArgumentsAndNames) {
    // An empty spec is refused with -50 on either side, first as the source and then as the
    // destination.
    EXPECT_EQ(CopyObjectRecursive(fileSpec(), spec(tree.path("into")), nullptr, nullptr, nullptr,
                                  nullptr),
              -50);
    EXPECT_EQ(CopyObjectRecursive(spec(tree.path("tree")), fileSpec(), nullptr, nullptr, nullptr,
                                  nullptr),
              -50);
    // A missing source gives -43, while a destination that is a file, as in the next check, gives
    // the status for a folder that was not found.
    EXPECT_EQ(copy("none", "into"), -43);
    EXPECT_EQ(copy("tree", "tree/a.txt"), kCopyStatusFolderNotFound);
    // None of these can name one new entry directly inside the destination; "a/b", for instance,
    // would reach into a subfolder.
    for (const char* bad : {"", ".", "..", "a/b"})
        EXPECT_EQ(copy("tree", "into", bad), kCopyStatusBadName) << bad;
    EXPECT_EQ(listing(tree.root() / "into"), std::vector<std::string>{});
}

// The filter sees every item inside the source, and what it refuses is left
// out with everything inside it.
int32_t skipSub(const CopyObjectItem& item, int32_t status, void* data) {
    // The filter gets back the data pointer that was handed to CopyObjectRecursive, here the
    // test's own list.
    auto* seen = static_cast<std::vector<std::string>*>(data);
    // One entry packs the name, "/" for a folder, "@" for a link and the status, so a link named
    // secret with status 0 becomes "secret@0".
    seen->push_back(fs::path(item.path).filename().string() + (item.isFolder ? "/" : "") +
                    (item.isLink ? "@" : "") + std::to_string(status));
    // A nonzero result refuses the item.
    return fs::path(item.path).filename() == "sub";
}

TEST_F(CopyObject, TheFilterSeesEachItemAndSkipsWhatItRefuses) {
    std::vector<std::string> seen;
    ASSERT_EQ(CopyObjectRecursive(spec(tree.path("tree")), spec(tree.path("into")), skipSub, &seen,
                                  "copy", nullptr),
              0);
    // The list is compared unsorted, so the order of the visits counts too. The source folder
    // itself is not reported, and nothing inside sub appears because sub was refused.
    EXPECT_EQ(seen, (std::vector<std::string>{"a.txt0", "empty/0", "secret@0", "sub/0"}));
    EXPECT_EQ(listing(tree.root() / "into/copy"),
              (std::vector<std::string>{"a.txt", "empty", "secret"}));
}

TEST_F(CopyObject, AFailureHalfWayLeavesNothingBehind) {
    // Folders nested deeper than a copy walks.
    std::string deep = "tree/deep";
    // Each round adds one level, which puts 260 folders below "deep".
    for (int i = 0; i < 260; ++i)
        deep += "/d";
    tree.folder(deep);
    // Only failure is required here, not a particular code; the point is that the partly made copy
    // is removed again.
    EXPECT_NE(copy("tree", "into"), 0);
    EXPECT_EQ(listing(tree.root() / "into"), std::vector<std::string>{});
}

// A negative grade is turned into a size by dividing its magnitude by 4, rounding down to a
// multiple of 512 and holding the result between 1024 and 2097152. For -8000 that is 2000, then 3
// x 512 = 1536. Zero and positive grades give 262144.
TEST(CopyBufferSize, FromTheVolumeGrade) {
    const struct {
        int32_t grade;
        int32_t size;
    } cases[] = {
        {0, 262144},          // no grade
        {5, 262144},          // a grade that is not negative
        {-2000, 1024},        // 500, rounded down to 0, raised to the least
        {-4096, 1024},        // 1024
        {-8000, 1536},        // 2000, rounded down to 1536
        {-1048576, 262144},   // 262144
        {-8388608, 2097152},  // 2 MB exactly
        {-16777216, 2097152}, // 4 MB, held at 2 MB
        {INT32_MIN, 2097152},
    };
    // INT32_MIN has no positive 32-bit counterpart, so the last case also covers a magnitude that
    // plain negation cannot hold.
    for (const auto& c : cases)
        EXPECT_EQ(CopyBufferSizeForGrade(c.grade), c.size) << c.grade;
    EXPECT_EQ(CopyBufferSize(1), 262144);
}

TEST_F(CopyObject, EmptyFolderKeepsTheFolderAndFollowsNoLink) {
    ::chmod(tree.path("tree/sub").c_str(), 0555);
    // Mode 0555 on sub denies an ordinary user the removal of its entries, so emptying has to get
    // past a read-only subfolder. The superuser is not held back by the mode.
    ASSERT_EQ(EmptyFolder(spec(tree.path("tree"))), 0);
    EXPECT_TRUE(fs::is_directory(tree.root() / "tree"));
    EXPECT_EQ(listing(tree.root() / "tree"), std::vector<std::string>{});
    EXPECT_EQ(contents(tree.root() / "outside/secret"), "outside");
    EXPECT_EQ(EmptyFolder(fileSpec()), -50);
}

TEST_F(CopyObject, SizesCountsAndVolumes) {
    const fileSpec folder = spec(tree.path("tree"));
    uint64_t size = 0;
    ASSERT_EQ(FolderSize(&folder, &size), 0);
    // 5 bytes of "alpha" and 4 of "beta" make 9. The linked secret would add 7 if links were
    // followed.
    EXPECT_EQ(size, 9u); // "alpha" and "beta"; links count nothing
    uint32_t count = 0;
    ASSERT_EQ(CountFolderItems(&folder, &count), 0);
    // Links count as items here although they add nothing to the size, and what lies behind
    // sub/out is not counted.
    EXPECT_EQ(count, 6u); // a.txt, empty, secret, sub, sub/b.txt, sub/out
    EXPECT_EQ(FolderSize(nullptr, &size), -50);
    EXPECT_EQ(FolderSize(&folder, nullptr), -50);
    EXPECT_EQ(CountFolderItems(nullptr, &count), -50);
    plat::VolumeRefNum volume = 0;
    EXPECT_EQ(GetVolumeOf(&folder, &volume), 0);
    EXPECT_NE(volume, 0);
    EXPECT_EQ(GetVolumeOf(nullptr, &volume), -50);
    EXPECT_EQ(GetVolumeOf(&folder, nullptr), -50);
}

TEST_F(CopyObject, CopyItemIntoFolderOfTakesTheDestinationsName) {
    // The destination spec names the new item itself rather than the folder that receives it.
    const fileSpec file = spec(tree.path("into/renamed.txt"));
    EXPECT_EQ(Paths::CopyItemIntoFolderOf(tree.path("tree/a.txt").c_str(), file), 0);
    EXPECT_EQ(contents(tree.root() / "into/renamed.txt"), "alpha");
    // A folder of the source's name in the way does not matter.
    tree.folder("into/tree");
    const fileSpec folder = spec(tree.path("into/other"));
    // A copy made first under the source's name and renamed afterwards would collide with the
    // folder just created.
    EXPECT_EQ(Paths::CopyItemIntoFolderOf(tree.path("tree").c_str(), folder), 0);
    EXPECT_EQ(listing(tree.root() / "into/other"), listing(tree.root() / "tree"));
    // The first call above already made renamed.txt. The answer is a file error code, not the copy
    // status that CopyObjectRecursive gives for a duplicate.
    EXPECT_EQ(Paths::CopyItemIntoFolderOf(tree.path("tree/a.txt").c_str(), file),
              fileErrExists);
    EXPECT_EQ(Paths::CopyItemIntoFolderOf(nullptr, file), fileErrInvalidSpec);
    EXPECT_EQ(Paths::CopyItemIntoFolderOf("", file), fileErrInvalidSpec);
    EXPECT_EQ(Paths::CopyItemIntoFolderOf(tree.path("tree").c_str(), fileSpec()),
              fileErrInvalidSpec);
    EXPECT_EQ(Paths::CopyItemIntoFolderOf(tree.path("none").c_str(), spec(tree.path("into/x"))),
              fileErrNotFound);
}

} // namespace
