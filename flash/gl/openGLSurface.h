#pragma once
// swf::openGLSurface: the OpenGL context of one rendering context and the
// graphics world it draws into. It keeps the context current, sets up the
// 2-D projection in pixels with the origin at the top left, and copies the
// world's pixels into the context at a frame's start and back at its end
// (B, G, R, A bytes in memory, red, green and blue written back only).
// Also the 3 x 3 matrix arithmetic of the renderer.

#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>

namespace plat {
class GLContext;
class GraphicsPort;
} // namespace plat

namespace swf {

class openGLSurface {
  public:
    static constexpr int kError = 4;

    openGLSurface();
    ~openGLSurface();
    openGLSurface(const openGLSurface&) = delete;
    openGLSurface& operator=(const openGLSurface&) = delete;

    // Lets the world go; the context stays for the next attach (what was
    // made in it lives on).
    void release();
    // 0, or 4 (stored) when there is no context or it cannot be current.
    int makeCurrent();
    // Makes the context current and gives it this surface's target size and
    // viewport again (a context shared with other surfaces); 0 or 4.
    int resume();
    // The context to draw with from the next attach on, instead of one of
    // the surface's own (the movies share one).
    void useContext(std::shared_ptr<plat::GLContext> context);
    // Binds to the world: the same world only makes the context current
    // again; the first world makes the context. The viewport's left, top,
    // right and bottom are in the world's coordinates. Answers the error.
    int attachOffscreen(plat::GraphicsPort* world, int width, int height, int left, int top,
                        int right, int bottom);
    // Binds to a window's port (a plat::GraphicsPort): the same window again
    // keeps the context, takes a changed size and sets the viewport; another
    // makes the target. Options: bit 0 clears the target to white with
    // alpha 0, bit 1 turns dithering off (bits 2 and 3, the window's surface
    // order and opacity, have no meaning off screen). Answers the error.
    int attachWindow(plat::GraphicsPort* window, int x, int y, int width, int height,
                     int options);
    // 1 off screen, 0 a window.
    int mode() const { return mode_; }
    // Pixel units over the rectangle: (left, top) is the viewport's top-left
    // corner, y grows downwards. With smooth: flat shading, line smoothing
    // and 1-D vertex evaluation.
    void setProjection(int left, int top, int right, int bottom, bool smooth);
    // The world's pixels: its top-left pixel's address, row bytes and the
    // port rectangle. 1, or 0 without a world.
    int pixels(void** base, uint32_t* rowBytes, dcRect* bounds) const;

    // The world's pixels of r (local coordinates) into the context, and
    // back out after drawing.
    void upload(const dcRect& r);
    // Or r opaque white in the context, instead of the world's pixels.
    void clearWhite(const dcRect& r);
    void readBack(const dcRect& r);
    // The Flash mode: r transparent in the context, drawing blended into
    // premultiplied pixels and every channel written, so that readBack
    // brings the frame's alpha back.
    void beginKeepingAlpha(const dcRect& r);

    int error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }
    plat::GraphicsPort* world() const { return world_; }
    plat::GLContext* context() const { return context_.get(); }
    const dcRect& projection() const { return projection_; }

  private:
    int error_ = 0;
    int width_ = 0;
    int height_ = 0;
    plat::GraphicsPort* world_ = nullptr;
    std::shared_ptr<plat::GLContext> context_;
    int mode_ = 1;
    int depth_ = 0;
    dcRect projection_{};
    dcRect viewport_{};
};

// Row-major 3 x 3 matrices of doubles.
using Matrix3 = double[3][3];
void multiply3x3(Matrix3 out, const Matrix3 a, const Matrix3 b);
double determinant3x3(const Matrix3 m);
// A singular matrix divides by zero.
void inverse3x3(Matrix3 out, const Matrix3 m);

} // namespace swf
