#pragma once
// Stage objects drawn by an object of the path tools: the stage calls the
// owner to step the sprite (keep its bounds and add what changed to the
// dirty region) and to draw it into the current stage port. A sprite whose
// owner has let it go steps and draws nothing.

#include "framework/memory/memObject.h"

#include <cstdint>

class vObject;

namespace Pictorion {

class RStageSpriteOwner {
  public:
    virtual ~RStageSpriteOwner() = default;
    virtual void StepSprite(vObject* sprite, memObject* dirty) = 0;
    virtual void DrawSprite(vObject* sprite) = 0;
};

// A new shown stage object with the flags and no image, drawn by the
// owner; null when the stage cannot make one.
vObject* CreateOwnedSprite(uint32_t flags, RStageSpriteOwner* owner);
// Takes the sprite off the stage (its area invalidated) and clears the
// pointer; nothing for none.
void ReleaseOwnedSprite(vObject** sprite);

} // namespace Pictorion
