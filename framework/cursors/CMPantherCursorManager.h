#pragma once
// The image-cursor manager of current systems: the base manager, refreshed
// a quarter of a second after the picture last moved while it is shown,
// brought up to date when the application becomes active again, and letting
// go of the overlay's picture whenever tracking stops.

#include "framework/cursors/CMCursorManager.h"
#include "platform/core/runloop/RunLoop.h"

#include <memory>

class CMPantherCursorManager : public CMCursorManager {
  public:
    // The refresh delay after the last movement.
    static constexpr double kRefreshDelay = 0.25;

    CMPantherCursorManager() = default;
    ~CMPantherCursorManager() override;

    // A one-shot refresh that many seconds from now, replacing a pending
    // one; -1 cancels it.
    void setTimer(double seconds);
    bool timerPending() const { return timer_ && timer_->isValid(); }

  protected:
    void stopTracking() override;
    void beginShowing() override;
    void endShowing() override;
    void moveOverlay(plat::Point mouse) override;
    plat::OSStatus onAppActivated() override;

  private:
    void onTimer();

    std::shared_ptr<plat::RunLoopTimer> timer_;
};
