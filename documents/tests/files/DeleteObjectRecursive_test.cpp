/*
 * Deletes real trees, single files and links, then looks at the disk to see what is gone and what
 * remains. A link inside the deleted tree leads to a file outside it, which must survive until the
 * test deletes it by its own path. Deletion by entry name in a folder is covered separately.
 */
#include "documents/files/DeleteObjectRecursive.h"

#include "framework/tests/files/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(DeleteObjectRecursive, TreesGoAndLinksAreNotFollowed) {
    TempTree tree;
    tree.write("outside/keep", "k");
    tree.write("tree/a/b/c", "c");
    tree.write("tree/file", "f");
    fs::create_directory_symlink(tree.root() / "outside", tree.root() / "tree/a/out");
    const fileSpec folder(tree.path("tree").c_str(), fileEncodingPOSIX);
    EXPECT_EQ(Pictorion::DeleteObjectRecursive(folder), 0);
    EXPECT_FALSE(fs::exists(tree.root() / "tree"));
    EXPECT_TRUE(fs::exists(tree.root() / "outside/keep"));

    const fileSpec file(tree.path("outside/keep").c_str(), fileEncodingPOSIX);
    EXPECT_EQ(Pictorion::DeleteObjectRecursive(file), 0);
    EXPECT_FALSE(fs::exists(tree.root() / "outside/keep"));

    EXPECT_EQ(Pictorion::DeleteObjectRecursive(fileSpec()), -50);
    // The root folder is refused with the same code as an empty spec, before anything could be
    // deleted.
    EXPECT_EQ(Pictorion::DeleteObjectRecursive(fileSpec("/", fileEncodingPOSIX)), -50);
    const fileSpec gone(tree.path("outside/none").c_str(), fileEncodingPOSIX);
    EXPECT_EQ(Pictorion::DeleteObjectRecursive(gone), -43);
}

TEST(DeleteObjectRecursive, AnEntryThatIsALinkGoesAlone) {
    TempTree tree;
    tree.write("outside/keep", "k");
    tree.folder("in");
    fs::create_directory_symlink(tree.root() / "outside", tree.root() / "in/link");
    const fileSpec in(tree.path("in").c_str(), fileEncodingPOSIX);
    EXPECT_EQ(Pictorion::DeleteObjectInFolder(in, "link"), 0);
    // symlink_status looks at the link itself; a plain exists would follow it and report on the
    // target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree.root() / "in/link")));
    EXPECT_TRUE(fs::exists(tree.root() / "outside/keep"));
    // These names are refused because they do not denote a single entry of the folder.
    for (const char* bad : {"", ".", "..", "a/b"})
        EXPECT_EQ(Pictorion::DeleteObjectInFolder(in, bad), -50) << bad;
    EXPECT_EQ(Pictorion::DeleteObjectInFolder(in, nullptr), -50);
}

} // namespace
