/*
 * Stores posted messages in order and delivers them when the dispatcher drains the queue. Records
 * move between a pending list and a spare list under one mutex, while the deque owns them all, so
 * a record is reused rather than freed after delivery. Pop moves a message out before it is
 * delivered, so listeners run without the lock and may post or drop messages themselves.
 */
#include "framework/events/wkMessageQueue.h"
#include "framework/events/CBroadcaster.h"
#include "framework/events/CListener.h"
#include "framework/events/RSender.h"
#include "framework/events/wkDispatcher.h"

#include <atomic>

namespace Pictorion {

wkMessageQueue::wkMessageQueue(uint16_t spareCount) {
    for (uint16_t i = 0; i < spareCount; ++i)
        recycled_.append(&nodes_.emplace_back());
}

wkMessageQueue::~wkMessageQueue() {
    // The lists hold plain pointers into nodes_, so they are emptied before the nodes go.
    std::lock_guard lock(lock_);
    pending_ = List();
    recycled_ = List();
    nodes_.clear();
}

RMessage& wkMessageQueue::appendRecord() {
    Node* node = recycled_.takeFirst();
    // Growing a deque at its end leaves existing elements in place, so linked pointers stay valid.
    // With 32 spares, a 33rd pending message adds a node that later joins the spares.
    if (!node) node = &nodes_.emplace_back();
    pending_.append(node);
    return node->message;
}

void wkMessageQueue::Post(const RMessage& message) {
    std::lock_guard lock(lock_);
    RMessage& record = appendRecord();
    if (&record != &message) record = message;
}

void wkMessageQueue::Post(RSender* sender, CListener* target, uint32_t id, void* data,
                          int16_t value, uint32_t tag) {
    std::lock_guard lock(lock_);
    RMessage& record = appendRecord();
    record = RMessage(id, data, value);
    record.tag = tag;
    record.sender = sender;
    record.target = target;
}

void wkMessageQueue::Post(RMessage&& message) {
    std::lock_guard lock(lock_);
    RMessage& record = appendRecord();
    if (&record != &message) record = std::move(message);
}

bool wkMessageQueue::Pop(RMessage& out) {
    // What the caller's record kept alive is released outside the lock.
    std::shared_ptr<void> previous;
    // Declared before the lock guard, `previous` is destroyed after it, so a destructor that posts
    // does not deadlock. An empty queue still costs the caller's record its owned block.
    if (out.owned) previous = std::move(out.owned);
    std::lock_guard lock(lock_);
    Node* node = pending_.takeFirst();
    if (!node) return false;
    out = std::move(node->message);   // leaves the record's block released
    recycled_.append(node);
    return true;
}

// Moves the matching records to the spare list and releases the blocks
// they kept alive after unlocking, since freeing one may post again.
template <class Match> void wkMessageQueue::drop(Match match) {
    std::vector<std::shared_ptr<void>> released;
    std::lock_guard lock(lock_);
    List kept;
    // Takes the whole pending list apart and relinks the survivors in their old order.
    while (Node* node = pending_.takeFirst()) {
        if (match(node->message)) {
            if (node->message.owned) released.push_back(std::move(node->message.owned));
            recycled_.append(node);
        } else {
            kept.append(node);
        }
    }
    pending_ = kept;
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
    return pending_.count;
}

size_t wkMessageQueue::SpareCount() const {
    std::lock_guard lock(lock_);
    return recycled_.count;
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
    // The hook runs only when the first Pop finds nothing; a drain that delivered something ends
    // without it.
    if (!queue.Pop(message)) {
        if (auto hook = emptyQueueHook.load()) hook();
        return;
    }
    do {
        // A target takes precedence over the sender's broadcast; a message with neither is
        // discarded.
        if (message.target) {
            message.target->ListenToMessage(message, 0);
        } else if (message.sender) {
            message.sender->BroadcastMessage(message, 0);
        }
        // The next Pop overwrites every field and releases what the record
        // kept alive.
    } while (queue.Pop(message));
}

} // namespace Pictorion
