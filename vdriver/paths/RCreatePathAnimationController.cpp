/*
 * Runs one drag of a page object and turns it into the object's path. Begin installs a path tool,
 * hides the easel's other frames and puts up a marker; the tool then reports press, points,
 * release and end of stroke through ListenToMessage. The press fixes the offset between pointer
 * and centre, each point moves the object and extends the outline, and the release hands the steps
 * to the registry. finish undoes the temporary state from whichever stage was reached, while the
 * tool itself is let go separately by retire.
 */
#include "vdriver/paths/RCreatePathAnimationController.h"

#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/regions.h"
#include "vdriver/PictureServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/paths/PathObjectServices.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"
#include "vdriver/paths/pathPoints.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

constexpr int16_t kOutlineLine = 4;
constexpr int16_t kStartMarkLine = 12;
constexpr int16_t kOutlineBorder = 2;
// The hot spot's value over the object.
constexpr int16_t kHotSpotValue = 5;

dcRect stageRect() {
    const vdState* state = vdGetState();
    return state ? state->stageRect : dcRect{};
}

RFrameMaker* frameMaker() {
    RPathObjectServices* services = GetPathObjectServices();
    return services ? services->FrameMaker() : nullptr;
}

// The message's data pointer holds the packed point itself, not an address, so it must not be
// dereferenced. Point x 3, y 2 arrives as 0x00020003.
int32_t packedOf(void* data) {
    return int32_t(intptr_t(data));
}

} // namespace

RCreatePathAnimationController::RCreatePathAnimationController(RHotSpotKeeper* hotSpots)
    : CBroadcaster(kSenderId), hotSpots_(hotSpots) {
    marker_.owner = this;
    GetPathClosingRadius();
}

// End returns at once without a tool, so finish is called here as well; after a full End it finds
// everything cleared.
RCreatePathAnimationController::~RCreatePathAnimationController() {
    End();
    finish();
}

void RCreatePathAnimationController::broadcast(uint32_t id, void* data) {
    RMessage message(id, data, 0);
    BroadcastMessage(message, 0);
}

dcRect RCreatePathAnimationController::objectRect() const {
    int32_t topLeft = 0, bottomRight = 0;
    if (object_) object_->GetRect(&topLeft, &bottomRight);
    return PackedRect(topLeft, bottomRight);
}

// A result of 0 does not prove that a drag can start: it is also returned for a null object and
// when no tool can be made. Tool() and Object() tell the difference.
int16_t RCreatePathAnimationController::Begin(RPathAnimationsRegistry* registry,
                                              RPageObjectView* object) {
    if (!registry) return object ? 1 : 0;
    if (!object) return 0;
    // A new interaction puts the one under way back first; the old tool's
    // end of stroke must not reach the new object.
    if (tool_) tool_->SetEnabled(false);
    // Must run before object_ is replaced and while the old tool still exists, because putting a
    // half-dragged object back needs that tool's first point.
    finish();
    ++interaction_;
    registry_ = registry;
    object_ = object;
    // Without the drawing tools' path tool nothing can be dragged.
    if (!startTool()) {
        registry_ = nullptr;
        object_ = nullptr;
        return 0;
    }

    if (RFrameMaker* frames = frameMaker()) {
        // Read before EndEdit, so that finish can reopen the same frame; -1 stands for none.
        editedIndex_ = frames->EditedIndex();
        frames->EndEdit();
        frames->HideOtherFrames();
        framesHidden_ = true;
    }

    marker_.sprite = CreateOwnedSprite(kMarkerFlags, &marker_);
    if (hotSpots_) {
        HSInfo description(true);
        description.rect = objectRect();
        description.value = kHotSpotValue;
        hotSpot_ = hotSpots_->NewItem(description, false);
    }
    Register(kInputKeys);
    return 0;
}

bool RCreatePathAnimationController::startTool() {
    // Listeners hear that the old tool goes before retire can delete it, and hear of the new one
    // only after BeginUse.
    broadcast(kToolKildMessage, nullptr);
    retire();
    tool_ = MakePathTool();
    if (!tool_) return false;
    RPathObjectServices* services = GetPathObjectServices();
    const uint16_t canvasPort = services ? services->CanvasPort() : 0;
    if (memObject* region = rgnNew()) {
        rgnSetRect(region, stageRect());
        tool_->BeginUse(canvasPort, -1, region);
        rgnDispose(region);
    }
    tool_->AddListener(this);
    broadcast(kToolBornMessage, tool_->ToolForManager());
    return true;
}

// The tool is kept until the last step because finish may still read its points. Without a tool
// nothing is broadcast.
void RCreatePathAnimationController::End() {
    if (!tool_) return;
    tool_->SetEnabled(false);
    broadcast(kToolKildMessage, nullptr);
    broadcast(kEndedMessage, nullptr);
    finish();
    retire();
}

// A tool still telling its listeners about its stroke is deleted once it
// has finished; any other goes at once.
void RCreatePathAnimationController::retire() {
    if (retired_ && !retired_->IsBroadcasting()) retired_.reset();
    // Stroke messages arrive from inside the tool's own broadcast. A listener that answers
    // kCreatedMessage with Begin or End gets here while that call is still running, and deleting
    // the tool then would pull it from under its caller.
    if (tool_ && tool_->IsBroadcasting()) {
        retired_ = std::move(tool_);
    } else {
        tool_.reset();
    }
}

// The undo is recorded while the path is still registered. The two keys end the interaction and
// return 1 even when the object had no path.
int16_t RCreatePathAnimationController::KeyDown(uint8_t character) {
    if (character != kBackspace && character != '.') return 0;
    if (registry_ && object_ && registry_->Find(object_)) {
        registry_->RecordPathUndo(object_);
        registry_->Remove(object_);
    }
    End();
    return 1;
}

int16_t RCreatePathAnimationController::KeyDown(wkxKeyWord key) {
    return KeyDown(KeyWordCharacter(key));
}

void RCreatePathAnimationController::ListenToMessage(RMessage& message, int) {
    switch (message.messageId) {
    case RPathTool::kPressMessage:
        pressed(packedOf(message.data));
        break;
    case RPathTool::kPointMessage:
        sampled(packedOf(message.data));
        break;
    case RPathTool::kReleaseMessage:
        released();
        break;
    case RPathTool::kStrokeEndedMessage: {
        // A listener may begin the next interaction meanwhile; that one
        // stays.
        const uint32_t interaction = interaction_;
        broadcast(kToolKildMessage, nullptr);
        broadcast(kCreatedMessage, nullptr);
        // If interaction 3 ended and a listener called Begin, the counter is now 4 and the new
        // object is left alone. A listener that called End has already cleared object_. The tool
        // stays in tool_ after this finish.
        if (object_ && interaction == interaction_) finish();
        break;
    }
    default:
        break;
    }
}

void RCreatePathAnimationController::pressed(int32_t point) {
    const dcRect r = objectRect();
    const int16_t x = PackedX(point), y = PackedY(point);
    // Right and bottom edges are outside: with left 10 and right 50, x 49 hits and x 50 misses.
    // After a miss finish clears object_, so the later points and the release of this stroke do
    // nothing.
    if (!object_ || x < r.left || x >= r.right || y < r.top || y >= r.bottom) {
        // The press missed the object.
        if (tool_) tool_->ShowSystemCursor();
        finish();
        return;
    }
    Unregister();
    dragging_ = true;
    if (tool_) tool_->SetPathCursor();
    const int32_t centre = vdRectCentre(r);
    // With the centre at (30, 30) and a press at (20, 25) the offset is (10, 5); adding it to each
    // point keeps the object from jumping under the pointer.
    offsetX_ = int16_t(PackedX(centre) - x);
    offsetY_ = int16_t(PackedY(centre) - y);
    if (registry_) registry_->RecordPathUndo(object_);
}

void RCreatePathAnimationController::sampled(int32_t point) {
    if (!object_) return;
    const dcRect stage = stageRect();
    const int32_t topLeft = PackPoint(stage.left, stage.top);
    const int32_t bottomRight = PackPoint(stage.right, stage.bottom);
    const int32_t offset = PackPoint(offsetX_, offsetY_);
    const RPathPoint p{PackedX(point), PackedY(point)};
    // Both outlines are made at the first point, when the offset is known. The tool's points are
    // pointer positions, so the offset is set as origin to account for the centre's distance from
    // them.
    if (!outline_) {
        outline_ = std::make_unique<RPathOutline>(kOutlineLine, kOutlineBorder);
        outline_->CreateSprite(topLeft, bottomRight, kOutlineFlags);
        outline_->SetOrigin(offset);
    }
    outline_->AddPoint(p);
    // This one gets the first point only, with a line of 12 against 4, and so marks where the path
    // starts.
    if (!startOutline_) {
        startOutline_ = std::make_unique<RPathOutline>(kStartMarkLine, kOutlineBorder);
        startOutline_->CreateSprite(topLeft, bottomRight, kOutlineFlags);
        startOutline_->SetOrigin(offset);
        startOutline_->AddPoint(p);
    }
    moveCentreTo(p);
}

// The object's centre to the point, keeping where it was held.
void RCreatePathAnimationController::moveCentreTo(const RPathPoint& p) {
    MovePageObjectCentreTo(object_, PackPoint(int16_t(p.h + offsetX_), int16_t(p.v + offsetY_)));
}

void RCreatePathAnimationController::released() {
    if (!object_ || !tool_) return;
    // Cleared before anything else, so that the finish following the stroke does not treat it as a
    // broken-off drag.
    dragging_ = false;
    const std::vector<RPathPoint>& points = tool_->GetPoints();
    // A press without movement gives no path.
    if (AllPointsNear(points, 0)) return;
    // The object returns to the first point because the registered steps begin there.
    moveCentreTo(points.front());
    const bool closed = IsPathClosed(points, GetPathClosingRadius()) != 0;
    if (registry_) registry_->SetSteps(object_, PointsToSteps(points, closed), !closed);
}

// May be called repeatedly and at any stage: each part is guarded or reset to its idle value.
// Moving the object back comes first, since it needs object_ and the offsets that are cleared
// further down.
void RCreatePathAnimationController::finish() {
    // An interaction ended in the middle of a drag leaves the object where
    // the drag began.
    if (dragging_ && object_ && tool_ && !tool_->GetPoints().empty())
        moveCentreTo(tool_->GetPoints().front());
    dragging_ = false;
    if (framesHidden_) {
        framesHidden_ = false;
        if (RFrameMaker* frames = frameMaker()) {
            frames->ShowOtherFrames();
            if (editedIndex_ >= 0) frames->BeginEdit(editedIndex_);
        }
    }
    ReleaseOwnedSprite(&marker_.sprite);
    if (hotSpot_ && hotSpots_) hotSpots_->RemoveItem(hotSpot_);
    hotSpot_ = nullptr;
    outline_.reset();
    startOutline_.reset();
    object_ = nullptr;
    registry_ = nullptr;
    offsetX_ = offsetY_ = 0;
    editedIndex_ = -1;
    Unregister();
}

// ---- the marker ----

// The marker follows the object: when the object's rectangle changes, the
// old and the new one are repainted within the canvas.
void RCreatePathAnimationController::MarkerSprite::StepSprite(vObject* sprite, memObject* dirty) {
    if (!owner->object_) return;
    const dcRect r = owner->objectRect();
    if (r == sprite->bounds) return;
    // One rectangle covers both places: moving from 10..20 to 15..25 repaints 10..25.
    dcRect changed = sprite->bounds;
    rectUnion(changed, r);
    if (rectSect(changed, GetCanvasRect())) vdDirtyAddRect(dirty, changed);
    // Stored even when the change lies outside the canvas, so the next step compares with the
    // latest place.
    sprite->bounds = r;
}

void RCreatePathAnimationController::MarkerSprite::DrawSprite(vObject*) {
    vdState* state = vdGetState();
    if (!owner->object_ || !state) return;
    const dcRect r = owner->objectRect();
    if (rectIsEmpty(r)) return;
    // clipSave belongs to the shared driver state, so nothing called before the restore below may
    // save its own clip there. The pen is likewise put back for whatever draws next.
    dcGetClipRegion(state->clipSave);
    dcClipRect(state->stageRect);
    // A one-pixel black outline in the dash of the objects' frames.
    dcPenState pen;
    dcGetPenState(&pen);
    dcSetPenColor(dcColorBlack);
    dcSetPenMode(0);
    dcSetPenSize(1);
    dcFrameRect(r, dcDashPatternA);
    dcSetPenState(pen);
    dcSetClipRegion(state->clipSave);
}

} // namespace Pictorion
