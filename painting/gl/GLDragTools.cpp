/*
 * Draws a colour pane, a rainbow, a roof, a picture window and a polygon that follow the pointer
 * from the press. A Draw puts back the canvas under the last figure, works out the new rectangle
 * and paints, so the rectangle left by one call is what the next one erases; old and new places go
 * into the update region. The first three paint through OpenGL inside a GLToolFrame, the other two
 * through port calls under ToolClip. Textures, display lists and the window's port are made in
 * BeginUse and kept until the destructor.
 */
#include "painting/gl/GLDragTools.h"

#include "painting/gl/RGLTool.h"
#include "painting/gl/swfOpenGLRenderingContext.h"
#include "painting/pens/PenLines.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/events/wkxToolbox.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/rects.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"
#include "platform/core/Log.h"
#include "platform/gl/GL.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"

#include <algorithm>
#include <cmath>

namespace Pictorion {

namespace gl = plat::gl;

namespace {

dcRect grow(const dcRect& r, int16_t by) {
    return {int16_t(r.left - by), int16_t(r.top - by), int16_t(r.right + by),
            int16_t(r.bottom + by)};
}

// The port's clip narrowed to the tool's clip region for one step.
class ToolClip {
  public:
    // The current clip is copied into the saved region before it is narrowed, so the order of
    // these two steps counts; the destructor puts it back on every way out of the scope.
    ToolClip(memObject* saved, memObject* clip) : mSaved(saved) {
        if (mSaved) dcGetClipRegion(mSaved);
        if (clip) dcClipRegion(clip);
    }
    ~ToolClip() {
        if (mSaved) dcSetClipRegion(mSaved);
    }
    ToolClip(const ToolClip&) = delete;
    ToolClip& operator=(const ToolClip&) = delete;

  private:
    memObject* mSaved;
};

// The rainbow's ramp: 16 texels of red, green, blue and alpha bytes, clear
// at both ends.
constexpr uint8_t kRamp[16][4] = {
    {0, 0, 0, 0},       {0, 0, 0, 0},       {0, 0, 0, 0},         {0, 0, 0, 0},
    {127, 0, 127, 0},   {127, 0, 127, 255}, {191, 0, 191, 255},   {0, 0, 255, 255},
    {0, 191, 191, 255}, {0, 255, 0, 255},   {191, 255, 0, 255},   {255, 255, 0, 255},
    {255, 127, 0, 255}, {255, 0, 0, 255},   {255, 0, 0, 0},       {0, 0, 0, 0}};

constexpr float kThreeDegrees = 0.05235988f;
constexpr float kPi = 3.14159265f;

// Half an annulus from angle pi to 2 pi over the unit box: the outer edge
// at ramp 0.25, the inner (radius f) at 0.9375.
void compileArch(float f) {
    // Sixty-one pairs of points, outer then inner, make 60 quads of three degrees. x runs from 0
    // to 1, and y from 0 to -1 and back: step 30 has the angle 1.5 pi and puts the outer top at
    // 0.5, -1. Negative y is upward here, as the arch stands on its box's bottom edge.
    gl::Begin(gl::kQuadStrip);
    for (int i = 0; i <= 60; ++i) {
        const float a = kPi + float(i) * kThreeDegrees;
        gl::TexCoord1f(0.25f);
        gl::Vertex2f((std::cos(a) + 1) / 2, std::sin(a));
        gl::TexCoord1f(0.9375f);
        gl::Vertex2f((f * std::cos(a) + 1) / 2, f * std::sin(a));
    }
    gl::End();
}

// The cursor picture scaled by the shared cursor factors, its top-left at
// the pointer (held inside the canvas), measured from the sprite's
// top-left with y downward.
RFloatRect imageAtPointer(memObject* image, const vObject& sprite, float scaleX, float scaleY) {
    // The image is read without a null test, so the callers make that test first.
    const bmHeader h = bmReadHeader(memDerefHandle(image));
    const int32_t mouse = GetMouseInCanvas();
    dcPoint pointer{PackedX(mouse), PackedY(mouse)};
    rectPinPointInside(GetCanvasRect(), pointer);
    return {float(pointer.x - sprite.bounds.left), float(pointer.y - sprite.bounds.top),
            h.width * scaleX, h.height * scaleY};
}

// The same rectangle measured up from the sprite's bottom, as the cursor
// drawing takes it.
RFloatRect fromSpriteBottom(RFloatRect r, const vObject& sprite) {
    // Uses the sprite's present height, so a caller that resizes the sprite must do that first. In
    // a sprite 100 high, y 20 and height 32 become 100 - 52 = 48.
    r.y = float(sprite.bounds.bottom - sprite.bounds.top) - (r.y + r.height);
    return r;
}

} // namespace

int32_t RPictureDragTool::MouseDown(int32_t point, memObject* updateRegion,
                                    const tToolParams* params) {
    const int32_t result = RDragTool::MouseDown(point, updateRegion, params);
    // The cursor is built about the tool rectangle: at the press that is
    // the dragged rectangle, the press point alone, not the canvas the
    // rainbow's BeginUse gave nor the last stroke's shape.
    mToolRect = BoxOf(point, point);
    BuildCursor(kDragToolCursorId);
    return result;
}

// ---- colour tile ----

RColorTile::RColorTile() : RDragTool(kToolId) {}

int32_t RColorTile::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RDragTool::MouseDown(point, updateRegion, params);
    Save(mClipBounds);
    mPressX = PackedX(point);
    mPressY = PackedY(point);
    BuildCursor(kDragToolCursorId);
    return result;
}

uint8_t RColorTile::PaneAlpha(dcColor color, bool command) {
    const int sum = dcColorRed(color) + dcColorGreen(color) + dcColorBlue(color);
    // Dark colours get the lower alpha: 200, 200, 49 adds up to 449 and gives 100, while 200, 200,
    // 50 gives 207. Command lowers these to 90 and 197.
    const int alpha = sum < 450 ? 100 : 207;
    return uint8_t(command ? alpha - 10 : alpha);
}

void RColorTile::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    // Restore needs the old rectangle, so it comes before BoxOf replaces it; the region gets the
    // erased place even when the frame below does not begin.
    Restore(mToolRect);
    rgnSetBoundsUnionRect(updateRegion, mToolRect);
    mToolRect = BoxOf(PressPoint(), PackPoint(int16_t(x), int16_t(y)));
    {
        const GLToolFrame frame(*this, mToolRect);
        if (!frame.Began()) return;
        gl::PushAttrib(gl::kEnableBit);
        gl::Enable(gl::kBlend);
        const dcColor c = mParams.color;
        gl::Color4ub(dcColorRed(c), dcColorGreen(c), dcColorBlue(c),
                     PaneAlpha(c, KeyDown(kCommandKey)));
        // The colour is added at full strength. Without Shift the canvas is scaled by 1 - alpha:
        // at alpha 100 a canvas value of 100 counts 61, and a colour value of 80 makes it 141.
        // With Shift each channel is scaled by its own colour instead: 128 over 128 gives about
        // 192.
        gl::BlendFunc(gl::kOne, KeyDown(kShiftKey) ? gl::kOneMinusSrcColor : gl::kOneMinusSrcAlpha);
        gl::Rectf(mToolRect.left, mToolRect.top, mToolRect.right, mToolRect.bottom);
        gl::Flush();
        gl::PopAttrib();
    }
    rgnSetBoundsUnionRect(updateRegion, mToolRect);
}

RFloatRect RColorTile::CursorImageRect(memObject* image, vObject* sprite) {
    if (!image || !sprite) return {};
    RFloatRect r = imageAtPointer(image, *sprite, CursorScaleX(), CursorScaleY());
    const float width = float(sprite->bounds.right - sprite->bounds.left);
    const float height = float(sprite->bounds.bottom - sprite->bounds.top);
    // Pulled back with y still downward: in a sprite 100 wide, a picture 32 wide at 80 moves to
    // 68. The sprite itself keeps its size.
    if (r.x + r.width > width) r.x = width - r.width;
    if (r.y + r.height > height) r.y = height - r.height;
    return fromSpriteBottom(r, *sprite);
}

// ---- rainbow ----

RRainbow::RRainbow() : RPictureDragTool(kToolId) {}

RRainbow::~RRainbow() {
    // Lists and textures belong to the shared context, which has to be current for the deletions;
    // without that context they are skipped.
    if ((mFirstList != -1 || mRamp) && HasSharedGLContext()) {
        GetSharedGLContext()->makeCurrent();
        if (mFirstList != -1) gl::DeleteLists(uint32_t(mFirstList), 3);
        gl::DeleteTexture(mRamp);
        GetSharedGLContext()->releaseCurrent();
    }
}

int32_t RRainbow::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RPictureDragTool::BeginUse(port, second, clipRegion);
    if (result != kToolDone) return result;
    // -1 means not made yet. If drawing cannot begin it stays -1, Draw then paints no arch, and
    // the next BeginUse tries again.
    if (mFirstList == -1 && BeginGLDrawing() == 0) {
        mFirstList = int32_t(gl::GenLists(3));
        for (int k = 0; k < 3; ++k) {
            gl::NewList(uint32_t(mFirstList + k), gl::kCompile);
            compileArch(kInnerFactors[k]);
            gl::EndList();
        }
        mRamp = gl::GenTexture();
        gl::BindTexture(gl::kTexture1D, mRamp);
        // OpenGL's default minifying filter wants mipmaps; with a single level the texture would
        // count as incomplete and not be applied.
        gl::TexParameteri(gl::kTexture1D, gl::kTextureMinFilter, gl::kLinear);
        gl::TexParameteri(gl::kTexture1D, gl::kTextureMagFilter, gl::kLinear);
        gl::TexParameteri(gl::kTexture1D, gl::kTextureWrapS, gl::kClampToEdge);
        gl::TexImage1D(gl::kRGBA, 16, gl::kRGBA, gl::kUnsignedByte, kRamp);
        EndGLDrawing();
    }
    mToolRect = GetCanvasRect();
    return result;
}

void RRainbow::MoveTo(int32_t point, memObject* updateRegion) {
    Draw(PackedX(point), PackedY(point), updateRegion);
    mLastPoint = point;
}

void RRainbow::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    ++mDraws;
    Restore(mToolRect);
    rgnSetBoundsUnionRect(updateRegion, mToolRect);
    mToolRect = BoxOf(PressPoint(), PackPoint(int16_t(x), int16_t(y)));
    if (mFirstList == -1) return;
    {
        const GLToolFrame frame(*this, mToolRect);
        if (!frame.Began()) return;
        gl::PushMatrix();
        gl::Enable(gl::kBlend);
        gl::BlendFunc(gl::kSrcAlpha, gl::kOneMinusSrcAlpha);
        // With both targets enabled OpenGL samples the 2D one, so it has to be off for the ramp to
        // show.
        gl::Disable(gl::kTexture2D);
        gl::Enable(gl::kTexture1D);
        gl::BindTexture(gl::kTexture1D, mRamp);
        gl::TexEnvi(gl::kTextureEnv, gl::kTextureEnvMode, gl::kModulate);
        // Shift wins over Command. kModulate multiplies the ramp by this colour, so white keeps
        // its hues and alpha sets its strength.
        const float alpha = KeyDown(kShiftKey) ? 0.3f : KeyDown(kCommandKey) ? 1.0f : 0.6f;
        gl::Color4f(1, 1, 1, alpha);
        // For a box of 100, 200, 300, 260 the origin goes to 100, 260 and the unit grows to 200 by
        // 60: the arch's top at 0.5, -1 lands on 200, 200, the middle of the box's top edge.
        gl::Translatef(mToolRect.left, mToolRect.bottom, 0);
        gl::Scalef(float(mToolRect.right - mToolRect.left), float(mToolRect.bottom - mToolRect.top),
                   1);
        gl::CallList(uint32_t(mFirstList + (KeyDown(kOptionKey) ? 0 : 1)));
        gl::Disable(gl::kTexture1D);
        gl::PopMatrix();
    }
    rgnSetBoundsUnionRect(updateRegion, mToolRect);
}

RFloatRect RRainbow::CursorImageRect(memObject* image, vObject* sprite) {
    if (!image || !sprite) return {};
    const RFloatRect r = imageAtPointer(image, *sprite, CursorScaleX(), CursorScaleY());
    dcRect& b = sprite->bounds;
    // Never narrower than a pixel, even for a pointer left of or above it.
    b.right = int16_t(b.left + std::max(1L, std::lround(r.x + r.width)));
    // The picture was measured from the top-left corner, which stays put while the far edges move.
    // A picture ending at -18 still leaves the sprite 1 high, and the flip below uses the new
    // bottom.
    b.bottom = int16_t(b.top + std::max(1L, std::lround(r.y + r.height)));
    return fromSpriteBottom(r, *sprite);
}

// ---- roof ----

RRoof::RRoof() : RPictureDragTool(kToolId) {}

RRoof::~RRoof() {
    if (mTiles) DisposeBitmapData(mTiles);
    if (mTexture && HasSharedGLContext()) {
        GetSharedGLContext()->makeCurrent();
        gl::DeleteTexture(mTexture);
        GetSharedGLContext()->releaseCurrent();
    }
}

int32_t RRoof::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RPictureDragTool::BeginUse(port, second, clipRegion);
    // The tiles double as the mark that loading is done: later calls return here even when no
    // texture came of them, and Draw then uses the plain colour.
    if (result != kToolDone || mTiles) return result;
    mTiles = LoadBitmapResource(kTilesId);
    if (!mTiles) return result;
    const bmHeader h = bmReadHeader(mTiles);
    mTilesWidth = int16_t(h.width);
    mTilesHeight = int16_t(h.height);
    if ((h.format & bmDepthMask) != bmDepth32 || BeginGLDrawing() != 0) return result;
    mTexture = gl::GenTexture();
    gl::BindTexture(gl::kTexture2D, mTexture);
    gl::TexParameteri(gl::kTexture2D, gl::kTextureMinFilter, gl::kNearest);
    gl::TexParameteri(gl::kTexture2D, gl::kTextureMagFilter, gl::kNearest);
    gl::TexParameteri(gl::kTexture2D, gl::kTextureWrapS, gl::kRepeat);
    gl::TexParameteri(gl::kTexture2D, gl::kTextureWrapT, gl::kRepeat);
    // The record's rows hold A, R, G, B bytes: BGRA 8-8-8-8 read as words.
    gl::PixelStorei(gl::kUnpackAlignment, 2);
    // The row length counts pixels of 4 bytes: 256 bytes a row are 64. The defaults 0 and 4 are
    // put back below, because these settings would carry over to later uploads.
    gl::PixelStorei(gl::kUnpackRowLength, int32_t(h.rowBytes / 4));
    gl::TexImage2D(gl::kRGB, mTilesWidth, mTilesHeight, gl::kBGRA, gl::kUnsignedInt8888,
                   static_cast<const uint8_t*>(mTiles) + bmHeaderSize);
    gl::PixelStorei(gl::kUnpackRowLength, 0);
    gl::PixelStorei(gl::kUnpackAlignment, 4);
    EndGLDrawing();
    return result;
}

// The trapezoid's top is the base inset by a quarter of the width on each
// side; the tiles repeat at their own size from the top-left corner.
void RRoof::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    ++mDraws;
    // Copied before mToolRect changes. The margin of 2 equals the one drawn with, so the smoothed
    // outline is erased along with the roof.
    const dcRect previous = grow(mToolRect, 2);
    Restore(previous);
    rgnSetBoundsUnionRect(updateRegion, previous);
    mToolRect = BoxOf(PressPoint(), PackPoint(int16_t(x), int16_t(y)));
    const dcRect& r = mToolRect;
    const int16_t t = Inset(r);
    // The corners run round the shape, as the quad and the line loop both need; another order
    // would cross the sides. A box from 100 to 300 with an inset of 50 has its top from 150 to
    // 250.
    const float corners[4][2] = {{float(r.left + t), float(r.top)},
                                 {float(r.right - t), float(r.top)},
                                 {float(r.right), float(r.bottom)},
                                 {float(r.left), float(r.bottom)}};
    {
        // The outline's smoothing reaches just past the rectangle.
        const GLToolFrame frame(*this, grow(r, 2));
        if (!frame.Began()) return;
        if (mTexture) {
            gl::Enable(gl::kTexture2D);
            gl::BindTexture(gl::kTexture2D, mTexture);
            gl::TexEnvi(gl::kTextureEnv, gl::kTextureEnvMode, gl::kDecal);
        }
        gl::Color4f(0.8f, 0.3f, 0.2f, 1); // the roof's colour where there are no tiles
        gl::Begin(gl::kQuads);
        for (const auto& c : corners) {
            // Measured from the box's corner, not the trapezoid's: with tiles 64 wide, a top
            // corner 50 in gets 0.78, and values past 1 repeat the tile. The floor of 1 prevents a
            // division by zero when no tiles were loaded.
            gl::TexCoord2f((c[0] - float(r.left)) / float(std::max<int16_t>(mTilesWidth, 1)),
                           (c[1] - float(r.top)) / float(std::max<int16_t>(mTilesHeight, 1)));
            gl::Vertex2f(c[0], c[1]);
        }
        gl::End();
        // Off before the outline, which would otherwise take its colour from the tiles instead of
        // black.
        gl::Disable(gl::kTexture2D);
        gl::Enable(gl::kLineSmooth);
        gl::Enable(gl::kBlend);
        gl::BlendFunc(gl::kSrcAlpha, gl::kOneMinusSrcAlpha);
        gl::Color4f(0, 0, 0, 1);
        gl::Begin(gl::kLineLoop);
        for (const auto& c : corners)
            gl::Vertex2f(c[0], c[1]);
        gl::End();
    }
    rgnSetBoundsUnionRect(updateRegion, grow(r, 2));
}

// ---- window ----

RWindow::RWindow() : RPictureDragTool(kToolId) {}

RWindow::~RWindow() {
    if (mPicturePort) {
        if (dcGetPort() == mPicturePort) dcSetPort(0);
        dcUnlockPort(mPicturePort);
        dcDisposePort(mPicturePort);
    }
}

int32_t RWindow::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RPictureDragTool::BeginUse(port, second, clipRegion);
    // Made once. After a failed load or port the next BeginUse tries again, and until then Draw
    // returns at once.
    if (result != kToolDone || mPicturePort) return result;
    void* picture = LoadBitmapResource(kPictureId);
    if (!picture) return result;
    const bmHeader h = bmReadHeader(picture);
    mPictureRect = {0, 0, int16_t(h.width), int16_t(h.height)};
    mPicturePort = NewOffscreenPortForRect(mPictureRect, 32, nullptr, 0);
    if (mPicturePort) {
        const int32_t previous = dcSetPort(mPicturePort);
        // The white ground shows wherever the transparent drawing of the picture leaves pixels
        // untouched.
        dcFillRect(mPictureRect, dcColorWhite, kCopyTransfer);
        dcDrawBitmap(picture, 0, 0, kTransparentTransfer);
        dcSetPort(uint16_t(previous < 0 ? 0 : previous));
    }
    DisposeBitmapData(picture);
    return result;
}

void RWindow::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    if (!mPicturePort) return;
    const ToolClip clip(mSavedClipRegion, mClipRegion);
    rgnSetBoundsUnionRect(updateRegion, mToolRect);
    Restore(mToolRect);
    mToolRect = BoxOf(PressPoint(), PackPoint(int16_t(x), int16_t(y)));
    // The whole picture is stretched to the box, whatever the proportions of the two.
    dcCopyBitsScaled(mPort, mPicturePort, mToolRect, mPictureRect, kTransparentTransfer, 0);
    rgnSetBoundsUnionRect(updateRegion, mToolRect);
}

// ---- polygon ----

RPoly::RPoly() : RPictureDragTool(kToolId) {}

int32_t RPoly::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RPictureDragTool::BeginUse(port, second, clipRegion);
    mPoly.SetPort(mPort);
    return result;
}

int32_t RPoly::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    mPoly.Clear();
    mPoly.AddPointAndBounds(PolyPoint(PackedX(point), PackedY(point)));
    mCornerTime = wkxMilliseconds();
    Save(mClipBounds);
    mColor = params ? params->color : dcColorBlack;
    mSecondColor = params ? params->secondColor : dcColorNone;
    mPoly.SetColors(mColor, mSecondColor, 1);
    const int32_t result = RPictureDragTool::MouseDown(point, updateRegion, params);
    // Forgets the last stroke's shape, so that the next Draw does not restore the canvas there.
    mShapeRect = {};
    return result;
}

void RPoly::Step(int32_t point, memObject* updateRegion) {
    const uint32_t now = wkxMilliseconds();
    // Unsigned subtraction survives the wrap of the clock: 5 - 4294967290 gives 11. Once more than
    // kCornerMs has passed, the pointer's place becomes a corner, with no check here that it
    // moved.
    if (now - mCornerTime > kCornerMs) {
        mPoly.AddPointAndBounds(PolyPoint(PackedX(point), PackedY(point)));
        mCornerTime = now;
        plat::logf(plat::LogLevel::Debug, "polygon: corner %d at %d,%d", int(mPoly.Count()),
                   int(PackedX(point)), int(PackedY(point)));
    }
    Draw(PackedX(point), PackedY(point), updateRegion);
}

int16_t RPoly::MouseUp(int32_t point, memObject* updateRegion) {
    RDragTool::MouseUp(point, updateRegion);
    mPoly.Clear();
    return 1;
}

void RPoly::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    const ToolClip clip(mSavedClipRegion, mClipRegion);
    Restore(mShapeRect);
    rgnSetBoundsUnionRect(updateRegion, mShapeRect);
    mShapeRect = mPoly.Bounds();
    // The pointer is not among the kept corners, so it joins their bounds as a box of one pixel:
    // 60, 5 becomes 60, 5, 61, 6. The extra pixel around the result leaves room for the stroke.
    rectUnion(mShapeRect, {int16_t(x), int16_t(y), int16_t(x + 1), int16_t(y + 1)});
    mShapeRect = grow(mShapeRect, 1);
    rgnSetBoundsUnionRect(updateRegion, mShapeRect);
    rgnSetBoundsUnionRect(updateRegion, mClipBounds);
    const int32_t previous = dcSetPort(mPort);
    // The pointer serves as a passing last corner, taken off again after the drawing so that a
    // Draw leaves none behind. With one kept corner the count is 2 here, and the shape is stroked
    // even without Shift.
    mPoly.AddPoint(int16_t(x), int16_t(y));
    // Two corners make a line, which only a stroke shows.
    mPoly.Draw(KeyDown(kShiftKey) || mPoly.Count() < 3 ? 1 : 0, nullptr);
    mPoly.RemoveLast();
    dcSetPort(uint16_t(previous < 0 ? 0 : previous));
}

} // namespace Pictorion
