#pragma once
// Pictorion::RStarsDraw: stars that twinkle now and then in the margins of
// the screen around the design area (animation 3600 of a content file,
// images 3600 and 3601). Idle until Start; then a random timer of 5 to 15 s
// shows at most one star at a time, never inside the design rectangle and
// never while the screen's owner says it is busy (a stroke being drawn).

#include "framework/events/CListener.h"
#include "framework/events/RTimer.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/rects.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class vObject;

namespace Pictorion {

class RStarsDraw : public CListener, public RInputObject {
  public:
    static constexpr int16_t kAnimation = 3600;
    static constexpr uint32_t kTimeOut = fourCC("TOut");
    static constexpr uint32_t kLeastMs = 5000, kGreatestMs = 15000;
    static constexpr uint32_t kSpriteFlags = 0x800000;
    // The stage object a star goes next to.
    static constexpr int16_t kNeighbour = 10;

    // `busy` answers true while no star may show.
    explicit RStarsDraw(std::function<bool()> busy = {});
    ~RStarsDraw() override;

    // Opens the content file, loads the animation, lays out the eight areas
    // between the screen and the design rectangle, starts the timer: 1.
    int16_t Start(const char* name, const dcRect& screen, const dcRect& design);
    void ListenToMessage(RMessage& message, int value) override;
    // A star at a random place of a random area: 1 when one shows.
    int16_t ShowStar();
    // The eight areas in order: top-left, top, top-right, right,
    // bottom-right, bottom, bottom-left, left.
    void ComputeAreas(const dcRect& screen, const dcRect& design);
    // Where a star of w x h goes in the area, leaving a star's margin on
    // every side and with neither of its corners in the design rectangle;
    // false when there is no such place.
    bool PlaceStar(const dcRect& area, int16_t w, int16_t h, dcRect* place) const;

    const std::array<dcRect, 8>& Areas() const { return mAreas; }
    bool Showing() const { return mShowing != 0; }
    int16_t Star() const { return mStar; }

  private:
    static void starEvent(vObject* object, int16_t code);

    std::array<dcRect, 8> mAreas{};
    dcRect mDesign{};
    std::array<int16_t, 2> mImageIds{};
    int16_t mStar = 0;
    std::string mContentName;
    int16_t mShowing = 0;
    RandomPeriodicTimer mTimer;
    std::function<bool()> mBusy;
};

} // namespace Pictorion
