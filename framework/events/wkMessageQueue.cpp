#include "framework/events/wkMessageQueue.h"
#include "framework/events/CBroadcaster.h"
#include "framework/events/CListener.h"
#include "framework/events/RSender.h"
#include "framework/events/wkDispatcher.h"

#include <atomic>

namespace Pictorion {

wkMessageQueue::wkMessageQueue(uint16_t spareCount) {
    records_.reserve(spareCount);
    for (uint16_t i = 0; i < spareCount; ++i) {
        records_.push_back(std::make_unique<RMessage>());
        recycled_.push_back(records_.back().get());
    }
}

wkMessageQueue::~wkMessageQueue() {
    std::lock_guard lock(lock_);
    pending_.clear();
    recycled_.clear();
    records_.clear();
}

wkMessageQueue& wkMessageQueue::Global() {
    // Never destroyed: static listeners and senders reach it at exit.
    static wkMessageQueue* queue = new wkMessageQueue(32);
    return *queue;
}

void wkMessageQueue::Post(const RMessage& message) {
    std::lock_guard lock(lock_);
    RMessage* record;
    if (recycled_.empty()) {
        records_.push_back(std::make_unique<RMessage>());
        record = records_.back().get();
    } else {
        record = recycled_.front();
        recycled_.pop_front();
    }
    pending_.push_back(record);
    if (record != &message) *record = message;
}

bool wkMessageQueue::Pop(RMessage& out) {
    // What the caller's record kept alive is released outside the lock.
    std::shared_ptr<void> previous = std::move(out.owned);
    {
        std::lock_guard lock(lock_);
        if (pending_.empty()) return false;
        RMessage* record = pending_.front();
        pending_.pop_front();
        out = std::move(*record);
        record->owned.reset();
        recycled_.push_back(record);
    }
    return true;
}

// Moves the matching records to the spare list and releases the blocks
// they kept alive after unlocking, since freeing one may post again.
template <class Match> void wkMessageQueue::drop(Match match) {
    std::vector<std::shared_ptr<void>> released;
    {
        std::lock_guard lock(lock_);
        std::deque<RMessage*> kept;
        for (RMessage* record : pending_) {
            if (match(*record)) {
                if (record->owned) released.push_back(std::move(record->owned));
                record->owned.reset();
                recycled_.push_back(record);
            } else {
                kept.push_back(record);
            }
        }
        pending_.swap(kept);
    }
}

void wkMessageQueue::DropMessagesOf(const CListener* listener, const RSender* sender) {
    drop([&](const RMessage& m) { return m.sender == sender || m.target == listener; });
}

void wkMessageQueue::DropMessagesFrom(const RSender* sender) {
    drop([&](const RMessage& m) { return m.sender == sender; });
}

void wkMessageQueue::DropMessagesTo(const CListener* listener) {
    drop([&](const RMessage& m) { return m.target == listener; });
}

size_t wkMessageQueue::PendingCount() const {
    std::lock_guard lock(lock_);
    return pending_.size();
}

size_t wkMessageQueue::SpareCount() const {
    std::lock_guard lock(lock_);
    return recycled_.size();
}

namespace {
std::atomic<wkDispatcher::EmptyQueueHook> emptyQueueHook{nullptr};
}

wkDispatcher::EmptyQueueHook wkDispatcher::SetEmptyQueueHook(EmptyQueueHook hook) {
    return emptyQueueHook.exchange(hook);
}

void wkDispatcher::DispatchPending() {
    wkMessageQueue& queue = wkMessageQueue::Global();
    RMessage message;
    if (!queue.Pop(message)) {
        if (auto hook = emptyQueueHook.load()) hook();
        return;
    }
    do {
        if (message.target) {
            message.target->ListenToMessage(message, 0);
        } else if (message.sender) {
            message.sender->BroadcastMessage(message, 0);
        }
        message.Reset();
    } while (queue.Pop(message));
}

} // namespace Pictorion
