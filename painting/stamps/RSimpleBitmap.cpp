/*
 * Prints a bitmap through a region mask made from its own pixels. SetBitmap renders the record
 * into an offscreen port, from which takeMask builds the mask; MoveTo then paces Step, which
 * shifts the tool rectangle and the mask together before Draw prints. The stamp tool adds its own
 * pixel copy and a floating preview. Preview and print share one mask, so it has to be moved into
 * place before each use.
 */
#include "painting/stamps/RSimpleBitmap.h"

#include "painting/tools/ToolHelpers.h"
#include "painting/tools/ToolServices.h"
#include "painting/tools/ToolVectorArea.h"

#include "audio/RSpatialSound.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/events/wkxToolbox.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "framework/graphics/dcPort.h"
#include "platform/gfx/Surface.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cstring>

namespace Pictorion {

namespace {

bool rectsMeet(const dcRect& a, const dcRect& b) {
    // The comparison is strict, so rectangles that only share an edge do not meet, nor does an
    // empty one meet anything.
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// The current port made this one for the scope, and back.
class PortScope {
  public:
    explicit PortScope(uint16_t port) {
        const int32_t previous = dcSetPort(port);
        previous_ = uint16_t(previous > 0 ? previous : 0);
    }
    ~PortScope() { dcSetPort(previous_); }
    PortScope(const PortScope&) = delete;
    PortScope& operator=(const PortScope&) = delete;

  private:
    uint16_t previous_;
};

// Callers end their PortScope first, so that the port is no longer the current one when it goes.
void disposeOffscreen(uint16_t port) {
    dcUnlockPort(port);
    dcDisposePort(port);
}

} // namespace

bool UsableBitmapRecord(const void* record, size_t size) {
    if (!record || (size != 0 && size < bmHeaderSize)) return false;
    const bmHeader h = bmReadHeader(record);
    if (h.width == 0 || h.height == 0 || h.width > 0x7FFF || h.height > 0x7FFF) return false;
    // The widest row allowed is 8191 pixels, 32764 bytes; 8192 pixels would need 32768.
    if (4u * h.width > 0x7FFF) return false;
    // Only for a plain record do row bytes times height give the body's length, so other kinds
    // pass on their header alone.
    const bool plain = bmCompression(h.format) == bmCompressNone &&
                       bmEncoding(h.format) == bmRowsPlain && !(h.format & bmPaletteFlag);
    if (plain && size != 0 && size - bmHeaderSize < size_t(h.rowBytes) * h.height) return false;
    return true;
}

// ---- RSimpleBitmap ----

RSimpleBitmap::RSimpleBitmap(uint32_t toolId) : RTool(toolId) {
    // A virtual call would not reach a subclass from here; RStampSimpleBitmap sets its own sizes
    // again in its constructor.
    RSimpleBitmap::ResetSizes();
}

RSimpleBitmap::~RSimpleBitmap() {
    if (mMask) rgnDispose(mMask);
}

RTool* RSimpleBitmap::ResetSizes() {
    // These are size codes, not pixels: ScaleFactor turns them into 1, 2 and 4.
    setSizes(0, 1, 2);
    return this;
}

bool RSimpleBitmap::takeMask(uint16_t port, int16_t w, int16_t h) {
    memObject* mask = RegionFromPixels(port, {0, 0, w, h}, nullptr);
    if (!mask) return false;
    // The old mask goes only once the new one exists, so a failure leaves the tool as it was.
    if (mMask) rgnDispose(mMask);
    mMask = mask;
    const dcRect bounds = vdRegionBounds(mMask);
    // The region's bounds start at its first mask pixel, not at the bitmap's corner. If that is
    // column 5, row 3, the offset is (5, 3), and MoveMask(100, 50) puts the region's corner at
    // (105, 53).
    mMaskOffsetX = bounds.left;
    mMaskOffsetY = bounds.top;
    return true;
}

int32_t RSimpleBitmap::SetBitmap(const void* record) {
    if (!UsableBitmapRecord(record, memGetPtrSize(record))) return -1;
    const bmHeader h = bmReadHeader(record);
    const int factor = ScaleFactor();
    const int w = h.width * factor, hh = h.height * factor;
    // Checked in int before narrowing to 16 bits: a height of 10000 at factor 4 would be 40000.
    if (w > 0x7FFF || hh > 0x7FFF) return -1;
    const dcRect r{0, 0, int16_t(w), int16_t(hh)};
    const uint16_t port = NewOffscreenPortForRect(r, 32, nullptr, 0);
    if (!port) return -1;
    {
        const PortScope scope(port);
        dcDrawBitmapInRect(record, r, 0, 0);
    }
    const bool built = takeMask(port, r.right, r.bottom);
    disposeOffscreen(port);
    if (!built) return -1;
    // Only the pointer is kept, and Draw reads through it, so the record has to outlive its use
    // here.
    mBitmap = record;
    mToolRect = r;
    // The centre counts as the last pointer position, so Step keeps the bitmap centred. For 40 by
    // 20 this is (20, 10); a step to (120, 60) shifts the rectangle by (100, 50) to {100, 50, 140,
    // 70}.
    mLastPoint = PackPoint(int16_t(r.right / 2), int16_t(r.bottom / 2));
    return 0;
}

void RSimpleBitmap::MoveMask(int16_t x, int16_t y) {
    if (!mMask) return;
    const dcRect bounds = vdRegionBounds(mMask);
    // The shift is worked out from where the mask lies now, so repeated calls with the same point
    // do not add up.
    rgnOffset(mMask, int16_t(x + mMaskOffsetX - bounds.left), int16_t(y + mMaskOffsetY - bounds.top));
}

int32_t RSimpleBitmap::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RTool::MouseDown(point, updateRegion, params);
    MoveBoundsTo(point);
    mLastPoint = point;
    // Zero lets the next MoveTo print without waiting.
    mNextStep = 0;
    return result;
}

void RSimpleBitmap::MoveTo(int32_t point, memObject* updateRegion) {
    const uint32_t now = wkxMilliseconds();
    // The first pass after a press prints at once, then one print per step.
    if (mNextStep != 0 && now < mNextStep) return;
    // Step measures from mLastPoint, so the point is updated only afterwards. Passes that return
    // early leave it alone: after a print at x = 50 and a skipped pass at 60, a step at 80 moves
    // by the full 30.
    Step(point, updateRegion);
    mLastPoint = point;
    mNextStep = now + kStepMs;
}

void RSimpleBitmap::Step(int32_t point, memObject* updateRegion) {
    const int16_t dx = int16_t(PackedX(point) - PackedX(mLastPoint));
    const int16_t dy = int16_t(PackedY(point) - PackedY(mLastPoint));
    mToolRect = {int16_t(mToolRect.left + dx), int16_t(mToolRect.top + dy),
                 int16_t(mToolRect.right + dx), int16_t(mToolRect.bottom + dy)};
    MoveMask(mToolRect.left, mToolRect.top);
    Draw(PackedX(point), PackedY(point), updateRegion);
}

template <typename DrawFn>
void RSimpleBitmap::drawMasked(memObject* updateRegion, DrawFn&& draw) {
    // The mask must already lie over mToolRect, as Step arranges; nothing here moves it.
    if (!mMask || !rectsMeet(vdRegionBounds(mMask), mClipBounds)) return;
    const RToolPortScope scope(true, mPort, nullptr, mSavedClipRegion);
    dcClipRegion(mMask);
    dcClipRect(mClipBounds);
    draw();
    rgnSetBoundsUnionRect(updateRegion, mToolRect);
}

void RSimpleBitmap::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    RTool::Draw(x, y, updateRegion);
    if (!mBitmap) return;
    drawMasked(updateRegion, [&] { dcDrawBitmapInRect(mBitmap, mToolRect, 8, 0); });
}

// ---- RStampSimpleBitmap ----

RStampSimpleBitmap::RStampSimpleBitmap() {
    RStampSimpleBitmap::ResetSizes();
}

RStampSimpleBitmap::~RStampSimpleBitmap() {
    if (mCopy) memFreePtr(mCopy);
}

RTool* RStampSimpleBitmap::ResetSizes() {
    setSizes(32, 64, 128);
    return this;
}

int32_t RStampSimpleBitmap::SetBitmap(const void* record) {
    // Unlike the base, a failure here marks the tool empty, so the previous stamp is not printed
    // either.
    if (!UsableBitmapRecord(record, memGetPtrSize(record))) {
        mEmpty = 1;
        return -1;
    }
    const bmHeader h = bmReadHeader(record);
    const auto standard = [this](uint16_t side) {
        return side == mSizes[0] || side == mSizes[1] || side == mSizes[2];
    };
    int16_t w = int16_t(h.width), hh = int16_t(h.height);
    // The sides need not be equal: a 32 by 64 stamp at size 128 becomes 128 by 128, while a 100 by
    // 40 one keeps its own size.
    if (standard(h.width) && standard(h.height) && mSize > 0) w = hh = mSize;
    mToolRect = {0, 0, w, hh};
    mLastPoint = PackPoint(int16_t(w / 2), int16_t(hh / 2));

    const uint16_t rowBytes = uint16_t(4 * w);
    if (mCopy) {
        const bmHeader old = bmReadHeader(mCopy);
        // The old block is reused when its header covers the new stamp in width, height and row
        // bytes. The header is rewritten for each stamp, so after 128 and then 32, a stamp of 64
        // allocates again.
        if (old.width < w || old.height < hh || old.rowBytes < rowBytes) {
            memFreePtr(mCopy);
            mCopy = nullptr;
        }
    }
    // At most 32767 rows of 32764 bytes, about 1.07 billion, which fits 32 bits.
    const uint32_t bytes = uint32_t(hh) * rowBytes + bmHeaderSize;
    if (!mCopy) mCopy = static_cast<uint8_t*>(memAllocLockedPtr(bytes));
    if (!mCopy) {
        mEmpty = 1;
        return -1;
    }
    std::memset(mCopy + bmHeaderSize, 0, bytes - bmHeaderSize);
    bmWriteHeader(mCopy, {uint16_t(w), uint16_t(hh), rowBytes, bmDepth32});

    // The stamp drawn at its printed size, its pixels then copied out.
    const dcRect r{0, 0, w, hh};
    const uint16_t port = NewOffscreenPortForRect(r, 32, nullptr, 0);
    if (!port) {
        // The copy holds no picture yet and the mask is still the previous stamp's, so the flag
        // has to keep both from being used.
        mEmpty = 1;
        return -1;
    }
    {
        const PortScope scope(port);
        dcDrawBitmapInRect(record, r, 0, 0);
    }
    const plat::Surface* pixels = dcPortAt(port)->pixMap();
    for (int y = 0; y < hh; ++y)
        for (int x = 0; x < w; ++x)
            bmWrite32(mCopy + bmHeaderSize + size_t(y) * rowBytes + size_t(x) * 4,
                      pixels->pixel(x, y));
    // Both the copy loop and the mask read the port's pixels, so the port is disposed of only
    // after them.
    const bool built = takeMask(port, w, hh);
    disposeOffscreen(port);
    mEmpty = built ? 0 : 1;
    return built ? 0 : -1;
}

void RStampSimpleBitmap::Draw(int32_t, int32_t, memObject* updateRegion) {
    if (IsLocked() || mEmpty || !mCopy) return;
    // The position comes from mToolRect, which Step has moved, not from the point passed in.
    drawMasked(updateRegion, [&] { dcDrawBitmap(mCopy, mToolRect.left, mToolRect.top, 0); });
    RSpatialSound* start = mSounds[kSoundStart].get();
    // A sound still playing is left to finish; otherwise a held button would restart it with each
    // print.
    if (start && !start->IsPlaying() && ToolSoundSetting() == RToolSoundSetting::On) start->Play(0);
}

int32_t RStampSimpleBitmap::ReadSoundSettings(uint32_t id) {
    const int32_t result = RTool::ReadSoundSettings(id);
    if (result != kToolDone) return result;
    if (mSounds[kSoundStart] && mSounds[kSoundStart]->IsPlaying()) mSounds[kSoundStart]->Stop();
    mSounds[kSoundStart].reset();
    mSoundIds[kSoundStart] = kStampSoundId;
    mSounds[kSoundStart] = RSpatialSound::Make(kStampSoundId);
    if (mSounds[kSoundStart]) mSounds[kSoundStart]->Prepare();
    return result;
}

int32_t RStampSimpleBitmap::BuildCursor(int16_t) {
    if (GetToolServices() && GetToolServices()->CanvasPlacesObject()) return 0;
    // Any earlier preview goes first, so that rebuilding does not leave two sprites.
    RemoveCursor();
    mPreviewRect = mToolRect;
    vObject* sprite = NewCursorSprite();
    if (!sprite) return 0;
    sprite->interval = kStepMs;
    sprite->origin = {sprite->bounds.left, sprite->bounds.top};
    sprite->needsDrawing = 1;
    // The stamp may stand half outside the canvas on every side.
    const dcRect canvas = GetCanvasRect();
    // Half a stamp of margin lets its centre reach the canvas edge: at 64 pixels on a canvas from
    // 0 to 640, the limits run from -32 to 672.
    const int16_t halfW = int16_t((mToolRect.right - mToolRect.left) / 2);
    const int16_t halfH = int16_t((mToolRect.bottom - mToolRect.top) / 2);
    attachCursor(sprite, {int16_t(canvas.left - halfW), int16_t(canvas.top - halfH),
                          int16_t(canvas.right + halfW), int16_t(canvas.bottom + halfH)});
    return 0;
}

void RStampSimpleBitmap::CursorRegion(vObject* sprite, memObject* region) {
    if (IsLocked() || !sprite) return;
    RTool::CursorRegion(sprite, region);
    if (!sprite->needsDrawing) return;
    MoveMask(sprite->bounds.left, sprite->bounds.top);
    // DrawCursor takes its position from this rectangle.
    mPreviewRect = sprite->bounds;
}

void RStampSimpleBitmap::DrawCursor(vObject* sprite) {
    if (IsLocked() || mEmpty || !mMask || !mCopy || !sprite) return;
    if (GetToolServices() && GetToolServices()->CanvasPlacesObject()) {
        // The canvas may have begun placing an object after the preview was built.
        RemoveCursor();
        return;
    }
    if (RToolServices* services = GetToolServices()) {
        RMessage message(kPreviewDrawMessage, nullptr, 25);
        services->TellCanvas(message);
    }
    // A print may have moved the shared mask since CursorRegion placed it.
    MoveMask(mPreviewRect.left, mPreviewRect.top);
    if (!rectsMeet(vdRegionBounds(mMask), mClipBounds)) return;
    memObject* saved = rgnNew();
    // Without a region to hold the current clip it could not be put back, so the preview is not
    // drawn.
    if (!saved) return;
    dcGetClipRegion(saved);
    dcClipRegion(mMask);
    dcClipRect(mClipBounds);
    dcDrawBitmap(mCopy, mPreviewRect.left, mPreviewRect.top, 0);
    dcSetClipRegion(saved);
    rgnDispose(saved);
}

// The lock base passes the previous state; the new one decides.
void RStampSimpleBitmap::LockChanged(uint16_t) {
    if (IsLocked()) {
        RemoveCursor();
    } else {
        // This tool's BuildCursor ignores the cursor id.
        BuildCursor(0);
    }
}

int16_t RStampSimpleBitmap::MouseUp(int32_t point, memObject* updateRegion) {
    // Read before the base call, which may remove the cursor; the preview is rebuilt only if it
    // was there and has gone.
    const bool had = HasCursor();
    const int16_t result = RSimpleBitmap::MouseUp(point, updateRegion);
    if (had && !HasCursor()) BuildCursor(0);
    return result;
}

} // namespace Pictorion
