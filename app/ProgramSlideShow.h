#pragma once
// The slide-show player as the program makes it: the "SlideShow" screen
// over the application's current user, slide show, mode record, layout
// and folders.

namespace Pictorion {

void InstallSlideShowPlayer();
void RemoveSlideShowPlayer();

} // namespace Pictorion
