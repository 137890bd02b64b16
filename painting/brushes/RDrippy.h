#pragma once
// Pictorion::RDrippy (tool 21, "Drippy"): a real-media brush whose paint
// runs. While the button is held it paints the real-media dab (without a
// paper texture), and every 100 to 150 ms it lets a drip go at the pointer:
// a drop of the animation 3200 on the stage that runs down the picture and,
// when its run ends, prints its last frame onto the canvas in the colour it
// was painted with, then leaves the stage. Drips still running at the
// release finish and print themselves.
//
// The drop pictures are tint masks (Easel art's colour coding): drawn with
// transfer mode 9 they take the paint colour, while running and when
// printed.

#include "painting/brushes/RRealMedia.h"

#include "framework/events/CListener.h"
#include "framework/events/RSender.h"

#include <cstdint>

class vObject;

namespace Pictorion {

class RDrippy : public RRealMedia, public CListener, public RSender {
  public:
    static constexpr uint32_t kToolId = 21;
    static constexpr uint32_t kSenderId = fourCC("DRIP");
    static constexpr int16_t kIconId = 3521;
    static constexpr int16_t kCursorId = 10015;
    static constexpr int16_t kAnimation = 3200;
    // The drops by size: small, medium and large, and how many of each.
    static constexpr int16_t kSmallDrops = 3200, kSmallCount = 8;
    static constexpr int16_t kMediumDrops = 3208, kMediumCount = 16;
    static constexpr int16_t kLargeDrops = 3224, kLargeCount = 16;
    // What the brush posts itself to start a drip's run.
    static constexpr uint32_t kStartDrip = 16003;
    static constexpr uint32_t kDripFlags = 0xC00000;
    static constexpr int32_t kLeastPauseMs = 100, kGreatestPauseMs = 150;

    RDrippy();
    // Its running drips leave the stage with the animation.
    ~RDrippy() override;

    // RRealMedia's, then the drops' animation.
    int32_t BeginUseRect(int32_t port, int32_t second, dcRect r) override;
    // RRealMedia's, the drops of the size choice, the drips on, the stroke
    // cursor.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    void Step(int32_t point, memObject* updateRegion) override;
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    // RRealMedia's, then a drip when one is due.
    void MoveTo(int32_t point, memObject* updateRegion) override;
    int16_t GetIconResourceID() override { return kIconId; }
    // The real-media dab without a paper texture.
    void Draw(int32_t dx, int32_t dy, memObject* updateRegion) override;
    // 16003 with a drip's stage object id starts its run.
    void ListenToMessage(RMessage& message, int value) override;

    int16_t FirstDrop() const { return mFirstDrop; }
    int16_t DropCount() const { return mDropCount; }
    bool Drips() const { return mNoDrip == 0; }
    // The drips on the stage that have not printed yet.
    static int RunningDrips();

  private:
    // A drop of the size's set at the point.
    void ReleaseDrip(int32_t point);
    static void DrawDrip(vObject* sprite);
    static void DripEvent(vObject* sprite, int16_t code);
    // Draws the sprite's frames tinted in the colour, clipped.
    static void DrawTinted(vObject* sprite, dcColor color, const dcRect* clip);

    int16_t mFirstDrop = kSmallDrops;
    int16_t mDropCount = kSmallCount;
    int16_t mNoDrip = 1;
    uint32_t mNextDrip = 0;
};

} // namespace Pictorion
