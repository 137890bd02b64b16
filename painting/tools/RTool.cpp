/*
 * Carries a painting tool through its life. BeginUse takes the port, a copy of the clip region and
 * the settings; MouseDown opens a stroke and picks the size; MoveTo passes new points to Step;
 * MouseUp closes the stroke. The base Draw is empty, so derived tools supply the painting and can
 * use DrawLine to have Draw called at even spacing. The tool owns its clip regions, sounds and
 * cursor image until the destructor, and can also paint through the shared OpenGL context.
 */
#include "painting/tools/RTool.h"

#include "painting/gl/swfOpenGLRenderingContext.h"
#include "painting/tools/ToolNames.h"
#include "painting/tools/ToolServices.h"

#include "audio/RSpatialSound.h"
#include "framework/bitmaps/DecompressImageHandle.h"
#include "framework/config/profile.h"
#include "framework/drawing/dcDraw.h"
#include "framework/files/files.h"
#include "framework/global/globals.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <cmath>
#include <cstdlib>

namespace Pictorion {

namespace {

constexpr const char* kToolSettingsFile = "DBSX.ini";
constexpr const char* kMaxMovementKey = "maxMovement";

} // namespace

void InitToolParams(tToolParams* params) {
    if (params) *params = tToolParams{};
}

RTool::RTool(uint32_t toolId)
    : mToolId(toolId), mLastPoint(vdRectCentre(GetDriverLayout().canvasRect)),
      mCentre(vdRectCentre(GetCanvasRect())) {
    const uint8_t black[4] = {0, 0, 0, 0};
    colorFromBytes(black, &mPen.color);
    InitToolParams(&mParams);
}

RTool::~RTool() {
    if (mContentFileOpen)
        if (const char* name = ToolName(mToolId)) ToolCloseContentFile(name);
    if (mGLWorld) {
        // The context lets go of the world before the world is ended, and mPort is cleared only
        // afterwards because ending the world still needs it.
        if (HasSharedGLContext()) GetSharedGLContext()->detach();
        dcEndGWorld(mPort);
        mGLWorld = nullptr;
    }
    mPort = 0;
    if (mClipRegion) rgnDispose(mClipRegion);
    if (mSavedClipRegion) rgnDispose(mSavedClipRegion);
    mClipRegion = mSavedClipRegion = nullptr;
    for (std::unique_ptr<RSpatialSound>& sound : mSounds) {
        if (sound && sound->IsPlaying()) sound->Stop();
        sound.reset();
    }
    RTool::RemoveCursor();
    if (mCursorImage) memFreeHandle(mCursorImage);
    mCursorImage = nullptr;
}

RTool* RTool::ResetSizes() {
    mSizes[0] = 5;
    mSizes[1] = 10;
    mSizes[2] = 20;
    return this;
}

int32_t RTool::ReadMaxMovement(uint32_t id) {
    const char* name = ToolName(id);
    if (!name) return kToolDone;
    fileSpec base;
    fileSetToBaseFolder(&base);
    const fileSpec settings(base, kToolSettingsFile, fileEncodingPOSIX);
    // Starts from the current value, which stays in force when the setting can't be read; the
    // result is kToolDone either way.
    int16_t value = mMaxMovement;
    if (profileGetShort(&settings, name, kMaxMovementKey, &value, -32768, 32767) == 0)
        mMaxMovement = value;
    return kToolDone;
}

tString RTool::GetDisplayName() {
    tString text;
    if (const char* name = ToolName(mToolId)) GetLocalizedString(text, kToolNamesTable, name);
    return text;
}

int32_t RTool::BeginUse(int32_t port, int32_t, memObject* clipRegion) {
    // A virtual call, so a derived tool's own sizes are in place before the first press chooses
    // among them.
    ResetSizes();
    mPort = port == -1 ? 0 : uint16_t(port);
    int32_t result = kToolDone;
    if (!mClipRegion) mClipRegion = rgnNew();
    if (!mClipRegion || rgnCopy(mClipRegion, clipRegion) != 0) {
        // The tool stays usable; it paints without a clip of its own.
        if (mClipRegion) rgnDispose(mClipRegion);
        mClipRegion = nullptr;
        mClipBounds = {};
        result = kToolNoRegion;
    } else {
        mClipBounds = vdRegionBounds(mClipRegion);
    }
    // The region in which DrawLine keeps the port's clip while the tool's own is set. Without it
    // the tool still works, but the caller gets kToolNoRegion.
    if (!mSavedClipRegion) mSavedClipRegion = rgnNew();
    if (!mSavedClipRegion) result = kToolNoRegion;
    if (!mContentFileOpen) OpenContentFile();
    if (mToolId != kNoToolId) {
        ReadSoundSettings(mToolId);
        ReadMaxMovement(mToolId);
    }
    return result;
}

int32_t RTool::BeginUseRect(int32_t port, int32_t second, dcRect r) {
    memObject* region = rgnNew();
    if (!region) return kToolNoRegion;
    rgnSetRect(region, r);
    const int32_t result = BeginUse(port, second, region);
    // BeginUse has made its own copy, so the temporary region can go whatever the result.
    rgnDispose(region);
    return result;
}

memObject* RTool::CopyClipRegion() {
    // The caller owns the copy. It is a newly made region when the tool has no clip, and null when
    // none could be made.
    memObject* copy = rgnNew();
    if (copy && mClipRegion) rgnCopy(copy, mClipRegion);
    return copy;
}

int32_t RTool::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    // A second press during a stroke changes nothing: parameters, size and last point stay those
    // of the first.
    if (mStroke) return 0;
    mStroke = 1;
    if (params) {
        mParams = *params;
    } else {
        InitToolParams(&mParams);
    }
    mLastPoint = point;
    // The selector counts from 1; one that is no number picks nothing.
    const float selector = mParams.sizeSelector;
    // Selector 2 gives index 1, the middle size; 0 gives -1, and the previous size stays. The
    // range test comes before the cast because converting a NaN or an oversized float to an
    // integer is undefined.
    ChooseSize(std::isfinite(selector) && std::fabs(selector) < 1e6f ? int32_t(selector) - 1 : -1);
    mMoveH = mMoveV = 0;
    mDirH = mDirV = 0;
    AfterMouseDown(point, updateRegion, params);
    return 0;
}

void RTool::Step(int32_t point, memObject* updateRegion) {
    // Draw gets the absolute point here, but offsets from DrawLine. A tool whose Draw moves its
    // rectangle by the arguments has to override Step.
    Draw(PackedX(point), PackedY(point), updateRegion);
}

int16_t RTool::MouseUp(int32_t, memObject*) {
    mStroke = 0;
    RemoveCursor();
    AfterMouseUp();
    if (RToolServices* services = GetToolServices()) {
        services->RefreshCanvasHotSpot();
        RMessage message(kMsgHotSpotCursorUpdate, nullptr, 0);
        services->TellHotSpotList(message);
    }
    return 1;
}

int16_t RTool::Cancel(int32_t point, memObject* updateRegion) {
    // Goes through the virtual MouseUp, so whatever a derived tool does on release happens on a
    // cancel too.
    return MouseUp(point, updateRegion);
}

void RTool::MoveTo(int32_t point, memObject* updateRegion) {
    if (point == mLastPoint) return;
    Step(point, updateRegion);
    // Set only after Step, which may use the old value as the start of its segment.
    mLastPoint = point;
}

void RTool::ChooseSize(int32_t index) {
    // The unsigned cast also turns away negative indices, as -1 becomes 4294967295.
    if (uint32_t(index) < 3) SetSize(mSizes[index]);
}

int32_t RTool::GetCentre() {
    return mCentre;
}

void RTool::SetCentre(int32_t point) {
    mCentre = point;
}

memObject* RTool::GetPaletteIcon() {
    // Opened on demand, so an icon can be asked for before BeginUse.
    if (!mContentFileOpen) OpenContentFile();
    memObject* icon = LoadResourceHandle(kBitmapResourceType, uint16_t(GetIconResourceID()));
    if (!icon) return nullptr;
    if (DecompressImageHandle(icon, 0) != kDecompressImageDone) {
        memFreeHandle(icon);
        return nullptr;
    }
    return icon;
}

int16_t RTool::GetIconResourceID() {
    return mIconResourceID;
}

void RTool::OpenContentFile() {
    if (const char* name = ToolName(mToolId)) ToolOpenContentFile(name, 1);
    // Set even when the tool has no name, so the opening is not tried again.
    mContentFileOpen = 1;
}

void RTool::Draw(int32_t, int32_t, memObject*) {}

// Bresenham's walk from `from` to `to`: the offsets walked since the last
// Draw add up, and Draw gets them each time the major axis has gone the
// spacing, and once more for a remainder. 16-bit arithmetic throughout.
void RTool::DrawLine(int32_t from, int32_t to, memObject* updateRegion, int16_t useClip) {
    int32_t previousPort = 0;
    if (useClip) {
        // Tells Draw that port and clip are already in place for the whole line.
        mLineClip = 1;
        previousPort = dcSetPort(mPort);
        if (mSavedClipRegion) dcGetClipRegion(mSavedClipRegion);
        if (mClipRegion) dcSetClipRegion(mClipRegion);
    }
    // Draw moves the rectangle by offsets, so its centre has to start on the line's first point.
    MoveBoundsTo(from);

    const int16_t fx = PackedX(from), fy = PackedY(from);
    const int16_t tx = PackedX(to), ty = PackedY(to);
    const int16_t dx2 = int16_t(2 * std::abs(tx - fx)), dy2 = int16_t(2 * std::abs(ty - fy));
    const int16_t sx = tx < fx ? -1 : 1, sy = ty < fy ? -1 : 1;
    const int spacing = mSpacing;
    int16_t h = 0, l = 0;
    // From (0, 0) to (6, 2) with spacing 3, the error starts at -2 and the walk calls Draw(3, 1)
    // twice, leaving no remainder.
    if (dy2 < dx2) {
        int16_t error = int16_t(dy2 - dx2 / 2);
        for (int16_t x = fx; x != tx;) {
            h = int16_t(h + sx);
            x = int16_t(x + sx);
            if (error >= 0) {
                l = int16_t(l + sy);
                error = int16_t(error + dy2 - dx2);
            } else {
                error = int16_t(error + dy2);
            }
            if (sx * h >= spacing) {
                Draw(h, l, updateRegion);
                h = l = 0;
            }
        }
    } else {
        // Exact diagonals come here too: from (0, 0) to (4, 4) the error stays at 4, so both axes
        // move on each step. Equal end points also land here, and then nothing is drawn.
        int16_t error = int16_t(dx2 - dy2 / 2);
        for (int16_t y = fy; y != ty;) {
            l = int16_t(l + sy);
            y = int16_t(y + sy);
            if (error >= 0) {
                h = int16_t(h + sx);
                error = int16_t(error + dx2 - dy2);
            } else {
                error = int16_t(error + dx2);
            }
            if (sy * l >= spacing) {
                Draw(h, l, updateRegion);
                h = l = 0;
            }
        }
    }
    // From (0, 0) to (5, 0) with spacing 3, this adds Draw(2, 0) after Draw(3, 0), so the offsets
    // always sum to the whole segment.
    if (h != 0 || l != 0) Draw(h, l, updateRegion);

    if (useClip) {
        // The clip goes back while the tool's port is still selected, the reverse of the order
        // above.
        if (mSavedClipRegion) dcSetClipRegion(mSavedClipRegion);
        dcSetPort(previousPort > 0 ? uint16_t(previousPort) : 0);
        mLineClip = 0;
    }
}

int32_t RTool::MoveBoundsTo(int32_t point) {
    // The return value is the centre before the move; the rectangle keeps its size.
    const int32_t centre = vdRectCentre(mToolRect);
    if (centre == point) return centre;
    const int16_t dx = int16_t(PackedX(point) - PackedX(centre));
    const int16_t dy = int16_t(PackedY(point) - PackedY(centre));
    mToolRect = {int16_t(mToolRect.left + dx), int16_t(mToolRect.top + dy),
                 int16_t(mToolRect.right + dx), int16_t(mToolRect.bottom + dy)};
    return centre;
}

int16_t RTool::GetMaxMovement() {
    return mMaxMovement;
}

void RTool::Lock(const RMessage&, int) {
    const uint16_t previous = mLock;
    mLock = 1;
    // Called even when the tool was locked already; the previous value lets an override tell the
    // difference.
    LockChanged(previous);
}

void RTool::Unlock(const RMessage&, int) {
    const uint16_t previous = mLock;
    mLock = 0;
    LockChanged(previous);
}

uint16_t RTool::IsLocked() {
    return mLock;
}

int16_t RTool::SetSize(int16_t size) {
    mSize = size;
    // At a display scale of 1.5, size 5 gives a scaled size of 7.5 and a rounded-up size of 8.
    mScaledSize = float(size) * ToolDisplayScale();
    mScaledSizeCeil = int16_t(std::ceil(mScaledSize));
    return mScaledSizeCeil;
}

void RTool::SetModifierFlag(int32_t flag) {
    mModifierFlag = int16_t(flag);
}

// ---- drawing through the shared OpenGL context ----

int32_t RTool::BeginGLDrawing() {
    swf::swfOpenGLRenderingContext* context = GetSharedGLContext();
    void* base = nullptr;
    uint32_t rowBytes = 0;
    dcRect bounds{};
    // Bound before, and still: another tool's end may have let it go.
    if (mGLWorld && context && context->describePixelBuffer(&base, &rowBytes, &bounds) != 0) {
        context->makeCurrent();
        return 0;
    }
    plat::GraphicsPort* world = dcBeginGWorld(mPort);
    if (!world) return 1;
    const dcRect display = GetDriverLayout().displayRect;
    // A missing context counts as a failure, so makeCurrent below is reached only with a valid
    // pointer.
    const int32_t result =
        context ? context->attach(world, int16_t(display.right - display.left),
                                  int16_t(display.bottom - display.top), mClipBounds.left,
                                  mClipBounds.top, mClipBounds.right, mClipBounds.bottom)
                : 1;
    if (result != 0) {
        // Ends the world begun above, and mGLWorld is not set to it.
        dcEndGWorld(mPort);
        return result;
    }
    mGLWorld = world;
    context->makeCurrent();
    return 0;
}

void RTool::EndGLDrawing() {
    if (HasSharedGLContext()) GetSharedGLContext()->releaseCurrent();
    dcEndGWorld(mPort);
}

} // namespace Pictorion
