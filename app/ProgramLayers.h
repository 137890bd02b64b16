#pragma once
// The layers above the shell joined to the application object: the paint
// zone's and the tools' services over its accessors, the path tool, and
// the maker of the paint screen. Installed once the application is made;
// removed before it goes.

namespace Pictorion {

void InstallProgramLayers();
void RemoveProgramLayers();

} // namespace Pictorion
