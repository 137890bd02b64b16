#pragma once
// The slide shows' background colours: 21 named colours that a slide show
// stores by index, and what the background-colour dialog asks of a slide
// show document (its background, RSlideShowDocument).

#include "framework/graphics/dcColor.h"
#include "interface/slideshows/BackgroundColors.h"
#include "interface/slideshows/RSlideShowDocument.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Pictorion {

using SlideShowBackgroundColor = BackgroundColor;

constexpr int16_t kSlideShowBackgroundColorCount = kBackgroundColorCount;

// In index order, 0 to 20: the projects' own table.
inline constexpr const auto& SlideShowBackgroundColors = BackgroundColorTable;

// The colour of an index; false for an index outside the table.
bool SlideShowBackgroundColorAt(int16_t index, dcColor* color);

} // namespace Pictorion
