#pragma once
// The slide shows' background colours: 21 named colours that a slide show
// stores by index, and what the background-colour dialog asks of a slide
// show document.

#include "framework/graphics/dcColor.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Pictorion {

struct SlideShowBackgroundColor {
    const char* name;
    uint8_t red, green, blue;
};

constexpr int16_t kSlideShowBackgroundColorCount = 21;

// In index order, 0 to 20.
extern const std::array<SlideShowBackgroundColor, kSlideShowBackgroundColorCount>
    SlideShowBackgroundColors;

// The colour of an index; false for an index outside the table.
bool SlideShowBackgroundColorAt(int16_t index, dcColor* color);

// A slide show's background, as the dialog reads and sets it.
class RSlideShowDocument {
  public:
    virtual ~RSlideShowDocument() = default;
    virtual int16_t GetBackgroundColorIndex() const = 0;
    // An index into the table (0 to 20).
    virtual void SetBackgroundColor(int16_t index) = 0;
};

} // namespace Pictorion
