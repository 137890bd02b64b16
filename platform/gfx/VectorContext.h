#pragma once
// Vector drawing over a rectangle of a surface. Drawing goes to a scratch
// surface that starts as a copy of the target's pixels; flush() writes the
// pixels that changed back into the target, within the clip, converted to
// its depth. Context coordinates: (0, 0) is the rectangle's top-left
// corner, y grows downward, one unit is one pixel.

#include "platform/gfx/Region.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/VectorPath.h"

#include <memory>

namespace plat {

class VectorContext {
  public:
    // NULL when the area misses the surface or no scratch surface can be made.
    // `clip` (surface coordinates) limits what flush() writes.
    static std::unique_ptr<VectorContext> open(Surface& target, Rect area, const Region* clip);
    ~VectorContext();
    VectorContext(const VectorContext&) = delete;
    VectorContext& operator=(const VectorContext&) = delete;

    Rect area() const;
    // Writes what was drawn since the last flush into the target.
    void flush();
    // Starts again from the target's pixels as they are now, dropping what
    // was drawn and not flushed; the drawing state stays.
    void reload();

    void save();
    void restore();
    void translate(double x, double y);
    void scale(double sx, double sy);
    // Turns the coordinates by the angle in radians (x toward y).
    void rotate(double radians);
    void clipToRect(double x, double y, double width, double height);
    // Clips to an area given in the target's coordinates, whatever the
    // current transformation.
    void clipToRegion(const Region& area);
    // Components 0..1, not premultiplied.
    void setColor(double r, double g, double b, double a = 1.0);
    void setLineWidth(double width);
    // How strokes end and how their segments meet (butt ends and mitred
    // joins until set).
    enum class LineCap { Butt, Round, Square };
    enum class LineJoin { Miter, Round, Bevel };
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // A cubic Bézier segment from the current point through two controls.
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void closePath();
    // Appends a path built apart, in the current coordinates.
    void appendPath(const VectorPath& path);
    void rectangle(double x, double y, double width, double height);
    void arc(double cx, double cy, double radius, double angle1, double angle2);
    void fill();
    void stroke();
    // How the current path is painted, as one call; the numbers are the
    // tools' stored drawing modes.
    enum class PathMode { EvenOddFill = 1, Stroke = 2, EvenOddFillStroke = 4 };
    // Paints and then drops the current path; an unknown mode only drops it.
    void drawPath(PathMode mode);
    void drawPath(int mode) { drawPath(PathMode(mode)); }

  private:
    struct Impl;
    explicit VectorContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace plat
