/*
 * Shows one page object's rectangle as a body sprite, four handles and two button rows, and turns
 * drags, nudges and fitting into undoable changes of it. GetFrameRect tells where the object is,
 * bodyBounds_ where the body was last put; a move lets them differ until EndMove calls ApplyRect.
 * Attach makes the sprites, places them, then lays the hot spots over them. A drag is a Begin
 * call, Track calls and an End call, with moving_ or resizing_ set in between. The canvas, the
 * undo manager and the application are reached through host_.
 */
#include "paintzone/frames/REditFrame.h"

#include "documents/pages/RPageObject.h"
#include "documents/pages/RPageData.h"
#include "documents/undo/EditFrameUndoRecord.h"
#include "documents/undo/MovieUndoRecord.h"
#include "framework/drawing/dcDraw.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "paintzone/frames/EditFrameHost.h"
#include "vdriver/packedPoint.h"
#include "vdriver/paths/RPathOutline.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <utility>

namespace Pictorion {

namespace {

namespace msg = EditFrameMessages;

dcPoint pointOf(int32_t packed) {
    return {PackedX(packed), PackedY(packed)};
}

// The handle's square, centred on its corner.
dcRect handleSquare(dcPoint p) {
    // With size 9 half is 4, so a corner at (100, 50) gives the square 96, 46 to 105, 55, with the
    // corner as its middle pixel.
    constexpr int16_t size = REditFrame::kHandleSize, half = size / 2;
    return {int16_t(p.x - half), int16_t(p.y - half), int16_t(p.x - half + size),
            int16_t(p.y - half + size)};
}

constexpr uint32_t kPathTrailFlags = 0x8000;

int16_t handleImage(ECorner corner) {
    switch (corner) {
    case kTopLeftCorner: return EditFrameImages::kTopLeftHandle;
    case kBottomLeftCorner: return EditFrameImages::kBottomLeftHandle;
    case kTopRightCorner: return EditFrameImages::kTopRightHandle;
    default: return EditFrameImages::kBottomRightHandle;
    }
}

// The two-tone dash: grey on pattern A, then black on pattern B.
void drawTwoTone(const dcRect& r) {
    dcSetPenSize(1);
    dcSetPenMode(0);
    dcSetPenColor(dcColorFromRGB(128, 128, 128));
    dcFrameRect(r, dcDashPatternA);
    dcSetPenColor(dcColorBlack);
    dcFrameRect(r, dcDashPatternB);
}

// Runs the drawing with the pen and clip of the current port kept.
template <typename Draw>
void withPenAndClip(const dcRect& clip, Draw draw) {
    // Without a drawing state nothing is drawn. The clip is kept in the state's one clipSave
    // region, so these calls must not be nested: an inner one would overwrite the clip the outer
    // one has still to restore.
    vdState* state = vdGetState();
    if (!state) return;
    dcPenState pen;
    dcGetPenState(&pen);
    dcGetClipRegion(state->clipSave);
    dcClipRect(clip);
    draw();
    dcSetClipRegion(state->clipSave);
    dcSetPenState(pen);
}

} // namespace

// The trail: a line 4 wide with a border of 2, and two dots 12 wide.
REditFrame::REditFrame(REditFrameHost* host) : host_(host) {
    // The host is used at once and must not be null. This copy of the canvas rectangle is the area
    // corner drags are limited to; other code asks the host afresh.
    resizeArea_ = host_->CanvasRect();
    trail_[0] = std::make_unique<RPathOutline>(4, 2);
    trail_[1] = std::make_unique<RPathOutline>(12, 2);
    trail_[2] = std::make_unique<RPathOutline>(12, 2);
    body_.frame = this;
    // The loop numbers double as ECorner values: handles_ is filled by number here and cast back
    // to ECorner when a handle is placed. The body's Part keeps kNoCorner, which is how the sprite
    // callbacks tell it apart.
    for (int16_t c = 0; c < 4; ++c) {
        handles_[c].frame = this;
        handles_[c].corner = c;
    }
}

REditFrame::~REditFrame() {
    // The hot-spot list is still called here, so it must outlive the frame or be unset through
    // SetHotSpotList before.
    RemoveHotSpots();
    ReleaseParts();
}

void REditFrame::ReleaseParts() {
    ReleaseOwnedSprite(&body_.sprite);
    for (Part& h : handles_) ReleaseOwnedSprite(&h.sprite);
    releaseButtons();
}

void REditFrame::releaseButtons() {
    // Both rows decay to plain pointers in this list, so the entry count is picked by comparing
    // the pointer. Clearing each entry lets makeButton fill it again later.
    for (Button* row : {bottom_, top_})
        for (int i = 0; i < (row == bottom_ ? kBottomButtons : kTopButtons); ++i) {
            Button& b = row[i];
            if (b.item && hotSpots_) hotSpots_->RemoveItem(b.item);
            b.item = nullptr;
            ReleaseOwnedSprite(&b.sprite);
            b.image = 0;
        }
}

void REditFrame::Attach(RPageObject* object) {
    object_ = object;
    lastDrawn_ = {};
    pressPoint_ = 0;
    resizing_ = 0;
    // A rectangle set before Attach is kept; the object's bounds serve only when there is none.
    if (rectIsEmpty(frameRect_) && object) frameRect_ = object->GetBounds();
    createParts();
    CreateButtons();
    // The buttons were made at provisional origins, because a row is measured from the buttons
    // that exist so far. Only now, with all of them made, can they be placed, and the hot spots
    // have to wait for those final bounds.
    PlaceParts();
    BuildHotSpots();
    Register(kInputMouseButtons);
}

int16_t REditFrame::MouseDown(int16_t, int32_t, int16_t, int32_t) {
    host_->TellApplication(msg::kPressBegins, 0);
    return 0;
}

int16_t REditFrame::MouseUp(int16_t, int32_t) {
    host_->TellApplication(msg::kPressEnds, 0);
    // When the pressed picture stands at entry 1, the picture it replaced waits at entry 3. The
    // swap brings that one back and hides the pressed one again.
    if (top_[1].image == EditFrameImages::kPathPressed && top_[3].sprite) SwapTopButtons(1, 3);
    return 0;
}

// Each part is made only if it is missing, so attaching again keeps the existing sprites.
void REditFrame::createParts() {
    if (vdAnimFindSlot(EditFrameImages::kAnimation) < 0)
        vdAnimLoad(EditFrameImages::kAnimation, -1, 0, true, -1);
    const dcRect c = host_->CanvasRect();
    for (auto& t : trail_)
        if (!t->Sprite())
            t->CreateSprite(PackPoint(c.left, c.top), PackPoint(c.right, c.bottom),
                            kPathTrailFlags);
    if (!body_.sprite) body_.sprite = CreateOwnedSprite(kEditFrameBodyFlags, &body_);
    // The handles' pictures carry their registration: each is drawn centred
    // on the sprite's origin, its corner.
    const dcRect r = GetFrameRect();
    for (Part& h : handles_) {
        if (h.sprite) continue;
        const dcPoint at = FrameCorner(r, ECorner(h.corner));
        const int16_t id = voCreate(kEditFrameHandleFlags, handleImage(ECorner(h.corner)), &at);
        // An id of 0 or less means no sprite was made. The handle then stays null, and placing and
        // showing handles skip it.
        h.sprite = id > 0 ? voFindById(id) : nullptr;
        if (h.sprite) h.sprite->origin = at;
    }
}

void REditFrame::MoveTo() {
    PlaceParts();
}

// ---- hot spots ------------------------------------------------------------------------------

RHotSpotItem* REditFrame::addHotSpot(dcRect r, int32_t hover, int32_t pressed) {
    // Clips the local copy of the rectangle to the canvas. A part wholly outside gets no item, so
    // callers must accept null. hotSpots_ is not tested here; BuildHotSpots does that before any
    // item is made.
    if (!rectSect(r, host_->CanvasRect())) return nullptr;
    HSInfo info(true);
    info.kind = 5;
    info.rect = r;
    info.hoverCursor = int16_t(hover);
    info.pressedCursor = int16_t(pressed);
    return hotSpots_->NewItem(info, true);
}

// The old item pointers are overwritten, so RemoveHotSpots has to run first, or the earlier items
// would stay on the list with nothing left to remove them by.
void REditFrame::BuildButtonHotSpots() {
    for (int i = 0; i < kBottomButtons; ++i)
        if (IsBottomButtonShown(i))
            bottom_[i].item =
                addHotSpot(BottomButtonBounds(i), kButtonCursor, kButtonPressedCursor);
    for (int i = 0; i < kTopButtons; ++i)
        if (IsTopButtonShown(i))
            top_[i].item = addHotSpot(TopButtonBounds(i), kButtonCursor, kButtonPressedCursor);
}

void REditFrame::BuildHotSpots() {
    // Comes before the test for a list, so stale item pointers are cleared even when there is no
    // list to build on.
    RemoveHotSpots();
    if (!hotSpots_) return;
    BuildButtonHotSpots();
    for (ECorner c : {kTopLeftCorner, kBottomLeftCorner, kTopRightCorner, kBottomRightCorner})
        partHotSpots_[c] = addHotSpot(GetHandleBoundsOf(c));
    const dcRect b = bodyBounds_;
    partHotSpots_[4] = addHotSpot(
        {int16_t(b.left + 1), int16_t(b.top + 1), int16_t(b.right - 1), int16_t(b.bottom - 1)},
        bodyHover_, bodyPressed_);
}

void REditFrame::SetBodyCursors(int32_t hover, int32_t pressed) {
    bodyHover_ = hover;
    bodyPressed_ = pressed;
    // During a drag the hot spots are gone and only the cursors are stored; the rebuild at the end
    // of the drag picks them up.
    if (partHotSpots_[4]) BuildHotSpots();
}

void REditFrame::RemoveHotSpots() {
    auto remove = [this](RHotSpotItem*& item) {
        if (item && hotSpots_) hotSpots_->RemoveItem(item);
        item = nullptr;
    };
    // Goes through the hidden alternates too, because a swap can carry an item into a hidden
    // entry.
    for (RHotSpotItem*& item : partHotSpots_) remove(item);
    for (Button& b : bottom_) remove(b.item);
    for (Button& b : top_) remove(b.item);
}

// Parts outside the canvas and hidden buttons have no item and do not count. A frame wholly on the
// canvas with five bottom and two top buttons shown gives 5 + 5 + 2 = 12.
size_t REditFrame::HotSpotCount() const {
    size_t n = 0;
    for (const RHotSpotItem* item : partHotSpots_) n += item ? 1 : 0;
    for (const Button& b : bottom_) n += b.item ? 1 : 0;
    for (const Button& b : top_) n += b.item ? 1 : 0;
    return n;
}

// ---- layout ---------------------------------------------------------------------------------

dcRect REditFrame::GetHandleBoundsOf(ECorner corner) const {
    // GetFrameRect is virtual and not const, hence the cast in this const method.
    return handleSquare(FrameCorner(const_cast<REditFrame*>(this)->GetFrameRect(), corner));
}

void REditFrame::PlaceParts() {
    placeParts(nullptr);
}

void REditFrame::followObject(memObject* dirty) {
    // During a move bodyBounds_ runs ahead of the object, and during a resize the handles sit on
    // the rubber band. Following the object then would pull the parts back under the pointer.
    if (moving_ || resizing_ || !object_) return;
    // Equal rectangles mean the parts are already in place. placeParts makes them equal, so one
    // change of the object is followed once and not on every stage step.
    if (GetFrameRect() == bodyBounds_) return;
    placeParts(dirty);
    BuildHotSpots();
}

// Without a dirty region the areas are invalidated on the stage.
void REditFrame::placeParts(memObject* dirty) {
    auto repaint = [&](dcRect area) {
        if (!rectSect(area, host_->CanvasRect())) return;
        if (dirty) {
            vdDirtyAddRect(dirty, area);
        } else {
            vdInvalidateRect(area);
        }
    };
    const dcRect r = GetFrameRect();
    // The old areas have to be repainted before setBodyBounds and lastDrawn_ forget them. Both are
    // needed, since after a corner drag lastDrawn_ holds the last rubber band while bodyBounds_
    // still holds the old frame. Growing by a whole handle covers the squares that stick out of
    // the corners.
    repaint(GrownRect(lastDrawn_, kHandleSize));
    repaint(GrownRect(bodyBounds_, kHandleSize));
    placeHandles(r);
    setBodyBounds(r);
    lastDrawn_ = r;
    repaint(GrownRect(r, kHandleSize));
    for (auto& t : trail_) t->SetOrigin(vdRectCentre(r));
    // buttonBounds reads the sprites' origins, so this pass covers the places the buttons leave
    // and the same pass after the placing covers those they reach.
    for (Button& b : bottom_) repaint(buttonBounds(b, ImageRect(b.image)));
    for (Button& b : top_) repaint(buttonBounds(b, ImageRect(b.image)));
    PlaceBottomButtons();
    placeTopButtons();
    for (Button& b : bottom_) repaint(buttonBounds(b, ImageRect(b.image)));
    for (Button& b : top_) repaint(buttonBounds(b, ImageRect(b.image)));
}

void REditFrame::ShowPathTrail(const std::vector<RPathPoint>* path, RPathPoint start,
                               const RPathPoint* end) {
    // A dot is a path of one point. These vectors end with the call, so SetPath has to copy what
    // it is given. Without a path the dots are cleared as well, whatever start and end hold.
    const std::vector<RPathPoint> startDot{start};
    const std::vector<RPathPoint> endDot = end ? std::vector<RPathPoint>{*end}
                                               : std::vector<RPathPoint>{};
    trail_[0]->SetPath(path);
    trail_[1]->SetPath(path ? &startDot : nullptr);
    trail_[2]->SetPath(path && end ? &endDot : nullptr);
    for (auto& t : trail_) t->SetOrigin(vdRectCentre(GetFrameRect()));
}

void REditFrame::setBodyBounds(const dcRect& r) {
    // Kept even when there is no body sprite, because hit tests, hot spots and moves read
    // bodyBounds_ and not the sprite.
    bodyBounds_ = r;
    if (!body_.sprite) return;
    body_.sprite->bounds = r;
    body_.sprite->origin = {r.left, r.top};
    body_.sprite->needsDrawing = 1;
}

dcRect REditFrame::GetBodyBounds() const {
    return bodyBounds_;
}

// ---- buttons --------------------------------------------------------------------------------

dcRect REditFrame::ImageRect(int16_t image) const {
    dcRect r{};
    if (vdGetImageRects(image, &r, 1) <= 0) return {};
    // An image measured at 95, 90 to 105, 110 becomes -5, -10 to 5, 10 about its origin.
    // buttonBounds adds the sprite's origin to that, so at (200, 300) the button covers 195, 290
    // to 205, 310.
    const dcPoint a = EditFrameImages::kAnchor;
    return {int16_t(r.left - a.x), int16_t(r.top - a.y), int16_t(r.right - a.x),
            int16_t(r.bottom - a.y)};
}

dcRect REditFrame::buttonBounds(const Button& b, dcRect image) {
    if (!b.sprite) return {};
    return {int16_t(b.sprite->origin.x + image.left), int16_t(b.sprite->origin.y + image.top),
            int16_t(b.sprite->origin.x + image.right), int16_t(b.sprite->origin.y + image.bottom)};
}

dcRect REditFrame::BottomButtonBounds(int entry) const {
    return buttonBounds(bottom_[entry], ImageRect(bottom_[entry].image));
}

dcRect REditFrame::TopButtonBounds(int entry) const {
    return buttonBounds(top_[entry], ImageRect(top_[entry].image));
}

bool REditFrame::IsBottomButtonShown(int entry) const {
    return bottom_[entry].sprite && !bottom_[entry].sprite->hidden;
}

bool REditFrame::IsTopButtonShown(int entry) const {
    return top_[entry].sprite && !top_[entry].sprite->hidden;
}

void REditFrame::makeButton(Button& b, int16_t image, const dcRect& row, bool hidden) {
    // An existing button keeps its sprite and image, even when another image is asked for.
    if (b.sprite) return;
    const dcPoint at{row.left, row.top};
    const int16_t id = voCreate(kEditFrameButtonFlags, image, &at);
    b.sprite = id > 0 ? voFindById(id) : nullptr;
    // Set even when the sprite could not be made; the button still counts as not shown, because
    // that test looks at the sprite first.
    b.image = image;
    if (!b.sprite) return;
    b.sprite->origin = at;
    if (hidden) voHide(b.sprite, false, false);
}

void REditFrame::CreateBottomButton(int entry, int16_t image, bool hidden) {
    makeButton(bottom_[entry], image, GetBottomRowRect(), hidden);
}

void REditFrame::CreateTopButtons() {
    namespace img = EditFrameImages;
    const int16_t images[kTopButtons] = {img::kRecordPath, img::kPathOff, img::kPathOn,
                                         img::kPathPressed};
    const dcRect row = GetTopRowRect();
    // Entries 2 and 3 start hidden: they are the pictures SetPathAnimationEnabled and MouseUp swap
    // into entry 1.
    for (int i = 0; i < kTopButtons; ++i) makeButton(top_[i], images[i], row, i >= 2);
}

void REditFrame::ShowButtons(bool shown) {
    auto apply = [shown](vObject* sprite) {
        if (!sprite) return;
        if (shown) {
            voShow(sprite, false);
            sprite->needsDrawing = 1;
        } else {
            voHide(sprite, true, false);
        }
    };
    // The loops stop short of bottom entry 5 and top entries 2 and 3. Those alternates must stay
    // hidden, or showing the row would draw two pictures in one place.
    for (int i = 0; i < 5; ++i) apply(bottom_[i].sprite);
    for (int i = 0; i < 2; ++i) apply(top_[i].sprite);
}

namespace {

template <typename Button>
void swapButtons(Button* row, int count, int i, int j) {
    if (i >= count || j >= count || i < 0 || j < 0 || !row[i].sprite || !row[j].sprite) return;
    // The whole entry moves, its hot-spot item included: after swapping 0 and 5, the item made for
    // the old button 0 is held by entry 5 until the hot spots are rebuilt.
    std::swap(row[i], row[j]);
    voShow(row[i].sprite, false);
    row[i].sprite->needsDrawing = 1;
    voHide(row[j].sprite, true, false);
}

} // namespace

void REditFrame::SwapBottomButtons(int i, int j) {
    swapButtons(bottom_, kBottomButtons, i, j);
}

void REditFrame::SwapTopButtons(int i, int j) {
    swapButtons(top_, kTopButtons, i, j);
}

// The toggle shows the path's state both ways, so a path switched off in
// this frame shows the "off" picture again.
void REditFrame::SetPathAnimationEnabled(bool enabled) {
    if (!hasPathAnimation_) return;
    const int16_t shown = top_[1].image;
    // Swaps only when the picture contradicts the state. Enabled with kPathOff shown swaps,
    // enabled with kPathOn shown does nothing, and while the pressed picture is shown neither
    // state swaps.
    if (enabled ? shown == EditFrameImages::kPathOff : shown == EditFrameImages::kPathOn)
        SwapTopButtons(1, 2);
}

int REditFrame::HitBottomButton(dcPoint p) const {
    for (int i = 4; i >= 0; --i)
        if (IsBottomButtonShown(i) && rectContainsPoint(BottomButtonBounds(i), p)) return i;
    return -1;
}

int REditFrame::HitTopButton(dcPoint p) const {
    for (int i = 1; i >= 0; --i)
        if (IsTopButtonShown(i) && rectContainsPoint(TopButtonBounds(i), p)) return i;
    return -1;
}

// The base answers only for the path buttons; a press on the bottom row gives kButtonNone unless a
// subclass overrides this.
int16_t REditFrame::HitButton(dcPoint p) {
    return HitPathButtons(p);
}

int16_t REditFrame::HitPathButtons(dcPoint p) const {
    if (!pathButtons_) return kButtonNone;
    switch (HitTopButton(p)) {
    case 0: return kButtonRecordPath;
    case 1: return kButtonTogglePath;
    default: return kButtonNone;
    }
}

// playing_ is left as it is here and in StopPlaying. TogglePlaying and the drags branch on it, so
// an override that runs media has to keep it up to date.
void REditFrame::StartPlaying() {
    // The value carries the direction: 0 as playing starts, 1 as it stops.
    host_->TellApplication(msg::kCoachingOff, 0);
    host_->TellApplication(msg::kAutoHelpOff, 0);
    // The swap comes before the cursors change, because SetBodyCursors rebuilds the hot spots and
    // so gives the new entry 0 an item of its own.
    SwapBottomButtons(0, 5);
    SetBodyCursors(kButtonCursor, kButtonPressedCursor);
}

void REditFrame::StopPlaying() {
    SwapBottomButtons(0, 5);
    host_->TellApplication(msg::kCoachingOff, 1);
    host_->TellApplication(msg::kAutoHelpOff, 1);
    SetBodyCursors(kGrabCursor, kGrabbingCursor);
}

int16_t REditFrame::TogglePlaying() {
    if (playing_)
        StopPlaying();
    else
        StartPlaying();
    return kButtonPlayback;
}

void REditFrame::rowSize(const Button* buttons, std::initializer_list<int> entries,
                         int16_t* width, int16_t* height) const {
    *width = 0;
    *height = 0;
    // Images 20, 20 and 30 wide and 18, 18 and 24 high give a row 70 wide and 24 high. Entries
    // without a sprite add nothing, so an empty row measures 0 by 0.
    for (int i : entries) {
        if (!buttons[i].sprite) continue;
        const dcRect r = ImageRect(buttons[i].image);
        *width = int16_t(*width + (r.right - r.left));
        *height = std::max<int16_t>(*height, int16_t(r.bottom - r.top));
    }
}

dcRect REditFrame::GetBottomRowRect() {
    int16_t width = 0, height = 0;
    // Entry 5 is not measured, since it takes the place of entry 0 and would widen the row by a
    // button that is not seen beside it.
    switch (GetBottomButtonCount()) {
    case 3: rowSize(bottom_, {2, 1, 0}, &width, &height); break;
    default: rowSize(bottom_, {4, 3, 2, 1, 0}, &width, &height); break;
    }
    return BottomRowRect(GetFrameRect(), width, height, controls_ ? GetButtonSpacing() : 0);
}

dcRect REditFrame::GetTopRowRect() {
    int16_t width = 0, height = 0;
    rowSize(top_, {1, 0}, &width, &height);
    const dcRect first = top_[0].sprite ? ImageRect(top_[0].image) : dcRect{};
    return TopRowRect(GetFrameRect(), width, height, int16_t(first.bottom - first.top));
}

void REditFrame::PlaceBottomButtons() {
    const dcRect row = GetBottomRowRect();
    dcPoint a{}, b{};
    BottomRowOrigins(row, controls_ != 0, GetBottomButtonCount(), GetButtonSpacing(), &a, &b);
    // Entry 5 goes wherever entry 0 goes, so swapping play and pause does not shift the button.
    // Entries at the same origin are set apart only by the offsets their images carry.
    for (int i : {0, 1, 2, 5})
        if (bottom_[i].sprite) voMoveTo(bottom_[i].sprite, a);
    for (int i : {3, 4})
        if (bottom_[i].sprite) voMoveTo(bottom_[i].sprite, b);
}

void REditFrame::placeTopButtons() {
    const dcRect row = GetTopRowRect();
    // The hidden alternates are moved too, so a later swap shows them in the right place without a
    // new layout.
    for (Button& b : top_)
        if (b.sprite) voMoveTo(b.sprite, {row.left, row.top});
}

dcRect REditFrame::GetOuterBounds() {
    dcRect r = GrownRect(bodyBounds_, kHandleSize);
    rectUnion(r, GetTopRowRect());
    rectUnion(r, GetBottomRowRect());
    return r;
}

dcRect REditFrame::GetFitRect() {
    return FrameFitRect(host_->CanvasRect(), kHandleSize, kHandleSize);
}

dcRect REditFrame::GetHandleBounds() {
    return HandleSpan(host_->CanvasRect(), GetHandleBoundsOf(kTopLeftCorner),
                      GetHandleBoundsOf(kBottomRightCorner));
}

dcRect REditFrame::GetMoveLimits(const dcRect& r) {
    return FrameMoveLimits(host_->CanvasRect(), r);
}

ECorner REditFrame::HitHandle(dcPoint p) const {
    // The order matters only where handle squares overlap, on a very narrow or low frame.
    for (ECorner c : {kTopRightCorner, kBottomRightCorner, kTopLeftCorner, kBottomLeftCorner})
        if (rectContainsPoint(GetHandleBoundsOf(c), p)) return c;
    return kNoCorner;
}

bool REditFrame::OwnsSprite(const vObject* sprite) const {
    if (!sprite) return false;
    if (sprite == body_.sprite) return true;
    for (const Part& h : handles_)
        if (sprite == h.sprite) return true;
    for (const Button& b : bottom_)
        if (sprite == b.sprite) return true;
    for (const Button& b : top_)
        if (sprite == b.sprite) return true;
    for (const auto& t : trail_)
        if (t && sprite == t->Sprite()) return true;
    return false;
}

uint8_t REditFrame::HitType(dcPoint p) const {
    if (!rectContainsPoint(host_->CanvasRect(), p)) return 0;
    // With no sprite in front the tests below decide by geometry alone.
    if (const vObject* front =
            voHitTest(p, false, kPassThroughFlags, kPassThroughFlags, true, nullptr);
        front && !OwnsSprite(front))
        return 0;
    // Handles come before the body because each square lies partly inside it; tested the other way
    // round, the inner part of a handle would start a move.
    if (HitHandle(p) != kNoCorner) return kHandleTypeCode;
    if (HitBottomButton(p) >= 0 || HitTopButton(p) >= 0) return kButtonTypeCode;
    if (rectContainsPoint(bodyBounds_, p)) return kBodyTypeCode;
    return 0;
}

// ---- undo and drawing -----------------------------------------------------------------------

std::unique_ptr<EditFrameUndoRecord> REditFrame::NewFrameRecord(uint32_t action) {
    // Callers must accept null and go on without a record. They also have to ask before calling
    // ApplyRect, because Capture takes the object as it stands at this moment.
    if (host_->IsPlacingObject() || !object_) return nullptr;
    auto record = std::make_unique<EditFrameUndoRecord>(action);
    record->Capture(object_);
    return record;
}

void REditFrame::Invalidate(const dcRect& r) {
    dcRect area = r;
    if (rectSect(area, host_->CanvasRect())) vdInvalidateRect(area);
}

void REditFrame::DrawOutline() {
    const dcRect r = GetFrameRect();
    withPenAndClip(host_->CanvasRect(), [&] {
        dcSetPenSize(1);
        dcSetPenMode(0);
        dcSetPenColor(dcColorBlack);
        dcFrameRect(r, dcDashPatternA);
    });
}

void REditFrame::DrawMovingOutline(const dcRect& r) {
    withPenAndClip(host_->CanvasRect(), [&] { drawTwoTone(r); });
}

void REditFrame::drawBody() {
    // While the body or a corner is dragged the outline stays at the
    // object's place and the two-tone dash shows where it goes.
    DrawOutline();
    if (moving_) DrawMovingOutline(bodyBounds_);
    if (resizing_) DrawMovingOutline(GetRubberBand());
}

// While a corner is dragged every handle sits on its corner of the rubber
// band: the neighbours follow along one axis, the opposite one stays.
void REditFrame::placeHandles(const dcRect& r) {
    for (Part& h : handles_)
        if (h.sprite) voMoveTo(h.sprite, FrameCorner(r, ECorner(h.corner)));
}

void REditFrame::showHandles(bool shown) {
    for (Part& h : handles_) {
        if (!h.sprite) continue;
        if (shown) {
            voShow(h.sprite, false);
            h.sprite->needsDrawing = 1;
        } else {
            voHide(h.sprite, true, false);
        }
    }
}

void REditFrame::Part::StepSprite(vObject*, memObject* dirty) {
    // Only the body answers, so the object's place is checked once per stage step for the whole
    // frame.
    if (corner == kNoCorner) frame->followObject(dirty);
}

void REditFrame::Part::DrawSprite(vObject*) {
    if (corner == kNoCorner) frame->drawBody();
}

// ---- moving ---------------------------------------------------------------------------------

int16_t REditFrame::BeginMove(int32_t point) {
    const dcRect r = GetFrameRect();
    // Stopping can rebuild the hot spots through SetBodyCursors, so it has to come before
    // RemoveHotSpots below.
    if (playing_) StopPlaying();
    host_->SetCanvasHotSpotActive(false);
    if (auto record = NewFrameRecord(kMoveFrameAction)) host_->AddUndoRecord(std::move(record));
    moveLimits_ = GetMoveLimits(r);
    setBodyBounds(r);
    // Grown so that the first TrackMove also repaints where the handles were; they are hidden for
    // the rest of the move.
    lastDrawn_ = GrownRect(r, kHandleSize);
    host_->TellApplication(msg::kSuspendHelp, 0);
    RemoveHotSpots();
    showHandles(false);
    moving_ = 1;
    const dcPoint p = pointOf(point);
    // The distance from the frame's top-left to the pointer, kept so the body does not jump to the
    // pointer. A press at (130, 70) on a frame at (100, 50) gives (30, 20).
    grabOffset_ = {int16_t(p.x - r.left), int16_t(p.y - r.top)};
    return 1;
}

void REditFrame::TrackMove(int32_t point) {
    if (!moving_) return;
    const dcPoint p = pointOf(point);
    // With that offset a pointer at (140, 75) asks for a step of 140 - 30 - 100 = 10 across and 75
    // - 20 - 50 = 5 down. The target comes from the pointer itself and not from its last step, so
    // a body held at a limit meets the pointer again at the same grab point.
    const dcRect moved =
        KeepInside(bodyBounds_, p.x - grabOffset_.x - bodyBounds_.left,
                   p.y - grabOffset_.y - bodyBounds_.top, moveLimits_);
    if (moved == bodyBounds_) return;
    dcRect changed = lastDrawn_;
    rectUnion(changed, moved);
    Invalidate(changed);
    setBodyBounds(moved);
    lastDrawn_ = moved;
}

void REditFrame::EndMove(int32_t point) {
    if (!moving_) return;
    // Has to run while moving_ is still set, or the release point would be ignored.
    TrackMove(point);
    // Taken before ApplyRect, after which GetFrameRect answers the new place.
    const dcRect old = GrownRect(GetFrameRect(), kHandleSize);
    moving_ = 0;
    if (!(bodyBounds_ == GetFrameRect())) {
        ApplyRect(bodyBounds_);
        Invalidate(old);
    }
    showHandles(true);
    // Reads GetFrameRect again, so the parts land where the object really is, even if ApplyRect
    // did not take the dragged rectangle exactly.
    PlaceParts();
    BuildHotSpots();
    host_->TellApplication(msg::kResumeHelp, 0);
    host_->SetCanvasHotSpotActive(true);
}

bool REditFrame::Nudge(int16_t key, uint8_t modifiers) {
    if (modifiers != 0 && modifiers != kFrameControlKey) return false;
    if (key < 37 || key > 40) return false;
    const dcRect limits = GetMoveLimits(GetFrameRect());
    const dcRect b = GetFrameRect();
    const dcPoint d = NudgeMove(key, modifiers == kFrameControlKey ? 10 : 1, b, limits);
    // Plays a whole drag from the frame's own top-left, so the grab offset is (0, 0) and the end
    // point is the new corner. A step of (10, 0) from (100, 50) ends at (110, 50). Undo,
    // repainting and the help messages thus work as in a drag by pointer.
    BeginMove(PackPoint(b.left, b.top));
    EndMove(PackPoint(int16_t(b.left + d.x), int16_t(b.top + d.y)));
    return d.x != 0 || d.y != 0;
}

// ---- resizing -------------------------------------------------------------------------------

int16_t REditFrame::BeginResize(int32_t point) {
    if (playing_) StopPlaying();
    host_->SetCanvasHotSpotActive(false);
    pressPoint_ = point;
    const dcPoint p = pointOf(point);
    // The handles are tested in the order top-left, bottom-left, top-right,
    // bottom-right.
    grabbedCorner_ = kNoCorner;
    for (ECorner c : {kTopLeftCorner, kBottomLeftCorner, kTopRightCorner, kBottomRightCorner})
        if (rectContainsPoint(GetHandleBoundsOf(c), p)) {
            grabbedCorner_ = c;
            break;
        }
    host_->TellApplication(msg::kSuspendHelp, 0);
    host_->TellApplication(msg::kExtendedHelp, 0);
    host_->TellModule(msg::kCornerDragBegins);
    RemoveHotSpots();
    // By now the messages are sent and the hot spots removed, so EndResize must follow even after
    // an answer of 0; it sends the closing messages and rebuilds the hot spots.
    if (grabbedCorner_ == kNoCorner) return 0;
    const dcRect r = GetFrameRect();
    if (auto record = NewFrameRecord(kResizeFrameAction)) host_->AddUndoRecord(std::move(record));
    lastDrawn_ = r;
    rectUnion(lastDrawn_, GetHandleBoundsOf(grabbedCorner_));
    ShowButtons(false);
    grabStart_ = FrameCorner(r, grabbedCorner_);
    cornerAt_ = grabStart_;
    // Keeps the corner from jumping to the pointer: a corner at (200, 150) pressed at (203, 148)
    // gives (3, -2), and a pointer at (213, 148) then puts it at (210, 150).
    grabOffset_ = {int16_t(p.x - grabStart_.x), int16_t(p.y - grabStart_.y)};
    dcRect inside = r;
    rectSect(inside, host_->CanvasRect());
    // The limits are worked out once from the part of the frame on the canvas and the minimum
    // size; TrackResize only holds the corner to them.
    cornerLimits_ =
        CornerDragLimits(grabbedCorner_, inside, resizeArea_, MinimumWidth(), MinimumHeight());
    resizing_ = 1;
    return 1;
}

dcRect REditFrame::GetRubberBand() const {
    return FrameWithCorner(const_cast<REditFrame*>(this)->GetFrameRect(), grabbedCorner_,
                           cornerAt_);
}

void REditFrame::TrackResize(int32_t point) {
    if (!resizing_) return;
    const dcPoint p = pointOf(point);
    dcPoint c = ClampPoint({int16_t(p.x - grabOffset_.x), int16_t(p.y - grabOffset_.y)},
                           cornerLimits_);
    // Shift is read at each step, so it can be pressed or let go in mid-drag. The proportions come
    // from GetFrameRect, which keeps the starting size until the drag ends, so they do not drift
    // from step to step.
    if (host_->Modifiers() & kFrameShiftKey) {
        const dcRect r = GetFrameRect();
        c = ProportionalCorner(grabbedCorner_, grabStart_, int16_t(r.right - r.left),
                               int16_t(r.bottom - r.top), c, cornerLimits_);
    }
    if (c.x == cornerAt_.x && c.y == cornerAt_.y) return;
    // Grown on both sides of the change because the handles stay visible and travel with the band.
    dcRect changed = GrownRect(lastDrawn_, kHandleSize);
    cornerAt_ = c;
    const dcRect band = GetRubberBand();
    rectUnion(changed, GrownRect(band, kHandleSize));
    Invalidate(changed);
    lastDrawn_ = band;
    placeHandles(band);
    if (body_.sprite) body_.sprite->needsDrawing = 1;
}

int16_t REditFrame::EndResize(int32_t point) {
    host_->SetCanvasHotSpotActive(true);
    if (!resizing_) {
        endCornerDrag(false);
        return 0;
    }
    TrackResize(point);
    // A release exactly on the press point applies nothing, even if the limits or shift had placed
    // the corner elsewhere.
    endCornerDrag(point != pressPoint_);
    return 1;
}

void REditFrame::endCornerDrag(bool apply) {
    // Must be read before ApplyRect and before the corner is forgotten, as it is built from both.
    // When no corner was grabbed the band is not used.
    const dcRect band = GetRubberBand();
    const bool wasResizing = resizing_ != 0;
    resizing_ = 0;
    if (wasResizing && apply && !(band == GetFrameRect())) {
        // Repaints the old frame while GetFrameRect still gives it; the last rubber band is
        // repainted separately below.
        Invalidate(GrownRect(GetFrameRect(), kHandleSize));
        ApplyRect(band);
    }
    Invalidate(GrownRect(lastDrawn_, kHandleSize));
    // Hidden buttons get no hot spots, so the row has to be visible again before BuildHotSpots
    // runs.
    ShowButtons(true);
    PlaceParts();
    BuildHotSpots();
    grabbedCorner_ = kNoCorner;
    host_->TellApplication(msg::kExtendedHelp, 1);
    host_->TellApplication(msg::kResumeHelp, 0);
    host_->TellModule(msg::kCornerDragEnds);
}

// ---- fitting --------------------------------------------------------------------------------

// A movie first goes just above the background, which is part of the same
// "pFit" step.
int16_t REditFrame::FitToCanvas() {
    const dcRect f = GetFitRect();
    std::unique_ptr<CompositeUndoRecord> composite;
    RPageData* page = host_->CurrentPageData();
    if (object_ && page && object_->GetResourceType() == kMoviePageObjectType) {
        // Read before the object is moved in the page, so the undo record holds the state from
        // before the step.
        const int16_t changed = object_->IsChanged();
        const int16_t previous = page->MoveObjectToIndex(object_, 1);
        composite = std::make_unique<CompositeUndoRecord>();
        composite->SetActionName(kFitFrameAction);
        composite->AddRecord(std::make_unique<MovieUndoRecord>(object_, previous, changed));
    }
    // Both are compared because the parts can lag behind an object moved by other means. A movie's
    // new place in the stack is still recorded here, though the answer is 0.
    if (f == bodyBounds_ && f == GetFrameRect()) {
        if (composite) host_->AddUndoRecord(std::move(composite));
        return 0;
    }
    if (auto record = NewFrameRecord(kFitFrameAction)) {
        // A movie's composite is reused, so undoing once takes back both its place in the stack
        // and its size.
        if (!composite) {
            composite = std::make_unique<CompositeUndoRecord>();
            composite->SetActionName(kFitFrameAction);
        }
        composite->AddRecord(std::move(record));
    }
    if (composite) host_->AddUndoRecord(std::move(composite));
    // Comes after NewFrameRecord has captured the old rectangle.
    ApplyRect(f);
    PlaceParts();
    BuildHotSpots();
    Invalidate(host_->CanvasRect());
    return 1;
}

} // namespace Pictorion
