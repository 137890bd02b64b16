/*
 * Checks notifications between centres that share one user's runtime folder, over real sockets and
 * files. The fixture points XDG_RUNTIME_DIR at a temporary folder before a centre is opened; the
 * tests then post, turn the shared RunLoop and look at what the observers recorded. Observers hear
 * while the loop turns, so a check that something arrived waits with runUntil, and a check that
 * nothing more arrived calls settle first. The frame and credential tests at the end need no loop
 * and call the free functions directly.
 */
#include "platform/ipc/DistributedNotificationCenter.h"

#include "platform/core/PropertyList.h"
#include "platform/core/tests/ScopedEnv.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace plat;
using namespace std::chrono_literals;

class DistributedNotificationTest : public ::testing::Test {
  protected:
    // Gives up after 5 seconds, so a lost notification fails the test instead of hanging it. The
    // loop also returns on that timeout, so the condition is asked once more to tell the two
    // apart.
    bool runUntil(const std::function<bool()>& done) {
        loop_.runUntil(kDefaultMode, loop_.now() + 5s, done);
        return done();
    }
    // Turns the loop for a moment: whatever was sent has arrived by then.
    void settle() { loop_.runUntil(kDefaultMode, loop_.now() + 100ms, [] { return false; }); }

    plat::testing::TempFolder folder_;
    plat::testing::ScopedEnv runtime_{"XDG_RUNTIME_DIR", folder_.path().c_str()};
    RunLoop loop_{std::make_shared<SteadyClock>()};
};

TEST_F(DistributedNotificationTest, ReachesEveryCentreOfTheUser) {
    auto a = DistributedNotificationCenter::open(loop_);
    auto b = DistributedNotificationCenter::open(loop_);
    ASSERT_TRUE(a && b);
    struct stat info{};
    ASSERT_EQ(::stat((folder_.path() / "daubery-notify").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    std::vector<std::string> seen;
    // An empty object matches any object, while "Daubery" matches only posts that carry it. The
    // first post must therefore reach one observer in each centre and leave the one for "Other"
    // silent.
    a->addObserver("Ping", "", [&](const Notification& n) { seen.push_back("a:" + n.name); });
    b->addObserver("Ping", "Daubery", [&](const Notification& n) {
        seen.push_back("b:" + std::get<std::string>(n.object) + ":" +
                       n.userInfo->get("count")->asUTF8().value_or("?"));
    });
    b->addObserver("Other", "", [&](const Notification& n) { seen.push_back("b:" + n.name); });
    ASSERT_EQ(a->post("Ping", "Daubery", Value::dictionary({{"count", Value::string("3")}})),
              kStatusOK);
    ASSERT_TRUE(runUntil([&] { return seen.size() == 2; }));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"a:Ping", "b:Daubery:3"}));

    seen.clear();
    b->post("Ping", "Someone else");
    ASSERT_TRUE(runUntil([&] { return seen.size() == 1; }));
    // One record already ends the wait above, so the loop turns a little longer to let a wrong
    // delivery to b show up.
    settle();
    EXPECT_EQ(seen, (std::vector<std::string>{"a:Ping"}));
}

TEST_F(DistributedNotificationTest, RefusesAFolderOthersCanReach) {
    fs::path dir = folder_.path() / "daubery-notify";
    fs::create_directory(dir);
    ::chmod(dir.c_str(), 0755);
    Status status = kStatusOK;
    EXPECT_FALSE(DistributedNotificationCenter::open(loop_, &status));
    EXPECT_EQ(status, kStatusPermission);

    fs::remove(dir);
    fs::create_directory(folder_.path() / "elsewhere");
    ::chmod((folder_.path() / "elsewhere").c_str(), 0700);
    // The link leads to a folder with mode 0700, so a check of the target's mode alone would
    // accept it; the link itself has to be the reason to refuse.
    fs::create_directory_symlink(folder_.path() / "elsewhere", dir);
    EXPECT_FALSE(DistributedNotificationCenter::open(loop_, &status));
    EXPECT_EQ(status, kStatusPermission);
}

TEST_F(DistributedNotificationTest, StaleSocketsAreRemoved) {
    auto a = DistributedNotificationCenter::open(loop_);
    fs::path stale;
    // The temporary centre is gone at the end of this statement and takes its socket file with it.
    // The name is then free for the bind below, which would fail with EADDRINUSE if the file were
    // still there.
    stale = DistributedNotificationCenter::open(loop_)->socketPath();
    {
        // A process that died leaves its socket behind.
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, stale.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    // A regular file beside the dead socket shows that posting does not remove whatever it cannot
    // connect to.
    plat::testing::writeText(stale.parent_path() / "note.sock", "not a socket");
    ASSERT_TRUE(fs::exists(stale));
    EXPECT_EQ(a->post("Ping", ""), kStatusOK);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(stale.parent_path() / "note.sock")); // not ours to remove
}

TEST_F(DistributedNotificationTest, MalformedOrOversizedInputIsDropped) {
    auto center = DistributedNotificationCenter::open(loop_);
    int delivered = 0;
    center->addObserver("", "", [&](const Notification&) { ++delivered; });

    EXPECT_EQ(center->post("Big", "", Value::dictionary({{"blob", Value::data(Data(100000, 7))}})),
              kStatusParam);
    EXPECT_EQ(center->post("Bad", "", Value::string("not a dictionary")), kStatusParam);

    // Writes to the centre's socket directly, past the checks in post. MSG_NOSIGNAL gives an error
    // instead of SIGPIPE when the centre has already hung up.
    auto sendRaw = [&](const std::string& bytes) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, center->socketPath().c_str());
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::close(fd);
    };
    sendRaw(std::string("\xFF\xFF\xFF\xFF", 4) + "huge");        // over the cap
    sendRaw(std::string("\0\0\0\x05", 4) + "hello");             // not a property list
    // Declares 64 bytes (0x40) but sends 5 and closes, so the stream ends inside the body.
    sendRaw(std::string("\0\0\0\x40", 4) + "short");             // cut off
    sendRaw(std::string("\0\0\0\x30", 4) +                        // XML, not binary
            "<plist><dict><key>name</key><string>x</string></dict></plist>");
    settle();
    EXPECT_EQ(delivered, 0);
    center->post("Fine", "");
    EXPECT_TRUE(runUntil([&] { return delivered == 1; }));
}

TEST(NotificationFrames, RoundTripAndRefusals) {
    std::vector<uint8_t> frame;
    auto info = Value::dictionary({{"count", Value::integer(3)}});
    ASSERT_EQ(encodeNotificationFrame("Ping", "Daubery", info, &frame), kStatusOK);
    // The length is big-endian and leaves out its own 4 bytes: a header of 0, 0, 1, 2 means a body
    // of 258 bytes in a frame of 262.
    const uint32_t size = (uint32_t{frame[0]} << 24) | (uint32_t{frame[1]} << 16) |
                          (uint32_t{frame[2]} << 8) | frame[3];
    EXPECT_EQ(size, frame.size() - 4);
    auto decoded = decodeNotificationBody(std::span(frame).subspan(4));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->name, "Ping");
    EXPECT_EQ(std::get<std::string>(decoded->object), "Daubery");
    EXPECT_TRUE(valuesEqual(decoded->userInfo, info));

    auto body = [](const ValueRef& v) {
        std::vector<uint8_t> bytes;
        writePropertyList(*v, PropertyListFormat::Binary, &bytes);
        return bytes;
    };
    // In order: no bytes, a root that is no dictionary, a name alone, a name of the wrong type,
    // and an array as userInfo. The last has a proper name and object, so only its userInfo can be
    // to blame.
    const std::vector<uint8_t> refused[] = {
        {},
        body(Value::array()),
        body(Value::dictionary({{"name", Value::string("x")}})),
        body(Value::dictionary({{"name", Value::integer(1)}, {"object", Value::string("")}})),
        body(Value::dictionary({{"name", Value::string("x")},
                                {"object", Value::string("")},
                                {"userInfo", Value::array()}})),
    };
    for (const auto& bytes : refused)
        EXPECT_FALSE(decodeNotificationBody(bytes));
}

TEST(PeerCredentials, SameAndOtherUser) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(peerIsSameUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);

    if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    plat::testing::TempFolder folder;
    ::chmod(folder.path().c_str(), 0777);
    fs::path path = folder.path() / "open.sock";
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::chmod(path.c_str(), 0777);
    // Listening starts before the fork, so the child's connect cannot come too early and be
    // refused.
    ASSERT_EQ(::listen(listener, 1), 0);
    pid_t child = ::fork();
    if (child == 0) {
        // The group goes first, since a process that has given up root may no longer change it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        int ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        char byte;
        // Keeps the child connected while the parent checks its credentials. The parent must close
        // its end before waitpid, or each would wait for the other.
        [[maybe_unused]] ssize_t n = ::read(fd, &byte, 1); // until the parent closes
        ::_exit(ok == 0 ? 0 : 3);
    }
    int fd = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(peerIsSameUser(fd));
    ::close(fd);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::close(listener);
}

} // namespace
