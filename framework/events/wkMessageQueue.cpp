#include "framework/events/wkMessageQueue.h"
#include "framework/events/CBroadcaster.h"
#include "framework/events/CListener.h"
#include "framework/events/RSender.h"
#include "framework/events/wkDispatcher.h"

#include <atomic>

namespace Pictorion {

void wkMessageQueue::List::append(Node* n) {
    n->next = nullptr;
    if (tail) {
        tail->next = n;
    } else {
        head = n;
    }
    tail = n;
    ++count;
}

wkMessageQueue::Node* wkMessageQueue::List::takeFirst() {
    Node* n = head;
    if (!n) return nullptr;
    head = n->next;
    if (!head) tail = nullptr;
    n->next = nullptr;
    --count;
    return n;
}

wkMessageQueue::wkMessageQueue(uint16_t spareCount) {
    nodes_.reserve(spareCount);
    for (uint16_t i = 0; i < spareCount; ++i) {
        nodes_.push_back(std::make_unique<Node>());
        recycled_.append(nodes_.back().get());
    }
}

wkMessageQueue::~wkMessageQueue() {
    std::lock_guard lock(lock_);
    pending_ = List();
    recycled_ = List();
    nodes_.clear();
}

wkMessageQueue& wkMessageQueue::Global() {
    // Never destroyed: static listeners and senders reach it at exit.
    static wkMessageQueue* queue = new wkMessageQueue(32);
    return *queue;
}

void wkMessageQueue::Post(const RMessage& message) {
    std::lock_guard lock(lock_);
    Node* node = recycled_.takeFirst();
    if (!node) {
        nodes_.push_back(std::make_unique<Node>());
        node = nodes_.back().get();
    }
    if (&node->message != &message) node->message = message;
    pending_.append(node);
}

bool wkMessageQueue::Pop(RMessage& out) {
    // What the caller's record kept alive is released outside the lock.
    std::shared_ptr<void> previous = std::move(out.owned);
    std::lock_guard lock(lock_);
    Node* node = pending_.takeFirst();
    if (!node) return false;
    out = std::move(node->message);
    node->message.owned.reset();
    recycled_.append(node);
    return true;
}

// Moves the matching records to the spare list and releases the blocks
// they kept alive after unlocking, since freeing one may post again.
template <class Match> void wkMessageQueue::drop(Match match) {
    std::vector<std::shared_ptr<void>> released;
    std::lock_guard lock(lock_);
    List kept;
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
