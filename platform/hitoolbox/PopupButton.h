#pragma once
// The pop-up button: a control showing the chosen item of its menu, whose
// menu pops up under a press. Its value is the chosen item (from 1), its
// maximum the menu's item count; choosing an item sets the value and
// sends the control's command. The menu is given as control data
// kControlPopupButtonMenuHandleTag (a MenuRef); the menu stays the
// caller's. Its text style is control data kControlFontStyleTag (a
// ControlFontStyle).
// Main thread only.

#include "platform/hitoolbox/CustomControls.h"
#include "platform/toolbox/Menus.h"

namespace plat {

inline constexpr const char* kPopupButtonClassID = "com.daubery.toolbox.PopupButton";

constexpr uint32_t kControlPopupButtonMenuHandleTag = osType("mhan");
constexpr uint32_t kControlFontStyleTag = osType("font");
constexpr int16_t kControlMenuPart = 2;

// Where the button shows a chosen item that is a picture without text, in
// a control `width` by `height`: 9 from the left, centred up and down, at
// most as wide as leaves the arrow's room (width - (height + 12)).
Rect popupImageRect(int width, int height, int imageWidth, int imageHeight);

// Registers the class unless it is registered; true when it is.
bool registerPopupButtonClass();
// The menu a pop-up button shows; none.
MenuRef popupButtonMenu(HIControlRef control);

} // namespace plat
