#pragma once
// The graph that plays one sound: time manager (node 0), stereo pan (1),
// buffer (2) and file input (3). The input reads the sound, the buffer reads
// it ahead (while buffering is on), the pan unit pans it (while panning is
// on) and the time manager keeps its play time and end. Every start fades
// in over 256 frames, every stop and the sound's end fade out; a stop asked
// for on another thread is handed to the render thread, which fades and
// stops. AUSoundPlayer ends the chain in the default output (node 4).

#include "audio/engine/AUGraphWrapper.h"
#include "audio/engine/AUUnitWrapper.h"
#include "frameworks/soundbed/AUFader.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class AUPlayerBase;

class AUTimeDelegate {
  public:
    virtual ~AUTimeDelegate() = default;
    // `timeStamp`'s sample time is the play time at the buffer's start.
    virtual void TimeNotification(AUPlayerBase* player, const AudioTimeStamp& timeStamp,
                                  const AudioTimeStamp& renderTimeStamp, uint32_t frames,
                                  uint32_t flags) = 0;
    virtual uint32_t WantedTimeNotifications() = 0;
};

class AUPropertyDelegate {
  public:
    virtual ~AUPropertyDelegate() = default;
    virtual void PropertyChanged(AUPlayerBase* player, AudioUnit unit, uint32_t id,
                                 uint32_t scope, uint32_t element) = 0;
};

// The property that tells the input unit what to play.
struct AUPropertyData {
    std::vector<uint8_t> mData;
    uint32_t mID = 0;
    uint32_t DataSize() const { return uint32_t(mData.size()); }
    bool HasData() const { return !mData.empty(); }
};

using AUTimeManagerWrapper = AUUnitWrapper;
using AUBufferWrapper = AUUnitWrapper;
using AUInputWrapper = AUUnitWrapper;
using AUOutputWrapper = AUUnitWrapper;

class AUPlayerBase : public virtual AUGraphWrapperBase {
  public:
    struct TimeDelegate {
        // Read by the render thread's time notifications.
        std::atomic<AUTimeDelegate*> mTarget{nullptr};
        bool mIsEnabled = true;
    };
    struct PropertyDelegate {
        AUPropertyDelegate* mTarget = nullptr;
        bool mIsEnabled = true;
    };

    // Node indices of the chain.
    static constexpr uint32_t kTimeManagerNode = 0, kPanNode = 1, kBufferNode = 2,
                              kInputNode = 3;
    static constexpr uint32_t kFadeFrames = 256;
    static constexpr uint32_t kOwnTimeNotifications = 14; // 2, 4, 8

    explicit AUPlayerBase(const AUPropertyData& inputProperty = {});
    ~AUPlayerBase() override;

    virtual bool TestInputProperty(const AUPropertyData& property);
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() = 0;
    virtual void SetPan(float pan);
    virtual float GetPan();
    virtual uint32_t GetBufferCapacityFrames();
    void Start() override;
    void Stop() override;
    void Uninitialize() override;
    void ResetTime() override { SetCurrentTime(GetStartTime()); }
    void RegisterComponents() override;
    void PostOpen() override;
    void PreClose() override;
    void PostInitialize() override;
    void AddUnitDesctiptionsTo(UnitDescriptionList& list) override;
    bool GetNodeForConnection(AUNode& outSource, uint32_t& outSourceOutput, AUNode destination,
                              uint32_t destinationInput, uint32_t connectionIndex) override;
    virtual ComponentDescription GetPanUnitDescription();
    virtual ComponentDescription GetTimeManagerDescription();
    virtual ComponentDescription GetBufferUnitDescription();
    virtual ComponentDescription GetInputUnitDescription();
    virtual void StopIfPending();
    virtual AUNode GetOutputNode() { return GetNode(kTimeManagerNode); }
    void PreRender(const AudioTimeStamp& timeStamp, uint32_t bus, uint32_t frames,
                   AudioBufferList& io, bool& silent) override;
    uint32_t WantedRenderNotify() override;
    virtual void TimeNotification(const AudioTimeStamp& timeStamp,
                                  const AudioTimeStamp& renderTimeStamp, uint32_t frames,
                                  uint32_t flags);
    virtual uint32_t WantedTimeNotifications() { return kOwnTimeNotifications; }
    virtual void TimeChanged(const AudioTimeStamp& timeStamp, const AudioTimeStamp&,
                             uint32_t frames);
    virtual void PropertyChanged(AudioUnit unit, uint32_t id, uint32_t scope, uint32_t element);
    virtual void WaitForIdleAfterStop();
    virtual void WaitForIdleBeforeStop();
    virtual void StopAndWait();
    virtual void ApplyFades(const AudioTimeStamp& timeStamp, uint32_t bus, uint32_t frames,
                            AudioBufferList& io, bool& silent);
    void SetupStreamFormats(CAStreamBasicDescription& source, CAStreamBasicDescription& render,
                            CAStreamBasicDescription& output) override;
    void FreeAllGuards() override;

    float GetStartTime();
    float GetEndTime();
    float GetCurrentTime();
    bool IsLooped();
    float GetLoopStartTime();
    float GetLoopEndTime();
    void SetStartTime(float t);
    void SetEndTime(float t);
    void SetLoopEndTime(float t);
    void SetLoopCount(float count);
    void SetLooped(bool looped);
    void SetLoopStartTime(float t);
    void ResetTimeManager();
    void SetCurrentTime(float t);
    void MoveBufferTo(float t, uint32_t frames);
    uint32_t GetBufferSize();
    void SetBufferEnabled(bool on);
    void SetPanEnabled(bool on);
    void SetHoldOnReset(bool on);
    // Empties the buffer unit's queue, whatever the hold on reset says.
    void DropBufferedFrames();
    void SetInputProperty(const AUPropertyData& property);
    void SetTimeDelegate(AUTimeDelegate* delegate);
    void SetPropertyDelegate(AUPropertyDelegate* delegate) { mPropertyDelegate.mTarget = delegate; }
    void RequestBufferData(float time, uint32_t frames);

    bool IsBufferEnabled() const { return mBufferEnabled; }
    bool IsPanEnabled() const { return mPanEnabled; }
    bool FadesEnabled() const { return mFadesEnabled; }
    void SetFadesEnabled(bool on) { mFadesEnabled = on; }
    uint32_t FadeFrames() const { return mFadeFrames; }
    bool StopPending() const { return mStopPending.load(); }
    AUUnitWrapper* PanUnit() const { return mPanUnit.get(); }
    AUUnitWrapper* TimeManager() const { return mTimeManager.get(); }
    AUUnitWrapper* BufferUnit() const { return mBufferUnit.get(); }
    AUUnitWrapper* InputUnit() const { return mInputUnit.get(); }

    // The time manager's post-render notification.
    static OSStatus FadeNotification(void* userData, AudioUnitRenderActionFlags& flags,
                                     const AudioTimeStamp& timeStamp, uint32_t bus,
                                     uint32_t frames, AudioBufferList& io);
    static OSStatus TimeCallback(void* refCon, const AudioTimeStamp& sliceTime,
                                 const AudioTimeStamp& hostTime, uint32_t frames, uint32_t events,
                                 OSStatus status);

  protected:
    void StopNow();
    void SyncEndTime();
    void ConfigureBuffer();
    bool OnRenderThread() const;
    // Takes the action guard for a stop; on the render thread only when it
    // is free (false: the stop is put off by a slice).
    bool LockForStop(bool& took);
    // Runs `f` inside a wait of at most 50 ms for the action guard at 0.
    template <class F> void WithActionWait(F&& f);

    TimeDelegate mTimeDelegate;
    PropertyDelegate mPropertyDelegate;
    std::unique_ptr<AUUnitWrapper> mPanUnit, mTimeManager, mBufferUnit, mInputUnit;
    AUPropertyData mInputProperty;
    bool mEndTimeSynced = false;
    CAConditionGuard mFadeInGuard{"AUPlayerBase::mFadeInGuard", 1};
    CAConditionGuard mFadeOutGuard{"AUPlayerBase::mFadeOutGuard", 1};
    std::atomic<std::thread::id> mRenderThread{};
    bool mEndInBuffer = false;
    float mEndBufferStart = 0;
    std::unique_ptr<AUFader> mFader;
    uint32_t mFadeFrames = kFadeFrames;
    bool mFadesEnabled = true;
    std::atomic<bool> mStopPending{false};
    // A stop the render thread could not make because the action guard was
    // busy; tried again on the next slice, which stays silent meanwhile.
    std::atomic<bool> mDeferredStop{false};
    bool mBufferEnabled = false;
    bool mHoldOnReset = false;
    bool mPanEnabled = true;
    uint32_t mBufferCapacity = 0;
    float mBufferPosition = 0;

  private:
    static void FormatListener(void* userData, plat::UnitBase* unit, uint32_t id, uint32_t scope,
                               uint32_t element);
    void SetBufferStartTime(double t);
};

class AUSoundPlayer : public AUPlayerBase {
  public:
    static constexpr uint32_t kOutputNode = 4;
    explicit AUSoundPlayer(const AUPropertyData& inputProperty = {})
        : AUPlayerBase(inputProperty) {}
    void SetVolume(float volume) override;
    float GetVolume() override;
    void PostOpen() override;
    void PreClose() override;
    void AddUnitDesctiptionsTo(UnitDescriptionList& list) override;
    bool GetNodeForConnection(AUNode& outSource, uint32_t& outSourceOutput, AUNode destination,
                              uint32_t destinationInput, uint32_t connectionIndex) override;
    virtual ComponentDescription GetOutputUnitDescription();
    AUNode GetRootOutputNode() override { return GetNode(kOutputNode); }

  protected:
    std::unique_ptr<AUOutputWrapper> mOutputUnit;
};

// How often a render thread found a lock of a player or root busy and put
// its work off by a slice (a diagnostic of the benchmarks).
uint64_t AURenderLockMisses();
void AUCountRenderLockMiss();

// The input property that names a sound file by path.
AUPropertyData AUFilePathProperty(const std::string& path);
