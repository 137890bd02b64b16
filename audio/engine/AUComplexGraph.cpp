/*
 * Joins many child graphs to the inputs of one mixer and lets them start and stop while the root
 * renders. A child's start or stop only puts it in a pending set under `mConnectionGuard`;
 * `ProcessPendingChildren`, run mostly from `PreRender`, changes the mixer's connections and tells
 * the child. The count of started children keeps the root running, and when it falls to zero the
 * player root stops, as a rule after a delay kept by a self-deleting stopper. A child must be
 * stopped and settled before it leaves its root, which `PreDisconnect` sees to. A child without a
 * root runs as a graph of its own.
 */
#include "audio/engine/AUComplexGraph.h"

#include "audio/engine/TSYUnits.h"
#include "platform/audiounit/DefaultOutputUnit.h"
#include "platform/audiounit/StereoMixerUnit.h"

#include <cmath>
#include <cstring>

namespace {
constexpr uint32_t kInput = plat::kUnitScopeInput;
constexpr uint32_t kOutput = plat::kUnitScopeOutput;
} // namespace

// --- AUComplexGraphBase ---

AUComplexGraphBase::AUComplexGraphBase() {
    // Buses can be handed out before the graph is open, when the mixer's real number of inputs is
    // not yet known; `PostOpen` corrects the set.
    for (uint32_t bus = 0; bus < kAUComplexGraphBusCount; ++bus)
        mFreeInputs.insert(bus);
}

AUComplexGraphBase::~AUComplexGraphBase() = default;

std::unique_ptr<AUUnitWrapper> AUComplexGraphBase::CreateMixerWrapper() {
    return std::make_unique<AUUnitWrapper>(GetNodeUnit(GetMixerNode()));
}

void AUComplexGraphBase::PostOpen() {
    if (!mMixerUnit) mMixerUnit = CreateMixerWrapper();
    AUGraphWrapperBase::PostOpen();
    uint32_t count = 0, size = sizeof count;
    mMixerUnit->GetProperty(plat::kUnitPropElementCount, kInput, 0, &count, size);
    // The free set is fitted to the mixer. If the preset count were 64 and the mixer had 16
    // inputs, the second loop would drop buses 63 down to 16; with 100 inputs the first would add
    // 64 to 99.
    mInputCount = count;
    {
        CAMutex::Locker lock(mInputsGuard);
        for (uint32_t bus = kAUComplexGraphBusCount; bus < mInputCount; ++bus)
            mFreeInputs.insert(bus);
        for (uint32_t bus = kAUComplexGraphBusCount; bus-- > mInputCount;)
            mFreeInputs.erase(bus);
    }
    mMixerUnit->AddPropertyListener(plat::kUnitPropStreamFormat, MixerFormatListener, this);
}

void AUComplexGraphBase::MixerFormatListener(void* userData, plat::UnitBase*, uint32_t id,
                                             uint32_t scope, uint32_t) {
    // Only a change on the mixer's output side matters here; input formats changing on single
    // buses are passed over.
    if (userData && id == plat::kUnitPropStreamFormat && scope == kOutput)
        static_cast<AUComplexGraphBase*>(userData)->ReapplyStreamFormats();
}

void AUComplexGraphBase::PreClose() {
    // The listener was registered with `this`, so it is taken off while the wrapper still gives
    // access to the unit.
    if (mMixerUnit)
        mMixerUnit->GetUnit()->removePropertyListener(plat::kUnitPropStreamFormat,
                                                      MixerFormatListener, this);
    mMixerUnit.reset();
    AUGraphWrapperBase::PreClose();
}

void AUComplexGraphBase::PreStart() {
    AUGraphWrapperBase::PreStart();
    // The next run may render on another thread, so the old identity is dropped and `PreRender`
    // records the new one on its first slice.
    mRenderThread = std::thread::id();
}

void AUComplexGraphBase::PreRender(const AudioTimeStamp& timeStamp, uint32_t bus, uint32_t frames,
                                   AudioBufferList& io, bool& silent) {
    if (mRenderThread.load() == std::thread::id()) mRenderThread = std::this_thread::get_id();
    AUGraphWrapperBase::PreRender(timeStamp, bus, frames, io, silent);
    // Pending changes come before the count is looked at, so a child started since the last slice
    // is connected in time to be heard in this one.
    ProcessPendingChildren();
    if (mStartedChildren.load() == 0) {
        for (uint32_t b = 0; b < io.count; ++b)
            if (io.buffers[b].data) std::memset(io.buffers[b].data, 0, io.buffers[b].byteSize);
        silent = true;
    }
}

uint32_t AUComplexGraphBase::WantedRenderNotify() {
    // Without the pre-render notice `PreRender` would not be asked for, and pending children would
    // wait.
    return AUGraphWrapperBase::WantedRenderNotify() | plat::kRenderPreRender;
}

void AUComplexGraphBase::FreeAllGuards() {
    // Condition 1 means no change waits and 0 that one does; setting it here and waking all
    // waiters keeps none of them blocked.
    mConnectionGuard.mCondition = 1;
    mConnectionGuard.NotifyAll();
    AUGraphWrapperBase::FreeAllGuards();
}

ChildConnection AUComplexGraphBase::TakeFreeInput() {
    CAMutex::Locker lock(mInputsGuard);
    // Every bus taken is an error for the caller, who can ask `HasFreeInput` first. Before the
    // graph is open the connection carries a null mixer, but its bus is already reserved.
    if (mFreeInputs.empty()) throw CAException(plat::kUnitErrInvalidElement);
    const uint32_t bus = *mFreeInputs.begin();
    mFreeInputs.erase(mFreeInputs.begin());
    return {mMixerUnit ? mMixerUnit->GetUnit() : nullptr, bus, this};
}

void AUComplexGraphBase::ReturnInput(Child* child) {
    if (!child) throw CAException(plat::kUnitNoObject);
    CAMutex::Locker lock(mInputsGuard);
    // Only the number goes back; the mixer's connection on that bus is not touched, so the child
    // must have been settled before.
    mFreeInputs.insert(child->GetInputBus());
}

bool AUComplexGraphBase::HasChildren() {
    CAMutex::Locker lock(mInputsGuard);
    return mFreeInputs.size() < mInputCount;
}

bool AUComplexGraphBase::HasFreeInput() {
    CAMutex::Locker lock(mInputsGuard);
    return !mFreeInputs.empty();
}

uint32_t AUComplexGraphBase::StartedChildren() {
    return mStartedChildren.load();
}

void AUComplexGraphBase::InitializeChild() {
    CAMutex::Locker lock(mCommonGuard);
    ++mInitializedChildren;
    // The first initialised child brings the root up with it. The root is not taken down again
    // when the count returns to zero.
    if (!IsInitialized()) Initialize();
}

void AUComplexGraphBase::ReleaseChildInitialization() {
    CAMutex::Locker lock(mCommonGuard);
    if (mInitializedChildren > 0) --mInitializedChildren;
}

void AUComplexGraphBase::StartChild(Child* child) {
    if (!child) throw CAException(plat::kUnitNoObject);
    mConnectionGuard.Lock();
    // A child is in at most one pending set: a start removes a waiting disconnect, and a stop
    // removes a waiting connect instead of adding a disconnect.
    mPendingConnects.insert(child);
    const bool withdrawn = mPendingDisconnects.erase(child) > 0;
    ++mStartedChildren;
    mConnectionGuard.UnlockWithCondition(0);
    // Told with the guard let go: a child's action guard comes before it.
    if (withdrawn) child->StopWithdrawn();
    // Started after the child is queued, so the root's first slice already finds it.
    if (!IsRunning()) Start();
}

void AUComplexGraphBase::StopChild(Child* child, bool processNow) {
    if (!child) throw CAException(plat::kUnitNoObject);
    mConnectionGuard.Lock();
    if (mStartedChildren > 0) --mStartedChildren;
    // A start still waiting is cancelled rather than followed by a disconnect; the child gets both
    // notices, so whoever waits for its end still hears of it.
    if (mPendingConnects.erase(child) > 0) {
        mConnectionGuard.Unlock();
        child->DidConnectAndDisconnect();
        return;
    }
    mPendingDisconnects.insert(child);
    mConnectionGuard.UnlockWithCondition(0);
    if (processNow) ProcessPendingChildren();
}

void AUComplexGraphBase::ProcessPendingChildren() {
    // The render thread never waits for the guard: a busy guard leaves the
    // changes to the next slice.
    bool took = false;
    if (IsRenderThread()) {
        if (!mConnectionGuard.Try(took)) {
            AUCountRenderLockMiss();
            return;
        }
    } else {
        // `took` is false when this thread already held the guard; the end of the method then sets
        // the condition but leaves the unlocking to the outer holder.
        took = mConnectionGuard.Lock();
    }
    auto connect = [this](Child* child, bool on) {
        if (!child) throw CAException(plat::kUnitNoObject);
        const uint32_t bus = child->GetInputBus();
        // A source handle of 0 breaks the connection of that bus.
        plat::UnitConnection c{on ? child->GetOutputUnit()->handle() : 0, 0, bus};
        mMixerUnit->SetProperty(plat::kUnitPropMakeConnection, kInput, bus, &c, sizeof c);
    };
    // Tells a child outside the guard, marked as told meanwhile; the guard
    // is held again whatever the call does.
    auto tell = [this](Child* child, void (Child::*call)()) {
        // The mark lets `SettleChild` see that a child is still in use although it is in neither
        // set and the guard is open.
        Notifying(child);
        mConnectionGuard.Unlock();
        try {
            (child->*call)();
        } catch (...) {
            mConnectionGuard.Lock();
            Notifying(nullptr);
            throw;
        }
        mConnectionGuard.Lock();
        Notifying(nullptr);
    };
    try {
        // Disconnects go first, since each clears whatever source its bus has. The set is read
        // afresh from its beginning each time, because the guard is open during a notice and the
        // set may change meanwhile.
        while (!mPendingDisconnects.empty()) {
            Child* child = *mPendingDisconnects.begin();
            mPendingDisconnects.erase(mPendingDisconnects.begin());
            connect(child, false);
            tell(child, &Child::DidDisconnect);
        }
        while (!mPendingConnects.empty()) {
            Child* child = *mPendingConnects.begin();
            mPendingConnects.erase(mPendingConnects.begin());
            connect(child, true);
            tell(child, &Child::DidConnect);
        }
    } catch (...) {
        if (took) mConnectionGuard.UnlockWithCondition(1);
        throw;
    }
    if (took) mConnectionGuard.UnlockWithCondition(1);
    else mConnectionGuard.mCondition = 1;
    // Called for the last child's stop, often on the render thread; `AUPlayerRoot::Stop` handles
    // that case by deferring.
    if (IsStartRequested() && mStartedChildren.load() == 0) Stop();
}

void AUComplexGraphBase::Notifying(Child* child) {
    mNotifying = child;
    mNotifyingThread = child ? std::this_thread::get_id() : std::thread::id();
    if (!child) mConnectionGuard.NotifyAll();
}

void AUComplexGraphBase::SettleChild(Child* child) {
    // On return the child is in no pending set and no other thread is telling it anything. A child
    // settling itself from within its own notice is not waited for, as it would wait for itself
    // for ever. The started count is left alone, so the child has to be stopped beforehand.
    mConnectionGuard.Lock();
    // A child that another thread is telling of its connection (outside the
    // guard) is waited for: it may go once this returns.
    while (mNotifying == child && mNotifyingThread != std::this_thread::get_id())
        mConnectionGuard.Wait();
    const bool connect = mPendingConnects.erase(child) > 0;
    const bool disconnect = mPendingDisconnects.erase(child) > 0;
    if (disconnect) {
        plat::UnitConnection c{0, 0, child->GetInputBus()};
        mMixerUnit->SetProperty(plat::kUnitPropMakeConnection, kInput, child->GetInputBus(), &c,
                                sizeof c);
    }
    mConnectionGuard.Unlock();
    if (connect) child->DidConnectAndDisconnect();
    if (disconnect) child->DidDisconnect();
}

// --- AUPlayerRoot and its stopper ---

AUPlayerRootStoper::~AUPlayerRootStoper() {
    // The stop itself happens here, when the service deletes the stopper; a forgotten one has no
    // root and does nothing.
    if (AUPlayerRoot* root = mRoot.load()) root->StopperDone(this);
}

bool AUPlayerRootStoper::IsReadyToRemove() {
    AUPlayerRoot* root = mRoot.load();
    if (!root) return true;
    // Counts idle polls in a row. With a limit of 3, idle, idle, busy, idle, idle, idle counts 1,
    // 2, 0, 1, 2, 3 and is ready at the last. A limit of 0 is ready at the first poll.
    if (root->StartedChildren() == 0) ++mCount;
    else mCount = 0;
    return mCount >= mLimit;
}

AUPlayerRoot::~AUPlayerRoot() {
    std::lock_guard lock(mStopperLock);
    // The stopper may outlive the root, so it must lose its pointer before the root goes.
    if (mStopper) mStopper->Forget();
    mStopper = nullptr;
}

void AUPlayerRoot::Start() {
    // A waiting stopper is not cancelled; the started child resets its count, and `StopperDone`
    // checks again before stopping.
    AUGraphWrapperBase::Start();
}

void AUPlayerRoot::Stop() {
    std::unique_lock lock(mStopperLock);
    if (mStopAtOnce && !IsRenderThread()) {
        if (mStopper) mStopper->Forget();
        mStopper = nullptr;
        // The lock is let go before the graph stops, because the render thread can come into this
        // method and want it too.
        lock.unlock();
        AUGraphWrapperBase::Stop();
        return;
    }
    // One stopper at a time; repeated stops do not lengthen the wait.
    if (mStopper) return;
    // From the render thread the stop is posted to the main thread (the
    // stream is never stopped from its own callback).
    unsigned limit = 0;
    if (!mStopAtOnce) {
        // The delay is turned into a number of polls: 3 seconds at an interval of 0.25 would give
        // 12, and anything under two intervals gives 1.
        const unsigned n =
            unsigned(kStopDelaySeconds / CAAutoRemovableObject::GetDeleteInterval());
        limit = n < 2 ? 1 : n;
    }
    mStopper = new AUPlayerRootStoper(this, limit);
    mStopper->Schedule();
}

void AUPlayerRoot::StopperDone(AUPlayerRootStoper* stopper) {
    {
        std::lock_guard lock(mStopperLock);
        // A stopper the root has already replaced or dropped must not clear the present one.
        if (mStopper != stopper) return;
        mStopper = nullptr;
    }
    // A child started while the stop waited keeps the root running.
    if (StartedChildren() == 0 && IsRunning()) AUGraphWrapperBase::Stop();
}

bool AUPlayerRoot::StopPending() {
    std::lock_guard lock(mStopperLock);
    return mStopper != nullptr;
}

std::unique_ptr<AUOutputWrapper> AUPlayerRoot::CreateOutputWrapper() {
    return std::make_unique<AUOutputWrapper>(GetNodeUnit(GetNode(kOutputNode)));
}

void AUPlayerRoot::PostOpen() {
    // Made before the base steps, so that `SetupStreamFormats` can read the output unit from then
    // on.
    if (!mOutputUnit) mOutputUnit = CreateOutputWrapper();
    AUComplexGraphBase::PostOpen();
}

void AUPlayerRoot::PreClose() {
    mOutputUnit.reset();
    AUComplexGraphBase::PreClose();
}

void AUPlayerRoot::SetupStreamFormats(CAStreamBasicDescription& source,
                                      CAStreamBasicDescription& render,
                                      CAStreamBasicDescription& output) {
    AUGraphWrapperBase::SetupStreamFormats(source, render, output);
    if (!mOutputUnit) return;
    // The mixer side follows the format at the output unit's input, and `output` takes the one at
    // its far side. Without the wrapper the base's formats stand.
    mOutputUnit->GetUnitStreamFormat(source, kInput, 0);
    render = source;
    mOutputUnit->GetUnitStreamFormat(output, kOutput, 0);
}

void AUPlayerRoot::AddUnitDesctiptionsTo(UnitDescriptionList& list) {
    list.push_back(GetOutputUnitDescription());
    list.push_back(GetMixerDescription());
}

bool AUPlayerRoot::GetNodeForConnection(AUNode& outSource, uint32_t& outSourceOutput,
                                        AUNode destination, uint32_t destinationInput, uint32_t) {
    // The graph has a single inner connection, mixer output 0 into output unit input 0; every
    // other question is answered with false.
    if (destination != GetNode(kOutputNode) || destinationInput != 0) return false;
    outSource = GetMixerNode();
    outSourceOutput = 0;
    return true;
}

ComponentDescription AUPlayerRoot::GetOutputUnitDescription() {
    return plat::defaultOutputDescription();
}

ComponentDescription AUPlayerRoot::GetBufferUnitDescription() {
    return TSYBufferDescription();
}

ComponentDescription AUPlayerRoot::GetMixerDescription() {
    return plat::stereoMixerDescription();
}

ComponentDescription AUMixedPlayerRoot::GetMixerUnitDescription() {
    return plat::stereoMixerDescription();
}

// --- AUComplexGraphChildBase ---

void AUComplexGraphChildBase::SetConnection(const ChildConnection& connection) {
    mRootMixer = connection.mMixer;
    mBus = connection.mBus;
    mRoot = connection.mRoot;
}

void AUComplexGraphChildBase::DidConnect() {
    // Set before the notice, so a listener that asks whether the child runs gets the new answer;
    // `DidDisconnect` keeps the same order.
    mConnectedToRoot = true;
    NotifyStarted();
}

void AUComplexGraphChildBase::DidDisconnect() {
    mConnectedToRoot = false;
    NotifyStopped();
}

void AUComplexGraphChildBase::DidConnectAndDisconnect() {
    DidConnect();
    DidDisconnect();
}

void AUComplexGraphChildBase::PreDisconnect() {
    // The state is saved before the stop changes it, and `PostConnect` restores it at the next
    // root. `mRoot` is cleared last because stopping, settling and releasing all go through it.
    PushState();
    if (IsRunning() || IsStartRequested()) StopForDetach();
    if (mRoot) mRoot->SettleChild(this);
    if (IsInitialized() && mRoot) mRoot->ReleaseChildInitialization();
    mRoot = nullptr;
}

void AUComplexGraphChildBase::StopForDetach() {
    Stop();
}

void AUComplexGraphChildBase::PostConnect() {
    // A child initialised at an earlier root is counted at the new one, and the root is
    // initialised before formats are applied and playing resumes.
    if (IsInitialized() && mRoot) mRoot->InitializeChild();
    ReapplyStreamFormats();
    PopState();
}

void AUComplexGraphChildBase::InitializeImpl() {
    if (mRoot) mRoot->InitializeChild();
    AUGraphImpl::InitializeImpl();
}

void AUComplexGraphChildBase::UninitializeImpl() {
    AUGraphImpl::UninitializeImpl();
    if (mRoot) mRoot->ReleaseChildInitialization();
}

void AUComplexGraphChildBase::StartImpl() {
    if (!mRoot) return AUGraphImpl::StartImpl();
    // The exchange lets only the first of repeated starts through, so a child counts once at the
    // root; `StopImpl` does the same for stops.
    if (mStartedAtRoot.exchange(true)) return;
    mRoot->StartChild(this);
}

void AUComplexGraphChildBase::StopImpl() {
    if (!mRoot) return AUGraphImpl::StopImpl();
    if (!mStartedAtRoot.exchange(false)) return;
    // The disconnect is made at once when the child has played to its end on the render thread, or
    // when guards are off; otherwise it waits for the root's next slice.
    const bool processNow = (mRoot->IsRenderThread() && HasReachedEnd()) || !mGuardsEnabled;
    mRoot->StopChild(this, processNow);
}

bool AUComplexGraphChildBase::IsRunningImpl() {
    // Under a root, running means connected: between the start and the slice that connects it the
    // child answers false.
    return mRoot ? mConnectedToRoot.load() : AUGraphImpl::IsRunningImpl();
}

bool AUComplexGraphChildBase::IsRootDeviceRunning() {
    return mRoot && mRoot->IsRootDeviceRunning();
}

void AUComplexGraphChildBase::AddRenderNotifyImpl(AURenderCallback proc, void* userData) {
    // Placed on the child's own output unit, so the notices concern this child's sound and not the
    // root's mix.
    AUThrowIfError(GetOutputUnit()->addRenderNotify(proc, userData));
}

void AUComplexGraphChildBase::RemoveRenderNotifyImpl(AURenderCallback proc, void* userData) {
    AUThrowIfError(GetOutputUnit()->removeRenderNotify(proc, userData));
}

// --- AUPlayerChild, AUMixedPlayer ---

void AUPlayerChild::StopForDetach() {
    // No fade-out: the render thread would make it after the child left.
    StopNow();
}

void AUPlayerChild::StopAtOnce() {
    // A stop still pending is also cut short; settling then makes any waiting disconnect before
    // this returns.
    if (IsRunning() || IsStartRequested() || mStopPending) StopNow();
    if (mRoot) mRoot->SettleChild(this);
}

AUMixedPlayer::~AUMixedPlayer() {
    DeleteMixerWrapper();
}

AUMixerWrapperBase* AUMixedPlayer::CreateMixerWrapper() {
    // No wrapper without a mixer, as when the root was not open at connection; volume and pan
    // calls then have nothing to act on.
    if (!mRootMixer) return nullptr;
    return new AUMixerWrapper(mRootMixer, GetInputBus());
}

void AUMixedPlayer::DeleteMixerWrapper() {
    delete mMixerWrapper;
    mMixerWrapper = nullptr;
}

void AUMixedPlayer::PreDisconnect() {
    AUPlayerChild::PreDisconnect();
    // The wrapper refers to a bus of the root being left, so it goes once the base has finished
    // with that root.
    DeleteMixerWrapper();
}

void AUMixedPlayer::EnsureMixerWrapper() {
    if (mMixerWrapper) return;
    mMixerWrapper = CreateMixerWrapper();
    // The bus may keep the volume and pan of the child that had it before.
    if (mMixerWrapper) {
        mMixerWrapper->ApplyVolume();
        mMixerWrapper->ApplyPan();
    }
}

void AUMixedPlayer::PostConnect() {
    EnsureMixerWrapper();
    AUPlayerChild::PostConnect();
}

void AUMixedPlayer::SetVolume(float volume) {
    // Without a wrapper the value is dropped and `GetVolume` answers 1. An unchanged value costs
    // no call to the mixer.
    if (!mMixerWrapper || volume == mMixerWrapper->mVolume) return;
    mMixerWrapper->mVolume = volume;
    mMixerWrapper->ApplyVolume();
}

float AUMixedPlayer::GetVolume() {
    return mMixerWrapper ? mMixerWrapper->mVolume : 1.f;
}

void AUMixedPlayer::SetPan(float pan) {
    // With `mPanEnabled` the player pans by itself and the mixer's pan for the bus is left as it
    // is.
    if (mPanEnabled) return AUPlayerBase::SetPan(pan);
    if (!mMixerWrapper || pan == mMixerWrapper->mPan) return;
    mMixerWrapper->mPan = pan;
    mMixerWrapper->ApplyPan();
}

float AUMixedPlayer::GetPan() {
    if (mPanEnabled) return AUPlayerBase::GetPan();
    return mMixerWrapper ? mMixerWrapper->mPan : 0.5f;
}

void AUMixedPlayer::PostOpen() {
    // Opening and connecting can come in either order, so both ask for the wrapper; the second
    // finds it made.
    EnsureMixerWrapper();
    AUPlayerChild::PostOpen();
}

void AUMixedPlayer::PreClose() {
    AUPlayerChild::PreClose();
    DeleteMixerWrapper();
}
