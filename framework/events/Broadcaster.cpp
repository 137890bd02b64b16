/*
 * Carries messages from broadcasters and senders to listeners. A broadcaster calls its listeners
 * directly, while a sender posts to the global message queue. Broadcaster and listener hold plain
 * pointers to each other, kept in step through remember and forget so that either can unhook
 * itself when destroyed. While a broadcast runs, joins and leaves are parked in pending lists, and
 * the outermost BroadcastMessage applies them.
 */
#include "framework/events/CBroadcaster.h"
#include "framework/events/CListener.h"
#include "framework/events/RSender.h"
#include "framework/events/wkMessageQueue.h"

#include <algorithm>

namespace Pictorion {

namespace {
bool contains(const std::vector<CListener*>& list, const CListener* l) {
    return std::find(list.begin(), list.end(), l) != list.end();
}
} // namespace

CBroadcaster::~CBroadcaster() {
    for (CListener* l : listeners_)
        l->forget(this);
    for (CListener* l : pendingAdditions_)
        l->forget(this);
}

bool CBroadcaster::pendingRemoval(const CListener* listener) const {
    return contains(pendingRemovals_, listener);
}

void CBroadcaster::AddListener(CListener* listener) {
    if (!listener) return;
    if (depth_ > 0) {
        if (!contains(listeners_, listener) && !contains(pendingAdditions_, listener))
            pendingAdditions_.push_back(listener);
        auto leaving = std::find(pendingRemovals_.begin(), pendingRemovals_.end(), listener);
        if (leaving != pendingRemovals_.end()) {
            // It left earlier in this broadcast and forgot us then: it stays
            // registered, so it must know this broadcaster again.
            pendingRemovals_.erase(leaving);
            listener->remember(this);
        }
        return;
    }
    if (contains(listeners_, listener)) return;
    listeners_.push_back(listener);
    listener->remember(this);
}

void CBroadcaster::RemoveListener(CListener* listener) {
    if (!listener) return;
    if (depth_ > 0) {
        if (pendingRemoval(listener)) return;
        auto joining = std::find(pendingAdditions_.begin(), pendingAdditions_.end(), listener);
        if (joining != pendingAdditions_.end()) {
            // A pending join was never remembered by the listener, so cancelling it needs no
            // forget.
            pendingAdditions_.erase(joining);
            return;
        }
        if (contains(listeners_, listener)) {
            // The entry stays in listeners_ until the broadcast ends, since erasing it now would
            // shift the indexes deliver is walking.
            pendingRemovals_.push_back(listener);
            listener->forget(this);
        }
        return;
    }
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    listener->forget(this);
}

int CBroadcaster::IndexOfListener(const CListener* listener) const {
    // Entries that are leaving still count towards the position of others: with A and B registered
    // and A leaving, B stays at 1 until the broadcast ends, then becomes 0.
    if (pendingRemoval(listener)) return -1;
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    return it == listeners_.end() ? -1 : int(it - listeners_.begin());
}

// Delivers to the first `count` entries of `to`, skipping listeners that are
// leaving or not listening. Entries are read by index and the list does not
// change during a broadcast, so a listener that is destroyed meanwhile is
// only compared, never called.
void CBroadcaster::deliver(const std::vector<CListener*>& to, size_t count, RMessage& message,
                           int value) {
    for (size_t i = 0; i < count && i < to.size(); ++i) {
        CListener* l = to[i];
        // The order of the two tests matters: a leaving listener may already be destroyed, so its
        // pointer must be ruled out before IsListening is called on it.
        if (pendingRemoval(l) || !l->IsListening()) continue;
        l->ListenToMessage(message, value);
    }
}

void CBroadcaster::BroadcastMessage(RMessage& message, int value) {
    // Read once per call, so disabling the broadcaster from a listener does not stop the delivery
    // under way, only later or nested ones.
    if (!enabled_) return;
    ++depth_;
    deliver(listeners_, listeners_.size(), message, value);
    if (depth_ > 1) {
        // A broadcast from inside one of our own deliveries: the outer one
        // applies the joins and leaves.
        --depth_;
        return;
    }
    // Listeners that joined during the delivery still get this message, the outermost one, even if
    // they joined in a nested broadcast. The swap leaves the pending list free to take further
    // joins made while these are served, and the loop repeats until none are left. depth_ is still
    // 1 here, so those joins and leaves keep being deferred.
    while (!pendingAdditions_.empty()) {
        std::vector<CListener*> working;
        working.swap(pendingAdditions_);
        for (CListener* l : working) {
            listeners_.push_back(l);
            l->remember(this);
        }
        deliver(working, working.size(), message, value);
    }
    depth_ = 0;
    for (CListener* l : pendingRemovals_)
        std::erase(listeners_, l);
    pendingRemovals_.clear();
}

CListener::~CListener() {
    while (!broadcasters_.empty()) {
        CBroadcaster* b = broadcasters_.back();
        // On an idle broadcaster this erases the entry at once; during a broadcast it only marks
        // it as leaving, and the finished broadcast erases it by comparing pointers.
        b->RemoveListener(this);
        // RemoveListener makes us forget it; make sure, whatever its state.
        if (!broadcasters_.empty() && broadcasters_.back() == b) broadcasters_.pop_back();
    }
    wkMessageQueue::Global().DropMessagesTo(this);
}

void CListener::TellListener(RMessage& message, CListener* other) {
    // Calls the other listener directly, so its IsListening state is not consulted, and the value
    // it receives is 0.
    if (other) other->ListenToMessage(message, 0);
}

void CListener::remember(CBroadcaster* broadcaster) {
    if (std::find(broadcasters_.begin(), broadcasters_.end(), broadcaster) == broadcasters_.end())
        broadcasters_.push_back(broadcaster);
}

void CListener::forget(CBroadcaster* broadcaster) {
    std::erase(broadcasters_, broadcaster);
}

RSender::~RSender() {
    // Queued records hold a plain pointer to their sender, so they must not outlive it.
    wkMessageQueue::Global().DropMessagesFrom(this);
}

void RSender::PostToListener(CListener* target, const uint32_t& id, void* data, int16_t value) {
    PostToListenerTagged(target, id, data, value, 0);
}

void RSender::PostToListenerTagged(CListener* target, const uint32_t& id, void* data, int16_t value,
                                   const uint32_t& tag) {
    wkMessageQueue::Global().Post(this, target, id, data, value, tag);
}

void RSender::PostToAll(const uint32_t& id, void* data, int16_t value) {
    PostToListenerTagged(nullptr, id, data, value, 0);
}

void RSender::PostToAllTagged(const uint32_t& id, void* data, int16_t value, const uint32_t& tag) {
    PostToListenerTagged(nullptr, id, data, value, tag);
}

void RSender::PostMessage(RMessage& message) {
    // Overwrites any sender the caller had set, and must come before Post so that the queued
    // record carries it.
    message.sender = this;
    wkMessageQueue::Global().Post(message);
}

} // namespace Pictorion
