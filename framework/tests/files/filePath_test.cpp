/*
 * Puts file specifications through their whole range against a temporary tree: building them from
 * paths, classic paths, URLs, references and volumes, converting them back, and reading or
 * changing the files they name. Most checks are round trips, where a converted form must build a
 * specification that compares equal to the first. A specification may name something that does not
 * exist yet as long as its folder does, so many tests pair an existing file with a missing one.
 * Copies share one record, which also holds the cached volume.
 */
#include "framework/files/filePath.h"
#include "framework/files/files.h"
#include "framework/tests/files/TempTree.h"
#include "platform/fs/FileSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class FileSpecTest : public ::testing::Test {
  protected:
    TempTree tree;
};

// Packs four characters into one word with the first in the highest byte, so "TEXT" gives
// 0x54455854. The array size of 5 counts the closing zero, so a literal of another length does not
// compile.
constexpr uint32_t code(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
           uint32_t(uint8_t(text[2])) << 8 | uint8_t(text[3]);
}

TEST_F(FileSpecTest, PathsAreCanonicalAndTheLastPartMayBeMissing) {
    tree.folder("a/b");
    fs::create_directory_symlink(tree.root() / "a", tree.root() / "link");
    // The link, the ".." and the "." are all resolved, so link/b/../b/./new.txt comes out as
    // a/b/new.txt.
    fileSpec viaLink(tree.path("link/b/../b/./new.txt").c_str(), fileEncodingPOSIX);
    ASSERT_TRUE(viaLink.isValid());
    EXPECT_EQ(fileGetLastError(), 0);
    EXPECT_STREQ(viaLink.path(), tree.path("a/b/new.txt").c_str());
    EXPECT_EQ(viaLink.exists(), fileErrNotFound);

    // Here the folder itself is missing, not just the last part, so no valid specification
    // results.
    fileSpec missingFolder(tree.path("nope/file").c_str(), fileEncodingPOSIX);
    EXPECT_FALSE(missingFolder.isValid());
    EXPECT_EQ(fileGetLastError(), fileErrInternal);

    fileSpec noPath(nullptr, fileEncodingPOSIX);
    EXPECT_EQ(fileGetLastError(), fileErrInvalidSpec);
    // The path alone would be acceptable, since its folder exists; it is the encoding value 2 that
    // is refused.
    fileSpec badEncoding(tree.path("a").c_str(), 2);
    EXPECT_FALSE(badEncoding.isValid());
    EXPECT_EQ(fileGetLastError(), fileErrInvalidSpec);
}

TEST_F(FileSpecTest, CopiesShareOneRecord) {
    auto* first = new fileSpec(tree.path("x").c_str(), fileEncodingPOSIX);
    auto* second = new fileSpec(*first);
    fileSpec third;
    third = *second;
    EXPECT_EQ(third.useCount(), 3);
    // Compares the pointers, not the text: sharers hand out the very same characters.
    EXPECT_EQ(third.path(), first->path());
    // Self-assignment must neither drop the last reference nor count one too many.
    third = third;
    EXPECT_EQ(third.useCount(), 3);
    delete first;
    delete second;
    EXPECT_EQ(third.useCount(), 1);
    // The path is still readable after the specification that created the record is gone, since
    // the last sharer keeps the record alive.
    EXPECT_STREQ(third.path(), tree.path("x").c_str());
}

TEST_F(FileSpecTest, VolumeIsCachedForEverySharer) {
    std::string folder = tree.folder("vol/inner");
    fileSpec a(folder.c_str(), fileEncodingPOSIX);
    // Copied before the first look-up, so the volume found through a reaches b only if it is
    // stored in the shared record and not in the object.
    fileSpec b(a);
    plat::VolumeRefNum volume = 0;
    EXPECT_EQ(a.getVolume(&volume), 0);
    EXPECT_NE(volume, 0);
    // With the path and its folder gone a fresh look-up fails; the cache
    // still answers for every sharer.
    fs::remove_all(tree.path("vol"));
    tree.folder("vol/inner");
    // The folder has to exist again at this point because a child needs an existing parent. Once
    // it is removed a second time, the child can only answer with the volume taken over from a.
    fileSpec inside(a, "child", fileEncodingPOSIX);
    fs::remove_all(tree.path("vol"));
    plat::VolumeRefNum again = 0;
    EXPECT_EQ(b.getVolume(&again), 0);
    EXPECT_EQ(again, volume);
    EXPECT_EQ(inside.getVolume(&again), 0);
    EXPECT_EQ(again, volume);
}

TEST_F(FileSpecTest, CompareWholePaths) {
    // Six names of 200 characters and their separators exceed 1024 bytes before the last part
    // begins. A comparison that stopped at 1024 would take "one" and "two" for the same file.
    std::string longName(200, 'n');
    std::string base = tree.folder(longName + "/" + longName + "/" + longName + "/" + longName +
                                   "/" + longName + "/" + longName);
    ASSERT_GT(base.size(), 1024u);
    fileSpec one((base + "/one").c_str(), fileEncodingPOSIX);
    fileSpec two((base + "/two").c_str(), fileEncodingPOSIX);
    fileSpec oneAgain((base + "/one").c_str(), fileEncodingPOSIX);
    fileSpec upper(tree.path("Case").c_str(), fileEncodingPOSIX);
    fileSpec lower(tree.path("case").c_str(), fileEncodingPOSIX);
    fileSpec invalid;
    EXPECT_EQ(one.compare(two), fileErrDifferent);
    EXPECT_EQ(one.compare(oneAgain), 0);
    EXPECT_EQ(one.compare(one), 0);
    // Names that differ only in case count as different files.
    EXPECT_EQ(upper.compare(lower), fileErrDifferent);
    // Two invalid specifications are not equal to each other; an invalid side on either hand is an
    // error.
    EXPECT_EQ(invalid.compare(fileSpec()), fileErrInvalidSpec);
    EXPECT_EQ(one.compare(invalid), fileErrInvalidSpec);
}

TEST_F(FileSpecTest, NamesAndParents) {
    fileSpec spec(tree.path("folder/pic.png").c_str(), fileEncodingPOSIX);
    EXPECT_FALSE(spec.isValid()); // its folder does not exist yet
    tree.folder("folder");
    // Validity is settled when the specification is built, so making the folder does not repair
    // the old one and it has to be built again.
    spec = fileSpec(tree.path("folder/pic.png").c_str(), fileEncodingPOSIX);
    char buffer[1024];
    EXPECT_EQ(spec.getName(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "pic.png");
    // "pic.png" needs eight bytes with its closing zero. A buffer that is too small gives an
    // error, not a shortened name.
    EXPECT_EQ(spec.getName(buffer, 4), fileErrNameTooLong);
    EXPECT_EQ(spec.getNativeParentPath(buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer, tree.path("folder"));
    EXPECT_EQ(spec.copyNameString()->utf8(), "pic.png");

    fileSpec withColon(tree.path("a:b").c_str(), fileEncodingPOSIX);
    // The verdict depends on the encoding asked about: a colon is refused for POSIX but accepted
    // for classic names, and also for the unknown value 7. An invalid specification is refused
    // whatever the encoding.
    EXPECT_FALSE(withColon.isValidName(fileEncodingPOSIX));
    EXPECT_TRUE(withColon.isValidName(fileEncodingClassic));
    EXPECT_TRUE(withColon.isValidName(7));
    EXPECT_FALSE(fileSpec().isValidName(0));
    EXPECT_EQ(fileSpec().getName(buffer, sizeof buffer), fileErrInvalidSpec);
}

TEST_F(FileSpecTest, ClassicPathsRoundTrip) {
    tree.folder("sub");
    fileSpec spec(tree.path("sub/a:b").c_str(), fileEncodingPOSIX);
    char classic[2048];
    ASSERT_EQ(spec.getPath(classic, sizeof classic, fileEncodingClassic), 0);
    EXPECT_NE(std::strchr(classic, ':'), nullptr);
    // Colon and slash trade places between the two forms: the classic path separates with colons,
    // so the colon inside the name a:b has to become a slash.
    EXPECT_NE(std::strstr(classic, ":sub:a/b"), nullptr) << classic;
    fileSpec back(classic, fileEncodingClassic);
    EXPECT_EQ(back.compare(spec), 0);
    EXPECT_EQ(spec.getPath(classic, sizeof classic, 3), fileErrInvalidSpec);

    fileSpec folder(tree.path("sub").c_str(), fileEncodingPOSIX);
    // The child is a single name, not a path. Its slash is an ordinary character in classic form
    // and is stored as a colon, so no folder x is looked for.
    fileSpec named(folder, "x/y", fileEncodingClassic);
    EXPECT_STREQ(named.path(), tree.path("sub/x:y").c_str());
}

TEST_F(FileSpecTest, URLsAndReferences) {
    std::string file = tree.write("with space/é.txt", "hi");
    fileSpec spec(file.c_str(), fileEncodingPOSIX);
    plat::FileURLRef url = spec.copyURL();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->string().rfind("file://", 0), 0u);
    // The blank in the folder name must be escaped in the URL and must come back as a blank when
    // the URL is read.
    EXPECT_EQ(url->string().find(' '), std::string::npos);
    fileSpec fromURL(url);
    EXPECT_EQ(fromURL.compare(spec), 0);
    EXPECT_FALSE(fileSpec().copyURL());

    plat::FileRef ref;
    EXPECT_EQ(spec.getFSRef(&ref), 0);
    fileSpec fromRef(ref);
    EXPECT_EQ(fromRef.compare(spec), 0);
    fileSpec missing(tree.path("missing").c_str(), fileEncodingPOSIX);
    // A reference needs a file that exists, unlike a specification. The failed call also clears
    // ref, which still held the reference of the existing file.
    EXPECT_EQ(missing.getFSRef(&ref), fileErrInternal);
    EXPECT_FALSE(ref.isValid());
    EXPECT_EQ(spec.getFSRef(nullptr), fileErrInvalidSpec);
}

TEST_F(FileSpecTest, ClassicSpecificationsAlsoOfMissingFiles) {
    tree.folder("docs");
    std::string existing = tree.write("docs/old.txt", "x");
    // The second name does not exist, so its classic form must be made from the folder and the
    // name alone.
    for (const char* name : {"old.txt", "not yet.txt"}) {
        fileSpec spec((tree.path("docs/") + name).c_str(), fileEncodingPOSIX);
        plat::ClassicFileSpec classic;
        ASSERT_EQ(spec.getFSSpec(&classic), 0) << name;
        // The classic name starts with its length and has no closing zero: for "old.txt" the first
        // byte is 7 and the text follows.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(classic.name + 1), classic.name[0]), name);
        fileSpec back(classic);
        EXPECT_EQ(back.compare(spec), 0) << name;
    }
    fileSpec unconvertible(tree.path("docs/\xe2\x82\xac\xf0\x9f\x98\x80").c_str(),
                           fileEncodingPOSIX);
    plat::ClassicFileSpec classic;
    // A name that cannot be carried over to the classic form is refused, not altered to fit.
    EXPECT_EQ(unconvertible.getFSSpec(&classic), fileErrInvalidSpec);
}

TEST_F(FileSpecTest, ExistsRemoveAndCreate) {
    struct Case {
        const char* what;
        uint16_t flags;
        int32_t result;
    };
    tree.write("file", "");
    tree.folder("folder");
    // Flags 3 and 4 are refused whether or not the item exists. Flags 0 ask for a file, so they
    // succeed on "file" and "newfile" but collide with "folder". Creating something that already
    // exists with the right kind counts as success.
    const Case cases[] = {
        {"file", 3, fileErrBadArgument},
        {"newthing", 4, fileErrBadArgument},
        {"file", fileAttrFolder, fileErrExists},
        {"folder", fileAttrFile, fileErrExists},
        {"folder", 0, fileErrExists},
        {"file", 0, 0},
        {"folder", fileAttrFolder, 0},
        {"newfile", 0, 0},
        {"newfolder", fileAttrFolder, 0},
    };
    for (const auto& c : cases) {
        fileSpec spec(tree.path(c.what).c_str(), fileEncodingPOSIX);
        EXPECT_EQ(spec.create(c.flags, code("TEXT"), code("dbsx")), c.result)
            << c.what << " " << c.flags;
        // The result is also left as the last error, and success stores 0 over the failure of the
        // case before.
        EXPECT_EQ(fileGetLastError(), c.result);
    }
    fileSpec made(tree.path("newfile").c_str(), fileEncodingPOSIX);
    uint32_t type = 0, creator = 0;
    EXPECT_EQ(made.getTypeAndCreator(&type, &creator), 0);
    EXPECT_EQ(type, code("TEXT"));
    EXPECT_EQ(creator, code("dbsx"));
    // An existing file keeps its type.
    EXPECT_EQ(made.create(0, code("PICT"), code("xxxx")), 0);
    EXPECT_EQ(made.getTypeAndCreator(&type, &creator), 0);
    EXPECT_EQ(type, code("TEXT"));

    EXPECT_EQ(made.exists(), 0);
    EXPECT_EQ(made.remove(), 0);
    EXPECT_EQ(made.exists(), fileErrNotFound);
    EXPECT_EQ(made.remove(), fileErrNotFound);
    tree.write("newfolder/inside", "");
    fileSpec full(tree.path("newfolder").c_str(), fileEncodingPOSIX);
    // Removing does not descend: a folder with something in it is reported as busy and kept.
    EXPECT_EQ(full.remove(), fileErrBusy);
}

TEST_F(FileSpecTest, AttributesRoundTrip) {
    tree.write("plain", "");
    tree.folder("dir");
    fileSpec file(tree.path("plain").c_str(), fileEncodingPOSIX);
    fileSpec dir(tree.path("dir").c_str(), fileEncodingPOSIX);
    uint16_t bits = 0;
    EXPECT_EQ(file.getAttributes(&bits), 0);
    EXPECT_EQ(bits, fileAttrFile);
    EXPECT_EQ(dir.getAttributes(&bits), 0);
    EXPECT_EQ(bits, fileAttrFolder);

    EXPECT_EQ(file.setAttributes(fileAttrFile | fileAttrInvisible | fileAttrLocked), 0);
    EXPECT_EQ(file.getAttributes(&bits), 0);
    EXPECT_EQ(bits, fileAttrFile | fileAttrInvisible | fileAttrLocked);
    // Clearing everything must work on a file that is locked at this moment. The kind bit is not
    // stored by the caller, so fileAttrFile is still reported afterwards.
    EXPECT_EQ(file.setAttributes(0), 0);
    EXPECT_EQ(file.getAttributes(&bits), 0);
    EXPECT_EQ(bits, fileAttrFile);

    // Both kind bits at once contradict each other. A single kind bit is accepted only when it
    // matches what is on disk, since attributes cannot turn a file into a folder.
    EXPECT_EQ(file.setAttributes(fileAttrFile | fileAttrFolder), fileErrBadArgument);
    EXPECT_EQ(file.setAttributes(fileAttrFolder), fileErrExists);
    EXPECT_EQ(dir.setAttributes(fileAttrFile), fileErrExists);
    EXPECT_EQ(file.getAttributes(nullptr), fileErrBadArgument);
    fileSpec missing(tree.path("gone").c_str(), fileEncodingPOSIX);
    EXPECT_EQ(missing.getAttributes(&bits), fileErrNotFound);
    // Type and creator belong to files; a folder has none to set.
    EXPECT_EQ(dir.setTypeAndCreator(code("TEXT"), code("TEXT")), fileErrNotAvailable);

    // Type and creator survive attribute changes and vice versa.
    EXPECT_EQ(file.setTypeAndCreator(code("JPEG"), code("dbsx")), 0);
    EXPECT_EQ(file.setAttributes(fileAttrInvisible), 0);
    uint32_t type = 0, creator = 0;
    EXPECT_EQ(file.getTypeAndCreator(&type, &creator), 0);
    EXPECT_EQ(type, code("JPEG"));
    EXPECT_EQ(file.getAttributes(&bits), 0);
    EXPECT_EQ(bits, fileAttrFile | fileAttrInvisible);
}

TEST_F(FileSpecTest, SizesOfFilesAndFolders) {
    tree.write("ten", "0123456789");
    tree.folder("empty");
    fileSpec ten(tree.path("ten").c_str(), fileEncodingPOSIX);
    fileSpec empty(tree.path("empty").c_str(), fileEncodingPOSIX);
    uint64_t size = 0;
    EXPECT_EQ(ten.getSize(&size), 0);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(empty.getSize(&size), 0);
    plat::FileStatus folderStatus;
    ASSERT_EQ(plat::statPath(tree.path("empty"), folderStatus), 0);
    // An empty folder counts with the space it takes up itself, in the 512-byte units of the file
    // status, while a file counts with its length in bytes.
    EXPECT_EQ(size, folderStatus.blocks * 512);
    tree.write("empty/inner/data", std::string(10000, 'x'));
    uint64_t bigger = 0;
    EXPECT_EQ(empty.getSize(&bigger), 0);
    // The data lies two levels down, so the sum has to follow subfolders to reach it.
    EXPECT_GE(bigger, size + 10000);
    EXPECT_EQ(ten.getSize(nullptr), fileErrBadArgument);
    EXPECT_EQ(fileGetSize(ten), 10);
    EXPECT_EQ(fileGetSize(fileSpec(tree.path("none").c_str(), 0)), -1);
}

TEST_F(FileSpecTest, ModificationDateInLocalTime) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    struct Case {
        int year, month, day;
        uint8_t expectYear;
    };
    // The year byte counts from 1980, so 2008 gives 28. Earlier years stop at 0: for 1979 the
    // difference is -1, which would turn into 255 in a byte.
    const Case cases[] = {{1979, 6, 1, 0}, {1980, 1, 2, 0}, {2008, 3, 4, 28}};
    std::string file = tree.write("dated", "");
    for (const auto& c : cases) {
        std::tm when{};
        when.tm_year = c.year - 1900;
        when.tm_mon = c.month - 1;
        when.tm_mday = c.day;
        when.tm_hour = 13;
        when.tm_min = 14;
        when.tm_sec = 15;
        // timegm reads the fields as UTC, and the zone was set to UTC above, so the local hour
        // reported must be the same 13.
        auto stamp = std::chrono::system_clock::from_time_t(::timegm(&when));
        fs::last_write_time(file, std::chrono::file_clock::from_sys(stamp));
        uint8_t date[6] = {};
        fileSpec spec(file.c_str(), fileEncodingPOSIX);
        EXPECT_EQ(spec.getModificationDate(date), 0);
        // The six bytes run from the smallest unit to the largest: second, minute, hour, day,
        // month, year.
        EXPECT_EQ(date[0], 15);
        EXPECT_EQ(date[1], 14);
        EXPECT_EQ(date[2], 13);
        EXPECT_EQ(date[3], c.day);
        EXPECT_EQ(date[4], c.month);
        EXPECT_EQ(date[5], c.expectYear) << c.year;
    }
}

TEST_F(FileSpecTest, PermissionsAccessAndCurrentDirectory) {
    std::string file = tree.write("perm", "");
    fileSpec spec(file.c_str(), fileEncodingPOSIX);
    EXPECT_EQ(spec.setPermissions(0640), 0);
    uint16_t mode = 0;
    EXPECT_EQ(spec.getPermissions(&mode), 0);
    // The word for this file is 0100640: the low twelve bits hold the permissions 0640, the bits
    // above them the kind.
    EXPECT_EQ(mode & 07777, 0640);
    EXPECT_TRUE((mode & 0170000) == 0100000); // the file kind stays in the word
    EXPECT_EQ(spec.checkAccess(fileAccessRead), 0);
    EXPECT_EQ(spec.checkAccess(fileAccessExists), 0);
    fileSpec missing(tree.path("nothing").c_str(), fileEncodingPOSIX);
    EXPECT_EQ(missing.checkAccess(fileAccessExists), fileErrNotFound);

    fileSpec root(tree.root().c_str(), fileEncodingPOSIX);
    // The current directory belongs to the whole process, not to the specification, so it can be
    // read back into a separate object.
    EXPECT_EQ(root.setAsCurrentDirectory(), 0);
    fileSpec current;
    EXPECT_EQ(fileSetToCurrentDirectory(&current), 0);
    EXPECT_EQ(current.compare(root), 0);
    // A plain file cannot become the current directory.
    EXPECT_EQ(spec.setAsCurrentDirectory(), fileErrBadName);
}

TEST_F(FileSpecTest, FreeSpaceAndVolumeNameOfOurFolder) {
    fileSpec here(tree.root().c_str(), fileEncodingPOSIX);
    fileSpec notYet(tree.path("not-yet").c_str(), fileEncodingPOSIX);
    uint64_t free = 0, freeOfMissing = 0;
    EXPECT_EQ(here.getFreeSpace(&free), 0);
    EXPECT_GT(free, 0u);
    // The path does not exist, so its folder has to answer for the volume.
    EXPECT_EQ(notYet.getFreeSpace(&freeOfMissing), 0);
    EXPECT_GT(freeOfMissing, 0u);
    EXPECT_EQ(here.getFreeSpace(nullptr), fileErrBadArgument);

    char name[512];
    EXPECT_EQ(here.getVolumeName(name, sizeof name), 0);
    EXPECT_GT(std::strlen(name), 0u);
    // The name leads back to the volume through a classic path.
    char classic[2048];
    ASSERT_EQ(here.getPath(classic, sizeof classic, fileEncodingClassic), 0);
    // Searching backwards from position 0 finds a match only at the very start, so this tests for
    // a prefix: the classic path opens with the volume's name and a colon.
    EXPECT_EQ(std::string(classic).rfind(std::string(name) + ":", 0), 0u) << classic;
    plat::VolumeRefNum volume = 0;
    ASSERT_EQ(here.getVolume(&volume), 0);
    // Built from the volume number alone, the specification names the volume's root, whose path
    // must begin the path of every folder on it.
    fileSpec root(volume);
    ASSERT_TRUE(root.isValid());
    EXPECT_EQ(std::string(here.path()).rfind(root.path(), 0), 0u);
}

} // namespace
