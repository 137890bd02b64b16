#pragma once
// Pictorion::RAWMTool, the small base of the pens that draw with the pen
// record from the press point, and Pictorion::R8WayMirror ("8WayMirror",
// tool id 42), the kaleidoscope pen: every movement of the pointer is drawn
// eight times, mirrored and turned about the point where the stroke began.

#include "painting/tools/RTool.h"

namespace Pictorion {

class RAWMTool : public RTool {
  public:
    static constexpr int16_t kCursorId = 10015;
    explicit RAWMTool(uint32_t toolId) : RTool(toolId) {}

    void OpenContentFile() override {}
    // The base's press; pen colour := the drawing colour, the start point,
    // the first-step flag set, the pen cursor.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;

    int32_t StartPoint() const;
    bool FirstStep() const { return mFirstStep != 0; }
    const dcPenRecord& Pen() const { return mPen; }

  protected:
    int16_t mStartX = 0;
    int16_t mStartY = 0;
    int16_t mFirstStep = 0;
};

class R8WayMirror : public RAWMTool {
  public:
    static constexpr uint32_t kToolId = 42;
    R8WayMirror() : RAWMTool(kToolId) {}

    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    int16_t GetIconResourceID() override { return 3542; }
    // The first step places the eight points round the pointer; later ones
    // move each by its own image of the movement and draw the eight
    // segments (spokes from the centre while Command is held; pen size 2
    // while Option is held).
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;

    int32_t Point(int i) const;
    int32_t Centre() const;

  protected:
    int16_t mPX[8] = {}, mPY[8] = {};
    int16_t mQX[8] = {}, mQY[8] = {};
    int16_t mCentreX = 0, mCentreY = 0;
    int16_t mPrevX = 0, mPrevY = 0;
};

} // namespace Pictorion
