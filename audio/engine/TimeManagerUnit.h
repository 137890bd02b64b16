#pragma once
// The time manager ('aufx' 'TMNG' 'TSY '): keeps a sound's play position
// in frames of its source, plays only what lies between Start and End
// Time, repeats the loop region Loop Count times (1048576: endlessly)
// while Is Looped is set, renders silence past the end, and tells its
// owner through a notification procedure what each slice did.
//
// Times set from outside are stored non-negative, whole and rounded down
// to a multiple of 16 frames. The render thread moves Current Time on.

#include "audio/engine/TSYUnits.h"

#include <atomic>
#include <mutex>

// Parameters (global scope).
inline constexpr uint32_t kTimeManagerStartTime = 0;
inline constexpr uint32_t kTimeManagerEndTime = 1;
inline constexpr uint32_t kTimeManagerCurrentTime = 2;
inline constexpr uint32_t kTimeManagerIsLooped = 3;
inline constexpr uint32_t kTimeManagerLoopStartTime = 4;
inline constexpr uint32_t kTimeManagerLoopEndTime = 5;
inline constexpr uint32_t kTimeManagerLoopCount = 6;
inline constexpr float kTimeManagerEndless = 1048576.f;

// Properties.
inline constexpr uint32_t kTimeManagerPropNotification = 64000; // AUTimeNotification
inline constexpr uint32_t kTimeManagerPropHostFlag = 64003;     // one byte

// Event bits of a notification.
inline constexpr uint32_t kTimeEventRendered = 1;
inline constexpr uint32_t kTimeEventTimeSet = 2;
inline constexpr uint32_t kTimeEventPastEnd = 4;
inline constexpr uint32_t kTimeEventEndInSlice = 8;
inline constexpr uint32_t kTimeEventLooped = 16;

// Called on the render thread: the slice's time at the unit's position,
// the host's time stamp, the frames, the events and the status so far;
// answers the render's status.
using AUTimeNotificationProc = OSStatus (*)(void* refCon, const AudioTimeStamp& sliceTime,
                                            const AudioTimeStamp& hostTime, uint32_t frames,
                                            uint32_t events, OSStatus status);
struct AUTimeNotification {
    AUTimeNotificationProc proc = nullptr;
    void* refCon = nullptr;
    uint32_t mask = 0;
};

class TimeManagerUnit : public AUAdapterBase, public AUParameterNameTracker {
  public:
    TimeManagerUnit();

    plat::UnitStatus setParameter(uint32_t id, uint32_t scope, uint32_t element, float value,
                                  uint32_t bufferOffsetFrames = 0) override;
    plat::UnitStatus getParameterInfo(uint32_t scope, uint32_t id,
                                      plat::ParameterInfo& out) override;
    std::string GetKeyForParameter(uint32_t id) override;
    plat::UnitStatus reset(uint32_t scope, uint32_t element) override;

    uint32_t LoopsDone() const { return mLoopsDone.load(); }

    static std::unique_ptr<plat::UnitBase> Make();
    static plat::ComponentId Register();

  protected:
    plat::UnitStatus renderBus(uint32_t& flags, const plat::UnitTimeStamp& hostTime, uint32_t bus,
                               uint32_t frames, plat::UnitBufferList& io) override;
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
    // Writes the frames of the slice as they are rendered, at an offset
    // into the output's buffers.
    struct SliceWriter {
        uint32_t written = 0;
        uint32_t bytesPerFrame = 4;
        // The output's frames from `written` on, `frames` of them.
        plat::UnitBufferList View(const plat::UnitBufferList& io, uint32_t frames) const;
    };

    OSStatus Notify(uint32_t events, const AudioTimeStamp& sliceTime,
                    const AudioTimeStamp& hostTime, uint32_t frames, OSStatus status);
    // Pulls `frames` frames at `pos` after those already written; a failing
    // pull is thrown. Answers the pull's silence flag.
    bool RenderChunk(double pos, uint32_t frames, plat::UnitBufferList& io);

    std::mutex mNotificationLock; // the record is copied under it once per slice
    // Held while a notification is delivered, and while the record changes:
    // once a new record is set, no call to the old one is still running (its
    // receiver may go at once).
    std::recursive_mutex mCallLock;
    AUTimeNotification mTimeNotification;
    std::atomic<uint32_t> mLoopsDone{0};
    SliceWriter mSliceWriter; // render thread only
    std::atomic<uint8_t> mHostFlag{0};
    std::atomic<uint32_t> mPendingEvents{0};
    plat::UnitBase::ParameterValues mStart, mEnd, mCurrent, mLooped, mLoopStart, mLoopEnd,
        mLoopCount;
};
