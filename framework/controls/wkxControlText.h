#pragma once
// How controls draw their texts: a box of UTF-8 text wrapped to its width,
// set from the top, cut off at the bottom, in the port's foreground colour
// over its erased background. The framework's font layer replaces the
// default drawer (the theme's control font through the text service) with
// its own.

#include "framework/graphics/rects.h"

#include <string_view>

namespace plat {
class GraphicsPort;
}

// Alignments, as the text box takes them.
enum : int {
    kwkxTextFlushLeft = -2,
    kwkxTextCenter = 1,
    kwkxTextFlushRight = -1,
};

// Draws the text into the box (local coordinates of the port), within the
// port's clip and visible area; erases the box first.
using wkxControlTextDrawer = void (*)(plat::GraphicsPort& port, const dcRect& box,
                                      std::string_view utf8, int alignment);

void wkxDrawControlText(plat::GraphicsPort& port, const dcRect& box, std::string_view utf8,
                        int alignment);
// Installs a drawer (NULL: the default one).
void wkxSetControlTextDrawer(wkxControlTextDrawer drawer);
