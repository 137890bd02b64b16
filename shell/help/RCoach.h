#pragma once
// Pictorion::RCoach: after the pointer has rested for the coaching delay it
// plays the coaching hints of the current tool panel or screen
// ("CoachingTags.plist") one after another on the coaching balloon, next to
// the control each hint is about; any input starts the wait again.

#include "framework/events/CListener.h"
#include "framework/events/RTimer.h"
#include "framework/graphics/InterfaceServices.h"
#include "platform/core/Value.h"

#include <functional>
#include <string>

class vObject;

namespace Pictorion {

// Coach status codes.
constexpr int16_t kCoachDone = 3710;
constexpr int16_t kCoachNoHints = 3711;
constexpr int16_t kCoachPlacingFailed = 3712;
constexpr int16_t kCoachNoMoreHints = 3713;
constexpr int16_t kCoachBusy = 3714;
constexpr int16_t kCoachSkip = 3715;

class RCoach : public CListener, public RInputObject {
  public:
    static constexpr uint32_t kInputMask = 55;
    static constexpr uint32_t kDefaultDelay = 15000;
    static constexpr int16_t kAfterLastDelay = 10; // seconds
    static constexpr uint32_t kBetweenHints = 3;    // ms

    // `loadHelpContent` loads the paint screen's help content.
    explicit RCoach(std::function<void()> loadHelpContent = {});
    // Releases the balloon and the tags, stops the timer, leaves the input
    // list.
    ~RCoach() override;

    void ListenToMessage(RMessage& message, int value) override;
    virtual void Start();
    virtual void OnTimeout();
    // Reloads the switch and the delay when asked; a delay in seconds of 0
    // or above replaces the stored one for this wait.
    virtual void Reset(bool reload, bool refresh, int16_t delaySeconds = -1);
    virtual bool IsShowing() const { return showing_ != 0; }

    int16_t KeyDown(wkxKeyWord) override { return input(); }
    int16_t TextInput(int8_t, const uint16_t*, uint8_t) override { return input(); }
    int16_t KeyUp(wkxKeyWord) override { return input(); }
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t button, int32_t point) override;
    int16_t MouseMoved(int16_t, int32_t) override { return input(); }
    int16_t Wheel(int16_t, int16_t, int32_t) override { return input(); }
    void Activate(int16_t) override {}

    virtual int16_t LoadTags();
    virtual int16_t PlaceCoachBalloon(const dcRect& r, int16_t frame, int16_t value);
    virtual int16_t ShowNextHint();

    // The tags key of the current screen and panel; empty when none fits.
    static std::string ContextKey();
    // The index of the next hint, one for the whole run.
    static int16_t HintIndex();

    bool CoachingOn() const { return coachingOn_ != 0; }
    uint32_t Delay() const { return delay_; }
    const RTimer& Timer() const { return timer_; }
    int16_t HintCount() const { return hintCount_; }
    int16_t BalloonSprite() const { return balloon_; }
    // The coaching balloon's animation ended.
    void BalloonEnded();

  private:
    int16_t input() {
        Reset(false, false);
        return 0;
    }
    void releaseBalloon();
    // Shows hints from the index on until one shows or none remain.
    void showFromIndex();

    std::function<void()> loadHelpContent_;
    int16_t balloon_ = 0;
    int16_t showing_ = 0;
    RTimer timer_;
    plat::ValueRef tags_, hints_;
    int16_t hintCount_ = 0;
    int16_t pressedInCanvas_ = 0;
    int16_t coachingOn_ = 1;
    uint32_t delay_ = kDefaultDelay;
    int16_t skipOnce_ = 0;
    int16_t enabled_ = 1;
};

} // namespace Pictorion
