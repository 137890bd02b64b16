/*
 * Carries out drawing for every kind of port by translating logical coordinates, colours, pen and
 * clip into calls on a graphics world. A drawing call focuses the port, which pushes the current
 * world on a shared stack, makes its own current and brings the clip up to date; it then draws and
 * unfocuses, which pops the stack. Changes to the clip region or origin just clear clipApplied_,
 * and the next focus rebuilds the world's clip. Direct drawing through beginQuickDraw needs a
 * locked port and must be closed by endQuickDraw.
 */
#include "framework/graphics/dcPort.h"

#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/regions.h"

namespace {

plat::RGB rgbOf(dcColor c) {
    return {dcColorRed(c), dcColorGreen(c), dcColorBlue(c)};
}

// Makes a world current for one call.
template <class F> void withWorld(plat::GraphicsPort* world, F f) {
    plat::GraphicsPort* saved = plat::currentPort();
    plat::setCurrentPort(world);
    f();
    plat::setCurrentPort(saved);
}

} // namespace

plat::TransferMode dcTransferMode(uint16_t mode) {
    static const plat::TransferMode kModes[dcModeCount] = {
        plat::TransferMode::SrcCopy,     plat::TransferMode::NotSrcBic,
        plat::TransferMode::SrcOr,       plat::TransferMode::SrcXor,
        plat::TransferMode::NotSrcCopy,  plat::TransferMode::SrcBic,
        plat::TransferMode::NotSrcOr,    plat::TransferMode::NotSrcXor,
        plat::TransferMode::Transparent, plat::TransferMode::DitherCopy};
    // An unknown mode quietly becomes a plain copy; fillRect refuses such modes before it gets
    // here.
    return mode < dcModeCount ? kModes[mode] : plat::TransferMode::SrcCopy;
}

dcPort::dcPort() {
    // A port holds one use of its font record while it lives.
    dcGlobals& g = dcGetGlobals();
    font_ = g.defaultFont;
    if (g.fontUse) g.fontUse(font_, +1);
    clip_ = rgnNew();
    if (!clip_) initError_ = rgnGetLastError() ? rgnGetLastError() : dcErrCannotMake;
}

dcPort::~dcPort() {
    if (clip_) rgnDispose(clip_);
    dcGlobals& g = dcGetGlobals();
    // Gives back the use of the font held now, which setFontIndex may have changed since the
    // constructor took its use of the default font.
    if (g.fontUse) g.fontUse(font_, -1);
}

// ---- coordinates ---------------------------------------------------------------

dcPoint dcPort::toDevice(int x, int y) const {
    // Origin is subtracted before scaling and offset added after it. With origin 20, offset 10 and
    // a logical width of 200 on a port 100 wide, the scale is one half and x 60 gives 40 * 0.5 +
    // 10 = 30; with no logical width it gives 50.
    int dx =
        logicalWidth_ ? FixedMul(x - origin_.x, hScale_) + offset_.x : x - origin_.x + offset_.x;
    int dy =
        logicalHeight_ ? FixedMul(y - origin_.y, vScale_) + offset_.y : y - origin_.y + offset_.y;
    // Results are cut to 16 bits, so coordinates far outside that range wrap.
    return {int16_t(dx), int16_t(dy)};
}

dcRect dcPort::toDevice(const dcRect& r) const {
    dcPoint a = toDevice(r.left, r.top), b = toDevice(r.right, r.bottom);
    return {a.x, a.y, b.x, b.y};
}

dcPoint dcPort::toLogical(int x, int y) const {
    // The inverse of toDevice, with the steps in reverse order: device 30 in the example there
    // gives 20 / 0.5 + 20 = 60. Scaled values may not survive a round trip exactly, since several
    // logical points can share one pixel.
    int lx =
        logicalWidth_ ? FixedDiv(x - offset_.x, hScale_) + origin_.x : x - offset_.x + origin_.x;
    int ly =
        logicalHeight_ ? FixedDiv(y - offset_.y, vScale_) + origin_.y : y - offset_.y + origin_.y;
    return {int16_t(lx), int16_t(ly)};
}

dcRect dcPort::toLogical(const dcRect& r) const {
    dcPoint a = toLogical(r.left, r.top), b = toLogical(r.right, r.bottom);
    return {a.x, a.y, b.x, b.y};
}

void dcPort::recomputeScale() {
    const int w = portRect_.right - portRect_.left, h = portRect_.bottom - portRect_.top;
    // Device size over logical size, each axis on its own. A logical size of 0 means unscaled and
    // also keeps the division from a zero divisor.
    hScale_ = logicalWidth_ ? FixedDiv(w, logicalWidth_) : fixed1;
    vScale_ = logicalHeight_ ? FixedDiv(h, logicalHeight_) : fixed1;
}

void dcPort::setPortRect(const dcRect& r) {
    portRect_ = r;
    offset_ = {r.left, r.top};
    recomputeScale();
    clipApplied_ = false;
    // Applied at once rather than at the next focus. Without a world this fails harmlessly: the
    // flag stays clear and a later focus tries again.
    applyClip();
}

void dcPort::setLogicalSize(int16_t width, int16_t height) {
    logicalWidth_ = width;
    logicalHeight_ = height;
    recomputeScale();
}

void dcPort::setOrigin(int16_t x, int16_t y) {
    origin_ = {x, y};
    // The clip region is kept in logical coordinates, so a new origin moves it on the device.
    clipApplied_ = false;
}

plat::Region dcPort::clipToDevice() const {
    plat::Region area;
    rgnToQDRegion(area, clip_, 0, 0);
    if (area.empty()) return area;
    // From the clip's logical bounds to their device rectangle.
    plat::Rect logical = area.bounds();
    dcRect d = toDevice(dcRect{int16_t(logical.left), int16_t(logical.top), int16_t(logical.right),
                               int16_t(logical.bottom)});
    plat::Rect device = rectToPlat(d);
    if (device == logical) return area;
    // Same size means the mapping is a pure shift, so the region can be moved whole. A clip from 0
    // to 100 with offset 10 and origin 0 moves by 10.
    if (device.width() == logical.width() && device.height() == logical.height()) {
        area.offset(device.left - logical.left, device.top - logical.top);
        return area;
    }
    // Scaled: each rectangle's corners go through the same conversion as
    // drawing, so that the clip's edges fall where drawn edges fall.
    plat::Region mapped;
    for (const plat::Rect& r : area.rects()) {
        dcRect d =
            toDevice(dcRect{int16_t(r.left), int16_t(r.top), int16_t(r.right), int16_t(r.bottom)});
        mapped.unionRect(rectToPlat(d));
    }
    return mapped;
}

// ---- virtual operations -----------------------------------------------------

int32_t dcPort::beginUpdate() {
    return dcErrNoPort;
}

int32_t dcPort::clipToRect(const dcRect& r) {
    // Cleared before the region call, so even a failed change makes the next focus rebuild the
    // world's clip.
    clipApplied_ = false;
    return Pictorion::SetRegionToRect(clip_, r);
}

int32_t dcPort::sectClipRegion(memObject* region) {
    clipApplied_ = false;
    return rgnSect(clip_, region);
}

int32_t dcPort::drawBitmap(const dcBitmapDraw& args) {
    dcDrawBitmapFn draw = dcGetGlobals().drawBitmap;
    return draw ? draw(*this, args) : dcErrCannotMake;
}

int32_t dcPort::endUpdate() {
    return 0;
}
int32_t dcPort::openPixels(dcPixelDescription&) {
    return dcErrNoPixelAccess;
}
int32_t dcPort::closePixels(dcPixelDescription&) {
    return dcErrNoPixelAccess;
}

dcColor dcPort::getPixel(int16_t x, int16_t y) {
    const int px = x + offset_.x - origin_.x, py = y + offset_.y - origin_.y;
    if (px < portRect_.left || px > portRect_.right || py < portRect_.top ||
        py > portRect_.bottom || depth_ < 16)
        return dcColorBlack;
    // The range and depth tests come first, so their early returns have no focus to undo.
    if (focus() != 0) return dcColorBlack;
    plat::RGB c = world_->getPixel(px, py);
    unfocus();
    return dcColorFromRGB(c.r, c.g, c.b);
}

int32_t dcPort::lock() {
    // Only the outermost lock records the world's clip; nested locks just count, so they cannot
    // overwrite what the last unlock puts back.
    if (lockCount_ == 0) {
        if (world_) savedClip_ = world_->clip();
        clipApplied_ = false;
    }
    // Stops at the maximum, because wrapping to 0 would make a locked port look unlocked.
    if (lockCount_ < UINT16_MAX) ++lockCount_;
    return 0;
}

plat::Surface* dcPort::pixMap() {
    return nullptr;
}

int32_t dcPort::applyClip() {
    if (clipApplied_) return 0;
    if (!world_) return dcErrNoPort;
    // Shared by all ports, so its contents hold only for the duration of this call.
    plat::Region& scratch = dcGetGlobals().scratch[0];
    scratch.setRect(rectToPlat(portRect_));
    work_ = clipToDevice();
    scratch.sect(work_);
    // setPortRect gets here without focus, so the world is made current just for this call and the
    // previous one put back.
    withWorld(world_, [&] { world_->setClip(scratch); });
    clipApplied_ = true;
    return 0;
}

int32_t dcPort::focus() {
    if (!world_) return dcErrNoPort;
    // One stack serves all ports, so focus and unfocus must nest strictly. A port without a world
    // returns before pushing, which is why callers leave on an error without calling unfocus.
    dcGetGlobals().savedWorlds.push_back({plat::currentPort(), nullptr});
    plat::setCurrentPort(world_);
    return applyClip();
}

void dcPort::unfocus() {
    auto& stack = dcGetGlobals().savedWorlds;
    if (stack.empty()) return;
    plat::setCurrentPort(stack.back().world);
    stack.pop_back();
}

int32_t dcPort::scrollRect(const dcRect& r, int16_t dx, int16_t dy, memObject* updateRegion) {
    if (int32_t e = focus()) return e;
    world_->scrollRect(rectToPlat(toDevice(r)), dx, dy, nullptr);
    unfocus();
    if (updateRegion) rgnSetRect(updateRegion, r);
    return 0;
}

int32_t dcPort::setClipRegion(memObject* region) {
    clipApplied_ = false;
    return rgnCopy(clip_, region);
}

memObject* dcPort::swapClipRegion(memObject* region) {
    clipApplied_ = false;
    memObject* previous = clip_;
    // The destructor disposes whatever region is held here, so the given region now belongs to the
    // port.
    clip_ = region;
    return previous;
}

// Stores a colour and gives it to the world: as RGB on ports deeper than 14
// bits, else as the palette entry of its kind.
dcColor dcPort::storeColor(dcColor color, bool foreground) {
    dcColor& field = foreground ? fore_ : back_;
    // The return value is a colour, so a failure shows only in the last error; neither the stored
    // colour nor the world's has changed.
    if (int32_t e = focus()) {
        dcSetLastError(e);
        return field;
    }
    const dcColor previous = field;
    field = color;
    if (depth_ > 14) {
        foreground ? world_->setForeColor(rgbOf(color)) : world_->setBackColor(rgbOf(color));
    } else {
        const uint32_t entry = uint32_t(dcColorKind(color));
        foreground ? world_->setForeIndex(entry) : world_->setBackIndex(entry);
    }
    unfocus();
    return previous;
}

dcColor dcPort::setForeColor(dcColor color) {
    return storeColor(color, true);
}
dcColor dcPort::setBackColor(dcColor color) {
    return storeColor(color, false);
}

int32_t dcPort::unlock() {
    if (lockCount_ == 0) return 0;
    // After two locks the first unlock only lowers the count; the second restores the clip. The
    // saved clip is set after focus, since focus may install the port's own clip.
    if (--lockCount_ == 0 && focus() == 0) {
        world_->setClip(savedClip_);
        unfocus();
    }
    return lockCount_;
}

int32_t dcPort::reset() {
    setForeColor(dcColorBlack);
    setBackColor(dcColorWhite);
    pen_.mode = 0;
    pen_.size = 1;
    pen_.color = dcColorBlack;
    pen_.x = 0;
    pen_.y = 0;
    if (world_) {
        dcPoint p = toDevice(0, 0);
        world_->moveTo(p.x, p.y);
    }
    return 0;
}

plat::GraphicsPort* dcPort::beginQuickDraw() {
    if (lockCount_ == 0 || !world_) {
        dcSetLastError(dcErrPortNotLocked);
        return nullptr;
    }
    // Pushed by hand instead of through focus, as the clip must be built in the shifted
    // coordinates set below. endQuickDraw pops this entry.
    dcGetGlobals().savedWorlds.push_back({plat::currentPort(), nullptr});
    plat::setCurrentPort(world_);
    world_->setOrigin(origin_.x, origin_.y);
    // In the world's coordinates now, logical points lie at logical + offset
    // and device points at device + origin.
    // An empty clip region leaves nothing to draw in.
    plat::Region clip(rectToPlat(portRect_).offset(origin_.x, origin_.y));
    plat::Region rects;
    rgnToQDRegion(rects, clip_, offset_.x, offset_.y);
    clip.sect(rects);
    world_->setClip(clip);
    accessOpen_ = true;
    return world_;
}

void dcPort::endQuickDraw() {
    if (!accessOpen_) return;
    plat::setCurrentPort(world_);
    world_->setOrigin(0, 0);
    unfocus();
    // The world still has the clip made for the shifted origin, so the next focus must build it
    // again.
    clipApplied_ = false;
    accessOpen_ = false;
}

int32_t dcPort::makeCGContext(plat::VectorContext** out) {
    if (!world_) return dcErrCannotMake;
    auto context = plat::VectorContext::open(world_->surface(), world_->area(), nullptr);
    if (!context) return dcErrCannotMake;
    *out = context.release();
    return 0;
}

int32_t dcPort::beginCGContext(plat::VectorContext** out, bool flip, bool clip) {
    *out = nullptr;
    plat::VectorContext* context = nullptr;
    if (int32_t e = makeCGContext(&context)) return e;
    const plat::Rect area = world_->area();
    if (clip) {
        plat::Region rects;
        // Logical to device without scaling: with offset 10 and origin 20, x 60 becomes 50. The
        // clip is set before the axis changes below, which would otherwise turn it over too.
        rgnToQDRegion(rects, clip_, offset_.x - origin_.x, offset_.y - origin_.y);
        rects.sectRect(rectToPlat(portRect_));
        rects.offset(world_->dx(), world_->dy());
        context->clipToRegion(rects);
    }
    // Unflipped, y grows upward from the bottom of the world.
    context->translate(0, area.height());
    context->scale(1, -1);
    if (flip) {
        const bool windowWorld = kind_ == dcKindWindow;
        // The second flip cancels the first, so y grows downward. With both heights 100, y 30
        // becomes 70 and then 30 again.
        const int height =
            windowWorld ? world_->portRect().height() : portRect_.bottom - portRect_.top;
        context->scale(1, -1);
        context->translate(0, -height);
    }
    *out = context;
    return 0;
}

int32_t dcPort::endCGContext(plat::VectorContext* context) {
    if (!context) return dcErrNoPort;
    context->flush();
    // Fits only contexts released by the base makeCGContext. A port that keeps its context must
    // override this, as dcMemoryPort does.
    delete context;
    return 0;
}

std::shared_ptr<const dcImage> dcPort::cgImage(bool) {
    dcSetLastError(dcErrNoPort);
    return nullptr;
}

int32_t dcPort::clearDescription(dcPixelDescription& d) {
    d = dcPixelDescription{};
    accessOpen_ = false;
    return 0;
}

void dcPort::fillDescription(dcPixelDescription& d, const plat::Surface& buffer, dcRect bounds) {
    d.bufferBounds = bounds;
    d.portRect = portRect_;
    d.logicalTopLeft = toLogical(portRect_.left, portRect_.top);
    d.logicalBottomRight = toLogical(portRect_.right, portRect_.bottom);
    // Points straight into the buffer, so the description is of use only while that buffer lives.
    // The offscreen field is left to the caller.
    d.pixels = const_cast<uint8_t*>(buffer.data());
    d.rowBytes = uint32_t(buffer.rowBytes()) & 0x7FFFFFFF;
    d.depth = uint16_t(buffer.depth());
    d.one = 1;
    accessOpen_ = true;
}

// ---- pens and drawing -------------------------------------------------------------

void dcPort::applyPen() {
    // Needs a world, so callers focus first. setForeColor focuses again inside that focus, which
    // the stack allows.
    setForeColor(pen_.color);
    plat::PenState& p = world_->pen();
    p.mode = dcTransferMode(pen_.mode);
    const int size = pen_.size == 0 ? 1 : FixedMul(pen_.size, hScale_);
    p.width = size;
    p.height = size;
}

void dcPort::endPen() {
    world_->penNormal();
    setForeColor(fore_);
}

int32_t dcPort::moveTo(int16_t x, int16_t y) {
    if (int32_t e = focus()) return e;
    dcPoint p = toDevice(x, y);
    // The position is kept in the world's pen, not in pen_; lineTo takes its starting point from
    // there.
    world_->moveTo(p.x, p.y);
    unfocus();
    return 0;
}

int32_t dcPort::lineTo(int16_t x, int16_t y) {
    if (int32_t e = focus()) return e;
    applyPen();
    dcPoint to = toDevice(x, y);
    const int s = pen_.size;
    if (s > 1) {
        // A thick pen hangs below and right of its position; move it back so
        // that the stroke covers the line's points.
        const int half = s / 2;
        const plat::PixelPoint at = world_->pen().position;
        // For size 4, half is 2: a line from (10,10) to (50,30) is drawn from (8,8) to (48,28).
        // When the ends share an x or y the shift is 4, so (10,10) to (50,10) runs from (6,6) to
        // (46,6).
        int shift = half;
        if (at.x == to.x - half || at.y == to.y - half || to.x == at.x || to.y == at.y)
            shift = 2 * half;
        world_->moveTo(at.x - shift, at.y - shift);
        world_->lineTo(to.x - shift, to.y - shift);
    } else {
        world_->lineTo(to.x, to.y);
    }
    endPen();
    unfocus();
    return 0;
}

int32_t dcPort::frameRect(const dcRect& r) {
    if (int32_t e = focus()) return e;
    applyPen();
    world_->frameRect(rectToPlat(toDevice(r)));
    endPen();
    unfocus();
    return 0;
}

int32_t dcPort::fillRect(const dcRect& r, dcColor color, uint16_t mode) {
    // Checked before focus, so a bad mode changes neither the colour nor the stack.
    if (mode >= dcModeCount) return dcErrBadMode;
    if (int32_t e = focus()) return e;
    dcColor previous = setForeColor(color);
    world_->paintRect(rectToPlat(toDevice(r)), dcTransferMode(mode));
    setForeColor(previous);
    unfocus();
    return 0;
}
