#pragma once
// Pictorion::RBlurBrush (tool 88, "BlurBrush"): softens the picture under
// its pad: each covered pixel moves toward the mean of its 3 x 3
// neighbourhood as far as its pad byte says. It stays one dab away from
// the clip's edges, so that every neighbour it reads lies inside them.

#include "painting/brushes/RWackyBrush.h"

namespace Pictorion {

class RBlurBrush : public RWackyBrush {
  public:
    static constexpr uint32_t kToolId = 88;
    static constexpr int16_t kIconId = 3801;

    RBlurBrush() : RWackyBrush(kToolId, kIconId) {}
    ~RBlurBrush() override;

    // RWackyBrush's, then a new scratch bitmap of the dab's size.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    void Draw(int32_t dx, int32_t dy, memObject* updateRegion) override;

    uint16_t ScratchPort() const { return mScratchPort; }

  private:
    uint16_t mScratchPort = 0;
};

} // namespace Pictorion
