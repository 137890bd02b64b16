#pragma once
// A sound object's notifier: the player's graph and time delegate. A graph
// that stops by itself (its sound played to its end) clears the object's
// playing flag and tells its callback code 1; every rendered slice tells
// the first marker in it (code 0) and lets the player take its step in
// space. It also lets a disposed object's deleter know when the graph has
// stopped.

#include "audio/engine/AUGraphWrapper.h"
#include "audio/engine/AUPlayer.h"
#include "frameworks/extrabase/CAAutoRemovableObject.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class audioGraphObj;
struct waveMarker;

class QVAudioNotifyTranslator final : public AUGraphDelegate, public AUTimeDelegate {
  public:
    // Keeps a disposed object whose graph still renders (the fade of its
    // stop) and destroys it once the graph has stopped or its player no
    // longer runs; asked on the main thread by the self-deleting-object
    // service.
    class Deleter final : public CAAutoRemovableObject {
      public:
        explicit Deleter(audioGraphObj* object) : mObject(object) {}
        // Destroys the object, unless it was destroyed already.
        ~Deleter() override;
        bool MayDelete() const { return mMayDelete.load(); }
        void SetMayDelete() { mMayDelete.store(true); }
        // The object went another way (the layer's shutdown).
        void Forget() { mObject = nullptr; }
        audioGraphObj* Object() const { return mObject; }

      protected:
        // The first time: the notifier's word; then also whether the
        // player has stopped running.
        bool IsReadyToRemove() override;

      private:
        std::atomic<bool> mMayDelete{false};
        bool mAskedOnce = false;
        audioGraphObj* mObject;
    };

    // `markers` (may be null) are the reader's, in frames of `dataRate`.
    QVAudioNotifyTranslator(audioGraphObj* object, const std::vector<waveMarker>* markers,
                            double dataRate);
    ~QVAudioNotifyTranslator() override;

    // The first marker of `markers` in a slice of `frames` frames of the
    // engine's rate from `sliceStart`, both taken to frames of `dataRate`
    // (truncated): its index, or -1.
    static int MarkerInSlice(const std::vector<waveMarker>& markers, double sliceStart,
                             uint32_t frames, double dataRate);

    // The deleter waiting for the graph to stop (main thread); null: none.
    void SetDeleter(Deleter* deleter);
    // The deleter, which is let go of (main thread).
    Deleter* TakeDeleter();
    // The marker list goes (main thread).
    void ForgetMarkers();
    // Engine-thread notices reach the callback only while armed (between a
    // play and its stop).
    void Arm(bool armed);

    void GraphDidStart(AUGraphWrapperBase*) override {}
    void GraphDidStop(AUGraphWrapperBase* graph, bool stoppedOnRequest) override;
    void TimeNotification(AUPlayerBase* player, const AudioTimeStamp& timeStamp,
                          const AudioTimeStamp& renderTimeStamp, uint32_t frames,
                          uint32_t flags) override;
    uint32_t WantedTimeNotifications() override { return 1; }

  private:
    audioGraphObj* mObject;
    const std::vector<waveMarker>* mMarkers;
    double mDataRate;
    std::mutex mLock; // the callback's calls, the deleter and the arming
    Deleter* mDeleter = nullptr;
    bool mArmed = false;
};
