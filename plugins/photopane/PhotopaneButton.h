#pragma once
// The panel's picture button: a rounded face with an icon (its content,
// control data 'cont') and a title beside it, centred together; a press
// sends its command. Its text style is control data 'font'.

inline constexpr const char* kPhotopaneButtonClassID = "com.daubery.photopane.IconButton";

// Registers the class unless it is registered; true when it is.
bool registerPhotopaneButtonClass();
