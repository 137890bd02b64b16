/*
 * One repeating run loop timer drives the count: runInView resets the state and starts it, each
 * tick moves the lit digit on, and stopRun, which the destructor also calls, ends it.
 */
#include "media/capture/RCountDownViewController.h"

#include "platform/core/runloop/RunLoop.h"

namespace Pictorion {

RCountDownViewController::~RCountDownViewController() { stopRun(); }

void RCountDownViewController::runInView(RCountDownView* view) {
    stopRun();
    current_ = 3;
    lit_ = 0;
    needToStop_ = false;
    view_ = view;
    plat::RunLoop& loop = plat::RunLoop::main();
    const auto step = plat::Clock::Micros{int64_t(kStepSeconds * 1e6)};
    timer_ = std::make_shared<plat::RunLoopTimer>(loop.now() + step, step,
                                                  [this](plat::RunLoopTimer&) { tick(); });
    loop.addTimer(timer_, plat::kCommonModes);
    if (view_) view_->countDownChanged();
}

void RCountDownViewController::stopRun() {
    if (timer_) {
        // It leaves the loop on the next turn (it may be firing now).
        timer_->invalidate();
        timer_.reset();
    }
    // view_ is cleared before the notice, so a view that asks during the call finds nothing
    // running and no digit lit.
    RCountDownView* view = view_;
    view_ = nullptr;
    lit_ = 0;
    if (view) view->countDownChanged();
}

// Ticks one to three light 3, 2 and 1; the third also sets needToStop_, so the 1 stays lit for a
// full step before the fourth ends the run.
void RCountDownViewController::tick() {
    if (needToStop_) {
        if (delegate_) delegate_->countDownWillEnd(*this);
        stopRun();
        if (delegate_) delegate_->countDownDidEnd(*this);
        return;
    }
    // The one before goes dim, this one turns white.
    const bool wasLit = current_ != 0;
    lit_ = current_;
    current_ = current_ > 1 ? current_ - 1 : 0;
    if (wasLit && current_ == 0) needToStop_ = true;
    if (view_) view_->countDownChanged();
}

} // namespace Pictorion
