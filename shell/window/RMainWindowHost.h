#pragma once
// The application as the main window and the screens see it: the main
// window's host over the application object, and the screens' host over
// the start-up's content and alert steps.

#include "interface/modules/RScreenParts.h"
#include "shell/window/RDisplayWindowHost.h"

namespace Pictorion {

RDisplayWindowHost& ApplicationWindowHost();
RScreenHost& ApplicationScreenHost();

} // namespace Pictorion
