#pragma once
// Pictorion::REraser: the base of the whole-canvas erasers. Not a drawing
// tool but an input object of the main window over the eraser's rectangle
// (the canvas): a press inside it begins the eraser, which takes every key
// and mouse event until its animation has ended, erases the page as one
// undoable step and gives the interface back.
//
// Begin disables undo, the current module's hover and panel, tells the
// module (299) and the application (5581, 5584), and clears the page with
// undo. The run comes at the second idle pass after, once the screen has
// shown the disabled interface; each eraser class plays its start sound
// (Run), animates and calls End, which stores the canvas, puts back the
// page's modified flag, and enables and tells everything again (298, 5582,
// 5585).

#include "framework/events/RSender.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

class CListener;
class RSpatialSound;

class REraser : public RInputObject, public RSender {
  public:
    static constexpr uint32_t kSenderId = fourCC("dest");
    // The canvas's background colour, which the erasers leave.
    static constexpr uint8_t kBackground = 255;

    REraser(CListener* owner, int32_t toolId);
    ~REraser() override;

    void Idle(uint32_t now) override;
    // While running the eraser takes every key, release and move.
    int16_t KeyDown(wkxKeyWord) override { return mBusy; }
    int16_t TextInput(int8_t, const uint16_t*, uint8_t) override { return mBusy; }
    int16_t KeyUp(wkxKeyWord) override { return mBusy; }
    // A primary press inside the rectangle asks to begin.
    int16_t MouseDown(int16_t part, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t, int32_t) override { return mBusy; }
    int16_t MouseMoved(int16_t, int32_t) override { return mBusy; }

    // The rectangle it covers and clears; it then hears every event of the
    // main window and has its start sound. 0.
    virtual int16_t SetEraseRect(const dcRect& rect);
    // The icon the eraser panel shows: 0 here.
    virtual int16_t IconId() const { return 0; }
    // Ends a run early or at its end: End.
    virtual void Finish() { End(); }
    // 1 when begun, 0 when already busy.
    virtual int16_t Begin(int32_t point);
    virtual void End();
    // Begin unless there is no current module or its panel is disabled.
    virtual int16_t RequestBegin(int32_t point);
    // Plays the start sound; subclasses then animate and end.
    virtual void Run(int32_t point);
    virtual void LoadStartSound(int32_t toolId);
    virtual int16_t StartSoundFlags() const { return 0; }

    virtual bool IsBusy() const { return mBusy != 0; }
    bool RunPending() const { return mPending != 0; }
    const dcRect& EraseRect() const { return mEraseRect; }
    int32_t ToolId() const { return mToolId; }
    CListener* Owner() const { return mOwner; }
    RSpatialSound* StartSound() const { return mStartSound.get(); }

  protected:
    // Fills the erase rectangle of the canvas port with the background
    // colour and marks it dirty on the stage.
    void FillCanvasWhite();

  private:
    // "eraser: NAME begins" or "ended" in the log.
    void logState(const char* what) const;

    CListener* mOwner;
    std::unique_ptr<RSpatialSound> mStartSound;
    int32_t mToolId;
    int16_t mBusy = 0;
    dcRect mEraseRect{};
    int16_t mPending = 0;
    bool mRunDue = false; // marked by Begin, not run yet
    int32_t mPressPoint = 0;
    int16_t mPageWasModified = 0;
    int16_t mMarkPristine = 0;
    bool mPageWasPristine = false;
};

} // namespace Pictorion
