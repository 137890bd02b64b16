/*
 * Builds an off-screen port over pixels it creates itself or over a caller's memory handle. setUp
 * makes a surface, wraps it in a graphics world the port owns and sets the clip to the full area;
 * without a world, openPixels, pixMap, makeCGContext and cgImage report failure. The vector
 * context and the image are made on first request, kept, and work on the world's own surface.
 */
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"

dcMemoryPort::~dcMemoryPort() {
    // The context and the world go before the handle is unlocked, because they work on its block,
    // which may move once unlocked. The base destructor runs after this and disposes the clip
    // region.
    context_.reset();
    image_.reset();
    world_ = nullptr;
    ownWorld_.reset();
    if (pixelHandle_) memUnlockHandle(pixelHandle_);
}

int32_t dcMemoryPort::setUp(int16_t width, int16_t height, uint16_t depth, memObject* pixels,
                            uint32_t rowBytes) {
    kind_ = dcKindOffscreen;
    portRect_ = {0, 0, width, height};
    offset_ = {0, 0};
    depth_ = depth;
    if (width <= 0 || height <= 0 || !plat::isSupportedDepth(depth)) return dcErrCannotMake;
    // Rows round up to whole bytes (a 1-bit row of 10 pixels takes 2).
    if (rowBytes == 0) rowBytes = uint32_t(plat::Surface::minRowBytes(width, depth));

    plat::SurfaceRef surface;
    if (pixels) {
        void* block = memLockAndGetPtr(pixels);
        if (!block) return dcErrCannotMake;
        // The handle must hold every row the port will touch.
        if (uint64_t(memGetHandleSize(pixels)) < uint64_t(rowBytes) * uint64_t(height) ||
            !(surface = plat::Surface::wrap(block, width, height, depth, rowBytes))) {
            memUnlockHandle(pixels);
            return dcErrCannotMake;
        }
        // From here the destructor does the unlocking, so the later failure returns leave the
        // handle locked until the port is deleted.
        pixelHandle_ = pixels;
    } else {
        surface = plat::Surface::create(width, height, depth, rowBytes);
        if (!surface) return dcErrCannotMake;
    }
    ownWorld_ = plat::GraphicsPort::create(surface, surface->bounds());
    if (!ownWorld_) return dcErrCannotMake;
    world_ = ownWorld_.get();
    if (rgnSetRect(clip_, {0, 0, width, height}) != 0) return dcErrCannotMake;
    return 0;
}

int32_t dcMemoryPort::drawBitmap(const dcBitmapDraw& args) {
    dcDrawBitmapFn fast = dcGetGlobals().drawBitmapOffscreen;
    return fast ? fast(*this, args) : dcPort::drawBitmap(args);
}

int32_t dcMemoryPort::openPixels(dcPixelDescription& d) {
    if (!world_) return dcErrNoPixelAccess;
    const plat::Surface& s = world_->surface();
    fillDescription(d, s, {0, 0, int16_t(s.width()), int16_t(s.height())});
    d.offscreen = 1;
    return 0;
}

int32_t dcMemoryPort::closePixels(dcPixelDescription& d) {
    return clearDescription(d);
}

plat::Surface* dcMemoryPort::pixMap() {
    return world_ ? &world_->surface() : nullptr;
}

// Only plain colours are kept; the others store black. The world draws
// with the colour's RGB form.
dcColor dcMemoryPort::storePlainColor(dcColor color, bool foreground) {
    dcColor& field = foreground ? fore_ : back_;
    if (int32_t e = focus()) {
        dcSetLastError(e);
        return field;
    }
    const dcColor previous = field;
    // The field and the world can differ: a colour of another kind is kept as black, yet the world
    // still draws with that colour's own RGB.
    field = dcColorKind(color) == 2 ? color : dcColorBlack;
    const dcColor rgb = dcColorToRGB(color);
    const plat::RGB c{dcColorRed(rgb), dcColorGreen(rgb), dcColorBlue(rgb)};
    foreground ? world_->setForeColor(c) : world_->setBackColor(c);
    unfocus();
    return previous;
}

dcColor dcMemoryPort::setForeColor(dcColor color) {
    return storePlainColor(color, true);
}
dcColor dcMemoryPort::setBackColor(dcColor color) {
    return storePlainColor(color, false);
}

// One context over the pixels, made once; each use starts from the pixels
// as they are and within a saved drawing state.
int32_t dcMemoryPort::makeCGContext(plat::VectorContext** out) {
    if (!world_) return dcErrCannotMake;
    if (!context_) {
        context_ = plat::VectorContext::open(world_->surface(), world_->area(), nullptr);
        if (!context_) return dcErrCannotMake;
    } else {
        context_->reload();
    }
    context_->save();
    *out = context_.get();
    return 0;
}

int32_t dcMemoryPort::endCGContext(plat::VectorContext* context) {
    // The context belongs to the port, so it is not deleted here as in the base class. The restore
    // pairs with the save in makeCGContext.
    if (!context || context != context_.get()) return dcErrNoPort;
    context_->flush();
    context_->restore();
    return 0;
}

// The image shares the port's pixels and is valid while the port lives.
std::shared_ptr<const dcImage> dcMemoryPort::cgImage(bool premultiplied) {
    if (!world_ || depth_ != 32) {
        dcSetLastError(dcErrNoPort);
        return nullptr;
    }
    if (!image_)
        image_ = std::make_shared<const dcImage>(dcImage{world_->surfaceRef(), premultiplied});
    return image_;
}
