#pragma once
// Pictorion::RWackyBrush: the real-media brush behind the mixer's brushes
// and the effect brushes; its stroke cursor is 'tCUR' 10011 over the
// brush's outline.

#include "painting/brushes/RRealMedia.h"

namespace Pictorion {

class RWackyBrush : public RRealMedia {
  public:
    static constexpr int16_t kCursorId = 10011;

    RWackyBrush(uint32_t toolId, int16_t iconId) : RRealMedia(toolId, iconId) {}

    // RRealMedia's, then the stroke cursor.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    void DrawCursorExtras(plat::VectorContext* context) override { DrawBrushOutline(context); }
};

} // namespace Pictorion
