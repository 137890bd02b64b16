#pragma once
// The application's screen layout. The screens are designed for one design
// size and shown on screens of any size: the layout works out the largest
// screen size any display mode can need (the stage), where the design sits
// in it, and how the stage lands on the current screen, scaled uniformly
// and centred. It also holds the canvas rectangle of the current screen,
// from the configuration file, and the layout zones of its 'REGS' pair.
//
// Coordinates: the screen's, and the stage's (the largest rectangle), in
// which the design rectangle is centred. Rectangles are 16-bit.

#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/rects.h"
#include "interface/layout/RLayoutZone.h"

#include <cstdint>
#include <memory>
#include <vector>

class fileSpec;

namespace Pictorion {

// A size after fitting: floating-point, as the fitting computes it.
struct RFittedSize {
    float width = 0, height = 0;
};

class RSmartLayout {
  public:
    struct ModeSize {
        int width = 0, height = 0;
    };

    // The largest rectangle over the display modes offered now.
    RSmartLayout(int16_t designWidth, int16_t designHeight, int16_t maxWidth, int16_t maxHeight);
    // Over the given mode sizes (at most 32 displays' worth is never more
    // than a list).
    RSmartLayout(int16_t designWidth, int16_t designHeight, int16_t maxWidth, int16_t maxHeight,
                 const std::vector<ModeSize>& modes);
    RSmartLayout(const RSmartLayout&) = delete;
    RSmartLayout& operator=(const RSmartLayout&) = delete;
    virtual ~RSmartLayout();

    // Fits a screen size: grown until the design fits, shrunk to the
    // largest allowed, then held between the two.
    static RFittedSize Fit(float width, float height, float designWidth, float designHeight,
                           float maxWidth, float maxHeight);

    // Places the layout on a screen of this size, and the driver's view with
    // it.
    void SetScreenSize(int16_t width, int16_t height);

    // Reads the screen's keys from section `section` of the configuration
    // file: "canvasLeft", "canvasTop", "canvasWidth", "canvasHeight" (design
    // coordinates) and "layoutResID". A missing key keeps the earlier value.
    // Drops the zones.
    void LoadCanvasRect(const fileSpec& configuration, const char* section);
    // The same from "DBSX.ini" in the bundle's resources folder.
    void LoadCanvasRect(const char* section);

    // The zones of the current layout resource, built on first use.
    const RLayoutZoneTable& GetZones();
    void DropZones() { zones_.reset(); }

    const dcRect& GetDisplayedRect() const { return displayed_; }
    const dcRect& GetScreenRect() const { return screen_; }
    const dcRect& GetStageRect() const { return stage_; }
    const dcRect& GetLargestRect() const { return largest_; }
    const dcRect& GetDesignRect() const { return design_; }
    const dcRect& GetCanvasRect() const { return canvas_; }
    const dcRect& GetCentreRect() const { return centre_; }
    uint16_t GetLayoutResID() const { return layoutResId_; }

    // What the media driver reads, filled by every placement.
    const RDriverLayout& GetDriverView() const { return view_; }
    RDriverLayout& GetDriverView() { return view_; }
    // Zones as the driver maps through them (built on first use).
    RLayoutZones& GetDriverZones() { return driverZones_; }

  private:
    class DriverZones : public RLayoutZones {
      public:
        explicit DriverZones(RSmartLayout& layout) : layout_(layout) {}
        dcPoint MapPoint(dcPoint p) const override { return layout_.GetZones().MapPoint(p); }

      private:
        RSmartLayout& layout_;
    };
    void fillDriverView();

    int16_t designWidth_, designHeight_, maxWidth_, maxHeight_;
    std::unique_ptr<RLayoutZoneTable> zones_;
    uint16_t layoutResId_ = 0;
    int16_t canvasLeft_ = 0, canvasTop_ = 0, canvasWidth_ = 0, canvasHeight_ = 0;
    // The screen has the fitted size: the stage is shown at 1:1, its centre
    // rectangle filling the screen.
    bool oneToOne_ = false;
    dcRect displayed_{}, screen_{}, stage_{}, largest_{}, design_{}, canvas_{}, centre_{};
    RDriverLayout view_{};
    DriverZones driverZones_{*this};
};

// The application's layout; a layout of the stage's 640 x 480 until the
// application installs its own.
RSmartLayout& GetSmartLayout();
// Installs the application's layout (none: back to the default) and with it
// the driver's view of the layout and zones.
void SetSmartLayout(RSmartLayout* layout);

} // namespace Pictorion
