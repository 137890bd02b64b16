#pragma once
// The one global message queue: any thread posts, the main thread drains it
// through wkDispatcher::DispatchPending.

#include "framework/events/RMessage.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace Pictorion {

class wkMessageQueue {
  public:
    explicit wkMessageQueue(uint16_t spareCount);
    wkMessageQueue(const wkMessageQueue&) = delete;
    wkMessageQueue& operator=(const wkMessageQueue&) = delete;
    virtual ~wkMessageQueue();

    // The global queue, made with 32 spare records; it lives until the
    // process ends, so that listeners destroyed at exit can still reach it.
    static wkMessageQueue& Global() {
        static wkMessageQueue* queue = new wkMessageQueue(32);
        return *queue;
    }

    // Copies the record to the end of the queue. Any thread.
    void Post(const RMessage& message);
    // The same, taking over what the record holds.
    void Post(RMessage&& message);
    // Posts a new record with these fields (the others as a new record has
    // them) without building it first: what senders post.
    void Post(RSender* sender, CListener* target, uint32_t id, void* data, int16_t value,
              uint32_t tag);
    // Takes a copy of the oldest record out of the queue; false when empty.
    // The copy is the caller's, so later posts cannot change it.
    bool Pop(RMessage& out);
    // Drops every record whose sender is `sender` or whose target is
    // `listener`; a null listener matches every record without a target.
    void DropMessagesOf(const CListener* listener, const RSender* sender);
    // Drops every record posted by `sender`.
    void DropMessagesFrom(const RSender* sender);
    // Drops every record addressed to `listener`.
    void DropMessagesTo(const CListener* listener);

    size_t PendingCount() const;
    size_t SpareCount() const;

  private:
    // A record and its link in whichever list holds it.
    struct Node {
        RMessage message;
        Node* next = nullptr;
    };
    // A singly linked list, oldest first.
    struct List {
        Node* head = nullptr;
        Node* tail = nullptr;
        size_t count = 0;
        void append(Node* n) {
            n->next = nullptr;
            if (tail) {
                tail->next = n;
            } else {
                head = n;
            }
            tail = n;
            ++count;
        }
        Node* takeFirst() {
            Node* n = head;
            if (!n) return nullptr;
            head = n->next;
            if (!head) tail = nullptr;
            n->next = nullptr;
            --count;
            return n;
        }
    };
    template <class Match> void drop(Match match);
    // A record at the end of the pending list for a post to fill; called
    // under the lock.
    RMessage& appendRecord();

    mutable std::mutex lock_;
    List pending_;
    List recycled_;
    // Owns every record; a deque keeps them at their places and close
    // together, so that walking the lists stays in the cache.
    std::deque<Node> nodes_;
};

} // namespace Pictorion
