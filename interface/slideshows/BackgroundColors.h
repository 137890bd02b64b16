#pragma once
// The slide shows' background colours: 21 named colours that a project
// stores by number, one table for the colour dialog and the player.

#include <array>
#include <cstdint>

namespace Pictorion {

struct BackgroundColor {
    const char* name;
    uint8_t red, green, blue;
};

inline constexpr int kBackgroundColorCount = 21;

// In number order; entries 8 and 15 share the name "Red".
inline constexpr std::array<BackgroundColor, kBackgroundColorCount> BackgroundColorTable = {{
    {"White", 0xEF, 0xEF, 0xEF},   {"Pink", 0xFF, 0x9C, 0x9C},    {"Orange", 0xFF, 0xCE, 0x9C},
    {"Yellow", 0xFF, 0xFF, 0x9C},  {"Green", 0x9C, 0xFF, 0x9C},   {"Blue", 0x9C, 0xFF, 0xFF},
    {"Purple", 0xCE, 0xCE, 0xFF},  {"Grey", 0x73, 0x73, 0x73},    {"Red", 0xFF, 0x00, 0x00},
    {"Orange2", 0xFF, 0x63, 0x31}, {"Yellow2", 0xFF, 0xFF, 0x00}, {"Green2", 0x00, 0xAD, 0x00},
    {"Blue2", 0x00, 0x63, 0xFF},   {"Blue3", 0x63, 0x00, 0xFF},   {"Black", 0x00, 0x00, 0x00},
    {"Red", 0xAD, 0x00, 0x00},     {"Brown", 0x84, 0x31, 0x00},   {"Brown2", 0x7B, 0x84, 0x00},
    {"Green3", 0x00, 0x52, 0x00},  {"Blue4", 0x00, 0x00, 0xEF},   {"Blue5", 0x31, 0x00, 0xCE},
}};

// The entry of a colour number taken as unsigned 16-bit: 21 or more (so
// also -1) gives entry 14, black.
constexpr const BackgroundColor& BackgroundColorOf(int32_t number) {
    const uint16_t n = uint16_t(number);
    return BackgroundColorTable[n < kBackgroundColorCount ? n : 14];
}

} // namespace Pictorion
