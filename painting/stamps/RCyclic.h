#pragma once
// Pictorion::RCyclic is the roller: while the button is held it prints, at
// the pointer and on the bitmap tool's 100 ms beat, frames of a stage
// animation the roller panel chose, a random frame each time, so that a
// trail of varied pictures rolls out behind the pointer. It keeps the
// bitmap tool's id and so its sound section; each roller may add its own
// start sound.

#include "painting/stamps/RPictureCursor.h"
#include "painting/stamps/RSimpleBitmap.h"

namespace Pictorion {

class RCyclic : public RPictureCursor<RSimpleBitmap> {
  public:
    static constexpr int16_t kCursorId = 10017;
    // Roller n's animation.
    static constexpr int16_t kFirstAnimationId = 24000;
    static constexpr int16_t kAnimationStep = 100;

    RCyclic();
    ~RCyclic() override;

    // The stage slot of the animation, looked up again (the stage's
    // animations may have moved).
    void RefreshSlot();
    // The start sound becomes the base sound id + n; none when that is 0.
    void SetSoundIndex(int16_t n);
    // What the roller panel does for roller n: loads its animation, starts
    // at frame 1 and takes the roller's sound. The slot, or -1 when the
    // animation does not load (the roller then prints nothing).
    int16_t UseRoller(int16_t n);

    // The base's, and the configured start sound becomes the base sound id.
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // The rollers' animations come with the roller panel's content: there
    // is no "SimpleBitmap" file to ask for.
    void OpenContentFile() override {}
    // Prints the current frame at the point, then picks the next at random
    // from 1 to the frame count less one.
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;
    // A roller prints frames, not a bitmap.
    int32_t SetBitmap(const void*) override { return 0; }
    void MoveMask(int16_t, int16_t) override {}

    int16_t Frame() const { return mFrame; }
    int16_t Slot() const { return mSlot; }
    int16_t AnimationId() const { return mAnimationId; }
    int16_t BaseSoundId() const { return mBaseSoundId; }

  private:
    int16_t mFrame = 1;
    int16_t mSlot = -1;
    int16_t mBaseSoundId = 0;
    int16_t mAnimationId = 0;
};

} // namespace Pictorion
