#pragma once
// A broadcaster delivers a message at once to its enabled listeners, in the
// order they joined. Joining and leaving during a broadcast take effect when
// the outermost broadcast on this broadcaster ends.

#include "framework/events/RMessage.h"

#include <cstdint>
#include <vector>

namespace Pictorion {

class CListener;

class CBroadcaster {
  public:
    explicit CBroadcaster(uint32_t senderId = 0) : senderId_(senderId) {}
    CBroadcaster(const CBroadcaster&) = delete;
    CBroadcaster& operator=(const CBroadcaster&) = delete;
    virtual ~CBroadcaster();

    void AddListener(CListener* listener);
    void RemoveListener(CListener* listener);
    // 0-based position, or -1 when not registered or leaving.
    int IndexOfListener(const CListener* listener) const;
    void BroadcastMessage(RMessage& message, int value);

    uint32_t SenderId() const { return senderId_; }
    void SetSenderId(uint32_t id) { senderId_ = id; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    bool IsBroadcasting() const { return depth_ > 0; }

  private:
    friend class CListener;
    void deliver(const std::vector<CListener*>& to, size_t count, RMessage& message, int value);
    bool pendingRemoval(const CListener* listener) const;

    std::vector<CListener*> listeners_;
    uint32_t senderId_;
    bool enabled_ = true;
    std::vector<CListener*> pendingAdditions_;
    std::vector<CListener*> pendingRemovals_;
    // Nesting depth of broadcasts on this broadcaster; only the outermost
    // applies the deferred joins and leaves.
    int depth_ = 0;
};

} // namespace Pictorion
