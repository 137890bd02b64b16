#pragma once
// Pictorion::RQuickTimeFX: runs the transition of an eraser's effect file
// from the canvas picture to white on the screen, blocking in its tick loop
// (sleeping to the next tick between passes) until the transition ends.
// The effect files lie in the folder of the key "EfxDir" of section "Paths"
// of "DBSX.cfg"; a missing one runs no transition.

#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>
#include <vector>

class tQTEffect;

namespace Pictorion {

class RQuickTimeFX {
  public:
    static constexpr int16_t kSteps = 120;
    static constexpr int32_t kMaxDescription = 1000;

    explicit RQuickTimeFX(int32_t effectId);
    virtual ~RQuickTimeFX();
    RQuickTimeFX(const RQuickTimeFX&) = delete;
    RQuickTimeFX& operator=(const RQuickTimeFX&) = delete;

    virtual void Run();

    // The effect file's name (without ".qfx") of an eraser's tool id, or
    // null for an id without one.
    static const char* EffectFileName(int32_t toolId);
    // The bytes Run read from the effect file (empty when none).
    const std::vector<uint8_t>& Description() const { return mDescription; }
    // Steps drawn by the last Run (0 when no transition ran).
    int32_t StepsShown() const { return mStepsShown; }

  protected:
    int32_t mEffectId;
    dcRect mRect{};

  private:
    std::unique_ptr<tQTEffect> mEffect;
    std::vector<uint8_t> mDescription;
    uint16_t mCanvasPort;
    uint16_t mScreenPort;
    int16_t mSteps = kSteps;
    int32_t mStepsShown = 0;
};

} // namespace Pictorion
