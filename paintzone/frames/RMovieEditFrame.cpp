#include "paintzone/frames/RMovieEditFrame.h"

#include "documents/pages/RPageObject.h"
#include "paintzone/frames/EditFrameHost.h"
#include "vdriver/vObject.h"

namespace Pictorion {

namespace {

namespace img = EditFrameImages;

// At least this much of a dragged movie stays on the canvas.
constexpr int16_t kMovieKeepInside = 20;
// The canvas's movie frame window, the frame chosen placed over the movie.
constexpr uint32_t kMsgMovieFrame = 6668;

} // namespace

RMovieEditFrame::RMovieEditFrame(REditFrameHost* host) : REditFrame(host) {}

void RMovieEditFrame::ListenToMessage(RMessage& message, int) {
    // The easel's play and pause (its 304 and 305).
    if (message.messageId == EditFrameMessages::kStartPlaying)
        StartPlaying();
    else if (message.messageId == EditFrameMessages::kStopPlaying)
        StopPlaying();
}

// The frame lets go of its hold on the movie; the object keeps its movie
// and player, which the page shows and releases with its runtime.
RMovieEditFrame::~RMovieEditFrame() {
    if (playing_) StopPlaying();
    Invalidate(GetFrameRect());
    media_.reset();
}

void RMovieEditFrame::AttachObject(RPageObject* object, int16_t controls) {
    media_ = MakeFrameMedia(object);
    if (object) frameRect_ = GrownRect(object->GetBounds(), 1);
    controls_ = controls ? 1 : 0;
    playing_ = media_ && media_->IsPlaying() ? 1 : 0;
    Attach(object);
}

void RMovieEditFrame::CreateButtons() {
    CreateBottomButton(0, controls_ ? img::kPlay : img::kStillFlipSecond);
    CreateBottomButton(1, img::kFrameBack);
    CreateBottomButton(2, img::kFrameForward);
    CreateBottomButton(3, img::kMovieFrame);
    CreateBottomButton(5, img::kPause, true);
    if (playing_) SwapBottomButtons(0, 5);
}

// Without its media the object's own rectangle (an undo may move it).
dcRect RMovieEditFrame::GetFrameRect() {
    if (media_) {
        frameRect_ = GrownRect(media_->GetRect(), 1);
    } else if (object_) {
        frameRect_ = GrownRect(object_->GetBounds(), 1);
    }
    return frameRect_;
}

void RMovieEditFrame::ApplyRect(const dcRect& r) {
    frameRect_ = r;
    if (media_) {
        media_->SetRect(GrownRect(r, -1));
    } else if (object_) {
        object_->SetBounds(GrownRect(r, -1));
    }
}

void RMovieEditFrame::PlaceBottomButtons() {
    const dcRect row = GetBottomRowRect();
    dcPoint at{row.left, row.top};
    if (controls_) at.x = int16_t(at.x - (row.right - row.left) / 6);
    for (int i = 0; i < kBottomButtons; ++i)
        if (vObject* sprite = BottomButtonSprite(i)) voMoveTo(sprite, at);
}

dcRect RMovieEditFrame::GetMoveLimits(const dcRect& r) {
    return FrameMoveLimits(host_->CanvasRect(), r, kMovieKeepInside);
}

dcRect RMovieEditFrame::GetFitRect() {
    return GrownRect(host_->CanvasRect(), 1);
}

int16_t RMovieEditFrame::FitToCanvas() {
    const int16_t changed = REditFrame::FitToCanvas();
    if (changed && wasPlaying_) StartPlaying();
    return changed;
}

int16_t RMovieEditFrame::HitButton(dcPoint p) {
    if (!media_ || !BottomButtonSprite(0) || !BottomButtonSprite(1) || !BottomButtonSprite(2))
        return kButtonNone;
    switch (HitBottomButton(p)) {
    case 0: return TogglePlaying();
    case 1:
        if (playing_) StopPlaying();
        media_->StepBack();
        return kButtonHandled;
    case 2:
        if (playing_) StopPlaying();
        media_->StepForward();
        return kButtonHandled;
    case 3:
        // The frames to put round the movie (the canvas's 6668).
        if (playing_) StopPlaying();
        host_->TellCanvas(kMsgMovieFrame, object_);
        return kButtonHandled;
    default: return kButtonNone;
    }
}

void RMovieEditFrame::StartPlaying() {
    if (!media_) {
        playing_ = 0;
        return;
    }
    if (media_->IsPlaying() && playing_) return;
    playing_ = 1;
    media_->Start();
    REditFrame::StartPlaying();
}

void RMovieEditFrame::StopPlaying() {
    if (!media_) {
        playing_ = 0;
        return;
    }
    if (!media_->IsPlaying() && !playing_) return;
    playing_ = 0;
    media_->Stop();
    REditFrame::StopPlaying();
}

int16_t RMovieEditFrame::MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                                   int32_t tripleClick) {
    wasPlaying_ = media_ && media_->IsPlaying() ? 1 : 0;
    return REditFrame::MouseDown(button, point, doubleClick, tripleClick);
}

} // namespace Pictorion
