#pragma once
// A listener receives messages from the broadcasters it is registered with
// and, addressed to it, from the message queue.

#include "framework/events/RMessage.h"

#include <vector>

namespace Pictorion {

class CBroadcaster;

class CListener {
  public:
    CListener() = default;
    CListener(const CListener&) = delete;
    CListener& operator=(const CListener&) = delete;
    // Leaves every broadcaster (last joined first) and drops the queued
    // messages addressed to this listener.
    virtual ~CListener();

    virtual void ListenToMessage(RMessage& message, int value) = 0;
    // Hands the record straight to another listener.
    virtual void TellListener(RMessage& message, CListener* other);

    bool IsListening() const { return listening_; }
    void SetListening(bool on) { listening_ = on; }
    const std::vector<CBroadcaster*>& Broadcasters() const { return broadcasters_; }

  private:
    friend class CBroadcaster;
    void remember(CBroadcaster* broadcaster);
    void forget(CBroadcaster* broadcaster);

    std::vector<CBroadcaster*> broadcasters_;
    bool listening_ = true;
};

} // namespace Pictorion
