#pragma once
// The panel's small drawing helpers: rectangle conversions between the
// port's integer rectangles and the drawing context's float ones, scoped
// savers of a port's clip and a context's state, and an image drawn
// upright in a context whose y grows downwards.

#include "platform/gfx/GraphicsPort.h"
#include "platform/hitoolbox/DrawContext.h"

// Standardised, made integral (outwards), then each side as a 32-bit
// integer (out of range: the lowest one) kept in 16 bits.
plat::Rect RectFromCGRect(const plat::CGRect& r);
// x = left, y = top, width = right - left, height = bottom - top,
// standardised.
plat::CGRect CGRectFromRect(const plat::Rect& r);
plat::CGPoint RectOrigin(const plat::CGRect& r);
plat::CGPoint RectMaxPoint(const plat::CGRect& r);
// Standardised (no negative sides), then its sides on whole pixels
// outwards.
plat::CGRect CGRectStandardize(const plat::CGRect& r);
plat::CGRect CGRectIntegral(const plat::CGRect& r);

// Keeps a copy of the port's clip; Restore and the destructor set it back.
class StClipSaver {
  public:
    explicit StClipSaver(plat::GraphicsPort& port) : mPort(port), mClip(port.clip()) {}
    ~StClipSaver() { Restore(); }
    StClipSaver(const StClipSaver&) = delete;
    StClipSaver& operator=(const StClipSaver&) = delete;
    void Restore() { mPort.setClip(mClip); }

  private:
    plat::GraphicsPort& mPort;
    plat::Region mClip;
};

// The port's clip becomes its intersection with the rectangle.
void IntersectClipRect(plat::GraphicsPort& port, const plat::Rect& r);

class StCGStateSaver {
  public:
    explicit StCGStateSaver(plat::DrawContext& context) : mContext(context) { context.saveGState(); }
    ~StCGStateSaver() { mContext.restoreGState(); }
    StCGStateSaver(const StCGStateSaver&) = delete;
    StCGStateSaver& operator=(const StCGStateSaver&) = delete;

  private:
    plat::DrawContext& mContext;
};

// Gives a context over the port the port's local coordinates with y
// growing downwards.
void SetContextToPortCoordinates(plat::DrawContext& context, const plat::GraphicsPort& port);
// Draws the image upright into the rectangle of a context whose y grows
// downwards.
void DrawImageFlipped(plat::DrawContext& context, const plat::CGRect& r, const plat::CGImage& image);
