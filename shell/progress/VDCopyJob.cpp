/*
 * Runs a copy function on one worker thread and hands its progress to another thread through a
 * queue under a mutex. The worker stores its status, posts the finished message and sets the done
 * flag, in that order, and the taking side relies on it. A job runs once; Join may be called
 * repeatedly, but not from the worker.
 */
#include "shell/progress/VDCopyJob.h"

#include "documents/files/CopyObjectRecursive.h"
#include "platform/core/Log.h"

#include <exception>
#include <system_error>

namespace Pictorion {

namespace {

// The item callback: a non-zero item status stops the copy, else one item
// is reported.
int32_t reportItem(const CopyObjectItem&, int32_t status, void* data) {
    // The pointer is the item function that copyTree passed in; it has to live until the copy call
    // returns.
    auto* item = static_cast<const std::function<int32_t(int32_t)>*>(data);
    return (*item)(status);
}

std::atomic<int64_t> gItemPauseMs{0};

int32_t copyTree(VDCopyJob& job, const std::function<int32_t(int32_t)>& item) {
    return CopyObjectRecursive(job.source, job.destination, reportItem,
                               const_cast<std::function<int32_t(int32_t)>*>(&item),
                               job.name.empty() ? nullptr : job.name.c_str(), nullptr);
}

} // namespace

VDCopyJob::VDCopyJob() : copy_(copyTree) {}

void VDCopyJob::SetItemPause(std::chrono::milliseconds pause) {
    gItemPauseMs.store(pause.count(), std::memory_order_relaxed);
}

VDCopyJob::~VDCopyJob() {
    // Destroying a std::thread that is still joinable ends the program.
    Join();
}

bool VDCopyJob::Start() {
    // A worker that has ended stays joinable until Join; after that the done flag refuses a second
    // start.
    if (worker_.joinable() || IsDone()) return false;
    try {
        worker_ = std::thread([this] { Run(); });
    } catch (const std::system_error& e) {
        plat::logf(plat::LogLevel::Error, "the copy's worker cannot start: %s", e.what());
        return false;
    }
    return true;
}

void VDCopyJob::Run() {
    // Holds the failure from the start, so an exception leaves -1 as the outcome.
    int32_t status = kCopyWorkerFailed;
    try {
        status = copy_(*this, [this](int32_t itemStatus) -> int32_t {
            // A failed item stops the copy and posts no message, so it does not count as progress.
            if (itemStatus != 0) return 1;
            Post(kCopyMessageItem);
            if (const int64_t pause = gItemPauseMs.load(std::memory_order_relaxed))
                std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            return 0;
        });
    } catch (const std::exception& e) {
        plat::logf(plat::LogLevel::Error, "the copy's worker failed: %s", e.what());
    } catch (...) {
        plat::logf(plat::LogLevel::Error, "the copy's worker failed");
    }
    // Stored before the message and the flag, so whoever sees either of them reads the final
    // status.
    status_.store(status, std::memory_order_release);
    Post(kCopyMessageFinished);
    done_.store(true, std::memory_order_release);
}

void VDCopyJob::Post(int32_t message) {
    std::lock_guard guard(lock_);
    queue_.push_back(message);
}

std::vector<int32_t> VDCopyJob::TakeMessages() {
    std::lock_guard guard(lock_);
    // The messages are copied out under the lock and handled without it, so the worker can go on
    // posting meanwhile.
    std::vector<int32_t> out(queue_.begin(), queue_.end());
    queue_.clear();
    return out;
}

void VDCopyJob::Join() {
    if (worker_.joinable()) worker_.join();
}

bool TakeCopyMessages(VDCopyJob& job, const std::function<void()>& onItem) {
    // Read before the messages, so that none posted before the worker ended
    // is missed.
    const bool done = job.IsDone();
    for (int32_t message : job.TakeMessages()) {
        // A batch of 1, 1, 2 calls onItem twice and then answers true.
        if (message == kCopyMessageFinished) return true;
        if (message == kCopyMessageItem && onItem) onItem();
    }
    // Also true when an earlier call already took the finished message.
    return done;
}

void WaitForCopy(VDCopyJob& job, const std::function<void()>& onItem,
                 const std::function<void()>& step) {
    while (!TakeCopyMessages(job, onItem))
        if (step) step();
}

} // namespace Pictorion
