#pragma once
// Pictorion::RCustomBrush: a real-media brush whose whole character comes
// from its section of "DBSX.cfg"; during a stroke its cursor is 'tCUR'
// 10015. The base of the real brush, the airbrush, the bristle and the
// extrusion brushes, and of the sixteen numbered custom brushes (tool ids
// 4 to 19, sections "CustomBrush1" to "CustomBrush16", icons 3500 + id),
// which differ only in their tool id.

#include "painting/brushes/RRealMedia.h"

namespace Pictorion {

class RCustomBrush : public RRealMedia {
  public:
    static constexpr int16_t kCursorId = 10015;
    // The icon of a brush of this family is 3500 + its tool id.
    static constexpr int16_t kIconBase = 3500;

    RCustomBrush(uint32_t toolId, int16_t iconId) : RRealMedia(toolId, iconId) {}

    // RRealMedia's, then the stroke cursor; answers the cursor's build.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
};

// The numbered custom brush of a tool id from 4 to 19.
template <uint32_t Id> class RNumberedCustomBrush : public RCustomBrush {
  public:
    static_assert(Id >= 4 && Id <= 19);
    static constexpr uint32_t kToolId = Id;
    RNumberedCustomBrush() : RCustomBrush(Id, int16_t(kIconBase + Id)) {}
};

using RCustomBrush1 = RNumberedCustomBrush<4>;
using RCustomBrush2 = RNumberedCustomBrush<5>;
using RCustomBrush3 = RNumberedCustomBrush<6>;
using RCustomBrush4 = RNumberedCustomBrush<7>;
using RCustomBrush5 = RNumberedCustomBrush<8>;
using RCustomBrush6 = RNumberedCustomBrush<9>;
using RCustomBrush7 = RNumberedCustomBrush<10>;
using RCustomBrush8 = RNumberedCustomBrush<11>;
using RCustomBrush9 = RNumberedCustomBrush<12>;
using RCustomBrush10 = RNumberedCustomBrush<13>;
using RCustomBrush11 = RNumberedCustomBrush<14>;
using RCustomBrush12 = RNumberedCustomBrush<15>;
using RCustomBrush13 = RNumberedCustomBrush<16>;
using RCustomBrush14 = RNumberedCustomBrush<17>;
using RCustomBrush15 = RNumberedCustomBrush<18>;
using RCustomBrush16 = RNumberedCustomBrush<19>;

} // namespace Pictorion
