#pragma once
// Pictorion::BitmapPageObjectUndoRecord: a bitmap object's picture replaced
// (the background painted over, cleared or swapped, a picture placed). It
// holds the object's working bitmap, stored record, parts and script, each
// with a lock of its own so that the object cannot free them, the two ids
// and the state of the current page; applying it exchanges all of them with
// the object's and the page's.

#include "documents/undo/ObjectUndoTarget.h"
#include "documents/undo/PageUndoRecord.h"
#include "documents/undo/UndoRecord.h"

#include <array>
#include <cstdint>

class memObject;

namespace Pictorion {

class RBitMapPageObject;

class BitmapPageObjectUndoRecord : public UndoRecord {
  public:
    BitmapPageObjectUndoRecord(RBitMapPageObject* object, uint32_t code);
    // Each handle held loses the record's lock and is freed when no lock
    // remains.
    ~BitmapPageObjectUndoRecord() override;

    // The handles, the composite flag and the ids exchanged with the
    // object's (the page untouched); then, for "pDBg", the object back out
    // of the trash and, while the easel is current, the canvas shown again
    // and the page state exchanged.
    int16_t Apply() override;
    size_t MemorySize() const override;
    // Only the exchange with the object: a change that failed half-way is
    // taken back with it.
    void ExchangeWithObject();

    enum Handle { kWorking, kStored, kParts, kScript, kHandleCount };
    memObject* GetHandle(Handle which) const { return handles_[which]; }
    const RPageState& GetState() const { return state_; }

  private:
    RObjectUndoTarget target_;
    uint32_t code_;
    std::array<memObject*, kHandleCount> handles_{};
    int16_t scriptId_ = 0;
    int16_t partsId_ = 0;
    RPageState state_;
};

} // namespace Pictorion
