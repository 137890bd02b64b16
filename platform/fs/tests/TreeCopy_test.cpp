/*
 * Checks walking, copying and deleting whole folder trees, and the test for one folder lying
 * within another. Each test builds a small tree in its own temporary folder, runs the plat call on
 * it and compares the errno result and the tree left behind. Some trees hold read-only folders, so
 * the fixture has to restore write permission before it can clean up.
 */
#include "platform/fs/FileSystem.h"
#include "platform/fs/TreeCopy.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// write makes any missing parent folders, so a test can name a deep file straight away; at only
// builds a path and touches nothing on disk.
class TreeCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "daubery-tree-XXXXXX").string();
        root = fs::canonical(::mkdtemp(pattern.data()));
    }
    void TearDown() override {
        std::error_code ignored;
        // Deleting an item needs write permission on its folder. Each folder is opened up when
        // visited, before the iterator descends into it. Links are passed over because permissions
        // would change their target.
        for (auto& p : fs::recursive_directory_iterator(root, ignored))
            if (p.is_directory() && !p.is_symlink()) fs::permissions(p.path(), fs::perms::owner_all,
                                                                    fs::perm_options::add);
        fs::remove_all(root, ignored);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << bytes;
        return (root / name).string();
    }
    std::string at(const std::string& name) const { return (root / name).string(); }
    fs::path root;
};

TEST_F(TreeCopy, AReadOnlyFolderIsCopiedWithItsModeAndTimes) {
    write("disc/Library/one", "1");
    write("disc/Library/two", "22");
    ::mkfifo(at("disc/Library/pipe").c_str(), 0600);
    plat::FinderInfo info{0x2A2A2A2A, 0x2A2A2A2A, plat::kFinderInvisible};
    ASSERT_EQ(plat::writeFinderInfo(at("disc/Library"), info), 0);
    // The time is set after the items are made, since each new entry would renew it, and before
    // the folder turns read-only. Changing the mode leaves the modification time alone.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(at("disc/Library"), old);
    ::chmod(at("disc/Library/one").c_str(), 0444);
    ::chmod(at("disc/Library").c_str(), 0555);
    fs::create_directory(root / "data");

    ASSERT_EQ(plat::copyTree(at("disc/Library"), at("data"), "Library", {}), 0);
    plat::FileStatus st;
    ASSERT_EQ(plat::statPath(at("data/Library"), st), 0);
    // The mask keeps just the permission bits. A folder with mode 0555 takes no new items from an
    // ordinary user, so this mode can only be final once the copy is filled.
    EXPECT_EQ(st.mode & 07777, 0555u);
    // The folder's date is set after its items went in.
    EXPECT_EQ(fs::last_write_time(at("data/Library")), old);
    plat::FinderInfo got;
    ASSERT_EQ(plat::readFinderInfo(at("data/Library"), got), 0);
    EXPECT_EQ(got.flags, plat::kFinderInvisible);
    ASSERT_EQ(plat::statPath(at("data/Library/one"), st), 0);
    EXPECT_EQ(st.mode & 07777, 0444u);
    EXPECT_EQ(st.size, 1u);
    // Pipes are no items of a copy.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "data/Library/pipe")));

    // And the read-only copy can be deleted again.
    EXPECT_EQ(plat::removeTreeAt(at("data"), "Library"), 0);
    EXPECT_FALSE(fs::exists(root / "data/Library"));
}

TEST_F(TreeCopy, WalksVisitFoldersBeforeTheirItemsAndStopOnAnAnswer) {
    write("t/b/x", "xx");
    write("t/a", "a");
    fs::create_symlink(root / "t/b", root / "t/c");
    std::vector<std::string> seen;
    ASSERT_EQ(plat::walkTree(at("t"),
                             [&](const plat::TreeItem& item) {
                                 // Each item becomes its relative path, "/" for a folder, "@" for
                                 // a link, then its size: the two-byte file "b/x" gives "b/x2".
                                 seen.push_back(fs::path(item.path).lexically_relative(root / "t").string() +
                                                (item.isFolder ? "/" : "") +
                                                (item.isLink ? "@" : "") +
                                                std::to_string(item.size));
                                 return 0;
                             }),
              0);
    // Siblings come in name order, and folders and links report size 0. The link "c" leads to "b"
    // but is not entered, so no "c/x" appears.
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b/0", "b/x2", "c@0"}));
    // Any answer but 0 ends the walk and becomes its result.
    EXPECT_EQ(plat::walkTree(at("t"), [](const plat::TreeItem&) { return 7; }), 7);
    EXPECT_EQ(plat::walkTree(at("none"), [](const plat::TreeItem&) { return 0; }), ENOENT);
}

TEST_F(TreeCopy, AFolderAtOrAboveIsFoundByItsNode) {
    fs::create_directories(root / "a/b/c");
    fs::create_directories(root / "ab");
    fs::create_directory_symlink(root / "a/b", root / "link");
    // "link" leads to "a/b" and so counts as inside "a", though its path does not say so; "ab"
    // only shares its first letter with "a" and is outside.
    const struct {
        const char* folder;
        const char* candidate;
        bool inside;
    } cases[] = {
        {"a", "a", true},     {"a", "a/b/c", true}, {"a", "link", true},
        {"a/b", "a", false},  {"a", "ab", false},   {"a/b/c", "link", false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves it unwritten fails
        // the check.
        bool inside = !c.inside;
        EXPECT_EQ(plat::isFolderAtOrAbove(at(c.folder), at(c.candidate), inside), 0);
        EXPECT_EQ(inside, c.inside) << c.folder << " " << c.candidate;
    }
}

TEST_F(TreeCopy, AFailedCopyRemovesWhatItMade) {
    write("src/one", "1");
    write("src/two", "2");
    fs::create_directory(root / "dst");
    plat::TreeCopyOptions options;
    // The second item cannot be made: its name is taken by then.
    options.skip = [&](const plat::TreeItem& item) {
        // The callback runs before its item is copied, so the file it writes takes the name "two"
        // first and the copy ends with EEXIST.
        if (fs::path(item.path).filename() == "two") write("dst/copy/two", "in the way");
        return false;
    };
    EXPECT_EQ(plat::copyTree(at("src"), at("dst"), "copy", options), EEXIST);
    // The whole new folder goes, including "one", already copied, and the file the callback put
    // there.
    EXPECT_FALSE(fs::exists(root / "dst/copy"));
    // The new name must be a single component, and the folder that receives it must exist.
    EXPECT_EQ(plat::copyTree(at("src"), at("dst"), "a/b", {}), EINVAL);
    EXPECT_EQ(plat::copyTree(at("src"), at("none"), "copy", {}), ENOENT);
}

} // namespace
