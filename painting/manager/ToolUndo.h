#pragma once
// The undo record the tool manager pushes before a stroke changes the
// canvas: a copy of a rectangle of the canvas drawing port, which each
// application exchanges with the canvas as it is then. The picture
// documents may install a record of their own (one that also keeps the
// background object); until then the tools use RToolSnapshotRecord.

#include "documents/undo/UndoRecord.h"
#include "framework/events/RMessage.h"
#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

class CListener;

// The action name of a drawing stroke.
constexpr uint32_t kToolUndoAction = fourCC("grfx");

// Makes the record of a rectangle of a port, the pixels copied already;
// null when it cannot be made.
using RToolUndoMaker = std::unique_ptr<UndoRecord> (*)(const dcRect& r, uint16_t canvasPort);
// Installs the maker (null puts RToolSnapshotRecord back); answers the
// previous one.
RToolUndoMaker SetToolUndoMaker(RToolUndoMaker maker);

// When the application has an undo manager: a record of the rectangle of
// the canvas port, added to it. Nothing without an undo manager. The
// requester and the listener are the caller's; the record keeps neither.
void PushToolUndoRecord(const void* requester, const dcRect& r, CListener* listener);

// A copy of a rectangle of a port in a 32-bit off-screen port of its own.
class RToolSnapshotRecord : public UndoRecord {
  public:
    // Copies the rectangle of the port; IsValid tells whether it could.
    RToolSnapshotRecord(const dcRect& r, uint16_t port);
    ~RToolSnapshotRecord() override;

    // The snapshot goes back into the port over the rectangle (marked dirty
    // on the stage), and the record keeps the pixels it replaced.
    int16_t Apply() override;
    size_t MemorySize() const override;

    bool IsValid() const { return mSnapshot != 0; }
    const dcRect& Rect() const { return mRect; }

  private:
    dcRect mRect;
    uint16_t mPort;
    uint16_t mSnapshot = 0;
};

} // namespace Pictorion
