#pragma once
// The OpenGL renderer of Flash movies: it draws a movie's frames through an
// openGLSurface into a 32-bit graphics world, keeping the frame's alpha
// (the world's pixels come back premultiplied, as the cairo renderer
// leaves them). Fills go through the GLU tessellator (even-odd), gradients
// and bitmap fills are textures, lines are quads, texts are drawn glyph by
// glyph, and each character's first drawing is compiled into display lists
// that later frames call. Picking goes through the selection buffer.
//
// Every movie's renderer draws with one shared context, in turn, on the
// main thread; each keeps its own surface state.

#include "flash/gl/openGLSurface.h"
#include "flash/swf/renderingContext.h"
#include "flash/swf/swfTypes.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace plat {
class GLContext;
namespace gl {
struct Tessellator;
}
} // namespace plat

namespace swf {

constexpr uint32_t kOpenGLCacheKind = 0x6F474C63; // 'oGLc'

// A character's compiled drawing: its display lists, called in order, and
// the textures they bind (made outside compiling, deleted with the cache).
class objectOpenGLCacheWrapper final : public swfRenderingContext::objectCacheWrapper {
  public:
    explicit objectOpenGLCacheWrapper(std::shared_ptr<plat::GLContext> context);
    ~objectOpenGLCacheWrapper() override;

    // Every list still a list of the context.
    bool valid() const;
    void call() const;

    std::vector<uint32_t> lists;
    std::vector<uint32_t> textures;
    // The composed colour transform the lists were compiled under.
    cxform under;

  private:
    std::shared_ptr<plat::GLContext> context_;
};

// What hitTest fills in.
struct openGLHit {
    int32_t kind = 0; // 0 text glyph, 1 line, 2 fill
    rgba colour{0, 0, 0, 0};
    uint32_t fillStyle = 0; // the fill-style reference (kind 2)
    int16_t glyph = 0;      // kind 0
};

class openGLFlashRenderingContext final : public swfRenderingContext {
  public:
    enum : int32_t { kTextureRGBA8 = 0x8058, kTextureRGB5A1 = 0x8057 };

    // The caller owns it and deletes it through the base; null when no
    // tessellator can be made.
    static openGLFlashRenderingContext* create();
    ~openGLFlashRenderingContext() override;

    // The surface's attach over the world with the same arguments; answers
    // its error (4 when no OpenGL context can be had).
    int attachGWorld(plat::GraphicsPort* world, int16_t width, int16_t height, int16_t left,
                     int16_t top, int16_t right, int16_t bottom) override;
    // The window's port (a plat::GraphicsPort): the surface's attachWindow
    // at (left, bottom), clearing to white without dithering.
    int attachWindow(void* window, int16_t left, int16_t top, int16_t right,
                     int16_t bottom) override;
    void detach() override;
    void* beginFrame(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax,
                     int16_t antialias) override;
    // Reads the frame's pixels back (alpha too) when it drew anything.
    int endFrame() override;
    int makeCurrent() override;
    void concatMatrix(int32_t a, int32_t b, int32_t c, int32_t d, int32_t tx,
                      int32_t ty) override;
    void concatFloatMatrix(float a, float b, float c, float d, float tx, float ty) override;
    void windowToMovie(int32_t* x, int32_t* y) override;
    void pushState() override;
    void popState() override;
    void flush() override;
    // Inside a frame: the entry under the pixel (x, y) of the world, -1 for
    // the background or nothing; `hit` (an openGLHit) says what was hit.
    int32_t hitTest(const displayList* list, int32_t x, int32_t y, void* hit) override;
    void setColor(rgba colour) override;
    void beginDisplayList() override;
    void endDisplayList() override;
    void applyEntryTransform(const displayItem& entry) override;
    int drawEntry(const displayItem& entry) override;
    void drawShapeOutline(const uint8_t* edges) override;
    void drawShape(const rect& bounds, const uint8_t* edges, const uint8_t* fillStyles,
                   const uint8_t* lineStyles) override;
    void drawText(const uint8_t* textRecord) override;
    int pixelBufferInfo(pixelBuffer* out) override;

    // The pixels (world coordinates) a frame clears at its start and reads
    // back at its end; without it, the whole viewport. Lasts one frame.
    void limitTransfer(const dcRect& r);
    int32_t textureFormat() const { return textureFormat_; }
    const openGLSurface& surface() const { return surface_; }

    // Test aid: asked before each fill is tessellated with the curve point
    // count; true makes that tessellation fail.
    static std::function<bool(int points)>& tessellationFailure();
    // Test aid: the texture size of the last image fill made (width,
    // height).
    std::pair<int, int> lastImageTexture() const { return lastImageTexture_; }

    // Polygon data of one fill (the tessellator's callbacks get it).
    struct polygon;
    // Chooses colour or texture for the fill (the tessellator's begin).
    void setUpFill(polygon& p);

  private:
    openGLFlashRenderingContext() = default;
    void thickSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, bool closed);
    // A texture for the current fill: made outside any list being
    // compiled, kept by that list's cache, else deleted when the fill ends.
    uint32_t makeTexture(polygon& p);
    // The ramp of the gradient records at g as the fill's texture: 1-D for
    // a linear gradient, 128 x 128 for a radial one; m maps the gradient
    // square into the shape.
    void gradientFill(polygon& p, bool radial, const uint8_t* g, const Matrix3 m);
    // A colour table's replacement record for the fill.
    void tableFill(polygon& p, const uint8_t* replaced);
    // Straight RGBA texels (tw x th) as the fill's texture over an image of
    // w x h units that m maps into the shape; repeated or clamped past it.
    void imageFill(polygon& p, const std::vector<uint8_t>& texels, int tw, int th, int w, int h,
                   const Matrix3 m, bool repeat);

    plat::gl::Tessellator* tessellator_ = nullptr;
    int32_t textureFormat_ = kTextureRGBA8;
    openGLSurface surface_;
    float savedColour_[4] = {0, 0, 0, 0};
    rect frame_{};
    dcRect transfer_{};
    bool limited_ = false;
    bool cleared_ = false;
    bool selecting_ = false;
    bool glyph_ = false;
    // Antialiasing asked for by the frame: each opaque fill's contours are
    // drawn again as smoothed lines.
    bool smoothEdges_ = false;
    std::pair<int, int> lastImageTexture_{0, 0};
    objectOpenGLCacheWrapper* compiling_ = nullptr;
    const displayItem* drawing_ = nullptr;
};

// The one OpenGL context the movies' renderers share, made on first use;
// null (said once in the log) when none can be made.
std::shared_ptr<plat::GLContext> sharedFlashGLContext();

} // namespace swf
