#pragma once
// Small fun tools that paint vector strokes straight into the canvas
// pixels: the garland (a burst of coloured spokes round the pointer on a
// timer), the leaky pen (an ink blot that grows while the pointer stands
// still), the looping line (loops joining points that circle round the
// pointer) and the marching ants (a thin black line along the pointer).

#include "painting/tools/RTimedTool.h"

namespace Pictorion {

class RGarland : public RTimedTool {
  public:
    static constexpr uint32_t kToolId = 27;
    static constexpr int kSpokes = 11;
    RGarland() : RTimedTool(kToolId) {}

    // 10, 20 and 40.
    RTool* ResetSizes() override;
    // The timed tool's; pen width 2, a burst every 20 ms.
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    int16_t GetIconResourceID() override { return 3527; }
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;
};

class RLeakyPen : public RTimedTool {
  public:
    static constexpr uint32_t kToolId = 28;
    RLeakyPen() : RTimedTool(kToolId) {}

    // 2, 5 and 10.
    RTool* ResetSizes() override;
    // The timed tool's; the blot grows by 0.5 every 40 ms.
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    // The blot starts at the size.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // A move starts a new blot.
    void Step(int32_t point, memObject* updateRegion) override;
    int16_t GetIconResourceID() override { return 3528; }
    // The blot, an ellipse 0.8 times as high as wide, one growth larger.
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;

    float Radius() const { return mRadius; }

  protected:
    float mRadius = 0;
    float mGrowth = 0;
};

class RLoopingLine : public RTool {
  public:
    static constexpr uint32_t kToolId = 30;
    static constexpr uint32_t kSecondToolId = 31;
    static constexpr int16_t kCursorId = 10015;
    // 30, or any other id for the wide-stepping form.
    explicit RLoopingLine(uint32_t toolId = kToolId) : RTool(toolId) {}

    // The base's; pen width 2; angle step 0.4 for id 30, else 3.0.
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    int16_t GetIconResourceID() override { return mToolId == kToolId ? 3530 : 3531; }
    void OpenContentFile() override {}
    // A line from the previous circling point to the next; none on the
    // first step of a stroke.
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;

    float AngleStep() const { return mStep; }
    float Angle() const { return mAngle; }
    int32_t Previous() const { return mPrevious; }

  protected:
    float mAngle = 0;
    float mStep = 0;
    int32_t mPrevious = 0;
    int16_t mFirstStep = 0;
};

class RMarchingAnts : public RTool {
  public:
    static constexpr uint32_t kToolId = 122;
    RMarchingAnts();

    void Step(int32_t point, memObject* updateRegion) override;
    void OpenContentFile() override {}
    void Draw(int32_t, int32_t, memObject*) override {}
    // A black 1-pixel line through the pixel centres.
    void DrawLine(int32_t from, int32_t to, memObject* updateRegion, int16_t useClip) override;

  protected:
    dcPenRecord mAntPen{0, 0, dcColorBlack, 0, 1};
};

} // namespace Pictorion
