#pragma once
// The outline of a path being drawn on the stage: a line through the
// points, blue on a white border, with round joins and ends, drawn by a
// stage sprite of its own whose bounds follow the line's.

#include "framework/graphics/rects.h"
#include "vdriver/paths/pathPoints.h"
#include "vdriver/paths/pathSprites.h"

#include <cstdint>
#include <vector>

namespace Pictorion {

class RPathOutline : public RStageSpriteOwner {
  public:
    using Path = std::vector<RPathPoint>;

    // An empty outline; its bounds are valid (the zero rectangle).
    RPathOutline(int16_t lineWidth, int16_t borderWidth);
    // Releases the sprite.
    ~RPathOutline() override;
    RPathOutline(const RPathOutline&) = delete;
    RPathOutline& operator=(const RPathOutline&) = delete;

    // The first point starts the line, each further point extends it.
    void AddPoint(RPathPoint point);
    // The line becomes a copy of the path; none empties it.
    void SetPath(const Path* path);
    // Moves the drawn line by the packed offset.
    void SetOrigin(int32_t origin);
    // The box of the line's points moved by the origin and grown on each
    // side by line width + 2 x border width; the zero rectangle for no
    // points.
    dcRect GetBounds();
    // A shown stage object with the flags that draws the outline within the
    // placement (two packed points); the old one is released.
    vObject* CreateSprite(int32_t topLeft, int32_t bottomRight, uint32_t flags);
    // Strokes the line into the current port within the stage, the
    // placement and the bounds: white at line + 2 x border width, then blue
    // at the line width.
    void Draw();

    const Path& GetPath() const { return path_; }
    vObject* Sprite() const { return sprite_; }
    int16_t OriginX() const { return originX_; }
    int16_t OriginY() const { return originY_; }

    void StepSprite(vObject* sprite, memObject* dirty) override;
    void DrawSprite(vObject* sprite) override;

  private:
    void changed();

    vObject* sprite_ = nullptr;
    Path path_;
    dcRect bounds_{};
    bool boundsValid_ = true;
    bool drawnChanged_ = true; // the sprite must repaint
    int16_t originX_ = 0, originY_ = 0;
    int16_t lineWidth_;
    int16_t borderWidth_;
    dcRect placement_{};
};

} // namespace Pictorion
