/*
 * Hands addresses, files, folders and new mails to the desktop by starting `xdg-open` or
 * `xdg-email` with an argument vector. The open and send calls check their input, copy the
 * installed spawner under gSpawnerLock and call that copy, or the real spawner when none is
 * installed. Both real spawners return once the child has started and leave a detached thread to
 * collect its exit. The mail one also posts the exit status to the main run loop, so that loop
 * must run for the callback to arrive.
 */
#include "platform/launch/Launcher.h"

#include "platform/core/notify/RunLoopQueue.h"

#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <filesystem>
#include <cerrno>
#include <mutex>
#include <thread>

extern char** environ;

namespace plat {
namespace {

// Guards gSpawner and gMailSpawner; held just long enough to set or copy one, never while a
// spawner runs.
std::mutex gSpawnerLock;
LaunchSpawner gSpawner; // empty: the real one

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Collects the exit of a detached child on a thread of its own, so that it
// leaves no zombie and the process's SIGCHLD stays as it was (ignoring it
// would make every waitpid elsewhere in the program fail).
void reapLater(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

Status spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return kStatusParam;
    // The pointers borrow the strings of argv, which outlive the spawn call, and the list must end
    // in a null pointer.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    // posix_spawnp returns the error number instead of setting errno.
    if (rc == ENOENT) return kStatusFileNotFound;
    if (rc != 0) return kStatusIO;
    reapLater(pid);
    return kStatusOK;
}

void setSpawner(LaunchSpawner spawner) {
    std::lock_guard<std::mutex> lock(gSpawnerLock);
    gSpawner = std::move(spawner);
}

bool isOpenableURL(std::string_view url) {
    static constexpr std::array<std::string_view, 3> kSchemes = {"http://", "https://", "mailto:"};
    bool known = false;
    for (std::string_view scheme : kSchemes)
        if (startsWithNoCase(url, scheme) && url.size() > scheme.size()) known = true;
    if (!known) return false;
    // As unsigned char, bytes from 0x80 up pass, so unescaped UTF-8 is accepted; as signed char
    // they would be negative and refused.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

namespace {

Status spawnOpener(std::string argument) {
    std::vector<std::string> argv = {"xdg-open", std::move(argument)};
    LaunchSpawner spawner;
    {
        std::lock_guard<std::mutex> lock(gSpawnerLock);
        // Copied so that the call below runs unlocked: a spawner may itself call setSpawner
        // without deadlocking.
        spawner = gSpawner;
    }
    return spawner ? spawner(argv) : spawnDetached(argv);
}

} // namespace

Status openURL(std::string_view url) {
    if (!isOpenableURL(url)) return kStatusParam;
    return spawnOpener(std::string(url));
}

Status openPath(const std::string& path) {
    // An embedded NUL is refused because the argument travels as a C string and would end there.
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return kStatusParam;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return kStatusFileNotFound;
    return spawnOpener(path);
}

Status openFolder(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return kStatusParam;
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) return kStatusFileNotFound;
    return spawnOpener(path);
}

namespace {

MailSpawner gMailSpawner; // empty: the real one, under gSpawnerLock

// Work from the reapers for the main loop; never destroyed, as reapers may
// still post while the process ends.
RunLoopQueue& mainQueue() {
    static RunLoopQueue* queue = new RunLoopQueue(RunLoop::main());
    return *queue;
}

// When the start fails, the status says so and `ended` is not called; otherwise it runs from the
// main loop, not on the waiting thread.
Status spawnWaited(const std::vector<std::string>& argv, MailEnded ended) {
    if (argv.empty() || argv[0].empty()) return kStatusParam;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc == ENOENT) return kStatusFileNotFound;
    if (rc != 0) return kStatusIO;
    RunLoopQueue& queue = mainQueue();
    std::thread([pid, ended = std::move(ended), &queue] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A program that exits with 3 gives 3; one killed by a signal has no exit status and gives
        // 128.
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        if (ended) queue.post([ended, code] { ended(code); });
    }).detach();
    return kStatusOK;
}

} // namespace

void setMailSpawner(MailSpawner spawner) {
    std::lock_guard<std::mutex> lock(gSpawnerLock);
    gMailSpawner = std::move(spawner);
}

Status sendMail(const std::string& subject, const std::string& path, MailEnded ended) {
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos ||
        subject.find('\0') != std::string::npos)
        return kStatusParam;
    std::vector<std::string> argv = {"xdg-email", "--utf8", "--subject", subject, "--attach", path};
    MailSpawner spawner;
    {
        std::lock_guard<std::mutex> lock(gSpawnerLock);
        spawner = gMailSpawner;
    }
    return spawner ? spawner(argv, std::move(ended)) : spawnWaited(argv, std::move(ended));
}

} // namespace plat
