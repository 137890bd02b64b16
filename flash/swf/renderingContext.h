#pragma once
// The drawing target the player hands its display list to. The engine
// never draws by itself: a renderer derives from this class, and `render`
// walks the display list from the last item to the first (lowest depth
// first), under the matrices of each item's parents.

#include "flash/swf/tag.h"

#include <cstdint>

namespace plat {
class GraphicsPort;
}

namespace swf {

class displayList;
struct displayItem;

class swfRenderingContext {
  public:
    enum : uint32_t { flagNoColorTable = 1, flagFlat = 2, flagOutline = 4 };

    // What a renderer hangs on a character (the character owns it): its
    // kind code, four characters.
    class objectCacheWrapper : public renderCache {
      public:
        explicit objectCacheWrapper(uint32_t kind) : kind(kind) {}
        uint32_t kind;
    };

    swfRenderingContext() = default;
    swfRenderingContext(const swfRenderingContext&) = delete;
    swfRenderingContext& operator=(const swfRenderingContext&) = delete;
    virtual ~swfRenderingContext() = default;

    virtual int attachGWorld(plat::GraphicsPort* world, int16_t width, int16_t height, int16_t left, int16_t top,
                             int16_t right, int16_t bottom) = 0;
    virtual int attachWindow(void* window, int16_t left, int16_t top, int16_t right, int16_t bottom) = 0;
    virtual void detach() = 0;
    // Base: fails while a frame is open, else opens one.
    virtual void* beginFrame(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax, int16_t antialias);
    // Base: 0 when a frame was closed, 1 when none was open.
    virtual int endFrame();
    virtual int makeCurrent() = 0;
    virtual void applyParentTransforms(const displayList* list, int32_t index);
    virtual void concatMatrix(int32_t a, int32_t b, int32_t c, int32_t d, int32_t tx, int32_t ty) = 0;
    virtual void concatFloatMatrix(float a, float b, float c, float d, float tx, float ty) = 0;
    virtual void windowToMovie(int32_t* x, int32_t* y) = 0;
    virtual void pushState() = 0;
    virtual void popState() = 0;
    virtual void flush() = 0;
    virtual int32_t hitTest(const displayList* list, int32_t x, int32_t y, void* hit) = 0;
    virtual void setColor(rgba colour) = 0;
    virtual void beginDisplayList() = 0;
    virtual void endDisplayList() = 0;
    virtual void applyEntryTransform(const displayItem& entry);
    virtual int drawEntry(const displayItem& entry);
    virtual int afterEntry(const displayItem& entry);
    virtual void drawShapeOutline(const uint8_t* edges) = 0;
    virtual void drawShape(const rect& bounds, const uint8_t* edges, const uint8_t* fillStyles,
                           const uint8_t* lineStyles) = 0;
    virtual void drawText(const uint8_t* textRecord) = 0;
    struct pixelBuffer {
        void* base = nullptr;
        int32_t rowBytes = 0;
        rect bounds;
    };
    virtual int pixelBufferInfo(pixelBuffer* out);

    // One pass over a display list.
    void render(const displayList* list, uint32_t flags);

    static void applyCxform(rgba* colour, const cxform& t);
    static cxform composeEntryCxform(const displayItem& entry, const displayList* list);

    const displayList* list = nullptr;
    uint32_t flags = 0;
    int32_t currentEntry = -1;
    cxform colour{0, 0, 0, 0, 0, 0, 0, 0};
    int32_t error = 0;
    int16_t inFrame = 0;
    uint32_t featureFlags = 0;
};

} // namespace swf
