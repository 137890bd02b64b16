/*
 * Drives a chain of units: input, optional buffer, optional pan and time manager, with an output
 * unit behind them in AUSoundPlayer. Control calls set parameters and properties on the wrapped
 * units, while the time manager reports back through TimeCallback and FadeNotification as sound is
 * pulled. mActionGuard orders start and stop: Start waits for condition 0 and sets 1, Stop sets 2.
 * The two fade guards serve as requests: condition 0 asks ApplyFades for a fade, and it sets 1
 * once done. A stop with a fade therefore returns early and leaves mStopPending for ApplyFades to
 * complete.
 */
#include "audio/engine/AUPlayer.h"

#include "audio/engine/AUInputUnits.h"
#include "audio/engine/BufferUnit.h"
#include "audio/engine/TSYStereoPanUnit.h"
#include "audio/engine/TimeManagerUnit.h"
#include "frameworks/extrabase/CAExceptionStatus.h"
#include "frameworks/soundbed/AUBufferList.h"
#include "platform/audiounit/DefaultOutputUnit.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace {

constexpr uint32_t kGlobal = plat::kUnitScopeGlobal;
constexpr uint32_t kInput = plat::kUnitScopeInput;
constexpr uint32_t kOutput = plat::kUnitScopeOutput;

// Frames [from, to) of every buffer set to 0.
void SilenceFrames(AudioBufferList& io, const CAStreamBasicDescription& format, uint32_t from,
                   uint32_t to) {
    // An empty or reversed range ends here, since to - from is unsigned and would wrap to a huge
    // byte count.
    if (to <= from) return;
    const uint32_t bpf = format.mBytesPerFrame;
    for (uint32_t b = 0; b < io.count; ++b)
        if (io.buffers[b].data)
            std::memset(static_cast<uint8_t*>(io.buffers[b].data) + size_t(from) * bpf, 0,
                        size_t(to - from) * bpf);
}

// Frames [0, r) multiplied by the last r steps of an f-frame fade-out ramp,
// so that they reach silence at r: frame i by (r - 1 - i) / f.
void FadeOutTail(AudioBufferList& io, uint32_t r, uint32_t f) {
    for (uint32_t b = 0; b < io.count; ++b) {
        auto* data = static_cast<float*>(io.buffers[b].data);
        const uint32_t channels = std::max(1u, io.buffers[b].channels);
        if (!data) continue;
        for (uint32_t i = 0; i < r; ++i) {
            // With r = 4 and f = 8 the gains are 3/8, 2/8, 1/8 and 0, the last half of an
            // eight-frame ramp.
            const float gain = float(r - 1 - i) / float(f);
            for (uint32_t c = 0; c < channels; ++c)
                data[size_t(i) * channels + c] *= gain;
        }
    }
}

} // namespace

namespace {
std::atomic<uint64_t> gRenderLockMisses{0};
} // namespace

uint64_t AURenderLockMisses() {
    // Relaxed order is enough because the count stands alone and publishes no other data.
    return gRenderLockMisses.load(std::memory_order_relaxed);
}

void AUCountRenderLockMiss() {
    gRenderLockMisses.fetch_add(1, std::memory_order_relaxed);
}

AUPropertyData AUFilePathProperty(const std::string& path) {
    AUPropertyData p;
    p.mID = kAUInputPropFilePath;
    // The bytes go in without a terminator, as FileInputUnit takes the property's size for the
    // path's length.
    p.mData.assign(path.begin(), path.end());
    return p;
}

AUPlayerBase::AUPlayerBase(const AUPropertyData& inputProperty)
    : mInputProperty(inputProperty), mFader(std::make_unique<AUFader>()) {}

AUPlayerBase::~AUPlayerBase() = default;

bool AUPlayerBase::OnRenderThread() const {
    // PreRender notes the thread on the first slice after a start. Before that mRenderThread is
    // the empty id, which equals no running thread's id, so the answer is false.
    return mRenderThread.load() == std::this_thread::get_id();
}

template <class F> void AUPlayerBase::WithActionWait(F&& f) {
    // The owner (a start that resets the time) goes on at once.
    bool mustUnlock = false;
    // The wait for condition 0 is bounded, and f runs even when the time runs out; mustUnlock says
    // whether there is a lock to release afterwards.
    if (!mActionGuard.IsOwnedByCurrentThread())
        mActionGuard.LockWhenConditionFor(0, kStartWaitNanoseconds, mustUnlock);
    try {
        f();
    } catch (...) {
        if (mustUnlock) mActionGuard.Unlock();
        throw;
    }
    if (mustUnlock) mActionGuard.Unlock();
}

void AUPlayerBase::RegisterComponents() {
    static std::once_flag once;
    // Repeated or concurrent calls register the units a single time.
    std::call_once(once, [] {
        TSYStereoPanUnit::Register();
        TimeManagerUnit::Register();
        BufferUnit::Register();
        FileInputUnit::Register();
    });
}

void AUPlayerBase::AddUnitDesctiptionsTo(UnitDescriptionList& list) {
    list.push_back(GetTimeManagerDescription());
    list.push_back(GetPanUnitDescription());
    list.push_back(GetBufferUnitDescription());
    list.push_back(GetInputUnitDescription());
}

ComponentDescription AUPlayerBase::GetPanUnitDescription() {
    return TSYStereoPanDescription();
}
ComponentDescription AUPlayerBase::GetTimeManagerDescription() {
    return TSYTimeManagerDescription();
}
ComponentDescription AUPlayerBase::GetBufferUnitDescription() {
    return TSYBufferDescription();
}
ComponentDescription AUPlayerBase::GetInputUnitDescription() {
    return TSYFileInputDescription();
}

void AUPlayerBase::PostOpen() {
    auto wrap = [this](uint32_t n) {
        return std::make_unique<AUUnitWrapper>(GetNodeUnit(GetNode(n)));
    };
    if (!mPanUnit) mPanUnit = wrap(kPanNode);
    if (!mTimeManager) mTimeManager = wrap(kTimeManagerNode);
    if (!mBufferUnit) mBufferUnit = wrap(kBufferNode);
    if (!mInputUnit) mInputUnit = wrap(kInputNode);
    AUGraphWrapperBase::PostOpen();
    // These callbacks carry this as user data, so PreClose takes each one off again before it
    // drops the wrappers.
    mTimeManager->AddPropertyListener(plat::kUnitPropStreamFormat, FormatListener, this);
    mInputUnit->AddPropertyListener(plat::kUnitPropStreamFormat, FormatListener, this);
    mTimeManager->AddRenderNotify(FadeNotification, this);
    // A delegate set before opening was only stored, as there was no time manager to tell. This
    // call writes the record, including the events the player wants for itself.
    SetTimeDelegate(mTimeDelegate.mTarget.load());
    // Likewise, a property given to SetInputProperty while closed has waited in mInputProperty
    // until now.
    if (mInputProperty.HasData())
        mInputUnit->SetProperty(mInputProperty.mID, kInput, 0, mInputProperty.mData.data(),
                                mInputProperty.DataSize());
    mBufferCapacity = GetBufferCapacityFrames();
    SyncEndTime();
}

void AUPlayerBase::PreClose() {
    if (mTimeManager) mTimeManager->RemoveRenderNotify(FadeNotification, this);
    if (mTimeManager)
        mTimeManager->GetUnit()->removePropertyListener(plat::kUnitPropStreamFormat,
                                                        FormatListener, this);
    if (mInputUnit)
        mInputUnit->GetUnit()->removePropertyListener(plat::kUnitPropStreamFormat,
                                                      FormatListener, this);
    mPanUnit.reset();
    mTimeManager.reset();
    mBufferUnit.reset();
    mInputUnit.reset();
    AUGraphWrapperBase::PreClose();
}

void AUPlayerBase::PostInitialize() {
    // SyncEndTime does nothing until the graph is initialised, so a length left open in PostOpen
    // is passed on here.
    SyncEndTime();
    CAStreamBasicDescription format;
    mTimeManager->GetUnitStreamFormat(format, kOutput, 0);
    mFader->Allocate(format, mFadeFrames);
}

uint32_t AUPlayerBase::GetBufferCapacityFrames() {
    const double rate = mRenderFormat.mSampleRate > 0 ? mRenderFormat.mSampleRate : 44100.0;
    const uint32_t frames = uint32_t(15.0 * rate);
    // Rounds 15 seconds up to whole blocks of 512: at 44100 Hz, 661500 frames become 1292 blocks,
    // or 661504 frames.
    return (frames + 511) / 512 * 512;
}

bool AUPlayerBase::GetNodeForConnection(AUNode& outSource, uint32_t& outSourceOutput,
                                        AUNode destination, uint32_t, uint32_t) {
    outSourceOutput = 0;
    if (destination == GetNode(kTimeManagerNode)) {
        // A disabled unit is bypassed by naming the next enabled one upstream. The input node ends
        // the chain and has no source itself.
        outSource = GetNode(mPanEnabled ? kPanNode : mBufferEnabled ? kBufferNode : kInputNode);
        return true;
    }
    if (destination == GetNode(kPanNode)) {
        outSource = GetNode(mBufferEnabled ? kBufferNode : kInputNode);
        return true;
    }
    if (destination == GetNode(kBufferNode)) {
        outSource = GetNode(kInputNode);
        return true;
    }
    return false;
}

void AUPlayerBase::SetupStreamFormats(CAStreamBasicDescription& source,
                                      CAStreamBasicDescription& render,
                                      CAStreamBasicDescription& output) {
    AUGraphWrapperBase::SetupStreamFormats(source, render, output);
    if (!mInputUnit || !mTimeManager) return;
    mInputUnit->GetUnitStreamFormat(source, kInput, 0);
    // The time manager's output format rules the chain: the units before it are brought to this
    // format, so sound passes between them unconverted.
    mTimeManager->GetUnitStreamFormat(render, kOutput, 0);
    output = render;
    auto apply = [&render](AUUnitWrapper& unit, uint32_t scope) {
        CAStreamBasicDescription now;
        unit.GetUnitStreamFormat(now, scope, 0);
        // Setting the output format of an AUInputBase detaches its source and makes it anew, so a
        // format that already matches is left alone.
        if (!(now == render)) unit.SetUnitStreamFormat(render, scope, 0);
    };
    if (mBufferEnabled) {
        apply(*mBufferUnit, kInput);
        apply(*mBufferUnit, kOutput);
    }
    apply(*mPanUnit, kInput);
    apply(*mPanUnit, kOutput);
    apply(*mInputUnit, kOutput);
}

void AUPlayerBase::SyncEndTime() {
    // Runs once per input property, as SetInputProperty clears the flag. Duration and the end time
    // both count frames, so the value is passed on unchanged.
    if (mEndTimeSynced || !IsInitialized() || !mInputUnit) return;
    mEndTimeSynced = true;
    float length = 0;
    mInputUnit->GetParameter(kAULimitedInputDurationParam, kGlobal, 0, length);
    mTimeManager->SetParameter(kTimeManagerEndTime, kGlobal, 0, length);
    ConfigureBuffer();
}

void AUPlayerBase::ConfigureBuffer() {
    if (!mBufferEnabled || !mBufferUnit) return;
    if (!mHoldOnReset) mBufferUnit->Reset(kGlobal, 0);
    float length = 0;
    mInputUnit->GetParameter(kAULimitedInputDurationParam, kGlobal, 0, length);
    // A short sound gets a queue of its own length and a long one is limited by mBufferCapacity:
    // 1000 frames stay 1000, while 2000000 become 661504 at the capacity for 44100 Hz. A negative
    // length counts as 0.
    const uint32_t size = uint32_t(std::min<double>(std::max(0.f, length), mBufferCapacity));
    mBufferUnit->SetProperty(kBufferPropQueueSize, kGlobal, 0, &size, sizeof size);
}

// --- times ---

namespace {
float TimeParameter(AUUnitWrapper* tm, uint32_t id) {
    // The getters need an open player: without a time manager they throw rather than answer 0.
    if (!tm) throw CAException(plat::kUnitNoObject);
    float v = 0;
    tm->GetParameter(id, kGlobal, 0, v);
    return v;
}
} // namespace

float AUPlayerBase::GetStartTime() { return TimeParameter(mTimeManager.get(), kTimeManagerStartTime); }
float AUPlayerBase::GetEndTime() { return TimeParameter(mTimeManager.get(), kTimeManagerEndTime); }
float AUPlayerBase::GetCurrentTime() {
    return TimeParameter(mTimeManager.get(), kTimeManagerCurrentTime);
}
bool AUPlayerBase::IsLooped() { return TimeParameter(mTimeManager.get(), kTimeManagerIsLooped) != 0; }
float AUPlayerBase::GetLoopStartTime() {
    return TimeParameter(mTimeManager.get(), kTimeManagerLoopStartTime);
}
float AUPlayerBase::GetLoopEndTime() {
    return TimeParameter(mTimeManager.get(), kTimeManagerLoopEndTime);
}

void AUPlayerBase::SetStartTime(float t) {
    WithActionWait([&] { mTimeManager->SetParameter(kTimeManagerStartTime, kGlobal, 0, t); });
}
void AUPlayerBase::SetEndTime(float t) {
    WithActionWait([&] { mTimeManager->SetParameter(kTimeManagerEndTime, kGlobal, 0, t); });
}
void AUPlayerBase::SetLoopEndTime(float t) {
    WithActionWait([&] { mTimeManager->SetParameter(kTimeManagerLoopEndTime, kGlobal, 0, t); });
}
void AUPlayerBase::SetLoopCount(float count) {
    WithActionWait([&] { mTimeManager->SetParameter(kTimeManagerLoopCount, kGlobal, 0, count); });
}
void AUPlayerBase::SetLooped(bool looped) {
    WithActionWait(
        [&] { mTimeManager->SetParameter(kTimeManagerIsLooped, kGlobal, 0, looped ? 1.f : 0.f); });
}
void AUPlayerBase::SetLoopStartTime(float t) {
    mTimeManager->SetParameter(kTimeManagerLoopStartTime, kGlobal, 0, t);
}
void AUPlayerBase::ResetTimeManager() {
    WithActionWait([&] { mTimeManager->Reset(kGlobal, 0); });
}

void AUPlayerBase::SetCurrentTime(float t) {
    WithActionWait([&] {
        // Times are set in whole frames, so 100.7 becomes 100. The value is read back below so
        // that the end test uses what the time manager really holds.
        mTimeManager->SetParameter(kTimeManagerCurrentTime, kGlobal, 0, std::floor(t));
        const float now = GetCurrentTime();
        const bool atEnd = now == GetEndTime();
        mReachedEnd = atEnd;
        // For an empty range, where start equals end, the pending flag keeps its value.
        if (GetStartTime() != GetEndTime()) mTimeResetPending = atEnd;
        // Once a start is requested, the move is left to TimeNotification, which makes it when the
        // time manager reports the new time.
        if (!IsStartRequested()) {
            uint32_t frames = 0, size = sizeof frames;
            mTimeManager->GetProperty(plat::kUnitPropMaxFramesPerSlice, kGlobal, 0, &frames, size);
            MoveBufferTo(now, frames);
        }
    });
}

void AUPlayerBase::SetBufferStartTime(double t) {
    const AudioTimeStamp stamp = plat::sampleTimeStamp(t);
    mBufferUnit->SetProperty(kBufferPropStartTime, kInput, 0, &stamp, sizeof stamp);
}

void AUPlayerBase::MoveBufferTo(float t, uint32_t frames) {
    if (t == mBufferPosition) return;
    bool covered = false;
    if (mBufferEnabled && mBufferUnit) {
        double range[2] = {0, 0};
        uint32_t size = sizeof range;
        mBufferUnit->GetProperty(kBufferPropRange, kGlobal, 0, range, size);
        const double end = double(t) + frames;
        // The slice must lie wholly inside the buffered range. With 0 to 4096 buffered and 512
        // frames wanted, t = 3584 ends at 4096 and is covered, while t = 3840 ends at 4352 and is
        // not.
        covered = range[1] > range[0] && t >= range[0] && t < range[1] && end >= range[0] &&
                  end <= range[1];
        if (!covered) {
            if (IsRunning()) {
                mBufferUnit->StopOutput();
                SetBufferStartTime(t);
                mBufferUnit->StartOutput();
            } else {
                SetBufferStartTime(t);
            }
        }
    }
    // The input is reset when the wanted frames have to come from it: outside the buffered range,
    // or with no buffer in the chain.
    if (!covered && mInputUnit) mInputUnit->Reset(kGlobal, 0);
    mBufferPosition = t;
}

void AUPlayerBase::TimeChanged(const AudioTimeStamp& timeStamp, const AudioTimeStamp&,
                               uint32_t frames) {
    MoveBufferTo(float(timeStamp.sampleTime), frames);
}

uint32_t AUPlayerBase::GetBufferSize() {
    if (!mBufferEnabled || !mBufferUnit) return 0;
    uint32_t frames = 0, size = sizeof frames;
    mBufferUnit->GetProperty(kBufferPropQueueSize, kGlobal, 0, &frames, size);
    return frames;
}

void AUPlayerBase::SetBufferEnabled(bool on) {
    if (on == mBufferEnabled) return;
    // Set before the calls below, because ConfigureBuffer and SetupStreamFormats read it to decide
    // whether the buffer takes part.
    mBufferEnabled = on;
    if (on) {
        if (IsOpen()) ConfigureBuffer();
        if (IsInitialized()) mBufferUnit->InitializeUnit();
    } else if (IsInitialized()) {
        mBufferUnit->UninitializeUnit();
    }
    if (IsOpen()) ReapplyStreamFormats();
}

void AUPlayerBase::SetPanEnabled(bool on) {
    if (on == mPanEnabled) return;
    mPanEnabled = on;
    // Without connections the flag is enough, as GetNodeForConnection reads it when asked for the
    // time manager's source.
    if (!mConnected) return;
    const AUNode tm = GetNode(kTimeManagerNode), pan = GetNode(kPanNode);
    AUNode source = 0;
    uint32_t sourceOutput = 0;
    if (on) {
        mPanUnit->Reset(kGlobal, 0);
        // Source to time manager becomes source to pan to time manager. The source is looked up
        // first, while the old connection still exists.
        FindConnectionSource(tm, 0, source, sourceOutput);
        DisconnectNodeInput(tm, 0);
        ConnectNodeInput(pan, 0, tm, 0);
        ConnectNodeInput(source, sourceOutput, pan, 0);
    } else {
        FindConnectionSource(pan, 0, source, sourceOutput);
        DisconnectNodeInput(tm, 0);
        DisconnectNodeInput(pan, 0);
        ConnectNodeInput(source, sourceOutput, tm, 0);
    }
    Update(nullptr);
}

void AUPlayerBase::DropBufferedFrames() {
    if (!mBufferUnit) return;
    const bool hold = mHoldOnReset;
    // With hold on, a reset would keep the queued frames, so hold is off for this one reset and
    // then put back as it was.
    SetHoldOnReset(false);
    mBufferUnit->Reset(kGlobal, 0);
    SetHoldOnReset(hold);
}

void AUPlayerBase::SetHoldOnReset(bool on) {
    if (on == mHoldOnReset) return;
    if (mBufferUnit) {
        const uint8_t byte = on ? 1 : 0;
        mBufferUnit->SetProperty(kBufferPropHoldOnReset, kGlobal, 0, &byte, 1);
    }
    mHoldOnReset = on;
}

void AUPlayerBase::SetInputProperty(const AUPropertyData& property) {
    const bool sameSource =
        property.mID == mInputProperty.mID && property.mData == mInputProperty.mData;
    // Cleared even for an unchanged property, so that SyncEndTime below reads the length again.
    mEndTimeSynced = false;
    mInputProperty = property;
    if (!IsOpen() || !mInputUnit) return;
    if (property.HasData())
        mInputUnit->SetProperty(property.mID, kInput, 0, property.mData.data(), property.DataSize());
    // Frames kept across a reset belong to the source they were read from:
    // another source must not start with them.
    if (!sameSource && mHoldOnReset) DropBufferedFrames();
    SyncEndTime();
    mTimeResetPending = true;
    ResetTimeIfPending();
}

bool AUPlayerBase::TestInputProperty(const AUPropertyData& property) {
    // SetInputProperty overwrites mInputProperty before the unit can refuse the new value, so the
    // old one is copied for the restore at the end.
    const AUPropertyData kept = mInputProperty;
    bool opened = false, initialized = false, accepted = true;
    try {
        if (!IsOpen()) {
            Open();
            opened = true;
        }
        if (!IsInitialized()) {
            Initialize();
            initialized = true;
        }
        SetInputProperty(property);
    } catch (...) {
        accepted = false;
    }
    try {
        // Only what this call opened or initialised is undone, so a player that was already open
        // stays open.
        if (initialized && IsInitialized()) Uninitialize();
        if (opened && IsOpen()) Close();
    } catch (...) {
        accepted = false;
    }
    try {
        SetInputProperty(kept);
    } catch (...) {
    }
    return accepted;
}

void AUPlayerBase::SetTimeDelegate(AUTimeDelegate* delegate) {
    mTimeDelegate.mTarget = delegate;
    if (!mTimeManager) return;
    const uint32_t wanted =
        delegate && mTimeDelegate.mIsEnabled ? delegate->WantedTimeNotifications() : 0;
    // The player's own events are asked for beside the delegate's, so its handling of end and time
    // changes works with no delegate or a disabled one.
    AUTimeNotification record{TimeCallback, this, wanted | WantedTimeNotifications()};
    mTimeManager->SetProperty(kTimeManagerPropNotification, kGlobal, 0, &record, sizeof record);
}

void AUPlayerBase::RequestBufferData(float time, uint32_t frames) {
    if (!mBufferEnabled || !mBufferUnit) return;
    const AudioTimeStamp stamp = plat::sampleTimeStamp(time);
    AUBufferPrefillRequest request{&stamp, 0, frames};
    AUThrowIfError(mBufferUnit->GetUnit()->dispatch(kBufferSelectorPrefill, &request));
}

void AUPlayerBase::SetPan(float pan) {
    mPanUnit->SetParameter(kTSYStereoPanParam, kGlobal, 0, pan);
}

float AUPlayerBase::GetPan() {
    float pan = 0;
    mPanUnit->GetParameter(kTSYStereoPanParam, kGlobal, 0, pan);
    return pan;
}

// --- start and stop ---

void AUPlayerBase::Start() {
    bool mustUnlock = false;
    mActionGuard.LockWhenConditionFor(0, kStartWaitNanoseconds, mustUnlock);
    auto unlock = [&] {
        if (mustUnlock) mActionGuard.Unlock();
    };
    if (IsStartRequested()) {
        unlock();
        return;
    }
    // A stop still waiting for its fade-out is taken back: the sound plays on.
    if (mStopPending.exchange(false) && IsRunning()) {
        // Condition 1 withdraws the fade-out request, so ApplyFades leaves the coming slices at
        // full level.
        mFadeOutGuard.mCondition = 1;
        SetStartRequested(true);
        NotifyStarted();
        unlock();
        return;
    }
    if (mustUnlock) mActionGuard.SetConditionAndNotifyAll(1);
    else mActionGuard.mCondition = 1;
    SetStartRequested(true);
    try {
        if (mBufferEnabled) {
            SetBufferStartTime(GetCurrentTime());
            mBufferUnit->StartOutput();
        }
        CAStreamBasicDescription format;
        mTimeManager->GetUnitStreamFormat(format, kOutput, 0);
        mFader->Allocate(format, kFadeFrames);
        // ApplyFades shortens mFadeFrames for small slices; each new start goes back to the full
        // length.
        mFadeFrames = kFadeFrames;
        PreStart();
        // This state is set before the graph starts, since the render side reads it from the first
        // slice on. The empty thread id makes PreRender note the thread afresh.
        mEndInBuffer = false;
        mDeferredStop = false;
        mRenderThread = std::thread::id();
        if (mFadesEnabled) mFadeInGuard.mCondition = 0;
        StartImplReleasingGuard(mustUnlock);
        PostStart();
    } catch (...) {
        SetStartRequested(false);
        // A failed start puts the condition back to 0; otherwise later starts and setters would
        // wait out their whole time limit.
        if (mustUnlock) mActionGuard.UnlockWithCondition(0);
        else mActionGuard.mCondition = 0;
        throw;
    }
    unlock();
}

bool AUPlayerBase::LockForStop(bool& took) {
    took = false;
    if (!OnRenderThread()) {
        took = mActionGuard.Lock();
        return true;
    }
    // The render thread never waits: a busy guard puts the stop off by a slice.
    if (mActionGuard.Try(took)) return true;
    // With fades enabled, ApplyFades finds this flag, silences its slice and calls StopNow.
    mDeferredStop = true;
    AUCountRenderLockMiss();
    return false;
}

void AUPlayerBase::Stop() {
    bool took = false;
    if (!LockForStop(took)) return;
    auto unlock = [&] {
        if (took) mActionGuard.Unlock();
    };
    if (!IsStartRequested()) {
        unlock();
        return;
    }
    mActionGuard.mCondition = 2;
    SetStartRequested(false);
    try {
        // A fade needs a graph that is running and a caller other than the render thread, which
        // would have to produce it. When the sound already ends in this buffer its own ending fade
        // serves, and the stop is immediate.
        if (IsRunning() && mFadesEnabled && !OnRenderThread() && !mEndInBuffer) {
            mFadeOutGuard.Lock();
            // Must come before condition 0: once ApplyFades sees that condition it fades and calls
            // StopIfPending, which would find nothing to do if the flag came later.
            mStopPending = true;
            mFadeOutGuard.UnlockWithCondition(0);
            unlock();
            std::this_thread::yield();
            return;
        }
        StopNow();
    } catch (...) {
        unlock();
        throw;
    }
    unlock();
}

void AUPlayerBase::StopNow() {
    bool took = false;
    // Stop can call this while holding the guard itself, so each level releases only the lock that
    // its own took reports.
    if (!LockForStop(took)) return;
    // Both flags are cleared before the graph stops, so that a later slice does not carry out the
    // same stop again.
    mStopPending = false;
    mDeferredStop = false;
    try {
        AUGraphWrapperBase::Stop();
        if (mBufferEnabled && mBufferUnit) mBufferUnit->StopOutput();
    } catch (...) {
        if (took) mActionGuard.Unlock();
        throw;
    }
    if (took) mActionGuard.Unlock();
}

void AUPlayerBase::StopIfPending() {
    if (mStopPending) StopNow();
}

void AUPlayerBase::Uninitialize() {
    StopAndWait();
    AUGraphWrapperBase::Uninitialize();
}

void AUPlayerBase::WaitForIdleAfterStop() {
    if (!mGuardsEnabled) return;
    bool mustUnlock = false;
    // The guard is taken only to wait for condition 0 and is released at once. When the time limit
    // passes, the caller goes on without knowing that the player is idle.
    mActionGuard.LockWhenConditionFor(0, kStartWaitNanoseconds, mustUnlock);
    if (mustUnlock) mActionGuard.Unlock();
}

void AUPlayerBase::WaitForIdleBeforeStop() {
    WaitForIdleAfterStop();
}

void AUPlayerBase::StopAndWait() {
    WaitForIdleBeforeStop();
    if (IsRunning()) Stop();
    WaitForIdleAfterStop();
}

void AUPlayerBase::FreeAllGuards() {
    for (CAConditionGuard* g : {&mFadeInGuard, &mFadeOutGuard}) {
        // Condition 1 withdraws any fade request, and the notification wakes threads waiting on
        // either guard.
        g->mCondition = 1;
        g->NotifyAll();
    }
    AUGraphWrapperBase::FreeAllGuards();
}

// --- the render thread ---

void AUPlayerBase::PreRender(const AudioTimeStamp& timeStamp, uint32_t bus, uint32_t frames,
                             AudioBufferList& io, bool& silent) {
    if (mRenderThread.load() == std::thread::id()) mRenderThread = std::this_thread::get_id();
    AUGraphWrapperBase::PreRender(timeStamp, bus, frames, io, silent);
}

uint32_t AUPlayerBase::WantedRenderNotify() {
    // PreRender must run to note the render thread, so its notice is asked for whatever the base
    // wants.
    return AUGraphWrapperBase::WantedRenderNotify() | plat::kRenderPreRender;
}

OSStatus AUPlayerBase::TimeCallback(void* refCon, const AudioTimeStamp& sliceTime,
                                    const AudioTimeStamp& hostTime, uint32_t frames,
                                    uint32_t events, OSStatus status) {
    if (!refCon) return 0;
    auto* self = static_cast<AUPlayerBase*>(refCon);
    // An exception must not pass into the unit that calls back. A failure here replaces the status
    // handed in; otherwise that status goes back unchanged.
    const OSStatus caught = CACatchStatus([&]() -> int32_t {
        self->TimeNotification(sliceTime, hostTime, frames, events);
        return 0;
    });
    return caught ? caught : status;
}

void AUPlayerBase::TimeNotification(const AudioTimeStamp& timeStamp,
                                    const AudioTimeStamp& renderTimeStamp, uint32_t frames,
                                    uint32_t flags) {
    if (flags & kTimeEventPastEnd) {
        mReachedEnd = true;
        // Called on the render thread, Stop skips the fade-out request and goes on to StopNow, as
        // the sound is already over.
        Stop();
    }
    if (flags & kTimeEventTimeSet) TimeChanged(timeStamp, renderTimeStamp, frames);
    if (flags & kTimeEventEndInSlice) {
        // ApplyFades uses these once the slice has rendered, to place the silence: mEndBufferStart
        // is the time of the slice's first frame.
        mEndInBuffer = true;
        mEndBufferStart = float(timeStamp.sampleTime);
    }
    AUTimeDelegate* const target = mTimeDelegate.mTarget.load();
    if (target && mTimeDelegate.mIsEnabled)
        target->TimeNotification(this, timeStamp, renderTimeStamp, frames, flags);
}

void AUPlayerBase::FormatListener(void* userData, plat::UnitBase* unit, uint32_t id,
                                  uint32_t scope, uint32_t element) {
    if (userData) static_cast<AUPlayerBase*>(userData)->PropertyChanged(unit, id, scope, element);
}

void AUPlayerBase::PropertyChanged(AudioUnit unit, uint32_t id, uint32_t scope,
                                   uint32_t element) {
    if (id == plat::kUnitPropStreamFormat) {
        if (mTimeManager && unit == mTimeManager->GetUnit() && scope == kOutput) {
            CAStreamBasicDescription format;
            mTimeManager->GetUnitStreamFormat(format, kOutput, 0);
            mFader->Allocate(format, mFadeFrames);
        } else if (mInputUnit && unit == mInputUnit->GetUnit() && scope == kInput) {
            // This is the change that AUInputBase::TellFormatChange announces when a new source
            // has another format.
            ReapplyStreamFormats();
        }
    }
    if (mPropertyDelegate.mTarget && mPropertyDelegate.mIsEnabled)
        mPropertyDelegate.mTarget->PropertyChanged(this, unit, id, scope, element);
}

OSStatus AUPlayerBase::FadeNotification(void* userData, AudioUnitRenderActionFlags& flags,
                                        const AudioTimeStamp& timeStamp, uint32_t bus,
                                        uint32_t frames, AudioBufferList& io) {
    // Fades work on finished samples, so a call before rendering is ignored.
    if (!(flags & plat::kRenderPostRender)) return 0;
    if (!userData) return plat::kUnitNoObject;
    auto* self = static_cast<AUPlayerBase*>(userData);
    return CACatchStatus([&]() -> int32_t {
        bool silent = (flags & plat::kRenderOutputIsSilence) != 0;
        self->ApplyFades(timeStamp, bus, frames, io, silent);
        return 0;
    });
}

void AUPlayerBase::ApplyFades(const AudioTimeStamp&, uint32_t, uint32_t n, AudioBufferList& io,
                              bool&) {
    if (n == 0 || !mFadesEnabled) return;
    CAStreamBasicDescription format;
    mTimeManager->GetOutputFormat(format);
    if (mDeferredStop) {
        SilenceFrames(io, format, 0, n);
        StopNow();
        return;
    }
    if (!AUBufferListUtils::FixChannelCount(io, format)) return;
    // Ramps work on groups of four frames: 511 frames give m = 508, and a requested fade-out
    // silences the 3 left over.
    const uint32_t m = n / 4 * 4;
    if (m == 0) return;
    // A ramp cannot be longer than the slice, so it is cut to m; Start restores the full length.
    if (m < mFadeFrames) {
        mFader->Allocate(format, m);
        mFadeFrames = m;
    }
    const uint32_t f = mFadeFrames;
    if (mFadeInGuard.mCondition.load() == 0) {
        mFader->Fade(io, 0, f, true);
        mFadeInGuard.mCondition = 1;
        // A sound short enough to end in its first slice goes on to the ending fade below as well.
        if (!mEndInBuffer) return;
    } else if (mFadeOutGuard.mCondition.load() != 0 && !mEndInBuffer) {
        return;
    } else if (!mEndInBuffer) {
        // The ramp takes the last f of the m frames, so the slice is silent at its end before the
        // pending stop takes effect.
        mFader->Fade(io, m - f, f, false);
        SilenceFrames(io, format, m, n);
        mFadeOutGuard.mCondition = 1;
        StopIfPending();
        return;
    }
    // The end falls in this buffer: the ramp reaches silence where the sound ends.
    const double left = std::max(0.0, double(GetEndTime()) - double(mEndBufferStart));
    // With an end time of 1000 and a slice of 512 frames starting at 768, left and r are both 232.
    // A ramp of 128 then covers frames 104 to 231, while one of 256 does not fit and FadeOutTail
    // starts at 231/256. The slice is silent from frame 232 on.
    const uint32_t r = std::min<uint32_t>(uint32_t(left) / 4 * 4, m);
    if (f < r) {
        mFader->Fade(io, r - f, f, false);
    } else {
        FadeOutTail(io, r, f);
    }
    SilenceFrames(io, format, r, n);
    mFadeOutGuard.mCondition = 1;
    // At a natural end mStopPending is false and this does nothing; the stop then comes from
    // TimeNotification with kTimeEventPastEnd.
    StopIfPending();
}

// --- AUSoundPlayer ---

void AUSoundPlayer::SetVolume(float volume) {
    mOutputUnit->SetParameter(plat::kOutputParamVolume, kOutput, 0, volume);
}

float AUSoundPlayer::GetVolume() {
    float v = 0;
    mOutputUnit->GetParameter(plat::kOutputParamVolume, kOutput, 0, v);
    return v;
}

void AUSoundPlayer::PostOpen() {
    if (!mOutputUnit) mOutputUnit = std::make_unique<AUOutputWrapper>(GetNodeUnit(GetNode(kOutputNode)));
    AUPlayerBase::PostOpen();
}

void AUSoundPlayer::PreClose() {
    mOutputUnit.reset();
    AUPlayerBase::PreClose();
}

void AUSoundPlayer::AddUnitDesctiptionsTo(UnitDescriptionList& list) {
    AUPlayerBase::AddUnitDesctiptionsTo(list);
    list.push_back(GetOutputUnitDescription());
}

ComponentDescription AUSoundPlayer::GetOutputUnitDescription() {
    return plat::defaultOutputDescription();
}

bool AUSoundPlayer::GetNodeForConnection(AUNode& outSource, uint32_t& outSourceOutput,
                                         AUNode destination, uint32_t destinationInput,
                                         uint32_t connectionIndex) {
    if (destination == GetNode(kOutputNode)) {
        // The output unit takes a single source, the time manager, on input 0. Other destinations
        // are left to the base's chain.
        if (destinationInput != 0) return false;
        outSource = GetNode(kTimeManagerNode);
        outSourceOutput = 0;
        return true;
    }
    return AUPlayerBase::GetNodeForConnection(outSource, outSourceOutput, destination,
                                              destinationInput, connectionIndex);
}
