/*
 * Runs the plat file-system calls on real files in a temporary folder that the fixture makes for
 * each test and deletes afterwards. HOME points at that folder and the XDG variables are cleared,
 * so lookups of user folders land inside it. A test lays out its files with std::filesystem, makes
 * the plat call, then checks both the returned errno value and what is left on disk. The
 * environment, the current folder and the main bundle belong to the whole process, so what a test
 * does to them outlasts its own objects. The volume test alone reads the system's mount table
 * instead of the temporary folder.
 */
#include "platform/fs/BundlePaths.h"
#include "platform/fs/FileRef.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/MappedFile.h"
#include "platform/fs/UserFolders.h"
#include "platform/fs/Volumes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Holds the folder each test works in. Expected paths are built from root and compared as strings,
// which works only because root is already canonical.
class PlatformFs : public ::testing::Test {
  protected:
    // Sets the environment before every test, so a variable that an earlier test set, or the HOME
    // it removed, does not carry over.
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a modifiable
        // string.
        std::string pattern = (fs::temp_directory_path() / "daubery-fs-XXXXXX").string();
        // Without canonical, a temporary folder reached through a link would make canonicalPath's
        // answers differ from paths built on root.
        root = fs::canonical(::mkdtemp(pattern.data()));
        ::setenv("HOME", root.c_str(), 1);
        ::unsetenv("XDG_CACHE_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_STATE_HOME");
    }
    // remove_all deletes links themselves and does not enter their targets.
    void TearDown() override { fs::remove_all(root); }
    // The stream is a temporary, closed at the end of its statement, so the bytes are in the file
    // before the path is returned. The parent folder must exist already.
    std::string write(const std::string& name, const std::string& bytes) {
        std::ofstream(root / name, std::ios::binary) << bytes;
        return (root / name).string();
    }
    fs::path root;
};

TEST_F(PlatformFs, CanonicalPaths) {
    fs::create_directories(root / "a/b");
    fs::create_symlink(root / "a", root / "ln");
    int error = 0;
    struct Case {
        std::string in;
        std::string out; // empty: fails
    };
    // In the first case "ln" leads to "a", and "b/../b/." then folds to "b", giving "a/b". A
    // missing last component is accepted and a trailing slash dropped, but a missing parent, as in
    // "none/new", fails.
    const Case cases[] = {
        {(root / "ln/b/../b/.").string(), (root / "a/b").string()},
        {(root / "ln/b/new").string(), (root / "a/b/new").string()},
        {(root / "a/b/new/").string(), (root / "a/b/new").string()},
        {(root / "none/new").string(), ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        auto got = plat::canonicalPath(c.in, error);
        if (c.out.empty()) {
            EXPECT_FALSE(got) << c.in;
            EXPECT_NE(error, 0);
        } else {
            ASSERT_TRUE(got) << c.in;
            EXPECT_EQ(*got, c.out);
        }
    }
    // A relative path is resolved against the current folder, so that has to be root here.
    ASSERT_EQ(::chdir(root.c_str()), 0);
    EXPECT_EQ(*plat::canonicalPath("a/./b", error), (root / "a/b").string());
}

TEST_F(PlatformFs, FileURLsRoundTrip) {
    // "%" must itself be escaped, and a bare "#" or "?" would start a fragment or a query and cut
    // the path short.
    const std::string paths[] = {"/", "/tmp/a b/é%#?.txt", "/x/y"};
    for (const auto& path : paths) {
        auto url = plat::FileURL::fromPath(path);
        ASSERT_TRUE(url) << path;
        auto back = plat::FileURL::fromString(url->string());
        ASSERT_TRUE(back) << url->string();
        EXPECT_EQ(back->path(), path);
    }
    EXPECT_EQ(plat::FileURL::fromPath("/a b")->string(), "file:///a%20b");
    EXPECT_FALSE(plat::FileURL::fromPath("relative"));
    EXPECT_FALSE(plat::FileURL::fromString("http://example.org/x"));
    EXPECT_FALSE(plat::FileURL::fromString("file://otherhost/x"));
    // An escaped NUL would end the path early in any system call that takes a C string.
    EXPECT_FALSE(plat::FileURL::fromString("file:///a%00b"));
    // "%4" has one hex digit where an escape needs two.
    EXPECT_FALSE(plat::FileURL::fromString("file:///bad%4"));
}

// Inputs the fuzz target found: a URL that parses must give a path whose own
// URL parses back to it.
TEST_F(PlatformFs, FuzzFoundURLs) {
    const char* names[] = {"url-raw-nul.bin", "url-trailing-slashes.bin"};
    for (const char* name : names) {
        std::ifstream in(std::string(DAUBERY_TEST_FIXTURES) + "/bad/" + name, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty()) << name;
        auto url = plat::FileURL::fromString(text);
        // Refusing the input is a valid outcome; the checks below bind only a URL that was
        // accepted.
        if (!url) continue;
        EXPECT_EQ(url->path().find('\0'), std::string::npos) << name;
        auto back = plat::FileURL::fromString(plat::FileURL::fromPath(url->path())->string());
        ASSERT_TRUE(back) << name;
        EXPECT_EQ(back->path(), url->path()) << name;
    }
}

TEST_F(PlatformFs, RenameAndRemove) {
    std::string a = write("old", "bytes");
    std::string b = (root / "new").string();
    EXPECT_EQ(plat::renamePath(a, b), 0);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    // The first rename took the source away, so the same call now finds nothing to move.
    EXPECT_EQ(plat::renamePath(a, b), ENOENT);
    EXPECT_EQ(plat::removePath(b), 0);
    EXPECT_EQ(plat::removePath(b), ENOENT);
}

// The exclusive lock keeps out a second holder (another open of the file,
// as another process would have) until it is let go, and says it waited.
TEST_F(PlatformFs, ExclusiveLockWaitsForTheHolder) {
    const std::string path = (root / "library.dlb").string();
    std::ofstream(path) << "x";
    // Each open has its own file description, which lets the two descriptors compete for the lock
    // within one process.
    const int first = plat::openFile(path, plat::kOpenReadWrite, 0);
    const int second = plat::openFile(path, plat::kOpenReadWrite, 0);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // Starts as true so that the check below proves the call wrote false.
    bool waited = true;
    ASSERT_EQ(plat::lockFileExclusive(first, &waited), 0);
    EXPECT_FALSE(waited);
    // Atomic because this thread reads it while the other may write it; secondWaited is read only
    // after the join and needs no such care.
    std::atomic<bool> got{false};
    bool secondWaited = false;
    std::thread other([&] {
        EXPECT_EQ(plat::lockFileExclusive(second, &secondWaited), 0);
        got = true;
    });
    // Gives the other thread time to reach the lock; it must still be held up there when the pause
    // ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(got);
    // Has to come before the join: the other thread cannot finish while the first descriptor holds
    // the lock.
    EXPECT_EQ(plat::unlockFile(first), 0);
    other.join();
    EXPECT_TRUE(got);
    EXPECT_TRUE(secondWaited);
    plat::closeFile(second);
    plat::closeFile(first);
}

TEST_F(PlatformFs, TouchSetsTheModificationTimeToNow) {
    const std::string path = (root / "old.txt").string();
    std::ofstream(path) << "x";
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(48));
    plat::FileStatus before, after;
    ASSERT_EQ(plat::statPath(path, before), 0);
    ASSERT_EQ(plat::touchPath(path), 0);
    ASSERT_EQ(plat::statPath(path, after), 0);
    // The file was set back 48 hours, so the time should jump by about 172800 seconds; asking for
    // more than 47 hours leaves an hour for rounding and clock differences.
    EXPECT_GT(after.modified, before.modified + 47 * 3600);
    EXPECT_EQ(plat::touchPath((root / "missing").string()), ENOENT);
}

TEST_F(PlatformFs, TreeRemovalFollowsNoLink) {
    fs::create_directories(root / "outside/kept");
    write("outside/kept/file", "x");
    fs::create_directories(root / "in/tree/deep/deeper");
    write("in/tree/deep/deeper/a", "a");
    write("in/tree/b", "b");
    // Three kinds of link stand in the tree: to a folder, to a file and to nothing. Following the
    // first two would damage "outside".
    fs::create_directory_symlink(root / "outside", root / "in/tree/deep/to-folder");
    fs::create_symlink(root / "outside/kept/file", root / "in/tree/to-file");
    fs::create_symlink(root / "gone", root / "in/tree/dangling");

    plat::FileStatus st;
    // linkStatPath describes the link itself, while statPath below describes the folder it leads
    // to.
    ASSERT_EQ(plat::linkStatPath((root / "in/tree/deep/to-folder").string(), st), 0);
    EXPECT_TRUE(st.isLink);
    EXPECT_FALSE(st.isFolder);
    ASSERT_EQ(plat::statPath((root / "in/tree/deep/to-folder").string(), st), 0);
    EXPECT_TRUE(st.isFolder);

    EXPECT_EQ(plat::removeTreeAt((root / "in").string(), "tree"), 0);
    // symlink_status does not follow links, so even a dangling link left under this name would be
    // noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "in/tree")));
    EXPECT_TRUE(fs::is_directory(root / "in"));
    // Reading the content back shows that the target was neither deleted nor emptied.
    std::ifstream kept(root / "outside/kept/file");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "x");

    // A link given as the entry goes itself; its target stays.
    fs::create_directory_symlink(root / "outside", root / "in/link");
    EXPECT_EQ(plat::removeTreeAt((root / "in").string(), "link"), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "in/link")));
    EXPECT_TRUE(fs::exists(root / "outside/kept/file"));

    // The entry must be one plain component; ".." or "a/b" would reach something other than a
    // direct item of the folder.
    for (const char* name : {"", ".", "..", "a/b"})
        EXPECT_EQ(plat::removeTreeAt((root / "in").string(), name), EINVAL) << name;
    EXPECT_EQ(plat::removeTreeAt((root / "in").string(), "none"), ENOENT);
    EXPECT_EQ(plat::removeTreeAt((root / "none").string(), "x"), ENOENT);
}

TEST_F(PlatformFs, ExchangeSwapsTwoFiles) {
    std::string a = write("a", "first");
    std::string b = write("b", "second");
    int rc = plat::exchangePaths(a, b);
    // Swapping two names in one step needs support from the kernel and the file system, so its
    // absence skips the test.
    if (rc == EINVAL || rc == ENOSYS) GTEST_SKIP() << "no exchange on this file system";
    ASSERT_EQ(rc, 0);
    // The paths are unchanged and only the contents behind them have traded places.
    std::ifstream ia(a), ib(b);
    std::string ca, cb;
    ia >> ca;
    ib >> cb;
    EXPECT_EQ(ca, "second");
    EXPECT_EQ(cb, "first");
    EXPECT_EQ(plat::exchangePaths(a, (root / "missing").string()), ENOENT);
}

TEST_F(PlatformFs, MappedRanges) {
    std::string data(10000, '\0');
    // The pattern repeats every 251 bytes, which does not divide a page size, so a mapping that
    // starts at the wrong page offset shows wrong values.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i % 251);
    std::string path = write("mapped", data);
    int fd = plat::openFile(path, plat::kOpenRead, 0);
    ASSERT_GE(fd, 0);
    plat::MappedRange range;
    // mmap takes only page-aligned offsets and 5000 is not one, yet bytes() must start exactly
    // there. The first byte is 5000 % 251 = 231; with 4096-byte pages, the start of the page would
    // give 80.
    ASSERT_EQ(range.map(fd, 5000, 100), 0);
    ASSERT_EQ(range.bytes().size(), 100u);
    EXPECT_EQ(range.bytes()[0], static_cast<uint8_t>(5000 % 251));
    EXPECT_EQ(range.bytes()[99], static_cast<uint8_t>(5099 % 251));
    plat::MappedRange moved = std::move(range);
    EXPECT_FALSE(range.isMapped());
    EXPECT_TRUE(moved.isMapped());
    // 9990 + 11 = 10001, one byte past the end of the 10000-byte file.
    EXPECT_EQ(moved.map(fd, 9990, 11), EINVAL);
    EXPECT_EQ(moved.map(fd, 20000, 1), EINVAL);
    EXPECT_EQ(moved.map(fd, 0, 0), EINVAL);
    // The range was mapped before these calls, so a refused map also lets go of the earlier
    // mapping.
    EXPECT_FALSE(moved.isMapped());
    plat::closeFile(fd);
}

TEST_F(PlatformFs, UserFoldersFollowXDG) {
    int error = 0;
    // With false the path is only worked out and no folder is made; the Preferences lookup below
    // passes true and gets a real folder.
    auto caches = plat::findSpecialFolder(plat::SpecialFolder::Caches, false, error);
    ASSERT_TRUE(caches);
    EXPECT_EQ(*caches, (root / ".cache/daubery").string());
    EXPECT_FALSE(fs::exists(*caches));
    ::setenv("XDG_CONFIG_HOME", (root / "conf").c_str(), 1);
    auto prefs = plat::findSpecialFolder(plat::SpecialFolder::Preferences, true, error);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(*prefs, (root / "conf/daubery").string());
    EXPECT_TRUE(fs::is_directory(*prefs));
    // A relative XDG value is ignored.
    ::setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(*plat::findSpecialFolder(plat::SpecialFolder::ApplicationSupport, false, error),
              (root / ".local/share/daubery").string());
    fs::create_directories(root / "conf");
    // XDG_CONFIG_HOME still names "conf", so user-dirs.dirs is looked for there, and $HOME in its
    // value is expanded.
    std::ofstream(root / "conf/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    EXPECT_EQ(*plat::findSpecialFolder(plat::SpecialFolder::Documents, false, error),
              (root / "Papers").string());
}

TEST_F(PlatformFs, UserMediaFoldersFromUserDirs) {
    int error = 0;
    struct Case {
        plat::SpecialFolder folder;
        std::string withoutDirs, withDirs;
    };
    // Videos expects the same folder both times, because the file gives it a relative path, which
    // is ignored in favour of the default.
    const Case cases[] = {
        {plat::SpecialFolder::Home, root.string(), root.string()},
        {plat::SpecialFolder::Pictures, (root / "Pictures").string(), (root / "Art").string()},
        {plat::SpecialFolder::Music, (root / "Music").string(), "/srv/tunes"},
        {plat::SpecialFolder::Videos, (root / "Videos").string(), (root / "Videos").string()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::findSpecialFolder(c.folder, false, error).value_or("none"), c.withoutDirs);
    // XDG_CONFIG_HOME is unset here, so the file belongs in the default ".config" under HOME.
    fs::create_directories(root / ".config");
    std::ofstream(root / ".config/user-dirs.dirs")
        << "# written by xdg-user-dirs-update\n"
           "XDG_PICTURES_DIR=\"$HOME/Art\"\nXDG_MUSIC_DIR=\"/srv/tunes\"\n"
           "XDG_VIDEOS_DIR=\"relative\"\n";
    // The same lookups must now see the new file, so answers from the first round may not be kept.
    for (const Case& c : cases)
        EXPECT_EQ(plat::findSpecialFolder(c.folder, false, error).value_or("none"), c.withDirs);
    ::unsetenv("HOME");
    EXPECT_FALSE(plat::findSpecialFolder(plat::SpecialFolder::Home, false, error));
    EXPECT_NE(error, 0);
}

TEST_F(PlatformFs, MetadataReadsUnsetUntilWritten) {
    std::string path = write("meta", "");
    plat::FinderInfo info;
    // A file that never had this metadata reads as zeros with success; only a missing file is an
    // error.
    ASSERT_EQ(plat::readFinderInfo(path, info), 0);
    EXPECT_EQ(info.type, 0u);
    info.type = 0x54455854;
    info.creator = 0x20202020;
    info.flags = plat::kFinderInvisible;
    ASSERT_EQ(plat::writeFinderInfo(path, info), 0);
    plat::FinderInfo back;
    ASSERT_EQ(plat::readFinderInfo(path, back), 0);
    EXPECT_EQ(back.type, info.type);
    EXPECT_EQ(back.creator, info.creator);
    EXPECT_EQ(back.flags, info.flags);
    EXPECT_EQ(plat::readFinderInfo((root / "missing").string(), back), ENOENT);
    // Starts as true so that the check proves readLocked stored its answer.
    bool locked = true;
    ASSERT_EQ(plat::readLocked(path, locked), 0);
    EXPECT_FALSE(locked);
}

TEST_F(PlatformFs, PackagesAreTheFoldersTheBundleDeclares) {
    fs::create_directories(root / "Test.app/Contents/Resources");
    // Declares two document types, of which only "dbxbook" is marked as a package.
    std::ofstream(root / "Test.app/Contents/Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleDocumentTypes</key><array>"
           "<dict><key>CFBundleTypeExtensions</key><array><string>dbxbook</string></array>"
           "<key>LSTypeIsPackage</key><true/></dict>"
           "<dict><key>CFBundleTypeExtensions</key><array><string>dbxflat</string></array>"
           "</dict></array></dict></plist>\n";
    // The bundle must be set first, since the next call takes the extensions from it.
    plat::setMainBundleForTesting((root / "Test.app").string());
    plat::usePackageExtensionsOfBundle();
    fs::create_directories(root / "Story.dbxbook");
    fs::create_directories(root / "Flat.dbxflat");
    fs::create_directories(root / "plain");
    write("file.dbxbook", "");
    EXPECT_TRUE(plat::isPackage((root / "Story.dbxbook").string()));
    EXPECT_FALSE(plat::isPackage((root / "Flat.dbxflat").string()));
    EXPECT_FALSE(plat::isPackage((root / "plain").string()));
    // The extension alone is not enough: a plain file is no package.
    EXPECT_FALSE(plat::isPackage((root / "file.dbxbook").string()));
    // Undoes the change for later tests in the process, in the same order: bundle first, then the
    // extensions read from it.
    plat::setMainBundleForTesting("");
    plat::usePackageExtensionsOfBundle();
}

TEST_F(PlatformFs, VolumesOfTheMountTable) {
    std::vector<plat::MountedVolume> volumes;
    ASSERT_EQ(plat::listMountedVolumes(volumes), 0);
    EXPECT_FALSE(volumes.empty());
    plat::VolumeRefNum rootVolume = 0;
    ASSERT_EQ(plat::volumeOfPath("/", rootVolume), 0);
    // Volume numbers are negative here, and the root file system has -1.
    EXPECT_EQ(rootVolume, -1);
    EXPECT_EQ(*plat::volumeRoot(rootVolume), "/");
    EXPECT_FALSE(plat::volumeRoot(-30000));
    plat::VolumeInfo info;
    EXPECT_EQ(plat::volumeInfo(-30000, info), ENOENT);
    ASSERT_EQ(plat::volumeInfo(rootVolume, info), 0);
    EXPECT_EQ(info.root, "/");
    EXPECT_FALSE(info.name.empty());
    auto classic = plat::posixToClassicPath("/");
    ASSERT_TRUE(classic);
    // The root's classic path is just the volume name and a colon, with no folder part.
    EXPECT_EQ(*classic, info.name + ":");
    EXPECT_EQ(*plat::classicToPosixPath(*classic), "/");
    // A classic path starts with a volume name, so an unknown one leaves nothing to resolve
    // against.
    EXPECT_FALSE(plat::classicToPosixPath("no such volume name:x"));
}

} // namespace
