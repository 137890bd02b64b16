#pragma once
// Drawing the capture windows' own look onto a 32-bit surface: rounded
// panels, the popup arrow, the dashed "where to stand" oval, text in the
// program's lettering and the windows' pictures from the bundle
// (Resources/Capture/<name>.png). Colours are 0xRRGGBB, opaque.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <string>

namespace plat {
class GraphicsPort;
}

namespace Pictorion {

void FillRoundRect(plat::Surface& s, const plat::Rect& r, double radius, uint32_t rgb);
void FillTriangleDown(plat::Surface& s, int left, int top, int width, uint32_t rgb);
// An oval of the fractions of the rectangle's width and height, centred,
// stroked in dashes of `dash` pixels on and off.
void DrawDashedOval(plat::Surface& s, const plat::Rect& r, double widthFraction, double heightFraction,
                    double lineWidth, double dash, uint32_t rgb);
// Text at the pixel size, wrapped in the rectangle from its top.
void DrawFriendlyText(plat::Surface& s, const std::string& text, const plat::Rect& r, int size,
                      uint32_t rgb, bool centred);
// A picture of the bundle scaled into the rectangle; faded when not enabled.
void DrawCaptureImage(plat::Surface& s, const char* name, const plat::Rect& r, bool enabled = true);
// The rows of a window's picture inside `area` (window coordinates,
// clipped to the picture and the port) copied into the window's port.
void CopyIntoPort(const plat::Surface& picture, plat::GraphicsPort& port, const plat::Rect& area);
// The bundle's picture (null when missing).
plat::SurfaceRef CaptureImage(const char* name);

} // namespace Pictorion
