/*
 * Runs plat::writeFileSafely and plat::readWholeFile on real files inside fresh TempFolders.
 * Between them the write tests look at the returned status, the contents left behind and the
 * folder's listing, where a leftover temporary file would show up as an extra name. Two tests
 * change state of the whole process, the umask and the file-size limit, and put it back before
 * they read the files.
 */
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

// The span only points into the string. A temporary argument, as in bytesOf("hello"), lives until
// the end of the full expression, long enough for the call it is passed to; a span kept in a
// variable would dangle.
std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The mask drops the file-type bits and keeps the permission, set-id and sticky bits. A failed
// stat leaves the zeroed struct, so the result is 0 and a comparison with 0644 fails.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(SafeFile, CreatesANewFileWithTheUsualPermissions) {
    TempFolder folder;
    // The umask is fixed so that the expected mode does not depend on who runs the test: 0666
    // without 022 is 0644.
    const mode_t mask = ::umask(022);
    EXPECT_EQ(plat::writeFileSafely(folder / "new.plist", bytesOf("hello")), plat::kStatusOK);
    ::umask(mask);
    EXPECT_EQ(readText(folder / "new.plist"), "hello");
    EXPECT_EQ(modeOf(folder / "new.plist"), 0644u);
    EXPECT_EQ(folder.listing(), "new.plist");
}

TEST(SafeFile, ReplacesAFileAndKeepsItsPermissions) {
    TempFolder folder;
    // The old text is longer than the new, so an overwrite without truncation would leave a
    // visible tail. Mode 0640 differs from the 0644 that a new file gets under the common umask
    // 022.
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
    // is_symlink looks at the link itself, so this fails if the save put a regular file in the
    // link's place instead of writing through to "real".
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
    // A file cannot be renamed over a directory, which makes the last step of the save fail after
    // the data has been written. Only "not OK" is required, as the exact status is not part of
    // this check.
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
    // By default SIGXFSZ kills the process when a write passes the limit; ignored, it lets the
    // write return an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // Only the soft limit drops, so the saved value can be restored without privileges. The 4096
    // bytes written below pass 64, while the 16-byte old document fits.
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
    // The limit is inclusive: five bytes pass with a limit of 5 and fail with 4 below.
    EXPECT_EQ(plat::readWholeFile(folder / "five", 5, &bytes), plat::kStatusOK);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "12345");

    // A marker value that none of the three failing reads may clear or overwrite.
    bytes.assign({9});
    EXPECT_EQ(plat::readWholeFile(folder / "five", 4, &bytes), plat::kStatusMemory);
    EXPECT_EQ(plat::readWholeFile(folder / "none", 100, &bytes), plat::kStatusFileNotFound);
    EXPECT_EQ(plat::readWholeFile(folder.path(), 100, &bytes), plat::kStatusParam);
    EXPECT_EQ(bytes, std::vector<uint8_t>{9}) << "a failed read leaves the buffer alone";
}

} // namespace

// Names up to the file system's longest: the temporary file beside them
// must be a valid name too, however long the name and whatever its bytes.
TEST(SafeFile, ReplacesFilesWithNamesOfEveryLength) {
    // A temporary name built as dot, name, dot and six characters adds 8 bytes: 247 gives exactly
    // 255, while 248 gives 256 and has to be shortened. The last case is one "x" plus 127 two-byte
    // characters, 255 bytes, so cutting it at an even byte count would split a character.
    const std::string e = "\xC3\xA9"; // two bytes of UTF-8
    struct Case {
        std::string name;
    };
    const Case cases[] = {
        {"a"},
        {std::string(247, 'p')},
        {std::string(248, 'p')},
        {std::string(255, 'p')},
        {std::string(1, 'x') + [&] {
             std::string s;
             while (s.size() < 254)
                 s += e;
             return s;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        ASSERT_LE(c.name.size(), 255u);
        TempFolder folder;
        writeText(folder / c.name, "old");
        ASSERT_EQ(plat::writeFileSafely(folder / c.name, bytesOf("new")), plat::kStatusOK);
        EXPECT_EQ(readText(folder / c.name), "new");
        EXPECT_EQ(folder.listing(), c.name);
        const std::string temporary = plat::temporaryPatternFor(folder / c.name).filename();
        EXPECT_LE(temporary.size(), 255u);
    }
    // Two long names with the same start get temporary files of their own.
    EXPECT_NE(plat::temporaryPatternFor(std::string(250, 'q') + "1"),
              plat::temporaryPatternFor(std::string(250, 'q') + "2"));
}

// A crash between writing the temporary file and renaming it leaves the
// temporary file; the next save of the same file removes it, and only it.
TEST(SafeFile, ALaterSaveRemovesTheTemporaryFilesACrashLeft) {
    // Leftovers are recognised by the file's own name between dots and exactly six characters
    // after it. The eight of "toolong7" and the different name "other" must therefore survive.
    TempFolder folder;
    writeText(folder / "prefs", "old");
    writeText(folder / ".prefs.Ab12Cd", "left by a crash");
    writeText(folder / ".prefs.zzzzzz", "left by another");
    writeText(folder / ".prefs.toolong7", "not of that pattern");
    writeText(folder / ".other.Ab12Cd", "another file's");
    ASSERT_EQ(plat::writeFileSafely(folder / "prefs", bytesOf("new")), plat::kStatusOK);
    EXPECT_EQ(readText(folder / "prefs"), "new");
    EXPECT_EQ(folder.listing(), ".other.Ab12Cd .prefs.toolong7 prefs");
}
