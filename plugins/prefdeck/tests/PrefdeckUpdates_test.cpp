/*
 * Drives UpdateCheck through its hooks, which only record what they are told, and compares the
 * records afterwards. Some tests bind the real checker to a loopback server and wait in the run
 * loop. Others bind a fake that never answers by itself, so the test posts the completed or failed
 * notice and sees the effect at once. One last test loads the frames of the indicator.
 */
#include "plugins/prefdeck/PrefdeckIndicator.h"
#include "plugins/prefdeck/PrefdeckUpdates.h"

#include "frameworks/upcheck/Upcheck.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/net/tests/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

using namespace plat;
using namespace prefdeck;
using plat::testing::LoopbackHttpServer;
using namespace std::chrono_literals;

// Wraps the entries into a whole property list, the form in which the checker gets its answer.
std::string answer(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>\n";
}

// Calls of the fake checker.
std::vector<std::string> gChecked;
// Globals, because the fake calls are plain function pointers and their lambdas cannot capture the
// fixture.
int gTerminated = 0;

class UpdateCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RunLoop::resetMain(std::make_shared<VirtualClock>());
        // A proxy set in the environment could otherwise take the requests meant for the loopback
        // server.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
        gChecked.clear();
        gTerminated = 0;
        // Reads functions_ only when asked, so a test can still choose useUpcheck or useFake after
        // SetUp.
        check_.binder = [this] { return functions_; };
        check_.setChecking = [this](bool on) { modes_.push_back(on); };
        check_.showSheet = [this](UpdateSheet sheet) {
            sheets_.push_back(sheet);
            return true;
        };
        check_.openAddress = [this](const std::string& address) { opened_.push_back(address); };
    }
    // Stops a check that a failed assertion may have left running, before the next test starts.
    void TearDown() override { CFUTerminateCheckForUpdates(); }

    // The real checker, bound as the window binds it by name.
    void useUpcheck() { functions_ = {&CFUCheckForUpdatesNamed, &CFUTerminateCheckForUpdatesNamed}; }
    void useFake() {
        // Notes the address and reports nothing back: checking() stays true until the test posts a
        // notice.
        functions_.check = [](const char* address, const char*) {
            gChecked.emplace_back(address);
            return 0;
        };
        functions_.terminate = [] {
            ++gTerminated;
            // Posted from inside the call, so checkNow has to be listening for it before it calls
            // terminate.
            CFUNotificationCenter().post(kCFUCheckForUpdatesTerminatedNotificationName,
                                         std::string(kUpdateCheckObject));
        };
    }
    ValueRef defaults(const std::string& address, const char* version = "1.0",
                      const char* keyName = nullptr) {
        auto d = Value::dictionary({{"CFBundleDownloadUrl", Value::string(address)},
                                    {"DauberyVersion", Value::string(version)},
                                    {"DauberyVersionCompareAsVers", Value::boolean(false)}});
        // Left out when null, which lets completed() fall back to "Version".
        if (keyName) d->set("DauberyVersionInfoKeyName", Value::string(keyName));
        return d;
    }
    bool runUntil(const std::function<bool()>& done) {
        // The limit is in real time, since the loop runs on a virtual clock while the loopback
        // answer takes real time.
        auto limit = std::chrono::steady_clock::now() + 10s;
        RunLoop::main().runUntil(kDefaultMode, RunLoop::kForever, [&] {
            return done() || std::chrono::steady_clock::now() > limit;
        });
        // Asked once more after the loop, so running into the limit gives false and the caller's
        // assertion fails.
        return done();
    }
    bool sheetShown() { return runUntil([&] { return !sheets_.empty(); }); }
    void post(const char* name, const std::string& object, ValueRef info = nullptr) {
        CFUNotificationCenter().post(name, object, std::move(info));
    }

    UpdateFunctions functions_;
    UpdateCheck check_{CFUNotificationCenter()};
    std::vector<bool> modes_;
    std::vector<UpdateSheet> sheets_;
    std::vector<std::string> opened_;
};

TEST_F(UpdateCheckTest, AnswerOfTheLoopbackServerPicksTheSheet) {
    useUpcheck();
    struct Case {
        const char* entries;
        const char* keyName; // "DauberyVersionInfoKeyName", or absent
        UpdateSheet sheet;
    } cases[] = {
        {"<key>Version</key><string>1.1</string>", nullptr, UpdateSheet::NewUpdate},
        {"<key>Version</key><string>1.0</string>", nullptr, UpdateSheet::UpToDate},
        {"<key>Version</key><string>0.9</string>", nullptr, UpdateSheet::UpToDate},
        {"<key>Version</key><string>1.10</string>", nullptr, UpdateSheet::NewUpdate},
        // The key name given: "Version" is not looked at.
        {"<key>Version</key><string>9</string><key>CFBundleVersion</key><string>1.0</string>",
         "CFBundleVersion", UpdateSheet::UpToDate},
        {"<key>Version</key><string>0.1</string><key>CFBundleVersion</key><string>2</string>",
         "CFBundleVersion", UpdateSheet::NewUpdate},
    };
    // One check_ serves all the cases, so each round has to leave it idle with no sheet; otherwise
    // the next checkNow would count as a cancel.
    for (const Case& c : cases) {
        LoopbackHttpServer server(LoopbackHttpServer::answer(answer(c.entries)));
        sheets_.clear();
        modes_.clear();
        check_.checkNow(defaults(server.url(), "1.0", c.keyName));
        // The answer arrives only while the run loop turns, so the check must still be running
        // here.
        EXPECT_TRUE(check_.checking());
        ASSERT_TRUE(sheetShown()) << c.entries;
        EXPECT_EQ(sheets_, std::vector<UpdateSheet>{c.sheet}) << c.entries;
        EXPECT_EQ(check_.whatSheet(), c.sheet);
        EXPECT_FALSE(check_.checking());
        EXPECT_EQ(modes_, (std::vector<bool>{true, false}));
        // The alternate button clears the sheet without opening a page or starting a check.
        check_.sheetEnded(0);
        EXPECT_EQ(check_.whatSheet(), UpdateSheet::None);
    }
}

TEST_F(UpdateCheckTest, NewUpdateTextsAreTheAnswersOrTheBundlesAndStayPlain) {
    useUpcheck();
    // The brackets mark each text that went through the translation, which tells the bundle's
    // texts from the answer's.
    check_.localized = [](const std::string& text) { return "[" + text + "]"; };
    LoopbackHttpServer server(LoopbackHttpServer::answer(answer(
        "<key>Version</key><string>2</string>"
        "<key>DownloadPage</key><string>https://example.org/get</string>"
        "<key>ManualMessageDescription</key><string>100% new %@ %n</string>")));
    check_.checkNow(defaults(server.url()));
    ASSERT_TRUE(sheetShown());
    const SheetTexts texts = check_.sheetTexts(UpdateSheet::NewUpdate);
    // The answer has no title, so the key itself is translated; the description below was given
    // and stays without brackets.
    EXPECT_EQ(texts.title, "[ManualMessageTitle]");
    // The percent signs would be changed if the message were ever used as a format string.
    EXPECT_EQ(texts.message, "100% new %@ %n");
    EXPECT_EQ(texts.defaultButton, "[Update Now]");
    EXPECT_EQ(texts.alternateButton, "[Update Later]");
    EXPECT_EQ(check_.downloadAddress(), "https://example.org/get");
    EXPECT_TRUE(check_.sheetTexts(UpdateSheet::UpToDate).alternateButton.empty());
}

TEST_F(UpdateCheckTest, ServerDownShowsTheFailedSheetAndRetryChecksAgain) {
    useUpcheck();
    std::string address;
    {
        // Lives just long enough to give out an address, which then refuses connections.
        LoopbackHttpServer gone(LoopbackHttpServer::answer(answer("")));
        address = gone.url();
    } // nothing listens there now
    check_.checkNow(defaults(address));
    ASSERT_TRUE(sheetShown());
    EXPECT_EQ(sheets_.back(), UpdateSheet::Failed);
    // Emptied so that sheetShown waits for the second answer and is not satisfied by the first.
    sheets_.clear();
    // No address is passed here: Retry uses the defaults kept by the first checkNow.
    check_.sheetEnded(1); // Retry
    EXPECT_TRUE(check_.checking());
    ASSERT_TRUE(sheetShown());
    EXPECT_EQ(sheets_.back(), UpdateSheet::Failed);
    EXPECT_EQ(modes_, (std::vector<bool>{true, false, true, false}));
    check_.sheetEnded(0); // Cancel: no new check
    EXPECT_FALSE(check_.checking());
}

TEST_F(UpdateCheckTest, OnlyItsOwnObjectsAnswersCount) {
    useFake();
    check_.checkNow(defaults("https://example.org/u.plist"));
    EXPECT_EQ(gChecked, std::vector<std::string>{"https://example.org/u.plist"});
    // Notices reach the observers before post returns, so the expectations can follow without
    // running the loop. Both of these carry a foreign object and must leave the check running.
    post(kCFUCheckForUpdatesCompletedNotificationName, "Another Studio");
    post(kCFUCheckForUpdatesFailedNotificationName, "Daubery");
    EXPECT_TRUE(check_.checking());
    EXPECT_TRUE(sheets_.empty());
    // Completed without an answer counts as up to date.
    post(kCFUCheckForUpdatesCompletedNotificationName, kUpdateCheckObject);
    EXPECT_EQ(sheets_, std::vector<UpdateSheet>{UpdateSheet::UpToDate});
    // A late second answer changes nothing: nobody listens any more.
    post(kCFUCheckForUpdatesFailedNotificationName, kUpdateCheckObject);
    EXPECT_EQ(sheets_.size(), 1u);
}

TEST_F(UpdateCheckTest, CancelWhileCheckingEndsWithoutASheet) {
    useFake();
    check_.checkNow(defaults("https://example.org/u.plist"));
    // Null does no harm here, since a cancel neither reads nor keeps the defaults.
    check_.checkNow(nullptr); // the button now reads "Cancel"
    EXPECT_EQ(gTerminated, 1);
    // Already false, because the fake posts its terminated notice during the call.
    EXPECT_FALSE(check_.checking());
    EXPECT_EQ(modes_, (std::vector<bool>{true, false}));
    EXPECT_TRUE(sheets_.empty());
    // The check's answer after the cancel is not taken.
    post(kCFUCheckForUpdatesCompletedNotificationName, kUpdateCheckObject);
    EXPECT_TRUE(sheets_.empty());
}

TEST_F(UpdateCheckTest, WithoutTheCheckerTheButtonDoesNothing) {
    int asked = 0;
    // Replaces the binder from SetUp with one that gives neither call.
    check_.binder = [&] {
        ++asked;
        return UpdateFunctions{};
    };
    check_.checkNow(defaults("https://example.org/u.plist"));
    EXPECT_FALSE(check_.checking());
    // checkNow leaves before it touches the mode, so the indicator is never switched on.
    EXPECT_TRUE(modes_.empty());
    EXPECT_EQ(asked, 1);
    // The bundle's information without "UpcheckFrameworkPath", or naming
    // something outside the program's bundle, binds nothing.
    for (const ValueRef& info : {Value::dictionary(),
                                 Value::dictionary({{"UpcheckFrameworkPath", Value::string("../../../../../lib/libc.so.6")}})}) {
        // The empty dictionary returns before a library is looked for. In the other case the
        // folder is three levels deep, so five steps up stop at the root and the path names
        // /lib/libc.so.6, which must be refused.
        const UpdateFunctions f = bindUpdateFunctions("/usr/lib/x86_64-linux-gnu", info);
        EXPECT_EQ(f.check, nullptr);
        EXPECT_EQ(f.terminate, nullptr);
    }
}

TEST_F(UpdateCheckTest, UpdateNowOpensOnlyAnHttpsPage) {
    useFake();
    struct Case {
        const char* page;
        int code;
        bool opened;
    } cases[] = {
        {"https://example.org/get", 1, true},
        {"HTTPS://example.org/get", 1, true},
        {"https://example.org/get", 0, false}, // Update Later
        {"http://example.org/get", 1, false},
        {"file:///etc/passwd", 1, false},
        {"https://example.org/a b", 1, false},
        {"https://", 1, false},
    };
    for (const Case& c : cases) {
        opened_.clear();
        check_.checkNow(defaults("https://example.org/u.plist"));
        post(kCFUCheckForUpdatesCompletedNotificationName, kUpdateCheckObject,
             Value::dictionary({{"Version", Value::string("3")}, {"DownloadPage", Value::string(c.page)}}));
        ASSERT_EQ(check_.whatSheet(), UpdateSheet::NewUpdate);
        // Also clears the sheet, whether or not the page is opened, so the next round starts
        // afresh.
        check_.sheetEnded(c.code);
        EXPECT_EQ(opened_.size(), c.opened ? 1u : 0u) << c.page << " " << c.code;
        if (c.opened) {
            EXPECT_EQ(opened_[0], c.page);
        }
    }
}

TEST_F(UpdateCheckTest, SheetPutAwayComesBackWhenShownAgain) {
    useFake();
    check_.checkNow(defaults("https://example.org/u.plist"));
    post(kCFUCheckForUpdatesFailedNotificationName, kUpdateCheckObject);
    // Returns before whatSheet_ is cleared, which is what leaves something to restore.
    check_.sheetEnded(-2); // the window was hidden
    EXPECT_EQ(check_.whatSheet(), UpdateSheet::Failed);
    EXPECT_FALSE(check_.checking()); // -2 is no Retry
    check_.restoreSheet();
    // The second entry comes from restoreSheet going through the same hook as the first showing.
    EXPECT_EQ(sheets_, (std::vector<UpdateSheet>{UpdateSheet::Failed, UpdateSheet::Failed}));
    check_.sheetEnded(0);
    check_.restoreSheet(); // nothing left to show
    EXPECT_EQ(sheets_.size(), 2u);
}

TEST(PrefdeckIndicator, StripCutIntoItsFrames) {
    const auto frames = loadChasingFrames(PREFDECK_CHASING);
    ASSERT_EQ(frames.size(), 10u);
    for (const MenuIcon& f : frames) {
        EXPECT_EQ(f.width, 24);
        // Width and height agree, so the frames are square.
        EXPECT_EQ(f.height, 24);
    }
    // Each frame shows its bright dot elsewhere.
    EXPECT_NE(frames[0].pixels, frames[1].pixels);
    // A file that cannot be loaded gives no frames, which the caller can test for.
    EXPECT_TRUE(loadChasingFrames("/nonexistent/Chasing.png").empty());
}

} // namespace
