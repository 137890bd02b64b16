#pragma once
// Pictorion::RChalk (tool 100, "Chalk"): the real-media dab of its pads,
// texture and section; its stroke cursor is 'tCUR' 10000.

#include "painting/brushes/RRealMedia.h"

namespace Pictorion {

class RChalk : public RRealMedia {
  public:
    static constexpr uint32_t kToolId = 100;
    static constexpr int16_t kIconId = 3500;
    static constexpr int16_t kCursorId = 10000;

    RChalk() : RRealMedia(kToolId, kIconId) {}

    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    void DrawCursorExtras(plat::VectorContext* context) override {
        DrawStyledCursorExtras(context);
    }
};

} // namespace Pictorion
