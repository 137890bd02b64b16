#pragma once
// A view that shows one picture scaled into its whole rectangle.

#include "framework/controls/wkxStaticControl.h"

#include "platform/gfx/Surface.h"

class RCGImageView : public wkxStaticControl {
  public:
    RCGImageView(wkxWindow* window, uint16_t id, const dcRect& rect)
        : wkxStaticControl(window, id, rect) {}
    // Keeps a new picture and marks the view for drawing; nothing when it is
    // the same one.
    void setImage(plat::SurfaceRef image);
    const plat::SurfaceRef& image() const { return image_; }
    void draw(wkxQDRect area) override;

  private:
    plat::SurfaceRef image_;
};
