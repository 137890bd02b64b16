/*
 * Holds a region of the canvas, or a supplied bitmap, as a sprite that can be dragged and then
 * drawn back onto the canvas. Prepare builds the region, the sprite and possibly the pixels; Press
 * starts a drag or ends the clip, MouseMoved and MouseUp carry the drag through, and End draws the
 * pixels down and releases what was built. The sprite's bounds are the leading position: shape_ is
 * brought back under them by shapeFollowsSprite before it is used for hit tests, clipping or
 * erasing.
 */
#include "paintzone/canvas/RGraphicClip.h"
#include "paintzone/PaintZoneServices.h"

#include "documents/pages/RPage.h"
#include "documents/pictures/PictureRecords.h"
#include "framework/drawing/dcDraw.h"
#include "framework/events/RMessage.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"
#include "framework/menus/wkxMenu.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "platform/gfx/VectorContext.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>

namespace Pictorion {

namespace {

bool gKeepOnDestroy = false;
// A negative value means no override: Press then asks wkxMenuBarHeight. Zero is a real height and
// turns the menu bar test off for points at or below y 0.
int16_t gMenuBarHeight = -1;

constexpr uint16_t kCopyMode = 0;
constexpr uint16_t kControlKey = 1;
// The clip's sprite: drawn by the clip, above the canvas.
constexpr uint32_t kClipSpriteFlags = 0x4000;

dcRect regionBounds(memObject* region) {
    const auto* header = static_cast<const rgnHeader*>(memDerefHandle(region));
    return header ? header->bounds : dcRect{};
}

bool holdsRectangle(memObject* region) {
    uint16_t count = 0;
    return region && rgnIsValid(region) && rgnRects(region, &count) && count > 0;
}

// Right and bottom edges are outside: with left 10 and right 20, x 10 to 19 counts as in.
bool inside(const dcRect& r, dcPoint p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

int16_t width(const dcRect& r) {
    return int16_t(r.right - r.left);
}

int16_t height(const dcRect& r) {
    return int16_t(r.bottom - r.top);
}

// The current port for a scope (locked meanwhile), the previous one made
// current again at its end.
class CurrentPort {
  public:
    // A zero port or a failed lock leaves port_ at 0, so the scope tests false and the destructor
    // changes nothing.
    explicit CurrentPort(uint16_t port) : port_(port) {
        if (!port_ || dcLockPort(port_) != 0) {
            port_ = 0;
            return;
        }
        const int32_t previous = dcSetPort(port_);
        previous_ = uint16_t(previous > 0 ? previous : 0);
    }
    ~CurrentPort() {
        if (!port_) return;
        // The previous port becomes current before the lock is released, so the scope's port is no
        // longer current when unlocked.
        dcSetPort(previous_);
        dcUnlockPort(port_);
    }
    CurrentPort(const CurrentPort&) = delete;
    CurrentPort& operator=(const CurrentPort&) = delete;
    explicit operator bool() const { return port_ != 0; }

  private:
    uint16_t port_;
    uint16_t previous_ = 0;
};

} // namespace

void RGraphicClip::SetKeepOnDestroy(bool keep) {
    gKeepOnDestroy = keep;
}

bool RGraphicClip::KeepOnDestroy() {
    return gKeepOnDestroy;
}

void RGraphicClip::SetMenuBarHeight(int16_t h) {
    gMenuBarHeight = h;
}

RGraphicClip::RGraphicClip(CListener* owner, int16_t copyMode)
    : RSender(kSenderId), owner_(owner), copyMode_(copyMode) {
    // The owner is registered for broadcasts and is also called directly by tellOwner through the
    // raw pointer, so it has to outlive the clip: the destructor may still notify it through End.
    if (owner_) AddListener(owner_);
}

RGraphicClip::~RGraphicClip() {
    End(gKeepOnDestroy);
}

// Returns 0, or -108 when the region, the sprite or the pixel port can't be made. A shape without
// rectangles is replaced by the whole of dragLimits. Clearing ended_ lets a clip that has ended be
// prepared again.
int32_t RGraphicClip::Prepare(memObject* bitmap, memObject* shape, const dcRect& dragLimits,
                              RHotSpotList* hotSpots, bool announce) {
    if (!shape_) shape_ = rgnNew();
    if (!shape_) return -108;
    if (holdsRectangle(shape)) {
        rgnCopy(shape_, shape);
    } else {
        rgnSetRect(shape_, dragLimits);
    }
    const dcRect bounds = regionBounds(shape_);
    // The clip's size with its corner at zero, used for the pixel port and for every later
    // placement: bounds from (40, 30) to (100, 70) give {0, 0, 60, 40}.
    local_ = {0, 0, width(bounds), height(bounds)};

    if (!sprite_) sprite_ = CreateOwnedSprite(kClipSpriteFlags, this);
    if (!sprite_) return -108;
    sprite_->bounds = bounds;
    sprite_->origin = {bounds.left, bounds.top};
    sprite_->interval = kStepInterval;
    voScheduleNext(sprite_);
    resting_ = 1;
    ended_ = false;

    limits_ = dragLimits;
    announce_ = announce;
    if (announce) {
        announceShape();
        Register(kInputAllEvents);
        registered_ = true;
    }
    hotSpots_ = hotSpots;
    // Still set after Prepare when no bitmap came: the pixels are then in the canvas and the first
    // press has to copy them out through lift.
    unlifted_ = 1;

    if (bitmap && memDerefHandle(bitmap)) {
        pixelPort_ = dcNewMemoryPort(local_.right, local_.bottom, 32, nullptr, 0);
        if (!pixelPort_) return -108;
        const CurrentPort scope(pixelPort_);
        dcFillRect(local_, dcColorFromRGB(255, 255, 255, 0), kCopyMode);
        DecodeImageRecordToPort(memDerefHandle(bitmap), memGetHandleSize(bitmap), pixelPort_,
                                local_, {});
        unlifted_ = 0;
    }
    vdInvalidateRect(bounds);
    return 0;
}

dcRect RGraphicClip::GetSpriteRect() const {
    return sprite_ ? sprite_->bounds : dcRect{};
}

// Keeps the size from local_ and invalidates both the old and the new rectangle, so the place left
// behind is repainted too. shape_ isn't moved here.
void RGraphicClip::placeSprite(dcPoint topLeft) {
    if (!sprite_) return;
    const dcRect old = sprite_->bounds;
    sprite_->bounds = {topLeft.x, topLeft.y, int16_t(topLeft.x + local_.right),
                       int16_t(topLeft.y + local_.bottom)};
    sprite_->origin = topLeft;
    sprite_->needsDrawing = 1;
    vdInvalidateRect(old);
    vdInvalidateRect(sprite_->bounds);
}

// Moves by the difference between the two corners, so repeated calls do no harm: a shape at left
// 40 under a sprite at left 55 shifts by 15, and by 0 the next time.
void RGraphicClip::shapeFollowsSprite() {
    if (!shape_ || !sprite_) return;
    const dcRect bounds = regionBounds(shape_);
    rgnOffset(shape_, int16_t(sprite_->bounds.left - bounds.left),
              int16_t(sprite_->bounds.top - bounds.top));
}

void RGraphicClip::MoveCentreTo(dcPoint centre) {
    if (!sprite_) return;
    placeSprite({int16_t(centre.x - local_.right / 2), int16_t(centre.y - local_.bottom / 2)});
    shapeFollowsSprite();
}

// Draws into whatever port is current. shape_ is moved to the target to serve as the clip and
// moved back afterwards, so callers find it where it was. Without pixels nothing is drawn, which
// is why an unlifted clip shows just its hatching over the canvas.
void RGraphicClip::DrawAt(dcPoint topLeft, uint16_t mode) {
    const uint16_t port = dcGetPort();
    if (!pixelPort_ || !shape_ || !port) return;
    const dcRect bounds = regionBounds(shape_);
    rgnOffset(shape_, int16_t(topLeft.x - bounds.left), int16_t(topLeft.y - bounds.top));
    memObject* saved = rgnNew();
    if (saved) dcGetClipRegion(saved);
    dcClipRegion(shape_);
    dcCopyBits(port, pixelPort_,
               {topLeft.x, topLeft.y, int16_t(topLeft.x + local_.right),
                int16_t(topLeft.y + local_.bottom)},
               local_, mode);
    if (saved) {
        dcSetClipRegion(saved);
        rgnDispose(saved);
    }
    rgnOffset(shape_, int16_t(bounds.left - topLeft.x), int16_t(bounds.top - topLeft.y));
}

void RGraphicClip::announceShape() {
    dropShapeHotSpot();
    if (!announce_ || !shape_) return;
    HSInfo info(true);
    info.kind = 5;
    info.hoverCursor = info.pressedCursor = kShapeCursor;
    // The hot spot gets its own copy of the region, since shape_ goes on moving with the sprite
    // and is disposed of in End.
    info.region = rgnNew();
    if (info.region) rgnCopy(info.region, shape_);
    info.rect = regionBounds(shape_);
    shapeItem_ = new RHotSpotItem(&info);
    RMessage added(kMsgAddHotSpot, shapeItem_, 0);
    BroadcastMessage(added, 0);
}

void RGraphicClip::dropShapeHotSpot() {
    delete shapeItem_;
    shapeItem_ = nullptr;
}

// ---- the sprite ----

// A resting clip is drawn again at every step for its hatching; a dragged
// one is moved by the pointer (MouseMoved).
void RGraphicClip::StepSprite(vObject* sprite, memObject* dirty) {
    if (!sprite || !resting_ || !voIsDue(sprite)) return;
    voScheduleNext(sprite);
    sprite->needsDrawing = 1;
    if (dirty) vdDirtyAddRect(dirty, sprite->bounds);
}

void RGraphicClip::DrawSprite(vObject* sprite) {
    if (!sprite) return;
    // MouseMoved moves the sprite alone, so during a drag the shape catches up here.
    shapeFollowsSprite();
    DrawAt({sprite->bounds.left, sprite->bounds.top}, kCopyMode);
    if (resting_) {
        drawHatching(dcGetPort());
        // The phase advances per drawing, not per step, so extra redraws also move the hatching.
        phase_ += kPhaseStep;
        if (phase_ >= kPhaseWrap) phase_ = 0;
    }
}

// Lines at 45 degrees going right and down, 16 pixels apart over the
// sprite's rectangle, moved along by the phase: those starting on the top
// edge at L + k - p, those on the left edge at T + k + p; a dark red set
// and a light red set 8 pixels further, both at alpha 0.707.
void RGraphicClip::drawHatching(uint16_t port) {
    if (!port || !sprite_ || !shape_) return;
    memObject* saved = rgnNew();
    if (saved) dcGetClipRegion(saved);
    dcClipRegion(shape_);
    plat::VectorContext* cg = dcBeginCGContext(port, true, true);
    if (cg) {
        const double L = sprite_->bounds.left, T = sprite_->bounds.top;
        const double W = width(sprite_->bounds), H = height(sprite_->bounds), p = phase_;
        cg->setLineWidth(1);
        auto lines = [&](double shift, double red) {
            // Runs one spacing past the right edge because shift and phase pull the starts left.
            // With L and T 0, W 64, p 2, shift 0 and k 16, the line goes from (14.5, 0.5) to
            // (64.5, 50.5), 50 across and 50 down; the clip region cuts off what leaves the shape.
            for (double k = 0; k <= W + 16; k += 16) {
                cg->moveTo(L + k - shift - p + 0.5, T + 0.5);
                cg->lineTo(L + W + 0.5, T + W - k + shift + p + 0.5);
            }
            for (double k = 16; k < H + 16; k += 16) {
                cg->moveTo(L + 0.5, T + k + p + shift + 0.5);
                cg->lineTo(L + H - k - shift + 0.5, T + H + p + 0.5);
            }
            cg->setColor(red, 0, 0, 0.707);
            cg->stroke();
        };
        lines(0, 0.303);
        lines(8, 0.909);
        dcEndCGContext(port, cg);
    }
    if (saved) {
        dcSetClipRegion(saved);
        rgnDispose(saved);
    }
}

// ---- input ----

int16_t RGraphicClip::MouseDown(int16_t button, int32_t point, int16_t, int32_t) {
    if (button != 0 || !pressEnabled_) return 0;
    return Press(point, wkxIsModifierKeyDown(kControlKey));
}

// Returns 1 when a drag begins, otherwise 0. A press in the menu bar leaves the clip as it is; one
// inside the rectangle but off the shape counts as outside and ends the clip.
int16_t RGraphicClip::Press(int32_t point, bool control) {
    if (ended_ || !sprite_) return 0;
    const dcPoint p{PackedX(point), PackedY(point)};
    const int16_t menuBar = gMenuBarHeight >= 0 ? gMenuBarHeight : wkxMenuBarHeight();
    if (p.y < menuBar) return 0;
    const dcRect r = sprite_->bounds;
    shapeFollowsSprite();
    if (inside(r, p) && rgnPtInRgn(shape_, p) == 1) {
        dropShapeHotSpot();
        resting_ = 0;
        if (unlifted_) {
            unlifted_ = 0;
            // With copyMode_ 0 the source is erased unless Control is down, and copyMode_ becomes
            // 1 so later presses erase nothing. With copyMode_ set, the first press copies without
            // erasing and resets it to 0, so the next press takes the erasing branch below.
            lift(copyMode_ == 0 && !control);
            if (copyMode_) {
                copyMode_ = 0;
                tellOwner(kMsgClipLifted, 1);
            } else {
                copyMode_ = 1;
            }
        } else if (!copyMode_) {
            if (!control) EraseSource(false);
            copyMode_ = 1;
        }
        dragging_ = true;
        // Moves are measured from the press, not from the previous move, so clamping at the limits
        // builds up no drift.
        pressPoint_ = p;
        pressOrigin_ = {r.left, r.top};
        tellOwner(kMsgClipState, kDragBegins);
        return 1;
    }
    const bool onCanvas = inside(PaintZoneCanvasRect(), p);
    if (!inside(r, p) && !onCanvas && hotSpots_) {
        // A press off the canvas that lands on an active hot spot leaves the clip in place;
        // elsewhere off the canvas it ends the clip.
        for (int32_t n = hotSpots_->ItemCount(); n-- > 0;) {
            RHotSpotItem* item = hotSpots_->GetItem(n);
            if (item && item->IsActive() && item->GetBounds() && inside(*item->GetBounds(), p))
                return 0;
        }
    }
    if (inside(r, p) || onCanvas) tellOwner(kMsgClipState, kPressedOutside);
    End(false);
    return 0;
}

int16_t RGraphicClip::MouseMoved(int16_t, int32_t point) {
    if (!dragging_ || !sprite_) return 0;
    const dcPoint p{PackedX(point), PackedY(point)};
    int x = pressOrigin_.x + p.x - pressPoint_.x;
    int y = pressOrigin_.y + p.y - pressPoint_.y;
    // The whole clip stays inside the limits when it fits there.
    x = std::max<int>(limits_.left, std::min<int>(x, limits_.right - local_.right));
    // The top limit is applied last and wins when the clip is too tall. With limits 20 to 220, a
    // height of 40 turns y 200 into 180, while a height of 300 gives -80, raised to 20.
    y = std::max<int>(limits_.top, std::min<int>(y, limits_.bottom - local_.bottom));
    placeSprite({int16_t(x), int16_t(y)});
    return 0;
}

int16_t RGraphicClip::MouseUp(int16_t, int32_t point) {
    if (resting_ || !dragging_ || ended_) return 0;
    // Takes the release point as the last move; dragging_ must still be set or MouseMoved would
    // ignore it.
    MouseMoved(0, point);
    dragging_ = false;
    shapeFollowsSprite();
    announceShape();
    resting_ = 1;
    if (sprite_) voScheduleNext(sprite_);
    tellOwner(kMsgClipState, kDropped);
    return 1;
}

void RGraphicClip::EventTaken(const RMessage& record) {
    if (record.messageId == kTakenMouseDown && !ended_) End(false);
}

void RGraphicClip::lift(bool erase) {
    // Copies the full rectangle before any erasing; DrawAt applies the shape later. Pixels already
    // held are kept.
    if (!pixelPort_ && sprite_) {
        pixelPort_ = dcNewMemoryPort(local_.right, local_.bottom, 32, nullptr, 0);
        if (pixelPort_)
            dcCopyBits(pixelPort_, StageCanvasPort(), local_, sprite_->bounds, kCopyMode);
    }
    if (erase) EraseSource(false);
}

void RGraphicClip::EraseSource(bool end) {
    if (RPage* page = PaintZoneCurrentPage()) page->SetModified(1);
    if (!shape_ || !sprite_) return;
    shapeFollowsSprite();
    {
        const CurrentPort scope(StageCanvasPort());
        if (scope) {
            memObject* saved = rgnNew();
            if (saved) dcGetClipRegion(saved);
            dcSetClipRegion(shape_);
            dcFillRect(sprite_->bounds, dcColorFromRGB(255, 255, 255, 0), kCopyMode);
            if (saved) {
                dcSetClipRegion(saved);
                rgnDispose(saved);
            }
        }
    }
    vdInvalidateRect(sprite_->bounds);
    if (end) End(false);
}

void RGraphicClip::End(bool keep) {
    if (ended_) return;
    // Set before any message goes out, so a listener that calls back into End returns at once.
    ended_ = true;
    dragging_ = false;
    if (registered_) {
        Unregister();
        registered_ = false;
    }
    // Only a resting clip with its own pixels is drawn down; an unlifted one has none, so the
    // canvas stays as it was. With keep set the message is still posted but the drawing is
    // skipped.
    if (resting_ && pixelPort_) {
        PostToAll(kMsgClipStamped, nullptr, 0);
        if (!keep && sprite_) {
            resting_ = 0;
            shapeFollowsSprite();
            const CurrentPort scope(StageCanvasPort());
            if (scope) DrawAt({sprite_->bounds.left, sprite_->bounds.top}, kCopyMode);
            vdInvalidateRect(sprite_->bounds);
        }
    }
    resting_ = 0;
    dropShapeHotSpot();
    ReleaseOwnedSprite(&sprite_);
    if (pixelPort_) {
        dcDisposePort(pixelPort_);
        pixelPort_ = 0;
    }
    if (shape_) {
        rgnDispose(shape_);
        shape_ = nullptr;
    }
    // The owner hears of the end last, after the region, sprite and port have been released.
    tellOwner(kMsgClipState, kEnded);
    tellOwner(kMsgClipLifted, 0);
}

void RGraphicClip::tellOwner(uint32_t message, int16_t value) {
    if (!owner_) return;
    RMessage m(message, this, value);
    // The message lives on the stack, so it is valid just for the length of this direct call.
    owner_->ListenToMessage(m, value);
}

} // namespace Pictorion
