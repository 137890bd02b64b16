#pragma once
// A button of a screen or panel: a stage sprite showing one of four state
// images, with the hot-spot item that makes it clickable. What screens and
// panels use of it; the buttons loaded from button records implement it.

#include <cstdint>

namespace Pictorion {

class RButton {
  public:
    virtual ~RButton() = default;
    // Shows the current state.
    virtual void Draw() = 0;
    // The image of state 0-3; -1 for other states.
    virtual int16_t GetBitmapID(int16_t state) const = 0;
};

} // namespace Pictorion
