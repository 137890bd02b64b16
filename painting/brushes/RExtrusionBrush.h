#pragma once
// Pictorion::RExtrusionBrush (tool 3, "ExtrusionBrush"): paint squeezed
// from a tube: each dab is laid over a soft shadow three pixels down and
// right, and lit at its upper left by a highlight shape of the size
// choice ('tBMP' 1030 + choice of "BrushPads").

#include "painting/brushes/RCustomBrush.h"

namespace Pictorion {

class RExtrusionBrush : public RCustomBrush {
  public:
    static constexpr uint32_t kToolId = 3;
    static constexpr int16_t kStartSize = 32;
    // The highlight shapes follow this id by the size choice.
    static constexpr int16_t kShapeBase = 1030;
    // The shape port's least side.
    static constexpr int16_t kShapeSide = 33;

    RExtrusionBrush();
    ~RExtrusionBrush() override;

    // RRealMedia's, then the shape port. 888.
    int32_t BeginUseRect(int32_t port, int32_t second, dcRect r) override;
    // RCustomBrush's, then the highlight shape of the size choice.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    void Draw(int32_t dx, int32_t dy, memObject* updateRegion) override;

    uint16_t ShapePort() const { return mShapePort; }

  private:
    uint16_t mShapePort = 0;
    int16_t mShapeSide = 0;
};

} // namespace Pictorion
