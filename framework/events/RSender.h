#pragma once
// A broadcaster that can also post copies of messages to the global message
// queue, for delivery later on the main thread: to one listener, or to all of
// its own listeners.

#include "framework/events/CBroadcaster.h"

#include <memory>

namespace Pictorion {

class RSender : public CBroadcaster {
  public:
    explicit RSender(uint32_t senderId = 0) : CBroadcaster(senderId) {}
    // Drops this sender's queued messages.
    ~RSender() override;

    virtual void PostToListener(CListener* target, const uint32_t& id, void* data, int16_t value);
    virtual void PostToListenerTagged(CListener* target, const uint32_t& id, void* data,
                                      int16_t value, const uint32_t& tag);
    virtual void PostToAll(const uint32_t& id, void* data, int16_t value);
    virtual void PostToAllTagged(const uint32_t& id, void* data, int16_t value,
                                 const uint32_t& tag);
    virtual void PostMessage(RMessage& message);
};

} // namespace Pictorion
