#include "paintzone/canvas/RCanvas.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RGraphicClip.h"
#include "paintzone/easel/REasel.h"
#include "paintzone/frames/REditFrame.h"
#include "paintzone/frames/REditFrameMaker.h"
#include "paintzone/frames/RBMP.h"

#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPage.h"
#include "documents/pictures/PictureRecords.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxTask.h"
#include "framework/graphics/ports.h"
#include "framework/keys/wkxKeyInfo.h"
#include "framework/memory/memory.h"
#include "painting/gl/swfOpenGLRenderingContext.h"
#include "painting/manager/RToolMgr.h"
#include "painting/tools/ToolServices.h"
#include "painting/effects/RPuffEffect.h"
#include "platform/core/Log.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

bool gPageSoundsPlaying = false;

// The keys that cancel a placement or delete the selected object.
constexpr uint8_t kBackspaceKey = 8;
constexpr uint8_t kCancelKey = 46;

bool insideRect(const dcRect& r, int32_t point) {
    const int16_t x = PackedX(point), y = PackedY(point);
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The port made current for a scope (locked meanwhile when asked), and the
// previous one made current again at its end.
class PortScope {
  public:
    PortScope(uint16_t port, bool lock) : port_(lock ? port : 0) {
        if (port_) dcLockPort(port_);
        const int32_t previous = dcSetPort(port);
        previous_ = uint16_t(previous > 0 ? previous : 0);
    }
    ~PortScope() {
        dcSetPort(previous_);
        if (port_) dcUnlockPort(port_);
    }
    PortScope(const PortScope&) = delete;
    PortScope& operator=(const PortScope&) = delete;

  private:
    uint16_t port_;
    uint16_t previous_ = 0;
};

// A bitmap record's size from its big-endian header.
dcRect recordRect(memObject* record) {
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(record));
    if (!bytes || memGetHandleSize(record) < bmHeaderSize) return {};
    const bmHeader h = bmReadHeader(bytes);
    return {0, 0, int16_t(h.width), int16_t(h.height)};
}

// The painted canvas stored into the page's background, forced.
void storeCanvas(RPageData* data) {
    if (const int32_t result = data->StoreCanvas(1))
        plat::logf(plat::LogLevel::Error, "canvas: the canvas could not be stored (%d)",
                   int(result));
}

} // namespace

bool RCanvas::PageSoundsPlaying() {
    return gPageSoundsPlaying;
}

void RCanvas::SetPageSoundsPlaying(bool playing) {
    gPageSoundsPlaying = playing;
}

RCanvas::RCanvas(const dcRect& canvasRect)
    : ClipNode({fourCC("tSWA"), fourCC("tSWF"), fourCC("t3DA"), fourCC("tBMP"), fourCC("tMBM"),
                fourCC("tMOV")}),
      RSender(kSenderId), mCanvasRect(canvasRect) {
    PublishCanvasRect(canvasRect);
}

RCanvas::~RCanvas() {
    mToolMgr.reset();
    mGraphicClip.reset();
    removeHotSpots();
    Unregister();
}

REasel* RCanvas::currentEasel() const {
    return dynamic_cast<REasel*>(PaintZoneCurrentModule());
}

// ---- input ----

void RCanvas::Idle(uint32_t) {}

void RCanvas::Activate(int16_t active) {
    if (!active) StopSpeech();
}

int16_t RCanvas::MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                           int32_t tripleClick) {
    if (gPageSoundsPlaying) StopPageSounds();
    ToolTellApplication(kMsgInteractionBegins);
    if (mPlacing) {
        // The last part of the easel's frame image is the cancel area: a
        // press there cancels as "." does, and what the child clicked
        // meanwhile goes nowhere.
        dcRect parts[kvoMaxImages];
        const int16_t count = vdGetImageRects(REasel::kUndoCharacterArea, parts, kvoMaxImages);
        if (count > 0 && insideRect(parts[count - 1], point)) {
            KeyDown(kCancelKey);
            wkxFlushMouseEvents();
            return 1;
        }
        REditFrameMaker* maker = PlacingFrameMaker();
        if (maker && maker->GetEditFrame() && insideRect(mCanvasRect, point) &&
            maker->MouseDown(button, point, doubleClick, tripleClick))
            return 1;
        // A press anywhere else commits the object.
        if (PaintZoneCurrentModule()) {
            if (REasel* easel = currentEasel()) easel->EndObjectEditing();
            REditFrame* frame = maker ? maker->GetEditFrame() : nullptr;
            if (RPageObject* object = frame ? frame->GetPageObject() : nullptr) {
                FinishPlacing(object->GetType(), 0);
                return 1;
            }
        }
    }
    if (!insideRect(mCanvasRect, point) || !mToolMgr) return 0;
    return mToolMgr->MouseDown(button, point, doubleClick, tripleClick);
}

int16_t RCanvas::MouseUp(int16_t, int32_t) {
    ToolTellApplication(kMsgInteractionEnded);
    return 0;
}

int16_t RCanvas::MouseMoved(int16_t, int32_t) {
    wkxRunAllTasks();
    return 0;
}

// ---- set-up and drawing ----

void RCanvas::SetUp(RHotSpotList* hotSpots) {
    Register(kInputAllEvents);
    mLocalRect = {0, 0, int16_t(mCanvasRect.right - mCanvasRect.left),
                  int16_t(mCanvasRect.bottom - mCanvasRect.top)};
    mToolMgr = std::make_unique<RToolMgr>();
    mToolMgr->ResetCanvasRect();
    RBMP::Get()->SetCanvasRect(mCanvasRect);
    makeHotSpots(hotSpots);
    if (HasSharedGLContext()) {
        const uint16_t port = StageCanvasPort();
        if (plat::GraphicsPort* world = dcBeginGWorld(port)) {
            const vdState* stage = vdGetState();
            const dcRect bounds = stage ? stage->stageRect : dcRect{};
            GetSharedGLContext()->attach(world, bounds.right, bounds.bottom, mCanvasRect.left,
                                         mCanvasRect.top, mCanvasRect.right, mCanvasRect.bottom);
            dcEndGWorld(port);
        }
    }
}

int16_t RCanvas::EraseCanvas() {
    const PortScope scope(StageCanvasPort(), true);
    dcFillRect(mCanvasRect, GetBackgroundColor(), 0);
    return 0;
}

dcColor RCanvas::GetBackgroundColor() {
    return dcColorFromRGB(255, 255, 255, 2);
}

void RCanvas::ClearCanvas() {}

void RCanvas::RedrawPage(RPage* page, int16_t withBackground) {
    RPageData* data = page ? page->GetPageData() : nullptr;
    {
        const PortScope offscreen(PaintZoneOffscreenPort(), true);
        if (data) {
            const PortScope canvas(StageCanvasPort(), false);
            RBitMapPageObject* background = withBackground ? data->GetBackground() : nullptr;
            if (withBackground) {
                memObject* picture = nullptr;
                if (background && RPageData::CreatePageObjectRuntime(background, 1) >= 0)
                    picture = background->GetWorkingBitmap();
                if (picture) {
                    DecodeImageRecordToPort(memDerefHandle(picture), memGetHandleSize(picture),
                                            StageCanvasPort(), mCanvasRect, recordRect(picture));
                } else {
                    // A page without a picture (a new one, or one whose
                    // background has gone) starts white, and that is its
                    // background from now on.
                    dcFillRect(mCanvasRect, GetBackgroundColor(), 0);
                    storeCanvas(data);
                }
                vdInvalidateRect(mCanvasRect);
            }
            data->ForEachObject([&](RPageObject* object) {
                if (object == background || object->IsRemoved()) return;
                RPageData::CreatePageObjectRuntime(object, 1);
                vdInvalidateRect(object->GetBounds());
            });
        }
    }
    if (REasel* easel = currentEasel()) {
        RMessage message(kMsgEaselEditState, nullptr, 0);
        easel->ListenToMessage(message, 0);
    }
}

void RCanvas::ChangePage(RPage* page) {
    mLoweredSounds.clear();
    RedrawPage(page, 1);
}

int16_t RCanvas::IsPlacingObject() const {
    REditFrameMaker* maker = mPlacing ? PlacingFrameMaker() : nullptr;
    return maker && maker->GetEditFrame() ? 1 : 0;
}

// A key by the character it types, else by its key code: the period key
// has no key code of its own and comes as its character, while forward
// delete, whose key code is 46, types none of the two. Control characters
// (Control-H types 8) are no delete keys.
int16_t RCanvas::KeyDown(wkxKeyWord key) {
    const uint8_t character = KeyWordModifiers(key) & kwkxModControl ? 0 : KeyWordCharacter(key);
    if (character == kBackspaceKey || character == kCancelKey) return deleteKey(character);
    return deleteKey(KeyWordCode(key));
}

int16_t RCanvas::TextInput(int8_t character, const uint16_t*, uint8_t) {
    return deleteKey(uint8_t(character));
}

// Backspace and ".": the object being placed is cancelled; otherwise the
// selected object leaves the page, Flash and movies with a puff.
int16_t RCanvas::deleteKey(uint8_t key) {
    if (key != kBackspaceKey && key != kCancelKey) return 0;
    RPage* page = PaintZoneCurrentPage();
    RPageData* data = page ? page->GetPageData() : nullptr;
    REditFrameMaker* maker = PlacingFrameMaker();
    if (!data || !maker || !PaintZoneCurrentModule()) return 0;
    RPageObject* object = data->GetSelectedObject();
    // The object being placed may not be on the page yet: it is the edit
    // frame's.
    if (mPlacing && maker->GetEditFrame() && maker->GetEditFrame()->GetPageObject())
        object = maker->GetEditFrame()->GetPageObject();
    if (!object) return 0;
    const uint32_t kind = object->GetType();
    const bool flash = kind == k3DAnimationObjectType || kind == kFlashObjectType;
    const bool bitmap = kind == kBitmapObjectType || kind == kMoveableBitmapObjectType;
    if (!flash && !bitmap && kind != kMoviePageObjectType) return 0;
    if (mPlacing) {
        // Cancelling deletes an object the page did not take: nothing is
        // left to remove from the page afterwards.
        FinishPlacing(kind, 1);
        return 1;
    }
    if (flash || kind == kMoviePageObjectType) {
        StopObject(object);
        RPuffEffect::Get()->Play(object->GetBounds());
    }
    maker->RemoveFrameOf(object);
    NotifyObjectGone(object);
    if (kind == kMoveableBitmapObjectType) {
        data->DeleteObjectNow(kind, object);
    } else {
        data->RemoveObject(kind, object, 0);
    }
    return 1;
}

// ---- hot spot ----

void RCanvas::makeHotSpots(RHotSpotList* hotSpots) {
    mHotSpots = hotSpots;
}

void RCanvas::removeHotSpots() {}

void RCanvas::RefreshHotSpot() {}

void RCanvas::DeactivateHotSpot() {}

} // namespace Pictorion
