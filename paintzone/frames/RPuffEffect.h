#pragma once
// Pictorion::RPuffEffect: the puff of smoke played where a page object
// disappears. One per process; the effects module installs the real one,
// tests a fake. Without one, Get answers a puff that shows nothing.

#include "framework/graphics/rects.h"

namespace Pictorion {

class RPuffEffect {
  public:
    virtual ~RPuffEffect() = default;
    // Plays the puff centred on the rectangle (an object's bounds).
    virtual void Play(const dcRect& r) = 0;

    static RPuffEffect* Get();
    // Installs the puff (null for the silent one); the previous one.
    static RPuffEffect* Install(RPuffEffect* puff);
};

} // namespace Pictorion
