#pragma once
// What the main window's menus read of the slide-show picker: the slides of
// the current slide show and the strip's selection. The picker implements
// it; without one there are no slides.

#include <cstdint>

namespace Pictorion {

class IPickerView {
  public:
    virtual ~IPickerView() = default;
    // The current slide show's slides.
    virtual int16_t SlideCount() { return 0; }
    virtual bool HasSlideStrip() { return false; }
    // The slide one past the strip's selection is in the show.
    virtual bool SlideAfterSelectionExists() { return false; }
};

} // namespace Pictorion
