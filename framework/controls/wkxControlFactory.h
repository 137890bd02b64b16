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

// Appends a factory under a class name. Lookups take the first record of a
// name, so a name registered already keeps its factory.
void wkxRegisterControlFactory(const char* className, wkxControlFactory factory);
// The factory of a class name, compared without regard to case: the first
// registered; the framework's own item classes are always there, first.
// NULL when none.
wkxControlFactory wkxFindControlFactory(const char* className);
// Takes the first record of a class name out of the registry (code that
// stands in a class of its own for a while, such as tests); its factory,
// or NULL when there was none.
wkxControlFactory wkxUnregisterControlFactory(const char* className);
