#pragma once
// The pattern and solid fill tools: Pictorion::RPatternFill (tool id 117,
// "FillPattern") pours a tiled pattern bitmap into the clicked area;
// Pictorion::RSolidFill (116, "FillSolid") tiles its coverage bitmap in
// the current drawing colour. The tiles start at the clip bounds'
// top-left, and dragging with the button held moves them with the pointer.

#include "painting/fill/RFill.h"

namespace Pictorion {

class RPatternFill : public RFill {
  public:
    static constexpr uint32_t kToolId = 117;

    explicit RPatternFill(uint32_t toolId = kToolId);
    ~RPatternFill() override;

    // The press: buffers, flood, fill image and composite, in that order.
    // Neither the fill base's nor the tool base's press.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // The base's, then the pattern bitmap from the fill resource.
    bool AllocateFillBuffers() override;
    void FreeFillBuffers() override;
    // The bucket's picture at the pointer as the fill base places it, or
    // at the sprite's corner when it is as high as the sprite; the sprite
    // then ends at the picture's rounded far corner.
    RFloatRect CursorImageRect(memObject* image, vObject* sprite) override;
    // The backup into the fill port, then tiles from the offset of the
    // pointer to the press point, over the mask rectangle.
    void RenderFill(int32_t point) override;
    // One tile at (x, y) of the fill port.
    virtual void DrawTile(int16_t x, int16_t y);

    const void* Pattern() const { return mPattern; }

  protected:
    int16_t mPressX = 0;
    int16_t mPressY = 0;
    void* mPattern = nullptr;
};

class RSolidFill : public RPatternFill {
  public:
    static constexpr uint32_t kToolId = 116;

    RSolidFill() : RPatternFill(kToolId) {}
    // The tile as coverage in the drawing colour of the moment.
    void DrawTile(int16_t x, int16_t y) override;
};

} // namespace Pictorion
