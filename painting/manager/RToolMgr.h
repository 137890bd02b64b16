#pragma once
// Pictorion::RToolMgr: keeps the current drawing tool of the paint zone and
// turns the main window's input into calls of the tool. The canvas passes
// it the presses inside the canvas rectangle; while a stroke is under way
// it is registered at the front of the main window's input list for every
// event, so that its idle passes move the tool along the pointer's path
// (there are no drag events) and it sees the release and Escape. Before
// the first pixel of a stroke changes it pushes an undo record of the
// canvas; after the release it marks the page modified. Panels announce
// tools ("born", "kild") and parameters ("chng"); the easel, dialogs and
// pop-ups enable and disable it. It never deletes a tool.

#include "painting/tools/tToolParams.h"

#include "framework/events/CListener.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/rects.h"
#include "vdriver/paths/RPathTool.h"

#include <cstdint>

class memObject;
class wkxMenu;

namespace Pictorion {

class RTool;

class RToolMgr : public CListener, public RInputObject {
  public:
    // The messages it answers (the tool in "born" travels as the data).
    static constexpr uint32_t kBornMessage = kToolBornMessage;
    static constexpr uint32_t kKildMessage = kToolKildMessage;
    static constexpr uint32_t kChangeMessage = fourCC("chng");
    static constexpr uint32_t kEnableMessage = fourCC("acct");
    static constexpr uint32_t kEnableNumber = 1333;
    static constexpr uint32_t kDisableMessage = fourCC("dact");
    static constexpr uint32_t kDisableNumber = 266;
    static constexpr uint32_t kLockMessage = fourCC("tclk");
    static constexpr uint32_t kUnlockMessage = fourCC("tulk");
    static constexpr uint32_t kApplyOnceMessage = fourCC("tfst");
    static constexpr uint8_t kEscape = 27;

    // Disabled, without a tool, with the default parameters.
    RToolMgr();
    // Ends the current tool's stroke.
    ~RToolMgr() override;

    void ListenToMessage(RMessage& message, int value) override;

    // A press of part 0 inside the canvas rectangle (right and bottom
    // edges outside) starts or continues a stroke; one outside ends a
    // stroke under way. 1 when taken: every press of part 0 while enabled
    // with a tool.
    int16_t MouseDown(int16_t part, int32_t point, int16_t doubleClick, int32_t time) override;
    // Ends the stroke when the tool says it is finished; 1 when a stroke
    // was under way.
    int16_t MouseUp(int16_t part, int32_t point) override;
    // The canvas rectangle from GetCanvasRect; 0.
    virtual int32_t ResetCanvasRect();
    // Moves the tool to the pointer while drawing.
    void Idle(uint32_t now) override;
    virtual uint16_t IsDrawing();
    // Escape cancels the tool, with or without a stroke. Keys are taken
    // while disabled.
    int16_t KeyDown(wkxKeyWord key) override;
    // A cursor event is taken while drawing.
    int16_t MouseMoved(int16_t part, int32_t point) override;

    // Cancels a stroke under way; no tool is current afterwards.
    void EndCurrentTool();

    RTool* CurrentTool() const { return mTool; }
    bool IsEnabled() const { return mEnabled != 0; }
    const tToolParams& ToolParams() const { return mParams; }
    const dcRect& CanvasRect() const { return mCanvasRect; }
    memObject* UpdateRegion() const { return mUpdateRegion; }
    wkxMenu* SavedMenu() const { return mSavedMenu; }

  private:
    // Makes the canvas port current; the previous port.
    uint16_t beginCanvas();
    // The previous port back, and what the tool painted (within its clip
    // bounds) marked dirty on the stage.
    void endCanvas(RTool* tool, uint16_t previous);
    // The end of a stroke: the main window's cursor update, the system
    // cursor when the stroke hid it, the input list, the tool's sounds and
    // the menu bar.
    void finishStroke(RTool* tool, int32_t point, bool cursorHidden);
    void giveMenuBack();

    uint16_t mDrawing = 0;
    RTool* mTool = nullptr;
    tToolParams mParams;
    tToolParams mDefaultParams;
    memObject* mUpdateRegion = nullptr;
    dcRect mCanvasRect{};
    wkxMenu* mSavedMenu = nullptr;
    uint16_t mEnabled = 0;
};

} // namespace Pictorion
