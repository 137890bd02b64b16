#include "platform/launch/Launcher.h"

#include "platform/core/runloop/RunLoop.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace plat {
namespace {

class LauncherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setSpawner([this](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            return kStatusOK;
        });
    }
    void TearDown() override { setSpawner(nullptr); }
    std::vector<std::vector<std::string>> calls;
};

TEST_F(LauncherTest, OpensAcceptedAddressesAsOneArgument) {
    for (const char* url :
         {"http://example.org/a?b=c&d", "HTTPS://example.org/", "mailto:kid@example.org"}) {
        calls.clear();
        EXPECT_EQ(openURL(url), kStatusOK) << url;
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", url}));
    }
}

TEST_F(LauncherTest, RefusesOtherSchemesAndControlCharacters) {
    for (const char* url :
         {"", "file:///etc/passwd", "javascript:alert(1)", "http://", "mailto:", "ftp://x",
          "http://a b", "http://a\nb", "--help", "-http://x", "http://x\x7f"}) {
        EXPECT_EQ(openURL(url), kStatusParam) << url;
    }
    EXPECT_TRUE(calls.empty());
}

// A file is opened by its absolute path as one argument; a relative path,
// one that reads as an option and a missing file are refused.
TEST_F(LauncherTest, OpensAnExistingFileByItsAbsolutePath) {
    char name[] = "/tmp/daubery-launch-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string path = name;
    EXPECT_EQ(openPath(path), kStatusOK);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", path}));
    calls.clear();
    EXPECT_EQ(openPath("tmp/guide.pdf"), kStatusParam);
    EXPECT_EQ(openPath("--help"), kStatusParam);
    EXPECT_EQ(openPath(""), kStatusParam);
    EXPECT_EQ(openPath("/tmp"), kStatusFileNotFound);
    unlink(name);
    EXPECT_EQ(openPath(path), kStatusFileNotFound);
    EXPECT_TRUE(calls.empty());
}

TEST_F(LauncherTest, FoldersOpenOnlyWhenTheyAreFolders) {
    EXPECT_EQ(openFolder("/tmp"), kStatusOK);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", "/tmp"}));
    calls.clear();
    EXPECT_EQ(openFolder("tmp"), kStatusParam);
    EXPECT_EQ(openFolder("/etc/hostname"), kStatusFileNotFound);
    EXPECT_EQ(openFolder("/no/such/folder"), kStatusFileNotFound);
    EXPECT_TRUE(calls.empty());
}

TEST_F(LauncherTest, SpawnerStatusIsReturned) {
    setSpawner([](const std::vector<std::string>&) { return kStatusFileNotFound; });
    EXPECT_EQ(openURL("https://example.org"), kStatusFileNotFound);
}

TEST(SpawnDetached, MissingProgramAndEmptyVector) {
    EXPECT_EQ(spawnDetached({}), kStatusParam);
    EXPECT_EQ(spawnDetached({"daubery-no-such-program-anywhere"}), kStatusFileNotFound);
    EXPECT_EQ(spawnDetached({"true"}), kStatusOK);
}

// A detached child leaves the exits of the program's other children to them:
// a child started afterwards is still waited for with its exit status.
TEST(SpawnDetached, OtherChildrenCanStillBeWaitedFor) {
    ASSERT_EQ(spawnDetached({"true"}), kStatusOK);
    char* argv[] = {const_cast<char*>("false"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "false", nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// The mail program gets the subject and the attachment as arguments of
// their own, whatever characters they hold.
TEST(SendMail, SubjectAndAttachmentAreArgumentsOfTheirOwn) {
    std::vector<std::string> seen;
    setMailSpawner([&](const std::vector<std::string>& argv, MailEnded) {
        seen = argv;
        return kStatusOK;
    });
    EXPECT_EQ(sendMail("My \"picture\"; rm -rf ~", "/tmp/a b/$(x).jpg", nullptr), kStatusOK);
    EXPECT_EQ(seen, (std::vector<std::string>{"xdg-email", "--utf8", "--subject",
                                              "My \"picture\"; rm -rf ~", "--attach",
                                              "/tmp/a b/$(x).jpg"}));
    // A relative path could read as an option.
    seen.clear();
    EXPECT_EQ(sendMail("s", "--help", nullptr), kStatusParam);
    EXPECT_TRUE(seen.empty());
    setMailSpawner(nullptr);
}

// The real spawner: no mail program on the path fails at once; one that
// ends with a status reports it on the main loop.
TEST(SendMail, TheRealSpawnerReportsAMissingProgramAndTheExitStatus) {
    namespace fs = std::filesystem;
    const fs::path bin = fs::temp_directory_path() / ("daubery-mail-" + std::to_string(::getpid()));
    fs::create_directories(bin);
    const char* saved = std::getenv("PATH");
    const std::string savedPath = saved ? saved : "";
    ::setenv("PATH", bin.c_str(), 1);
    EXPECT_EQ(sendMail("s", "/tmp/x.jpg", nullptr), kStatusFileNotFound);

    {
        std::ofstream script(bin / "xdg-email");
        script << "#!/bin/sh\nexit 3\n";
    }
    fs::permissions(bin / "xdg-email", fs::perms::owner_all);
    std::optional<int> ended;
    EXPECT_EQ(sendMail("s", "/tmp/x.jpg", [&](int status) { ended = status; }), kStatusOK);
    const auto deadline = RunLoop::main().now() + std::chrono::seconds(20);
    RunLoop::main().runUntil(kDefaultMode, deadline, [&] { return ended.has_value(); });
    EXPECT_EQ(ended, 3);
    ::setenv("PATH", savedPath.c_str(), 1);
    fs::remove_all(bin);
}

} // namespace
} // namespace plat
