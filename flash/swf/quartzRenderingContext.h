#pragma once
// The default renderer: draws a movie's frames through a cairo canvas
// (platform/gfx) straight into a 32-bit graphics world, fills with the
// even-odd rule, strokes with round caps and joins, draws bitmap fills as
// clipped images, draws no text, and records each character's first
// drawing into a cache on the character that later frames replay.
//
// A cache keeps its colours untransformed: every replay applies the colour
// transform of the placement being drawn, so fades and second placements
// in another tint show their own colours.

#include "flash/swf/renderingContext.h"
#include "flash/swf/swfTypes.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/VectorPath.h"

#include <memory>
#include <vector>

namespace swf {

class tagDefineBits;

constexpr uint32_t kQuartzCacheKind = 0x51745A63; // 'QtZc'

// The images made of one bitmap: its pixels as the canvas draws them, and
// one copy under the colour transform it was last asked for.
struct bitmapImages {
    std::shared_ptr<plat::CanvasImage> original;
    std::shared_ptr<plat::CanvasImage> transformed;
    cxform under;
    const plat::CanvasImage* imageFor(const cxform& t);
};

class swfObjectQuartzContextCacheWrapper : public swfRenderingContext::objectCacheWrapper {
  public:
    enum : int32_t { opFill = 1, opBitmapFill = 2, opStroke = 3 };
    struct operation {
        int32_t kind = opFill;
        rgba colour;                           // untransformed
        std::shared_ptr<bitmapImages> image;   // bitmap fills
        float width = 1;
        double transform[6] = {1, 0, 0, 1, 0, 0};
        int32_t path = -1;
    };
    using replayCallback = void (*)(plat::Canvas& canvas, void* user);

    swfObjectQuartzContextCacheWrapper() : objectCacheWrapper(kQuartzCacheKind) {}

    virtual void moveTo(double x, double y) = 0;
    virtual void lineTo(double x, double y) = 0;
    virtual void curveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) = 0;
    virtual int32_t newPath() = 0;
    // Puts the path into the canvas as its current path, then calls back.
    virtual void replayPath(plat::Canvas& canvas, int32_t path, replayCallback callback, void* user) = 0;

    // Draws every operation under the colour transform (all black in flat mode).
    void replay(plat::Canvas& canvas, const cxform& colour, bool flat);
    int32_t add(const operation& op);

    float overrideColour[4] = {0, 0, 0, 1};
    int16_t overrideSet = 0;
    std::vector<operation> operations;
    int32_t lastIndex = -1;
};

// Paths kept whole, handed to cairo at once.
class swfObjectCGPathCacheWrapper final : public swfObjectQuartzContextCacheWrapper {
  public:
    void moveTo(double x, double y) override;
    void lineTo(double x, double y) override;
    void curveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override;
    int32_t newPath() override;
    void replayPath(plat::Canvas& canvas, int32_t path, replayCallback callback, void* user) override;

  private:
    std::vector<plat::VectorPath> paths_;
};

// Paths kept as element kinds (1 move, 2 line, 3 curve) and whole-number
// points, re-issued one by one: the kind chosen on systems before 10.2.
class swfObjectQuartzCacheWrapper final : public swfObjectQuartzContextCacheWrapper {
  public:
    void moveTo(double x, double y) override;
    void lineTo(double x, double y) override;
    void curveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override;
    int32_t newPath() override;
    void replayPath(plat::Canvas& canvas, int32_t path, replayCallback callback, void* user) override;

  private:
    struct path {
        std::vector<uint8_t> kinds;
        std::vector<int32_t> points; // x, y pairs
    };
    std::vector<path> paths_;
};

class swfQuartzRenderingContext : public swfRenderingContext {
  public:
    // The caller owns the context and deletes it through the base.
    static swfQuartzRenderingContext* create();
    ~swfQuartzRenderingContext() override;

    // A 32-bit world only (0); any other depth, or no pixels, 4.
    int attachGWorld(plat::GraphicsPort* world, int16_t width, int16_t height, int16_t left, int16_t top,
                     int16_t right, int16_t bottom) override;
    // The window's port (a plat::GraphicsPort) as a world: 1, or 4 when none.
    int attachWindow(void* window, int16_t left, int16_t top, int16_t right, int16_t bottom) override;
    void detach() override;
    void* beginFrame(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax, int16_t antialias) override;
    int endFrame() override;
    int makeCurrent() override { return 1; }
    void concatMatrix(int32_t a, int32_t b, int32_t c, int32_t d, int32_t tx, int32_t ty) override;
    void concatFloatMatrix(float a, float b, float c, float d, float tx, float ty) override;
    void windowToMovie(int32_t* x, int32_t* y) override;
    void pushState() override;
    void popState() override;
    void flush() override;
    int32_t hitTest(const displayList*, int32_t, int32_t, void*) override { return -1; }
    void setColor(rgba colour) override;
    void beginDisplayList() override;
    void endDisplayList() override;
    int drawEntry(const displayItem& entry) override;
    void drawShapeOutline(const uint8_t* edges) override;
    void drawShape(const rect& bounds, const uint8_t* edges, const uint8_t* fillStyles,
                   const uint8_t* lineStyles) override;
    void drawText(const uint8_t*) override {}

    // Over a buffer of the caller's (32-bit, the surfaces' order).
    int attachPixels(uint32_t* pixels, int16_t width, int16_t height, int32_t rowBytes);
    plat::Canvas* canvas() { return canvas_.get(); }
    // Which cache kind a new character gets (the system version decides).
    static std::unique_ptr<swfObjectQuartzContextCacheWrapper> makeCache(uint16_t systemVersion);

  private:
    swfQuartzRenderingContext() = default;
    // The bitmap's images, made once and kept on the bitmap (null: none).
    std::shared_ptr<bitmapImages> imagesOf(tagDefineBits* bitmap);

    std::unique_ptr<plat::Canvas> canvas_;
    int16_t depth_ = 0, width_ = 0, height_ = 0;
    swfObjectQuartzContextCacheWrapper* recording_ = nullptr;
    const displayItem* drawing_ = nullptr;
};

} // namespace swf
