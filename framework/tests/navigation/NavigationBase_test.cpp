// The file dialogs' base over the scripted dialogs: the running flag, the
// start location, the save dialog's refusal of folders it cannot write and
// of a folder whose volume went away.

#include "framework/navigation/NavigationBase.h"

#include "framework/tests/navigation/HomeTree.h"
#include "platform/navigation/ScriptedNav.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/VolumeEvents.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace fs = std::filesystem;
using plat::NavStep;

namespace {

// Makes a folder unwritable even for the super-user (immutable), else by
// its mode, or back again; false when that cannot be done here.
bool setReadOnly(const std::string& folder, bool on) {
    ::chmod(folder.c_str(), on ? 0555 : 0755);
    // For an ordinary user the mode bits are enough. The super-user writes past them, so only then
    // is the immutable flag needed.
    if (::geteuid() != 0) return true;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    // The present flags are read first so that only the immutable bit changes and the folder's
    // others are written back as they were.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    // Nothing is written when the read failed, as on a file system without these flags; the caller
    // then gets false and can skip its test.
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// A save dialog that notes, at every callback, whether the running flag is
// up and whether saving is allowed after the base has looked at it.
class WatchedDesignator : public FileDesignator {
  public:
    WatchedDesignator() : FileDesignator(0x2A2A2A2A, 0x2A2A2A2A) {}
    std::vector<bool> running;
    // Runs after the base has handled the callback, so it sees the base's verdict, for example in
    // last().actionAllowed.
    std::function<void(plat::NavSelector, plat::NavCBRec&)> after;

  protected:
    void HandleNavEvent(plat::NavSelector selector, plat::NavCBRec& parameters) override {
        // Noted before the base class acts, so the flag must already be up when the callback
        // arrives.
        running.push_back(IsDialogRunning());
        FileDesignator::HandleNavEvent(selector, parameters);
        if (after) after(selector, parameters);
    }
};

// The same watch on the running flag for the open dialog, without a hook afterwards.
class WatchedGetter : public FileGetter {
  public:
    std::vector<bool> running;

  protected:
    void HandleNavEvent(plat::NavSelector selector, plat::NavCBRec& parameters) override {
        running.push_back(IsDialogRunning());
        FileGetter::HandleNavEvent(selector, parameters);
    }
};

class NavigationBaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tree_.make("navbase");
        for (const char* folder : {"pics", "pics/ro", "pics/rw", "pics/vol"})
            fs::create_directories(tree_.root() / folder);
        service_ = std::make_shared<plat::ScriptedNavService>();
        // Dialogs run from here on take their steps from this service, so a test pushes its steps
        // before it calls Run().
        plat::setNavService(service_);
    }
    void TearDown() override {
        // Must come before the tree is removed: entries of an immutable folder, and the folder
        // itself, cannot be deleted. It also runs after a failed or skipped test, and for a folder
        // that was never locked it changes nothing that matters.
        setReadOnly(path("pics/ro"), false);
        plat::setNavService(nullptr);
        tree_.remove();
    }
    std::string path(const std::string& rel) const { return tree_.path(rel); }
    // The record of the latest dialog. There must be one already, so it is used only from
    // callbacks, while a dialog runs.
    const plat::NavRecord& last() const { return *service_->records().back(); }

    HomeTree tree_;
    std::shared_ptr<plat::ScriptedNavService> service_;
};

TEST_F(NavigationBaseTest, TheRunningFlagIsUpInEveryCallbackAndDownAfter) {
    EXPECT_FALSE(NavigationBase::IsDialogRunning());
    service_->push({NavStep::select({"rw"}), NavStep::accept("x")});
    WatchedDesignator save;
    ASSERT_EQ(save.SetStartLocation(path("pics")), 0);
    EXPECT_EQ(save.Run(), 0);
    // Without this check a dialog that made no callbacks would pass the count below, since an
    // empty list holds no false either.
    ASSERT_FALSE(save.running.empty());
    EXPECT_EQ(std::count(save.running.begin(), save.running.end(), false), 0);
    EXPECT_FALSE(NavigationBase::IsDialogRunning());

    service_->push({NavStep::cancel()});
    WatchedGetter open;
    open.Run();
    ASSERT_FALSE(open.running.empty());
    EXPECT_EQ(std::count(open.running.begin(), open.running.end(), false), 0);
    EXPECT_FALSE(NavigationBase::IsDialogRunning());
}

TEST_F(NavigationBaseTest, AStartLocationThatIsGoneIsRefused) {
    FileGetter open;
    EXPECT_EQ(open.SetStartLocation(path("pics/rw")), 0);
    // The same path was accepted a moment ago, so the refusal that follows shows that the folder
    // is looked up at each call.
    fs::remove_all(tree_.root() / "pics" / "rw");
    EXPECT_EQ(open.SetStartLocation(path("pics/rw")), plat::kNavNotAFolder);
    EXPECT_EQ(open.SetStartLocation(""), plat::kNavNotAFolder);
    // The one set before stays.
    EXPECT_EQ(open.startLocation(), path("pics/rw"));
}

TEST_F(NavigationBaseTest, ReadOnlyFolderTurnsSavingOffAndAWritableOneOnAgain) {
    if (!setReadOnly(path("pics/ro"), true)) GTEST_SKIP() << "no read-only folder here";
    std::vector<bool> allowed;
    // The locked folder comes first and the writable one second, so the result {false, true} also
    // shows that a refusal does not stick.
    service_->push({NavStep::select({"ro"}), NavStep::select({"rw"}), NavStep::cancel()});
    WatchedDesignator save;
    save.after = [&](plat::NavSelector s, plat::NavCBRec&) {
        // Other callbacks are left out, which gives one entry for each folder selected.
        if (s == plat::kNavCBSelectEntry) allowed.push_back(last().actionAllowed);
    };
    ASSERT_EQ(save.SetStartLocation(path("pics")), 0);
    save.Run();
    EXPECT_EQ(allowed, (std::vector<bool>{false, true}));
}

TEST_F(NavigationBaseTest, TheAcceptStepTurnsSlashesIntoUnderscores) {
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {{"a/b", "a_b"}, {"/x/", "_x_"}, {"plain", "plain"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case gets one accept step and a new dialog. Every slash is replaced, not just the
        // first: "/x/" becomes "_x_".
        service_->push({NavStep::accept(c.typed)});
        FileDesignator save(0, 0);
        ASSERT_EQ(save.SetStartLocation(path("pics")), 0);
        save.Run();
        ASSERT_TRUE(save.replyValid());
        EXPECT_EQ(save.reply().saveFileName, c.saved);
    }
}

// The selected folder's volume goes: saving is refused when that folder is
// gone, and stays allowed when it is still there. The event goes on to the
// next handler either way.
TEST_F(NavigationBaseTest, AnUnmountedSelectionTurnsSavingOff) {
    for (const bool gone : {true, false}) {
        SCOPED_TRACE(gone);
        // The first pass deletes this folder, so the second needs it made again.
        fs::create_directories(tree_.root() / "pics" / "vol");
        bool allowedAfter = true;
        int passedOn = 0;
        // Installed before the dialog exists, so the dialog's own handler comes first and this one
        // counts only what that handler passes on.
        plat::EventHandlerRef below = plat::events().applicationTarget().install(
            {{plat::kClassVolume, plat::kVolumeKindUnmounted}},
            [&](plat::EventHandlerCall&, plat::CarbonEvent&) {
                ++passedOn;
                return plat::kEventNotHandled;
            });
        service_->push({NavStep::select({"vol"}), NavStep::cancel()});
        WatchedDesignator save;
        save.after = [&](plat::NavSelector s, plat::NavCBRec&) {
            // The event is sent only once the folder is selected; sending it at other callbacks
            // would also spoil the count of 1 expected below.
            if (s != plat::kNavCBSelectEntry) return;
            // The folder has to be gone before the event is sent, because the base checks for it
            // while handling the event.
            if (gone) fs::remove_all(tree_.root() / "pics" / "vol");
            plat::CarbonEvent unmounted(plat::kClassVolume, plat::kVolumeKindUnmounted);
            unmounted.set(plat::kParamDirectObject, int32_t(-7));
            EXPECT_EQ(plat::events().applicationTarget().send(unmounted), plat::kEventNotHandled);
            allowedAfter = last().actionAllowed;
        };
        ASSERT_EQ(save.SetStartLocation(path("pics")), 0);
        save.Run();
        // The handler refers to passedOn, which ends with this pass of the loop, so it must not
        // stay installed.
        plat::EventTarget::remove(below);
        // With the folder gone saving must be off; with it still there the same event must leave
        // saving on.
        EXPECT_EQ(allowedAfter, !gone);
        EXPECT_EQ(passedOn, 1);
    }
}

} // namespace
