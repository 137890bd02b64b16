#pragma once
// plat::GLContext: an off-screen OpenGL context (compatibility profile, so
// immediate mode, display lists and GLU work) on EGL over Mesa: the GPU
// where there is one, llvmpipe where there is none. It draws into a target
// of its own (a framebuffer object) whose rows run top-down like a
// surface's, so pixel rectangles go in and out without flipping. Pixels in
// and out are B, G, R, A bytes in memory.
//
// DAUBERY_GL=off in the environment makes every context fail, as on a
// machine where EGL cannot make one.

#include "platform/gfx/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

class GLContext {
  public:
    // A new context; NULL when EGL or OpenGL cannot make one.
    static std::unique_ptr<GLContext> create();
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Makes the context current on this thread; false when it cannot be.
    // A window system's context current before (the display's) is set
    // aside until releaseCurrent.
    bool makeCurrent();
    // Whether this context is the current one on this thread.
    bool isCurrent() const;
    // No OpenGL context of ours current any more, and the window system's
    // context that was set aside current again. Every use ends with it.
    static void releaseCurrent();
    // Gives the target width x height pixels (its content is then
    // undefined); makes the context current. False when it cannot.
    bool setTargetSize(int width, int height);
    // Drawing antialiased with that many samples a pixel (0: none), from
    // the next setTargetSize on; readBack resolves them. False when the
    // context has fewer (it then takes as many as it has).
    bool setSamples(int samples);
    int targetWidth() const { return width_; }
    int targetHeight() const { return height_; }

    // Copies the rectangle r (target coordinates, limited to the target) of
    // a buffer whose row y starts at base + y * rowBytes into the target.
    // Afterwards drawing writes red, green and blue only.
    void upload(const uint8_t* base, size_t rowBytes, Rect r);
    // Fills the rectangle r of the target with the pixel value (B, G, R, A
    // bytes as a little-endian word: 0xAARRGGBB); afterwards drawing
    // writes red, green and blue only, as after upload.
    void clear(Rect r, uint32_t argb);
    // Reads the rectangle r of the target back into the buffer, after
    // finishing the drawing. The alpha bytes come back as uploaded.
    void readBack(uint8_t* base, size_t rowBytes, Rect r);

    // The renderer's name ("llvmpipe ..." without a GPU).
    std::string renderer();

  private:
    struct Impl;
    explicit GLContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace plat
