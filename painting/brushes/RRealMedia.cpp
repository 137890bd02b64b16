/*
 * Carries a stroke from press to release for brushes that stamp a square pad of coverage bytes.
 * ReadMaxMovement and BeginUseRect supply parameters and canvas bounds; MouseDown then loads the
 * pad, places mToolRect, selects the texture, calls PrepareStroke and lays the first dab, and
 * MoveTo draws on from mLastPoint. The order matters, because the pad sets the size that the
 * rectangle and the work bitmap rely on. Pad, texture and work bitmap are offscreen ports owned by
 * the brush, with 0 meaning none.
 */
#include "painting/brushes/RRealMedia.h"
#include "painting/brushes/BrushPixels.h"

#include "painting/tools/ToolPorts.h"
#include "painting/tools/ToolServices.h"

#include "framework/bitmaps/DecompressImageHandle.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/config/profile.h"
#include "framework/drawing/dcDraw.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/files/files.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "vdriver/packedPoint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Pictorion {

namespace {

// Tool ids with a name, whose sections are read.
constexpr uint32_t kToolIdCount = 140;
// A pad larger than this is refused: pads are brush tips.
constexpr int kMaxPadSide = 256;
constexpr float kPercent = 0.01f;

} // namespace

// The functions the pixel operations of a brush call, as far as the
// compiler can tell them (GCC's bound member functions); all none
// elsewhere.
PixelOperations PixelOperationsOf(RRealMedia* brush) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    // Binding a virtual member to the object yields the override that this brush would really run,
    // so two results can be compared to tell whether a class replaced an operation.
    return {reinterpret_cast<const void*>(brush->*(&RRealMedia::ShouldPaintPixel)),
            reinterpret_cast<const void*>(brush->*(&RRealMedia::DensityDivisor)),
            reinterpret_cast<const void*>(brush->*(&RRealMedia::BlendPixel))};
#pragma GCC diagnostic pop
#else
    (void)brush;
    return {};
#endif
}

PixelOperations& PlainPixelOperations() {
    // One shared record, filled in by the RRealMedia constructor.
    static PixelOperations plain;
    return plain;
}

namespace {

// Makes the port current for the call and puts the previous one back.
template <class Body> void onPort(uint16_t port, Body body) {
    const int32_t previous = dcSetPort(port);
    // A negative result counts as a failed switch: the body is skipped, so it cannot draw into
    // whatever port was current.
    if (previous < 0) return;
    body();
    dcSetPort(uint16_t(previous));
}

} // namespace

RRealMedia::RRealMedia(uint32_t toolId, int16_t iconId)
    : RTool(toolId), mIconId(iconId), mConfigName(kConfigFile, std::strlen(kConfigFile)) {
    // While this constructor runs the object is an RRealMedia: the pixel
    // operations it calls are this class's own.
    PlainPixelOperations() = PixelOperationsOf(this);
}

RRealMedia::~RRealMedia() {
    DisposePort(mPadPort);
    DisposePort(mTexturePort);
    DisposePort(mWorkPort);
}

// ---- small helpers ----------------------------------------------------------------------

dcRect RRealMedia::Offset(const dcRect& r, int dx, int dy) {
    return {int16_t(r.left + dx), int16_t(r.top + dy), int16_t(r.right + dx),
            int16_t(r.bottom + dy)};
}

void RRealMedia::MoveToolRect(int32_t dx, int32_t dy) {
    mToolRect = Offset(mToolRect, int(dx), int(dy));
}

void RRealMedia::SetPassColor(uint8_t red, uint8_t green, uint8_t blue) {
    mPassColor[0] = red;
    mPassColor[1] = green;
    mPassColor[2] = blue;
}

// Takes the port by reference and zeroes it, so the field cannot go on naming a port that was
// given up.
void RRealMedia::DisposePort(uint16_t& port) {
    DisposeToolPort(port);
    port = 0;
}

uint16_t RRealMedia::NewCoveragePort(int16_t width, int16_t height) {
    if (width <= 0 || height <= 0) return 0;
    const uint16_t port = NewOffscreenPort(width, height, 8, nullptr, 0);
    if (!port) return 0;
    // A bitmap need not fill the port, so the whole area is given a known value before anything is
    // drawn on it.
    onPort(port, [&] { dcFillRect({0, 0, width, height}, dcColorWhite, 0); });
    return port;
}

// Returns an unpacked bitmap handle that the caller must free, or null. A handle that fails to
// unpack, or is too short to hold a header, is freed here, so callers can read the header without
// a further check.
memObject* RRealMedia::LoadBitmap(int16_t id) {
    memObject* bitmap = LoadResourceHandle(kBitmapResourceType, uint16_t(id));
    if (!bitmap) return nullptr;
    if (DecompressImageHandle(bitmap, 0) != kDecompressImageDone ||
        memGetHandleSize(bitmap) < bmHeaderSize) {
        memFreeHandle(bitmap);
        return nullptr;
    }
    return bitmap;
}

// ---- binding and parameters ----------------------------------------------------------------

int32_t RRealMedia::ReadMaxMovement(uint32_t id) {
    const int32_t result = RTool::ReadMaxMovement(id);
    const char* section = id < kToolIdCount ? ToolName(id) : nullptr;
    if (!section) return result;
    fileSpec base;
    fileSetToBaseFolder(&base);
    const fileSpec config(base, mConfigName.cString(), fileEncodingPOSIX);
    // The order must follow kParameterKeys, because the loop pairs them by index. The
    // static_assert below checks the number of entries, not their order.
    int16_t* const fields[] = {
        &mParams.brushID,     &mParams.spacing,      &mParams.spatter,
        &mParams.densityBias, &mParams.textureBias,  &mParams.smearBias,
        &mParams.dryOutRate,  &mParams.dryOutThreshold, &mParams.oscillation,
        &mParams.shadowOffset, &mParams.shadowBias,  &mParams.glintOffset,
        &mParams.glintBias};
    static_assert(std::size(fields) == std::size(kParameterKeys));
    for (size_t k = 0; k < std::size(fields); ++k)
        profileGetShort(&config, section, kParameterKeys[k], fields[k], -32768, 32767);
    return result;
}

int32_t RRealMedia::BeginUseRect(int32_t port, int32_t second, dcRect r) {
    RTool::BeginUseRect(port, second, r);
    mCanvasBounds = r;
    // A spacing of 0 leaves mSpacing as it was; MoveTo looks at the parameter itself to choose
    // between stepping and dabbing in place.
    if (mParams.spacing != 0) mSpacing = uint16_t(mParams.spacing);
    return kToolDone;
}

// ---- the stroke --------------------------------------------------------------------------

int32_t RRealMedia::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    RTool::MouseDown(point, updateRegion, params);
    mInvertTexture = wkxIsModifierKeyDown(kOptionKey) ? 1 : 0;
    const float selector = params ? params->sizeSelector : 1.0f;
    const int16_t choice =
        std::isfinite(selector) && std::fabs(selector) < 32767 ? int16_t(selector) : 1;
    // A brush with a dry-out rate may have worn its pad during the last stroke, so it loads a
    // fresh one at every press. Others reuse theirs while the size choice stays the same.
    if (mParams.dryOutRate != 0 || choice != mPadChoice || !mPadPort) {
        mPadChoice = choice;
        const int16_t base = mParams.brushID != 0 ? mParams.brushID : mDefaultPadId;
        // The choices count from 1: with a base id of 500, choice 3 loads 502.
        if (!LoadPad(int16_t(base + choice - 1))) {
            // Nothing is painted with another size's pad or the last
            // stroke's; the next press tries again.
            DisposePort(mPadPort);
            mPadSide = 0;
            mPadChoice = 0;
            return 0;
        }
    }
    // RTool's press chose one of its own sizes: the pad's side rules.
    SetSize(mPadSide);
    mClipBounds = ClipBounds();
    mDryCount = 0;
    mBrushColor = ToolCurrentColor();
    const int16_t x = PackedX(point), y = PackedY(point);
    // For size 33 at x = 100, half is 16 and the rectangle runs from 84 to 117. Adding the size to
    // the left edge, not half to the centre, keeps odd sizes whole.
    const int16_t half = int16_t(mSize / 2);
    mToolRect = {int16_t(x - half), int16_t(y - half), int16_t(x - half + mSize),
                 int16_t(y - half + mSize)};
    SelectTexture();
    // Subclasses build their stroke state here, so it must follow the pad and texture and come
    // before the first dab.
    PrepareStroke();
    Draw(0, 0, updateRegion);
    return 1;
}

int16_t RRealMedia::MouseUp(int32_t point, memObject* updateRegion) {
    // The hook runs while the stroke is still open, before RTool closes it.
    EndStrokeHook();
    return RTool::MouseUp(point, updateRegion);
}

// With a spacing the pointer must have gone a whole step along one axis
// before the brush follows, so small moves add up; without one the brush
// dabs in place on every idle pass while the pointer rests.
void RRealMedia::MoveTo(int32_t point, memObject* updateRegion) {
    const int32_t current = mLastPoint;
    if (mParams.spacing != 0) {
        if (point == current) return;
        const int dx = std::abs(PackedX(point) - PackedX(current));
        const int dy = std::abs(PackedY(point) - PackedY(current));
        // At spacing 8, a move of 5 is ignored and mLastPoint stays; a further 4 the same way
        // measures 9 from it and draws. The axes are tested apart, so 7 across and 7 down still
        // waits.
        if (dx < mSpacing && dy < mSpacing) return;
    } else if (point == current) {
        Draw(0, 0, updateRegion);
        return;
    }
    DrawLine(current, point, updateRegion, 0);
    mLastPoint = point;
}

void RRealMedia::PrepareStroke() {
    mSmearPickup = float(mParams.smearBias) * kPercent;
    // The two weights add up to 1, so repeated pickup blends without brightening or darkening by
    // itself: smearBias 30 gives 0.3 and 0.7.
    mSmearHold = 1.0f - mSmearPickup;
    mTextureScale = mParams.textureBias > 0 ? 1.0f / float(mParams.textureBias) : 0.0f;
}

// ---- pads, textures and the work bitmap ------------------------------------------------------

int16_t RRealMedia::LoadPad(int16_t id) {
    if (ToolOpenContentFile(kPadsContent, 1) != 0) return 0;
    int16_t result = 0;
    if (memObject* bitmap = LoadBitmap(id)) {
        const void* record = memLockHandle(bitmap);
        const bmHeader h = bmReadHeader(record);
        // The pad is square on the longer side, so a 40 by 24 tip gets a 40 by 40 port with the
        // rest left white.
        const int side = std::max(h.width, h.height);
        if (side >= 1 && side <= kMaxPadSide) {
            const uint16_t port = NewCoveragePort(int16_t(side), int16_t(side));
            if (port) {
                onPort(port, [&] { dcDrawBitmap(record, 0, 0, 0); });
                // The old pad is given up once the new one is drawn. On failure it stays in place,
                // and the caller decides what becomes of it; MouseDown disposes of it.
                DisposePort(mPadPort);
                mPadPort = port;
                mPadSide = int16_t(side);
                SetSize(mPadSide);
                result = 1;
            }
        }
        memUnlockHandle(bitmap);
        memFreeHandle(bitmap);
    }
    ToolCloseContentFile(kPadsContent);
    return result;
}

int16_t RRealMedia::LoadTexture(int16_t id) {
    // Unlike a pad, the old texture goes first, so a failed load leaves no texture at all.
    DisposePort(mTexturePort);
    if (ToolOpenContentFile(kTexturesContent, 1) != 0) return 0;
    int16_t result = 0;
    if (memObject* bitmap = LoadBitmap(id)) {
        const void* record = memLockHandle(bitmap);
        // The texture is stretched over the whole canvas area. Empty or reversed bounds give a
        // side of 0, which NewCoveragePort refuses.
        mTextureWidth = uint16_t(std::max(0, mCanvasBounds.right - mCanvasBounds.left));
        mTextureHeight = uint16_t(std::max(0, mCanvasBounds.bottom - mCanvasBounds.top));
        const int16_t w = int16_t(mTextureWidth), h = int16_t(mTextureHeight);
        if (const uint16_t port = NewCoveragePort(w, h)) {
            onPort(port, [&] { dcDrawBitmapInRect(record, {0, 0, w, h}, 0, 0); });
            mTexturePort = port;
            result = 1;
        }
        memUnlockHandle(bitmap);
        memFreeHandle(bitmap);
    }
    ToolCloseContentFile(kTexturesContent);
    return result;
}

void RRealMedia::SelectTexture() {
    const int16_t choice = ToolTextureChoice();
    if (choice > 0) {
        // The same choice as last time returns at once, which spares reading and scaling the
        // bitmap at each press.
        if (uint16_t(choice) == mTextureChoice) return;
        mTextureChoice = uint16_t(choice);
        // The choice is remembered even when the brush's textureBias leaves textures unused.
        if (mParams.textureBias <= 0) return;
        LoadTexture(int16_t(kTextureBase + choice));
        if (mTexturePort) mTextureOn = 1;
        return;
    }
    if (mTexturePort)
        onPort(mTexturePort, [&] {
            // Choosing no texture blanks the port but keeps it. Clearing the remembered choice
            // makes the next pick load its bitmap again, even if it is the one used before.
            dcFillRect({0, 0, int16_t(mTextureWidth), int16_t(mTextureHeight)}, dcColorWhite, 0);
        });
    mTextureChoice = 0;
    mTextureOn = 0;
}

uint16_t RRealMedia::MakeWorkPort(dcColor color) {
    // The old bitmap goes before the checks, so on failure mWorkPort is 0 and the brush must test
    // it before drawing, as RRealBrush::Draw does.
    DisposePort(mWorkPort);
    if (mSize <= 0) return 0;
    const uint16_t port = NewOffscreenPort(mSize, mSize, 32, nullptr, 0);
    if (!port) return 0;
    onPort(port, [&] { dcFillRect({0, 0, mSize, mSize}, color, 0); });
    mWorkPort = port;
    return port;
}

void RRealMedia::DrawStyledCursorExtras(plat::VectorContext* context) {
    if (mCursorStyle == kCursorOutline)
        DrawBrushOutline(context);
    else if (mCursorStyle == kCursorCrossHair)
        DrawCrossHair(context);
}

// ---- colours ------------------------------------------------------------------------------

void RRealMedia::GetPaintColor(uint8_t* red, uint8_t* green, uint8_t* blue) {
    // The colour is read afresh at each call and kept in mBrushColor, so a change of tool colour
    // shows at the next call.
    mBrushColor = ToolCurrentColor();
    *red = dcColorRed(mBrushColor);
    *green = dcColorGreen(mBrushColor);
    *blue = dcColorBlue(mBrushColor);
}

void RRealMedia::GetShadowColor(uint8_t* red, uint8_t* green, uint8_t* blue) {
    *red = *green = *blue = 0;
}

void RRealMedia::GetGlintColor(uint8_t* red, uint8_t* green, uint8_t* blue) {
    *red = *green = *blue = 255;
}

} // namespace Pictorion
