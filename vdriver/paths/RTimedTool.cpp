/*
 * Drives a drawing tool through press, moves and release. RToolHolder takes the current tool from
 * messages and passes pointer events on only while a stroke is under way; RTool keeps the port,
 * clip copy, last point and cursor; RTimedTool adds a due time that limits how often a move draws.
 * The holder pairs hiding the system cursor at the press with showing it at the end.
 */
#include "vdriver/paths/RTimedTool.h"

#include "framework/cursors/dcCursor.h"
#include "framework/events/wkxToolbox.h"
#include "framework/global/globals.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

// ---- the tool ----

RTool::RTool(uint32_t toolId) : toolId_(toolId) {}

RTool::~RTool() {
    RemoveCursorWindow();
    if (clip_) rgnDispose(clip_);
}

int32_t RTool::BeginUse(int32_t port, int32_t, memObject* clipRegion) {
    port_ = port == -1 ? 0 : uint16_t(port);
    if (!clip_) clip_ = rgnNew();
    if (!clip_) return kNoRegion;
    // On a failed copy the region is disposed of and the pointer cleared, so the destructor does
    // not dispose of it again and a later BeginUse makes a new one.
    if (rgnCopy(clip_, clipRegion) != 0) {
        rgnDispose(clip_);
        clip_ = nullptr;
        clipBounds_ = {};
        return kNoRegion;
    }
    clipBounds_ = vdRegionBounds(clip_);
    return kDone;
}

void RTool::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    if (stroke_) return;
    stroke_ = 1;
    params_ = params ? *params : tToolParams{};
    lastPoint_ = point;
    AfterMouseDown(point, updateRegion, params);
}

int16_t RTool::MouseUp(int32_t, memObject*) {
    stroke_ = 0;
    RemoveCursorWindow();
    AfterMouseUp();
    return 1;
}

int16_t RTool::Cancel(int32_t point, memObject* updateRegion) {
    return MouseUp(point, updateRegion);
}

void RTool::MoveTo(int32_t point, memObject* updateRegion) {
    if (point == lastPoint_) return;
    Step(point, updateRegion);
    // Stored after Step, so an override of Step can still read the previous point through
    // LastPoint.
    lastPoint_ = point;
}

void RTool::Step(int32_t point, memObject* updateRegion) {
    Draw(PackedX(point), PackedY(point), updateRegion);
}

void RTool::MakeCursor(int16_t cursorId) {
    RemoveCursorWindow();
    cursorImage_ = LoadResourceHandle(kCursorType, uint16_t(cursorId));
    cursorId_ = cursorId;
}

void RTool::RemoveCursorWindow() {
    if (cursorImage_) memFreeHandle(cursorImage_);
    cursorImage_ = nullptr;
    cursorId_ = 0;
}

// ---- the timed tool ----

int32_t RTimedTool::BeginUse(int32_t port, int32_t unused, memObject* clipRegion) {
    const int32_t result = RTool::BeginUse(port, unused, clipRegion);
    interval_ = kStepTime;
    return result;
}

void RTimedTool::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    due_ = wkxMilliseconds() + uint32_t(interval_);
    RTool::MouseDown(point, updateRegion, params);
    MakeCursor(kCursorId);
}

bool RTimedTool::StepTimePassed() const {
    // The unsigned difference read as signed stays right when the millisecond counter wraps. With
    // a due time of 1050, 1050 answers false and 1051 true.
    return int32_t(wkxMilliseconds() - due_) > 0;
}

void RTimedTool::MoveTo(int32_t point, memObject* updateRegion) {
    RTool::MoveTo(point, updateRegion);
    // Reached even when the point has not changed, so a move at the same place still draws once
    // the time has passed.
    if (!StepTimePassed()) return;
    Draw(PackedX(point), PackedY(point), updateRegion);
    // Advances from the old due time, not from now: due at 1050 and moved at 1180, it draws once
    // and falls due at 1100, so the next move draws again at once.
    due_ += uint32_t(interval_);
}

// ---- the holder of the current tool ----

RToolHolder::~RToolHolder() {
    EndCurrentTool();
}

void RToolHolder::ListenToMessage(RMessage& message, int) {
    if (message.messageId == kBornMessage) {
        // The old tool is ended before the pointer is replaced, so the cancel reaches the tool
        // that had the stroke.
        EndCurrentTool();
        tool_ = static_cast<RTool*>(message.data);
    } else if (message.messageId == kKildMessage) {
        EndCurrentTool();
    }
}

void RToolHolder::EndCurrentTool() {
    if (tool_ && drawing_) {
        // Cleared before Cancel, so a nested call during it does not cancel the stroke a second
        // time.
        drawing_ = false;
        tool_->Cancel(tool_->LastPoint(), nullptr);
        dcShowCursor();
    }
    tool_ = nullptr;
    drawing_ = false;
}

void RToolHolder::Press(int32_t point, const tToolParams& params) {
    if (!tool_) return;
    // A second press within a stroke does not hide the cursor again, which one show at the end
    // could not undo.
    if (!drawing_) dcHideCursor();
    drawing_ = true;
    tool_->MouseDown(point, nullptr, &params);
}

void RToolHolder::Move(int32_t point) {
    if (tool_ && drawing_) tool_->MoveTo(point, nullptr);
}

int16_t RToolHolder::Release(int32_t point) {
    if (!tool_ || !drawing_) return 0;
    // The tool may be replaced while it ends its stroke: it is the one
    // that pressed which hears the end.
    RTool* tool = tool_;
    if (tool->MouseUp(point, nullptr)) {
        drawing_ = false;
        dcShowCursor();
    }
    tool->AfterStroke();
    return 1;
}

} // namespace Pictorion
