#pragma once
// Factories of the controls that dialog items name, registered by class
// name: each makes a control in a window from the item's id, rectangle and
// argument text (the item's caption part, at most 255 bytes).

#include "framework/graphics/rects.h"

#include <cstdint>

class wkxControl;
class wkxWindow;

using wkxControlFactory = wkxControl* (*)(wkxWindow* window, uint16_t id, const dcRect& rect,
                                          const char* argument);

// Registers (or replaces) the factory of a class name.
void wkxRegisterControlFactory(const char* className, wkxControlFactory factory);
// The factory of a class name, compared without regard to case; the
// framework's own item classes are always there. NULL when none.
wkxControlFactory wkxFindControlFactory(const char* className);
