/*
 * Separates what a graph can do from when it is done: the lower classes hold the callback list and
 * the owned graph, and the wrapper calls their virtual operations in a fixed order. A derived
 * graph must name its root node and normally overrides the connection and format hooks. Open comes
 * first, then Initialize and Start; Close undoes whatever is still active. The start request, the
 * end mark and the pending time reset are atomic, since a start can overlap a stop.
 */
#pragma once
// The layer under every player: AUVersionAdapter folds any number of render
// notifications into one registered with a graph or unit; AUGraphImpl is one
// call per graph operation, each throwing a failing status as CAException;
// AUGraphWrapperBase is the lifecycle of a graph (open, initialise, connect,
// start, stop, close) with hooks for the graphs built on it, which tell an
// AUGraphDelegate when they start and stop.

#include "framework/files/FileException.h"
#include "frameworks/extrabase/CAGuard.h"
#include "frameworks/soundbed/AUFormats.h"
#include "platform/audiounit/UnitGraph.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

using OSStatus = int32_t;
using AUNode = plat::UnitNode;
using AudioUnit = plat::UnitBase*;
using AudioUnitRenderActionFlags = uint32_t;
using AudioTimeStamp = plat::UnitTimeStamp;
using AudioBufferList = plat::UnitBufferList;
using AURenderCallback = plat::UnitRenderProc;
using ComponentDescription = plat::UnitDescription;

// Throws a non-zero status as CAException.
inline void AUThrowIfError(OSStatus status) {
    if (status != 0) throw CAException(status);
}

class AUVersionAdapter {
  public:
    // Procedure and user data together identify a callback, so one procedure can serve several
    // objects.
    struct RenderCallbackStruct {
        AURenderCallback proc;
        void* userData;
        bool operator==(const RenderCallbackStruct&) const = default;
    };

    virtual ~AUVersionAdapter() = default;
    virtual unsigned GetVersion() const = 0;
    virtual void GetOutputFormat(CAStreamBasicDescription& out) = 0;
    virtual void AddRenderNotifyImpl(AURenderCallback proc, void* userData) = 0;
    virtual void RemoveRenderNotifyImpl(AURenderCallback proc, void* userData) = 0;

    // A null procedure throws -50; a pair already there is not added again.
    void AddRenderNotify(AURenderCallback proc, void* userData);
    void RemoveRenderNotify(AURenderCallback proc, void* userData);
    bool NotifyInstalled() const { return mNotifyInstalled; }

    // The one notification registered with the graph or unit.
    static OSStatus Dispatch(void* userData, AudioUnitRenderActionFlags& flags,
                             const AudioTimeStamp& timeStamp, uint32_t bus, uint32_t frames,
                             AudioBufferList& io);

  protected:
    std::vector<RenderCallbackStruct> mRenderCallbacks;
    // True while Dispatch is registered, which happens once however many entries the list has.
    bool mNotifyInstalled = false;
};

class AUGraphImpl : public AUVersionAdapter {
  public:
    ~AUGraphImpl() override;

    void AddRenderNotifyImpl(AURenderCallback proc, void* userData) override;
    void RemoveRenderNotifyImpl(AURenderCallback proc, void* userData) override;
    // An override must return a graph that plain `delete` can free, because the destructor does
    // not go through DisposeGraph.
    virtual plat::UnitGraph* NewGraph();
    virtual void DisposeGraph(plat::UnitGraph* graph);
    virtual AUNode NewNode(const ComponentDescription& description, uint32_t classDataSize,
                           const void* classData);
    virtual void RemoveNode(AUNode node);
    virtual uint32_t GetNodeCount();
    virtual AUNode GetIndNode(uint32_t index);
    virtual void GetNodeInfo(AUNode node, ComponentDescription* outDescription,
                             uint32_t* outClassDataSize, void** outClassData, AudioUnit* outUnit);
    virtual void ConnectNodeInput(AUNode source, uint32_t sourceOutput, AUNode destination,
                                  uint32_t destinationInput);
    virtual void DisconnectNodeInput(AUNode destination, uint32_t destinationInput);
    virtual void ClearConnections();
    virtual uint32_t GetNumberOfConnections();
    virtual void GetConnectionInfo(uint32_t index, AUNode* outSource, uint32_t* outSourceOutput,
                                   AUNode* outDestination, uint32_t* outDestinationInput);
    // The pointer is handed on to the graph; ConnectNodes and DisconnectNodes pass null because
    // they do not use the answer.
    virtual void Update(bool* outIsUpdated);
    virtual void OpenImpl();
    virtual void CloseImpl();
    virtual void InitializeImpl();
    virtual void UninitializeImpl();
    virtual void StartImpl();
    virtual void StopImpl();
    virtual bool IsOpenImpl();
    virtual bool IsInitializedImpl();
    virtual bool IsRunningImpl();
    // Throws without a graph, unlike the three state queries above it.
    virtual float GetCPULoad();

  protected:
    plat::UnitGraph* Graph(); // throws -114 without one
    // Owned. Null before the first Open and again after Close.
    plat::UnitGraph* mGraph = nullptr;
};

class AUGraphWrapperBase;

// Called from the default PostStart and PostStop, normally while the action guard is still held,
// so lengthy work here delays other threads' starts and stops.
class AUGraphDelegate {
  public:
    virtual ~AUGraphDelegate() = default;
    virtual void GraphDidStart(AUGraphWrapperBase* graph) = 0;
    // `stoppedOnRequest` is false when the graph stopped because its sound ended.
    virtual void GraphDidStop(AUGraphWrapperBase* graph, bool stoppedOnRequest) = 0;
};

class AUGraphWrapperBase : public AUGraphImpl {
  public:
    // Disabling silences the delegate without forgetting it. Starts and stops in the meantime are
    // not reported later.
    struct GraphDelegate {
        AUGraphDelegate* mTarget = nullptr;
        bool mIsEnabled = true;
    };
    // One entry of the PushState stack; PopState compares it with the graph's present state and
    // changes only what differs.
    struct State {
        bool open, initialized, running;
    };
    using UnitDescriptionList = std::vector<ComponentDescription>;

    AUGraphWrapperBase();
    ~AUGraphWrapperBase() override;

    unsigned GetVersion() const override { return 2; }
    void GetOutputFormat(CAStreamBasicDescription& out) override { out = mOutputFormat; }

    virtual void Initialize();
    virtual void Uninitialize();
    virtual bool IsInitialized() { return IsInitializedImpl(); }
    virtual void Start();
    virtual void Stop();
    virtual bool IsRunning() { return IsRunningImpl(); }
    // While this is false, Start lets the action guard go around StartImpl. An override that
    // answers true keeps the guard held throughout.
    virtual bool IsRootDeviceRunning() { return IsRunningImpl(); }
    virtual void FreeAllGuards();
    virtual void RegisterComponents() {}
    virtual void PostOpen() {}
    virtual void PreClose() {}
    virtual void PreInitialize() {}
    virtual void PostInitialize() {}
    virtual void PreUninitialize() {}
    virtual void PostUninitialize() {}
    // An override has to call ResetTimeIfPending itself, or a graph whose sound ended keeps its
    // end mark and its old time.
    virtual void PreStart() { ResetTimeIfPending(); }
    // An override that leaves out NotifyStarted also leaves out setting the action condition to 0,
    // not just the delegate's call; the same holds for PostStop and NotifyStopped.
    virtual void PostStart() { NotifyStarted(); }
    virtual void PreStop() {}
    virtual void PostStop() { NotifyStopped(); }
    virtual void NotifyStarted();
    virtual void NotifyStopped();
    virtual void ResetTime() {}
    virtual void AddUnitDesctiptionsTo(UnitDescriptionList&) {}
    // Called at each Initialize and ReapplyStreamFormats, so an override must cope with repeated
    // calls. The arguments are the wrapper's own format members, and GetOutputFormat gives out the
    // last one.
    virtual void SetupStreamFormats(CAStreamBasicDescription& source,
                                    CAStreamBasicDescription& render,
                                    CAStreamBasicDescription& output);
    // Returns true with the source filled in, or false to leave the input unconnected.
    // `connectionIndex` counts connections already made in this walk, not the inputs asked about.
    // The default connects nothing.
    virtual bool GetNodeForConnection(AUNode& outSource, uint32_t& outSourceOutput,
                                      AUNode destination, uint32_t destinationInput,
                                      uint32_t connectionIndex);
    virtual AUNode GetRootOutputNode() = 0;
    // An override is needed for a node with several inputs, such as a mixer; inputs beyond this
    // count are not asked about.
    virtual uint32_t GetNodeInputCount(AUNode) { return 1; }
    // Setting the last argument to true marks the slice as silent.
    virtual void PreRender(const AudioTimeStamp&, uint32_t, uint32_t, AudioBufferList&, bool&) {}
    virtual void PostRender(const AudioTimeStamp&, uint32_t, uint32_t, AudioBufferList&, bool&) {}
    // Read once at Open, so a different answer later has no effect until the graph is closed and
    // opened again. Without the matching bit the hook is not called.
    virtual uint32_t WantedRenderNotify() { return 0; }

    void Open();
    void Close();
    bool IsOpen() { return IsOpenImpl(); }
    void ConnectNodes();
    void DisconnectNodes();
    void ReapplyStreamFormats();
    void ResetUnits();
    void ResetTimeIfPending();
    void PushState();
    void PopState();
    void SetGuardsEnabled(bool enabled);
    bool IsStartRequested() const { return mStartRequested.load(); }
    // Changes only the mark, starting and stopping nothing. It decides whether
    // ReapplyStreamFormats starts a running graph again.
    void SetStartRequested(bool requested) { mStartRequested = requested; }
    AUNode GetNode(uint32_t index) { return GetIndNode(index); }
    AudioUnit GetNodeUnit(AUNode node);
    void FindConnectionSource(AUNode destination, uint32_t destinationInput, AUNode& outSource,
                              uint32_t& outSourceOutput);

    // The target is not owned: it must outlive the graph or be replaced with null before it goes.
    void SetDelegate(AUGraphDelegate* target) { mDelegate.mTarget = target; }
    void SetDelegateEnabled(bool enabled) { mDelegate.mIsEnabled = enabled; }
    bool IsConnected() const { return mConnected; }
    bool HasReachedEnd() const { return mReachedEnd.load(); }
    // Must be set before the stop is reported, since NotifyStopped reads it to tell an ended sound
    // from a requested stop.
    void SetReachedEnd(bool reached) { mReachedEnd = reached; }
    bool IsTimeResetPending() const { return mTimeResetPending.load(); }
    size_t StateDepth() const { return mStates.size(); }
    CAConditionGuard& ActionGuard() { return mActionGuard; }

    // The notification registered at open when WantedRenderNotify is not 0.
    static OSStatus GraphNotification(void* userData, AudioUnitRenderActionFlags& flags,
                                      const AudioTimeStamp& timeStamp, uint32_t bus,
                                      uint32_t frames, AudioBufferList& io);

    // The longest Start waits for the action condition to become 0: 50 ms.
    static constexpr uint64_t kStartWaitNanoseconds = 50'000'000;

  protected:
    GraphDelegate mDelegate;
    // Set after the whole walk and its Update succeed, so a failed ConnectNodes does not count as
    // connected.
    bool mConnected = false;
    uint32_t mRenderNotifyFlags = 0;
    std::vector<State> mStates;
    CAStreamBasicDescription mSourceFormat, mRenderFormat, mOutputFormat;
    // Written by Start and Stop on different threads: Start may go on
    // without the action guard once its wait ran out.
    std::atomic<bool> mReachedEnd{false};
    // Set when the graph stops at its end and cleared after ResetTime has run at the next start.
    std::atomic<bool> mTimeResetPending{false};
    CAConditionGuard mActionGuard;
    bool mGuardsEnabled = true;
    std::atomic<bool> mStartRequested{false};

  protected:
    // StartImpl, with the action guard (held when `holdsGuard`) let go
    // while the root device is not running yet.
    void StartImplReleasingGuard(bool holdsGuard);

  private:
    // Works whether or not the calling thread holds the guard, as Start may have gone on without
    // it.
    void SetActionCondition(uint32_t condition);
};
