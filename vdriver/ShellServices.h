#pragma once
// What the media driver needs of the application shell: where the mouse is
// on the stage, the conversions between stage and window coordinates, and
// the help companions of stage objects. The application installs its
// services; tests install doubles. Without them the mouse is at (0, 0) and
// the window shows the stage at 1:1.

#include "framework/graphics/rects.h"

#include <cstdint>

namespace Pictorion {

// A floating-point rectangle: origin and size.
struct RFloatRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class RApplicationServices {
  public:
    virtual ~RApplicationServices() = default;
    // The mouse in stage coordinates, packed (v high, h low).
    virtual int32_t GetMouseInCanvas() = 0;
    virtual RFloatRect CanvasToScreenRect(const RFloatRect& r) = 0;
    virtual RFloatRect ScreenToCanvasRect(const RFloatRect& r) = 0;
    virtual dcRect GetCanvasRect() = 0;
};
RApplicationServices* SetApplicationServices(RApplicationServices* services);
RApplicationServices* GetApplicationServices();

int32_t GetMouseInCanvas();
RFloatRect CanvasToScreenRect(const RFloatRect& r);
RFloatRect ScreenToCanvasRect(const RFloatRect& r);
// The canvas rectangle; the stage of 640 x 480 without services.
dcRect GetAppCanvasRect();

// The automatic-help and extended-help companions of a stage object: the
// rectangle in which their hint may start and the help text's id.
class RHelpItem {
  public:
    virtual ~RHelpItem() = default;
    void SetRect(dcPoint topLeft, dcPoint bottomRight) {
        rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    dcRect rect;
    int16_t helpId = 0;
};

class RAutoHelpItem : public RHelpItem {};
class RExtendedHelpItem : public RHelpItem {};

} // namespace Pictorion
