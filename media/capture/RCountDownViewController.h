#pragma once
// The 3-2-1 before a recording starts: big friendly digits, dimmed until
// their second comes. Run in a view, it lights 3, 2 and 1 a second apart
// and ends a second after the 1, telling its delegate; recording so starts
// four seconds after the button is pressed. Its timer runs on the main
// run loop in every common mode (modal windows included).

#include <memory>

namespace plat {
class RunLoopTimer;
}

namespace Pictorion {

class RCountDownViewController;

class RCountDownDelegate {
  public:
    virtual ~RCountDownDelegate() = default;
    virtual void countDownWillEnd(RCountDownViewController&) {}
    virtual void countDownDidEnd(RCountDownViewController&) {}
};

// Where the countdown shows: told when it appears, changes and goes.
class RCountDownView {
  public:
    virtual ~RCountDownView() = default;
    virtual void countDownChanged() = 0;
};

class RCountDownViewController {
  public:
    static constexpr double kStepSeconds = 1.0;

    RCountDownViewController() = default;
    ~RCountDownViewController();
    RCountDownViewController(const RCountDownViewController&) = delete;
    RCountDownViewController& operator=(const RCountDownViewController&) = delete;

    RCountDownDelegate* delegate() const { return delegate_; }
    void setDelegate(RCountDownDelegate* delegate) { delegate_ = delegate; }

    // Starts at 3, none lit yet.
    void runInView(RCountDownView* view);
    void stopRun();
    bool isRunning() const { return timer_ != nullptr; }
    // The view it shows in (null when not shown).
    RCountDownView* view() const { return view_; }

    // The digit lit now (3, 2, 1), 0 for none.
    int litDigit() const { return lit_; }
    // Whether a digit has had its turn (drawn dimmed again).
    bool isDimmed(int digit) const { return digit > lit_ && digit <= 3 && lit_ != 0; }

  private:
    void tick();

    RCountDownDelegate* delegate_ = nullptr;
    RCountDownView* view_ = nullptr;
    std::shared_ptr<plat::RunLoopTimer> timer_;
    int current_ = 3; // the digit to light next; 0 none
    int lit_ = 0;
    bool needToStop_ = false;
};

} // namespace Pictorion
