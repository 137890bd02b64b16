#pragma once
// The panels of the easel's tool buttons, as far as they are built: the
// brushes panel (233), the wacky brushes' strip (230), the stand-in tool panels of the pencil (232), the eraser (228) and the fill
// (234), the text panel (229), and the library panels of the
// stickers (222), animations (223), backgrounds (224 and every other id)
// and sounds (225). The program installs them into the easel's table at
// start-up.

namespace Pictorion {

void InstallToolPanels();
void RemoveToolPanels();

} // namespace Pictorion
