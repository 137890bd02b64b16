#pragma once
// Plays the path animations of a set of page objects on a 50 ms timer:
// each tick moves every object one step along its path, mirrors ping-pong
// objects at each turn, and stopping puts every object back where it
// started, unmirrored.

#include "framework/events/CBroadcaster.h"
#include "framework/events/CListener.h"
#include "framework/events/RTimer.h"
#include "vdriver/RPathAnimationData.h"

#include <memory>
#include <vector>

namespace Pictorion {

class RPathAnimationsController : public CListener, public CBroadcaster {
  public:
    static constexpr uint32_t kSenderId = fourCC("pAnC");
    static constexpr uint32_t kTickMessage = fourCC("TOut");
    // Broadcast when the last record that does not loop has finished.
    static constexpr uint32_t kAllFinishedMessage = 6664;

    RPathAnimationsController() : CBroadcaster(kSenderId) {}
    // Deletes the timer; the records are the registry's and stay as they are.
    ~RPathAnimationsController() override = default;

    bool IsPlaying() const { return timer_ != nullptr; }
    // Plays the records (restarting when playing).
    void Play(const std::vector<RPathAnimationData*>& records);
    // Stops, mirrors back what playback mirrored and resets every record.
    void Stop();
    // "TOut" from the timer runs one tick.
    void ListenToMessage(RMessage& message, int value) override;

    const std::vector<RPathAnimationData*>& Playing() const { return playing_; }
    const std::vector<RPathAnimationData*>& Finished() const { return finished_; }
    const std::vector<RPageObjectView*>& Mirrored() const { return mirrored_; }

  private:
    void tick();
    static void resetRecord(RPathAnimationData* record);

    std::unique_ptr<RTimer> timer_;
    std::vector<RPathAnimationData*> playing_;
    std::vector<RPathAnimationData*> finished_;
    std::vector<RPageObjectView*> mirrored_;
};

} // namespace Pictorion
