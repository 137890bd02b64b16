#pragma once
// The process's one update checker behind CFUCheckForUpdates.

#include "platform/core/Value.h"
#include "platform/core/notify/RunLoopQueue.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/net/HttpReadStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class RUpdater {
  public:
    // Made on first use, destroyed at exit.
    static RUpdater& shared();
    virtual ~RUpdater();

    int check(const std::string& address, const std::string& object);
    void terminate();

    // Time-outs, replaceable by tests.
    plat::Clock::Micros firstTimeout{std::chrono::seconds(10)};
    plat::Clock::Micros readTimeout{std::chrono::seconds(50)};
    std::chrono::milliseconds reachabilityTimeout{5000};
    // Only https, or http to this machine's loopback, is fetched.
    static bool isAllowedAddress(const std::string& address);
    // When the time-out fires next (clock time), or nothing.
    std::optional<plat::Clock::Micros> timeoutDeadline() const;

  private:
    RUpdater();
    static bool reachable(const std::string& address, std::chrono::milliseconds timeout);
    void onReachability(uint64_t generation, bool reachable);
    void startRequest();
    void onStreamEvent(plat::HttpReadStream::Event event);
    void armTimeout(plat::Clock::Micros after);
    void parse();
    void finish();
    void stopStream();
    void post(const char* name, plat::ValueRef userInfo = nullptr);

    std::shared_ptr<plat::RunLoopTimer> timer_;
    std::unique_ptr<plat::HttpReadStream> stream_;
    bool completed_ = false;
    std::string object_;
    std::string address_;
    std::thread worker_;
    std::unique_ptr<plat::RunLoopQueue> queue_;
    std::vector<uint8_t> answer_;
    uint64_t generation_ = 0; // which check a worker's answer belongs to
    bool testing_ = false;    // a worker's answer is awaited
};
