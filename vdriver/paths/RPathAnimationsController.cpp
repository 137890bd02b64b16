/*
 * Moves a set of page objects along their paths, one step per timer tick, and can undo all of it.
 * The existing timer is what marks playback as running. A record that does not loop moves from the
 * playing to the finished list at its end, and Stop needs both lists, plus the list of mirrored
 * objects, to restore the page.
 */
#include "vdriver/paths/RPathAnimationsController.h"

#include "vdriver/paths/PathObjectServices.h"

#include <algorithm>

namespace Pictorion {

void RPathAnimationsController::Play(const std::vector<RPathAnimationData*>& records) {
    // Restores the objects of the running set before its list is overwritten.
    if (IsPlaying()) Stop();
    playing_ = records;
    for (RPathAnimationData* record : playing_)
        if (record && record->GetPageObject()) record->GetPageObject()->SetPathAnimated(true);
    timer_ = std::make_unique<RTimer>(this, RTimer::kPeriodic, kTickMessage, nullptr, 0);
    timer_->Start(kPathFrameInterval, 0, nullptr, 0);
}

// Back to where it started (the travelled offset is the way back), the
// record rewound and the object no longer path-animated.
void RPathAnimationsController::resetRecord(RPathAnimationData* record) {
    if (!record) return;
    RPageObjectView* object = record->GetPageObject();
    // The way back is read from the record, so the move has to come before Reset.
    MovePageObjectBy(object, record->GetTravelledOffset());
    record->Reset();
    if (object) object->SetPathAnimated(false);
}

void RPathAnimationsController::Stop() {
    if (timer_) {
        timer_->Stop();
        timer_.reset();
    }
    // Flipping back comes before the records are reset, while the objects still count as
    // path-animated, as they did when tick flipped them.
    for (RPageObjectView* object : mirrored_)
        FlipPageObject(object);
    mirrored_.clear();
    for (RPathAnimationData* record : playing_)
        resetRecord(record);
    // Finished objects still stand at the end of their path and need the same way back.
    for (RPathAnimationData* record : finished_)
        resetRecord(record);
    playing_.clear();
    finished_.clear();
}

void RPathAnimationsController::ListenToMessage(RMessage& message, int) {
    if (message.messageId == kTickMessage && IsPlaying()) tick();
}

void RPathAnimationsController::tick() {
    // Works on a copy because finished records are erased from playing_ inside the loop.
    const std::vector<RPathAnimationData*> records = playing_;
    for (RPathAnimationData* record : records) {
        if (!record) continue;
        RPageObjectView* object = record->GetPageObject();
        bool reachedEnd = false;
        MovePageObjectBy(object, record->NextStep(&reachedEnd));
        if (!reachedEnd) continue;
        if (!record->GetLoop()) {
            playing_.erase(std::find(playing_.begin(), playing_.end(), record));
            finished_.push_back(record);
            // The timer keeps running after this message, and IsPlaying stays true until Stop is
            // called.
            if (playing_.empty()) {
                RMessage finished(kAllFinishedMessage, nullptr, 0);
                BroadcastMessage(finished, 0);
            }
        } else if (record->GetPingPong() && FlipPageObject(object)) {
            // Holds the objects flipped an odd number of times: the first turn adds an object, the
            // second takes it out again.
            auto it = std::find(mirrored_.begin(), mirrored_.end(), object);
            if (it == mirrored_.end())
                mirrored_.push_back(object);
            else
                mirrored_.erase(it);
        }
    }
}

} // namespace Pictorion
