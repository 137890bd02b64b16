#pragma once
// The graphics-world stand-in: a port over a rectangle of a surface with
// its drawing state (colours, pen, text face, clip and visible regions,
// origin) and the drawing it offers. Coordinates are the port's local ones:
// the port rectangle's top-left corner is the origin.

#include "platform/gfx/Region.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/Transfer.h"

#include <memory>
#include <string>

namespace plat {

struct PenState {
    PixelPoint position;
    int width = 1;
    int height = 1;
    TransferMode mode = TransferMode::SrcCopy;
};

struct TextFace {
    std::string family;
    int size = 12;
    int style = 0;
};

class GraphicsPort {
  public:
    // A port over `area` of the surface (surface coordinates; limited to the
    // surface). NULL surface or an area outside it: NULL.
    static std::unique_ptr<GraphicsPort> create(SurfaceRef surface, Rect area);
    // A port over the whole of a new surface; NULL when it cannot be made.
    static std::unique_ptr<GraphicsPort> createOffscreen(int width, int height, int depth,
                                                         size_t rowBytes = 0);
    virtual ~GraphicsPort();

    Surface& surface() { return *surface_; }
    const Surface& surface() const { return *surface_; }
    const SurfaceRef& surfaceRef() const { return surface_; }
    int depth() const { return surface_->depth(); }
    // The covered rectangle in surface coordinates.
    Rect area() const { return area_; }
    // The port rectangle in local coordinates.
    Rect portRect() const { return area_.offset(origin_.x - area_.left, origin_.y - area_.top); }
    PixelPoint origin() const { return origin_; }
    // Makes (h, v) the local coordinates of the port rectangle's top-left.
    // The visible region moves with it; the clip stays where it is.
    void setOrigin(int h, int v);
    // Local coordinates to surface coordinates.
    int dx() const { return area_.left - origin_.x; }
    int dy() const { return area_.top - origin_.y; }

    const Region& clip() const { return clip_; }
    void setClip(const Region& r) { clip_ = r; }
    void setClipRect(const Rect& r) { clip_.setRect(r); }
    // The part of the port that may be drawn (local); starts as the port
    // rectangle. A window's port narrows it to the window's visible part.
    const Region& visible() const { return visible_; }
    void setVisible(const Region& r) { visible_ = r; }

    RGB foreColor() const { return fore_; }
    RGB backColor() const { return back_; }
    void setForeColor(RGB c) { fore_ = c; }
    void setBackColor(RGB c) { back_ = c; }
    // Colours by colour-table entry (indexed ports); for direct ports and
    // missing entries black.
    void setForeIndex(uint32_t index) { fore_ = entry(index); }
    void setBackIndex(uint32_t index) { back_ = entry(index); }
    PenState& pen() { return pen_; }
    const PenState& pen() const { return pen_; }
    // Pen 1 x 1, mode copy; the position stays.
    void penNormal();
    TextFace& textFace() { return face_; }

    // Drawing in local coordinates, limited to the port rectangle, the
    // visible region and the clip; painting uses the foreground colour.
    void moveTo(int x, int y) { pen_.position = {x, y}; }
    // The pen's top-left corner goes along the line, covering a pen-sized
    // rectangle at each step; a pen of size 0 draws nothing.
    void lineTo(int x, int y);
    // A frame of the pen's size inside the rectangle.
    void frameRect(const Rect& r);
    void paintRect(const Rect& r, TransferMode mode);
    void eraseRect(const Rect& r);
    void paintRegion(const Region& local, TransferMode mode);
    void setPixel(int x, int y, RGB c);
    // The colour at a local point; black outside the surface.
    RGB getPixel(int x, int y) const;
    // Moves the pixels of r by (dx, dy) within r; the uncovered part is
    // erased and, when `uncovered` is given, stored there.
    void scrollRect(const Rect& r, int dx, int dy, Region* uncovered);

    // The drawable area in surface coordinates, narrowed by a local mask.
    Region drawable(const Region* mask = nullptr) const;

    // Window ports: the window's pending update area in local coordinates,
    // and marking a local rectangle as drawn. Off-screen ports have none.
    virtual Region updateArea() const { return {}; }
    virtual void validRect(const Rect&) {}

  protected:
    GraphicsPort(SurfaceRef surface, Rect area);
    // The port goes over the whole of another surface (a window's store that
    // grew), keeping its origin, clip, colours and pen.
    void moveToSurface(SurfaceRef surface);

  private:
    RGB entry(uint32_t index) const;

    SurfaceRef surface_;
    Rect area_;
    PixelPoint origin_;
    Region clip_ = Region::wide();
    Region visible_;
    RGB fore_ = kBlack;
    RGB back_ = kWhite;
    PenState pen_;
    TextFace face_;
};

// Copies between two ports (local rectangles of each), through the mode,
// limited to the destination's drawable area and a local mask.
void copyBits(const GraphicsPort& src, GraphicsPort& dst, const Rect& srcRect, const Rect& dstRect,
              TransferMode mode, const Region* mask);

// The current port of the process (NULL: none).
GraphicsPort* currentPort();
void setCurrentPort(GraphicsPort* port);

} // namespace plat
