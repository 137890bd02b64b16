#pragma once
// Pictorion::RCurve ("ModifierCurve", 104): a curved line in two gestures.
// The first press and drag lays a straight line from the press to the
// release (stage 0); the next press and move bends it towards the pointer
// (stage 1) and the second release fixes the curve. With the round pencil
// the curve is one vector path; with any other inner tool it is split
// into short straight pieces the inner tool draws.

#include "painting/shapes/RDragTool.h"
#include "painting/shapes/ShapeCurves.h"

namespace Pictorion {

class RCurve : public RToolModifier {
  public:
    static constexpr uint32_t kToolId = 104;
    explicit RCurve(CListener* owner);

    // Stage 0 starts the stroke at the point; stage 1 continues it.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    void Step(int32_t point, memObject* updateRegion) override;
    // Stage 0 keeps the end and answers 0 (the stroke goes on); stage 1
    // ends the stroke and answers 1.
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    // Ends the stroke in either stage, keeping what the last step painted.
    int16_t Cancel(int32_t point, memObject* updateRegion) override;
    // The argument: the pointer (a packed point).
    void AddPath(plat::VectorPath& path, const void* argument) override;

    int16_t Stage() const { return mStage; }
    RCurvePoint Start() const { return {mX0, mY0}; }
    RCurvePoint End() const { return {mX3, mY3}; }
    RCurvePoint Control() const { return {mCX, mCY}; }

  private:
    float mX0 = 0, mY0 = 0;
    float mX3 = 0, mY3 = 0;
    float mCX = 0, mCY = 0;
    float mTolerance = 0.5f;
    int16_t mStage = 0;
};

} // namespace Pictorion
