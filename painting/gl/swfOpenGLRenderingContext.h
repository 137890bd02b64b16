#pragma once
// The OpenGL rendering context the Flash player and the OpenGL drawing
// tools share: bound to a graphics world's pixels, it draws frames into a
// rectangle of them. The real context is made by the installed maker (the
// OpenGL layer installs it); tests install fakes.

#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>

namespace plat {
class GraphicsPort;
}

namespace swf {

class swfOpenGLRenderingContext;
using swfOpenGLContextMaker = std::unique_ptr<swfOpenGLRenderingContext> (*)();

class swfOpenGLRenderingContext {
  public:
    virtual ~swfOpenGLRenderingContext() = default;

    // A new context from the installed maker; none without one or when the
    // maker fails.
    static std::unique_ptr<swfOpenGLRenderingContext> create();
    // Installs the maker (null removes it); answers the previous one.
    static swfOpenGLContextMaker setMaker(swfOpenGLContextMaker maker);

    // Binds the context to the world's pixels, the drawable width and
    // height, and the viewport's left, top, right and bottom. 0 on success,
    // else a failure code.
    virtual int32_t attach(plat::GraphicsPort* world, int16_t width, int16_t height, int16_t left,
                           int16_t top, int16_t right, int16_t bottom) = 0;
    virtual void detach() = 0;
    // Makes the context current, saves the matrix and the enable bits,
    // switches on line smoothing and source-alpha blending and sets the view
    // to the rectangle; false when the context cannot be made current.
    virtual bool beginFrame(const dcRect& r, int16_t flag) = 0;
    // Restores the enable bits and the matrix.
    virtual void endFrame() = 0;
    virtual void makeCurrent() = 0;
    // Lets go of the context after a use (what makeCurrent and beginFrame
    // began), so that the window system's own drawing goes on.
    virtual void releaseCurrent() {}
    // The pixel buffer the context draws into: its base address, row bytes
    // and bounds. Non-zero on success.
    virtual int16_t describePixelBuffer(void** base, uint32_t* rowBytes, dcRect* bounds) = 0;
    // Limits the pixels the next frame copies in at its start and out at
    // its end to r (world coordinates): a step that touches only r moves
    // only r. Without it a frame moves its whole rectangle.
    virtual void limitTransfer(const dcRect& r) { (void)r; }
    // The next frame starts as opaque white instead of the world's pixels,
    // which it then need not copy in (a drawing that covers the world).
    virtual void startWhite() {}
};

} // namespace swf

namespace Pictorion {

// The application's one shared context, made on first use; none when it
// cannot be made.
swf::swfOpenGLRenderingContext* GetSharedGLContext();
// Whether the shared context exists.
bool HasSharedGLContext();
// Deletes the shared context (the application's shutdown, and tests).
void ReleaseSharedGLContext();

} // namespace Pictorion
