#pragma once
// The drag tools that paint between the press point and the pointer, each
// step over the area the last one painted, restored from the drag port's
// copy; the last shape stays at the release.
//
// - Pictorion::RColorTile (41, "ColorTile"): a translucent pane of the
//   drawing colour, with OpenGL.
// - Pictorion::RRainbow (40, "Rainbow"): a translucent rainbow arch filling
//   the dragged rectangle, with OpenGL; it repaints on every idle pass.
// - Pictorion::RRoof (37, "Roof"): a tiled roof, a trapezoid with a black
//   outline, with OpenGL.
// - Pictorion::RWindow (34, "Window"): the window picture stretched into
//   the dragged rectangle.
// - Pictorion::RPoly (23, "Poly"): a polygon whose corners are laid down
//   once a second while dragging.

#include "painting/shapes/RDragTool.h"

#include "framework/drawing/tPoly.h"

namespace Pictorion {

// The cursor of these tools.
constexpr int16_t kDragToolCursorId = 10015;
// Transfer modes of the copies.
constexpr uint16_t kCopyTransfer = 0;
constexpr uint16_t kTransparentTransfer = 8;

// A drag tool whose press shows the fun tools' cursor and which has no
// content file of its own.
class RPictureDragTool : public RDragTool {
  public:
    using RDragTool::RDragTool;
    // The drag tool's press, then the cursor.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    void OpenContentFile() override {}
};

class RColorTile : public RDragTool {
  public:
    static constexpr uint32_t kToolId = 41;
    static constexpr int16_t kIconId = 3541;
    RColorTile();
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    int16_t GetIconResourceID() override { return kIconId; }
    void OpenContentFile() override {}
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;
    // The cursor picture with its top-left at the pointer, moved left or
    // up where it would pass the sprite's right or bottom edge.
    RFloatRect CursorImageRect(memObject* image, vObject* sprite) override;
    // Alpha 207, 100 for a dark colour (red + green + blue under 450), 10
    // less with Command.
    static uint8_t PaneAlpha(dcColor color, bool command);
};

class RRainbow : public RPictureDragTool {
  public:
    static constexpr uint32_t kToolId = 40;
    static constexpr int16_t kIconId = 3540;
    // The arch's inner radius for lists 0, 1 and 2.
    static constexpr float kInnerFactors[3] = {0.85f, 0.7f, 0.4f};
    RRainbow();
    ~RRainbow() override;
    // The drag tool's; the three arches and the colour ramp made.
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    // Draw at the point on every pass, moved or not.
    void MoveTo(int32_t point, memObject* updateRegion) override;
    int16_t GetIconResourceID() override { return kIconId; }
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;
    // The cursor picture with its top-left at the pointer; the sprite's
    // right and bottom move to the picture's rounded far corner.
    RFloatRect CursorImageRect(memObject* image, vObject* sprite) override;
    int Draws() const { return mDraws; }

  private:
    int32_t mFirstList = -1;
    uint32_t mRamp = 0;
    int mDraws = 0;
};

class RRoof : public RPictureDragTool {
  public:
    static constexpr uint32_t kToolId = 37;
    static constexpr int16_t kIconId = 3537;
    static constexpr uint16_t kTilesId = 3300;
    RRoof();
    ~RRoof() override;
    // The drag tool's; the roof tiles loaded and made a texture.
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    int16_t GetIconResourceID() override { return kIconId; }
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;
    // The top edge's inset on each side: a quarter of the width.
    static int16_t Inset(const dcRect& r) { return int16_t((r.right - r.left) / 4); }
    int Draws() const { return mDraws; }

  private:
    uint32_t mTexture = 0;
    void* mTiles = nullptr;
    int16_t mTilesWidth = 0, mTilesHeight = 0;
    int mDraws = 0;
};

class RWindow : public RPictureDragTool {
  public:
    static constexpr uint32_t kToolId = 34;
    static constexpr int16_t kIconId = 3534;
    static constexpr uint16_t kPictureId = 3605;
    RWindow();
    ~RWindow() override;
    // The drag tool's; the window picture into a port of its own.
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    int16_t GetIconResourceID() override { return kIconId; }
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;
    uint16_t PicturePort() const { return mPicturePort; }

  private:
    uint16_t mPicturePort = 0;
    dcRect mPictureRect{};
};

class RPoly : public RPictureDragTool {
  public:
    static constexpr uint32_t kToolId = 23;
    static constexpr int16_t kIconId = 3523;
    static constexpr uint32_t kCornerMs = 1000;
    RPoly();
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // A new corner once a second; then Draw at the point.
    void Step(int32_t point, memObject* updateRegion) override;
    // The polygon is emptied. 1.
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    int16_t GetIconResourceID() override { return kIconId; }
    // The polygon with the pointer as its last corner: outlined with
    // Shift, else filled by the even-odd rule.
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;
    const tPoly& Polygon() const { return mPoly; }

  private:
    tPoly mPoly;
    uint32_t mCornerTime = 0;
    dcColor mColor = dcColorNone;
    dcColor mSecondColor = dcColorNone;
};

} // namespace Pictorion
