/*
 * Frames the editable objects of the current page and opens them for editing one at a time.
 * frames_ holds the passive frames, editFrame_ the one open editor, and editedIndex_ that editor's
 * place in frames_, or -1. A click on a passive frame's hot spot comes back as kBeginEditing;
 * BeginEdit then disarms that frame, selects its object on the page and opens an editor suited to
 * its kind, which mouse and key input goes to from then on. EndEdit undoes this. Erasing from
 * frames_ shifts the places, so editedIndex_ has to be looked up again afterwards.
 */
#include "paintzone/frames/REditFrameMaker.h"

#include "documents/pages/PageFlattening.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RPageObject.h"
#include "documents/pages/RTextPageObject.h"
#include "framework/drawing/dcDraw.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "paintzone/frames/EditFrameHost.h"
#include "paintzone/frames/RFlashEditFrame.h"
#include "paintzone/frames/RMBitmapEditFrame.h"
#include "paintzone/frames/RMovieEditFrame.h"
#include "painting/effects/RPuffEffect.h"
#include "paintzone/frames/RTextEditFrame.h"
#include "vdriver/packedPoint.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"
#include "vdriver/sound/vdSound.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>

namespace Pictorion {

// These three kinds share RFlashEditFrame in BeginEdit, pass each other's filter in BuildFrames
// and can be deleted from the keyboard.
bool IsFlashFrameKind(uint32_t kind) {
    return kind == k3DAnimationObjectType || kind == kFlashAnimationObjectType ||
           kind == kFlashObjectType;
}

namespace {

namespace msg = FrameMakerMessages;

// The kinds BuildFrames gives an object frame.
bool hasObjectFrame(uint32_t kind) {
    // Bitmaps are not among these kinds, so they get a frame only through AddFrame, which does not
    // test the kind.
    return IsFlashFrameKind(kind) || kind == kMoviePageObjectType || kind == kTextObjectType;
}

// A filter of 0 passes every kind; any Flash or 3-D kind passes all three.
bool passes(uint32_t kind, uint32_t filter) {
    if (filter == 0 || kind == filter) return true;
    return IsFlashFrameKind(kind) && IsFlashFrameKind(filter);
}

// The selected kinds BuildFrames goes on editing.
bool editedWhenSelected(uint32_t kind) {
    // kFlashAnimationObjectType is left out: BuildFrames frames such an object, but if it was the
    // selected one it is not reopened and the selection is dropped.
    return kind == k3DAnimationObjectType || kind == kMoviePageObjectType ||
           kind == kFlashObjectType || kind == kTextObjectType;
}

constexpr int16_t kBackspace = 8;
constexpr int16_t kTab = 9;
// A key code, compared only in KeyDown. As a character 46 is the full stop, so TextInput tests for
// 127 instead.
constexpr int16_t kForwardDelete = 46;
constexpr int16_t kDeleteCharacter = 127;

// What the page records when a deleted object's kind code is asked for.
constexpr int16_t kLoud = 0;

} // namespace

// ---- object frames --------------------------------------------------------------------------

REditObjectFrame::REditObjectFrame(RPageObject* object, REditFrameMaker* maker)
    : object_(object), maker_(maker) {}

REditObjectFrame::~REditObjectFrame() {
    // The hot-spot item holds this frame as its user data, so it has to leave the list with the
    // frame. The maker is asked for its list here, which means frames must be destroyed while the
    // maker is still whole.
    ReleaseOwnedSprite(&marker_);
    if (item_ && maker_->HotSpots()) maker_->HotSpots()->RemoveItem(item_);
}

// Ends in Arm or Disarm so that armed_, the marker and the hot spot start out agreeing. Without a
// hot-spot list the frame is still drawn but cannot be clicked.
void REditObjectFrame::Init(const dcRect& r, bool armed) {
    rect_ = r;
    marker_ = CreateOwnedSprite(kMarkerFlags, this);
    if (marker_) marker_->bounds = r;
    if (RHotSpotList* list = maker_->HotSpots()) {
        HSInfo info(true);
        info.kind = 5;
        info.message = msg::kBeginEditing;
        info.rect = r;
        // The clickable area is cut to the canvas and then drawn in by one on each side. On a
        // canvas of (0, 0, 640, 480), an object at (-10, 20, 100, 80) is cut to (0, 20, 100, 80)
        // and gets a hot spot of (1, 21, 99, 79).
        rectSect(info.rect, maker_->Host()->CanvasRect());
        info.rect = {int16_t(info.rect.left + 1), int16_t(info.rect.top + 1),
                     int16_t(info.rect.right - 1), int16_t(info.rect.bottom - 1)};
        item_ = list->NewItem(info, true);
        // Clicks are reported to the maker, not to the frame; ListenToMessage finds the frame
        // again by comparing item pointers.
        item_->SetTarget(maker_);
        item_->SetUserData(this);
    }
    if (armed) {
        Arm();
    } else {
        Disarm();
    }
}

// Armed means passive: the dashed marker shows and a click starts editing. The frame whose object
// is being edited is disarmed, so that its marker and hot spot do not compete with the editor.
void REditObjectFrame::Arm() {
    if (item_) item_->Activate();
    armed_ = 1;
    if (marker_) {
        voShow(marker_, false);
        marker_->needsDrawing = 1;
    }
}

void REditObjectFrame::Disarm() {
    if (item_) item_->Deactivate();
    armed_ = 0;
    if (marker_) voHide(marker_, true, false);
}

// The marker keeps the whole rectangle because DrawSprite clips to the canvas itself, while the
// hot spot has to be cut to the canvas here.
void REditObjectFrame::SetRect(const dcRect& r) {
    rect_ = r;
    if (marker_) marker_->bounds = r;
    if (item_) {
        dcRect inside = r;
        rectSect(inside, maker_->Host()->CanvasRect());
        item_->SetBounds(inside);
    }
}

// The argument is not used. The call reaches the open editor only when this is the frame being
// edited, and otherwise does nothing.
void REditObjectFrame::MoveTo(int32_t) {
    if (maker_->EditedFrame() == this && maker_->GetEditFrame()) maker_->GetEditFrame()->MoveTo();
}

void REditObjectFrame::StepSprite(vObject* sprite, memObject*) {
    if (sprite) sprite->bounds = rect_;
}

// A grey dash in exclusive-or, so that it shows on any picture.
void REditObjectFrame::DrawSprite(vObject*) {
    vdState* state = vdGetState();
    if (!armed_ || !state) return;
    dcPenState pen;
    dcGetPenState(&pen);
    // The clip region and the pen are shared drawing state, so both are saved before they are
    // changed and put back at the end.
    dcGetClipRegion(state->clipSave);
    dcClipRect(maker_->Host()->CanvasRect());
    dcSetPenSize(1);
    dcSetPenColor(dcColorFromRGB(128, 128, 128));
    dcSetPenMode(3);
    dcFrameRect(rect_, dcDashPatternA);
    dcSetClipRegion(state->clipSave);
    dcSetPenState(pen);
}

// ---- the maker ------------------------------------------------------------------------------

REditFrameMaker::REditFrameMaker(CListener* owner, EFrameMakerOwner kind, RHotSpotList* hotSpots,
                                 REditFrameHost* host)
    : owner_(owner), ownerKind_(kind), hotSpots_(hotSpots), host_(host) {}

// Members are initialised in the order they are declared, so ownedHost_ must be declared before
// host_, which takes its pointer.
REditFrameMaker::REditFrameMaker(CListener* owner, EFrameMakerOwner kind, RHotSpotList* hotSpots,
                                 std::unique_ptr<REditFrameHost> host)
    : ownedHost_(std::move(host)), owner_(owner), ownerKind_(kind), hotSpots_(hotSpots),
      host_(ownedHost_.get()) {}

REditFrameMaker::~REditFrameMaker() {
    // The editor goes first and the frames next, inside the destructor body, because both kinds of
    // frame were given the host or the maker and must not outlive them.
    editFrame_.reset();
    if (!frames_.empty()) Clear();
    Unregister();
}

std::unique_ptr<RFrameMaker> MakeFrameMaker(CListener* owner, EFrameMakerOwner kind,
                                            RHotSpotList* hotSpots,
                                            std::unique_ptr<REditFrameHost> host) {
    return std::make_unique<REditFrameMaker>(owner, kind, hotSpots, std::move(host));
}

void REditFrameMaker::RegisterInput() {
    Register(kInputMouseButtons | kInputMouseMoved | kInputKeys);
}

// Compares addresses, so an object framed twice is found at its first frame. Gives -1 when the
// object has no frame.
int32_t REditFrameMaker::indexOf(const RPageObjectView* object) const {
    for (size_t i = 0; i < frames_.size(); ++i)
        if (static_cast<const RPageObjectView*>(frames_[i]->Object()) == object) return int32_t(i);
    return -1;
}

RObjectFrame* REditFrameMaker::FindFrame(const RPageObjectView* object) {
    const int32_t i = indexOf(object);
    return i < 0 ? nullptr : frames_[size_t(i)].get();
}

RObjectFrame* REditFrameMaker::EditedFrame() {
    // Both bounds are tested, so -1 or an index past the end gives null instead of a bad access.
    if (editedIndex_ < 0 || size_t(editedIndex_) >= frames_.size()) return nullptr;
    return frames_[size_t(editedIndex_)].get();
}

void REditFrameMaker::clearSelection() {
    if (RPageData* page = host_->CurrentPageData()) page->SetSelectedObject(nullptr);
}

void REditFrameMaker::setSelection(RPageObject* object) {
    if (RPageData* page = host_->CurrentPageData()) page->SetSelectedObject(object);
}

// Gives an editor for text only. Null tells BeginEdit to choose among the bitmap, movie and Flash
// editors by kind.
std::unique_ptr<REditFrame> REditFrameMaker::NewEditFrame(RPageObject* object) {
    if (object->GetResourceType() == kTextObjectType)
        return NewTextEditFrame(host_, hotSpots_, this, object, ownerKind_, pathButtons_ != 0);
    return nullptr;
}

// An index out of range is ignored and leaves the present edit open. Beginning again on the frame
// already being edited closes its editor, which arms the frame, and then opens a new one.
void REditFrameMaker::BeginEdit(int32_t n) {
    if (n < 0 || size_t(n) >= frames_.size()) return;
    if (editFrame_) EndEdit();
    REditObjectFrame* frame = frames_[size_t(n)].get();
    if (frame->IsArmed()) frame->Disarm();
    RPageObject* object = frame->Object();
    const uint32_t kind = object->GetResourceType();
    // The frame of a kind this maker makes itself (text) comes first.
    if (auto other = NewEditFrame(object)) {
        // The object has to be selected before the end of this method, since ShowSelectedPathTrail
        // looks up the path of the page's selected object. Each branch that opens an editor does
        // this.
        setSelection(object);
        other->SetHotSpotList(hotSpots_);
        other->Attach(object);
        editFrame_ = std::move(other);
    } else if (kind == kBitmapObjectType || kind == kMoveableBitmapObjectType) {
        setSelection(object);
        auto bitmap = std::make_unique<RMBitmapEditFrame>(host_);
        bitmap->SetHotSpotList(hotSpots_);
        bitmap->AttachObject(object, ownerKind_ == EFrameMakerOwner::kCanvas ? 0 : 1);
        editFrame_ = std::move(bitmap);
    } else if (kind == kMoviePageObjectType) {
        setSelection(object);
        auto movie = std::make_unique<RMovieEditFrame>(host_);
        movie->SetHotSpotList(hotSpots_);
        movie->AttachObject(object, 1);
        editFrame_ = std::move(movie);
    } else if (IsFlashFrameKind(kind)) {
        // An animation of more than one frame, or one without its movie
        // yet, gets the playback controls.
        setSelection(object);
        const std::unique_ptr<RFrameMedia> media = MakeFrameMedia(object);
        auto flash = std::make_unique<RFlashEditFrame>(host_);
        flash->SetHotSpotList(hotSpots_);
        flash->AttachObject(object, !media || media->HasManyFrames() ? 1 : 0);
        editFrame_ = std::move(flash);
    } else {
        // No editor fits this kind, so the frame is armed again and stays clickable, and the maker
        // is left with nothing being edited.
        frame->Arm();
        clearSelection();
        editedIndex_ = -1;
        return;
    }
    editedIndex_ = n;
    ShowSelectedPathTrail();
}

void REditFrameMaker::RefreshPathTrail() {
    if (editFrame_) editFrame_->RefreshPathTrail();
}

// The path runs from (0, 0) through the record's steps; the end dot sits
// on its last point.
void REditFrameMaker::ShowSelectedPathTrail() {
    if (!editFrame_) return;
    RPageData* page = host_->CurrentPageData();
    RPathAnimationsRegistry* registry = page ? page->PathAnimationsIfAny() : nullptr;
    const RPathAnimationData* record =
        registry && page->GetSelectedObject() ? registry->Find(page->GetSelectedObject()) : nullptr;
    // The editor is told whether there is a path before any trail is refreshed, so an object
    // without a record also loses what was set for an earlier one.
    editFrame_->SetHasPathAnimation(record != nullptr);
    if (!record) return editFrame_->RefreshPathTrail();
    editFrame_->SetPathAnimationEnabled(!record->IsDisabled());
    std::vector<RPathPoint> path;
    for (const plat::PixelPoint& p : record->CreatePath())
        path.push_back({int16_t(p.x), int16_t(p.y)});
    if (path.empty()) return editFrame_->RefreshPathTrail();
    const RPathPoint last = path.back();
    editFrame_->ShowPathTrail(&path, {0, 0}, &last);
}

void REditFrameMaker::EndEdit() {
    if (editFrame_) {
        // BeginEdit disarmed this frame and the object may have been moved or resized since, so
        // the frame takes the object's present bounds before it is shown again.
        if (REditObjectFrame* frame = static_cast<REditObjectFrame*>(EditedFrame());
            frame && !frame->IsArmed()) {
            RPageObject* object = frame->Object();
            frame->SetRect(object->GetBounds());
            // The text stops taking the keys with its frame gone.
            if (auto* text = dynamic_cast<RTextPageObject*>(object))
                if (auto* editor = dynamic_cast<RTextFrameEditor*>(text->GetEditor()))
                    editor->Deactivate();
            frame->Arm();
        }
    }
    // Runs even with no editor open, so the page's selection is cleared in every case.
    editFrame_.reset();
    clearSelection();
    editedIndex_ = -1;
}

// The edited frame is skipped because BeginEdit has already disarmed it. With editedIndex_ at -1
// no frame is skipped.
void REditFrameMaker::HideOtherFrames() {
    for (size_t i = 0; i < frames_.size(); ++i)
        if (int32_t(i) != editedIndex_) frames_[i]->Disarm();
}

void REditFrameMaker::ShowOtherFrames() {
    // Arming the edited frame here would put its dashes and hot spot back over the open editor.
    for (size_t i = 0; i < frames_.size(); ++i)
        if (int32_t(i) != editedIndex_) frames_[i]->Arm();
}

// The selection is the one the page had when the frames were asked for:
// clearing the old frames clears it.
int32_t REditFrameMaker::BuildFrames(uint32_t filter) {
    // Returns the number of frames built, or 0 without a page, in which case the old frames are
    // still cleared. Removed objects are passed over, so a frame's index need not match the
    // object's index on the page.
    RPageData* page = host_->CurrentPageData();
    RPageObject* selected = page ? page->GetSelectedObject() : nullptr;
    if (!frames_.empty() || editFrame_) Clear();
    if (!page) return 0;
    for (size_t i = 0; i < page->ObjectCount(); ++i) {
        RPageObject* object = page->ObjectAt(i);
        if (!object || object->IsRemoved()) continue;
        const uint32_t kind = object->GetResourceType();
        if (!passes(kind, filter) || !hasObjectFrame(kind)) continue;
        auto frame = std::make_unique<REditObjectFrame>(object, this);
        frame->Init(object->GetBounds(), true);
        frames_.push_back(std::move(frame));
    }
    // There are three outcomes. A selected object with a frame and a suitable kind is reopened;
    // with nothing selected the first frame is opened; a selected object that was filtered out or
    // does not suit leaves nothing being edited, and the first frame is not used in its place.
    const int32_t at = selected ? indexOf(selected) : -1;
    if (selected && at >= 0 && editedWhenSelected(selected->GetResourceType())) {
        BeginEdit(at);
    } else if (!selected && !frames_.empty()) {
        BeginEdit(0);
    } else {
        clearSelection();
        editedIndex_ = -1;
    }
    return int32_t(frames_.size());
}

// The object is framed whatever its kind, and the new frame goes last. Its index is returned even
// when BeginEdit finds no editor for the kind.
int32_t REditFrameMaker::AddFrame(RPageObject* object, bool beginEditing) {
    auto frame = std::make_unique<REditObjectFrame>(object, this);
    frame->Init(object->GetBounds(), !beginEditing);
    frames_.push_back(std::move(frame));
    const int32_t index = int32_t(frames_.size()) - 1;
    if (beginEditing) BeginEdit(index);
    return index;
}

// The module is told before the lookup, so the message goes out even when the object has no frame.
void REditFrameMaker::RemoveFrameOf(RPageObject* object) {
    host_->TellModule(msg::kFramesChanging);
    const int32_t at = indexOf(object);
    if (at < 0) return;
    if (at == editedIndex_) {
        editFrame_.reset();
        clearSelection();
        editedIndex_ = -1;
    }
    frames_.erase(frames_.begin() + at);
    if (editFrame_) {
        // Erasing moved the later frames down. With frames A, B, C and C being edited at 2,
        // removing A leaves C at 1.
        editedIndex_ = indexOf(editFrame_->GetPageObject());
    } else if (editedIndex_ == -1 && !frames_.empty()) {
        // Reached when the edited frame was the one removed, and also when nothing was being
        // edited before: the last remaining frame is opened.
        BeginEdit(int32_t(frames_.size()) - 1);
    }
}

// Unlike RemoveFrameOf, this opens no other frame afterwards. The frame is erased before
// editedIndex_ is reset, because the index is what finds it.
void REditFrameMaker::RemoveCurrent() {
    if (EditedFrame()) frames_.erase(frames_.begin() + editedIndex_);
    editFrame_.reset();
    clearSelection();
    editedIndex_ = -1;
}

namespace {

bool listed(const std::vector<uint32_t>& kinds, uint32_t kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

void playFlattenSound() {
    vdSoundPlay(uint16_t(REditFrameMaker::kFlattenSound), 0, false, nullptr, nullptr, 0, nullptr, 0,
                nullptr);
}

} // namespace

void REditFrameMaker::FlattenEdited(const std::vector<uint32_t>& kinds) {
    RPageObject* object = editFrame_ ? editFrame_->GetPageObject() : nullptr;
    RPageData* page = host_->CurrentPageData();
    // The list is matched against GetType, while the frames go by GetResourceType, so callers must
    // fill it with GetType values. Nothing is played or flattened when the edited object's type is
    // not listed.
    if (!object || !page || !listed(kinds, object->GetType())) return;
    playFlattenSound();
    FlattenObject(*page, object);
    dropStampedFrames();
    clearSelection();
    vdScreenUpdate(true);
}

void REditFrameMaker::FlattenKinds(const std::vector<uint32_t>& kinds) {
    // Plays on every call, whether or not the page holds an object of a listed type.
    playFlattenSound();
    RPageObject* edited = editFrame_ ? editFrame_->GetPageObject() : nullptr;
    if (edited && listed(kinds, edited->GetType())) clearSelection();
    if (RPageData* page = host_->CurrentPageData()) FlattenObjects(*page, kinds);
    dropStampedFrames();
}

// A frame left on a stamped object would frame nothing; the objects left
// on the page (a text with nothing typed) keep theirs.
void REditFrameMaker::dropStampedFrames() {
    // The edited frame is dealt with first, while editedIndex_ still points at it; the erase below
    // may shift the places. If an editor is still open after that, its index is looked up again.
    if (editFrame_ && editFrame_->GetPageObject()->IsRemoved()) RemoveCurrent();
    std::erase_if(frames_, [](const std::unique_ptr<REditObjectFrame>& frame) {
        return frame->Object()->IsRemoved();
    });
    if (editFrame_) editedIndex_ = indexOf(editFrame_->GetPageObject());
}

void REditFrameMaker::Clear() {
    editFrame_.reset();
    frames_.clear();
    clearSelection();
    editedIndex_ = -1;
}

// Goes round in a ring: with three frames, editing 2 gives 3, which is past the end, so 0 comes
// next. With fewer than two frames the present edit is left alone.
void REditFrameMaker::SelectNext() {
    if (frames_.size() < 2) return;
    int32_t next = editedIndex_ + 1;
    if (editedIndex_ < 0 || size_t(next) >= frames_.size()) next = 0;
    BeginEdit(next);
}

// The frame goes before the object, so no frame is left pointing at a removed object.
// RemoveFrameOf may already open another frame, so the object must come in as an argument and not
// be read from editFrame_ afterwards.
void REditFrameMaker::deleteObject(RPageObject* object) {
    RPuffEffect::Get()->Play(object->GetBounds());
    const uint32_t kind = object->GetResourceType();
    RemoveFrameOf(object);
    if (RPageData* page = host_->CurrentPageData()) page->RemoveObject(kind, object, kLoud);
}

// ---- input ----------------------------------------------------------------------------------

int16_t REditFrameMaker::MouseDown(int16_t, int32_t point, int16_t, int32_t) {
    // Kept even when no editor is open, because a press on a passive frame opens one through
    // kBeginEditing, which then passes this point to the host again.
    lastPress_ = point;
    const dcPoint p{PackedX(point), PackedY(point)};
    if (!editFrame_) return 0;
    // A press beside the frame stops what plays and goes on to the tools.
    const uint8_t hit = rectContainsPoint(host_->CanvasRect(), p) ? editFrame_->HitType(p) : 0;
    if (hit == 0 && editFrame_->IsPlaying()) editFrame_->StopPlaying();
    // A result of 0 means the press was not taken here. A press outside the canvas counts as a
    // miss even where the edit frame reaches beyond it.
    switch (hit) {
    case kBodyTypeCode:
        editFrame_->BeginMove(point);
        pressPoint_ = point;
        host_->SetCursor(kGrabbingCursor);
        host_->HoldCursor(true);
        return 1;
    case kHandleTypeCode: {
        const int16_t result = editFrame_->BeginResize(point);
        host_->SetCursor(kGrabbingCursor);
        host_->HoldCursor(true);
        // Tracked by the maker as well as the editor: while it is set, KeyDown and TextInput
        // swallow keys, so a resize cannot be cut short by a delete or a Tab.
        resizing_ = 1;
        return result;
    }
    case kButtonTypeCode:
        switch (editFrame_->HitButton(p)) {
        case kButtonRecordPath: host_->TellModule(EditFrameMessages::kRecordPath); break;
        case kButtonTogglePath: host_->TellModule(EditFrameMessages::kTogglePath); break;
        default: break;
        }
        return 1;
    default: return 0;
    }
}

// Returns 0 even during a drag, so a move is never claimed.
int16_t REditFrameMaker::MouseMoved(int16_t, int32_t point) {
    if (!editFrame_) return 0;
    editFrame_->FollowPlayState();
    if (editFrame_->IsMoving()) editFrame_->TrackMove(point);
    if (editFrame_->IsResizing()) editFrame_->TrackResize(point);
    return 0;
}

int16_t REditFrameMaker::MouseUp(int16_t, int32_t point) {
    if (!editFrame_) return 0;
    // A resize is finished first and returns the editor's own result; the code below handles only
    // moves.
    if (resizing_) {
        host_->SetCursor(kGrabCursor);
        host_->HoldCursor(false);
        const int16_t result = editFrame_->EndResize(point);
        resizing_ = 0;
        return result;
    }
    if (!editFrame_->IsMoving()) return 0;
    // The Option key is read at release, so it can be pressed or let go during the drag and only
    // its state at the end decides between a copy and a move.
    if (host_->Modifiers() & kFrameOptionKey) {
        OptionDragCopy(point);
    } else {
        editFrame_->EndMove(point);
    }
    pressPoint_ = 0;
    host_->SetCursor(kGrabCursor);
    host_->HoldCursor(false);
    return 1;
}

int16_t REditFrameMaker::KeyDown(wkxKeyWord key) {
    if (!editFrame_) return 0;
    if (resizing_) return 1;
    const int16_t code = KeyWordCode(key);
    const uint8_t modifiers = KeyWordModifiers(key);
    // Nudging comes before the other tests, so arrow keys still work while an object is being
    // placed. With arrowKeys_ off, Nudge is not called at all.
    const bool moved = arrowKeys_ && editFrame_->Nudge(code, modifiers);
    if (host_->IsPlacingObject()) return moved ? 1 : 0;
    RPageObject* object = editFrame_->GetPageObject();
    const uint32_t kind = object ? object->GetResourceType() : 0;
    if (code == kBackspace || code == kForwardDelete) {
        // Text can be deleted this way only in the cut-and-move panel; under another owner the key
        // is left untaken unless it nudged the object.
        const bool deletes = IsFlashFrameKind(kind) || (kind == kTextObjectType &&
                                                   ownerKind_ == EFrameMakerOwner::kCutMovePanel);
        if (!deletes) return moved ? 1 : 0;
        deleteObject(object);
        return 1;
    }
    if (code == kTab) {
        // The canvas is told before SelectNext, while the present edit is still open.
        if (host_->IsEndedByFramesChanging()) host_->TellCanvas(msg::kFramesChanging);
        SelectNext();
        return 1;
    }
    return moved ? 1 : 0;
}

// Works on characters where KeyDown works on key codes. Movies can be deleted here too, and
// characters other than the delete ones and Tab are not taken.
int16_t REditFrameMaker::TextInput(int8_t character, const uint16_t*, uint8_t) {
    if (!editFrame_) return 0;
    if (resizing_) return 1;
    if (host_->IsPlacingObject()) return 0;
    RPageObject* object = editFrame_->GetPageObject();
    const uint32_t kind = object ? object->GetResourceType() : 0;
    if (character == kBackspace || character == kDeleteCharacter) {
        const bool deletes = IsFlashFrameKind(kind) || kind == kMoviePageObjectType ||
                             (kind == kTextObjectType &&
                              ownerKind_ == EFrameMakerOwner::kCutMovePanel);
        if (!deletes) return 0;
        deleteObject(object);
        return 1;
    }
    if (character == kTab) {
        SelectNext();
        return 1;
    }
    return 0;
}

// The type of message.data depends on the id: a hot-spot item, a page object, a clip or a vector
// of kinds. Sender and case must agree, as the casts are unchecked.
void REditFrameMaker::ListenToMessage(RMessage& message, int) {
    switch (message.messageId) {
    case msg::kBeginEditing: {
        // The data is the hot-spot item, whose user data is its frame.
        auto* item = static_cast<RHotSpotItem*>(message.data);
        // Matching by pointer means an item that belongs to none of the present frames is ignored.
        for (size_t i = 0; item && i < frames_.size(); ++i)
            if (frames_[i]->HotSpot() == item) {
                BeginEdit(int32_t(i));
                host_->RepeatPress(lastPress_);
                return;
            }
        return;
    }
    case msg::kAddFrame:
        // A non-zero value opens the new frame for editing at once; zero adds it as a passive
        // frame.
        if (message.data) AddFrame(static_cast<RPageObject*>(message.data), message.value != 0);
        return;
    case msg::kRemoveFrame:
        if (message.data) RemoveFrameOf(static_cast<RPageObject*>(message.data));
        return;
    case msg::kCutEdited: CutEdited(); return;
    case msg::kCopyEdited: CopyEdited(); return;
    case msg::kPasteClip: PasteClip(static_cast<ClipObject*>(message.data)); return;
    case msg::kFlattenEdited:
    case msg::kFlattenKinds: {
        const auto* kinds = static_cast<const std::vector<uint32_t>*>(message.data);
        if (!kinds) return;
        if (message.messageId == msg::kFlattenEdited)
            FlattenEdited(*kinds);
        else
            FlattenKinds(*kinds);
        return;
    }
    default: return;
    }
}

} // namespace Pictorion
