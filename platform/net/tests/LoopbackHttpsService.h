#pragma once
// The tests' HTTPS service: python3 serving a table of answers on a free
// loopback port over TLS with the fixtures' self-signed certificate, which
// the requests trust explicitly through their CA file (checks stay on).
// Started by the constructor, killed and reaped by the destructor.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

extern char** environ;

namespace plat::testing {

class LoopbackHttpsService {
  public:
    explicit LoopbackHttpsService(const std::string& fixtures = DAUBERY_TEST_FIXTURES) {
        certificate_ = fixtures + "/loopback-cert.pem";
        const std::string script = fixtures + "/loopback_https_server.py";
        const std::string key = fixtures + "/loopback-key.pem";
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string python = "python3";
        char* argv[] = {python.data(), const_cast<char*>(script.c_str()),
                        certificate_.data(), const_cast<char*>(key.c_str()), nullptr};
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // The first line is the port; it comes once the socket listens.
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        port_ = line.empty() ? 0 : std::stoi(line);
    }
    ~LoopbackHttpsService() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    LoopbackHttpsService(const LoopbackHttpsService&) = delete;
    LoopbackHttpsService& operator=(const LoopbackHttpsService&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    const std::string& certificate() const { return certificate_; }
    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string certificate_;
};

} // namespace plat::testing
