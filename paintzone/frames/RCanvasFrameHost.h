#pragma once
// Pictorion::RCanvasFrameHost: the edit frames' host over the easel's
// canvas, the hot-spot list the frames were made on and the application's
// services. What only the easel knows (its cursor hold count, a fresh undo
// manager for a placement, its page-object limits, its own message
// operation and the main window's repeated press) is left to the easel's
// subclass.

#include "paintzone/frames/EditFrameHost.h"

namespace Pictorion {

class RCanvas;
class RHotSpotList;

class RCanvasFrameHost : public REditFrameHost {
  public:
    RCanvasFrameHost(RCanvas* canvas, RHotSpotList* hotSpots);

    // The canvas's rectangle, else the layout's.
    dcRect CanvasRect() override;
    bool IsPlacingObject() override;
    RPageData* CurrentPageData() override;
    // Into the application's current undo manager.
    void AddUndoRecord(std::unique_ptr<UndoRecord> record) override;
    void PopUndoManager() override;
    void TellApplication(uint32_t message, int16_t value) override;
    int16_t TellCanvas(uint32_t message, void* data = nullptr, int16_t value = 0) override;
    void SetCursor(int32_t code) override;
    void SetCanvasHotSpotActive(bool active) override;
    uint8_t Modifiers() override;
    // The canvas's paste position, stepped on.
    dcPoint NextPastePosition(int16_t width, int16_t height) override;
    void ResetPastePosition() override;

  private:
    RCanvas* canvas_;
    RHotSpotList* hotSpots_;
};

} // namespace Pictorion
