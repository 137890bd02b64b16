#pragma once
// The undo record the tool manager pushes before a stroke changes the
// canvas: the picture documents' ToolUndoRecord of a rectangle of the
// canvas drawing port, unless a maker of another record is installed.

#include "documents/undo/ToolUndoRecord.h"
#include "documents/undo/UndoRecord.h"
#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

class CListener;

// Makes the record of a rectangle of a port, the pixels copied already;
// null when it cannot be made.
using RToolUndoMaker = std::unique_ptr<UndoRecord> (*)(const dcRect& r, uint16_t canvasPort);
// Installs the maker (null puts the ToolUndoRecord back); answers the
// previous one.
RToolUndoMaker SetToolUndoMaker(RToolUndoMaker maker);

// When the application has an undo manager: a record of the rectangle of
// the canvas port, added to it; none when its copy cannot be made. The
// requester and the listener are the caller's; the record keeps neither.
void PushToolUndoRecord(const void* requester, const dcRect& r, CListener* listener);

} // namespace Pictorion
