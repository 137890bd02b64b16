/*
 * Runs a frame as a bracket around the caller's drawing: beginFrame fills the context from the
 * world's pixels or with white, sets the blending state and projection, and endFrame copies the
 * result back and restores what was saved. An attach has to succeed first, since beginFrame
 * refuses to start without a world. The white start and the transfer limit are requests for one
 * frame, set beforehand and used up by the next beginFrame.
 */
#include "flash/gl/openGLRenderingContext.h"

#include "platform/gl/GL.h"
#include "platform/gl/GLContext.h"

namespace swf {

int32_t openGLRenderingContext::attachGWorld(plat::GraphicsPort* world, int16_t width,
                                             int16_t height, int16_t vpLeft, int16_t vpTop,
                                             int16_t vpRight, int16_t vpBottom) {
    const int32_t error =
        surface_.attachOffscreen(world, width, height, vpLeft, vpTop, vpRight, vpBottom);
    releaseCurrent();
    return error;
}

void openGLRenderingContext::releaseCurrent() {
    plat::GLContext::releaseCurrent();
}

bool openGLRenderingContext::beginFrame(int16_t xmin, int16_t ymin, int16_t xmax, int16_t ymax,
                                        int16_t antialias) {
    namespace gl = plat::gl;
    // Taken and cleared before the checks, so a beginFrame that fails uses the request up too.
    const bool white = white_;
    white_ = false;
    if (!surface_.world() || surface_.makeCurrent() != 0) {
        limited_ = false;
        releaseCurrent();
        return false;
    }
    if (inFrame_) endFrame();
    frame_ = {xmin, ymin, xmax, ymax};
    if (limited_) rectSect(frame_, limit_);
    limited_ = false;
    if (white)
        surface_.clearWhite(frame_);
    else
        surface_.upload(frame_);
    gl::MatrixMode(gl::kModelview);
    // Saved before setProjection, which overwrites the model matrix with its own.
    gl::PushMatrix();
    gl::PushAttrib(gl::kEnableBit);
    gl::Enable(gl::kLineSmooth);
    gl::Enable(gl::kBlend);
    gl::BlendFunc(gl::kSrcAlpha, gl::kOneMinusSrcAlpha);
    // Takes the whole rectangle, not the narrowed frame_: a limit cuts down the pixels copied but
    // must not shift or scale the drawing.
    surface_.setProjection(xmin, ymin, xmax, ymax, antialias != 0);
    inFrame_ = true;
    return true;
}

void openGLRenderingContext::endFrame() {
    namespace gl = plat::gl;
    if (!inFrame_) return;
    inFrame_ = false;
    // Has to come before releaseCurrent, while the context holding the pixels is still current.
    surface_.readBack(frame_);
    gl::PopAttrib();
    gl::MatrixMode(gl::kModelview);
    gl::PopMatrix();
    releaseCurrent();
}

int32_t openGLRenderingContext::makeCurrentResult() {
    return surface_.makeCurrent();
}

int16_t openGLRenderingContext::pixelBufferInfo(void** base, uint32_t* rowBytes,
                                                dcRect* bounds) const {
    return int16_t(surface_.pixels(base, rowBytes, bounds));
}

namespace {

std::unique_ptr<swfOpenGLRenderingContext> makeOpenGLContext() {
    return std::make_unique<openGLRenderingContext>();
}

} // namespace

void InstallOpenGLRenderingContext() {
    swfOpenGLRenderingContext::setMaker(makeOpenGLContext);
}

} // namespace swf
