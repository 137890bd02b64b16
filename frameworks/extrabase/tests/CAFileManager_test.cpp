/*
 * Runs the default file manager against real files in a temporary folder, first through making,
 * measuring and removing, then through calls that must fail. Failures arrive as exceptions, which
 * thrownStatus turns into numbers to compare.
 */
#include "frameworks/extrabase/CAFileManager.h"

#include "frameworks/extrabase/tests/ThrownStatus.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

plat::String text(const std::filesystem::path& path) {
    return plat::String::fromUTF8(path.string());
}

TEST(CAFileManager, MakesMeasuresAndRemovesFiles) {
    plat::testing::TempFolder folder;
    CAFileManager& files = CAFileManager::GetDefaultManager();
    const auto path = folder.path() / "Recording.aiff";
    // The old content matters: a size of 0 afterwards shows that creating a file over an existing
    // one empties it.
    std::ofstream(path) << "old sound";
    files.CreateFileAtPath(text(path));
    const auto url = plat::FileURL::fromPath(path.string());
    ASSERT_TRUE(url);
    EXPECT_EQ(files.GetFileSize(*url), 0u);
    bool exists = false;
    files.FileExistsAtURL(*url, exists);
    EXPECT_TRUE(exists);
    files.RemoveFileAtURL(*url);
    files.FileExistsAtURL(*url, exists);
    EXPECT_FALSE(exists);

    files.CreateFileAtURL(*url);
    files.RemoveFileAtPath(text(path));
    EXPECT_FALSE(std::filesystem::exists(path));

    plat::ClassicFileSpec spec;
    // The file was removed just above, so finding it afterwards shows that this call with true
    // made it.
    files.PathToFSSpec(text(path), spec, true);
    EXPECT_TRUE(std::filesystem::exists(path));
    // The name holds its length in the first byte and its characters after it, here 14 and then
    // "Recording.aiff".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]),
              "Recording.aiff");
}

TEST(CAFileManager, FailuresThrowTheirStatus) {
    plat::testing::TempFolder folder;
    CAFileManager& files = CAFileManager::GetDefaultManager();
    const auto missing = folder.path() / "none.aiff";
    const auto url = plat::FileURL::fromPath(missing.string());
    EXPECT_EQ(thrownStatus([&] { files.RemoveFileAtURL(*url); }), -43);
    EXPECT_EQ(thrownStatus([&] { files.GetFileSize(*url); }), -43);
    EXPECT_EQ(thrownStatus([&] { files.CreateFileAtPath(text(folder.path() / "no/such.aiff")); }), -43);
    // The path names an existing folder, which gives -50, while the missing parent folder above
    // gives -43.
    EXPECT_EQ(thrownStatus([&] { files.CreateFileAtPath(text(folder.path())); }), -50);
    EXPECT_EQ(thrownStatus([&] { files.RemoveFileAtPath(plat::String()); }), -50);
}

} // namespace
