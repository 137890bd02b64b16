#pragma once
// A debug dump of the installed components that match a description, on
// standard output; nothing for no description.

#include "platform/core/foundation/Components.h"

void EXPrintAllComponentsForDescription(const plat::ComponentDescription* description);
