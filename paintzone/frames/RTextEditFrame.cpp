/*
 * Keeps a frame, a text object and its editor in step: the text's rectangle is the source, and the
 * frame's is derived from it by adding the strip's height. Attaching activates the editor, makes
 * the strip and buttons and puts the text in front. A move lets the base carry the frame and then
 * refreshes everything that hangs on its position, while a corner drag bypasses the base's
 * rectangle and goes through relayout, which accepts or undoes the new size. Stage objects and hot
 * spots are made here and given back in the destructor.
 */
#include "paintzone/frames/RTextEditFrame.h"

#include "documents/pages/RPageData.h"
#include "documents/pages/RTextPageObject.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcText.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "painting/tools/ToolServices.h"
#include "paintzone/frames/EditFrameHost.h"
#include "platform/toolbox/System.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"
#include "vdriver/sound/vdSound.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>

namespace Pictorion {

namespace {

constexpr uint32_t kStripFlags = 0x80200E;
const dcColor kStripColor = dcColorFromRGB(80, 0, 255);

dcRect unionOf(dcRect a, const dcRect& b) {
    rectUnion(a, b);
    return a;
}

bool insideRect(const dcRect& inner, const dcRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

RTextEditFrame::RTextEditFrame(REditFrameHost* host, RHotSpotList* hotSpots, CListener* maker,
                               bool pathButtons)
    : REditFrame(host), list_(hotSpots), maker_(maker), pathButtons_(pathButtons ? 1 : 0) {
    // A dragged corner cannot take the text's top into the canvas's top 10
    // pixels, where the strip goes.
    resizeArea_.top = int16_t(resizeArea_.top + kStripHeight);
}

// The strip stops drawing first, and the frame's rectangle is read while the text is still
// attached, so that the area can be repainted after the editor goes inactive.
RTextEditFrame::~RTextEditFrame() {
    outlineOwn_ = 0;
    const dcRect r = text_ ? GetFrameRect() : dcRect{};
    activateEditor(false);
    invalidateInCanvas(r);
    if (RTextFrameEditor* e = frameEditor()) e->SetActivationMark();
    RemoveTextHotSpot();
    ReleaseOwnedSprite(&strip_);
    releaseButtons();
}

RPageTextEditor* RTextEditFrame::GetEditor() const {
    return text_ ? text_->GetEditor() : nullptr;
}

// Null when there is no text or its editor is of another kind; callers then skip activation, and
// GetTextEndPoint counts a height of 0.
RTextFrameEditor* RTextEditFrame::frameEditor() const {
    return dynamic_cast<RTextFrameEditor*>(GetEditor());
}

void RTextEditFrame::activateEditor(bool on) {
    RTextFrameEditor* e = frameEditor();
    if (!e) return;
    if (on) {
        e->Activate();
    } else {
        e->Deactivate();
    }
}

// The editor's view rectangle wins over the object's bounds; without a text the result is a
// default rectangle.
dcRect RTextEditFrame::textRect() const {
    RPageTextEditor* e = GetEditor();
    return e ? e->GetViewRect() : (text_ ? text_->GetBounds() : dcRect{});
}

// The object's rectangle always equals the text's; the object passes it on
// to its editor.
void RTextEditFrame::setTextRect(const dcRect& r) {
    if (!text_) return;
    text_->SetBounds(r);
    // Set directly only when the editor did not already end up with the rectangle through the
    // object, which spares a second layout.
    if (RPageTextEditor* e = GetEditor(); e && !(e->GetViewRect() == r)) e->SetViewRect(r, true);
}

// A refusal returns before any member changes, so a text attached earlier stays. text_ is set
// before the base attaches because the overrides of GetFrameRect and BuildHotSpots read it. The
// strip is made once and kept if the frame attaches again.
int16_t RTextEditFrame::AttachText(RTextPageObject* text, bool titleStrip) {
    if (!text || !text->GetEditor()) return 1;
    text_ = text;
    activateEditor(true);
    titleStrip_ = titleStrip ? 1 : 0;
    frameRect_ = {};
    REditFrame::Attach(text);
    if (titleStrip_ && !strip_) {
        strip_ = CreateOwnedSprite(kStripFlags, this);
        if (strip_) strip_->bounds = GetFrameRect();
    }
    createButtons();
    bringTextToFront();
    updateClickRect(true);
    return 0;
}

void RTextEditFrame::Attach(RPageObject* object) {
    if (AttachText(dynamic_cast<RTextPageObject*>(object), titleStrip_ != 0) != 0) return;
    invalidateInCanvas(GetOuterBounds());
    vdScreenUpdate(true);
}

// ---- the frame rectangle --------------------------------------------------------------------

dcRect RTextEditFrame::GetFrameRect() {
    dcRect r = textRect();
    if (titleStrip_) r.top = int16_t(r.top - kStripHeight);
    frameRect_ = r;
    return r;
}

void RTextEditFrame::ApplyRect(const dcRect& r) {
    // EndResize sets this flag while the base finishes a drag, so that relayout alone decides the
    // text's new rectangle.
    if (suppressApply_) return;
    dcRect t = r;
    if (titleStrip_) t.top = int16_t(t.top + kStripHeight);
    setTextRect(t);
    frameRect_ = r;
}

dcRect RTextEditFrame::GetMoveLimits(const dcRect& r) {
    dcRect limits = REditFrame::GetMoveLimits(r);
    limits.top = titleStrip_ ? host_->CanvasRect().top : int16_t(limits.top + kStripHeight);
    limits.bottom = int16_t(limits.bottom - kStripHeight);
    return limits;
}

// A handle 16 pixels wide and high gives margins of 17 by 17. A handle without width or height
// counts as missing and gives 26 each way.
dcPoint RTextEditFrame::GetTextMargins() {
    const dcRect h = GetHandleBoundsOf(kBottomRightCorner);
    const int16_t w = int16_t(h.right - h.left + 1), ht = int16_t(h.bottom - h.top + 1);
    if (h.right - h.left == 0 || h.bottom - h.top == 0) return {26, 26};
    return {w, ht};
}

dcPoint RTextEditFrame::GetTextEndPoint(const dcRect& r) {
    RTextFrameEditor* e = frameEditor();
    const int16_t height = e ? e->TextHeight(r) : 0;
    return {int16_t(r.left + 1), int16_t(r.top + height)};
}

// The trial font is current only while the height is measured. The previous font is put back
// before the trial one is disposed of, so that a disposed font never stays current; if it cannot
// be made current it is disposed of at once.
bool RTextEditFrame::TextFitsWithFont(const RTextObjectStyle& style) {
    if (!GetEditor()) return false;
    const uint32_t font = dcNewFont(style.fontName[0] ? style.fontName : nullptr, style.size,
                                    int16_t(style.flags & (dcStyleBold | dcStyleItalic)));
    if (font == 0) return false;
    const int32_t previous = dcSetFont(font);
    if (previous < 0) {
        dcDisposeFont(font);
        return false;
    }
    RTextFrameEditor* e = frameEditor();
    const dcRect click = e ? e->GetBoundsRect() : textRect();
    const dcPoint end = GetTextEndPoint(click);
    dcSetFont(uint32_t(previous));
    dcDisposeFont(font);
    return rectContainsPoint(click, end);
}

// ---- moving ---------------------------------------------------------------------------------

int16_t RTextEditFrame::BeginMove(int32_t point) {
    // The editor and the text's hot spot go quiet before the base starts the drag. EndMove
    // activates the editor again and replaces the hot spot with a new one at the new place.
    activateEditor(false);
    host_->TellModule(kTextMoveBegins);
    if (textItem_) textItem_->Deactivate();
    return REditFrame::BeginMove(point);
}

void RTextEditFrame::EndMove(int32_t point) {
    if (!IsMoving()) return;
    // Taken before the base moves the text, since GetFrameRect answers the new place afterwards
    // and the old one could no longer be repainted.
    const dcRect old = oldArea();
    REditFrame::EndMove(point);
    activateEditor(true);
    invalidateInCanvas(old);
    invalidateInCanvas(GetFrameRect());
    updateClickRect(true);
    bringTextToFront();
    if (strip_) strip_->needsDrawing = 1;
    placeButtons();
    // The beginning of a move is told for every frame, its end only for a frame made by the text
    // panel.
    if (textPanel_) host_->TellModule(kTextMoveEnds);
    UpdateHotSpotBounds();
}

// ---- resizing -------------------------------------------------------------------------------

int16_t RTextEditFrame::BeginResize(int32_t point) {
    if (textItem_) textItem_->Deactivate();
    return REditFrame::BeginResize(point);
}

// The corner, the rubber band and the text's rectangle are read before the base ends the drag, and
// are then handed to relayout. The last of them is what a refused size goes back to.
int16_t RTextEditFrame::EndResize(int32_t point) {
    if (!IsResizing()) return REditFrame::EndResize(point);
    TrackResize(point);
    const ECorner corner = GetGrabbedCorner();
    const dcRect band = GetRubberBand();
    const dcPoint at = FrameCorner(band, corner);
    const dcRect before = textRect();
    // The base ends the drag; the text takes its new rectangle here, moved
    // or not.
    suppressApply_ = 1;
    REditFrame::EndResize(point);
    suppressApply_ = 0;
    relayout(corner, at, before);
    return 1;
}

// Moves the two sides that meet at the dragged corner and leaves the opposite two as they were.
// The new rectangle is tried on the text, then either laid out or undone with the refusal sound.
// Hot spots, parts and buttons are placed again in both cases, because the text's rectangle was
// touched either way.
void RTextEditFrame::relayout(ECorner corner, dcPoint at, const dcRect& before) {
    RPageTextEditor* editor = GetEditor();
    if (!editor) return;
    const dcRect old = oldArea();
    // The corner belongs to the frame, the text starts below the strip: a corner dropped at y 50
    // gives a text top of 60 with the strip and 50 without.
    const int16_t top = int16_t(at.y + (titleStrip_ ? kStripHeight : 0));
    dcRect n = before;
    switch (corner) {
    case kBottomRightCorner:
        n.right = at.x;
        n.bottom = at.y;
        break;
    case kTopRightCorner:
        n.right = at.x;
        n.top = top;
        break;
    case kTopLeftCorner:
        n.left = at.x;
        n.top = top;
        break;
    case kBottomLeftCorner:
        n.left = at.x;
        n.bottom = at.y;
        break;
    default:
        break;
    }
    text_->SetBounds(n);
    const dcPoint margins = GetTextMargins();
    const dcRect canvas = host_->CanvasRect();
    const int limit = canvas.right - canvas.left - 2 * margins.x;
    // The end point lies one pixel right of the left side, so a corner dragged across to the other
    // side fails the test below. Its height may pass the bottom by one pixel: a text from 100 to
    // 140 may end at 141, not at 142.
    const dcPoint end = GetTextEndPoint(n);
    const bool fits = n.right - n.left < limit && n.bottom - n.top < limit && end.x >= n.left &&
                      end.x <= n.right && end.y >= n.top && end.y <= n.bottom + 1;
    if (fits) {
        // Widened and back, so that the text is laid out anew.
        editor->SetViewRect({n.left, n.top, int16_t(n.right + 1), n.bottom}, true);
        editor->SetViewRect(n, true);
        PlaceParts();
        invalidateInCanvas(unionOf(GetFrameRect(), old));
        updateClickRect(false);
    } else {
        setTextRect(before);
        AfterAttach();
        // The refused rectangle was never accepted, yet its surroundings are repainted together
        // with the restored frame, to clear whatever was shown there.
        const dcRect grownN{int16_t(n.left - margins.x), int16_t(n.top - margins.y - 30),
                            int16_t(n.right + margins.x), int16_t(n.bottom + margins.y + 30)};
        invalidateInCanvas(unionOf(grownN, GetFrameRect()));
        refuse();
    }
    BuildHotSpots();
    PlaceParts();
    placeButtons();
    if (strip_) strip_->needsDrawing = 1;
    activateEditor(true);
}

void RTextEditFrame::refuse() {
    if (ToolSoundSetting() == RToolSoundSetting::On) {
        vdSoundPlay(kRefusalSound, 0, false, nullptr, nullptr, 0, nullptr, 0, nullptr);
    } else {
        plat::beep();
    }
}

// The layout comes first, because the parts, buttons, repainted area and hot spots are all derived
// from the rectangle the editor has afterwards.
void RTextEditFrame::AfterAttach() {
    if (RPageTextEditor* e = GetEditor()) e->UpdateLayout();
    PlaceParts();
    placeButtons();
    const dcPoint margins = GetTextMargins();
    const dcRect r = GetFrameRect();
    invalidateInCanvas({int16_t(r.left - margins.x), int16_t(r.top - margins.y),
                        int16_t(r.right + margins.x), int16_t(r.bottom + margins.y)});
    UpdateHotSpotBounds();
}

// Two opposite handles are enough to widen the rectangle on all four sides.
dcRect RTextEditFrame::oldArea() {
    dcRect r = GetFrameRect();
    rectUnion(r, GetHandleBoundsOf(kTopRightCorner));
    rectUnion(r, GetHandleBoundsOf(kBottomLeftCorner));
    return r;
}

// Takes a copy because rectSect clips it in place; a rectangle wholly outside the canvas repaints
// nothing.
void RTextEditFrame::invalidateInCanvas(dcRect r) {
    if (rectSect(r, host_->CanvasRect())) vdInvalidateRect(r);
}

// Lets a press below a short text still reach the editor. With a canvas bottom of 480 and a margin
// of 26 the line is 454, so a text ending at 200 gets a click rectangle down to 454, while its
// view rectangle stays as it is.
void RTextEditFrame::updateClickRect(bool whenAbove) {
    RPageTextEditor* e = GetEditor();
    if (!e) return;
    dcRect click = textRect();
    const dcRect canvas = host_->CanvasRect();
    const int16_t line = int16_t(canvas.bottom - GetTextMargins().y);
    if (insideRect(GetFrameRect(), canvas) || (whenAbove && click.bottom < line))
        click.bottom = line;
    e->SetBoundsRect(click);
}

// ---- hot spots ------------------------------------------------------------------------------

// The text's item is made again after the base's, so that it lies in front
// of the body's.
void RTextEditFrame::BuildHotSpots() {
    REditFrame::BuildHotSpots();
    RemoveTextHotSpot();
    if (!list_ || !text_) return;
    HSInfo info(true);
    info.kind = 5;
    info.rect = textRect();
    // The part of the text outside the canvas gets no hot spot.
    rectSect(info.rect, host_->CanvasRect());
    info.hoverCursor = titleStrip_ ? kTextCursor : kGrabCursor;
    info.pressedCursor = titleStrip_ ? kTextCursor : kGrabbingCursor;
    textItem_ = list_->NewItem(info, true);
    if (textItem_) textItem_->SetTarget(maker_);
}

// Clearing the pointer lets the destructor and each rebuild call this whether or not an item
// exists.
void RTextEditFrame::RemoveTextHotSpot() {
    if (textItem_ && list_) list_->RemoveItem(textItem_);
    textItem_ = nullptr;
}

void RTextEditFrame::UpdateHotSpotBounds() {
    BuildHotSpots();
}

// ---- the strip ------------------------------------------------------------------------------

void RTextEditFrame::StepSprite(vObject* sprite, memObject*) {
    // The strip's sprite covers the whole frame, not just the strip, and follows the text at each
    // step.
    if (sprite && text_) sprite->bounds = GetFrameRect();
}

// The strip is filled on the frame's top 10 pixels below the outline's top
// line; the base draws the dashed outline.
void RTextEditFrame::DrawSprite(vObject*) {
    vdState* state = vdGetState();
    if (!outlineOwn_ || !titleStrip_ || !text_ || !state) return;
    const dcRect canvas = host_->CanvasRect();
    const dcRect r = GetFrameRect();
    // A frame top of 90 fills the rows from 91 to 101, clipped to the canvas. Nothing is drawn
    // once the destructor has cleared outlineOwn_.
    dcRect strip{r.left, int16_t(r.top + 1), r.right, int16_t(r.top + 1 + kStripHeight)};
    if (!rectSect(strip, canvas)) return;
    dcPenState pen;
    dcGetPenState(&pen);
    dcFillRect(strip, kStripColor, 0);
    dcSetPenState(pen);
}

// With the strip the text is typed into: the editor's sprite goes in front
// of the body and of the strip over it, so that a press on the text reaches
// the text and not the frame.
void RTextEditFrame::bringTextToFront() {
    if (!titleStrip_) return;
    vObject* sprite = GetEditor() ? GetEditor()->GetSprite() : nullptr;
    vObject* behind = strip_ ? strip_ : bodySprite();
    if (sprite && behind) voMoveRelative(sprite, true, behind->id);
}

// The body's sprite is recognised by its flags and by bounds equal to the body's present ones, so
// it is found only while the sprite has been placed to match the frame. Null when none matches.
vObject* RTextEditFrame::bodySprite() const {
    const dcRect b = GetBodyBounds();
    for (vObject* o = vdGetFirstObject(); o; o = o->next)
        if (o->flags == kEditFrameBodyFlags && o->bounds == b) return o;
    return nullptr;
}

// ---- the path buttons -----------------------------------------------------------------------

void RTextEditFrame::createButtons() {
    // Runs once per frame: a filled slot 0 means that the buttons exist. A button that could not
    // be created leaves its slot null, which the other button methods check for.
    if (!pathButtons_ || topButtons_[0]) return;
    const dcRect row = GetTopRowRect();
    const dcPoint at{row.left, row.top};
    for (int i = 0; i < 4; ++i) {
        const int16_t id = voCreate(kButtonFlags, kPathButtonImages[i], &at);
        topButtons_[i] = id > 0 ? voFindById(id) : nullptr;
        if (!topButtons_[i]) continue;
        topButtons_[i]->user1 = i;
        if (i >= 2) voHide(topButtons_[i], false, false);
    }
    RPageData* page = host_->CurrentPageData();
    RPathAnimationsRegistry* registry = page ? page->PathAnimationsIfAny() : nullptr;
    // A text that already has a path animation starts with image 7030 shown in slot 1.
    if (registry && registry->Find(text_)) swapTopButtons(1, 2);
}

// A button is released only if it is still in the stage's list, as the stage object may have gone
// before the frame. The pointer is compared, never followed, until then, and the slot is cleared
// in both cases.
void RTextEditFrame::releaseButtons() {
    for (vObject*& b : topButtons_) {
        if (!b) continue;
        for (vObject* o = vdGetFirstObject(); o; o = o->next)
            if (o == b) {
                voRelease(&b);
                break;
            }
        b = nullptr;
    }
}

// The hidden buttons are moved too, so a swap needs no placing afterwards.
void RTextEditFrame::placeButtons() {
    const dcRect row = GetTopRowRect();
    for (vObject* b : topButtons_)
        if (b) voMoveTo(b, {row.left, row.top});
}

// Exchanges the pointers as well as the visibility, so slots 0 and 1 always mean the shown
// buttons. Swapping 1 and 2 puts image 7030 in slot 1 and hides 7029 in slot 2; the same call
// again undoes it.
void RTextEditFrame::swapTopButtons(int a, int b) {
    if (!topButtons_[a] || !topButtons_[b]) return;
    std::swap(topButtons_[a], topButtons_[b]);
    voHide(topButtons_[b], true, false);
    voShow(topButtons_[a], false);
    topButtons_[a]->needsDrawing = 1;
}

int RTextEditFrame::HitTopButton(dcPoint p) const {
    if (!pathButtons_) return -1;
    for (int i = 1; i >= 0; --i)
        if (topButtons_[i] && !topButtons_[i]->hidden && rectContainsPoint(topButtons_[i]->bounds, p))
            return i;
    return -1;
}

bool RTextEditFrame::OwnsSprite(const vObject* sprite) const {
    // Without this check a null sprite would match an empty button slot or a missing strip.
    if (!sprite) return false;
    if (REditFrame::OwnsSprite(sprite) || sprite == strip_) return true;
    for (const vObject* b : topButtons_)
        if (sprite == b) return true;
    if (titleStrip_) return false;
    RPageTextEditor* e = GetEditor();
    return e && sprite == e->GetSprite();
}

int16_t RTextEditFrame::HitButton(dcPoint p) {
    switch (HitTopButton(p)) {
    case 0: return kRecordPathCode;
    case 1: break;
    default: return 0;
    }
    // With a path animation the swap stays, so each press flips between the two images. Without
    // one the pressed image is shown just until MouseUp, which pressedSwap_ tells to swap back.
    if (HasPathAnimation()) {
        swapTopButtons(1, 2);
    } else {
        swapTopButtons(1, 3);
        pressedSwap_ = 1;
    }
    return kSwitchPathCode;
}

int16_t RTextEditFrame::MouseUp(int16_t button, int32_t point) {
    if (pressedSwap_) {
        swapTopButtons(1, 3);
        pressedSwap_ = 0;
    }
    return REditFrame::MouseUp(button, point);
}

// ---- the maker's text frames ----------------------------------------------------------------

std::unique_ptr<REditFrame> NewTextEditFrame(REditFrameHost* host, RHotSpotList* hotSpots,
                                             CListener* maker, RPageObject* object,
                                             EFrameMakerOwner owner, bool pathButtons) {
    // The frame comes back unattached, with its strip already chosen, because Attach reads that
    // choice. Each owner except the cut-and-move panel gets the strip.
    auto* text = dynamic_cast<RTextPageObject*>(object);
    if (!text || object->GetResourceType() != kTextObjectType || !text->GetEditor()) return nullptr;
    auto frame = std::make_unique<RTextEditFrame>(host, hotSpots, maker, pathButtons);
    const bool strip = owner != EFrameMakerOwner::kCutMovePanel;
    frame->SetTitleStrip(strip);
    frame->SetTextPanelOwner(owner == EFrameMakerOwner::kTextPanel);
    if (strip && owner == EFrameMakerOwner::kTextPanel) text->GetEditor()->UpdateTextPanel();
    return frame;
}

} // namespace Pictorion
