#pragma once
// A cairo canvas drawing straight into a 32-bit buffer in the surfaces'
// own pixel order (native 0xAARRGGBB, premultiplied), with no scratch copy.
// It starts in a bottom-left, y-up device space (matrix 1, 0, 0, -1, 0,
// height), and draws an image into the rectangle (0, 0, w, h) with the
// image's first row at the top of that rectangle, so a caller that thinks
// in y-up coordinates gets upright pictures.

#include "platform/gfx/VectorPath.h"

#include <cstdint>
#include <memory>

namespace plat {

// An image the canvas draws: native-word pixels, premultiplied, owned.
class CanvasImage {
  public:
    CanvasImage(int width, int height);
    ~CanvasImage();
    CanvasImage(const CanvasImage&) = delete;
    CanvasImage& operator=(const CanvasImage&) = delete;
    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t* pixels() { return pixels_.get(); }
    const uint32_t* pixels() const { return pixels_.get(); }
    void* cairoSurface() const; // inside the graphics layer only

  private:
    int width_, height_;
    std::unique_ptr<uint32_t[]> pixels_;
    void* surface_ = nullptr;
};

class Canvas {
  public:
    // A null canvas when the buffer cannot be drawn into (check `ok`).
    Canvas(uint32_t* pixels, int width, int height, int rowBytes);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    bool ok() const { return cr_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }

    void save();
    void restore();
    // Appends m (x' = a·x + c·y + tx, y' = b·x + d·y + ty) before the current transform.
    void concat(double a, double b, double c, double d, double tx, double ty);
    // The current transform, user to device-as-started (y up), in the order above.
    void transform(double out[6]) const;
    void setAntialias(bool on);
    void setColor(double red, double green, double blue, double alpha);
    void setLineWidth(double width);
    void setRoundCapsAndJoins();

    void newPath();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void appendPath(const VectorPath& path);
    bool hasPath() const;
    void fillEvenOdd();   // fills and clears the path
    void clipEvenOdd();   // intersects the clip and clears the path
    void stroke();        // strokes and clears the path
    void fillRect(double x, double y, double width, double height);
    void drawImage(const CanvasImage& image);
    void flush();

  private:
    void* cr_ = nullptr;
    void* surface_ = nullptr;
    int width_ = 0, height_ = 0;
};

} // namespace plat
