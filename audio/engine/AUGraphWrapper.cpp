/*
 * Takes an audio graph through its life: nodes are created from a list of descriptions, the graph
 * is opened and initialised, wired from its root node back to its sources, started, stopped and
 * closed. The public steps fix the order and call overridable hooks around one graph operation, so
 * a derived graph supplies descriptions, formats and connections. Start and Stop share the action
 * guard, the start request and the end-of-sound flags. Render notifications go from the graph to
 * Dispatch, through the callback list to GraphNotification, and on to PreRender or PostRender.
 */
#include "audio/engine/AUGraphWrapper.h"

#include "frameworks/extrabase/CAExceptionStatus.h"

#include <algorithm>
#include <set>

// --- AUVersionAdapter ---

void AUVersionAdapter::AddRenderNotify(AURenderCallback proc, void* userData) {
    if (!proc) throw CAException(plat::kUnitParam);
    const RenderCallbackStruct entry{proc, userData};
    // The same procedure with other user data counts as a new entry. A repeated pair returns here,
    // so one removal is enough to end its calls.
    if (std::find(mRenderCallbacks.begin(), mRenderCallbacks.end(), entry) !=
        mRenderCallbacks.end())
        return;
    // The entry goes in before the registration, so Dispatch finds it even if a render comes at
    // once. Should the registration throw, the pop takes it out again and the caller sees the
    // failure with the list unchanged.
    mRenderCallbacks.push_back(entry);
    if (!mNotifyInstalled) {
        try {
            AddRenderNotifyImpl(Dispatch, this);
        } catch (...) {
            mRenderCallbacks.pop_back();
            throw;
        }
        mNotifyInstalled = true;
    }
}

// An unknown pair leaves the list as it is. The single registration goes when the list is empty;
// if that throws, mNotifyInstalled stays true and a later call that finds the list empty tries
// again.
void AUVersionAdapter::RemoveRenderNotify(AURenderCallback proc, void* userData) {
    auto it = std::find(mRenderCallbacks.begin(), mRenderCallbacks.end(),
                        RenderCallbackStruct{proc, userData});
    if (it != mRenderCallbacks.end()) mRenderCallbacks.erase(it);
    if (mNotifyInstalled && mRenderCallbacks.empty()) {
        RemoveRenderNotifyImpl(Dispatch, this);
        mNotifyInstalled = false;
    }
}

OSStatus AUVersionAdapter::Dispatch(void* userData, AudioUnitRenderActionFlags& flags,
                                    const AudioTimeStamp& timeStamp, uint32_t bus, uint32_t frames,
                                    AudioBufferList& io) {
    if (!userData) return plat::kUnitNoObject;
    return CACatchStatus([&]() -> int32_t {
        // Callbacks run in the order they were added. Their returned statuses are dropped, so one
        // that reports an error does not keep the next from running.
        for (const RenderCallbackStruct& c : static_cast<AUVersionAdapter*>(userData)->mRenderCallbacks)
            c.proc(c.userData, flags, timeStamp, bus, frames, io);
        return 0;
    });
}

// --- AUGraphImpl ---

AUGraphImpl::~AUGraphImpl() {
    // Reached with a graph only when Close did not dispose of it. A derived DisposeGraph can no
    // longer be called from here, so the graph is deleted directly, without stop hooks or a word
    // to the delegate.
    delete mGraph;
}

plat::UnitGraph* AUGraphImpl::Graph() {
    if (!mGraph) throw CAException(plat::kUnitNoObject);
    return mGraph;
}

void AUGraphImpl::AddRenderNotifyImpl(AURenderCallback proc, void* userData) {
    AUThrowIfError(Graph()->addRenderNotify(proc, userData));
}

void AUGraphImpl::RemoveRenderNotifyImpl(AURenderCallback proc, void* userData) {
    AUThrowIfError(Graph()->removeRenderNotify(proc, userData));
}

plat::UnitGraph* AUGraphImpl::NewGraph() {
    return new plat::UnitGraph;
}

void AUGraphImpl::DisposeGraph(plat::UnitGraph* graph) {
    delete graph;
}

// The class data size and pointer are ignored, which is why GetNodeInfo reports a size of 0 and
// null data for a node.
AUNode AUGraphImpl::NewNode(const ComponentDescription& description, uint32_t, const void*) {
    AUNode node = 0;
    AUThrowIfError(Graph()->newNode(description, node));
    return node;
}

void AUGraphImpl::RemoveNode(AUNode node) {
    AUThrowIfError(Graph()->removeNode(node));
}

uint32_t AUGraphImpl::GetNodeCount() {
    return Graph()->nodeCount();
}

AUNode AUGraphImpl::GetIndNode(uint32_t index) {
    AUNode node = 0;
    AUThrowIfError(Graph()->indNode(index, node));
    return node;
}

void AUGraphImpl::GetNodeInfo(AUNode node, ComponentDescription* outDescription,
                              uint32_t* outClassDataSize, void** outClassData, AudioUnit* outUnit) {
    AUThrowIfError(Graph()->nodeInfo(node, outDescription, outUnit));
    if (outClassDataSize) *outClassDataSize = 0;
    if (outClassData) *outClassData = nullptr;
}

void AUGraphImpl::ConnectNodeInput(AUNode source, uint32_t sourceOutput, AUNode destination,
                                   uint32_t destinationInput) {
    AUThrowIfError(Graph()->connectNodeInput(source, sourceOutput, destination, destinationInput));
}

void AUGraphImpl::DisconnectNodeInput(AUNode destination, uint32_t destinationInput) {
    AUThrowIfError(Graph()->disconnectNodeInput(destination, destinationInput));
}

void AUGraphImpl::ClearConnections() {
    AUThrowIfError(Graph()->clearConnections());
}

uint32_t AUGraphImpl::GetNumberOfConnections() {
    return Graph()->connectionCount();
}

void AUGraphImpl::GetConnectionInfo(uint32_t index, AUNode* outSource, uint32_t* outSourceOutput,
                                    AUNode* outDestination, uint32_t* outDestinationInput) {
    // Filled through locals so that a caller may pass null for what it does not need, and so that
    // its variables stay untouched when the call throws.
    AUNode s = 0, d = 0;
    uint32_t so = 0, di = 0;
    AUThrowIfError(Graph()->connectionInfo(index, s, so, d, di));
    if (outSource) *outSource = s;
    if (outSourceOutput) *outSourceOutput = so;
    if (outDestination) *outDestination = d;
    if (outDestinationInput) *outDestinationInput = di;
}

void AUGraphImpl::Update(bool* outIsUpdated) {
    AUThrowIfError(Graph()->update(outIsUpdated));
}

void AUGraphImpl::OpenImpl() {
    AUThrowIfError(Graph()->open());
}
void AUGraphImpl::CloseImpl() {
    AUThrowIfError(Graph()->close());
}
void AUGraphImpl::InitializeImpl() {
    AUThrowIfError(Graph()->initialize());
}
void AUGraphImpl::UninitializeImpl() {
    AUThrowIfError(Graph()->uninitialize());
}
void AUGraphImpl::StartImpl() {
    AUThrowIfError(Graph()->start());
}
void AUGraphImpl::StopImpl() {
    AUThrowIfError(Graph()->stop());
}
// This and the next two queries answer false without a graph where the operations throw, so
// PushState can record the state before the first Open.
bool AUGraphImpl::IsOpenImpl() {
    return mGraph && mGraph->isOpen();
}
bool AUGraphImpl::IsInitializedImpl() {
    return mGraph && mGraph->isInitialized();
}
bool AUGraphImpl::IsRunningImpl() {
    return mGraph && mGraph->isRunning();
}
float AUGraphImpl::GetCPULoad() {
    return Graph()->cpuLoad();
}

// --- AUGraphWrapperBase ---

AUGraphWrapperBase::AUGraphWrapperBase() : mActionGuard("AUGraphWrapperBase::mActionGuard", 0) {
    // Virtual calls do not reach a derived class during construction, so the formats start out
    // empty here; a derived graph's own formats arrive with Initialize.
    AUGraphWrapperBase::SetupStreamFormats(mSourceFormat, mRenderFormat, mOutputFormat);
}

AUGraphWrapperBase::~AUGraphWrapperBase() = default;

void AUGraphWrapperBase::SetupStreamFormats(CAStreamBasicDescription& source,
                                            CAStreamBasicDescription& render,
                                            CAStreamBasicDescription& output) {
    source = render = output = CAStreamBasicDescription{};
}

bool AUGraphWrapperBase::GetNodeForConnection(AUNode&, uint32_t&, AUNode, uint32_t, uint32_t) {
    return false;
}

// Nodes are made in the order of the list. Components are registered first, since the nodes are
// created from descriptions, and PostOpen runs once the graph has been opened.
void AUGraphWrapperBase::Open() {
    if (!mGraph) mGraph = NewGraph();
    RegisterComponents();
    UnitDescriptionList list;
    AddUnitDesctiptionsTo(list);
    for (const ComponentDescription& d : list) NewNode(d, 0, nullptr);
    OpenImpl();
    PostOpen();
    // Stored before registering because GraphNotification checks these flags on each call. With 0
    // nothing is registered at all.
    mRenderNotifyFlags = WantedRenderNotify();
    if (mRenderNotifyFlags) AddRenderNotify(GraphNotification, this);
}

// Stops and uninitialises first when needed, so their hooks still run on a graph that exists.
// PreClose is the last hook before the graph closes. Clearing mGraph makes the next Open build a
// new graph. Without a graph CloseImpl throws.
void AUGraphWrapperBase::Close() {
    if (IsRunning()) Stop();
    if (IsInitialized()) Uninitialize();
    RemoveRenderNotify(GraphNotification, this);
    PreClose();
    CloseImpl();
    if (mGraph) {
        DisposeGraph(mGraph);
        mGraph = nullptr;
    }
}

// Formats are set up after the graph is initialised and before the nodes are connected. A throw on
// the way leaves the later steps undone, mConnected included.
void AUGraphWrapperBase::Initialize() {
    PreInitialize();
    InitializeImpl();
    PostInitialize();
    SetupStreamFormats(mSourceFormat, mRenderFormat, mOutputFormat);
    ConnectNodes();
}

void AUGraphWrapperBase::Uninitialize() {
    PreUninitialize();
    UninitializeImpl();
    PostUninitialize();
    DisconnectNodes();
}

// Walks level by level from the root towards the sources, asking for the source of each input. The
// counter is the number of connections made so far: with a root fed by a two-input mixer, the
// root's input is asked with 0, the mixer's inputs with 1 and 2. An input without a source does
// not raise it. The set visits a source feeding several inputs of one level once in the next.
// GetNodeForConnection must finally answer false along each path, or the walk does not end.
void AUGraphWrapperBase::ConnectNodes() {
    std::set<AUNode> current{GetRootOutputNode()};
    uint32_t counter = 0;
    while (!current.empty()) {
        std::set<AUNode> next;
        for (AUNode node : current) {
            const uint32_t inputs = GetNodeInputCount(node);
            for (uint32_t i = 0; i < inputs; ++i) {
                AUNode source = 0;
                uint32_t sourceOutput = 0;
                if (GetNodeForConnection(source, sourceOutput, node, i, counter)) {
                    ConnectNodeInput(source, sourceOutput, node, i);
                    next.insert(source);
                    ++counter;
                }
            }
        }
        current = std::move(next);
    }
    Update(nullptr);
    mConnected = true;
}

void AUGraphWrapperBase::DisconnectNodes() {
    ClearConnections();
    Update(nullptr);
    mConnected = false;
}

// Formats are changed on a stopped, disconnected graph, then what was undone is redone. The flags
// are read up front because Stop clears the start request and DisconnectNodes clears mConnected.
void AUGraphWrapperBase::ReapplyStreamFormats() {
    const bool connected = mConnected;
    const bool running = IsRunning();
    // Started again only when its owner wants it playing: a graph whose stop
    // was asked for may still run (a player's fade-out, its leaving the
    // root at the next slice), and a format change then must not bring back
    // a sound that was stopped.
    const bool wanted = running && IsStartRequested();
    if (running) Stop();
    if (connected) DisconnectNodes();
    SetupStreamFormats(mSourceFormat, mRenderFormat, mOutputFormat);
    if (connected) ConnectNodes();
    if (wanted) Start();
}

// Resets the global scope, element 0, of each node's unit. A node without a unit throws, and the
// nodes after it are not reset.
void AUGraphWrapperBase::ResetUnits() {
    const uint32_t count = GetNodeCount();
    for (uint32_t i = 0; i < count; ++i)
        AUThrowIfError(GetNodeUnit(GetIndNode(i))->reset(plat::kUnitScopeGlobal, 0));
}

AudioUnit AUGraphWrapperBase::GetNodeUnit(AUNode node) {
    AudioUnit unit = nullptr;
    GetNodeInfo(node, nullptr, nullptr, nullptr, &unit);
    if (!unit) throw CAException(plat::kUnitNoObject);
    return unit;
}

// When nothing feeds the input the out values keep what the caller put in them, so they must be
// preset to a value that means "none".
void AUGraphWrapperBase::FindConnectionSource(AUNode destination, uint32_t destinationInput,
                                              AUNode& outSource, uint32_t& outSourceOutput) {
    const uint32_t count = GetNumberOfConnections();
    for (uint32_t i = 0; i < count; ++i) {
        AUNode s = 0, d = 0;
        uint32_t so = 0, di = 0;
        GetConnectionInfo(i, &s, &so, &d, &di);
        if (d == destination && di == destinationInput) {
            outSource = s;
            outSourceOutput = so;
            return;
        }
    }
}

// The pending mark is cleared last: if ResetTime throws, the next start tries the reset again.
void AUGraphWrapperBase::ResetTimeIfPending() {
    if (!mTimeResetPending) return;
    mReachedEnd = false;
    ResetTime();
    mTimeResetPending = false;
}

void AUGraphWrapperBase::PushState() {
    mStates.push_back({IsOpen(), IsInitialized(), IsRunning()});
}

// Nothing happens with an empty stack. Going up, the order matters: with open, initialised and
// running saved and only open now, Initialize runs before Start.
void AUGraphWrapperBase::PopState() {
    if (mStates.empty()) return;
    const State s = mStates.back();
    mStates.pop_back();
    const bool open = IsOpen(), initialized = IsInitialized(), running = IsRunning();
    if (s.open != open) s.open ? Open() : Close();
    if (s.initialized != initialized) s.initialized ? Initialize() : Uninitialize();
    if (s.running != running) s.running ? Start() : Stop();
}

// The owning thread must not give up its lock here, so it only stores the condition and wakes the
// waiters, and only when the value changes.
void AUGraphWrapperBase::SetActionCondition(uint32_t condition) {
    if (!mActionGuard.IsOwnedByCurrentThread()) {
        mActionGuard.UnlockWithCondition(condition); // locks, stores, wakes, unlocks
        return;
    }
    if (mActionGuard.mCondition.load() != condition) {
        mActionGuard.mCondition = condition;
        mActionGuard.NotifyAll();
    }
}

void AUGraphWrapperBase::NotifyStarted() {
    SetActionCondition(0);
    if (mDelegate.mTarget && mDelegate.mIsEnabled) mDelegate.mTarget->GraphDidStart(this);
}

// A sound that ran out leaves a time reset for the next PreStart and reports false as
// stoppedOnRequest. A requested stop reports true and schedules no reset.
void AUGraphWrapperBase::NotifyStopped() {
    SetActionCondition(0);
    const bool reachedEnd = mReachedEnd;
    if (reachedEnd) mTimeResetPending = true;
    if (mDelegate.mTarget && mDelegate.mIsEnabled) mDelegate.mTarget->GraphDidStop(this, !reachedEnd);
}

// Waits at most 50 ms for condition 0, then goes on even without the guard; mustUnlock says
// whether there is a lock to release. PostStart, and with it the delegate's call, comes before
// that release.
void AUGraphWrapperBase::Start() {
    bool mustUnlock = false;
    mActionGuard.LockWhenConditionFor(0, kStartWaitNanoseconds, mustUnlock);
    // The old request is kept so that a failed start can put it back; otherwise
    // ReapplyStreamFormats could take the graph for one that should play.
    const bool wasRequested = mStartRequested.exchange(true);
    try {
        PreStart();
        StartImplReleasingGuard(mustUnlock);
        PostStart();
    } catch (...) {
        mStartRequested = wasRequested;
        if (mustUnlock) mActionGuard.Unlock();
        throw;
    }
    if (mustUnlock) mActionGuard.Unlock();
}

void AUGraphWrapperBase::StartImplReleasingGuard(bool holdsGuard) {
    if (IsRootDeviceRunning() || !holdsGuard) return StartImpl();
    // The device's start may wait for a render: the guard is let go meanwhile.
    mActionGuard.Unlock();
    try {
        StartImpl();
    } catch (...) {
        // Taken again even on failure, because Start still unlocks in its own handler.
        mActionGuard.Lock();
        throw;
    }
    mActionGuard.Lock();
}

// The request is withdrawn before the graph stops and restored if a step throws. Only a lock taken
// by this call is released, so a caller already holding the guard keeps it.
void AUGraphWrapperBase::Stop() {
    const bool took = mActionGuard.Lock();
    const bool wasRequested = mStartRequested.exchange(false);
    try {
        PreStop();
        StopImpl();
        PostStop();
    } catch (...) {
        mStartRequested = wasRequested;
        if (took) mActionGuard.Unlock();
        throw;
    }
    if (took) mActionGuard.Unlock();
}

// Sets the condition to 0 to let a waiting Start go on, but does not wait itself: if another
// thread holds the guard, nothing changes.
void AUGraphWrapperBase::FreeAllGuards() {
    bool took = false;
    if (!mActionGuard.Try(took)) return; // another thread holds it
    if (!took) {
        // This thread held it already: the condition goes to 0 and it keeps the lock.
        mActionGuard.mCondition = 0;
        mActionGuard.NotifyAll();
        return;
    }
    mActionGuard.UnlockWithCondition(0);
}

void AUGraphWrapperBase::SetGuardsEnabled(bool enabled) {
    if (enabled == mGuardsEnabled) return;
    mGuardsEnabled = enabled;
    FreeAllGuards();
}

OSStatus AUGraphWrapperBase::GraphNotification(void* userData, AudioUnitRenderActionFlags& flags,
                                               const AudioTimeStamp& timeStamp, uint32_t bus,
                                               uint32_t frames, AudioBufferList& io) {
    if (!userData) return plat::kUnitNoObject;
    // A slice already marked silent skips both hooks.
    if (flags & plat::kRenderOutputIsSilence) return 0;
    auto* self = static_cast<AUGraphWrapperBase*>(userData);
    return CACatchStatus([&]() -> int32_t {
        bool silent = false;
        // A hook runs only for a phase the graph asked for at Open. It can raise `silent`, which
        // is then added to the caller's flags; leaving it false does not clear anything.
        if ((flags & plat::kRenderPreRender) && (self->mRenderNotifyFlags & plat::kRenderPreRender))
            self->PreRender(timeStamp, bus, frames, io, silent);
        else if ((flags & plat::kRenderPostRender) &&
                 (self->mRenderNotifyFlags & plat::kRenderPostRender))
            self->PostRender(timeStamp, bus, frames, io, silent);
        if (silent) flags |= plat::kRenderOutputIsSilence;
        return 0;
    });
}
