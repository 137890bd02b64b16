#pragma once
// The table of panel makers by tool button id, from which the easel makes
// the panel of the tool button last pressed. The tool option and library
// panels fill it at start-up (the program installs them); tests put makers
// of their own in it. An id without a maker of its own takes the maker
// under kAnyToolButton, when there is one.

#include <cstdint>
#include <functional>
#include <memory>

namespace Pictorion {

class CListener;
class REasel;
class RLibraryMgr;
class RPanel;

// What a panel is made with: the easel (the tool panels' owner), the
// canvas's listener part and the library manager (the library panels'),
// the tool button and the mode of the moment.
struct RToolPanelContext {
    REasel& easel;
    CListener* canvas = nullptr;
    RLibraryMgr* libraries = nullptr;
    uint16_t tool = 0;
    bool smallKids = false;
};

using RToolPanelMaker = std::function<std::unique_ptr<RPanel>(const RToolPanelContext&)>;

constexpr uint16_t kAnyToolButton = 0;

// Puts a maker under a tool button id (an empty maker removes it).
void SetToolPanelMaker(uint16_t tool, RToolPanelMaker maker);
// Empties the table.
void ClearToolPanelMakers();
// The panel of the tool button, none when no maker makes one.
std::unique_ptr<RPanel> MakeToolPanel(const RToolPanelContext& context);

} // namespace Pictorion
