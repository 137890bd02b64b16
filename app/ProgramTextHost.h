#pragma once
// The text engine in the program: the editor factory that text objects wait
// for, and the host that tells editors about the easel and its text panel.

#include <functional>

namespace Pictorion {

struct tTextStyle;

void InstallTextEngine();
void RemoveTextEngine();
// Where the host reads the text panel's current style (the panel sets it).
void SetTextPanelStyleSource(std::function<bool(tTextStyle*)> source);

} // namespace Pictorion
