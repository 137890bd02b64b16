/*
 * Keeps a play position in sample frames and pulls its input at that position, so the source can
 * be started, ended and looped by parameters. Each render reads the bounds, splits the slice where
 * it meets the loop's end, pulls every piece into the next part of the same buffers, and stores
 * the new position as the current time. mSliceWriter tracks how much of the slice is filled. The
 * client's proc hears of time changes, loops and the end through Notify, and its answer can
 * replace the render's status. Parameter changes reach the render through the stored values and
 * mPendingEvents.
 */
#include "audio/engine/TimeManagerUnit.h"

#include "frameworks/extrabase/CAExceptionStatus.h"
#include "frameworks/soundbed/AUBufferList.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// Non-negative, whole and rounded down to a multiple of 16 frames.
float roundedTime(float value) {
    // Zero as the first argument also turns NaN into 0, because the comparison fails. For example
    // 100 gives 96 and -5 gives 0, while FLT_MAX, itself a multiple of 16, stays as it is and can
    // go on meaning no end.
    const double v = std::max(0.0, double(value));
    return float(std::floor(v / 16.0) * 16.0);
}

bool isTime(uint32_t id) {
    return id == kTimeManagerStartTime || id == kTimeManagerEndTime ||
           id == kTimeManagerCurrentTime || id == kTimeManagerLoopStartTime ||
           id == kTimeManagerLoopEndTime;
}

} // namespace

TimeManagerUnit::TimeManagerUnit()
    : AUAdapterBase(1, 1), AUParameterNameTracker(kTSYTimeManagerIdentifier) {
    // Indexed by parameter id, so the order must match the ids, as must the key table in
    // GetKeyForParameter.
    const float initial[] = {0.f, FLT_MAX, 0.f, 0.f, 0.f, FLT_MAX, kTimeManagerEndless};
    for (uint32_t id = 0; id <= kTimeManagerLoopCount; ++id)
        defineParameter(id, plat::kUnitScopeGlobal, initial[id]);
    auto values = [this](uint32_t id) { return parameterValues(id, plat::kUnitScopeGlobal); };
    mStart = values(kTimeManagerStartTime);
    mEnd = values(kTimeManagerEndTime);
    mCurrent = values(kTimeManagerCurrentTime);
    mLooped = values(kTimeManagerIsLooped);
    mLoopStart = values(kTimeManagerLoopStartTime);
    mLoopEnd = values(kTimeManagerLoopEndTime);
    mLoopCount = values(kTimeManagerLoopCount);
    // SliceWriter needs the frame size for its offsets even if no format is ever set.
    mSliceWriter.bytesPerFrame = streamFormat(plat::kUnitScopeOutput, 0).mBytesPerFrame;
}

std::unique_ptr<plat::UnitBase> TimeManagerUnit::Make() {
    return std::make_unique<TimeManagerUnit>();
}

plat::ComponentId TimeManagerUnit::Register() {
    return RegisterComponentInProcess(TSYTimeManagerDescription(), Make);
}

std::string TimeManagerUnit::GetKeyForParameter(uint32_t id) {
    static const char* const keys[] = {"Start Time",      "End Time",      "Current Time",
                                       "Is Looped",       "Loop Start Time", "Loop End Time",
                                       "Loop Count"};
    return id <= kTimeManagerLoopCount ? keys[id] : AUParameterNameTracker::GetKeyForParameter(id);
}

plat::UnitStatus TimeManagerUnit::setParameter(uint32_t id, uint32_t scope, uint32_t element,
                                               float value, uint32_t offset) {
    if (id > kTimeManagerLoopCount)
        return AUAdapterBase::setParameter(id, scope, element, value, offset);
    // Decided before the store below overwrites mCurrent, or the comparison would find no change.
    const bool timeSet = id == kTimeManagerCurrentTime && value != mCurrent[0];
    const float stored = isTime(id) ? roundedTime(value) : value;
    if (plat::UnitStatus s = AUAdapterBase::setParameter(id, scope, element, stored, offset))
        return s;
    if (timeSet) mPendingEvents.fetch_or(kTimeEventTimeSet);
    // Keeps the position from lying before the start: with the position at 0, a start of 1000 is
    // stored as 992 and the position becomes 992. Calling the base directly moves it without
    // raising a time-set event. The end below does the same from the other side.
    if (id == kTimeManagerStartTime && stored > mCurrent[0])
        AUAdapterBase::setParameter(kTimeManagerCurrentTime, scope, element, stored);
    if (id == kTimeManagerEndTime && stored < mCurrent[0])
        AUAdapterBase::setParameter(kTimeManagerCurrentTime, scope, element, stored);
    return plat::kUnitOK;
}

plat::UnitStatus TimeManagerUnit::getParameterInfo(uint32_t, uint32_t id, plat::ParameterInfo& out) {
    if (id > kTimeManagerLoopCount) return plat::kUnitErrInvalidParameter;
    out = plat::ParameterInfo{};
    plat::setParameterInfoName(out, GetParameterName(id));
    out.flags =
        plat::kParameterFlagReadable | plat::kParameterFlagWritable | plat::kParameterFlagGlobal;
    out.unit = plat::kParameterUnitSampleFrames;
    switch (id) {
    case kTimeManagerStartTime:
        out.minValue = 0.f;
        out.maxValue = mEnd[0];
        out.defaultValue = 0.f;
        break;
    case kTimeManagerEndTime:
        out.minValue = 0.f;
        out.maxValue = FLT_MAX;
        out.defaultValue = FLT_MAX;
        break;
    case kTimeManagerCurrentTime:
        out.minValue = mStart[0];
        out.maxValue = mEnd[0];
        // The bounds and defaults of the times follow the present values of their neighbours, so a
        // caller should ask again after changing one of them.
        out.defaultValue = mStart[0];
        break;
    case kTimeManagerIsLooped:
        out.unit = plat::kParameterUnitBoolean;
        out.minValue = 0.f;
        out.maxValue = 1.f;
        out.defaultValue = 0.f;
        break;
    case kTimeManagerLoopStartTime:
        out.minValue = mStart[0];
        out.maxValue = mLoopEnd[0];
        out.defaultValue = mStart[0];
        break;
    case kTimeManagerLoopEndTime:
        out.minValue = mLoopStart[0];
        out.maxValue = mEnd[0];
        out.defaultValue = mEnd[0];
        break;
    case kTimeManagerLoopCount:
        out.unit = plat::kParameterUnitIndexed;
        out.minValue = 1048576.f;
        out.maxValue = 1048575.f;
        out.defaultValue = kTimeManagerEndless;
        break;
    }
    return plat::kUnitOK;
}

plat::UnitStatus TimeManagerUnit::reset(uint32_t scope, uint32_t element) {
    // The render stops looping once this equals the loop count, so clearing it lets a counted loop
    // run again.
    mLoopsDone = 0;
    return AUAdapterBase::reset(scope, element);
}

plat::UnitStatus TimeManagerUnit::getUnitPropertyInfo(uint32_t id, uint32_t, uint32_t,
                                                      uint32_t& outSize, bool& outWritable) {
    switch (id) {
    case kTimeManagerPropNotification:
        outSize = sizeof(AUTimeNotification);
        break;
    case kTimeManagerPropHostFlag:
    case 64001: // answered for, never read or written
        outSize = 1;
        break;
    case 64002:
        outSize = 4;
        break;
    default:
        return plat::kUnitErrInvalidProperty;
    }
    outWritable = true;
    return plat::kUnitOK;
}

plat::UnitStatus TimeManagerUnit::getUnitProperty(uint32_t id, uint32_t, uint32_t, void* data,
                                                  uint32_t& ioSize) {
    if (id == kTimeManagerPropNotification) {
        if (ioSize < sizeof(AUTimeNotification)) return plat::kUnitParam;
        // Copies under the lock so that proc, refCon and mask always come from the same set call.
        std::lock_guard lock(mNotificationLock);
        std::memcpy(data, &mTimeNotification, sizeof mTimeNotification);
        ioSize = sizeof mTimeNotification;
        return plat::kUnitOK;
    }
    if (id == kTimeManagerPropHostFlag) {
        if (ioSize < 1) return plat::kUnitParam;
        *static_cast<uint8_t*>(data) = mHostFlag.load();
        ioSize = 1;
        return plat::kUnitOK;
    }
    return plat::kUnitErrInvalidProperty;
}

plat::UnitStatus TimeManagerUnit::setUnitProperty(uint32_t id, uint32_t, uint32_t, const void* data,
                                                  uint32_t size) {
    if (id == kTimeManagerPropNotification) {
        if (!data || size != sizeof(AUTimeNotification)) return plat::kUnitParam;
        // Notify holds mCallLock throughout the client's proc, so this waits for a call under way;
        // once it returns, the old proc is not called again. Both methods take mCallLock before
        // mNotificationLock, and that order must stay the same to avoid a deadlock.
        std::lock_guard call(mCallLock);
        std::lock_guard lock(mNotificationLock);
        std::memcpy(&mTimeNotification, data, sizeof mTimeNotification);
        return plat::kUnitOK;
    }
    if (id == kTimeManagerPropHostFlag) {
        if (!data || size != 1) return plat::kUnitParam;
        mHostFlag = *static_cast<const uint8_t*>(data);
        return plat::kUnitOK;
    }
    return plat::kUnitErrInvalidProperty;
}

plat::UnitStatus TimeManagerUnit::changeStreamFormat(uint32_t scope, uint32_t element,
                                                     const plat::StreamFormat&,
                                                     const plat::StreamFormat& newFormat) {
    // The output renders into the input's frames, so both sides share one format.
    if (element != 0 || scope == plat::kUnitScopeGlobal) return plat::kUnitOK;
    // Writes the other side's entry directly, without going through this method again.
    formats(scope == plat::kUnitScopeInput ? plat::kUnitScopeOutput : plat::kUnitScopeInput)[0] =
        newFormat;
    mSliceWriter.bytesPerFrame = newFormat.mBytesPerFrame;
    return plat::kUnitOK;
}

plat::UnitBufferList TimeManagerUnit::SliceWriter::View(const plat::UnitBufferList& io,
                                                        uint32_t frames) const {
    plat::UnitBufferList view = io;
    for (uint32_t i = 0; i < view.count; ++i) {
        // The view shares io's memory and only moves the pointers. With 128 frames written and 4
        // bytes per frame, each buffer starts 512 bytes in, and a view of 384 frames is 1536 bytes
        // long.
        view.buffers[i].data = static_cast<uint8_t*>(io.buffers[i].data) +
                               size_t(written) * bytesPerFrame;
        view.buffers[i].byteSize = frames * bytesPerFrame;
    }
    return view;
}

OSStatus TimeManagerUnit::Notify(uint32_t events, const AudioTimeStamp& sliceTime,
                                 const AudioTimeStamp& hostTime, uint32_t frames, OSStatus status) {
    std::lock_guard call(mCallLock);
    AUTimeNotification n;
    {
        std::lock_guard lock(mNotificationLock);
        // Copied so that mNotificationLock is free during the proc, which may then read the
        // notification property.
        n = mTimeNotification;
    }
    // End of data is still reported, but other errors go straight back to the caller, as do events
    // outside the mask. When the proc does run, its result replaces the status.
    if (!n.proc || (status != 0 && status != plat::kUnitEndOfData) || !(events & n.mask))
        return status;
    return n.proc(n.refCon, sliceTime, hostTime, frames, events, status);
}

bool TimeManagerUnit::RenderChunk(double pos, uint32_t frames, plat::UnitBufferList& io) {
    // Nothing pulled counts as silence, so an empty chunk does not clear the slice's silent flag.
    if (frames == 0) return true;
    plat::UnitBufferList view = mSliceWriter.View(io, frames);
    uint32_t flags = 0;
    // A failed pull, end of data included, leaves by exception and becomes the result of
    // renderBus.
    AUThrowIfError(pullInputInto(0, flags, plat::sampleTimeStamp(pos), frames, view));
    mSliceWriter.written += frames;
    return (flags & plat::kRenderOutputIsSilence) != 0;
}

plat::UnitStatus TimeManagerUnit::renderBus(uint32_t& flags, const plat::UnitTimeStamp& hostTime,
                                            uint32_t, uint32_t frames, plat::UnitBufferList& io) {
    return CACatchStatus([&]() -> OSStatus {
        const float looped = mLooped[0];
        const double cur = mCurrent[0];
        const double end = mEnd[0];
        const double start = mStart[0];
        // The loop region is cut to the start and end times, so looping never plays outside them.
        const double loopEnd = std::min<double>(mLoopEnd[0], end);
        const double loopStart = std::max<double>(mLoopStart[0], start);
        const double sliceEnd = cur + frames;
        const AudioTimeStamp sliceStart = plat::sampleTimeStamp(cur);
        double pos = cur;
        uint32_t n = frames;

        // The exchange takes the pending events and clears them in one step, so each is reported
        // to one slice only. With none pending, Notify answers 0 without calling the proc.
        const OSStatus pending =
            Notify(mPendingEvents.exchange(0), sliceStart, hostTime, frames, 0);

        bool jumped = false;
        bool silent = true; // every pull of the slice said silence
        mSliceWriter.written = 0;
        if (looped != 0.f) {
            const float countValue = mLoopCount[0];
            // Zero or less becomes 0, since converting a negative float to unsigned is undefined.
            const uint32_t count = countValue > 0.f ? uint32_t(countValue) : 0u;
            const bool endless = countValue == kTimeManagerEndless;
            const double loopLength = std::max(0.0, loopEnd - loopStart);
            // A region of no frames, or a position already past the region,
            // would repeat for ever within one slice.
            if (count != mLoopsDone.load() && !(sliceEnd < loopEnd) && loopLength > 0 &&
                cur <= loopEnd) {
                // The first chunk runs to the loop's end and fits the slice, as the condition
                // above ensures. For a loop from 0 to 1024, a position of 896 and 512 frames, it
                // is 128 frames; the jump back then leaves 384 to render from 0, and the position
                // ends at 384. A position right at the loop's end gives an empty chunk and jumps
                // at once.
                uint32_t chunk = uint32_t(std::max(0.0, loopEnd - cur));
                while (n > 0) {
                    silent &= RenderChunk(pos, chunk, io);
                    n -= chunk;
                    // The count is of jumps back, so a count of 1 plays the region twice. If
                    // frames remain here, the chunk just rendered reached the loop's end.
                    if (!endless && count == mLoopsDone.load() && n > 0) {
                        // The last loop is done: what is left plays on past the
                        // loop's end (step 5 renders it).
                        pos = loopEnd;
                        break;
                    }
                    pos += chunk;
                    if (pos >= loopEnd) {
                        pos = loopStart;
                        jumped = true;
                        const OSStatus told =
                            Notify(kTimeEventLooped, plat::sampleTimeStamp(pos), hostTime, chunk, 0);
                        // A proc that answers non-zero abandons the slice: the exception skips the
                        // store of the current time, and this jump is not counted.
                        if (told != 0) {
                            mSliceWriter.written = 0;
                            throw CAException(told);
                        }
                        // Never more than the frames left, so the unsigned n cannot wrap below
                        // zero.
                        chunk = uint32_t(std::min<double>(n, loopLength));
                        if (!endless) mLoopsDone.fetch_add(1);
                    }
                }
            }
        }

        uint32_t events = 0;
        OSStatus status = jumped ? 0 : pending;
        // Also reached when the last loop finishes at the end time, with pos set to loopEnd.
        if (pos >= end) {
            // Past the end: what the slice has not written yet is silence.
            plat::UnitBufferList rest = mSliceWriter.View(io, n);
            AUBufferListUtils::SilenceBuffer(rest);
            events = kTimeEventPastEnd;
        } else if (n > 0) {
            plat::UnitBufferList rest = mSliceWriter.View(io, n);
            uint32_t pulled = 0;
            // Not thrown, unlike a failure in RenderChunk: the status goes on to the last Notify,
            // where the proc can answer for an end of data.
            status = pullInputInto(0, pulled, plat::sampleTimeStamp(pos), n, rest);
            silent &= (pulled & plat::kRenderOutputIsSilence) != 0;
            pos += n;
            // The pull is not cut at the end time. With an end of 992, a slice of 512 frames from
            // 768 plays through to 1280 and reports the end; the next slice starts past it and is
            // silent.
            if (pos >= end) events = kTimeEventEndInSlice;
        }
        const uint32_t left = n;
        mSliceWriter.written = 0;
        // One pull with sound is enough to clear the flag; a slice that pulled nothing keeps it
        // set.
        if (silent) flags |= plat::kRenderOutputIsSilence;
        else flags &= ~plat::kRenderOutputIsSilence;

        // The base is called directly, so the position keeps its exact frame (100 stays 100, not
        // 96) and playing on does not count as a time set by the client.
        AUAdapterBase::setParameter(kTimeManagerCurrentTime, plat::kUnitScopeGlobal, 0, float(pos));
        return Notify(events | kTimeEventRendered, sliceStart, hostTime, left, status);
    });
}
