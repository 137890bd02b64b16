/*
 * Floods the pressed area of a port into a coverage mask and lays a fill image over the canvas
 * through that mask. FloodFillAt sets mToolRect in canvas coordinates and mMaskRect in buffer
 * coordinates as a matching pair, through which the backup port, fill port and mask are then
 * addressed. The order is AllocateFillBuffers, FloodFillAt, RenderFill, Draw; a drag repeats the
 * last two through Step, and MouseUp releases the buffers.
 */
#include "painting/fill/RFill.h"

#include "painting/fill/FloodFill.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/rects.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"
#include "platform/gfx/GraphicsPort.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <cmath>

namespace Pictorion {

namespace {

// The modifier codes of wkxIsModifierKeyDown.
constexpr uint16_t kCommandKey = 2;
constexpr uint16_t kShiftKey = 4;

plat::Rect ToPlat(const dcRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

dcRect ToDc(const plat::Rect& r) {
    return {int16_t(r.left), int16_t(r.top), int16_t(r.right), int16_t(r.bottom)};
}

} // namespace

RFill::RFill(uint32_t toolId) : RTool(toolId), mCanvasClip(GetCanvasRect()) {}

RFill::~RFill() {
    // A virtual call in a destructor stops at the class being destroyed, so this frees the ports
    // and the mask; a subclass has to release its own data in its own destructor.
    FreeFillBuffers();
}

const dcRect& RFill::InvalidRect() {
    // An empty rectangle stands for not computed yet; the first result is then reused. A canvas of
    // 0, 0, 640, 480 gives -40, -40, 680, 520.
    if (mInvalidRect.left >= mInvalidRect.right || mInvalidRect.top >= mInvalidRect.bottom) {
        const dcRect c = GetCanvasRect();
        mInvalidRect = {int16_t(c.left - kFillRectSide), int16_t(c.top - kFillRectSide),
                        int16_t(c.right + kFillRectSide), int16_t(c.bottom + kFillRectSide)};
    }
    return mInvalidRect;
}

int32_t RFill::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    // The margin joins the region before the base sees it. The base's result is dropped and
    // kToolDone returned whatever it was.
    if (clipRegion) rgnSetBoundsUnionRect(clipRegion, InvalidRect());
    RTool::BeginUse(port, second, clipRegion);
    return kToolDone;
}

int32_t RFill::BeginUseRect(int32_t port, int32_t second, dcRect r) {
    rectUnion(r, InvalidRect());
    RTool::BeginUseRect(port, second, r);
    return kToolDone;
}

int32_t RFill::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    RTool::MouseDown(point, updateRegion, params);
    const int16_t x = PackedX(point), y = PackedY(point);
    const int16_t half = kFillRectSide / 2;
    mToolRect = {int16_t(x - half), int16_t(y - half), int16_t(x + half), int16_t(y + half)};
    BuildCursor(kCursorId);
    return 0;
}

void RFill::Step(int32_t point, memObject* updateRegion) {
    if (!wkxIsButtonDown()) return;
    RenderFill(point);
    Draw(PackedX(point), PackedY(point), updateRegion);
}

int16_t RFill::MouseUp(int32_t point, memObject* updateRegion) {
    FreeFillBuffers();
    vdInvalidateRect(InvalidRect());
    return RTool::MouseUp(point, updateRegion);
}

bool RFill::AllocateFillBuffers() {
    // The call is virtual, so a subclass's buffers go too; whatever a subclass loads for the press
    // must be loaded after this method returns.
    FreeFillBuffers();
    mToolRect = mClipBounds;
    mMaskRect = {0, 0, int16_t(mClipBounds.right - mClipBounds.left),
                 int16_t(mClipBounds.bottom - mClipBounds.top)};
    mMask = plat::CoverageMask::create(mMaskRect.right, mMaskRect.bottom);
    if (mMask) {
        mBackupPort = NewOffscreenPortForRect(mMaskRect, 32, nullptr, 0);
        mFillPort = NewOffscreenPortForRect(mMaskRect, 32, nullptr, 0);
    }
    if (mMask && mBackupPort && mFillPort) return true;
    // A press without all three fills nothing.
    FreeFillBuffers();
    return false;
}

void RFill::FreeFillBuffers() {
    for (uint16_t* port : {&mBackupPort, &mFillPort}) {
        if (!*port) continue;
        // Port 0 is selected first, so that a disposed port is not left current. Zeroed ids let
        // the method run twice without disposing a port twice.
        if (dcGetPort() == *port) dcSetPort(0);
        dcUnlockPort(*port);
        dcDisposePort(*port);
        *port = 0;
    }
    mMask.reset();
}

void RFill::FloodFillAt(int32_t point) {
    if (!mMask || !mBackupPort) return;
    // Command wins when both keys are down: 8 with it, 1 with Shift alone, 2 with neither.
    const int tolerance = wkxIsModifierKeyDown(kCommandKey) ? kCommandTolerance
                          : wkxIsModifierKeyDown(kShiftKey) ? kShiftTolerance
                                                            : kTolerance;
    plat::GraphicsPort* world = dcBeginGWorld(mPort);
    if (!world) return;
    // Canvas coordinates are the port's; the fill reads the surface.
    const int dx = world->dx(), dy = world->dy();
    // The clip bounds reach past the canvas by the invalidation margin:
    // the fill keeps to the port's pixels, the mask rectangle shrunk alike.
    const plat::Rect full = ToPlat(mToolRect).offset(dx, dy);
    plat::Rect area = plat::intersect(full, plat::intersect(world->surface().bounds(), world->area()));
    const plat::Rect m = ToPlat(mMaskRect);
    // Each mask edge moves by as much as the area's edge did, which keeps mask and canvas pixels
    // aligned. For a clip box from -40 to 680 on a surface from 0 to 640, with no port offset, the
    // mask's 0 to 720 becomes 40 to 680.
    plat::Rect maskRect{m.left + area.left - full.left, m.top + area.top - full.top,
                        m.right + area.right - full.right, m.bottom + area.bottom - full.bottom};
    const bool filled = FloodFillMask(world->surface(), *mMask, area, maskRect,
                                      PackedX(point) + dx, PackedY(point) + dy, tolerance);
    dcEndGWorld(mPort);
    if (!filled) {
        // Nothing to lay down: an empty mask leaves the canvas as it is.
        mMask->clear();
        return;
    }
    mToolRect = ToDc(area.offset(-dx, -dy));
    mMaskRect = ToDc(maskRect);
    // Has to be taken while the canvas still lacks the fill. The destination comes before the
    // source, in the ports and in the rectangles.
    dcCopyBits(mBackupPort, mPort, mMaskRect, mToolRect, 0);
}

void RFill::Draw(int32_t, int32_t, memObject* updateRegion) {
    if (mMask && mFillPort && mBackupPort) {
        // The canvas goes back first because the mask's soft edges blend with what lies beneath:
        // without it a drag step would blend over the one before.
        dcCopyBits(mPort, mBackupPort, mToolRect, mMaskRect, 0);
        plat::GraphicsPort* canvas = dcBeginGWorld(mPort);
        plat::GraphicsPort* fill = canvas ? dcBeginGWorld(mFillPort) : nullptr;
        if (canvas && fill) {
            const int dx = canvas->dx(), dy = canvas->dy();
            plat::Region clip(ToPlat(mCanvasClip).offset(dx, dy));
            clip.sectRect(canvas->area());
            // Fill image and mask are both read from mMaskRect's top-left, so they stay in step;
            // the fill port's own offset is added for its surface alone.
            const plat::PixelPoint fillOrigin{mMaskRect.left + fill->dx(),
                                              mMaskRect.top + fill->dy()};
            plat::compositeThroughMask(canvas->surface(), ToPlat(mToolRect).offset(dx, dy),
                                       fill->surface(), fillOrigin, *mMask,
                                       {mMaskRect.left, mMaskRect.top}, &clip);
        }
        if (fill) dcEndGWorld(mFillPort);
        if (canvas) dcEndGWorld(mPort);
    }
    if (updateRegion) vdInvalidateRect(InvalidRect());
}

RFloatRect RFill::PointerImageRect(memObject* image, const vObject* sprite) {
    RFloatRect r;
    if (!image || !sprite) return r;
    const bmHeader h = bmReadHeader(memDerefHandle(image));
    r.width = h.width * CursorScaleX();
    r.height = h.height * CursorScaleY();
    const int32_t mouse = GetMouseInCanvas();
    dcPoint pointer{PackedX(mouse), PackedY(mouse)};
    rectPinPointInside(GetCanvasRect(), pointer);
    r.x = float(pointer.x - sprite->bounds.left);
    r.y = float(pointer.y - sprite->bounds.top) - r.height / 2;
    return r;
}

RFloatRect RFill::FromSpriteBottom(RFloatRect r, const vObject* sprite) {
    // In a sprite 120 high, y 34 and height 32 measured downward become 120 - 66 = 54 measured
    // upward.
    if (sprite) r.y = float(sprite->bounds.bottom - sprite->bounds.top) - (r.y + r.height);
    return r;
}

RFloatRect RFill::CursorImageRect(memObject* image, vObject* sprite) {
    RFloatRect r = PointerImageRect(image, sprite);
    if (!image || !sprite) return r;
    const long width = sprite->bounds.right - sprite->bounds.left;
    const long height = sprite->bounds.bottom - sprite->bounds.top;
    // The overshoot is rounded but taken off the unrounded position: in a sprite 100 wide, x 70.4
    // with width 32 ends at 102.4, counts as 2 past, and moves to 68.4. It has to precede the
    // flip, as it works with y downward.
    if (const long past = std::lround(r.x + r.width) - width; past > 0) r.x -= float(past);
    if (const long past = std::lround(r.y + r.height) - height; past > 0) r.y -= float(past);
    return FromSpriteBottom(r, sprite);
}

} // namespace Pictorion
