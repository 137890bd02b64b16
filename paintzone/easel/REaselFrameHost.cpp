/*
 * Passes the edit frames' requests on to the easel, and sorts the owner of a frame maker into
 * canvas, cut-and-move panel, text panel or other panel. Without an easel the yes-or-no answers
 * are false and messages go nowhere; the undo push and the cursor hold work on shared state and
 * need no easel.
 */
#include "paintzone/easel/REaselFrameHost.h"

#include "documents/DocumentServices.h"
#include "interface/hotspots/HotSpotServices.h"
#include "interface/panels/RPanel.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/REasel.h"

namespace Pictorion {

EFrameMakerOwner FrameMakerOwnerOf(const REasel* easel, const CListener* owner) {
    // The canvas is matched by address before the panel cast is tried. A null owner, or a listener
    // that is no panel, ends as kPanel.
    if (easel && owner && owner == easel->GetCanvas()) return EFrameMakerOwner::kCanvas;
    const auto* panel = dynamic_cast<const RPanel*>(owner);
    const RToolPanelKind kind = panel ? panel->Kind() : RToolPanelKind::None;
    if (kind == RToolPanelKind::CutMove) return EFrameMakerOwner::kCutMovePanel;
    if (kind == RToolPanelKind::Text) return EFrameMakerOwner::kTextPanel;
    return EFrameMakerOwner::kPanel;
}

REaselFrameHost::REaselFrameHost(REasel* easel, RHotSpotList* hotSpots)
    : RCanvasFrameHost(easel ? easel->GetCanvas() : nullptr, hotSpots), easel_(easel) {}

bool REaselFrameHost::CanAddPageObject(uint32_t kind) {
    return easel_ && easel_->CanAddPageObject(kind) != 0;
}

void REaselFrameHost::PushUndoManager() {
    Pictorion::PushUndoManager();
}

void REaselFrameHost::TellModule(uint32_t message) {
    if (!easel_) return;
    RMessage m(message, nullptr, 0);
    easel_->ListenToMessage(m, 0);
}

void REaselFrameHost::RepeatPress(int32_t point) {
    CListener* window = HotSpotMainWindow();
    if (easel_ && window)
        easel_->PostToListenerTagged(window, kRepeatPressMessage, nullptr, 0, uint32_t(point));
}

void REaselFrameHost::HoldCursor(bool hold) {
    int16_t& count = GetInteractionRecord().cursorHold;
    // Holds add up, but one release drops them all: three holds and a release leave 0, not 2.
    count = hold ? int16_t(count + 1) : int16_t(0);
}

bool REaselFrameHost::IsEndedByFramesChanging() {
    return easel_ && easel_->IsPlayMode();
}

} // namespace Pictorion
