#pragma once
// Pictorion::FlashUndoRecord: a Flash object mirrored in its edit frame.
// The Flash layer fills it with the movie instance's mirroring before it
// changes it; applying it exchanges the kept values with the instance's and
// has the movie drawn again.

#include "documents/undo/UndoRecord.h"
#include "framework/events/RMessage.h"
#include "framework/graphics/rects.h"

#include <cstdint>

namespace Pictorion {

// The undo action of mirroring a Flash object.
constexpr uint32_t kFlashMirrorAction = fourCC("fRot");

// The values of a movie instance that mirroring changes.
struct RFlashMirrorState {
    uint32_t value = 0;      // the instance's 8-bit value
    int16_t mirror = 0;      // its 2-bit mirror value
    int16_t firstFlag = 0;   // its two mirror flags
    int16_t secondFlag = 0;
    int16_t further = 0;     // its further 16-bit field
    bool operator==(const RFlashMirrorState&) const = default;
};

// The Flash layer's record of one movie instance, as the undo record sees
// it.
class RFlashUndoTarget {
  public:
    virtual ~RFlashUndoTarget() = default;
    virtual RFlashMirrorState GetMirrorState() const = 0;
    virtual void SetMirrorState(const RFlashMirrorState& state) = 0;
    // Marks the movie for drawing again.
    virtual void MarkForRedraw() = 0;
    // The instance's rectangle on the stage.
    virtual dcRect GetRect() const = 0;
};

class FlashUndoRecord : public UndoRecord {
  public:
    explicit FlashUndoRecord(uint32_t code);
    ~FlashUndoRecord() override;

    void SetTarget(RFlashUndoTarget* target) { target_ = target; }
    void SetSaved(const RFlashMirrorState& state) { saved_ = state; }
    const RFlashMirrorState& GetSaved() const { return saved_; }
    // Nothing without a target.
    int16_t Apply() override;

  private:
    RFlashUndoTarget* target_ = nullptr;
    RFlashMirrorState saved_;
};

} // namespace Pictorion
