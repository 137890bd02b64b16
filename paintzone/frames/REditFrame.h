#pragma once
// Pictorion::REditFrame: the on-canvas editor of the one page object being
// edited. It shows the object's rectangle as a dashed outline with a handle
// on each corner, all stage sprites over the canvas; dragging the body
// moves the object, dragging a corner resizes it (in proportion with
// shift), and it can fit the object to the canvas. Each move, resize and
// fit is an undo step recorded first. The subclasses say where their
// object's rectangle is and apply a new one to it.

#include "framework/events/RMessage.h"
#include "framework/graphics/InterfaceServices.h"
#include "paintzone/frames/EditFrameGeometry.h"
#include "vdriver/paths/pathPoints.h"
#include "vdriver/paths/pathSprites.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class vObject;

namespace Pictorion {

class REditFrameHost;
class RHotSpotItem;
class RHotSpotList;
class RPageObject;
class RPathOutline;

// The type codes in the low byte of the parts' sprite flags, by which the
// frame maker tells what a press hit.
constexpr uint32_t kEditFrameBodyFlags = 0x80200D;
constexpr uint32_t kEditFrameHandleFlags = 0x802020;
constexpr uint8_t kBodyTypeCode = 13;
constexpr uint8_t kHandleTypeCode = 32;
constexpr uint8_t kButtonTypeCode = 12;
constexpr uint32_t kEditFrameButtonFlags = 0x80200C;

// The images of the buttons over and under a frame.
namespace EditFrameImages {
// The animation whose images 7004 to 7032 the frames show; loaded from the
// easel's content on first use.
constexpr int16_t kAnimation = 7004;
// Where each of its images stands when it is shown without a place of its
// own: its measured rectangle less this is its rectangle about the origin.
constexpr dcPoint kAnchor{100, 100};
constexpr int16_t kBottomRightHandle = 7004;
constexpr int16_t kBottomLeftHandle = 7006;
constexpr int16_t kTopRightHandle = 7008;
constexpr int16_t kTopLeftHandle = 7010;
constexpr int16_t kPlay = 7012;
constexpr int16_t kPause = 7013;
constexpr int16_t kStillFlipFirst = 7016;
constexpr int16_t kStillFlipSecond = 7018;
constexpr int16_t kFrameBack = 7020;
constexpr int16_t kFrameForward = 7022;
constexpr int16_t kFlipFirst = 7024;
constexpr int16_t kFlipSecond = 7026;
constexpr int16_t kRecordPath = 7028;
constexpr int16_t kPathOff = 7029;
constexpr int16_t kPathOn = 7030;
constexpr int16_t kPathPressed = 7031;
constexpr int16_t kMovieFrame = 7032;
} // namespace EditFrameImages

// What HitButton answers: nothing, a button handled (1 and 2), the two
// path-animation buttons.
constexpr int16_t kButtonNone = 0;
constexpr int16_t kButtonHandled = 1;
constexpr int16_t kButtonPlayback = 2;
constexpr int16_t kButtonRecordPath = 4;
constexpr int16_t kButtonTogglePath = 5;

// The messages the frame sends to the application and the current module.
namespace EditFrameMessages {
constexpr uint32_t kPressBegins = 5581;
constexpr uint32_t kPressEnds = 5582;
constexpr uint32_t kSuspendHelp = 5584;
constexpr uint32_t kResumeHelp = 5585;
constexpr uint32_t kExtendedHelp = 5596;
constexpr uint32_t kCornerDragBegins = fourCC("TDCP");
constexpr uint32_t kCornerDragEnds = fourCC("RCPE");
constexpr uint32_t kCoachingOff = 5595;
constexpr uint32_t kAutoHelpOff = 5594;
// To the easel: record a path animation, switch it on or off.
constexpr uint32_t kRecordPath = 6661;
constexpr uint32_t kTogglePath = 6663;
// From the easel to the edited movie or Flash frame: play, pause.
constexpr uint32_t kStartPlaying = 7012;
constexpr uint32_t kStopPlaying = 7013;
} // namespace EditFrameMessages

// The undo action keys.
constexpr uint32_t kMoveFrameAction = fourCC("pMov");
constexpr uint32_t kResizeFrameAction = fourCC("pSiz");
constexpr uint32_t kFitFrameAction = fourCC("pFit");

// The cursor codes of a grabbed and a grabbable frame.
constexpr int32_t kGrabbingCursor = 8;
constexpr int32_t kGrabCursor = 9;
// The cursors over a button, and over the body of a playing frame.
constexpr int32_t kButtonCursor = 30;
constexpr int32_t kButtonPressedCursor = 31;

class REditFrame : public RInputObject {
  public:
    // A handle is a square of this size centred on its corner.
    static constexpr int16_t kHandleSize = 9;

    explicit REditFrame(REditFrameHost* host);
    ~REditFrame() override;
    REditFrame(const REditFrame&) = delete;
    REditFrame& operator=(const REditFrame&) = delete;

    // Begins editing: the parts are made at the object's rectangle and
    // their hot spots on the list (none: no hot spots); the frame takes the
    // mouse buttons as an input object.
    virtual void Attach(RPageObject* object);
    // The application hears that an interaction begins and ends; the press
    // and release go on to later input objects.
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t button, int32_t point) override;
    void SetHotSpotList(RHotSpotList* list) { hotSpots_ = list; }

    // ---- hot spots ----
    // Items over the four handles and the body (shrunk by 1), clipped to
    // the canvas, with the grab cursor over them and the grabbing cursor
    // while pressed; the old ones go first.
    virtual void BuildHotSpots();
    void RemoveHotSpots();
    size_t HotSpotCount() const;
    RPageObject* GetPageObject() const { return object_; }

    // ---- the frame rectangle ----
    // The object's rectangle as the frame shows it.
    virtual dcRect GetFrameRect() { return frameRect_; }
    // The object takes the rectangle (the base keeps it as the frame's).
    virtual void ApplyRect(const dcRect& r) { frameRect_ = r; }
    // The frame re-reads GetFrameRect and places its parts (after an undo
    // moved its object).
    virtual void MoveTo();
    // The smallest size a corner drag leaves.
    virtual int16_t MinimumWidth() const { return 30; }
    virtual int16_t MinimumHeight() const { return 10; }

    // ---- layout ----
    // Moves each handle onto its corner of GetFrameRect and the body over it.
    void PlaceParts();
    dcRect GetBodyBounds() const;
    dcRect GetHandleBoundsOf(ECorner corner) const;
    dcRect GetBottomRowRect();
    dcRect GetTopRowRect();
    // The body grown by a handle on every side with both button rows.
    dcRect GetOuterBounds();
    virtual dcRect GetFitRect();
    // The handles' span clipped to the canvas.
    dcRect GetHandleBounds();
    // The limits the body's bounds keep to while it is dragged.
    virtual dcRect GetMoveLimits(const dcRect& r);
    // The corner whose handle is under the point, tested in the order
    // top-right, bottom-right, top-left, bottom-left; kNoCorner for none.
    ECorner HitHandle(dcPoint p) const;
    // What a press at the point hits: a handle, a button, the body or
    // nothing (0). The stage's front-most sprite there (object-frame
    // markers and cursors skipped) decides first: when it is not one of
    // the frame's own, such as a text's sprite in front of the body, the
    // press is not the frame's.
    uint8_t HitType(dcPoint p) const;
    // Whether the sprite is one of the frame's parts: its body, handles,
    // buttons and path trail.
    virtual bool OwnsSprite(const vObject* sprite) const;
    // The stage sprites a press skips: those whose flags have these bits
    // all set.
    static constexpr uint32_t kPassThroughFlags = 0x0B;

    // ---- buttons ----
    static constexpr int kBottomButtons = 6;
    static constexpr int kTopButtons = 4;
    // The row under the frame: entries 0 to 4 shown, 5 the alternate of 0
    // (kept hidden); the row over it: 0 and 1 shown, 2 and 3 alternates
    // of 1.
    int16_t BottomButtonImage(int entry) const { return bottom_[entry].image; }
    int16_t TopButtonImage(int entry) const { return top_[entry].image; }
    bool IsBottomButtonShown(int entry) const;
    bool IsTopButtonShown(int entry) const;
    dcRect BottomButtonBounds(int entry) const;
    dcRect TopButtonBounds(int entry) const;
    // Exchanges two entries that both exist; the one now at i is shown,
    // the one at j hidden.
    void SwapBottomButtons(int i, int j);
    void SwapTopButtons(int i, int j);
    virtual int16_t GetBottomButtonCount() const { return 5; }
    virtual int16_t GetButtonSpacing() const { return 5; }
    // Entries 0, 1, 2 and 5 at one origin, 3 and 4 at the other.
    virtual void PlaceBottomButtons();
    // The shown entry under the point, bottom 4 down to 0 then top 1 and
    // 0; -1 for none.
    int HitBottomButton(dcPoint p) const;
    virtual int HitTopButton(dcPoint p) const;
    // What pressing a button at the point did (kButton...).
    virtual int16_t HitButton(dcPoint p);
    void SetPathButtons(bool wanted) { pathButtons_ = wanted ? 1 : 0; }
    bool PathButtonsWanted() const { return pathButtons_ != 0; }
    // An enabled path animation shows the "on" picture.
    void SetPathAnimationEnabled(bool enabled);
    bool HasPlaybackControls() const { return controls_ != 0; }

    // ---- playing (movie and animation frames) ----
    bool IsPlaying() const { return playing_ != 0; }
    // Coaching and automatic help go off while it plays; the play button
    // shows the pause picture.
    virtual void StartPlaying();
    virtual void StopPlaying();
    // The play button: pauses a playing frame, plays a paused one.
    int16_t TogglePlaying();
    // The play button comes to show what the media does now, when it was
    // started or stopped elsewhere (the canvas starts a sticker it has just
    // placed after its frame was made). Nothing for frames without media.
    virtual void FollowPlayState() {}

    // ---- moving ----
    // Starts dragging the body from the point; records a "pMov" step
    // unless the canvas is placing its object.
    virtual int16_t BeginMove(int32_t point);
    // The body follows the pointer inside the move limits.
    void TrackMove(int32_t point);
    // Ends the drag at the point and applies a changed position.
    virtual void EndMove(int32_t point);
    // An arrow key with its modifiers: moves the frame by 1 (10 with
    // control alone) as one undo step; nothing with other modifiers. Whether
    // it moved.
    bool Nudge(int16_t key, uint8_t modifiers);

    // ---- resizing ----
    // Starts a corner drag; 1 when a handle was under the point.
    virtual int16_t BeginResize(int32_t point);
    // The grabbed corner follows the pointer inside its limits, in
    // proportion while shift is held.
    void TrackResize(int32_t point);
    // Ends the corner drag; a release away from the press applies the new
    // rectangle. 1 when a corner was being dragged.
    virtual int16_t EndResize(int32_t point);
    ECorner GetGrabbedCorner() const { return grabbedCorner_; }
    // The rectangle the corner drag shows now.
    dcRect GetRubberBand() const;

    // ---- fitting ----
    // Makes the object fill GetFitRect as one "pFit" step; 0 when it does
    // already.
    virtual int16_t FitToCanvas();

    // ---- the path-animation trail ----
    // The trail line takes a copy of the path (none clears all three
    // sprites), the start dot the start point, the end dot the end point
    // when given; all three drawn from the frame's centre.
    void ShowPathTrail(const std::vector<RPathPoint>* path, RPathPoint start,
                       const RPathPoint* end);
    void RefreshPathTrail() { ShowPathTrail(nullptr, {}, nullptr); }
    void SetHasPathAnimation(bool on) { hasPathAnimation_ = on ? 1 : 0; }
    bool HasPathAnimation() const { return hasPathAnimation_ != 0; }
    // The trail line (0), the start dot (1) and the end dot (2).
    RPathOutline& PathTrail(int which) const { return *trail_[which]; }

    bool IsMoving() const { return moving_ != 0; }
    bool IsResizing() const { return resizing_ != 0; }
    REditFrameHost* Host() const { return host_; }

  protected:
    // The kind's buttons, made once the body and handles exist.
    virtual void CreateButtons() {}
    // A button of the image at the entry, at the row's origin (hidden when
    // asked).
    void CreateBottomButton(int entry, int16_t image, bool hidden = false);
    // The two path buttons with their alternates (hidden).
    void CreateTopButtons();
    void ShowButtons(bool shown);
    // The image's rectangle about its origin; empty while the image is not
    // loaded.
    virtual dcRect ImageRect(int16_t image) const;
    // The stage's sprite of a button entry, null for none.
    vObject* BottomButtonSprite(int entry) const { return bottom_[entry].sprite; }
    // The hot spots of the shown buttons (the cursors over buttons).
    void BuildButtonHotSpots();
    // The body's hot spot takes the cursors.
    void SetBodyCursors(int32_t hover, int32_t pressed);
    // The path buttons' codes for a press at the point.
    int16_t HitPathButtons(dcPoint p) const;

    int16_t controls_ = 0;
    int16_t playing_ = 0;
    int16_t wasPlaying_ = 0;

    // A new step of the kind, of the object as it is now; null while the
    // canvas is placing (no step is recorded then).
    std::unique_ptr<class EditFrameUndoRecord> NewFrameRecord(uint32_t action);
    void Invalidate(const dcRect& r);
    void DrawOutline();
    void DrawMovingOutline(const dcRect& r);
    void ReleaseParts();

    REditFrameHost* host_;
    RPageObject* object_ = nullptr;
    dcRect frameRect_{};
    dcRect resizeArea_{};
    dcRect lastDrawn_{};

  private:
    struct Part : RStageSpriteOwner {
        REditFrame* frame = nullptr;
        int16_t corner = kNoCorner; // kNoCorner for the body
        vObject* sprite = nullptr;
        void StepSprite(vObject* sprite, memObject* dirty) override;
        void DrawSprite(vObject* sprite) override;
    };
    void createParts();
    // The body's stage step: when the object moved by other means (an
    // undo), the parts follow and what they left and reach is repainted.
    void followObject(memObject* dirty);
    void placeParts(memObject* dirty);
    void drawBody();
    // The handles at the corners of r (the frame, or the rubber band).
    void placeHandles(const dcRect& r);
    void showHandles(bool shown);
    void setBodyBounds(const dcRect& r);
    void endCornerDrag(bool apply);

    RHotSpotItem* addHotSpot(dcRect r, int32_t hover = kGrabCursor,
                             int32_t pressed = kGrabbingCursor);
    struct Button {
        vObject* sprite = nullptr;
        int16_t image = 0;
        RHotSpotItem* item = nullptr;
    };
    // A button sprite of the image at the row's top-left.
    void makeButton(Button& b, int16_t image, const dcRect& row, bool hidden);
    void placeTopButtons();
    void releaseButtons();
    static dcRect buttonBounds(const Button& b, dcRect image);
    // The total width and largest height of the entries' images.
    void rowSize(const Button* buttons, std::initializer_list<int> entries, int16_t* width,
                 int16_t* height) const;
    Button bottom_[kBottomButtons];
    Button top_[kTopButtons];
    int16_t pathButtons_ = 0;
    int32_t bodyHover_ = kGrabCursor;
    int32_t bodyPressed_ = kGrabbingCursor;

    Part body_;
    Part handles_[4];
    RHotSpotList* hotSpots_ = nullptr;
    std::unique_ptr<RPathOutline> trail_[3];
    int16_t hasPathAnimation_ = 0;
    // The four corners' items, then the body's.
    RHotSpotItem* partHotSpots_[5] = {};
    int16_t moving_ = 0;
    int16_t resizing_ = 0;
    ECorner grabbedCorner_ = kNoCorner;
    dcRect moveLimits_{};
    dcPoint grabOffset_{};
    dcRect bodyBounds_{};
    int32_t pressPoint_ = 0;
    dcPoint grabStart_{};
    dcPoint cornerAt_{};
    dcRect cornerLimits_{};
};

} // namespace Pictorion
