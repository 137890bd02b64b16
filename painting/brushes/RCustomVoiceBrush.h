#pragma once
// The ten voice brushes, tool ids 45 to 54 (sections "CustomVoiceBrush1" to
// "CustomVoiceBrush10", icons 3547 to 3556), each drawing the shape of its
// number (RVoiceBrush.h). Members 1 to 9 have no pad: their size is brushID
// from 1 to 127, else their default; member 10 draws lines and takes its
// size from a pad of "BrushPads".

#include "painting/brushes/RVoiceBrush.h"

namespace Pictorion {

template <int N> class RNumberedVoiceBrush : public RVoiceBrush {
  public:
    static_assert(N >= 1 && N <= 10);
    static constexpr uint32_t kToolId = 44 + N;
    static constexpr int16_t kIconId = 3546 + N;
    // The sizes of members 1 to 9 without a brushID of 1 to 127.
    static constexpr int16_t kDefaultSizes[9] = {5, 5, 1, 1, 1, 1, 3, 1, 1};

    RNumberedVoiceBrush() : RVoiceBrush(kToolId, kIconId) {}

    void Draw(int32_t dx, int32_t dy, memObject* updateRegion) override {
        DrawMember(N, dx, dy, updateRegion, false);
    }
    int16_t LoadPad(int16_t id) override {
        if constexpr (N == 10)
            return RRealMedia::LoadPad(id);
        else
            return SizeFromBrushID(kDefaultSizes[N - 1]);
    }
    // Member 10: the line starts at the point, and the press keeps its own
    // size (the pad's), not one of RTool's.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override {
        if constexpr (N != 10) {
            return RVoiceBrush::MouseDown(point, updateRegion, params);
        } else {
            StartLine(point);
            const int32_t result = RVoiceBrush::MouseDown(point, updateRegion, params);
            mStroke = 1;
            if (params) RTool::mParams = *params;
            mLastPoint = point;
            mMoveH = mMoveV = mDirH = mDirV = 0;
            return result;
        }
    }
};

using RCustomVoiceBrush1 = RNumberedVoiceBrush<1>;
using RCustomVoiceBrush2 = RNumberedVoiceBrush<2>;
using RCustomVoiceBrush3 = RNumberedVoiceBrush<3>;
using RCustomVoiceBrush4 = RNumberedVoiceBrush<4>;
using RCustomVoiceBrush5 = RNumberedVoiceBrush<5>;
using RCustomVoiceBrush6 = RNumberedVoiceBrush<6>;
using RCustomVoiceBrush7 = RNumberedVoiceBrush<7>;
using RCustomVoiceBrush8 = RNumberedVoiceBrush<8>;
using RCustomVoiceBrush9 = RNumberedVoiceBrush<9>;
using RCustomVoiceBrush10 = RNumberedVoiceBrush<10>;

} // namespace Pictorion
