/*
 * Turns the engine's slice and stop notices into events for the sound object's callback, and
 * settles when a disposed object may be destroyed. A slice is matched against the markers; a stop
 * reports the sound's end if nobody asked for it, and raises the flag of a waiting deleter. mLock
 * covers the markers, the deleter and the arming, and it stays held while the callback runs. The
 * callback must therefore not call this notifier's locking methods on the same thread.
 */
#include "audio/QVAudioNotifyTranslator.h"

#include "audio/FileSoundChain.h"
#include "audio/SoundObjects.h"
#include "audio/audioGraphObj.h"
#include "audio/engine/TimeManagerUnit.h"
#include "audio/players/QVPlayerGraphs.h"
#include "audio/waveObj.h"

#include <algorithm>
#include <cmath>

QVAudioNotifyTranslator::Deleter::~Deleter() {
    audioGraphObj* object = mObject;
    mObject = nullptr;
    if (!object) return;
    // The notifier holds a bare pointer to this deleter, so it must drop it before the deleter is
    // gone.
    if (QVAudioNotifyTranslator* notifier = object->Notifier()) notifier->SetDeleter(nullptr);
    audiolayer::SoundObjects::Destroy(object);
}

bool QVAudioNotifyTranslator::Deleter::IsReadyToRemove() {
    if (!mObject) return true;
    // The first ask trusts only the stop notice. Later asks also accept a player that no longer
    // runs, so an object whose notice did not come is still removed.
    if (!mAskedOnce) {
        mAskedOnce = true;
        return MayDelete();
    }
    return MayDelete() || !mObject->PlayerRuns();
}

QVAudioNotifyTranslator::QVAudioNotifyTranslator(audioGraphObj* object,
                                                 const std::vector<waveMarker>* markers,
                                                 double dataRate)
    : mObject(object), mMarkers(markers), mDataRate(dataRate) {}

QVAudioNotifyTranslator::~QVAudioNotifyTranslator() = default;

void QVAudioNotifyTranslator::SetDeleter(Deleter* deleter) {
    std::lock_guard lock(mLock);
    mDeleter = deleter;
}

QVAudioNotifyTranslator::Deleter* QVAudioNotifyTranslator::TakeDeleter() {
    std::lock_guard lock(mLock);
    Deleter* deleter = mDeleter;
    mDeleter = nullptr;
    return deleter;
}

void QVAudioNotifyTranslator::ForgetMarkers() {
    // Waits for a slice that is reading the list; after the return the list may be freed.
    std::lock_guard lock(mLock);
    mMarkers = nullptr;
}

void QVAudioNotifyTranslator::Arm(bool armed) {
    std::lock_guard lock(mLock);
    mArmed = armed;
}

void QVAudioNotifyTranslator::GraphDidStop(AUGraphWrapperBase*, bool stoppedOnRequest) {
    std::lock_guard lock(mLock);
    if (!stoppedOnRequest && mArmed) {
        // Disarmed before the callback, so the end is told once for each arming.
        mArmed = false;
        mObject->playing = false;
        if (mObject->callback) {
            audioEvent ended;
            ended.kind = 1;
            mObject->callback(mObject->Handle(), ended, mObject->callbackValue);
        }
    }
    // Any stop counts here, asked for or not, armed or not. Only a flag is set; the destruction
    // itself is left to the main thread.
    if (mDeleter) mDeleter->SetMayDelete();
}

int QVAudioNotifyTranslator::MarkerInSlice(const std::vector<waveMarker>& markers,
                                           double sliceStart, uint32_t frames, double dataRate) {
    // With data at 22050, a slice of 512 frames from 1000 becomes 256 data frames from 500, so
    // positions 500 to 755 match. The next slice starts at 756, which keeps a marker on the border
    // out of the earlier one.
    const double toData = dataRate / double(audiolayer::FileSoundChain::kRate);
    const double first = std::floor(std::max(0.0, sliceStart) * toData);
    const double count = std::max(0.0, std::floor(double(frames) * toData));
    // List order decides, not position: of several markers in a slice only the first listed is
    // told.
    for (size_t i = 0; i < markers.size(); ++i) {
        const double p = double(markers[i].position);
        if (p >= first && p < first + count) return int(i);
    }
    return -1;
}

void QVAudioNotifyTranslator::TimeNotification(AUPlayerBase*, const AudioTimeStamp& timeStamp,
                                               const AudioTimeStamp&, uint32_t frames,
                                               uint32_t flags) {
    if (!(flags & kTimeEventRendered)) return;
    {
        std::lock_guard lock(mLock);
        const int passed =
            mMarkers ? MarkerInSlice(*mMarkers, timeStamp.sampleTime, frames, mDataRate) : -1;
        if (passed >= 0) {
            const waveMarker& marker = (*mMarkers)[size_t(passed)];
            if (mArmed && mObject->callback) {
                audioEvent told;
                told.kind = 0;
                told.byteCount = uint32_t(marker.name.size());
                // Points into the marker list without a copy, so a callback that wants the name
                // later has to copy it.
                told.bytes = marker.name.data();
                mObject->callback(mObject->Handle(), told, mObject->callbackValue);
            }
        }
    }
    // Outside the lock and whether armed or not, so movement in space goes on during a fade-out.
    try {
        if (QVSoundPlayer* player = mObject->GetPlayer()) player->StepSpatial(timeStamp.sampleTime, frames);
    } catch (...) {
    }
}
