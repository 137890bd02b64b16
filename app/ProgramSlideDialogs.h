#pragma once
// The builder's per-slide dialogs as the program opens them: the
// transition dialog (1340), the timing dialog (1341) and the
// sounds-and-reading dialog (1342) for the selected slide, their answers
// written to that slide or to every slide.

namespace Pictorion {

void InstallSlideDialogs();
void RemoveSlideDialogs();

} // namespace Pictorion
