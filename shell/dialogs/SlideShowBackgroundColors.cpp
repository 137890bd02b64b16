#include "shell/dialogs/SlideShowBackgroundColors.h"

namespace Pictorion {

// Bright, friendly tones; the second of a name is a lighter or deeper one.
const std::array<SlideShowBackgroundColor, kSlideShowBackgroundColorCount>
    SlideShowBackgroundColors = {{
        {"White", 255, 255, 255},   {"Pink", 255, 175, 204},   {"Orange", 255, 140, 66},
        {"Yellow", 255, 214, 10},   {"Green", 107, 203, 61},   {"Blue", 0, 187, 249},
        {"Purple", 155, 93, 229},   {"Grey", 170, 178, 189},   {"Red", 239, 35, 60},
        {"Orange2", 255, 186, 120}, {"Yellow2", 255, 240, 150}, {"Green2", 170, 230, 140},
        {"Blue2", 140, 220, 255},   {"Blue3", 30, 90, 200},     {"Black", 0, 0, 0},
        {"Red", 180, 20, 40},       {"Brown", 140, 90, 50},     {"Brown2", 205, 160, 110},
        {"Green3", 30, 130, 70},    {"Blue4", 20, 40, 110},     {"Blue5", 100, 150, 230},
    }};

bool SlideShowBackgroundColorAt(int16_t index, dcColor* color) {
    if (index < 0 || index >= kSlideShowBackgroundColorCount) return false;
    const SlideShowBackgroundColor& c = SlideShowBackgroundColors[std::size_t(index)];
    if (color) *color = dcColorFromRGB(c.red, c.green, c.blue);
    return true;
}

} // namespace Pictorion
