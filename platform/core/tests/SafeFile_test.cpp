#include "platform/core/SafeFile.h"

#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

using plat::testing::readText;
using plat::testing::TempFolder;
using plat::testing::writeText;

namespace {

std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(SafeFile, CreatesANewFileWithTheUsualPermissions) {
    TempFolder folder;
    const mode_t mask = ::umask(022);
    EXPECT_EQ(plat::writeFileSafely(folder / "new.plist", bytesOf("hello")), plat::kStatusOK);
    ::umask(mask);
    EXPECT_EQ(readText(folder / "new.plist"), "hello");
    EXPECT_EQ(modeOf(folder / "new.plist"), 0644u);
    EXPECT_EQ(folder.listing(), "new.plist");
}

TEST(SafeFile, ReplacesAFileAndKeepsItsPermissions) {
    TempFolder folder;
    writeText(folder / "prefs", "old contents that are longer");
    ::chmod((folder / "prefs").c_str(), 0640);
    EXPECT_EQ(plat::writeFileSafely(folder / "prefs", bytesOf("new")), plat::kStatusOK);
    EXPECT_EQ(readText(folder / "prefs"), "new");
    EXPECT_EQ(modeOf(folder / "prefs"), 0640u);
    EXPECT_EQ(folder.listing(), "prefs");
}

TEST(SafeFile, ReplacesTheTargetOfASymbolicLink) {
    TempFolder folder;
    writeText(folder / "real", "old");
    std::filesystem::create_symlink(folder / "real", folder / "link");
    EXPECT_EQ(plat::writeFileSafely(folder / "link", bytesOf("new")), plat::kStatusOK);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link"));
    EXPECT_EQ(readText(folder / "real"), "new");
}

TEST(SafeFile, FailsInAMissingFolder) {
    TempFolder folder;
    EXPECT_EQ(plat::writeFileSafely(folder / "missing" / "file", bytesOf("x")),
              plat::kStatusFileNotFound);
    EXPECT_EQ(folder.listing(), "");
}

TEST(SafeFile, FailedRenameLeavesTheOldEntryAndNoTemporaryFile) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "taken");
    writeText(folder / "taken" / "inside", "kept");
    EXPECT_NE(plat::writeFileSafely(folder / "taken", bytesOf("new")), plat::kStatusOK);
    EXPECT_EQ(readText(folder / "taken" / "inside"), "kept");
    EXPECT_EQ(folder.listing(), "taken");
}

// A file-size limit makes the write itself fail part way, as a full disk would.
TEST(SafeFile, FailedWriteLeavesTheOldFileIntact) {
    TempFolder folder;
    writeText(folder / "doc", "the old document");
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    plat::Status status = plat::writeFileSafely(folder / "doc", bytesOf(std::string(4096, 'n')));
    ::setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(status, plat::kStatusDiskFull);
    EXPECT_EQ(readText(folder / "doc"), "the old document");
    EXPECT_EQ(folder.listing(), "doc");
}

TEST(SafeFile, RefusesAnEmptyPath) {
    EXPECT_EQ(plat::writeFileSafely("", bytesOf("x")), plat::kStatusParam);
}

TEST(ReadWholeFile, ReadsAFileAndChecksItsSizeAndKind) {
    TempFolder folder;
    writeText(folder / "five", "12345");
    std::vector<uint8_t> bytes;
    EXPECT_EQ(plat::readWholeFile(folder / "five", 5, &bytes), plat::kStatusOK);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "12345");

    bytes.assign({9});
    EXPECT_EQ(plat::readWholeFile(folder / "five", 4, &bytes), plat::kStatusMemory);
    EXPECT_EQ(plat::readWholeFile(folder / "none", 100, &bytes), plat::kStatusFileNotFound);
    EXPECT_EQ(plat::readWholeFile(folder.path(), 100, &bytes), plat::kStatusParam);
    EXPECT_EQ(bytes, std::vector<uint8_t>{9}) << "a failed read leaves the buffer alone";
}

} // namespace
