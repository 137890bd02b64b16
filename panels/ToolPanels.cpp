/*
 * Connects the easel's tool buttons with the panels they open. Each maker here turns an
 * RToolPanelContext into a new panel handed over as an RPanel, and takes from the context just
 * what that panel's constructor asks for. InstallToolPanels enters the makers under their button
 * ids and builds no panel itself. RemoveToolPanels empties the table again; the panel tests
 * install before their easel is made and remove after it is destroyed.
 */
#include "panels/ToolPanels.h"
#include "panels/RAlphaPanel.h"
#include "panels/RAudioPanel.h"
#include "panels/RCutMovePanel.h"
#include "panels/RLibPanel.h"
#include "panels/RLibraryPanels.h"
#include "panels/RPencilPanel.h"
#include "panels/RRealMediaToolPanel.h"
#include "panels/RScrollSubPanels.h"
#include "panels/RStampPanel.h"
#include "panels/RTextPanel.h"
#include "panels/RStripToolPanels.h"

#include "paintzone/easel/REasel.h"
#include "paintzone/easel/RToolPanelMakers.h"

namespace Pictorion {

namespace {

constexpr uint16_t kWackyButton = 230;
constexpr uint16_t kBrushesButton = 233;
constexpr uint16_t kStickersButton = 222;
constexpr uint16_t kToonsButton = 223;
constexpr uint16_t kBackgroundsButton = 224;
constexpr uint16_t kSoundButton = 225;
constexpr uint16_t kTextButton = 229;
constexpr uint16_t kStampButton = 236;

// The pencil, fill, eraser, mixer and scissors buttons' panels.
constexpr uint16_t kPencilButton = 232, kFillButton = 234, kEraserButton = 228,
                   kMixerButton = 237, kCutButton = 227;

// Serves the panels whose constructor needs nothing but the easel. Each instantiation has the same
// signature as the hand-written makers, so it fits the same table.
template <class Panel>
std::unique_ptr<RPanel> makeTrayPanel(const RToolPanelContext& c) {
    return std::make_unique<Panel>(&c.easel);
}

std::unique_ptr<RPanel> makeBrushesPanel(const RToolPanelContext& c) {
    return std::make_unique<RRealMediaToolPanel>(&c.easel);
}

std::unique_ptr<RPanel> makeWackyPanel(const RToolPanelContext& c) {
    return std::make_unique<RWackyToolPanel>(&c.easel);
}

std::unique_ptr<RPanel> makeTextPanel(const RToolPanelContext& c) {
    // In small-kids mode the text button stamps letters instead.
    if (c.smallKids) return std::make_unique<RAlphaPanel>(&c.easel);
    // Among the panels made here this one alone is given the tool manager at construction, taken
    // from the easel of the context.
    return std::make_unique<RTextPanel>(&c.easel, c.easel.GetToolManager());
}

std::unique_ptr<RPanel> makeStampPanel(const RToolPanelContext& c) {
    return std::make_unique<RStampPanel>(&c.easel, c.libraries);
}

// Entered in the table twice, under its own button and under kAnyToolButton, so a change to its
// arguments affects both routes.
std::unique_ptr<RPanel> makeBackgroundPanel(const RToolPanelContext& c) {
    return std::make_unique<RBackgroundPanel>(&c.easel, c.canvas, c.libraries, c.smallKids);
}

std::unique_ptr<RPanel> makeStickersPanel(const RToolPanelContext& c) {
    return std::make_unique<RStickersPanel>(&c.easel, c.canvas, c.libraries);
}

std::unique_ptr<RPanel> makeToonsPanel(const RToolPanelContext& c) {
    return std::make_unique<RToonsPanel>(&c.easel, c.canvas, c.libraries);
}

std::unique_ptr<RPanel> makeSoundPanel(const RToolPanelContext& c) {
    return std::make_unique<RAudioPanel>(&c.easel, c.canvas, c.libraries, c.smallKids);
}

} // namespace

void InstallToolPanels() {
    SetToolPanelMaker(kPencilButton, makeTrayPanel<RPencilPanel>);
    SetToolPanelMaker(kFillButton, makeTrayPanel<RFillPanel>);
    SetToolPanelMaker(kEraserButton, makeTrayPanel<REraserPanel>);
    SetToolPanelMaker(kMixerButton, makeTrayPanel<RMixerPanel>);
    SetToolPanelMaker(kCutButton, makeTrayPanel<RCutMovePanel>);
    SetToolPanelMaker(kBrushesButton, makeBrushesPanel);
    SetToolPanelMaker(kWackyButton, makeWackyPanel);
    SetToolPanelMaker(kStickersButton, makeStickersPanel);
    SetToolPanelMaker(kToonsButton, makeToonsPanel);
    SetToolPanelMaker(kBackgroundsButton, makeBackgroundPanel);
    SetToolPanelMaker(kSoundButton, makeSoundPanel);
    SetToolPanelMaker(kTextButton, makeTextPanel);
    SetToolPanelMaker(kStampButton, makeStampPanel);
    // Any other id is the backgrounds panel.
    SetToolPanelMaker(kAnyToolButton, makeBackgroundPanel);
}

// Takes no ids: the fallback maker goes together with the makers of the single buttons.
void RemoveToolPanels() {
    ClearToolPanelMakers();
}

} // namespace Pictorion
