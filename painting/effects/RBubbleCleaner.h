#pragma once
// Pictorion::RBubbleCleaner (tool 139, "WaterCleaner"): the water cleaner
// the easel runs from its bubble button. Translucent white waves wash over
// the canvas about every 0.11 s from 0.2 s on; after ten of them, or once
// 2 s have passed, the whole rectangle turns opaque white and the cleaner
// ends, telling its owner (1333). While it runs it takes every press and
// release of the main window.
//
// The easel makes it through the installed maker, gives it the canvas
// (SetEraseRect), begins it at a point and asks whether it is busy.

#include "painting/effects/REraser.h"

#include <functional>
#include <memory>

namespace Pictorion {

class CListener;

class RBubbleCleaner : public REraser {
  public:
    static constexpr int32_t kToolId = 139;
    static constexpr uint32_t kEndMessage = 1333;
    static constexpr int32_t kWaves = 10;
    static constexpr double kFirstWave = 0.2;  // seconds after the start
    static constexpr double kWaveGap = 0.11;   // seconds between waves
    static constexpr double kLongest = 2.0;    // seconds before the last
    static constexpr double kWaveAlpha = 0.3;

    explicit RBubbleCleaner(CListener* easel);
    ~RBubbleCleaner() override;

    int16_t SetEraseRect(const dcRect& rect) override;
    void Idle(uint32_t now) override;
    void End() override;
    // The easel begins it, never a press: presses are only taken while it
    // runs.
    int16_t MouseDown(int16_t, int32_t, int16_t, int32_t) override { return IsBusy(); }
    // One wave, or the last outline and the end, `elapsed` seconds in.
    void WaveStep(double elapsed);
    int32_t WaveCount() const { return mWaveCount; }

  private:
    // Outline n (kWaves: the whole rectangle) filled white at the alpha.
    void drawOutline(int outline, double alpha);

    double mStartTime = 0;
    double mLastWaveTime = 0;
    int32_t mWaveCount = 0;
};

// Makes the cleaner for an easel (its owner); none when it cannot.
using RBubbleCleanerMaker = std::function<std::unique_ptr<RBubbleCleaner>(CListener& easel)>;
// Installs a maker (empty: the default, which makes none); answers the
// previous one.
RBubbleCleanerMaker SetBubbleCleanerMaker(RBubbleCleanerMaker maker);
std::unique_ptr<RBubbleCleaner> MakeBubbleCleaner(CListener& easel);

} // namespace Pictorion
