#pragma once
// The cursor of the roller and the spray gun: the cursor record's picture
// at its own size (times the cursor factors), drawn at the sprite's corner
// while the sprite has its layer; the sprite may leave the canvas by its
// whole size less 3 pixels on the right and bottom.

#include "painting/tools/RTool.h"

#include "framework/global/globals.h"
#include "framework/graphics/regions.h"
#include "vdriver/vObject.h"

namespace Pictorion {

template <typename Base>
class RPictureCursor : public Base {
  public:
    using Base::Base;

    void DrawCursor(vObject* sprite) override {
        if (!sprite || !this->CursorPort()) return;
        this->drawCursorImage(sprite);
    }
    RFloatRect CursorImageRect(memObject* image, vObject*) override {
        return RTool::scaledCursorImageRect(image);
    }
    dcRect CursorLimits(vObject* sprite) override {
        const dcRect canvas = GetCanvasRect();
        const int w = sprite ? sprite->bounds.right - sprite->bounds.left : 0;
        const int h = sprite ? sprite->bounds.bottom - sprite->bounds.top : 0;
        return {int16_t(canvas.left - 3), int16_t(canvas.top - 3), int16_t(canvas.right + w - 3),
                int16_t(canvas.bottom + h - 3)};
    }
    void GrowCursorRect(vObject*) override {}
};

} // namespace Pictorion
