/*
 * Drives the update checker against a small HTTP server on the loopback and records the
 * notifications it posts. The main run loop works on a virtual clock, so time-outs are reached by
 * advancing the clock, while the checker's worker thread runs in real time. The fixture's observer
 * fills posted_, runUntil() turns the loop until an expected state appears, and the tests compare
 * order, object and content of the notifications. The checker is one object for the whole process,
 * so each fixture test ends by cancelling whatever is left.
 */
#include "frameworks/upcheck/RUpdater.h"
#include "frameworks/upcheck/Upcheck.h"

#include "platform/core/PropertyList.h"
#include "platform/net/tests/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace plat;
using plat::testing::LoopbackHttpServer;
using namespace std::chrono_literals;

const std::string kUpdateList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>Version</key><string>2.1</string><key>Build</key><integer>210</integer>"
    "</dict></plist>\n";

struct Posted {
    std::string name;
    std::string object;
    ValueRef userInfo;
};

class UpcheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fresh main loop over a virtual clock for each test; the checker's
        // queue from an earlier test stays on it.
        clock_ = std::make_shared<VirtualClock>();
        RunLoop::resetMain(clock_);
        // Proxy settings from the environment could send the requests elsewhere than to the
        // loopback server.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                 "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
        token_ = CFUNotificationCenter().addObserver("", {}, [this](const Notification& n) {
            // rfind with position 0 matches only at the start. Foreign notifications are dropped
            // here before std::get, which throws when the object is not a string.
            if (n.name.rfind("CFUCheckForUpdates", 0) != 0) return;
            posted_.push_back({n.name, std::get<std::string>(n.object), n.userInfo});
        });
    }
    void TearDown() override {
        // Cancelling comes while the loop and the observer still exist; the observer captures this
        // fixture, so it must be removed before the fixture is destroyed.
        CFUTerminateCheckForUpdates();
        CFUNotificationCenter().removeObserver(token_);
    }

    // Turns the main loop until `done`, for at most a few real seconds.
    bool runUntil(const std::function<bool()>& done) {
        // Real time, because the loop's own clock is virtual and might never reach a limit. done()
        // is asked again at the end to tell success from running out of time.
        auto limit = std::chrono::steady_clock::now() + 10s;
        RunLoop::main().runUntil(kDefaultMode, RunLoop::kForever, [&] {
            return done() || std::chrono::steady_clock::now() > limit;
        });
        return done();
    }
    void turns(int count) {
        int n = 0;
        // The condition counts how often the loop asks it, which gives pending work a chance to
        // run when a test expects that nothing happens.
        RunLoop::main().runUntil(kDefaultMode, RunLoop::kForever, [&] { return ++n >= count; });
    }
    bool saw(const char* name) const {
        for (const Posted& p : posted_)
            if (p.name == name) return true;
        return false;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Posted& p : posted_) out.push_back(p.name + "@" + p.object);
        return out;
    }
    // The terminated notification does not count as an end here, so in ASecondCheckCancelsTheFirst
    // the wait goes on to the second check's result.
    bool ended() const {
        return saw(kCFUCheckForUpdatesCompletedNotificationName) ||
               saw(kCFUCheckForUpdatesFailedNotificationName);
    }

    std::shared_ptr<VirtualClock> clock_;
    std::vector<Posted> posted_;
    NotificationCenter::Token token_ = 0;
};

TEST_F(UpcheckTest, CompletedWithTheDictionary) {
    LoopbackHttpServer server(LoopbackHttpServer::answer(kUpdateList));
    EXPECT_EQ(CFUCheckForUpdates(server.url(), "Daubery"), 0);
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    EXPECT_EQ(names(), (std::vector<std::string>{
                           "CFUCheckForUpdatesBeginNotification@Daubery",
                           "CFUCheckForUpdatesCompletedNotification@Daubery"}));
    ASSERT_TRUE(posted_.back().userInfo);
    EXPECT_EQ(posted_.back().userInfo->get("Version")->asUTF8(), "2.1");
    EXPECT_EQ(posted_.back().userInfo->get("Build")->asInteger(), 210);
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(UpcheckTest, AnswerSplitAcrossReadsExtendsTheTimeout) {
    const size_t half = kUpdateList.size() / 2;
    // The header announces the full length but only half the body follows, so the reader has to
    // wait until openGate() releases the rest.
    LoopbackHttpServer server({{LoopbackHttpServer::ok(kUpdateList.size()) +
                                kUpdateList.substr(0, half)},
                               {kUpdateList.substr(half), true}});
    CFUCheckForUpdates(server.url(), "Daubery");
    RUpdater& updater = RUpdater::shared();
    // After the first read the time-out lies 50 s ahead.
    ASSERT_TRUE(runUntil([&] {
        // Opening arms 10 s, so a deadline exactly 50 s ahead shows that a read has armed it anew.
        auto deadline = updater.timeoutDeadline();
        return deadline && *deadline == clock_->now() + 50s;
    }));
    clock_->advance(11s); // past the first 10 s
    turns(20);
    EXPECT_FALSE(ended());
    server.openGate();
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    EXPECT_TRUE(saw(kCFUCheckForUpdatesCompletedNotificationName));
    EXPECT_EQ(posted_.back().userInfo->get("Build")->asInteger(), 210);
}

TEST_F(UpcheckTest, AnswersThatAreNotADictionaryFail) {
    // A valid dictionary in the binary format, so the last body is refused for its format alone.
    std::vector<uint8_t> binary;
    writePropertyList(*Value::dictionary({{"Version", Value::string("2")}}),
                      PropertyListFormat::Binary, &binary);
    const std::string bodies[] = {
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>2.1</string></array></plist>",
        "<html><body>Moved</body></html>",
        "",
        std::string(binary.begin(), binary.end()),
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body.substr(0, 20));
        // ended() searches the whole record, so a failure left from the previous body would end
        // the wait at once.
        posted_.clear();
        LoopbackHttpServer server(LoopbackHttpServer::answer(body));
        CFUCheckForUpdates(server.url(), "Daubery");
        ASSERT_TRUE(runUntil([&] { return ended(); }));
        EXPECT_TRUE(saw(kCFUCheckForUpdatesFailedNotificationName));
        EXPECT_FALSE(saw(kCFUCheckForUpdatesCompletedNotificationName));
    }
}

TEST_F(UpcheckTest, SilenceUntilTheTimeoutFails) {
    LoopbackHttpServer server({}, /*holdOpen=*/true);
    CFUCheckForUpdates(server.url(), "Daubery");
    // The clock may only move once the timer is armed: 9 s then stay below the 10 s limit, and 2
    // more make 11.
    ASSERT_TRUE(runUntil([&] { return server.requests() == 1 && RUpdater::shared().timeoutDeadline(); }));
    clock_->advance(9s);
    turns(20);
    EXPECT_FALSE(ended());
    clock_->advance(2s);
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    EXPECT_EQ(names().back(), "CFUCheckForUpdatesFailedNotification@Daubery");
}

TEST_F(UpcheckTest, TerminateWhileIdlePostsTerminated) {
    CFUTerminateCheckForUpdates();
    ASSERT_EQ(posted_.size(), 1u);
    EXPECT_EQ(posted_[0].name, kCFUCheckForUpdatesTerminatedNotificationName);
}

TEST_F(UpcheckTest, ASecondCheckCancelsTheFirst) {
    LoopbackHttpServer silent({}, /*holdOpen=*/true);
    LoopbackHttpServer answering(LoopbackHttpServer::answer(kUpdateList));
    CFUCheckForUpdates(silent.url(), "First");
    // Waiting for the request makes sure the first check is past its reachability test, so the
    // second one cancels an open stream.
    ASSERT_TRUE(runUntil([&] { return silent.requests() == 1; }));
    CFUCheckForUpdates(answering.url(), "Second");
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    EXPECT_EQ(names(), (std::vector<std::string>{
                           "CFUCheckForUpdatesBeginNotification@First",
                           "CFUCheckForUpdatesTerminatedNotification@First",
                           "CFUCheckForUpdatesBeginNotification@Second",
                           "CFUCheckForUpdatesCompletedNotification@Second"}));
}

TEST_F(UpcheckTest, UnreachableOrErrorStatusFails) {
    LoopbackHttpServer notFound({{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}});
    CFUCheckForUpdates(notFound.url(), "Daubery");
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    EXPECT_TRUE(saw(kCFUCheckForUpdatesFailedNotificationName));

    posted_.clear();
    CFUCheckForUpdates("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::unusedPort()) + "/x",
                       "Daubery");
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    // No begin notification: the check ended at the reachability test.
    EXPECT_EQ(names(), (std::vector<std::string>{"CFUCheckForUpdatesFailedNotification@Daubery"}));
}

TEST_F(UpcheckTest, ForgedBeginStartsNothing) {
    LoopbackHttpServer server(LoopbackHttpServer::answer(kUpdateList));
    // The begin notification only reports; posting it from outside must not lead to a request.
    CFUNotificationCenter().post(kCFUCheckForUpdatesBeginNotificationName, std::string("Daubery"));
    turns(20);
    EXPECT_EQ(server.requests(), 0);
}

TEST(UpcheckAddresses, OnlyHttpsOrLoopback) {
    struct Case {
        const char* address;
        bool allowed;
    };
    // Plain http depends on the host, which may be loopback by number or by name; other schemes
    // and the empty text are refused.
    const Case cases[] = {
        {"https://updates.example.org/latest.plist", true},
        {"http://127.0.0.1:8080/latest.plist", true},
        {"http://localhost/latest.plist", true},
        {"http://updates.example.org/latest.plist", false},
        {"ftp://updates.example.org/latest.plist", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RUpdater::isAllowedAddress(c.address), c.allowed) << c.address;
}

} // namespace
