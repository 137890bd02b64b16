#pragma once
// Pictorion::RPuffEffect: the puff of smoke played where a page object
// disappears (animation 1250 of the content file "PuffEffect"). One per
// process, made and loaded on first use; a missing content file leaves it
// silent. Each Play makes its own stage object at its own place, which
// removes itself when its images have run, so puffs may overlap. Tests may
// install another puff in its place.

#include "framework/graphics/rects.h"

#include <cstdint>

namespace Pictorion {

class RPuffEffect {
  public:
    static constexpr int16_t kAnimation = 1250;
    static constexpr const char* kContent = "PuffEffect";
    static constexpr uint32_t kSpriteFlags = 0x800000;

    RPuffEffect();
    virtual ~RPuffEffect();
    RPuffEffect(const RPuffEffect&) = delete;
    RPuffEffect& operator=(const RPuffEffect&) = delete;

    // Plays the puff centred on the part of the rectangle (an object's
    // bounds) inside the canvas, wholly inside the canvas; nothing for a
    // rectangle outside it.
    virtual void Play(const dcRect& r);
    // Where a puff of that size goes for the rectangle in the canvas; the
    // empty rectangle when none is shown.
    static dcRect PlaceFor(const dcRect& r, const dcRect& canvas, int16_t size);

    // The installed puff, else the process's own.
    static RPuffEffect* Get();
    // Installs a puff in place of the process's own (null: back to it);
    // the previous one.
    static RPuffEffect* Install(RPuffEffect* puff);

    // Opens the content file and loads the animation; 1 (and silent) when
    // the file cannot be had. Get does it once for the process's own.
    int16_t Load();

    int16_t OpenResult() const { return mOpenResult; }
    int16_t AnimId() const { return mAnimId; }
    // The stage object of the last Play, 0 when none was made.
    int16_t LastSprite() const { return mLastSprite; }

  private:
    int16_t mOpenResult = 1;
    int16_t mAnimId = 0;
    int16_t mLastSprite = 0;
};

} // namespace Pictorion
