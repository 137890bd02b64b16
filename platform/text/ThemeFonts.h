#pragma once
// The theme fonts: the numbers by which the layers above name the fonts of
// the interface, and the one table that chooses a font for each.

#include "platform/text/FontLibrary.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace plat {

// The theme font numbers as callers pass them.
enum class ThemeFont : int16_t {
    System = 0,
    SmallSystem = 1,
    SmallEmphasizedSystem = 2,
    Views = 3,
    EmphasizedSystem = 4,
    Application = 5,
    Label = 6,
    SystemDetail = 7,
    SystemDetailEmphasized = 8,
    MenuTitle = 100,
    MenuItem = 101,
    MenuItemMark = 102,
    MenuItemCmdKey = 103,
    WindowTitle = 104,
    PushButton = 105,
    UtilityWindowTitle = 106,
    AlertHeader = 107,
    Toolbar = 108,
    MiniSystem = 109,
    // The drawing port's own font: the caller resolves it; the table answers
    // the system font.
    CurrentPort = 200,
};

struct ThemeFontChoice {
    ThemeFont id;
    std::string_view family; // empty: the library's system family
    double size;
    uint16_t style;
};

// The choice for a theme font number; an unknown number gets the system
// font's.
const ThemeFontChoice& themeFontChoice(int id);
// The font chosen for a theme font number; NULL when the library has no
// font to give.
std::shared_ptr<Font> themeFont(FontLibrary& library, int id);

} // namespace plat
