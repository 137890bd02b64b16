/*
 * Runs one stroke at a time on the current tool, from press through idle moves to release or
 * cancel. A press sets mDrawing, which lets Idle and MouseUp through; a finished release, Escape
 * or EndCurrentTool clears it. Calls that let the tool paint stand between beginCanvas and
 * endCanvas, with mUpdateRegion carrying the changed area from the tool to the stage. No stroke
 * starts until a tool is set, the manager is enabled and ResetCanvasRect has filled the canvas
 * rectangle, which begins empty.
 */
#include "painting/manager/RToolMgr.h"

#include "painting/manager/ToolUndo.h"
#include "painting/tools/RTool.h"
#include "painting/tools/ToolServices.h"

#include "framework/cursors/dcCursor.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

constexpr int16_t kPrimaryPart = 0;

bool insideRect(const dcRect& r, int32_t point) {
    const int16_t x = PackedX(point), y = PackedY(point);
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

RToolMgr::RToolMgr() : mUpdateRegion(rgnNew()) {
    InitToolParams(&mDefaultParams);
    mParams = mDefaultParams;
}

RToolMgr::~RToolMgr() {
    // Must come first: cancelling a stroke still hands mUpdateRegion to the tool and to endCanvas.
    EndCurrentTool();
    if (mUpdateRegion) rgnDispose(mUpdateRegion);
}

void RToolMgr::ListenToMessage(RMessage& message, int value) {
    switch (message.messageId) {
    case kBornMessage:
        // The old tool is cancelled while mTool still points at it, so its owner must keep it
        // alive until this message or "kild" has been handled.
        EndCurrentTool();
        mTool = static_cast<RTool*>(message.data);
        break;
    case kKildMessage:
        EndCurrentTool();
        break;
    case kChangeMessage:
        if (message.data) mParams = *static_cast<const tToolParams*>(message.data);
        break;
    case kEnableMessage:
    case kEnableNumber:
        mEnabled = 1;
        break;
    case kDisableMessage:
    case kDisableNumber:
        if (!mEnabled) break;
        // The release has to come before the flag is cleared, because MouseUp returns at once when
        // mEnabled is 0.
        MouseUp(kPrimaryPart, GetMouseInCanvas());
        mEnabled = 0;
        break;
    case kLockMessage:
        if (mTool) mTool->Lock(message, value);
        break;
    case kUnlockMessage:
        if (mTool) mTool->Unlock(message, value);
        break;
    case kApplyOnceMessage:
        if (!mTool) break;
        {
            // Applies the tool once without the pointer: a press and a release at its centre,
            // which do nothing while the manager is disabled.
            const int32_t centre = mTool->GetCentre();
            MouseDown(kPrimaryPart, centre, 0, 0);
            MouseUp(kPrimaryPart, centre);
        }
        break;
    default:
        break;
    }
}

uint16_t RToolMgr::beginCanvas() {
    const int32_t previous = dcSetPort(ToolCanvasPort());
    return uint16_t(previous > 0 ? previous : 0);
}

void RToolMgr::endCanvas(RTool* tool, uint16_t previous) {
    dcSetPort(previous);
    // Clipping keeps a tool that reports too large an area from dirtying the stage beyond its clip
    // bounds.
    if (tool) rgnSetBoundsSectRect(mUpdateRegion, tool->ClipBounds());
    vdInvalidateRegion(mUpdateRegion);
}

void RToolMgr::giveMenuBack() {
    if (mSavedMenu)
        if (RToolServices* services = GetToolServices()) services->SetMainWindowMenuBar(mSavedMenu);
    // Cleared so that a saved bar is put back only once.
    mSavedMenu = nullptr;
}

void RToolMgr::finishStroke(RTool* tool, int32_t point, bool cursorHidden) {
    RToolServices* services = GetToolServices();
    if (services && services->HasMainWindow()) {
        RMessage update(kMsgMainWindowCursorUpdate, nullptr, 0);
        update.tag = uint32_t(point);
        services->TellMainWindow(update);
    }
    if (cursorHidden) dcShowCursor();
    Unregister();
    tool->StopSounds(point);
    giveMenuBack();
}

int16_t RToolMgr::MouseDown(int16_t part, int32_t point, int16_t doubleClick, int32_t) {
    if (part != kPrimaryPart || !mEnabled || !mTool) return 0;
    if (insideRect(mCanvasRect, point)) {
        RTool* tool = mTool;
        Register(kInputAllEvents);
        // A tool may keep its stroke open after a release, so a further press can arrive with
        // mDrawing set. The undo record and the cursor hiding belong to the first press, which
        // gives one undo record per stroke and one hide for the one show at its end.
        if (!mDrawing) {
            if (tool->WantsUndo()) {
                tool->BeforeStroke();
                PushToolUndoRecord(this, mCanvasRect, nullptr);
            }
            dcHideCursor();
        }
        const uint16_t previous = beginCanvas();
        rgnSetEmpty(mUpdateRegion);
        // Read at each press, so it replaces whatever colour a "chng" message brought, and a new
        // drawing colour applies from the next press on.
        mParams.color = ToolCurrentColor();
        if (doubleClick) {
            mParams.flags |= kToolParamsDoubleClick;
        } else {
            mParams.flags &= ~kToolParamsDoubleClick;
        }
        tool->MouseDown(point, mUpdateRegion, &mParams);
        tool->StartSounds(point);
        endCanvas(tool, previous);
        mDrawing = 1;
    } else {
        MouseUp(part, point);
    }
    if (RToolServices* services = GetToolServices()) mSavedMenu = services->MainWindowMenuBar();
    return 1;
}

void RToolMgr::Idle(uint32_t) {
    if (!mTool || !mDrawing || !mEnabled) return;
    RTool* tool = mTool;
    const int32_t point = GetMouseInCanvas();
    const uint16_t previous = beginCanvas();
    rgnSetEmpty(mUpdateRegion);
    tool->UpdateSounds(point);
    tool->MoveTo(point, mUpdateRegion);
    endCanvas(tool, previous);
}

int16_t RToolMgr::MouseUp(int16_t part, int32_t point) {
    if (part != kPrimaryPart || !mEnabled || !mTool || !mDrawing) return 0;
    // The tool that pressed hears the end, even when its stroke's end
    // makes another tool current.
    RTool* tool = mTool;
    const uint16_t previous = beginCanvas();
    // A zero answer leaves mDrawing set and the manager registered, so Idle goes on moving the
    // tool and the next press inside the canvas continues the same stroke.
    if (tool->MouseUp(point, mUpdateRegion)) {
        mDrawing = 0;
        finishStroke(tool, point, true);
    }
    endCanvas(tool, previous);
    ToolTellApplication(kMsgInteractionEnded);
    tool->AfterStroke();
    if (RToolServices* services = GetToolServices()) services->MarkPageModified();
    return 1;
}

int32_t RToolMgr::ResetCanvasRect() {
    mCanvasRect = GetCanvasRect();
    return 0;
}

uint16_t RToolMgr::IsDrawing() {
    return mDrawing;
}

int16_t RToolMgr::MouseMoved(int16_t, int32_t) {
    return int16_t(IsDrawing());
}

int16_t RToolMgr::KeyDown(wkxKeyWord key) {
    if (!mEnabled) return 1;
    if (KeyWordCode(key) != kEscape || !mTool) return 0;
    RTool* tool = mTool;
    const bool wasDrawing = mDrawing != 0;
    const int32_t point = GetMouseInCanvas();
    const uint16_t previous = beginCanvas();
    tool->Cancel(point, mUpdateRegion);
    mDrawing = 0;
    // The system cursor was hidden only for a stroke; showing it without one
    // would keep it on screen through the next.
    finishStroke(tool, point, wasDrawing);
    endCanvas(tool, previous);
    // The tool may have painted before it was cancelled: a quit must ask.
    if (wasDrawing)
        if (RToolServices* services = GetToolServices()) services->MarkPageModified();
    return 1;
}

void RToolMgr::EndCurrentTool() {
    // The same clean-up as finishStroke without the message to the main window; a tool with no
    // stroke under way is just forgotten, with no call to it.
    if (mTool && mDrawing) {
        RTool* tool = mTool;
        const int32_t point = GetMouseInCanvas();
        const uint16_t previous = beginCanvas();
        tool->Cancel(point, mUpdateRegion);
        mDrawing = 0;
        dcShowCursor();
        Unregister();
        tool->StopSounds(point);
        giveMenuBack();
        endCanvas(tool, previous);
    }
    mTool = nullptr;
    mDrawing = 0;
}

} // namespace Pictorion
