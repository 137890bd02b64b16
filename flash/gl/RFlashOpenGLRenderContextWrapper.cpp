/*
 * Draws a movie's frame buffer through the OpenGL renderer. Prepare wraps the buffer's pixels in a
 * graphics world, attaches a renderer to it, limits the read-back to the movie's size and goes on
 * to the base class; Finish lets the base class finish, then swaps the bytes of what was drawn.
 * The renderer is kept in the shared buffer but refers to the world held here, so it is dropped
 * before the world is replaced or destroyed.
 */
#include "flash/gl/RFlashOpenGLRenderContextWrapper.h"

#include "flash/gl/openGLFlashRenderingContext.h"
#include "platform/core/Log.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/gfx/Surface.h"

#include <algorithm>

namespace Pictorion {

RFlashOpenGLRenderContextWrapper::RFlashOpenGLRenderContextWrapper()
    : RFlashRenderContextWrapper(kFlashOpenGLKind) {}

RFlashOpenGLRenderContextWrapper::~RFlashOpenGLRenderContextWrapper() {
    // The renderer goes before the world it is attached to.
    Buffer().context.reset();
}

std::unique_ptr<swf::swfRenderingContext> RFlashOpenGLRenderContextWrapper::MakeContext() {
    return std::unique_ptr<swf::swfRenderingContext>(swf::openGLFlashRenderingContext::create());
}

swf::swfRenderingContext* RFlashOpenGLRenderContextWrapper::Prepare(RFlashMovie* movie) {
    RFlashFrameBuffer& b = Buffer();
    // A renderer left by another kind of wrapper is dropped, because the cast further down relies
    // on the OpenGL type.
    if (b.context && b.contextKind != Kind()) {
        b.context.reset();
        b.contextKind = 0;
    }
    if (!b.pixels || b.bytesPerPixel != 4) return nullptr;
    // Another pixel address means that the world describes memory no longer in use, so world and
    // renderer are both made anew.
    if (!world_ || worldPixels_ != b.pixels) {
        b.context.reset();
        b.contextKind = 0;
        world_.reset();
        plat::SurfaceRef surface =
            plat::Surface::wrap(b.pixels, b.Width(), b.Height(), 32, size_t(b.rowBytes));
        world_ = surface ? plat::GraphicsPort::create(surface, {0, 0, b.Width(), b.Height()})
                         : nullptr;
        worldPixels_ = b.pixels;
        if (!world_) return nullptr;
    }
    if (!b.context) {
        std::unique_ptr<swf::swfRenderingContext> made = MakeContext();
        const int error = made ? made->attachGWorld(world_.get(), b.Width(), b.Height(), 0, 0,
                                                    b.Width(), b.Height())
                               : 2;
        if (error != 0) {
            plat::logf(plat::LogLevel::Warning,
                       "Flash: the OpenGL renderer cannot draw into the frame buffer (%d)", error);
            return nullptr;
        }
        b.context = std::move(made);
        b.contextKind = Kind();
    }
    // Only the area the movie covers is cleared and read back.
    if (movie) {
        // Only the placement's size counts, since drawing starts at the buffer's corner: a movie
        // placed from 10 to 110 gives 0 to 100. Clamping to the buffer also keeps the values
        // within 16 bits.
        const dcRect p = movie->Placement();
        auto* renderer = static_cast<swf::openGLFlashRenderingContext*>(b.context.get());
        renderer->limitTransfer({0, 0, int16_t(std::clamp(p.right - p.left, 0, int(b.Width()))),
                                 int16_t(std::clamp(p.bottom - p.top, 0, int(b.Height())))});
    }
    return RFlashRenderContextWrapper::Prepare(movie);
}

void RFlashOpenGLRenderContextWrapper::Finish(int16_t drawn) {
    RFlashRenderContextWrapper::Finish(drawn);
    if (!drawn) return;
    const RFlashFrameBuffer& b = Buffer();
    SwapPixelBytes(b.context.get(), 0, 0, b.drawn.right - b.drawn.left,
                   b.drawn.bottom - b.drawn.top);
}

std::unique_ptr<RFlashRenderContextWrapper> CreateOpenGLFlashRenderContext(const dcRect& r,
                                                                           int16_t depth) {
    if (!swf::sharedFlashGLContext()) {
        static bool said = false;
        if (!said)
            plat::logf(plat::LogLevel::Warning,
                       "Flash: no OpenGL context; movies draw through cairo");
        said = true;
        return nullptr;
    }
    auto wrapper = std::make_unique<RFlashOpenGLRenderContextWrapper>();
    wrapper->SetUpBuffer(r, depth);
    return wrapper;
}

} // namespace Pictorion
