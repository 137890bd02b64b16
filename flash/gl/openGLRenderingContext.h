#pragma once
// swf::openGLRenderingContext: the OpenGL rendering context behind the
// context interface the drawing tools use (swf::swfOpenGLRenderingContext).
// It draws through an openGLSurface into a graphics world's pixels.

#include "flash/gl/openGLSurface.h"
#include "painting/gl/swfOpenGLRenderingContext.h"

namespace swf {

class openGLRenderingContext final : public swfOpenGLRenderingContext {
  public:
    // The surface's attach; answers its error. No context is left current.
    int32_t attachGWorld(plat::GraphicsPort* world, int16_t width, int16_t height, int16_t vpLeft,
                         int16_t vpTop, int16_t vpRight, int16_t vpBottom);
    // False without a world or when the context cannot be made current;
    // else saves the model matrix and the enable bits, switches on line
    // smoothing and source-alpha blending, projects the rectangle and
    // copies its pixels in.
    bool beginFrame(int16_t xmin, int16_t ymin, int16_t xmax, int16_t ymax, int16_t antialias);
    // Copies the frame's pixels out, restores the enable bits and the
    // matrix and lets the context go; nothing outside a frame.
    void endFrame() override;
    // 0, or 4 when the context cannot be made current.
    int32_t makeCurrentResult();
    // The attached world's pixels; 0 when none.
    int16_t pixelBufferInfo(void** base, uint32_t* rowBytes, dcRect* bounds) const;

    // The context interface.
    int32_t attach(plat::GraphicsPort* world, int16_t width, int16_t height, int16_t left,
                   int16_t top, int16_t right, int16_t bottom) override {
        return attachGWorld(world, width, height, left, top, right, bottom);
    }
    void detach() override { surface_.release(); }
    bool beginFrame(const dcRect& r, int16_t flag) override {
        return beginFrame(r.left, r.top, r.right, r.bottom, flag);
    }
    void makeCurrent() override { makeCurrentResult(); }
    void releaseCurrent() override;
    int16_t describePixelBuffer(void** base, uint32_t* rowBytes, dcRect* bounds) override {
        return pixelBufferInfo(base, rowBytes, bounds);
    }
    void limitTransfer(const dcRect& r) override {
        limit_ = r;
        limited_ = true;
    }
    void startWhite() override { white_ = true; }

    const openGLSurface& surface() const { return surface_; }

  private:
    openGLSurface surface_;
    bool inFrame_ = false;
    dcRect frame_{};
    dcRect limit_{};
    bool limited_ = false;
    bool white_ = false;
};

// Makes swf::swfOpenGLRenderingContext::create answer OpenGL contexts.
void InstallOpenGLRenderingContext();

} // namespace swf
