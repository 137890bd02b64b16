#pragma once
// What the edit frames and their frame maker ask of the easel around them:
// the canvas rectangle and whether it is placing an object, the undo
// manager, the application's help messages, the cursor and its hold count,
// the canvas's hot-spot item, the page and the easel's page-object limits.
// The easel provides the real one; tests a fake.

#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

class RPageData;
class UndoRecord;

class REditFrameHost {
  public:
    virtual ~REditFrameHost() = default;

    virtual dcRect CanvasRect() = 0;
    // 1 while the canvas holds a new object that is being placed.
    virtual bool IsPlacingObject() = 0;
    // The page shown on the easel; null when none.
    virtual RPageData* CurrentPageData() = 0;
    // Whether the easel allows one more object of the kind on the page.
    virtual bool CanAddPageObject(uint32_t kind) = 0;

    // ---- undo ----
    virtual void AddUndoRecord(std::unique_ptr<UndoRecord> record) = 0;
    // A fresh undo manager for the main window over the current one, and
    // back to the one under it.
    virtual void PushUndoManager() = 0;
    virtual void PopUndoManager() = 0;

    // ---- messages ----
    virtual void TellApplication(uint32_t message, int16_t value) = 0;
    // To the current module (the easel), at once.
    virtual void TellModule(uint32_t message) = 0;
    // To the canvas, at once, with the message's data and value. The
    // canvas's reply code, -1 when it gave none.
    virtual int16_t TellCanvas(uint32_t message, void* data = nullptr, int16_t value = 0) = 0;
    // Posts message 60 with the point to the main window, so that the press
    // is dispatched again once the new edit frame exists.
    virtual void RepeatPress(int32_t point) = 0;
    // Whether the easel is in the state that message 244 to the canvas ends
    // (Tab ends it before it goes to the next object).
    virtual bool IsEndedByFramesChanging() = 0;

    // ---- the cursor and the canvas's hot spot ----
    // Applies a cursor code of the current hot-spot list.
    virtual void SetCursor(int32_t code) = 0;
    // Raises the cursor hold count by one, or sets it back to 0.
    virtual void HoldCursor(bool hold) = 0;
    virtual void SetCanvasHotSpotActive(bool active) = 0;
    // The keyboard modifiers held now (1 control, 2 command, 4 shift, 8
    // option).
    virtual uint8_t Modifiers() = 0;

    // ---- pasting ----
    // The top-left for the next object pasted of that size (the canvas
    // steps it along from paste to paste); the canvas's middle here.
    virtual dcPoint NextPastePosition(int16_t width, int16_t height) {
        const dcRect c = CanvasRect();
        return {int16_t((c.left + c.right) / 2 - width / 2), int16_t((c.top + c.bottom) / 2 - height / 2)};
    }
    // A new copy: the next paste starts again from the middle.
    virtual void ResetPastePosition() {}
};

// The keyboard modifier bits.
constexpr uint8_t kFrameControlKey = 1;
constexpr uint8_t kFrameCommandKey = 2;
constexpr uint8_t kFrameShiftKey = 4;
constexpr uint8_t kFrameOptionKey = 8;

} // namespace Pictorion
