#pragma once
// The start-up, shutdown and content steps that the content manager, the
// library locations and the free-space check take over: the free-space
// check of the boot volume, the content manager made and deleted, content
// files opened and closed by name, the start-up content check, and the
// shell's services to the content layer (the standard alert, the end of
// the program, a pause, the folder layout's reload).

namespace Pictorion {

// Installs them into the start-up steps (once, at the start of the run).
void InstallContentSteps();

} // namespace Pictorion
