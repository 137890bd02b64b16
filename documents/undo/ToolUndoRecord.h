#pragma once
// Pictorion::ToolUndoRecord: a drawing stroke. It keeps a copy of a
// rectangle of the canvas (a 32-bit off-screen port of its own) and a copy
// of the stored record of the current page's background; applying it puts
// its copy back into the canvas, keeping the pixels it replaced, exchanges
// the background's stored record and stores the canvas into the
// background again. Once the change is over, Settle shrinks the copy to
// the pixels the change touched, deflated.

#include "documents/undo/UndoRecord.h"
#include "framework/events/RMessage.h"
#include "framework/graphics/rects.h"

#include <cstdint>
#include <vector>

class memObject;
namespace plat {
class Surface;
}

namespace Pictorion {

// The action name of a drawing stroke.
constexpr uint32_t kToolUndoAction = fourCC("grfx");

class ToolUndoRecord : public UndoRecord {
  public:
    // No snapshot, an empty rectangle, and a copy of the current page's
    // background's stored record when it has one.
    ToolUndoRecord();
    ~ToolUndoRecord() override;

    void SetRect(const dcRect& r) { rect_ = r; }
    const dcRect& GetRect() const { return rect_; }
    // Drops the present snapshot and, for a port other than 0, copies the
    // rectangle of the port into a new one; nothing when the port is the
    // present snapshot.
    void TakeSnapshot(uint16_t port);
    // The change is over: the snapshot is compared with the rectangle of
    // the port, and only the bounding rectangle of the pixels that differ
    // is kept, deflated (nothing when none differ). The rectangle becomes
    // that one and the snapshot port goes. Nothing without a snapshot or
    // when settled.
    void Settle(uint16_t port);
    // The same against the state the change left: the next record's
    // snapshot when it is a stroke of the same rectangle (taken before its
    // own change), else the stage's canvas port.
    void Settle(const UndoRecord* next) override;
    bool IsSettled() const { return settled_; }
    // Exchanges the snapshot with the stage's canvas port (marked dirty
    // over the rectangle) and the background copy with the background's
    // stored record, then stores the canvas into the background.
    int16_t Apply() override;
    // The snapshot's pixels, or once settled the deflated bytes, and the
    // background copy.
    size_t MemorySize() const override;

    uint16_t GetSnapshot() const { return snapshot_; }
    memObject* GetBackgroundCopy() const { return backgroundCopy_; }

  private:
    // Keeps what differs from the state the change left, of the snapshot's size.
    void SettleAgainst(const plat::Surface& after);
    // The settled form's exchange with the canvas.
    void ApplySettled(uint16_t canvas);

    uint16_t snapshot_ = 0;
    dcRect rect_;
    memObject* backgroundCopy_ = nullptr;
    bool settled_ = false;
    std::vector<uint8_t> packed_;
};

} // namespace Pictorion
