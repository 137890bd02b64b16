#pragma once
// Pictorion::REaselFrameHost: the edit frames' host on the easel. Over the
// canvas host it answers what only the easel knows: its page-object
// limits, the application's stack of undo managers, its own message
// operation, the main window's repeated press (message 60), the cursor
// hold count and its play mode (which message 244 ends).

#include "paintzone/frames/RCanvasFrameHost.h"
#include "paintzone/frames/REditFrameMaker.h"

namespace Pictorion {

class CListener;
class REasel;

// Who a frame maker made for the owner works for: the easel's canvas, the
// cut-and-move or the text panel, or another panel.
EFrameMakerOwner FrameMakerOwnerOf(const REasel* easel, const CListener* owner);

class REaselFrameHost : public RCanvasFrameHost {
  public:
    // The message that has the main window dispatch a press again.
    static constexpr uint32_t kRepeatPressMessage = 60;

    REaselFrameHost(REasel* easel, RHotSpotList* hotSpots);

    // 1 unless a page-object limit is reached (the child is told).
    bool CanAddPageObject(uint32_t kind) override;
    void PushUndoManager() override;
    // To the easel's message operation, at once.
    void TellModule(uint32_t message) override;
    // Posted through the easel, the point in the tag.
    void RepeatPress(int32_t point) override;
    void HoldCursor(bool hold) override;
    bool IsEndedByFramesChanging() override;

  private:
    REasel* easel_;
};

} // namespace Pictorion
