#pragma once
// Pictorion::RFlashOpenGLRenderContextWrapper ('opgl'): a movie's frame
// buffer drawn through the OpenGL renderer. The renderer reads back only
// the area the movie covers, and once a frame is drawn that area's pixel
// words are swapped into the byte order of bitmap data, as the cairo
// wrapper leaves them.

#include "flash/movie/RFlashMovie.h"

#include <memory>

namespace plat {
class GraphicsPort;
}

namespace Pictorion {

class RFlashOpenGLRenderContextWrapper final : public RFlashRenderContextWrapper {
  public:
    RFlashOpenGLRenderContextWrapper();
    ~RFlashOpenGLRenderContextWrapper() override;
    swf::swfRenderingContext* Prepare(RFlashMovie* movie) override;
    void Finish(int16_t drawn) override;

  protected:
    std::unique_ptr<swf::swfRenderingContext> MakeContext() override;

  private:
    // The buffer's pixels as the graphics world the renderer attaches to.
    std::unique_ptr<plat::GraphicsPort> world_;
    const uint8_t* worldPixels_ = nullptr;
};

// An OpenGL wrapper over the rectangle and depth; null (with a line in the
// log, once) when no OpenGL context can be had, so that the caller falls
// back to cairo.
std::unique_ptr<RFlashRenderContextWrapper> CreateOpenGLFlashRenderContext(const dcRect& r,
                                                                           int16_t depth);

} // namespace Pictorion
