#pragma once
// Drawing ports: the objects behind the entries of the port table. A port
// draws into a graphics world (an off-screen world, a window's port or a
// print page) with its own clip region, colours, pen, logical coordinate
// system and locking. Callers reach ports through the dc functions of
// ports.h, which call the operations below.

#include "framework/graphics/dcBitmapDraw.h"
#include "framework/graphics/dcColor.h"
#include "framework/graphics/dcFixed.h"
#include "framework/graphics/dcPixels.h"
#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/gfx/VectorContext.h"

#include <cstdint>
#include <memory>

struct dcPrintJob;

// Port kinds.
constexpr uint32_t dcKindWindow = 2;
constexpr uint32_t dcKindOffscreen = 4;
constexpr uint32_t dcKindPrinter = 8;

// Transfer modes 0 to 9 as the pixel layer's modes.
plat::TransferMode dcTransferMode(uint16_t mode);
constexpr uint16_t dcModeCount = 10;

struct dcPenRecord {
    int16_t x = 0;
    int16_t y = 0;
    dcColor color = dcColorBlack;
    uint16_t mode = 0;
    uint16_t size = 1; // logical units
};

// An image over a 32-bit port's pixels.
struct dcImage {
    plat::SurfaceRef pixels;
    bool premultiplied = false; // else the first byte is skipped
};

class dcPort {
  public:
    dcPort();
    virtual ~dcPort();
    dcPort(const dcPort&) = delete;
    dcPort& operator=(const dcPort&) = delete;

    // The region layer's error when the clip region could not be made.
    int32_t initError() const { return initError_; }

    // ---- virtual operations ----
    virtual int32_t beginUpdate();
    virtual int32_t clipToRect(const dcRect& r);
    virtual int32_t sectClipRegion(memObject* region);
    // Through the bitmap layer's drawer (dcGlobals); 10807 without one.
    virtual int32_t drawBitmap(const dcBitmapDraw& args);
    virtual int32_t endUpdate();
    virtual int32_t openPixels(dcPixelDescription& d);
    virtual int32_t closePixels(dcPixelDescription& d);
    // Black outside the port rectangle (its far edges included) and on
    // ports of under 16 bits; else the colour at the point, kind 0.
    virtual dcColor getPixel(int16_t x, int16_t y);
    virtual int32_t lock();
    virtual plat::Surface* pixMap();
    virtual int32_t applyClip();
    virtual int32_t focus();
    virtual void unfocus();
    virtual int32_t scrollRect(const dcRect& r, int16_t dx, int16_t dy, memObject* updateRegion);
    virtual int32_t setClipRegion(memObject* region);
    // The port takes the given region; the caller owns what comes back.
    virtual memObject* swapClipRegion(memObject* region);
    virtual dcColor setForeColor(dcColor color);
    virtual dcColor setBackColor(dcColor color);
    // The new lock count.
    virtual int32_t unlock();
    // The update region while a window update is in progress, else NULL.
    virtual const plat::Region* updateRegion() const { return update_.get(); }
    virtual int32_t reset();
    virtual plat::GraphicsPort* beginQuickDraw();
    virtual void endQuickDraw();
    virtual int32_t makeCGContext(plat::VectorContext** out);
    virtual int32_t beginCGContext(plat::VectorContext** out, bool flip, bool clip);
    virtual int32_t endCGContext(plat::VectorContext* context);
    virtual std::shared_ptr<const dcImage> cgImage(bool premultiplied);

    // ---- coordinates ----
    dcPoint toDevice(int x, int y) const;
    dcRect toDevice(const dcRect& logical) const;
    dcPoint toLogical(int x, int y) const;
    dcRect toLogical(const dcRect& device) const;
    void setPortRect(const dcRect& r);
    void setLogicalSize(int16_t width, int16_t height);
    void setOrigin(int16_t x, int16_t y);

    // ---- pens and drawing (logical coordinates) ----
    // Applies the pen to the world: its colour as foreground, its mode, and
    // its size times the horizontal scale (1 for size 0).
    void applyPen();
    // Puts the world's pen back to normal and applies the foreground again.
    void endPen();
    int32_t moveTo(int16_t x, int16_t y);
    int32_t lineTo(int16_t x, int16_t y);
    int32_t frameRect(const dcRect& r);
    int32_t fillRect(const dcRect& r, dcColor color, uint16_t mode);

    // ---- fields ----
    plat::GraphicsPort* world() const { return world_; }
    uint16_t lockCount() const { return lockCount_; }
    memObject* clipRegion() const { return clip_; }
    bool clipApplied() const { return clipApplied_; }
    void clearClipApplied() { clipApplied_ = false; }
    dcPoint offset() const { return offset_; }
    dcPoint origin() const { return origin_; }
    dcRect portRect() const { return portRect_; }
    dcPenRecord& pen() { return pen_; }
    int32_t fontIndex() const { return font_; }
    // The font layer's; it keeps the fonts' use counts itself.
    void setFontIndex(int32_t index) { font_ = index; }
    dcColor backColor() const { return back_; }
    dcColor foreColor() const { return fore_; }
    uint16_t depth() const { return depth_; }
    // Window ports take the screen's depth when it changes.
    void setDepth(uint16_t depth) { depth_ = depth; }
    uint32_t kind() const { return kind_; }
    bool accessOpen() const { return accessOpen_; }
    int16_t logicalWidth() const { return logicalWidth_; }
    int16_t logicalHeight() const { return logicalHeight_; }
    Fixed horizontalScale() const { return hScale_; }
    Fixed verticalScale() const { return vScale_; }

  protected:
    dcColor storeColor(dcColor color, bool foreground);
    void recomputeScale();
    // The clip region's rectangles as a device-coordinate area.
    plat::Region clipToDevice() const;
    void fillDescription(dcPixelDescription& d, const plat::Surface& buffer, dcRect bounds);
    // Clears the description and the access-open flag; 0.
    int32_t clearDescription(dcPixelDescription& d);
    plat::Region savedWorldClip() const { return savedClip_; }

    plat::GraphicsPort* world_ = nullptr;
    void* device_ = nullptr;
    uint16_t lockCount_ = 0;
    memObject* clip_ = nullptr;
    plat::Region work_;
    plat::Region savedClip_;
    bool clipApplied_ = false;
    std::unique_ptr<plat::Region> update_;
    dcPoint offset_;
    dcPoint origin_;
    dcRect portRect_;
    dcPenRecord pen_;
    int32_t font_ = 0;
    dcColor back_ = dcColorWhite;
    dcColor fore_ = dcColorBlack;
    uint16_t depth_ = 0;
    uint32_t kind_ = 0;
    bool accessOpen_ = false;
    int16_t logicalWidth_ = 0;
    int16_t logicalHeight_ = 0;
    Fixed hScale_ = fixed1;
    Fixed vScale_ = fixed1;
    int32_t initError_ = 0;
};

// An off-screen port over pixels of its own or of a memory handle.
class dcMemoryPort : public dcPort {
  public:
    dcMemoryPort() = default;
    ~dcMemoryPort() override;
    // Makes the world: width x height at the depth, over the handle's block
    // when given (locked while the port lives). 0 or a code.
    int32_t setUp(int16_t width, int16_t height, uint16_t depth, memObject* pixels,
                  uint32_t rowBytes);

    // The bitmap layer's off-screen fast paths when installed, else as
    // every port.
    int32_t drawBitmap(const dcBitmapDraw& args) override;
    int32_t openPixels(dcPixelDescription& d) override;
    int32_t closePixels(dcPixelDescription& d) override;
    plat::Surface* pixMap() override;
    dcColor setForeColor(dcColor color) override;
    dcColor setBackColor(dcColor color) override;
    int32_t makeCGContext(plat::VectorContext** out) override;
    int32_t endCGContext(plat::VectorContext* context) override;
    std::shared_ptr<const dcImage> cgImage(bool premultiplied) override;

  private:
    dcColor storePlainColor(dcColor color, bool foreground);

    std::unique_ptr<plat::GraphicsPort> ownWorld_;
    std::unique_ptr<plat::VectorContext> context_;
    std::shared_ptr<const dcImage> image_;
    memObject* pixelHandle_ = nullptr;
};

// A port over a rectangle of a window's graphics port.
class dcWindowPort : public dcPort {
  public:
    // windowPort: the window's graphics port, which outlives this port.
    int32_t setUp(const dcRect& r, plat::GraphicsPort* windowPort);

    int32_t beginUpdate() override;
    int32_t endUpdate() override;
    int32_t openPixels(dcPixelDescription& d) override;
    int32_t closePixels(dcPixelDescription& d) override;
    plat::Surface* pixMap() override;
};

// The port of a print job's page.
class dcPrinterPort : public dcPort {
  public:
    ~dcPrinterPort() override;
    int32_t setUp(dcPrintJob* job);

    void setPageOpen(bool open) { pageOpen_ = open; }
    bool pageOpen() const { return pageOpen_; }

    dcColor getPixel(int16_t x, int16_t y) override;
    int32_t lock() override;
    plat::Surface* pixMap() override;
    int32_t focus() override { return 0; }
    void unfocus() override {}
    int32_t scrollRect(const dcRect& r, int16_t dx, int16_t dy, memObject* updateRegion) override;
    int32_t unlock() override;
    int32_t makeCGContext(plat::VectorContext** out) override;
    int32_t endCGContext(plat::VectorContext* context) override;

  private:
    dcPrintJob* job_ = nullptr;
    bool pageOpen_ = false;
    std::unique_ptr<plat::VectorContext> context_;
};
