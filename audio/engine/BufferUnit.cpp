/*
 * Buffers a unit's input ahead of its rendering in a ring of frames, so that a slow source is met
 * by a puller's pass and not by the render call. PullOnce appends at mEnd, Read takes frames at
 * the render time and moves mReadPosition, and a queue less than half full is handed to the
 * puller, whose Pass refills it. A read outside the held range stops the passes and refills on the
 * calling thread. Where locks nest, the order is mQueueLock, mPullGuard, mDataGuard, then the
 * guard in mBuffers.
 */
#include "audio/engine/BufferUnit.h"

#include "frameworks/extrabase/CAExceptionStatus.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Rounds up to whole blocks of 512: 513 gives 1024, 512 stays and 0 stays 0. The cap is itself a
// multiple of 512 and leaves room in 32 bits for the 512 that the queue size setter adds.
uint32_t roundUp512(uint64_t frames) {
    return uint32_t(std::min<uint64_t>((frames + 511) / 512 * 512, 0x7ffffe00));
}

// The start of a position write: non-negative, whole, a multiple of 16.
double roundedStart(double time) {
    // A time of 1000 becomes 992, and a negative one becomes 0.
    return std::floor(std::max(0.0, time) / 16.0) * 16.0;
}

// Frames [from, from + frames) of a list, as a view.
AudioBufferList viewOf(const AudioBufferList& list, uint32_t bytesPerFrame, uint32_t from,
                       uint32_t frames) {
    // Copies the buffer descriptions, not the sound: the view points into the list's memory and
    // lasts no longer than that does.
    AudioBufferList view = list;
    for (uint32_t i = 0; i < view.count; ++i) {
        view.buffers[i].data =
            static_cast<uint8_t*>(list.buffers[i].data) + size_t(from) * bytesPerFrame;
        view.buffers[i].byteSize = frames * bytesPerFrame;
    }
    return view;
}

void copyFrames(const AudioBufferList& to, uint32_t toFrame, const AudioBufferList& from,
                uint32_t fromFrame, uint32_t frames, uint32_t bytesPerFrame) {
    const uint32_t count = std::min(to.count, from.count);
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(static_cast<uint8_t*>(to.buffers[i].data) + size_t(toFrame) * bytesPerFrame,
                    static_cast<const uint8_t*>(from.buffers[i].data) +
                        size_t(fromFrame) * bytesPerFrame,
                    size_t(frames) * bytesPerFrame);
}

void silenceFrames(const AudioBufferList& list, uint32_t from, uint32_t frames,
                   uint32_t bytesPerFrame) {
    for (uint32_t i = 0; i < list.count; ++i)
        std::memset(static_cast<uint8_t*>(list.buffers[i].data) + size_t(from) * bytesPerFrame, 0,
                    size_t(frames) * bytesPerFrame);
}

} // namespace

// --- RoundBufferListQueue ---

RoundBufferListQueue::RoundBufferListQueue(Puller<RoundBufferListQueue>* puller)
    : mPuller(puller) {}

RoundBufferListQueue::~RoundBufferListQueue() {
    Stop();
}

Puller<RoundBufferListQueue>& RoundBufferListQueue::ThePuller() {
    // Queues made without a puller share the one instance.
    return mPuller ? *mPuller : Puller<RoundBufferListQueue>::GetInstance();
}

void RoundBufferListQueue::Bind(SourceElement* source, uint32_t bus) {
    mSourceElement = source;
    mBus = bus;
}

void RoundBufferListQueue::Unbind() {
    mSourceElement = nullptr;
}

// Condition 1 means a pass is running and 0 that none is. Stop waits for 0.
void RoundBufferListQueue::SetPullCondition(uint32_t condition) {
    mPullGuard.Lock();
    mPullGuard.UnlockWithCondition(condition);
}

void RoundBufferListQueue::Reallocate() {
    // No pass may use the ring while it is replaced.
    Stop();
    // The reader's order: the range, then the buffers.
    CAMutex::Locker data(mDataGuard);
    CAMutex::Locker buffers(mBuffers.guard);
    mActive = false;
    // The slice on top of the capacity keeps frames just read in the ring for a while: filling
    // stops at mCapacity frames ahead of the reader, so at least kMaxSliceFrames behind it are not
    // yet overwritten. Read relies on this when it returns a view straight into the ring.
    mRingSize = mCapacity + kMaxSliceFrames;
    if (mSourceElement) {
        mFormat = mSourceElement->SourceFormat();
        mBuffers.ring.Allocate(mFormat, mRingSize);
        mBuffers.ring.PrepareBuffer(mFormat, mRingSize);
        mBuffers.scratch.Allocate(mFormat, kMaxSliceFrames);
        mBuffers.pulled.Allocate(mFormat, kChunk);
        mBuffers.scratchSilent = false;
    }
    // The old view points into memory that has just been replaced.
    mBuffers.view = {};
    ClearRangeLocked();
}

void RoundBufferListQueue::FreeBuffers() {
    Stop();
    // The reader's order: the range, then the buffers.
    CAMutex::Locker data(mDataGuard);
    CAMutex::Locker buffers(mBuffers.guard);
    mBuffers.ring.Deallocate();
    mBuffers.scratch.Deallocate();
    mBuffers.pulled.Deallocate();
    mBuffers.view = {};
    mRingSize = 0;
    ClearRangeLocked();
}

// --- the range ---

double RoundBufferListQueue::AvailableLocked() const {
    // The reader can be past the end after a slice that was partly silence: at 1024 with mEnd at
    // 800, this gives 0 and not -224.
    return std::max(0.0, mEnd - mReadPosition);
}

bool RoundBufferListQueue::EndedBeforeLocked(double time) const {
    return mPullStatus.Ended() && time >= mPullStatus.endTime;
}

// Tells whether a read needs no refill. With a range of 0 to 1000 and an input that ended at 1000,
// a read of 512 frames at 900 counts as held, since its end is cut from 1412 to 1000.
bool RoundBufferListQueue::HoldsLocked(double time, double frames) const {
    double until = time + frames;
    // Past the input's end there is nothing to hold.
    if (mPullStatus.Ended()) until = std::max(time, std::min(until, mPullStatus.endTime));
    return mStart <= time && until <= mEnd && (mEnd > mStart || until == time);
}

// mRingOffset is the slot of mStart, and other times count on from there around the ring. With
// 8192 slots, offset 8000 and mStart 1000, time 1500 is in slot 8500 - 8192 = 308. The lower bound
// of 1 avoids dividing by zero once the buffers are freed.
uint32_t RoundBufferListQueue::RingIndexLocked(double time) const {
    const uint64_t offset = uint64_t(std::max(0.0, time - mStart));
    return uint32_t((mRingOffset + offset) % std::max<uint32_t>(mRingSize, 1));
}

void RoundBufferListQueue::ClearRangeLocked() {
    // Lets a PullOnce that is copying without the guard notice that its range is gone, even if the
    // new range happens to end at the same time.
    ++mRangeEpoch;
    mStart = mEnd = mReadPosition = 0;
    mRingOffset = 0;
    mPullStatus = {};
}

void RoundBufferListQueue::DropForLocked(double end) {
    // The range never exceeds the ring: the oldest frames go.
    if (end - mStart > mRingSize) {
        // For a ring of 8192, a range from 0 and a new end of 8704, 512 frames are dropped: mStart
        // becomes 512 and its slot moves on by as much, so the remaining frames keep their slots.
        const double dropped = end - mRingSize - mStart;
        mStart += dropped;
        mRingOffset = uint32_t((mRingOffset + uint64_t(dropped)) % mRingSize);
        if (mEnd < mStart) mEnd = mStart;
    }
}

void RoundBufferListQueue::ClearRange() {
    // Waits for a pull in progress, then keeps further ones out until the range is empty.
    CAMutex::Locker pulls(mPullGuard);
    CAMutex::Locker data(mDataGuard);
    ClearRangeLocked();
}

void RoundBufferListQueue::ResetAt(double time) {
    // Does not take mPullGuard itself. Callers have ended the passes or hold that guard.
    CAMutex::Locker data(mDataGuard);
    ClearRangeLocked();
    mStart = mEnd = mReadPosition = time;
}

double RoundBufferListQueue::Available() const {
    CAMutex::Locker data(mDataGuard);
    return AvailableLocked();
}

RoundBufferListQueue::Range RoundBufferListQueue::GetRange() const {
    CAMutex::Locker data(mDataGuard);
    return {mStart, mEnd, mReadPosition};
}

bool RoundBufferListQueue::InputEnded(double* endTime) const {
    CAMutex::Locker data(mDataGuard);
    if (endTime) *endTime = mPullStatus.endTime;
    return mPullStatus.Ended();
}

// --- scheduling ---

bool RoundBufferListQueue::WantsFramesLocked() const {
    // With a capacity of 4096, a refill is asked for below 2048 frames. An ended input is not
    // asked again.
    return AvailableLocked() < double(mCapacity) * 0.5 && !mPullStatus.Ended();
}

void RoundBufferListQueue::Schedule() {
    bool wants = false;
    {
        CAMutex::Locker data(mDataGuard);
        wants = WantsFramesLocked();
    }
    // The data guard is released by now, so adding to the puller does not hold up a reader.
    ScheduleIf(wants);
}

// The plain load avoids a write when the queue is already waiting, and the exchange lets just one
// of two competing threads add it.
void RoundBufferListQueue::ScheduleIf(bool wants) {
    // Once added, the queue stays in the puller's set until its pass begins.
    if (wants && mActive.load() && !mQueued.load() && !mQueued.exchange(true))
        ThePuller().AddObject(this);
}

// Leaves the puller first so that no new pass begins, then waits for a running one to set
// condition 0. mActive is cleared last because FillAhead checks it even when it ignores mAbort;
// cleared earlier, it would cut the low mark fill short. The range is kept.
void RoundBufferListQueue::Stop() {
    mAbort = true;
    ThePuller().RemoveObject(this);
    mQueued = false;
    if (mPullGuard.LockWhenCondition(0)) mPullGuard.Unlock();
    mAbort = false;
    mActive = false;
}

// --- pulling ---

void RoundBufferListQueue::Pass() {
    // Cleared at the start, so a reader that runs low during this pass can queue the next one.
    mQueued = false;
    SetPullCondition(1);
    try {
        // Running low, the low mark comes first and a stop waits for it;
        // then the rest of the queue, which a stop cuts short.
        if (Available() < 2.0 * kLowMark) FillAhead(std::min<double>(mCapacity, kLowMark), true);
        FillAhead(mCapacity, false);
    } catch (...) {
    }
    // Reached after a throwing pull too, as the catch above swallows it. If the condition stayed
    // at 1, Stop would wait for a pass that is over.
    SetPullCondition(0);
}

void RoundBufferListQueue::FillAhead(double target, bool ignoreAbort) {
    const double available = Available();
    if (available >= target) return;
    // Rounds down to whole chunks, so the fill does not go past the target. If kChunk were 512, a
    // target of 4096 with 700 available would give 6 pulls and 3772 frames.
    const uint32_t pulls = uint32_t((target - available) / kChunk);
    for (uint32_t i = 0; i < pulls; ++i) {
        if (InputEnded() || !mActive.load() || (!ignoreAbort && mAbort.load())) break;
        // Taken anew for each pull, which gives ClearRange and WritePosition a chance between two
        // chunks.
        CAMutex::Locker pull(mPullGuard);
        PullOnce(kChunk);
    }
}

void RoundBufferListQueue::CopyIntoRing(uint32_t index, const AudioBufferList& from,
                                        uint32_t frames) {
    const AudioBufferList& ring = mBuffers.ring.GetBufferList();
    const uint32_t bpf = mFormat.mBytesPerFrame;
    // Splits a copy that runs over the ring's end. With 8192 slots, 512 frames at index 8000 go as
    // 192 to the end and 320 from slot 0.
    const uint32_t first = std::min(frames, mRingSize - index);
    copyFrames(ring, index, from, 0, first, bpf);
    if (first < frames) copyFrames(ring, 0, from, first, frames - first, bpf);
}

void RoundBufferListQueue::PullOnce(uint32_t frames) {
    double time = 0;
    {
        // The guard covers just the reading of mEnd. The source is called without it, so a slow
        // source does not block a reader, and the range has to be checked again afterwards.
        CAMutex::Locker data(mDataGuard);
        time = mEnd;
        if (EndedBeforeLocked(time)) return;
    }
    if (!mSourceElement) throw CAException(plat::kUnitErrUninitialized);
    AudioBufferList& list = mBuffers.pulled.PrepareBuffer(mFormat, frames);
    AudioUnitRenderActionFlags flags = 0;
    const OSStatus status =
        mSourceElement->PullSource(flags, plat::sampleTimeStamp(time), mBus, frames, list);

    mDataGuard.Lock();
    if (mEnd != time) { // the range was reset meanwhile
        mDataGuard.Unlock();
        return;
    }
    mPullStatus.status = status;
    mPullStatus.flags = flags;
    // Frames from a pull that reports the end are not stored: the end is the time this pull was
    // for, so mEnd stays where it is.
    if (mPullStatus.Ended() || !mActive.load()) {
        mPullStatus.endTime = time;
        mDataGuard.Unlock();
        return;
    }
    const uint32_t index = RingIndexLocked(time);
    if (AvailableLocked() >= kLowMark) {
        // Far from the reader: the frames are copied outside the guard. The
        // slots they go to leave the range first, and the range takes them
        // only once they are written, so a reader never meets them half made.
        DropForLocked(time + frames);
        const uint64_t epoch = mRangeEpoch;
        mDataGuard.Unlock();
        CopyIntoRing(index, list, frames);
        CAMutex::Locker data(mDataGuard);
        // The guard was off during the copy. If the range was cleared or moved meanwhile, the
        // frames are abandoned by leaving mEnd alone.
        if (mRangeEpoch == epoch && mEnd == time) mEnd = time + frames;
    } else {
        // Close to the reader the guard stays on during the copy, so a read waits for these frames
        // and does not find the range short.
        DropForLocked(time + frames);
        CopyIntoRing(index, list, frames);
        mEnd = time + frames;
        mDataGuard.Unlock();
    }
}

// Makes the queue hold sound from `time`, on the calling thread. mActive must already be true, or
// FillAhead stops before its first pull.
void RoundBufferListQueue::Prime(double time, uint32_t frames) {
    {
        CAMutex::Locker data(mDataGuard);
        if (HoldsLocked(time, frames) || EndedBeforeLocked(time)) return;
    }
    if (!mSourceElement) throw CAException(plat::kUnitErrUninitialized);
    ResetAt(time);
    // Never more than the queue holds: the ring would drop the frames at `time`.
    FillAhead(std::min<double>(std::max<double>(frames, kLowMark), mCapacity), false);
}

void RoundBufferListQueue::CopyFromRing(uint32_t index, uint32_t frames, uint32_t toFrame) {
    const AudioBufferList& ring = mBuffers.ring.GetBufferList();
    const AudioBufferList& scratch = mBuffers.scratch.GetBufferList();
    const uint32_t bpf = mFormat.mBytesPerFrame;
    const uint32_t first = std::min(frames, mRingSize - index);
    copyFrames(scratch, toFrame, ring, index, first, bpf);
    if (first < frames) copyFrames(scratch, toFrame + first, ring, 0, frames - first, bpf);
}

// The result refers to mBuffers.view, which the next Read replaces, so the caller has to copy what
// it wants to keep.
const AudioBufferList& RoundBufferListQueue::Read(double time, uint32_t frames,
                                                  AudioUnitRenderActionFlags& flags) {
    if (frames > mCapacity) throw CAException(plat::kUnitErrTooManyFrames);
    mDataGuard.Lock();
    // A miss, such as the first read or a jump in time. Passes are ended before the range moves,
    // and twice the slice is requested: 300 frames become 600, rounded up to 1024.
    if (!HoldsLocked(time, frames) && !EndedBeforeLocked(time)) {
        mDataGuard.Unlock();
        Stop();
        mActive = true;
        Prime(time, roundUp512(uint64_t(frames) * 2));
        mDataGuard.Lock();
    }
    const uint32_t bpf = mFormat.mBytesPerFrame;

    if (EndedBeforeLocked(time)) {
        mDataGuard.Unlock();
        CAMutex::Locker buffers(mBuffers.guard);
        const uint32_t silent = std::max(frames, kChunk);
        AudioBufferList& scratch =
            mBuffers.scratch.PrepareBuffer(mFormat, std::min(silent, kMaxSliceFrames));
        // The flag saves clearing the scratch buffer for each slice after the end.
        if (!mBuffers.scratchSilent) {
            AUBufferListUtils::SilenceBuffer(scratch);
            mBuffers.scratchSilent = true;
        }
        mBuffers.view = viewOf(scratch, bpf, 0, frames);
        flags |= plat::kRenderOutputIsSilence;
        mActive = true;
        return mBuffers.view; // an ended input wants nothing more
    }

    // The part of [time, time + frames) the range holds; the rest is silence.
    const double from = std::max(time, mStart);
    const double until = std::min(time + frames, mEnd);
    // For 512 frames at 1000 and a range of 1100 to 1400, lead is 100 and held is 300, which
    // leaves 112 frames of silence at the tail.
    const uint32_t lead = from > time ? uint32_t(std::min<double>(from - time, frames)) : 0;
    const uint32_t held = until > from ? uint32_t(until - from) : 0;
    const uint32_t index = RingIndexLocked(from);
    // With this much queued, the guard is released before copying, so the writer can go on. With
    // less, it is held until the frames are copied and the read position moves.
    const bool early = AvailableLocked() >= kLowMark;
    bool wants = false;
    if (early) {
        mReadPosition = time + frames;
        wants = WantsFramesLocked();
        mDataGuard.Unlock();
    }
    // Frames in one piece are handed out in place, without a copy. In a ring of 8192, 512 frames
    // at index 7900 would end at 8412, so they go through the scratch buffer.
    if (lead == 0 && held == frames && index + frames <= mRingSize) {
        mBuffers.view = viewOf(mBuffers.ring.GetBufferList(), bpf, index, frames);
    } else {
        CAMutex::Locker buffers(mBuffers.guard);
        AudioBufferList& scratch = mBuffers.scratch.PrepareBuffer(mFormat, frames);
        // Sound is about to go into the buffer. Left set, the flag would let an ended input hand
        // these frames out as silence.
        mBuffers.scratchSilent = false;
        if (lead) silenceFrames(scratch, 0, lead, bpf);
        if (held) CopyFromRing(index, held, lead);
        if (lead + held < frames) silenceFrames(scratch, lead + held, frames - lead - held, bpf);
        mBuffers.view = viewOf(scratch, bpf, 0, frames);
    }
    if (!early) {
        mReadPosition = time + frames;
        wants = WantsFramesLocked();
        mDataGuard.Unlock();
    }
    // A read makes the queue active even without Start. The load first avoids a store on each
    // slice.
    if (!mActive.load(std::memory_order_relaxed)) mActive = true;
    ScheduleIf(wants);
    return mBuffers.view;
}

void RoundBufferListQueue::WritePosition(double time) {
    CAMutex::Locker pulls(mPullGuard);
    bool holds = false;
    {
        CAMutex::Locker data(mDataGuard);
        // One held frame at the new position is enough to keep what is queued. Otherwise the range
        // restarts empty at the rounded time, and a pass is queued if the queue is active.
        holds = HoldsLocked(time, 1);
    }
    if (!holds) ResetAt(roundedStart(time));
    Schedule();
}

OSStatus RoundBufferListQueue::Prefill(double time, uint32_t frames) {
    // Filling by hand is for a queue at rest; a running one is refused.
    if (mActive.load()) return plat::kUnitErrCannotDoNow;
    return CACatchStatus([&]() -> OSStatus {
        // FillAhead pulls just while this is true. Restore puts it back to false on a throw as
        // well, and the filled range stays for the first read.
        mActive = true;
        struct Restore {
            std::atomic<bool>& active;
            ~Restore() { active = false; }
        } restore{mActive};
        // A request of 700 frames becomes 1024. Zero, or more than the capacity, means the whole
        // queue.
        const uint32_t m = frames != 0 && frames <= mCapacity ? roundUp512(frames) : mCapacity;
        CAMutex::Locker pulls(mPullGuard);
        Prime(time, m);
        return 0;
    });
}

// --- BufferUnit ---

BufferUnit::BufferUnit(Puller<RoundBufferListQueue>* puller)
    : AUOutputBase(1, 1), mQueue(puller) {}

BufferUnit::~BufferUnit() {
    // A pass calls back into this unit through PullSource, so it has to be over before the unit's
    // parts are destroyed.
    mQueue.Stop();
}

std::unique_ptr<plat::UnitBase> BufferUnit::Make() {
    return std::make_unique<BufferUnit>();
}

plat::ComponentId BufferUnit::Register() {
    return RegisterComponentInProcess(TSYBufferDescription(), Make);
}

OSStatus BufferUnit::PullSource(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time,
                                uint32_t bus, uint32_t frames, AudioBufferList& list) {
    return pullInputInto(bus, flags, time, frames, list);
}

CAStreamBasicDescription BufferUnit::SourceFormat() const {
    return streamFormat(plat::kUnitScopeInput, 0);
}

OSStatus BufferUnit::Start() {
    // Comes before Schedule, which does nothing for an inactive queue.
    mQueue.SetActive(true);
    mQueue.Schedule();
    return 0;
}

OSStatus BufferUnit::Stop() {
    mQueue.Stop();
    return 0;
}

plat::UnitStatus BufferUnit::initializeUnit() {
    std::lock_guard lock(mQueueLock);
    // A second initialize finds the queue bound and keeps its buffers and frames. Binding comes
    // first because Reallocate asks the source for its format.
    if (mQueue.Bound() != this) {
        mQueue.Bind(this, 0);
        mQueue.Reallocate();
    }
    return plat::kUnitOK;
}

void BufferUnit::uninitializeUnit() {
    std::lock_guard lock(mQueueLock);
    // Pulling ends before the buffers go, and the source is unbound last because a running pull
    // still uses it.
    mQueue.Stop();
    mQueue.FreeBuffers();
    mQueue.Unbind();
}

plat::UnitStatus BufferUnit::reset(uint32_t scope, uint32_t element) {
    // While held, a reset leaves the queued frames in place and just passes on to the base.
    if (!mHoldOnReset.load()) {
        std::lock_guard lock(mQueueLock);
        mQueue.ClearRange();
    }
    return AUOutputBase::reset(scope, element);
}

plat::UnitStatus BufferUnit::changeStreamFormat(uint32_t scope, uint32_t element,
                                                const plat::StreamFormat&,
                                                const plat::StreamFormat& newFormat) {
    if (scope == plat::kUnitScopeGlobal || element != 0) return plat::kUnitOK;
    // Input and outputs share one format, as frames are copied through without conversion.
    formats(plat::kUnitScopeInput)[0] = newFormat;
    for (auto& format : formats(plat::kUnitScopeOutput))
        format = newFormat;
    std::lock_guard lock(mQueueLock);
    // Queued frames in the old format are discarded. An unbound queue gets its buffers later, in
    // initializeUnit.
    if (mQueue.Bound()) mQueue.Reallocate();
    return plat::kUnitOK;
}

plat::UnitStatus BufferUnit::renderBus(uint32_t& flags, const plat::UnitTimeStamp& timeStamp,
                                       uint32_t, uint32_t frames, plat::UnitBufferList& io) {
    // Rendering does not wait for a reset, prefill or reallocation that holds the lock; it answers
    // one slice of silence and success.
    std::unique_lock lock(mQueueLock, std::try_to_lock);
    if (!lock.owns_lock()) {
        AUBufferListUtils::SilenceBuffer(io);
        flags |= plat::kRenderOutputIsSilence;
        return plat::kUnitOK;
    }
    return CACatchStatus([&]() -> OSStatus {
        uint32_t read = 0;
        const AudioBufferList& frames_ = mQueue.Read(timeStamp.sampleTime, frames, read);
        // Copied while the lock is still held, since the view may point into the ring.
        AUBufferListUtils::CopyContents(io, frames_);
        flags |= read & plat::kRenderOutputIsSilence;
        return 0;
    });
}

plat::UnitStatus BufferUnit::privateSelector(int32_t selector, void* argument) {
    if (selector != kBufferSelectorPrefill) return plat::kUnitParam;
    const auto* request = static_cast<const AUBufferPrefillRequest*>(argument);
    if (!request || !request->timeStamp) return plat::kUnitParam;
    // Held for the whole prefill, so renders during it are silent.
    std::lock_guard lock(mQueueLock);
    return mQueue.Prefill(request->timeStamp->sampleTime, request->frames);
}

plat::UnitStatus BufferUnit::getUnitPropertyInfo(uint32_t id, uint32_t, uint32_t, uint32_t& outSize,
                                                 bool& outWritable) {
    outWritable = true;
    switch (id) {
    case kBufferPropQueueSize:
        outSize = sizeof(uint32_t);
        return plat::kUnitOK;
    case kBufferPropStartTime:
        outSize = sizeof(AudioTimeStamp);
        return plat::kUnitOK;
    case kBufferPropRange:
        outSize = 2 * sizeof(double);
        outWritable = false;
        return plat::kUnitOK;
    case kBufferPropHoldOnReset:
        outSize = 1;
        return plat::kUnitOK;
    default:
        return plat::kUnitErrInvalidProperty;
    }
}

plat::UnitStatus BufferUnit::getUnitProperty(uint32_t id, uint32_t scope, uint32_t element,
                                             void* data, uint32_t& ioSize) {
    uint32_t size = 0;
    bool writable = false;
    // Also turns away unknown ids, so the switch below needs no default.
    if (plat::UnitStatus s = getUnitPropertyInfo(id, scope, element, size, writable)) return s;
    if (ioSize < size) return plat::kUnitParam;
    ioSize = size;
    const RoundBufferListQueue::Range range = mQueue.GetRange();
    switch (id) {
    case kBufferPropQueueSize: {
        const uint32_t capacity = mQueue.Capacity();
        std::memcpy(data, &capacity, sizeof capacity);
        break;
    }
    case kBufferPropStartTime: {
        // Reads as the end of the range, the time of the next pull, although a write of this
        // property sets a position.
        const AudioTimeStamp stamp = plat::sampleTimeStamp(range.end);
        std::memcpy(data, &stamp, sizeof stamp);
        break;
    }
    case kBufferPropRange: {
        const double both[2] = {range.start, range.end};
        std::memcpy(data, both, sizeof both);
        break;
    }
    case kBufferPropHoldOnReset:
        *static_cast<uint8_t*>(data) = mHoldOnReset.load() ? 1 : 0;
        break;
    }
    return plat::kUnitOK;
}

plat::UnitStatus BufferUnit::setUnitProperty(uint32_t id, uint32_t scope, uint32_t element,
                                             const void* data, uint32_t size) {
    uint32_t expected = 0;
    bool writable = false;
    if (plat::UnitStatus s = getUnitPropertyInfo(id, scope, element, expected, writable)) return s;
    if (!writable) return plat::kUnitErrPropertyNotWritable;
    if (!data || size != expected) return plat::kUnitParam;
    switch (id) {
    case kBufferPropQueueSize: {
        uint32_t frames = 0;
        std::memcpy(&frames, data, sizeof frames);
        // A request of 1000 gives 1024 + 512 = 1536, which is also what reading the property
        // answers.
        const uint32_t capacity = roundUp512(frames) + 512;
        if (capacity != mQueue.Capacity()) {
            std::lock_guard lock(mQueueLock);
            // Set before Reallocate, which works out the ring size from it. An unchanged capacity
            // skips both and keeps the queued frames.
            mQueue.SetCapacity(capacity);
            mQueue.Reallocate();
        }
        return plat::kUnitOK;
    }
    case kBufferPropStartTime: {
        AudioTimeStamp stamp;
        std::memcpy(&stamp, data, sizeof stamp);
        std::lock_guard lock(mQueueLock);
        mQueue.WritePosition(stamp.sampleTime);
        return plat::kUnitOK;
    }
    case kBufferPropHoldOnReset:
        mHoldOnReset = *static_cast<const uint8_t*>(data) != 0;
        return plat::kUnitOK;
    }
    return plat::kUnitErrInvalidProperty;
}
