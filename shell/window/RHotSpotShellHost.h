#pragma once
// The application as the hot-spot lists and popups see it: the main window
// that re-checks hover and cursor, the live mouse button, the paint screen
// when it is current, and the notices popups give the application.

#include "interface/hotspots/HotSpotServices.h"

namespace Pictorion {

RHotSpotHost& ApplicationHotSpotHost();

} // namespace Pictorion
