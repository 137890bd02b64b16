#pragma once
// Pictorion::RMarker (tool 102, "Marker"): a felt marker that only ever
// darkens: a pixel keeps its channel where the mix would be lighter. Its
// steps are half as long again as the section's spacing, and its stroke
// cursor is 'tCUR' 10002 over a slanted chisel tip.

#include "painting/brushes/RRealMedia.h"

namespace Pictorion {

class RMarker : public RRealMedia {
  public:
    static constexpr uint32_t kToolId = 102;
    static constexpr int16_t kIconId = 3500;
    static constexpr int16_t kCursorId = 10002;
    // The chisel tip's slant.
    static constexpr double kChiselAngle = 0.34906587;

    RMarker() : RRealMedia(kToolId, kIconId) {}

    // RRealMedia's, then the step grows by half and the density divisor is
    // kept for the strokes.
    int32_t BeginUseRect(int32_t port, int32_t second, dcRect r) override;
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    int16_t ShouldPaintPixel() override { return 1; }
    void BlendPixel(const uint8_t* pad, uint8_t* canvas, const uint8_t* texture, uint8_t* work,
                    int16_t pass) override;
    void DrawCursorExtras(plat::VectorContext* context) override;

    float Divisor() const { return mDivisor; }

  private:
    float mDivisor = 0;
};

} // namespace Pictorion
