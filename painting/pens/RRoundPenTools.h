#pragma once
// Four fun tools that paint with the round pen straight into the canvas
// pixels: the spiral (a growing spiral of short strokes in 16 random
// colours round the press point), the tree (a jittered branching tree
// standing on the press point), the scratchy pen (a scribble whose ends
// jump round the pointer) and the splat (six random blobs or triangles
// round the pointer every 50 ms).

#include "painting/pens/R8WayMirror.h"
#include "painting/tools/RTimedTool.h"

#include "framework/drawing/tPoly.h"

namespace Pictorion {

class RSpiral : public RTimedTool {
  public:
    static constexpr uint32_t kToolId = 22;
    static constexpr int kColors = 16;
    RSpiral() : RTimedTool(kToolId) {}

    // The timed tool's; 16 random colours into both pen tables (sizes 1
    // and 3); a step on every idle pass (1 ms).
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    // Angle 0, radius 1.5, centre and previous point at the press.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    int16_t GetIconResourceID() override { return 3522; }
    // One stroke of the spiral from the previous point outwards.
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;

    float Angle() const { return mAngle; }
    float Radius() const { return mRadius; }
    int16_t ColorIndex() const { return mColorIndex; }
    const dcPenRecord& Pen() const { return mPen; }
    dcColor TableColor(int i) const { return mThin[i].color; }

  protected:
    dcPenRecord mThin[kColors];
    dcPenRecord mThick[kColors];
    float mAngle = 0, mRadius = 0;
    float mCentreX = 0, mCentreY = 0;
    float mPrevX = 0, mPrevY = 0;
    int16_t mColorIndex = 0;
};

class RTree : public RAWMTool {
  public:
    static constexpr uint32_t kToolId = 44;
    // The least time between two trees grown while Command is held.
    static constexpr uint32_t kCommandWait = 50;
    RTree() : RAWMTool(kToolId) {}

    // The pen base's press, then one tree at the press point.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    int16_t GetIconResourceID() override { return 3544; }
    // A tree at the point on the first step; later ones only while Command
    // is held, one at most every 50 ms.
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;
    // Two branches from (x, y) of length g about d ± e degrees, each
    // branching on while the shrunk length stays above m.
    void Branch(int16_t x, int16_t y, int16_t g, int16_t d, int16_t e, int16_t m, float k);

    const dcRect& Bounds() const { return mBounds; }
    // When the last tree was grown (the millisecond clock).
    uint32_t LastTreeTime() const { return mLastTree; }

  protected:
    dcRect mBounds{};
    uint32_t mLastTree = 0;
};

class RScratchyPen : public RTool {
  public:
    static constexpr uint32_t kToolId = 29;
    static constexpr int16_t kCursorId = 10015;
    RScratchyPen() : RTool(kToolId) {}

    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    int16_t GetIconResourceID() override { return 3529; }
    void OpenContentFile() override {}
    // A line from the last end to the pointer jittered by up to the size.
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;

    int32_t End() const;

  protected:
    int16_t mEndX = 0, mEndY = 0;
};

class RSplat : public RTimedTool {
  public:
    static constexpr uint32_t kToolId = 43;
    static constexpr int kBlobsPerTick = 6;
    RSplat() : RTimedTool(kToolId) {}

    // 1, 2 and 3.
    RTool* ResetSizes() override;
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    void Step(int32_t, memObject*) override {}
    int16_t GetIconResourceID() override { return 3543; }
    // Six blobs (or triangles while Option is held) round the point.
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;

  protected:
    // A disc of radius f round (cx, cy), outlined while Command is held.
    virtual void blob(int cx, int cy, int f, dcColor color, memObject* updateRegion);

    tPoly mPoly;
};

} // namespace Pictorion
