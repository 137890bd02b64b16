/*
 * Switches the help mode on and off and follows the pointer while it lasts. Start pauses coaching
 * and hints, turns undo off and registers for input; pointer moves then reach Update, which starts
 * the item under the pointer or stops the one showing. A key, text or mouse press goes through
 * endMode to Stop, which reverses Start and does nothing when the mode is already off.
 */
#include "shell/help/RExtendedHelpHandler.h"
#include "shell/help/RHelpHost.h"
#include "shell/help/RHelpState.h"

#include "documents/undo/UndoManager.h"
#include "framework/memory/memory.h"
#include "interface/hotspots/HotSpotServices.h"
#include "platform/core/Log.h"

namespace Pictorion {

namespace {
constexpr uint32_t kCursorType = 0x74435552; // 'tCUR'
}

RExtendedHelpHandler::RExtendedHelpHandler() {
    cursorHandle_ = resFind(kCursorType, uint16_t(kHelpCursorId), nullptr);
    // Without the cursor resource cursor_ stays null; the mode still runs.
    if (resIsValid(cursorHandle_)) {
        memObject* data = resLoad(cursorHandle_, true);
        if (data && data != resBadData) {
            cursorData_ = data;
            cursor_ = memLockHandle(data);
        }
    }
    Register(kInputMask);
}

RExtendedHelpHandler::~RExtendedHelpHandler() {
    Stop();
    // An archive closed meanwhile has freed the data already.
    if (cursorData_ && resIsValid(cursorHandle_) && resGetLoadedData(cursorHandle_) == cursorData_) {
        // Undoes the constructor's lock first, then its load.
        memUnlockHandle(cursorData_);
        resReleaseData(cursorHandle_, true);
    }
}

void RExtendedHelpHandler::Start() {
    RHelpHost& host = HelpHost();
    // Both messages go out before helpMode_ is set, because RHelpManager drops them once the mode
    // is on.
    host.SendToApplication(kMsgCoachOff, 0);
    host.SendToApplication(kMsgAutoHelpSuspend, 0);
    helpMode_ = 1;
    host.SetSoundsEnabled(true);
    Reregister(1);
    if (UndoManager* undo = host.GetUndoManager()) {
        savedUndo_ = undo->IsEnabled();
        undo->SetEnabled(false);
    }
    plat::logf(plat::LogLevel::Info, "help: help mode on, help cursor %s",
               cursor_ ? "loaded" : "missing");
    Update();
    ++GetInteractionRecord().cursorHold;
}

void RExtendedHelpHandler::Stop() {
    if (!helpMode_) return;
    RHelpHost& host = HelpHost();
    // Clears helpMode_ first, so that RHelpManager passes on the resume messages below.
    HideCurrent();
    host.RestoreSounds();
    host.SendToApplication(kMsgCoachOn, 0);
    host.SendToApplication(kMsgAutoHelpResumeHints, 0);
    host.SendToApplication(kMsgHelpStopped, 0);
    if (UndoManager* undo = host.GetUndoManager()) undo->SetEnabled(savedUndo_);
    GetInteractionRecord().cursorHold = 0;
    plat::logf(plat::LogLevel::Info, "help: help mode off");
}

int16_t RExtendedHelpHandler::endMode() {
    // Read before Stop, which clears the flag.
    const bool wasOn = helpMode_ != 0;
    Stop();
    return wasOn ? 1 : 0;
}

bool RExtendedHelpHandler::Update() {
    if (!helpMode_ || !enabled_) return false;
    Reregister(1);
    if (RExtendedHelpItem* item = FindAt(HelpHost().MouseInCanvas())) {
        if (current_ && current_ != item) StopCurrent();
        return StartItem(item);
    }
    StopCurrent();
    return false;
}

void RExtendedHelpHandler::HideCurrent() {
    StopCurrent();
    helpMode_ = 0;
}

} // namespace Pictorion
