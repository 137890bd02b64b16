/*
 * Tests the handle-based file calls and the services around them: opening, reading, seeking,
 * listing the current directory, temporary files, volumes and start-up. Byte counts go in as the
 * amount wanted and come back as the amount done. Several tests change state that belongs to the
 * whole process, such as the current directory, the error handler, the unmounter or the main
 * bundle. Volumes and unmounting are scripted where the real ones must not be touched, and those
 * settings are put back at the end of the test.
 */
#include "framework/events/wkxToolbox.h"
#include "framework/files/files.h"
#include "framework/memory/memory.h"
#include "framework/tests/files/TempTree.h"
#include "platform/fs/BundlePaths.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/Volumes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
  protected:
    fileSpec spec(const std::string& name) const {
        return fileSpec(tree.path(name).c_str(), fileEncodingPOSIX);
    }
    TempTree tree;
};

// Reads from the current position to the end. The small buffer forces several rounds: ten bytes
// arrive as 7, then 3, then a successful read of 0, which marks the end. An error also ends the
// loop and returns what was read so far.
std::string readAll(fileRec* handle) {
    std::string bytes;
    char buffer[7];
    for (;;) {
        // Set anew in every round, because the call overwrites it with the number of bytes it
        // read.
        int32_t count = sizeof buffer;
        if (fileRead(handle, buffer, &count) != 0 || count == 0) break;
        bytes.append(buffer, static_cast<size_t>(count));
    }
    return bytes;
}

TEST_F(FilesTest, OpenFlagsTable) {
    struct Case {
        const char* name;
        bool exists;
        uint16_t flags;
        int32_t error; // of the open
        bool canRead;
        bool canWrite;
    };
    // Flags 0 open for reading just as 0x1 does, and 0x2 opens for writing. 0x100 creates a
    // missing file, so 0x103 is read, write and create, while 0x200 insists that the file is new.
    // The bits 0x10 and 0x40 change nothing that is checked here.
    const Case cases[] = {
        {"read 0", true, 0, 0, true, false},
        {"read 1", true, 0x1, 0, true, false},
        {"read 0x11", true, 0x11, 0, true, false},
        {"read 0x41", true, 0x41, 0, true, false},
        {"write 2", true, 0x2, 0, false, true},
        {"read write 0x43", true, 0x43, 0, true, true},
        {"missing without create", false, 0x43, fileErrNotFound, false, false},
        {"create when missing", false, 0x103, 0, true, true},
        {"new only, missing", false, 0x202, 0, false, true},
        {"new only, existing", true, 0x202, fileErrExists, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file name, so a file created by one cannot exist already for
        // another.
        std::string name = std::string("case-") + c.name;
        if (c.exists) tree.write(name, "hello");
        fileRec* handle = fileOpen(spec(name), c.flags);
        EXPECT_EQ(fileGetLastError(), c.error);
        if (c.error != 0) {
            EXPECT_EQ(handle, nullptr);
            continue;
        }
        ASSERT_NE(handle, nullptr);
        EXPECT_TRUE(handle->isOpen());
        char byte;
        int32_t count = 1;
        // The rights are tried out by moving one byte. In the "create when missing" case the file
        // is empty, and reading it still succeeds with nothing delivered.
        EXPECT_EQ(fileRead(handle, &byte, &count) == 0, c.canRead);
        count = 1;
        EXPECT_EQ(fileWrite(handle, "x", &count) == 0, c.canWrite);
        EXPECT_EQ(fileClose(handle), 0);
    }
}

TEST_F(FilesTest, OpeningAFolderOrAnInvalidSpec) {
    tree.folder("dir");
    EXPECT_EQ(fileOpen(spec("dir"), 1), nullptr);
    EXPECT_EQ(fileGetLastError(), fileErrNotAvailable);
    fileSpec invalid;
    // A marker value: opening an invalid specification returns no handle but leaves the last error
    // as it was, so callers still see why the specification failed.
    fileSetError(1234);
    EXPECT_EQ(fileOpen(invalid, 1), nullptr);
    EXPECT_EQ(fileGetLastError(), 1234);
}

TEST_F(FilesTest, NewFilesGetBlankTypeExistingKeepTheirs) {
    fileRec* made = fileOpen(spec("made"), fileOpenWrite | fileOpenNewOnly);
    ASSERT_NE(made, nullptr);
    fileClose(made);
    uint32_t type = 0, creator = 0;
    EXPECT_EQ(spec("made").getTypeAndCreator(&type, &creator), 0);
    // A file the layer creates without being told a type gets the blank code for both type and
    // creator.
    EXPECT_EQ(type, fileBlankCode);
    EXPECT_EQ(creator, fileBlankCode);

    tree.write("typed", "x");
    ASSERT_EQ(spec("typed").setTypeAndCreator(0x54455854, 0x64627378), 0);
    // 0x4003 is read and write plus 0x4000, which empties the file. The one byte is gone
    // afterwards, but the type set above has to survive.
    fileRec* again = fileOpen(spec("typed"), 0x4003);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(fileGetLength(again), 0); // truncated
    fileClose(again);
    EXPECT_EQ(spec("typed").getTypeAndCreator(&type, &creator), 0);
    EXPECT_EQ(type, 0x54455854u);
}

TEST_F(FilesTest, ReadWriteSeekAndLength) {
    fileRec* file = fileOpen(spec("data"), 0x103);
    ASSERT_NE(file, nullptr);
    const std::string forty(40, 'q');
    int32_t count = 40;
    EXPECT_EQ(fileWrite(file, forty.data(), &count), 0);
    EXPECT_EQ(count, 40);
    EXPECT_EQ(fileGetLength(file), 40);
    EXPECT_EQ(file->tell(), 40);

    EXPECT_EQ(fileSeek(file, 0, fileSeekStart), 0);
    char buffer[100];
    count = 100;
    // Asking for more than is left is not an error: 100 were wanted and 40 come back. The next
    // read, already at the end, succeeds with 0.
    EXPECT_EQ(fileRead(file, buffer, &count), 0);
    EXPECT_EQ(count, 40);
    count = 100;
    EXPECT_EQ(fileRead(file, buffer, &count), 0);
    EXPECT_EQ(count, 0);

    // A seek returns the new position: 40 - 10 is 30, and five further on is 35.
    EXPECT_EQ(fileSeek(file, -10, fileSeekEnd), 30);
    EXPECT_EQ(fileSeek(file, 5, fileSeekCurrent), 35);
    EXPECT_EQ(fileSeek(file, 35, fileSeekStart), 35); // already there
    // There is no fourth origin. Since the result is a position, failure is reported as -1 and the
    // reason is found in the last error.
    EXPECT_EQ(fileSeek(file, 0, 3), -1);
    EXPECT_EQ(fileGetLastError(), fileErrInvalidArgument);
    // From 35 this would lead to -65, before the start of the file.
    EXPECT_EQ(fileSeek(file, -100, fileSeekCurrent), -1);
    EXPECT_EQ(fileGetLastError(), fileErrInvalidArgument);

    EXPECT_EQ(fileSetLength(file, 12), 0);
    EXPECT_EQ(fileGetLength(file), 12);
    // The count is 0 from the last read, so a missing buffer is refused even when nothing would be
    // stored in it.
    EXPECT_EQ(fileRead(file, nullptr, &count), fileErrBadArgument);
    count = -1;
    EXPECT_EQ(fileRead(file, buffer, &count), fileErrBadArgument);

    fileSpec named;
    EXPECT_EQ(fileGetSpec(file, &named), 0);
    EXPECT_EQ(named.compare(spec("data")), 0);
    // This handle stands for a file on disk and has no memory block, so asking for one throws
    // instead of returning null.
    EXPECT_THROW(file->memoryBlock(), memRecException);
    EXPECT_EQ(fileClose(file), 0);
}

TEST_F(FilesTest, AppendWritesAtTheEnd) {
    tree.write("log", "abc");
    fileRec* file = fileOpen(spec("log"), fileOpenRead | fileOpenWrite | fileOpenAppend);
    ASSERT_NE(file, nullptr);
    // The position is moved to the start on purpose: in append mode the write must still land
    // after "abc" and not over it.
    fileSeek(file, 0, fileSeekStart);
    int32_t count = 3;
    fileWrite(file, "def", &count);
    fileSeek(file, 0, fileSeekStart);
    EXPECT_EQ(readAll(file), "abcdef");
    fileClose(file);
}

TEST_F(FilesTest, MissingHandles) {
    int32_t count = 1;
    char byte;
    EXPECT_EQ(fileRead(nullptr, &byte, &count), fileErrNoHandle);
    EXPECT_EQ(fileWrite(nullptr, &byte, &count), fileErrNoHandle);
    // Calls that return a position or a length report a missing handle as -1; the others return
    // the error code itself.
    EXPECT_EQ(fileSeek(nullptr, 0, 0), -1);
    EXPECT_EQ(fileGetLength(nullptr), -1);
    EXPECT_EQ(fileSetLength(nullptr, 0), fileErrNoHandle);
    EXPECT_EQ(fileClose(nullptr), fileErrNoHandle);
    fileSpec out;
    EXPECT_EQ(fileGetSpec(nullptr, &out), fileErrNoHandle);
    // A record that was never opened is treated like a missing handle.
    fileRec closed;
    EXPECT_EQ(fileGetSpec(&closed, &out), fileErrNoHandle);
    EXPECT_EQ(closed.read(&byte, &count), fileErrNoHandle);
}

TEST_F(FilesTest, LengthOfAPipeIsNotAFileLength) {
    int fds[2];
    ASSERT_EQ(plat::makePipe(fds), 0);
    fileRec pipe;
    // The record takes over this end of the pipe and closes it in close(), so only the other end
    // is closed by hand.
    pipe.setDescriptor(fds[0]);
    uint64_t length = 0;
    // The descriptor is open and valid, but a pipe has no length, so the call reports it as having
    // no file behind it.
    EXPECT_EQ(pipe.length(&length), fileErrNoHandle);
    EXPECT_EQ(fileGetLength(&pipe), -1);
    EXPECT_EQ(fileGetLastError(), fileErrNoHandle);
    pipe.close();
    plat::closeFile(fds[1]);
}

TEST_F(FilesTest, ForkOpensOnceAndCloses) {
    tree.write("forked", "data");
    fileRec* file = fileOpen(spec("forked"), 1);
    ASSERT_NE(file, nullptr);
    int16_t fork = file->openFork();
    EXPECT_GE(fork, 0);
    // The second call hands back the fork that is already open and does not open another.
    EXPECT_EQ(file->openFork(), fork);
    // -1 stands for no fork. After giving it up, the next request has to open one again.
    EXPECT_EQ(file->setFork(-1), 0);
    EXPECT_NE(file->openFork(), -1);
    fileClose(file);
}

// Collects the names an enumeration delivers. A stopAfter of 0 means no limit.
struct Listing {
    std::vector<std::string> names;
    size_t stopAfter = 0;
};

// The enumeration passes data through untouched, which is how the listing gets here. Returning 1
// ends the enumeration, 0 asks for the next entry; with stopAfter at 1 the first name already ends
// it.
uint16_t collect(const fileDirEntry* entry, void* data) {
    auto* listing = static_cast<Listing*>(data);
    listing->names.push_back(entry->name);
    EXPECT_EQ(entry->kind, 0);
    EXPECT_NE(entry->volume, 0);
    return listing->stopAfter != 0 && listing->names.size() >= listing->stopAfter ? 1 : 0;
}

TEST_F(FilesTest, EnumeratingTheCurrentDirectory) {
    // Replaces the package extensions taken from the bundle for the whole process; the last line
    // of the test restores them.
    plat::setPackageExtensions({"dbxpkg"});
    tree.write("list/b.txt", "");
    tree.write("list/.hidden-by-dot", "");
    tree.write("list/hidden", "");
    tree.write("list/Cafe\xcc\x81.txt", ""); // e + combining acute
    tree.folder("list/sub");
    tree.folder("list/.dotfolder");
    tree.folder("list/invisible-folder");
    tree.folder("list/book.dbxpkg");
    ASSERT_EQ(spec("list/hidden").setAttributes(fileAttrInvisible), 0);
    ASSERT_EQ(spec("list/invisible-folder").setAttributes(fileAttrInvisible), 0);
    // The enumerations take no folder argument and work on the current directory, so this has to
    // come first.
    ASSERT_EQ(spec("list").setAsCurrentDirectory(), 0);

    Listing files;
    EXPECT_EQ(fileEnumerateCurrentDirectory(collect, &files), 0);
    // A directory delivers its entries in no fixed order, so they are sorted before comparing.
    std::sort(files.names.begin(), files.names.end());
    // Only the invisible attribute hides a file; a leading dot does not. The accent stored as a
    // separate character comes back joined with its letter, and the order follows the byte values:
    // dot, capital C, small b.
    EXPECT_EQ(files.names,
              (std::vector<std::string>{".hidden-by-dot", "Caf\xc3\xa9.txt", "b.txt"}));

    Listing folders;
    EXPECT_EQ(fileEnumerateCurrentSubfolders(collect, &folders, 0), 0);
    // Unlike files, folders with a leading dot are left out, as are invisible ones. The package is
    // missing because the last argument is 0.
    EXPECT_EQ(folders.names, (std::vector<std::string>{"sub"}));
    Listing withPackages;
    EXPECT_EQ(fileEnumerateCurrentSubfolders(collect, &withPackages, 1), 0);
    std::sort(withPackages.names.begin(), withPackages.names.end());
    EXPECT_EQ(withPackages.names, (std::vector<std::string>{"book.dbxpkg", "sub"}));

    Listing stopped;
    stopped.stopAfter = 1;
    // Being stopped by the callback is a normal end, not an error.
    EXPECT_EQ(fileEnumerateCurrentDirectory(collect, &stopped), 0);
    EXPECT_EQ(stopped.names.size(), 1u);
    plat::usePackageExtensionsOfBundle();
}

TEST_F(FilesTest, TemporaryFilesAreCreatedUniquelyUnderHome) {
    fileSpec folder;
    EXPECT_EQ(fileSetToTempFolder(&folder), 0);
    ASSERT_TRUE(folder.isValid());
    // The path must start with the tree's root, so the temporary folder lies inside the test's own
    // tree.
    EXPECT_EQ(std::string(folder.path()).rfind(tree.root().string(), 0), 0u) << folder.path();
    EXPECT_EQ(folder.exists(), 0);

    fileSpec first, second;
    EXPECT_EQ(fileMakeTempFile(&first), 0);
    EXPECT_EQ(fileMakeTempFile(&second), 0);
    EXPECT_EQ(first.compare(second), fileErrDifferent);
    EXPECT_EQ(first.exists(), 0); // made, not only named
    char name[256];
    first.getName(name, sizeof name);
    EXPECT_EQ(std::string(name).rfind("dbx", 0), 0u);
    // The prefix "dbx" is followed by six characters that tell the files apart.
    EXPECT_EQ(std::strlen(name), 9u);
    char parent[4096];
    first.getNativeParentPath(parent, sizeof parent);
    EXPECT_STREQ(parent, folder.path());
}

uint16_t countVolume(const fileSpec* spec, void* data) {
    EXPECT_TRUE(spec->isValid());
    ++*static_cast<int*>(data);
    return 0;
}

TEST_F(FilesTest, VolumesByName) {
    int seen = 0;
    // An empty name, no name and no callback are all refused up front with 9; seen is still 0
    // afterwards, so the callback was not reached.
    EXPECT_EQ(fileEnumerateVolumesNamed(countVolume, "", &seen), 9);
    EXPECT_EQ(fileEnumerateVolumesNamed(countVolume, nullptr, &seen), 9);
    EXPECT_EQ(fileEnumerateVolumesNamed(nullptr, "x", &seen), 9);
    EXPECT_EQ(fileEnumerateVolumesNamed(countVolume, "no volume is named like this", &seen),
              fileErrNoVolume);
    EXPECT_EQ(seen, 0);

    char name[512];
    ASSERT_EQ(fileSpec(tree.root().c_str(), 0).getVolumeName(name, sizeof name), 0);
    EXPECT_EQ(fileEnumerateVolumesNamed(countVolume, name, &seen), 0);
    // Several volumes may carry the same name, and each is reported, so there may be more than
    // one.
    EXPECT_GE(seen, 1);
}

TEST_F(FilesTest, VolumeInformationAndDrives) {
    plat::VolumeRefNum volume = 0;
    ASSERT_EQ(fileSpec(tree.root().c_str(), 0).getVolume(&volume), 0);
    fileVolumeInfo info;
    // Filled with a pattern so that a field the call leaves alone can be recognised afterwards.
    std::memset(&info, 0x55, sizeof info);
    EXPECT_EQ(fileGetVolumeInfo(volume, &info), 0);
    EXPECT_GT(std::strlen(info.name), 0u);
    EXPECT_GT(info.maxNameLength, 0);
    EXPECT_EQ(info.oneWord, 1);
    EXPECT_EQ(info.keptWord, 0x5555); // left as it was
    EXPECT_EQ(fileGetVolumeInfo(-32000, &info), fileErrNoVolume);

    uint8_t record[520];
    // A non-zero fill shows that all 520 bytes are cleared even though the call reports that it is
    // not supported.
    std::memset(record, 0xAA, sizeof record);
    EXPECT_EQ(fileGetDriveInfo(1, record), fileErrUnsupported);
    EXPECT_TRUE(std::all_of(record, record + 520, [](uint8_t b) { return b == 0; }));
    // Drive numbers and volume numbers are the same here, so 7 stays 7.
    EXPECT_EQ(fileDriveToVolume(7), 7);
    EXPECT_EQ(fileDriveNoOp(7), 0);
}

// Free bytes, the volume's name and the volume's root, of a scripted volume
// and of paths that are missing or not given.
TEST_F(FilesTest, FreeBytesNameAndRootOfAVolume) {
    tree.folder("Daubery Studio/Library");
    // Makes an ordinary folder count as the root of a volume, which gives the test a known name
    // and root to compare with.
    ASSERT_EQ(plat::scriptMount(tree.path("Daubery Studio")), 0);
    const fileSpec disc = spec("Daubery Studio");
    const fileSpec missing = spec("Daubery Studio/Library/not here.dlb");

    uint64_t free = 0;
    EXPECT_EQ(fileGetFreeBytes(&disc, &free), 0);
    EXPECT_GT(free, 0u);
    uint64_t ofMissing = 0;
    EXPECT_EQ(fileGetFreeBytes(&missing, &ofMissing), 0); // its folder's volume
    EXPECT_GT(ofMissing, 0u);
    // A marker that has to survive both failing calls, since the output is written only on
    // success.
    uint64_t kept = 77;
    const fileSpec none;
    EXPECT_EQ(fileGetFreeBytes(&none, &kept), fileErrInvalidSpec);
    EXPECT_EQ(fileGetFreeBytes(nullptr, &kept), fileErrInvalidSpec);
    EXPECT_EQ(kept, 77u);

    char name[fileVolumeNameBytes];
    ASSERT_EQ(fileGetVolumeName(&disc, name), 0);
    EXPECT_STREQ(name, "Daubery Studio");
    EXPECT_EQ(fileGetVolumeName(&none, name), fileErrInvalidSpec);

    plat::VolumeRefNum volume = 0;
    ASSERT_EQ(disc.getVolume(&volume), 0);
    fileSpec root;
    ASSERT_EQ(fileSpecFromVolume(&root, volume), 0);
    EXPECT_EQ(root.compare(disc), 0);
    // No volume has this number. The specification passed in must keep its former value.
    EXPECT_EQ(fileSpecFromVolume(&root, -32000), fileErrInternal);
    EXPECT_EQ(root.compare(disc), 0); // left as it was
    plat::clearScriptedMounts();
}

// The answer the scripted unmounter gives, and below it the roots it was asked to unmount. Its
// function has no captures, so both have to live outside the test.
int unmountAnswers = 0;
std::vector<std::string> unmounted;

TEST_F(FilesTest, UnmountingAsksAndNeverTouchesRealVolumes) {
    // Installed before the first unmount call, so that requests end up in the list and no real
    // volume is detached.
    plat::setVolumeUnmounter([](const std::string& root) {
        unmounted.push_back(root);
        return unmountAnswers;
    });
    plat::VolumeRefNum here = 0;
    ASSERT_EQ(fileSpec(tree.root().c_str(), 0).getVolume(&here), 0);
    ASSERT_EQ(fileSpec(tree.root().c_str(), 0).setAsCurrentDirectory(), 0);
    // The current directory lies on this volume, so the call is refused before the unmounter is
    // asked, and the list stays empty.
    EXPECT_EQ(fileUnmountVolume(here), fileErrBusy);
    EXPECT_TRUE(unmounted.empty());

    // The process file system is a volume of its own, so moving there releases the one to be
    // unmounted.
    ASSERT_EQ(fileSpec("/proc", 0).setAsCurrentDirectory(), 0);
    unmountAnswers = 0;
    EXPECT_EQ(fileUnmountVolume(here), 0);
    EXPECT_EQ(unmounted.size(), 1u);

    // A busy volume with a handler that declines: one attempt, the status.
    unmountAnswers = EBUSY;
    fileErrorHandler previous = fileSetErrorHandler([](fileErrorInfo*) { return 0; });
    // Without the switch the handler would not be asked at all, and the single attempt would prove
    // nothing about its answer.
    fileGlobals().retry = 1;
    EXPECT_EQ(fileUnmountVolume(here), fileErrBusy);
    // One unmount succeeded earlier, so two entries mean exactly one attempt this time.
    EXPECT_EQ(unmounted.size(), 2u);
    fileSetErrorHandler(previous);
    plat::setVolumeUnmounter(nullptr);
}

TEST_F(FilesTest, StartupNeedsTheFrameworkAndAResourcesFolder) {
    tree.folder("Test.app/Contents/MacOS");
    plat::setMainBundleForTesting(tree.path("Test.app"));
    // Earlier tests may have started the layer already, so the count and the toolbox are set back
    // to a state before any start.
    fileGlobals().startCount = 0;
    wkxResetToolboxForTesting();
    EXPECT_EQ(fileStartup(), fileErrNotReady);
    EXPECT_EQ(fileGetVersion(), 0);

    // The toolbox has to be initialised first; until then a start reports not ready.
    ASSERT_EQ(wkxInitToolbox(), 0);
    EXPECT_EQ(fileStartup(), fileErrNotFound); // no Resources folder
    // A failed start leaves the version at 0 and does not block another try, which succeeds once
    // the folder exists.
    EXPECT_EQ(fileGetVersion(), 0);
    tree.folder("Test.app/Contents/Resources");
    EXPECT_EQ(fileStartup(), 0);
    EXPECT_EQ(fileGetVersion(), fileLayerVersion);
    fileSpec base, framework, current;
    fileSetToBaseFolder(&base);
    fileSetToFrameworkFolder(&framework);
    fileSetToCurrentDirectory(&current);
    EXPECT_EQ(base.compare(spec("Test.app/Contents/Resources")), 0);
    // In this bundle the framework folder is the same as the base folder, Contents/Resources.
    EXPECT_EQ(framework.compare(base), 0);
    // Starting up also moves the current directory to the folder of the program.
    EXPECT_EQ(current.compare(spec("Test.app/Contents/MacOS")), 0);
    EXPECT_EQ(fileGlobals().retry, 1);
    EXPECT_EQ(fileStartup(), 0);
    // Only successful starts count: two failed and two succeeded, which makes 2.
    EXPECT_EQ(fileGlobals().startCount, 2);

    // Gives the shared state its default values again, including the retry switch that start-up
    // turned on.
    fileGlobals() = fileState{};
    plat::setMainBundleForTesting("");
    wkxResetToolboxForTesting();
}

} // namespace
