#pragma once
// The mouse cursor: the system cursor (a standard shape, a black-and-white
// 16 x 16 cursor with its mask, or a colour picture, each with a hot spot)
// with a nestable hide level, and the overlay: a picture that the program
// moves with the mouse above every window (the image cursor of the drawing
// tools). A backend shows what it can as the display's own cursor (SDL
// colour cursors in the real form); what it cannot show, the compositor
// draws onto the screen it presents (composite). Main thread only.

#include "platform/gfx/Surface.h"
#include "platform/toolbox/Events.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace plat {

enum class SystemCursor : uint8_t { Arrow, Cross, IBeam, Watch };

// A cursor picture: 32-bit pixels (bytes A, R, G, B, premultiplied) and the
// point of it that lies under the mouse.
struct CursorImage {
    SurfaceRef pixels;
    PixelPoint hotSpot;
    bool operator==(const CursorImage&) const = default;
};

// A black-and-white cursor: 16 rows of 16 pixels, the first pixel in the
// most significant bit. Where the mask is set a pixel shows black (data
// set) or white; where it is clear, data set inverts what lies below (shown
// as black) and data clear leaves it.
struct BitCursor {
    uint16_t data[16] = {};
    uint16_t mask[16] = {};
    PixelPoint hotSpot;
};
CursorImage imageOfBitCursor(const BitCursor& cursor);
// The standard shapes as pictures (what the compositor draws for them).
CursorImage imageOfSystemCursor(SystemCursor shape);

// The display's own cursor.
class CursorBackend {
  public:
    virtual ~CursorBackend() = default;
    // False when the display cannot show it; the compositor then draws it.
    virtual bool showSystem(SystemCursor shape) = 0;
    virtual bool showImage(const CursorImage& image) = 0;
    // No cursor of the display's own.
    virtual void hide() = 0;
};

// Shows nothing itself: the compositor draws images, and standard shapes
// are left out of the frames. Remembers what it was asked last.
class HeadlessCursorBackend final : public CursorBackend {
  public:
    enum class Last { None, System, Image, Hidden };
    bool showSystem(SystemCursor shape) override;
    bool showImage(const CursorImage& image) override;
    void hide() override { last = Last::Hidden; }
    Last last = Last::None;
    SystemCursor shape = SystemCursor::Arrow;
    int calls = 0;
};

class Cursors {
  public:
    Cursors();

    // ---- the system cursor ----
    void setSystemCursor(SystemCursor shape);
    void setCursorImage(CursorImage image);
    // One level each: hidden while the level is below 0. Hiding answers
    // false when there is nothing to hide it on (never here).
    bool hideSystemCursor();
    void showSystemCursor();
    bool isSystemCursorVisible() const { return level_ >= 0; }
    int hideLevel() const { return level_; }
    // The standard shape in use, or none while a picture is the cursor.
    bool systemShape(SystemCursor* out) const;

    // ---- the overlay ----
    // The picture and where its top-left corner is (global coordinates).
    void setOverlayImage(CursorImage image);
    void moveOverlay(Point topLeft);
    void showOverlay();
    void hideOverlay();
    bool isOverlayVisible() const { return overlayVisible_; }
    const CursorImage& overlayImage() const { return overlay_; }
    Rect overlayBounds() const;

    // ---- presenting ----
    // The backend (none: a headless one of the service's own).
    void setBackend(CursorBackend* backend);
    CursorBackend& backend() { return *backend_; }
    // The screen as it is to be shown: itself when the backend shows the
    // cursor, else a copy with the cursor drawn on it (the overlay at its
    // place, a system picture at the mouse less its hot spot).
    const Surface& composite(const Surface& screen, Point mouse);
    // Whether composite draws anything, and where.
    bool drawsOnScreen(Point mouse, Rect* where) const;
    // Called whenever what composite draws changes, so that the screen can
    // be presented again.
    void setRepaint(std::function<void()> repaint) { repaint_ = std::move(repaint); }

  private:
    void update();

    int level_ = 0;
    bool systemIsImage_ = false;
    SystemCursor shape_ = SystemCursor::Arrow;
    CursorImage systemImage_;
    CursorImage overlay_;
    Point overlayAt_;
    bool overlayVisible_ = false;
    // What the compositor has to draw: none, the overlay or the system picture.
    enum class Drawn { None, Overlay, System } drawn_ = Drawn::None;
    CursorBackend* backend_ = nullptr;
    HeadlessCursorBackend headless_;
    std::function<void()> repaint_;
    SurfaceRef shown_;
};

// The process's cursor service.
Cursors& cursors();
// A fresh service (tests).
void resetCursors();

} // namespace plat
