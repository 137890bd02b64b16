// The message queue: post and dispatch, nanoseconds per message, with one
// thread and with eight posting threads, each measured beside a plain
// mutex-and-deque queue in the same iteration; "ratio" is queue / baseline.

#include "framework/events/CListener.h"
#include "framework/events/RSender.h"
#include "framework/events/wkDispatcher.h"
#include "framework/events/wkMessageQueue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Pictorion::RMessage;
using Steady = std::chrono::steady_clock;

struct Counter : Pictorion::CListener {
    std::atomic<int64_t> count{0};
    void ListenToMessage(RMessage&, int) override { count.fetch_add(1, std::memory_order_relaxed); }
};

// The reference: a mutex, a deque of records, delivery by a virtual call.
struct Baseline {
    std::mutex lock;
    std::deque<RMessage> pending;
    void post(const RMessage& m) {
        std::lock_guard g(lock);
        pending.push_back(m);
    }
    void drain() {
        for (;;) {
            RMessage m;
            {
                std::lock_guard g(lock);
                if (pending.empty()) return;
                m = std::move(pending.front());
                pending.pop_front();
            }
            m.target->ListenToMessage(m, 0);
        }
    }
};

// Posts `total` messages from `posters` threads (the calling thread when 1)
// while the calling thread drains; the time taken.
template <class Post, class Drain>
double run(int posters, int64_t total, Counter& counter, Post post, Drain drain) {
    counter.count = 0;
    const auto start = Steady::now();
    if (posters == 1) {
        for (int64_t i = 0; i < total; ++i)
            post(i);
        drain();
    } else {
        std::vector<std::thread> threads;
        const int64_t each = total / posters;
        for (int t = 0; t < posters; ++t)
            threads.emplace_back([&, t] {
                for (int64_t i = 0; i < each; ++i)
                    post(t * each + i);
            });
        while (counter.count.load(std::memory_order_relaxed) < each * posters)
            drain();
        for (auto& th : threads)
            th.join();
    }
    return std::chrono::duration<double>(Steady::now() - start).count();
}

void PostAndDispatch(benchmark::State& state) {
    const int posters = int(state.range(0));
    const int64_t total = 8192;
    Pictorion::RSender sender(1);
    Counter counter;
    Baseline baseline;
    double queueSeconds = 0, baseSeconds = 0;
    for (auto _ : state) {
        const double q = run(
            posters, total, counter,
            [&](int64_t i) { sender.PostToListener(&counter, uint32_t(i), nullptr, 0); },
            [] { Pictorion::wkDispatcher::DispatchPending(); });
        const double b = run(
            posters, total, counter,
            [&](int64_t i) {
                RMessage m(uint32_t(i), nullptr, 0);
                m.target = &counter;
                baseline.post(m);
            },
            [&] { baseline.drain(); });
        queueSeconds += q;
        baseSeconds += b;
        state.SetIterationTime(q);
    }
    const double messages = double(total) * double(state.iterations());
    state.counters["ns_per_msg"] = queueSeconds * 1e9 / messages;
    state.counters["baseline_ns_per_msg"] = baseSeconds * 1e9 / messages;
    state.counters["ratio"] = baseSeconds > 0 ? queueSeconds / baseSeconds : 0;
    state.SetItemsProcessed(int64_t(messages));
}

BENCHMARK(PostAndDispatch)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
