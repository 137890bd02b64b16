#pragma once
// The copy job of the copy-progress dialog: a folder tree copied into a
// folder on a worker thread, which reports to the main thread through an
// in-process queue: message 1 for each item, 2 when the copy finished. The
// job's done flag is set however the worker ends (a failure or an exception
// too), so that a waiter never depends on the last message arriving.

#include "framework/files/filePath.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Pictorion {

enum : int32_t {
    kCopyMessageItem = 1,     // one item copied
    kCopyMessageFinished = 2, // the copy finished; its status is in the job
};

// The status of a worker that ended by an exception.
constexpr int32_t kCopyWorkerFailed = -1;

class VDCopyJob {
  public:
    // The copy the worker runs: answers a status; calls `item` with each
    // item's status (a non-zero answer stops the copy). The default is
    // CopyObjectRecursive of the source into the destination.
    using CopyFunction =
        std::function<int32_t(VDCopyJob& job, const std::function<int32_t(int32_t)>& item)>;

    VDCopyJob();
    // Waits for the worker.
    ~VDCopyJob();
    VDCopyJob(const VDCopyJob&) = delete;
    VDCopyJob& operator=(const VDCopyJob&) = delete;

    fileSpec source;
    fileSpec destination;
    // The copy's name in the destination; empty for the source's own.
    std::string name;

    void SetCopyFunction(CopyFunction copy) { copy_ = std::move(copy); }
    // Starts the worker; false when one ran already or it cannot start.
    bool Start();
    // The messages posted since the last call, oldest first.
    std::vector<int32_t> TakeMessages();
    // The worker has ended; its status is final.
    bool IsDone() const { return done_.load(std::memory_order_acquire); }
    // Waits for the worker to end.
    void Join();
    // The copy's status: 0 while it runs or when it succeeded.
    int32_t Status() const { return status_.load(std::memory_order_acquire); }
    // The status of a job that never ran: it stays what the caller sets.
    void SetStatus(int32_t status) { status_.store(status, std::memory_order_release); }

    // Posts a message (any thread).
    void Post(int32_t message);

    // A pause of the worker after each item, for tests that watch a copy
    // in a window (0, the default, for none).
    static void SetItemPause(std::chrono::milliseconds pause);

  private:
    void Run();

    CopyFunction copy_;
    std::mutex lock_;
    std::deque<int32_t> queue_;
    std::atomic<bool> done_{false};
    std::atomic<int32_t> status_{0};
    std::thread worker_;
};

// Takes the job's messages, calling `onItem` for each item; true once the
// copy has finished (its finished message came, or the worker is done and
// every message it left was taken).
bool TakeCopyMessages(VDCopyJob& job, const std::function<void()>& onItem);

// The main thread's wait for a started job: each item message calls
// `onItem`; between the messages `step` runs (it handles events and turns
// the spinner, waiting a little). Ends on the finished message, or once the
// worker is done and every message it left was taken.
void WaitForCopy(VDCopyJob& job, const std::function<void()>& onItem,
                 const std::function<void()>& step);

} // namespace Pictorion
