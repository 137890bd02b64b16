/*
 * Turns a stored background index into a colour; with a null color pointer it only reports whether
 * the index is valid.
 */
#include "shell/dialogs/SlideShowBackgroundColors.h"

namespace Pictorion {

bool SlideShowBackgroundColorAt(int16_t index, dcColor* color) {
    if (index < 0 || index >= kSlideShowBackgroundColorCount) return false;
    const SlideShowBackgroundColor& c = SlideShowBackgroundColors[std::size_t(index)];
    if (color) *color = dcColorFromRGB(c.red, c.green, c.blue);
    return true;
}

} // namespace Pictorion
