/*
 * Runs CopyCDContent on a real temporary folder tree, with a fake host in place of the application
 * and a scripted alert service in place of the user. The host supplies the two folders and the
 * free space and carries out the copy as a VDCopyJob, counting what it is asked to do. The fixture
 * installs the alert service and builds the disc before each test, then undoes any write
 * protection and puts the previous service back. The tests judge a run by its status, the folders
 * left on disk, the alerts shown and the host's counters.
 */
#include "shell/disccopy/RCopyCDContent.h"
#include "shell/disccopy/RApplicationCopyCD.h"

#include "documents/files/CopyObjectRecursive.h"
#include "documents/folders/Paths.h"
#include "framework/global/NeighbourServices.h"
#include "framework/tests/files/TempTree.h"
#include "framework/text/RParamText.h"
#include "platform/fs/FileSystem.h"
#include "shell/progress/VDCopyJob.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Pictorion;

// Only the first alert gets the scripted answer; later ones get 4, so a test can decline the
// opening question without changing how a closing message is answered. Clearing the list starts
// this count again.
struct Alerts : RAlertService {
    std::vector<std::string> shown; // "kind text [disc name]"
    int16_t answer = 4;
    int16_t RunAlert(const tString& text, int16_t kind, int32_t, const tString*, int16_t,
                     int16_t) override {
        // The disc name is added only if the parameter is set while the alert runs, so the
        // expected strings also check that: the question ends in "[Daubery Studio]", the success
        // message has no brackets.
        const plat::StringRef disc = RParamText::Find("appDiskName");
        shown.push_back(std::to_string(kind) + " " + text.c_str() +
                        (disc ? " [" + disc->utf8() + "]" : ""));
        return shown.size() == 1 ? answer : 4;
    }
};

// The folder layout and the application as the copy sees them: a disc
// folder, the data folder, free space as the test says, and the copy run on
// the copy job (or by the test's own function).
struct FakeHost : RCopyCDHost {
    fileSpec disc;
    fileSpec data;
    bool present = true;
    // 8 GiB, well above the limit the refusal test probes. The cast comes before the shift because
    // 8 << 30 does not fit a 32-bit int.
    uint64_t free = uint64_t(8) << 30;
    // When empty, the job copies by its own means; when set, it replaces that, and its second
    // argument is what reports an item.
    std::function<int32_t(VDCopyJob&, const std::function<int32_t(int32_t)>&)> copy;
    int copies = 0;
    int items = 0;
    int reactivated = 0;
    int copied = 0;
    fileSpec DiscContentFolder() override { return disc; }
    bool DiscContentPresent() override { return present; }
    fileSpec DestinationFolder() override { return data; }
    int32_t FreeBytes(const fileSpec&, uint64_t* out) override {
        *out = free;
        return 0;
    }
    // Runs the whole copy before returning, so the status is final when CopyCDContent sees it. The
    // copy function has to be set before Start, and a job that does not start gives -50.
    int32_t RunCopy(const fileSpec& source, const fileSpec& destination,
                    const char* name) override {
        ++copies;
        VDCopyJob job;
        job.source = source;
        job.destination = destination;
        job.name = name;
        if (copy) job.SetCopyFunction(copy);
        if (!job.Start()) return -50;
        // Waits in steps of one millisecond and counts the reported items; Join comes before
        // Status so that the result is read from a finished job.
        WaitForCopy(job, [this] { ++items; }, [] { usleep(1000); });
        job.Join();
        return job.Status();
    }
    void Reactivate() override { ++reactivated; }
    void LibrariesCopied() override { ++copied; }
};

// Makes a folder unwritable even for the super-user (immutable), else by
// its mode; false when neither can be done here.
bool makeReadOnly(const std::string& folder) {
    ::chmod(folder.c_str(), 0555);
    // Mode bits are enough for an ordinary user, but the super-user passes over them and needs the
    // immutable flag as well.
    if (::geteuid() != 0) return true;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // The flag is added to those just read, so the folder's other flags survive, and nothing is
    // written if reading them failed.
    flags |= FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// The immutable flag has to go first, since chmod fails on an immutable folder. On a folder that
// was never protected this only sets the mode to 0755.
void makeWritable(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    ::chmod(folder.c_str(), 0755);
}

class CopyCD : public ::testing::Test {
  protected:
    void SetUp() override {
        previous = SetAlertService(&alerts);
        // A disc of 250 items: 10 folders of 24 files.
        for (int folder = 0; folder < 10; ++folder)
            for (int file = 0; file < 24; ++file)
                tree.write("Volumes/Daubery Studio/Library/f" + std::to_string(folder) + "/" +
                               std::to_string(file),
                           "item");
        // The source folder is hidden on the disc, so that the first test can check that its copy
        // is visible.
        plat::FinderInfo hidden{0, 0, plat::kFinderInvisible};
        plat::writeFinderInfo(tree.path("Volumes/Daubery Studio/Library"), hidden);
        host.disc = spec("Volumes/Daubery Studio/Library");
        host.data = fileSpec(tree.folder("data").c_str(), fileEncodingPOSIX);
    }
    void TearDown() override {
        // Runs after skipped and failed tests too; an immutable folder left behind could not be
        // emptied or deleted.
        makeWritable(tree.path("data"));
        SetAlertService(previous);
    }
    fileSpec spec(const std::string& name) const {
        return fileSpec(tree.path(name).c_str(), fileEncodingPOSIX);
    }
    // Directory order is unspecified, hence the sort. Dot names are listed as well, so a leftover
    // working folder would show up here.
    std::vector<std::string> dataFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(tree.root() / "data"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TempTree tree;
    Alerts alerts;
    RAlertService* previous = nullptr;
    FakeHost host;
};

TEST_F(CopyCD, TheLibrariesArriveWholeWithTheirMarker) {
    ASSERT_EQ(CopyCDContent(host), 0);
    // 10 folders plus 10 x 24 files make 250; the Library folder itself is not counted.
    EXPECT_EQ(host.items, 250);
    EXPECT_EQ(dataFolder(), std::vector<std::string>{"Library"});
    EXPECT_TRUE(fs::exists(tree.root() / "data/Library/f9/23"));
    const fs::path marker = tree.root() / "data/Library" / kCopyDoneMarker;
    ASSERT_TRUE(fs::is_regular_file(marker));
    EXPECT_EQ(fs::file_size(marker), 0u);
    plat::FinderInfo info;
    ASSERT_EQ(plat::readFinderInfo(marker.string(), info), 0);
    EXPECT_EQ(info.type, kCopyDoneCode);
    EXPECT_EQ(info.creator, kCopyDoneCode);
    ASSERT_EQ(plat::readFinderInfo(tree.path("data/Library"), info), 0);
    EXPECT_FALSE(info.flags & plat::kFinderInvisible);
    EXPECT_EQ(alerts.shown, (std::vector<std::string>{
                                "4113 CopyCDContent.AskToCopy [Daubery Studio]",
                                "4 CopyCDContent.Success",
                            }));
    EXPECT_EQ(host.reactivated, 1);
    EXPECT_EQ(host.copied, 1);
}

TEST_F(CopyCD, ASecondCopyReplacesTheFirst) {
    // A file the disc does not have: it would survive if the new copy were merged into the old
    // folder instead of replacing it.
    tree.write("data/Library/stale", "from an older disc");
    tree.write(std::string("data/Library/") + kCopyDoneMarker, "");
    ASSERT_EQ(CopyCDContent(host), 0);
    EXPECT_FALSE(fs::exists(tree.root() / "data/Library/stale"));
    EXPECT_TRUE(fs::exists(tree.root() / "data/Library/f0/0"));
    EXPECT_EQ(dataFolder(), std::vector<std::string>{"Library"});
}

TEST_F(CopyCD, AFailureHalfWayKeepsTheOldCopy) {
    tree.write("data/Library/old", "the copy that works");
    tree.write(std::string("data/Library/") + kCopyDoneMarker, "");
    host.copy = [](VDCopyJob& job, const std::function<int32_t(int32_t)>& item) {
        // Half the folders arrive, then the disc cannot be read.
        const fileSpec partial(job.destination, job.name.c_str(), fileEncodingPOSIX);
        EXPECT_EQ(plat::makeFolder(partial.path(), 0755), 0);
        for (int folder = 0; folder < 5; ++folder) {
            const std::string name = "f" + std::to_string(folder);
            const fileSpec from(job.source, name.c_str(), fileEncodingPOSIX);
            // Copies without callbacks, so the 24 files inside go unreported and only the item
            // call below counts, giving 5 items in all.
            EXPECT_EQ(CopyObjectRecursive(from, partial, nullptr, nullptr, nullptr, nullptr), 0);
            item(0);
        }
        return int32_t(-36);
    };
    EXPECT_EQ(CopyCDContent(host), -36);
    EXPECT_EQ(host.items, 5);
    // The old folder alone remains: the half-made copy is gone and none of its folders reached the
    // old one.
    EXPECT_EQ(dataFolder(), std::vector<std::string>{"Library"});
    EXPECT_TRUE(fs::exists(tree.root() / "data/Library/old"));
    EXPECT_FALSE(fs::exists(tree.root() / "data/Library/f0"));
    EXPECT_EQ(alerts.shown.back(), "4 CopyCDContent.GeneralError [Daubery Studio]");
    EXPECT_EQ(host.copied, 0);
}

// Each case spoils one condition and expects its own status and alert, no copy, and still one
// Reactivate. The space limit is strict: 1800 x 1048576 = 1887436800 bytes free is refused.
TEST_F(CopyCD, RefusalsBeforeAnythingIsCopied) {
    const struct {
        const char* name;
        std::function<void(FakeHost&, TempTree&)> arrange;
        int32_t status;
        const char* alert;
    } cases[] = {
        {"exactly 1800 MB free", [](FakeHost& h, TempTree&) { h.free = 1887436800; },
         -34, "4 CopyCDContent.NotEnoughSpace"},
        {"no disc", [](FakeHost& h, TempTree&) { h.present = false; }, -43,
         "4 CopyCDContent.DamagedCD [Daubery Studio]"},
        {"no disc folder", [](FakeHost& h, TempTree&) { h.disc = fileSpec(); }, -43,
         "4 CopyCDContent.DamagedCD [Daubery Studio]"},
        {"no data folder", [](FakeHost& h, TempTree&) { h.data = fileSpec(); }, -35,
         "4 CopyCDContent.ReadOnlyFolder"},
    };
    for (const auto& c : cases) {
        // A copy of the host keeps one case's change and counters out of the next.
        FakeHost fresh = host;
        c.arrange(fresh, tree);
        alerts.shown.clear();
        EXPECT_EQ(CopyCDContent(fresh), c.status) << c.name;
        EXPECT_EQ(fresh.copies, 0) << c.name;
        EXPECT_EQ(alerts.shown.back(), c.alert) << c.name;
        EXPECT_EQ(fresh.reactivated, 1) << c.name;
    }
    // Has to come before the last run, which fills the folder.
    EXPECT_TRUE(dataFolder().empty());
    // 1800 MB and one byte is enough.
    host.free = 1887436801;
    EXPECT_EQ(CopyCDContent(host), 0);
}

TEST_F(CopyCD, AReadOnlyDataFolderIsRefusedWithoutTouchingTheDisc) {
    // Setting the immutable flag can fail, for instance on a file system without it, and then the
    // test is skipped.
    if (!makeReadOnly(tree.path("data"))) GTEST_SKIP() << "no read-only folder can be made here";
    EXPECT_EQ(CopyCDContent(host), kCopyStatusAccess);
    EXPECT_EQ(host.copies, 0);
    EXPECT_EQ(alerts.shown.back(), "4 CopyCDContent.ReadOnlyFolder");
}

TEST_F(CopyCD, DecliningCopiesNothing) {
    alerts.answer = kCopyCDDeclined;
    EXPECT_EQ(CopyCDContent(host), kCopyCDDeclined);
    // Declining ends the run after the question, with no further message and, unlike a refusal, no
    // Reactivate.
    EXPECT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(host.copies, 0);
    EXPECT_EQ(host.reactivated, 0);
}

} // namespace
