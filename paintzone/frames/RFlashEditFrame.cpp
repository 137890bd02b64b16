/*
 * Runs play, step and flip on an object's media and keeps playing_ in step with it. The frame's
 * rectangle is read from and written to the media when there is one, otherwise the object's
 * bounds. A press refreshes playing_ before it acts, and one that no bottom button takes goes on
 * to the path buttons.
 */
#include "paintzone/frames/RFlashEditFrame.h"

#include "documents/pages/RPageObject.h"
#include "documents/undo/UndoRecord.h"
#include "paintzone/frames/EditFrameHost.h"

namespace Pictorion {

namespace {

namespace img = EditFrameImages;

} // namespace

RFlashEditFrame::RFlashEditFrame(REditFrameHost* host) : REditFrame(host) {
    SetPathButtons(true);
}

RFlashEditFrame::~RFlashEditFrame() {
    // Stopped here while media_ still exists, since members are destroyed only after this body.
    if (playing_) StopPlaying();
    Invalidate(GetFrameRect());
}

void RFlashEditFrame::AttachObject(RPageObject* object, int16_t controls) {
    media_ = MakeFrameMedia(object);
    if (object) frameRect_ = object->GetBounds();
    controls_ = controls ? 1 : 0;
    // CreateButtons reads controls_ and playing_, so both are settled before Attach. A
    // single-frame medium counts as not playing.
    playing_ = animated() && media_->IsPlaying() ? 1 : 0;
    Attach(object);
}

void RFlashEditFrame::CreateButtons() {
    if (controls_) {
        CreateBottomButton(0, img::kPlay);
        CreateBottomButton(1, img::kFrameBack);
        CreateBottomButton(2, img::kFrameForward);
        CreateBottomButton(3, img::kFlipFirst);
        CreateBottomButton(4, img::kFlipSecond);
        CreateBottomButton(5, img::kPause, true);
    } else {
        CreateBottomButton(0, img::kStillFlipSecond);
        CreateBottomButton(2, img::kStillFlipFirst);
    }
    CreateTopButtons();
    if (playing_) SwapBottomButtons(0, 5);
}

// Without its movie yet the object's own rectangle (an undo may move it).
dcRect RFlashEditFrame::GetFrameRect() {
    if (media_) {
        frameRect_ = media_->GetRect();
    } else if (object_) {
        frameRect_ = object_->GetBounds();
    }
    return frameRect_;
}

void RFlashEditFrame::ApplyRect(const dcRect& r) {
    frameRect_ = r;
    if (media_) {
        media_->SetRect(r);
    } else if (object_) {
        object_->SetBounds(r);
    }
}

void RFlashEditFrame::flip(int16_t flag) {
    if (!media_) return;
    // When the media returns no record, no undo step is added.
    if (std::unique_ptr<UndoRecord> record = media_->Flip(flag))
        host_->AddUndoRecord(std::move(record));
}

int16_t RFlashEditFrame::HitButton(dcPoint p) {
    FollowPlayState();
    const int entry = HitBottomButton(p);
    // In the still row slot 0 flips with flag 2 and slot 2 with flag 1.
    if (media_ && !controls_) {
        if (entry == 0) return flip(2), kButtonHandled;
        if (entry == 2) return flip(1), kButtonHandled;
    } else if (media_ && entry >= 0) {
        if (entry == 0) return TogglePlaying();
        if (playing_) StopPlaying();
        switch (entry) {
        case 1: media_->StepBack(); break;
        case 2: media_->StepForward(); break;
        case 3: flip(1); break;
        case 4: flip(2); break;
        default: break;
        }
        return kButtonHandled;
    }
    return HitPathButtons(p);
}

void RFlashEditFrame::StartPlaying() {
    if (!animated() || playing_) return;
    media_->Start();
    REditFrame::StartPlaying();
    playing_ = 1;
}

void RFlashEditFrame::FollowPlayState() {
    if (!controls_ || !animated()) return;
    const int16_t now = media_->IsPlaying() ? 1 : 0;
    if (now == playing_) return;
    // The media is already in the new state, so only the base is told: with playing_ set, this
    // class's StartPlaying would return at once, as would its StopPlaying once the media has
    // stopped.
    playing_ = now;
    if (now)
        REditFrame::StartPlaying();
    else
        REditFrame::StopPlaying();
}

void RFlashEditFrame::StopPlaying() {
    // Cleared before the early return, so the flag drops even when the media has already stopped.
    playing_ = 0;
    if (!animated() || !media_->IsPlaying()) return;
    media_->Stop();
    REditFrame::StopPlaying();
}

} // namespace Pictorion
