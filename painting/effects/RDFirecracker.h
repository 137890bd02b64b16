#pragma once
// Pictorion::RDFirecracker (tool 123): the child clicks the canvas and a
// ring of inverted ovals bursts out of the click on a timer until it has
// passed every edge of the canvas; at the seventh step that covers the
// canvas the canvas is cleared to its background and the eraser ends.

#include "painting/effects/REraser.h"

#include "framework/events/CListener.h"

#include <memory>

namespace Pictorion {

class RTimer;

class RDFirecracker : public REraser, public CListener {
  public:
    static constexpr int32_t kToolId = 123;
    static constexpr int16_t kIcon = 3700;
    static constexpr uint32_t kTimeOut = fourCC("TOut");
    static constexpr uint32_t kPeriodMs = 120;
    // The burst grows by the display scale times this on every side a step.
    static constexpr float kGrowth = -20.0f;
    // The steps that cover the canvas before it is cleared.
    static constexpr int16_t kCoveringSteps = 7;

    explicit RDFirecracker(CListener* owner);
    ~RDFirecracker() override;

    // The eraser's; then the timer and the growth step. 1 when no timer
    // could be made.
    int16_t SetEraseRect(const dcRect& rect) override;
    int16_t IconId() const override { return kIcon; }
    void Finish() override;
    void Run(int32_t point) override;
    int16_t StartSoundFlags() const override { return 2; }
    void ListenToMessage(RMessage& message, int value) override;
    // One step of the burst.
    virtual void Animate();

    bool Running() const { return mRunning != 0; }
    const dcRect& Burst() const { return mBurst; }
    int16_t CoveringSteps() const { return mStepCounter; }
    int32_t Growth() const { return mGrowth; }

  private:
    int16_t mStepCounter = 0;
    std::unique_ptr<RTimer> mTimer;
    int32_t mPeriod = 0;
    dcRect mBurst{};
    int32_t mGrowth = 0;
    int16_t mRunning = 0;
};

} // namespace Pictorion
