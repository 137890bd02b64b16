#pragma once
// The application as the hot-spot lists and popups see it: the main window
// that re-checks hover and cursor, the live mouse button, the paint screen
// when it is current, and the notices popups give the application; and as
// the colour and texture pickers see it: its clipboard-enable flag.

#include "interface/hotspots/HotSpotServices.h"
#include "interface/pickers/PickerHost.h"

namespace Pictorion {

RHotSpotHost& ApplicationHotSpotHost();
RPickerHost& ApplicationPickerHost();

} // namespace Pictorion
