/*
 * Builds the undo record for a canvas rectangle, through the installed maker or the local default,
 * and hands its ownership to the undo manager. Without a manager no pixels are copied.
 */
#include "painting/manager/ToolUndo.h"

#include "painting/tools/ToolServices.h"

#include "documents/DocumentServices.h"
#include "documents/undo/UndoManager.h"

namespace Pictorion {

namespace {

std::unique_ptr<UndoRecord> makeToolRecord(const dcRect& r, uint16_t port) {
    auto record = std::make_unique<ToolUndoRecord>();
    record->SetRect(r);
    record->TakeSnapshot(port);
    // A record without a snapshot has no pixels to put back, so none is added and the stroke goes
    // on without undo.
    if (!record->GetSnapshot()) return nullptr;
    return record;
}

RToolUndoMaker gMaker = nullptr;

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
    std::unique_ptr<UndoRecord> record = gMaker ? gMaker(r, canvas) : makeToolRecord(r, canvas);
    if (record) manager->AddRecord(std::move(record));
}

} // namespace Pictorion
