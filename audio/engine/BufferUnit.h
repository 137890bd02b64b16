#pragma once
// Reading sound ahead of the render thread. A RoundBufferListQueue keeps a
// ring of frames of its source, the buffered range [start, end) in sample
// time, and the read position; the process's pull thread (Puller) tops it
// up in 512-frame pulls, and the render thread only copies frames out. A
// read of frames the ring does not hold fills them at once, on the render
// thread.
//
// The buffer unit ('aufx' 'BUFF' 'TSY ') holds one queue over its input:
// property 64000 is the queue's size in frames, 64001 the position to play
// from, 64002 the buffered range, 64003 whether a reset keeps the frames;
// its private selector 0x1001 fills the queue before it starts.
//
// Threads: the render thread reads (and fills on a miss), the pull thread
// passes, the owner's thread sets properties, prefills, starts and stops.
// Pulls are serialised by the pull guard; the range is guarded by the data
// guard, and frames are copied outside it where they are far from the
// other side's.

#include "audio/engine/Puller.h"
#include "audio/engine/TSYUnits.h"
#include "frameworks/extrabase/CAGuard.h"
#include "frameworks/soundbed/AUBufferList.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class RoundBufferListQueue {
  public:
    // What a queue reads ahead from (the buffer unit's input 0).
    class SourceElement {
      public:
        virtual ~SourceElement() = default;
        virtual OSStatus PullSource(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time,
                                    uint32_t bus, uint32_t frames, AudioBufferList& list) = 0;
        virtual CAStreamBasicDescription SourceFormat() const = 0;
    };

    static constexpr uint32_t kChunk = 512;
    // 0.2 s at 44100 Hz, rounded up to whole chunks.
    static constexpr uint32_t kLowMark = 9216;
    // The largest slice a read may ask for.
    static constexpr uint32_t kMaxSliceFrames = 1156;

    // A queue served by `puller` (null: the process's).
    explicit RoundBufferListQueue(Puller<RoundBufferListQueue>* puller = nullptr);
    virtual ~RoundBufferListQueue();
    RoundBufferListQueue(const RoundBufferListQueue&) = delete;
    RoundBufferListQueue& operator=(const RoundBufferListQueue&) = delete;

    void Bind(SourceElement* source, uint32_t bus);
    void Unbind();
    SourceElement* Bound() const { return mSourceElement; }

    uint32_t Capacity() const { return mCapacity; }
    void SetCapacity(uint32_t frames) { mCapacity = frames; }
    // Stops the queue and makes the ring for the capacity in the source's
    // format (nothing to make while unbound); the range is cleared.
    virtual void Reallocate();
    void FreeBuffers();

    // Adds the queue to the puller when it wants frames: less than half the
    // capacity available, the input not ended and the queue active.
    void Schedule();
    // Ends filling: no pass works on the queue once this returns.
    void Stop();
    // Start, end and read position 0, the pull status cleared.
    void ClearRange();
    void ResetAt(double time);

    // One pass of the pull thread.
    void Pass();
    // Fills the range so that it holds [time, time + frames] (from `time`
    // on when it does not), at least the low mark.
    void Prime(double time, uint32_t frames);
    // The frames [time, time + frames): a view of the ring, or the scratch
    // (a read across the ring's end, silence past the input's end). Sets
    // the silence flag once the input has ended before `time`.
    const AudioBufferList& Read(double time, uint32_t frames, AudioUnitRenderActionFlags& flags);
    // Play from `time`: the range starts there unless it already holds it.
    void WritePosition(double time);
    // Fills `frames` frames (0 or above the capacity: the capacity) at
    // `time` before the queue starts; -10863 while it is active.
    OSStatus Prefill(double time, uint32_t frames);

    struct Range {
        double start, end, read;
    };
    Range GetRange() const;
    // Whether the input reported its end, and the time it ended at.
    bool InputEnded(double* endTime = nullptr) const;
    bool IsActive() const { return mActive.load(); }
    void SetActive(bool active) { mActive = active; }
    // The frames of the ring (the capacity and one more largest slice).
    uint32_t RingSize() const { return mRingSize; }

  private:
    struct PullStatus {
        OSStatus status = 0;
        uint32_t flags = 0;
        double endTime = 0;
        bool Ended() const { return status != 0 || (flags & plat::kRenderOutputIsSilence); }
    };

    // Called holding mDataGuard.
    double AvailableLocked() const;
    bool WantsFramesLocked() const;
    bool EndedBeforeLocked(double time) const;
    bool HoldsLocked(double time, double frames) const;
    uint32_t RingIndexLocked(double time) const;
    void ClearRangeLocked();
    // Moves the range's start so that frames up to `end` fit the ring.
    void DropForLocked(double end);

    double Available() const;
    void ScheduleIf(bool wants);
    // Pulls whole chunks until `target` frames are available.
    void FillAhead(double target, bool ignoreAbort);
    // One pull of `frames` frames at the range's end.
    void PullOnce(uint32_t frames);
    void CopyIntoRing(uint32_t index, const AudioBufferList& from, uint32_t frames);
    void CopyFromRing(uint32_t index, uint32_t frames, uint32_t toFrame);
    void SetPullCondition(uint32_t condition);
    Puller<RoundBufferListQueue>& ThePuller();

    Puller<RoundBufferListQueue>* mPuller;
    SourceElement* mSourceElement = nullptr;
    uint32_t mBus = 0;
    uint32_t mCapacity = 0;
    CAStreamBasicDescription mFormat;

    // The buffered range (under mDataGuard).
    double mStart = 0, mEnd = 0, mReadPosition = 0;
    uint32_t mRingSize = 0;
    uint32_t mRingOffset = 0;
    PullStatus mPullStatus;
    uint64_t mRangeEpoch = 0; // counts the range's clearings

    // The ring, the scratch for joined and silent reads, the pull's frames.
    struct BufferManager {
        AUExtendedBufferList ring;
        AUExtendedBufferList scratch;
        AUBufferList pulled;
        AudioBufferList view;
        bool scratchSilent = false;
        CAGuard guard{"BufferManager::mGuard"};
    } mBuffers;

    CAConditionGuard mPullGuard{"RoundBufferListQueue::mPullGuard", 0};
    mutable CAGuard mDataGuard{"RoundBufferListQueue::mDataGuard"};
    // Shared by the render, pull and owner threads.
    std::atomic<bool> mActive{false};
    std::atomic<bool> mAbort{false};
    std::atomic<bool> mQueued{false}; // in the puller's set, waiting for a pass
};

// Private properties and selector of the buffer unit.
inline constexpr uint32_t kBufferPropQueueSize = 64000;   // uint32_t frames
inline constexpr uint32_t kBufferPropStartTime = 64001;   // AudioTimeStamp
inline constexpr uint32_t kBufferPropRange = 64002;       // two doubles
inline constexpr uint32_t kBufferPropHoldOnReset = 64003; // one byte
inline constexpr int32_t kBufferSelectorPrefill = 0x1001;

// The argument of the prefill selector.
struct AUBufferPrefillRequest {
    const AudioTimeStamp* timeStamp = nullptr;
    uint32_t reserved = 0;
    uint32_t frames = 0;
};

class BufferUnit : public AUOutputBase, private RoundBufferListQueue::SourceElement {
  public:
    // A unit whose queue is served by `puller` (null: the process's).
    explicit BufferUnit(Puller<RoundBufferListQueue>* puller = nullptr);
    ~BufferUnit() override;

    plat::UnitStatus reset(uint32_t scope, uint32_t element) override;
    OSStatus Start() override;
    OSStatus Stop() override;

    RoundBufferListQueue& Queue() { return mQueue; }

    static std::unique_ptr<plat::UnitBase> Make();
    static plat::ComponentId Register();

  protected:
    plat::UnitStatus renderBus(uint32_t& flags, const plat::UnitTimeStamp& timeStamp, uint32_t bus,
                               uint32_t frames, plat::UnitBufferList& io) override;
    plat::UnitStatus initializeUnit() override;
    void uninitializeUnit() override;
    plat::UnitStatus privateSelector(int32_t selector, void* argument) override;
    plat::UnitStatus getUnitPropertyInfo(uint32_t id, uint32_t scope, uint32_t element,
                                         uint32_t& outSize, bool& outWritable) override;
    plat::UnitStatus getUnitProperty(uint32_t id, uint32_t scope, uint32_t element, void* data,
                                     uint32_t& ioSize) override;
    plat::UnitStatus setUnitProperty(uint32_t id, uint32_t scope, uint32_t element,
                                     const void* data, uint32_t size) override;
    bool streamFormatWritable(uint32_t, uint32_t) override { return true; }
    plat::UnitStatus changeStreamFormat(uint32_t scope, uint32_t element,
                                        const plat::StreamFormat& oldFormat,
                                        const plat::StreamFormat& newFormat) override;

  private:
    OSStatus PullSource(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time, uint32_t bus,
                        uint32_t frames, AudioBufferList& list) override;
    CAStreamBasicDescription SourceFormat() const override;

    RoundBufferListQueue mQueue;
    std::atomic<bool> mHoldOnReset{false};
    // Held while the ring is replaced or cleared; the render thread only
    // tries it and renders silence when it is busy.
    std::mutex mQueueLock;
};
