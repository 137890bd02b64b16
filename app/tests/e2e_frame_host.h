#pragma once
// The frame host of the end-to-end programs that make their own frame
// makers: the program's undo managers, the rest as the canvas host has it.

#include "paintzone/frames/RCanvasFrameHost.h"
#include "shell/RApplication.h"

namespace e2e {

struct ProgramFrameHost : Pictorion::RCanvasFrameHost {
    using Pictorion::RCanvasFrameHost::RCanvasFrameHost;
    bool CanAddPageObject(uint32_t) override { return true; }
    void PushUndoManager() override { Pictorion::GetApplication()->PushUndoManager(); }
    void PopUndoManager() override { Pictorion::GetApplication()->PopUndoManager(); }
    void TellModule(uint32_t) override {}
    void RepeatPress(int32_t) override {}
    void HoldCursor(bool) override {}
    bool IsEndedByFramesChanging() override { return false; }
};

} // namespace e2e
