/*
 * Adds a one-shot timer to the base manager: each overlay move restarts it, and when it fires a
 * refresh is asked for, so the picture is placed again even while the mouse rests.
 */
#include "framework/cursors/CMPantherCursorManager.h"

#include <chrono>

// The timer's closure holds this, and by the time the base destructor runs, its calls no longer
// reach the overrides here.
CMPantherCursorManager::~CMPantherCursorManager() {
    setTimer(-1.0);
}

void CMPantherCursorManager::setTimer(double seconds) {
    plat::RunLoop& loop = plat::RunLoop::main();
    if (timer_) {
        timer_->invalidate();
        loop.removeTimer(timer_);
        timer_.reset();
    }
    if (seconds < 0) return;
    const auto delay =
        std::chrono::duration_cast<plat::Clock::Micros>(std::chrono::duration<double>(seconds));
    timer_ = std::make_shared<plat::RunLoopTimer>(loop.now() + delay, plat::Clock::Micros{0},
                                                  [this](plat::RunLoopTimer&) { onTimer(); });
    loop.addTimer(timer_, plat::kCommonModes);
}

void CMPantherCursorManager::onTimer() {
    timer_.reset();
    refresh();
}

void CMPantherCursorManager::stopTracking() {
    setTimer(-1.0);
    CMCursorManager::stopTracking();
    // Comes after the base stop, which still has the overlay to hide.
    releaseOverlay();
}

void CMPantherCursorManager::beginShowing() {
    CMCursorManager::beginShowing();
    if ((flags() & kShowing) && hideLevel() >= 0) setTimer(kRefreshDelay);
}

void CMPantherCursorManager::endShowing() {
    setTimer(-1.0);
    CMCursorManager::endShowing();
}

void CMPantherCursorManager::moveOverlay(plat::Point mouse) {
    CMCursorManager::moveOverlay(mouse);
    setTimer(kRefreshDelay);
}

plat::OSStatus CMPantherCursorManager::onAppActivated() {
    if (plat::OSStatus e = refresh()) return e;
    return plat::kEventNotHandled;
}
