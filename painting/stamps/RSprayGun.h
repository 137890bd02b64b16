#pragma once
// Pictorion::RSprayGun sprays small animated pictures: while the button is
// held a timer fires every 150 ms and each tick drops a stage sprite with a
// random picture of the tool's range at the pointer. When a sprite has
// played to its end it lands: its picture is drawn into the canvas for
// good and the sprite goes. The spray panel sets the picture range and
// the shared record that counts the sprites in flight.

#include "painting/stamps/RPictureCursor.h"

#include "framework/events/CListener.h"
#include "framework/events/RTimer.h"

#include <memory>

class vObject;

namespace Pictorion {

// The spray panel's record of its pictures; the use count is the number
// of sprites in flight.
struct tSprayPictures {
    int16_t animationId = 0;
    int16_t useCount = 0;
};

class RSprayGun : public RPictureCursor<RTool>, public CListener {
  public:
    static constexpr uint32_t kToolId = 119;
    static constexpr int16_t kCursorId = 10017;
    static constexpr uint32_t kPeriodMs = 150;
    static constexpr uint32_t kTimeOut = 0x544F7574; // 'TOut'
    // A sprite stops at its script's end, then lands.
    static constexpr uint32_t kSpriteFlags = 0x800000;

    RSprayGun();
    ~RSprayGun() override;

    // The pictures first id to first id + count - 1, and their record.
    void SetPictures(int16_t firstId, int16_t count) {
        mFirstId = firstId;
        mCount = count;
    }
    void SetPictureRecord(tSprayPictures* record) { mRecord = record; }

    // The base's; the tool rectangle is the clip bounds; the timer is made.
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    // The base's, the timer started and one spray at once.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    void OpenContentFile() override {}
    // The timer stopped and every sprite in flight landed, so that they are
    // part of the picture before the undo copy is taken.
    void BeforeStroke() override;
    // 'TOut' sprays once.
    void ListenToMessage(RMessage& message, int value) override;

    // One sprite at the pointer when it lies inside the tool rectangle.
    void Spray();
    // How many of this tool's sprites are in flight.
    size_t InFlight() const;
    const RTimer* Timer() const { return mTimer.get(); }

  private:
    int16_t mFirstId = -1;
    int16_t mCount = 0;
    std::unique_ptr<RTimer> mTimer;
    tSprayPictures* mRecord = nullptr;
};

} // namespace Pictorion
