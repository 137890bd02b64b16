#include "documents/undo/ToolUndoRecord.h"

#include "documents/DocumentServices.h"
#include "documents/pages/PageHandles.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPage.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

// A new 32-bit port holding a copy of the rectangle of the port; 0 when
// none can be made.
uint16_t CopyOfRect(const dcRect& r, uint16_t port) {
    if (!port || rectIsEmpty(r)) return 0;
    const uint16_t copy = NewOffscreenPortForRect(r, 32, nullptr, 0);
    if (copy && dcCopyBits(copy, port, r, r, 0) != 0) {
        DisposeLockedPort(copy);
        return 0;
    }
    return copy;
}

RBitMapPageObject* CurrentBackground() {
    RPage* page = GetCurrentPage();
    RPageData* data = page ? page->GetPageData() : nullptr;
    return data ? data->GetBackground() : nullptr;
}

} // namespace

ToolUndoRecord::ToolUndoRecord() {
    SetActionName(kToolUndoAction);
    if (RBitMapPageObject* background = CurrentBackground())
        backgroundCopy_ = CopyOfHandle(background->GetStoredRecord());
}

ToolUndoRecord::~ToolUndoRecord() {
    if (snapshot_) DisposeLockedPort(snapshot_);
    DropHandle(backgroundCopy_);
}

void ToolUndoRecord::TakeSnapshot(uint16_t port) {
    if (port == snapshot_) return;
    if (snapshot_) DisposeLockedPort(snapshot_);
    snapshot_ = CopyOfRect(rect_, port);
}

int16_t ToolUndoRecord::Apply() {
    const uint16_t canvas = vdCanvasPort();
    // The canvas as it is now is kept; the snapshot goes in its place.
    if (const uint16_t present = snapshot_ && canvas ? CopyOfRect(rect_, canvas) : 0) {
        dcCopyBits(canvas, snapshot_, rect_, rect_, 0);
        vdInvalidateRect(rect_);
        DisposeLockedPort(snapshot_);
        snapshot_ = present;
    }
    if (RBitMapPageObject* background = CurrentBackground()) {
        memObject* stored = background->GetStoredRecord();
        if (stored != backgroundCopy_) {
            background->SetStoredRecord(backgroundCopy_);
            backgroundCopy_ = stored;
        }
    }
    if (RPage* page = GetCurrentPage())
        if (RPageData* data = page->GetPageData()) data->StoreCanvas(0);
    return 0;
}

size_t ToolUndoRecord::MemorySize() const {
    size_t bytes = backgroundCopy_ ? memGetHandleSize(backgroundCopy_) : 0;
    if (snapshot_) bytes += size_t(rect_.right - rect_.left) * size_t(rect_.bottom - rect_.top) * 4;
    return bytes;
}

} // namespace Pictorion
