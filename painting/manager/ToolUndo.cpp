#include "painting/manager/ToolUndo.h"

#include "painting/tools/ToolPorts.h"
#include "painting/tools/ToolServices.h"

#include "documents/DocumentServices.h"
#include "documents/undo/UndoManager.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

std::unique_ptr<UndoRecord> makeSnapshotRecord(const dcRect& r, uint16_t port) {
    auto record = std::make_unique<RToolSnapshotRecord>(r, port);
    if (!record->IsValid()) return nullptr;
    return record;
}

RToolUndoMaker gMaker = nullptr;

// A locked 32-bit off-screen port holding a copy of the rectangle of the
// port; 0 when none can be made.
uint16_t copyOf(const dcRect& r, uint16_t port) {
    if (!port || rectIsEmpty(r)) return 0;
    const uint16_t copy = NewOffscreenPortForRect(r, 32, nullptr, 0);
    if (copy && dcCopyBits(copy, port, r, r, 0) != 0) {
        DisposeToolPort(copy);
        return 0;
    }
    return copy;
}

} // namespace

RToolUndoMaker SetToolUndoMaker(RToolUndoMaker maker) {
    const RToolUndoMaker previous = gMaker;
    gMaker = maker;
    return previous;
}

void PushToolUndoRecord(const void*, const dcRect& r, CListener*) {
    UndoManager* manager = GetUndoManager();
    if (!manager) return;
    const uint16_t canvas = ToolCanvasPort();
    std::unique_ptr<UndoRecord> record = gMaker ? gMaker(r, canvas) : makeSnapshotRecord(r, canvas);
    if (record) manager->AddRecord(std::move(record));
}

RToolSnapshotRecord::RToolSnapshotRecord(const dcRect& r, uint16_t port)
    : mRect(r), mPort(port), mSnapshot(copyOf(r, port)) {
    SetActionName(kToolUndoAction);
}

RToolSnapshotRecord::~RToolSnapshotRecord() {
    DisposeToolPort(mSnapshot);
}

int16_t RToolSnapshotRecord::Apply() {
    if (!mSnapshot) return 0;
    // The canvas as it is now, then the snapshot in its place.
    const uint16_t present = copyOf(mRect, mPort);
    if (!present) return 0;
    dcCopyBits(mPort, mSnapshot, mRect, mRect, 0);
    vdInvalidateRect(mRect);
    DisposeToolPort(mSnapshot);
    mSnapshot = present;
    return 1;
}

size_t RToolSnapshotRecord::MemorySize() const {
    return size_t(mRect.right - mRect.left) * size_t(mRect.bottom - mRect.top) * 4;
}

} // namespace Pictorion
