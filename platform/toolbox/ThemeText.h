#pragma once
// One line of theme text on a port: measured and drawn in a theme font,
// centred vertically in its box and cut off at its right end. Menus and
// controls draw their titles with it.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/PixelFormat.h"

#include <string_view>

namespace plat {

class GraphicsPort;

enum class ThemeTextAlign { Left, Center, Right };

// The width of the line in pixels (0 without fonts).
int themeTextWidth(std::string_view utf8, int themeFont);
// Draws the line into the box (local coordinates of the port) within the
// port's drawable area.
void drawThemeLine(GraphicsPort& port, const Rect& box, std::string_view utf8, RGB ink,
                   int themeFont, ThemeTextAlign align = ThemeTextAlign::Left);

} // namespace plat
