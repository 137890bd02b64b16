/*
 * Runs a program to its end and returns its exit code with the captured standard output. The order
 * matters: spawn, close the parent's write end, drain the pipe, then wait for the child.
 */
#include "platform/print/Spawner.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plat {
namespace {

// Captured output beyond this is read and dropped.
constexpr size_t kMaxOutput = 256 * 1024;

// The environment without locale settings, with LC_ALL=C.
std::vector<std::string> cLocaleEnvironment() {
    // Programs then print untranslated text, which listPrinters() relies on when it looks for a
    // fixed English prefix.
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const char* s = *e;
        if (std::strncmp(s, "LC_", 3) == 0 || std::strncmp(s, "LANG=", 5) == 0 ||
            std::strncmp(s, "LANGUAGE=", 9) == 0)
            continue;
        env.emplace_back(s);
    }
    env.emplace_back("LC_ALL=C");
    return env;
}

// The pointers lead into the given strings, which must outlive the result unchanged. The closing
// null ends the list for posix_spawnp.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    p.reserve(strings.size() + 1);
    for (std::string& s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

class PosixSpawner final : public Spawner {
  public:
    SpawnResult run(const std::vector<std::string>& argv) override {
        SpawnResult result;
        if (argv.empty() || argv[0].empty()) {
            result.status = kStatusParam;
            return result;
        }
        int out[2];
        // Close-on-exec keeps both pipe ends out of the program; the dup2 below gives it the write
        // end as descriptor 1, without that flag.
        if (::pipe2(out, O_CLOEXEC) != 0) {
            result.status = statusFromErrno(errno);
            return result;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

        std::vector<std::string> args = argv;
        std::vector<std::string> env = cLocaleEnvironment();
        std::vector<char*> argp = pointers(args);
        std::vector<char*> envp = pointers(env);
        pid_t pid = 0;
        const int e =
            ::posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argp.data(), envp.data());
        // The parent's write end is closed next; while it stayed open, the read loop would never
        // see end of file.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // posix_spawnp returns the error number itself rather than setting errno.
        if (e != 0) {
            ::close(out[0]);
            result.status = e == ENOENT ? kStatusFileNotFound : statusFromErrno(e);
            return result;
        }
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            // Reading goes on past the limit so the child cannot block on a full pipe. With 262000
            // bytes stored, a 4096 byte read adds only the last 144.
            const size_t room = kMaxOutput - std::min(kMaxOutput, result.output.size());
            result.output.append(buffer, std::min(size_t(n), room));
        }
        ::close(out[0]);
        int wstatus = 0;
        // Reaps the child so no zombie remains; a wait interrupted by a signal is repeated.
        while (::waitpid(pid, &wstatus, 0) < 0) {
            if (errno != EINTR) {
                result.status = statusFromErrno(errno);
                return result;
            }
        }
        // posix_spawnp reports a program that could not be executed as exit 127.
        if (WIFEXITED(wstatus)) result.exitCode = WEXITSTATUS(wstatus);
        // A program that itself exits with 127 is reported the same way. One killed by a signal
        // leaves exitCode at its initial value.
        if (result.exitCode == 127) result.status = kStatusFileNotFound;
        return result;
    }
};

} // namespace

// Created on first use and shared by all callers; it has no state of its own.
Spawner& systemSpawner() {
    static PosixSpawner spawner;
    return spawner;
}

} // namespace plat
