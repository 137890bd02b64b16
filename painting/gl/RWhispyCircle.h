#pragma once
// Pictorion::RWhispyCircle (tool id 25, "WhispyCircle"): stamps a thin
// double ring in the drawing colour, compiled at the press into two
// display lists (the fainter one while Shift is held).

#include "painting/gl/RGLTool.h"

namespace plat::gl {
struct Quadric;
}

namespace Pictorion {

class RWhispyCircle : public RGLTool {
  public:
    static constexpr uint32_t kToolId = 25;
    static constexpr int16_t kIconId = 3525;

    RWhispyCircle();
    ~RWhispyCircle() override;

    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    // The radius from the size selector (5, 15, 25), the tool rectangle,
    // the two lists of rings; Draw at the point; the cursor.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    int16_t GetIconResourceID() override { return kIconId; }
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;

    int16_t Radius() const { return mRadius; }

  private:
    plat::gl::Quadric* mQuadric = nullptr;
    int16_t mRadius = 0;
};

} // namespace Pictorion
