#pragma once
// The ten hands-free brushes, tool ids 55 to 64 (sections "Touchless1" to
// "Touchless10", icons 3557 to 3566), each drawing its number's shape of the
// voice brushes (RVoiceBrush.h) with the hands-free changes; their size is
// brushID from 1 to 127, else 1.

#include "painting/brushes/RHandsFreeBrush.h"

#include <cmath>

namespace Pictorion {

template <int N> class RNumberedTouchless : public RHandsFreeBrush {
  public:
    static_assert(N >= 1 && N <= 10);
    static constexpr uint32_t kToolId = 54 + N;
    static constexpr int16_t kIconId = 3556 + N;

    RNumberedTouchless() : RHandsFreeBrush(kToolId, kIconId) {}

    void Draw(int32_t dx, int32_t dy, memObject* updateRegion) override {
        DrawMemberStep(N, dx, dy, updateRegion);
    }
    int16_t LoadPad(int16_t) override { return SizeFromBrushID(1); }
    // Member 10: the line starts at the point.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override {
        if constexpr (N != 10) {
            return RHandsFreeBrush::MouseDown(point, updateRegion, params);
        } else {
            StartLine(point);
            MouseDownHook();
            mStroke = 1;
            if (params) RTool::mParams = *params;
            mLastPoint = point;
            const float selector = RTool::mParams.sizeSelector;
            ChooseSize(std::isfinite(selector) && std::fabs(selector) < 1e6f
                           ? int32_t(selector) - 1
                           : -1);
            mMoveH = mMoveV = mDirH = mDirV = 0;
            return 0;
        }
    }
};

using RTouchless1 = RNumberedTouchless<1>;
using RTouchless2 = RNumberedTouchless<2>;
using RTouchless3 = RNumberedTouchless<3>;
using RTouchless4 = RNumberedTouchless<4>;
using RTouchless5 = RNumberedTouchless<5>;
using RTouchless6 = RNumberedTouchless<6>;
using RTouchless7 = RNumberedTouchless<7>;
using RTouchless8 = RNumberedTouchless<8>;
using RTouchless9 = RNumberedTouchless<9>;
using RTouchless10 = RNumberedTouchless<10>;

} // namespace Pictorion
