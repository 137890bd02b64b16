/*
 * Runs a ToolConnection against a real child process and checks what its handler hears. A test
 * listens under a name in a temporary runtime folder, spawns the peer tool with that name and a
 * mode, and the mode decides what the child sends and how it ends. The Recorder collects messages
 * and ends on the connection's thread, and the test thread waits for the end before it compares
 * them. ToolClient is also used from the test process itself, to play a peer that must be refused.
 */
#include "platform/ipc/ToolConnection.h"

#include "platform/core/tests/ScopedEnv.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace plat;
using namespace std::chrono_literals;

// Records what the connection's thread reports.
class Recorder : public ToolConnection::Handler {
  public:
    // Runs on the connection's thread, hence the lock. A "got" message is recorded with its reply,
    // so {"Message": "got", "Reply": "yes"} becomes "got:yes", which proves that the answer
    // returned here reached the tool.
    ValueRef toolMessage(const Value& message) override {
        std::lock_guard lock(mutex_);
        const std::string kind = message.get("Message")->asUTF8().value_or("?");
        messages_.push_back(kind == "got" ? "got:" + message.get("Reply")->asUTF8().value_or("?")
                                          : kind);
        changed_.notify_all();
        if (kind == "ask") return Value::dictionary({{"Reply", Value::string("yes")}});
        return nullptr;
    }
    void toolEnded(const ToolEnd& end) override {
        std::lock_guard lock(mutex_);
        ends_.push_back(end);
        changed_.notify_all();
    }
    // Waits for an end (a loaded machine is slower, never wrong).
    ToolEnd waitForEnd() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 60s, [&] { return !ends_.empty(); });
        return ends_.empty() ? ToolEnd{false, false, false, -1} : ends_.front();
    }
    std::vector<std::string> messages() {
        std::lock_guard lock(mutex_);
        return messages_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> messages_;
    std::vector<ToolEnd> ends_;
};

class ToolConnectionTest : public ::testing::Test {
  protected:
    std::unique_ptr<ToolConnection> listen(const std::string& name = "Daubery test") {
        return ToolConnection::listen(name, recorder_, &status_);
    }

    plat::testing::TempFolder folder_;
    plat::testing::ScopedEnv runtime_{"XDG_RUNTIME_DIR", folder_.path().c_str()};
    // The connection keeps a reference to this recorder. Connections are locals of the test
    // bodies, so they are gone before the fixture's members are destroyed.
    Recorder recorder_;
    Status status_ = kStatusOK;
    const fs::path peer_ = DAUBERY_TOOL_PEER;
};

TEST_F(ToolConnectionTest, AnswersTheChildItStartedInAPrivateFolder) {
    auto connection = listen();
    ASSERT_TRUE(connection) << status_;
    struct stat info{};
    ASSERT_EQ(::stat((folder_.path() / "daubery-connect").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(connection->socketPath(), folder_.path() / "daubery-connect" / "Daubery test");

    ASSERT_EQ(connection->spawn(peer_, {"Daubery test", "ask"}), kStatusOK);
    const ToolEnd end = recorder_.waitForEnd();
    EXPECT_TRUE(end.started);
    EXPECT_FALSE(end.bySignal);
    EXPECT_EQ(end.code, 0);
    // The tool sends "got" and exits at once, so this holds only if frames still waiting in the
    // socket are handled before the end is reported.
    EXPECT_EQ(recorder_.messages(), (std::vector<std::string>{"ask", "got:yes"}));
    EXPECT_FALSE(connection->childRunning());
}

TEST_F(ToolConnectionTest, RefusesAStrangerAndAnUnsafeFolderOrName) {
    auto connection = listen();
    ASSERT_TRUE(connection);
    // Nobody was started: this process is a stranger to the connection.
    auto stranger = ToolClient::connect("Daubery test", 1, 0ms);
    ASSERT_TRUE(stranger);
    stranger->send(*Value::dictionary({{"Message", Value::string("hello")}}));
    EXPECT_EQ(stranger->receive(5000), nullptr); // closed unread
    // The stranger sees the close first and the count is read right after, so a refusal has to be
    // counted before its socket is closed.
    EXPECT_EQ(connection->refusedPeers(), 1u);
    EXPECT_TRUE(recorder_.messages().empty());

    // Child running, and still a stranger: the peer must be that child.
    ASSERT_EQ(connection->spawn(peer_, {"Daubery test", "hang"}), kStatusOK);
    auto second = ToolClient::connect("Daubery test", 1, 0ms);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->receive(5000), nullptr);
    connection->kill();
    recorder_.waitForEnd();

    // As the last part of a path, "" would mean the folder itself, ".." its parent, and "a/b" a
    // place in a subfolder.
    for (const char* name : {"", "..", "a/b"}) {
        EXPECT_FALSE(ToolConnection::listen(name, recorder_, &status_)) << name;
        EXPECT_EQ(status_, kStatusParam);
    }
    connection.reset();
    ASSERT_EQ(::chmod((folder_.path() / "daubery-connect").c_str(), 0755), 0);
    EXPECT_FALSE(listen());
    EXPECT_EQ(status_, kStatusPermission);
}

TEST_F(ToolConnectionTest, DropsBadFramesAndTellsHowTheChildEnded) {
    struct Case {
        const char* mode;
        bool bySignal;
        int code;
        std::vector<std::string> messages;
    };
    // A bad frame costs the tool its connection, not its life: the first two modes see the close,
    // return from receive and exit with 0. For oversize the header says 1048577, one byte over the
    // limit, and no body follows, so the length alone must be enough to refuse. The exit3 tool
    // never connects, so its end can only be learned from the process.
    const Case cases[] = {
        {"nondict", false, 0, {}},
        {"oversize", false, 0, {}},
        {"crash", true, SIGSEGV, {"hello"}},
        {"exit3", false, 3, {}},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each case, since waitForEnd returns the first end recorded.
        // Declared before the connection, it also outlives it.
        Recorder recorder;
        auto connection = ToolConnection::listen("Daubery test", recorder, &status_);
        ASSERT_TRUE(connection);
        ASSERT_EQ(connection->spawn(peer_, {"Daubery test", c.mode}), kStatusOK);
        const ToolEnd end = recorder.waitForEnd();
        EXPECT_EQ(end.bySignal, c.bySignal) << c.mode;
        EXPECT_EQ(end.code, c.code) << c.mode;
        EXPECT_FALSE(end.byWatchdog) << c.mode;
        EXPECT_EQ(recorder.messages(), c.messages) << c.mode;
    }
}

TEST_F(ToolConnectionTest, TheWatchdogEndsASilentChild) {
    auto connection = listen();
    ASSERT_TRUE(connection);
    connection->setWatchdog(300ms);
    // The child says hello at most once and then sleeps, so no later frame restarts the 300 ms.
    ASSERT_EQ(connection->spawn(peer_, {"Daubery test", "hang"}), kStatusOK);
    const ToolEnd end = recorder_.waitForEnd();
    EXPECT_TRUE(end.bySignal);
    EXPECT_TRUE(end.byWatchdog);
    EXPECT_EQ(end.code, SIGKILL);
}

TEST_F(ToolConnectionTest, AToolThatCannotStartIsAnEnd) {
    auto connection = listen();
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->spawn("relative/tool", {}), kStatusParam);
    EXPECT_NE(connection->spawn(folder_.path() / "missing", {}), kStatusOK);
    const ToolEnd end = recorder_.waitForEnd();
    EXPECT_FALSE(end.started);
}

TEST(ToolFrame, OnlyADictionaryWithinItsLimitIsAMessage) {
    std::vector<uint8_t> frame;
    ASSERT_EQ(encodeToolFrame(*Value::dictionary({{"Message", Value::string("x")}}), 1 << 20, &frame),
              kStatusOK);
    const uint32_t length = uint32_t(frame[0]) << 24 | frame[1] << 16 | frame[2] << 8 | frame[3];
    EXPECT_EQ(length, frame.size() - 4);
    EXPECT_TRUE(decodeToolFrameBody(std::span(frame).subspan(4)));
    // A binary property list begins with the 8 bytes "bplist00" and ends with a 32-byte trailer,
    // so no message fits in 8.
    EXPECT_EQ(encodeToolFrame(*Value::dictionary({{"Message", Value::string("x")}}), 8, &frame),
              kStatusParam);
    encodeToolFrame(*Value::array({}), 1 << 20, &frame);
    EXPECT_FALSE(decodeToolFrameBody(std::span(frame).subspan(4)));
    // A dictionary too, but written as XML; only the binary form is taken.
    const std::string xml = "<plist><dict/></plist>";
    EXPECT_FALSE(decodeToolFrameBody(std::span(reinterpret_cast<const uint8_t*>(xml.data()), xml.size())));
}

} // namespace

namespace {

TEST_F(ToolConnectionTest, AConnectionEndingLeavesTheNextOneOfItsNameAlone) {
    auto first = listen();
    auto second = listen(); // the same name: the path is the second's now
    ASSERT_TRUE(first && second);
    // The first connection still remembers this path, but the file there now has another inode.
    // Removing it by name alone would leave the second listening on a socket that no tool could
    // find.
    first.reset();
    EXPECT_TRUE(fs::exists(second->socketPath()));
    ASSERT_EQ(second->spawn(peer_, {"Daubery test", "ask"}), kStatusOK);
    recorder_.waitForEnd();
    EXPECT_EQ(recorder_.messages(), (std::vector<std::string>{"ask", "got:yes"}));
    second.reset();
    EXPECT_FALSE(fs::exists(folder_.path() / "daubery-connect" / "Daubery test"));
}

} // namespace
