/*
 * Carries the edit frames' requests to the canvas, the hot-spot list or the paint-zone services.
 * The canvas and list pointers are not owned and may be null: a request without its target gives a
 * default answer or does nothing. Paste positions go through static members of RCanvas, so they
 * need no canvas and are shared by all hosts.
 */
#include "paintzone/frames/RCanvasFrameHost.h"

#include "documents/DocumentServices.h"
#include "documents/pages/RPage.h"
#include "documents/undo/UndoManager.h"
#include "documents/undo/UndoRecord.h"
#include "framework/events/wkxEventLoop.h"
#include "interface/hotspots/RHotSpotList.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"

namespace Pictorion {

RCanvasFrameHost::RCanvasFrameHost(RCanvas* canvas, RHotSpotList* hotSpots)
    : canvas_(canvas), hotSpots_(hotSpots) {}

dcRect RCanvasFrameHost::CanvasRect() {
    return canvas_ ? canvas_->CanvasRect() : PaintZoneCanvasRect();
}

bool RCanvasFrameHost::IsPlacingObject() {
    return canvas_ && canvas_->IsPlacingObject() != 0;
}

RPageData* RCanvasFrameHost::CurrentPageData() {
    RPage* page = PaintZoneCurrentPage();
    return page ? page->GetPageData() : nullptr;
}

void RCanvasFrameHost::AddUndoRecord(std::unique_ptr<UndoRecord> record) {
    // The record is taken by value, so with no manager it is destroyed on return.
    if (UndoManager* manager = GetUndoManager()) manager->AddRecord(std::move(record));
}

void RCanvasFrameHost::PopUndoManager() {
    // The qualified name reaches the namespace's function; unqualified it would find this method
    // and recurse.
    Pictorion::PopUndoManager();
}

void RCanvasFrameHost::TellApplication(uint32_t message, int16_t value) {
    RPaintZoneServices* services = GetPaintZoneServices();
    if (!services) return;
    RMessage m(message, nullptr, value);
    services->TellApplication(m);
}

int16_t RCanvasFrameHost::TellCanvas(uint32_t message, void* data, int16_t value) {
    if (!canvas_) return -1;
    RMessage m(message, data, value);
    canvas_->ListenToMessage(m, 0);
    // The reply is whatever the canvas left in the message while listening.
    return m.replyCode;
}

void RCanvasFrameHost::SetCursor(int32_t code) {
    if (hotSpots_) hotSpots_->SetCursor(code);
}

void RCanvasFrameHost::SetCanvasHotSpotActive(bool active) {
    if (!canvas_) return;
    if (active) {
        canvas_->RefreshHotSpot();
    } else {
        canvas_->DeactivateHotSpot();
    }
}

uint8_t RCanvasFrameHost::Modifiers() {
    uint8_t held = 0;
    // Each constant is both the key asked for and its result bit.
    for (uint8_t bit : {kFrameControlKey, kFrameCommandKey, kFrameShiftKey, kFrameOptionKey})
        if (wkxIsModifierKeyDown(bit)) held |= bit;
    return held;
}

dcPoint RCanvasFrameHost::NextPastePosition(int16_t width, int16_t height) {
    dcPoint position = RCanvas::PastePosition();
    RCanvas::NextPastePosition(position, width, height);
    // The stepped position is stored as well as returned, so the next paste steps on from it.
    RCanvas::SetPastePosition(position);
    return position;
}

void RCanvasFrameHost::ResetPastePosition() {
    RCanvas::ResetPastePosition();
}

} // namespace Pictorion
