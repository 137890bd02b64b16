#pragma once
// Pictorion::REraserTool, the eraser of the tool palette (tool id 115,
// "Eraser"): a round or square dab of white that follows the pointer. It
// passes the pencil's id to the tool base, so its settings and sounds are
// the pencil's ("Circle").

#include "painting/tools/RTool.h"

namespace Pictorion {

class REraserTool : public RTool {
  public:
    static constexpr uint32_t kPaletteToolId = 115;
    static constexpr uint32_t kBaseToolId = 99;
    static constexpr int16_t kCursorId = 10005;
    // The shape word: the circle; any other value is the square.
    static constexpr int32_t kCircle = 887;
    static constexpr int32_t kSquare = 888;

    REraserTool();

    // 2, 10 and 20.
    RTool* ResetSizes() override;
    // "Circle Eraser" or "Square Eraser" of "ToolNames".
    tString GetDisplayName() override;
    // The base's press, then the white pen, the spacing (a third of the
    // size, 1 to 3), the dab rectangle on the point and the eraser cursor.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // The base's walk of dabs from the last point, on the drawing port.
    void Step(int32_t point, memObject* updateRegion) override;
    // A release where the press was erases one dab first.
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    int16_t GetIconResourceID() override { return 0; }
    void OpenContentFile() override {}
    // One dab, the rectangle moved by (dx, dy) first: its inscribed oval
    // for the circle, the rectangle itself for the square.
    void Draw(int32_t dx, int32_t dy, memObject* updateRegion) override;
    void DrawBrushOutline(plat::VectorContext* context) override;
    void DrawCursorExtras(plat::VectorContext* context) override;

    void SetShape(int32_t shape) { mShape = shape; }
    int32_t Shape() const { return mShape; }
    // The cursor's square outline: a black rectangle, a white one inset by 1.
    void DrawSquareOutline(plat::VectorContext* context);
    int32_t PressPoint() const;

  private:
    int32_t mShape = kCircle;
    int16_t mPressX = -1;
    int16_t mPressY = -1;
};

// Where the cursor outlines of a dab rectangle lie in the cursor's outline
// layer: the circle's centre and radius, and the square's origin and size.
struct REraserCircleOutline {
    double cx, cy, radius;
};
struct REraserSquareOutline {
    double x, y, width, height;
};
REraserCircleOutline EraserCircleOutline(const dcRect& toolRect);
REraserSquareOutline EraserSquareOutline(const dcRect& toolRect);

} // namespace Pictorion
