/*
 * Keeps one process-wide map from tool id to panel maker, which the setters change and
 * MakeToolPanel searches.
 */
#include "paintzone/easel/RToolPanelMakers.h"

#include "interface/panels/RPanel.h"

#include <map>

namespace Pictorion {

namespace {

std::map<uint16_t, RToolPanelMaker>& table() {
    static std::map<uint16_t, RToolPanelMaker> makers;
    return makers;
}

} // namespace

void SetToolPanelMaker(uint16_t tool, RToolPanelMaker maker) {
    // Empty makers are erased, never stored, so MakeToolPanel can call whatever entry it finds.
    if (maker)
        table()[tool] = std::move(maker);
    else
        table().erase(tool);
}

void ClearToolPanelMakers() {
    table().clear();
}

std::unique_ptr<RPanel> MakeToolPanel(const RToolPanelContext& context) {
    auto it = table().find(context.tool);
    if (it == table().end()) it = table().find(kAnyToolButton);
    return it == table().end() ? nullptr : it->second(context);
}

} // namespace Pictorion
