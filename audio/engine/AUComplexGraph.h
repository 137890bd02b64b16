#pragma once
// Many sounds through one mixer. A root graph holds a stereo mixer in front
// of the default output; each child (a player graph) takes one free bus of
// the mixer. The child keeps its own graph but never runs it: the root's
// render thread connects the mixer's bus to the child's last unit at the
// start of a slice, and disconnects it again after the child stopped. The
// root starts with its first child and stops about 2 s after its last
// child stopped (on the main thread, through a self-deleting stopper).

#include "audio/engine/AUMixerWrappers.h"
#include "audio/engine/AUPlayer.h"
#include "frameworks/extrabase/CAAutoRemovableObject.h"

#include <mutex>
#include <set>
#include <thread>

class AUComplexGraphBase;

struct ChildConnection {
    AudioUnit mMixer = nullptr;
    uint32_t mBus = 0;
    AUComplexGraphBase* mRoot = nullptr;
};

inline constexpr uint32_t kAUComplexGraphBusCount = 64;

class AUComplexGraphBase : public virtual AUGraphWrapperBase {
  public:
    class Child {
      public:
        virtual uint32_t GetInputBus() = 0;
        virtual AudioUnit GetOutputUnit() = 0;
        virtual bool WaitsForConnection() = 0;
        virtual bool HasReachedEnd() = 0;
        virtual void DidConnect() = 0;
        virtual void StopWithdrawn() = 0;
        virtual void DidDisconnect() = 0;
        virtual void DidConnectAndDisconnect() = 0;
        virtual ~Child() = default;
    };

    AUComplexGraphBase();
    ~AUComplexGraphBase() override;

    void Start() override { AUGraphWrapperBase::Start(); }
    void Stop() override { AUGraphWrapperBase::Stop(); }
    virtual std::unique_ptr<AUUnitWrapper> CreateMixerWrapper();
    void PostOpen() override;
    void PreClose() override;
    virtual AUNode GetMixerNode() = 0;
    void PreStart() override;
    void PreRender(const AudioTimeStamp& timeStamp, uint32_t bus, uint32_t frames,
                   AudioBufferList& io, bool& silent) override;
    uint32_t WantedRenderNotify() override;
    void FreeAllGuards() override;

    ChildConnection TakeFreeInput(); // -10877 when every bus is taken
    void ReturnInput(Child* child);
    bool HasChildren();
    bool HasFreeInput();
    uint32_t StartedChildren();

    void InitializeChild();
    void ReleaseChildInitialization();
    void StartChild(Child* child);
    void StopChild(Child* child, bool onRenderThread);
    void ProcessPendingChildren();
    // Applies at once what is still pending for a child that leaves the
    // root, so that no pending set keeps it.
    void SettleChild(Child* child);
    // Marks the child told outside the guard (null: done, waiters woken).
    void Notifying(Child* child);
    bool IsRenderThread() const { return mRenderThread.load() == std::this_thread::get_id(); }
    AUUnitWrapper* MixerUnit() const { return mMixerUnit.get(); }

  protected:
    static void MixerFormatListener(void* userData, plat::UnitBase* unit, uint32_t id,
                                    uint32_t scope, uint32_t element);

    std::set<uint32_t> mFreeInputs;
    uint32_t mInputCount = kAUComplexGraphBusCount;
    std::atomic<uint32_t> mStartedChildren{0};
    uint32_t mInitializedChildren = 0;
    CAGuard mInputsGuard{"AUComplexGraphBase::mInputsGuard"};
    CAGuard mCommonGuard{"AUComplexGraphBase::mCommonGuard"};
    CAConditionGuard mConnectionGuard{"AUComplexGraphBase::mConnectionGuard", 0};
    std::set<Child*> mPendingConnects, mPendingDisconnects;
    // The child told of its connection or disconnection, and the thread
    // telling it (under mConnectionGuard).
    Child* mNotifying = nullptr;
    std::thread::id mNotifyingThread;
    std::unique_ptr<AUUnitWrapper> mMixerUnit;
    std::atomic<std::thread::id> mRenderThread{};
};

class AUPlayerRoot;

// Asked at every tick of the self-deleting objects whether the root still
// has no started child; after about 2 s of that it goes and stops the root.
class AUPlayerRootStoper : public CAAutoRemovableObject {
  public:
    AUPlayerRootStoper(AUPlayerRoot* root, unsigned limit) : mRoot(root), mLimit(limit) {}
    ~AUPlayerRootStoper() override;
    // The root goes first: the stopper stops nothing.
    void Forget() { mRoot.store(nullptr); }

  protected:
    bool IsReadyToRemove() override;

  private:
    std::atomic<AUPlayerRoot*> mRoot;
    unsigned mCount = 0;
    unsigned mLimit;
};

class AUPlayerRoot : public AUComplexGraphBase {
  public:
    static constexpr uint32_t kOutputNode = 0, kMixerNode = 1;
    static constexpr double kStopDelaySeconds = 2.0;

    ~AUPlayerRoot() override;
    void Start() override;
    void Stop() override;
    void PostOpen() override;
    void PreClose() override;
    AUNode GetMixerNode() override { return GetNode(kMixerNode); }
    void RegisterComponents() override {}
    virtual std::unique_ptr<AUOutputWrapper> CreateOutputWrapper();
    void SetupStreamFormats(CAStreamBasicDescription& source, CAStreamBasicDescription& render,
                            CAStreamBasicDescription& output) override;
    void AddUnitDesctiptionsTo(UnitDescriptionList& list) override;
    bool GetNodeForConnection(AUNode& outSource, uint32_t& outSourceOutput, AUNode destination,
                              uint32_t destinationInput, uint32_t connectionIndex) override;
    AUNode GetRootOutputNode() override { return GetNode(kOutputNode); }
    virtual ComponentDescription GetOutputUnitDescription();
    virtual ComponentDescription GetBufferUnitDescription();
    virtual ComponentDescription GetMixerDescription();

    bool StopPending();
    AUOutputWrapper* OutputUnit() const { return mOutputUnit.get(); }

  protected:
    friend class AUPlayerRootStoper;
    // Called by the stopper as it goes, on the main thread.
    void StopperDone(AUPlayerRootStoper* stopper);

    std::unique_ptr<AUOutputWrapper> mOutputUnit;
    std::mutex mStopperLock;
    AUPlayerRootStoper* mStopper = nullptr;
    bool mStopAtOnce = false;
};

class AUMixedPlayerRoot : public AUPlayerRoot {
  public:
    virtual ComponentDescription GetMixerUnitDescription();
    ComponentDescription GetMixerDescription() override { return GetMixerUnitDescription(); }
};

class AUComplexGraphChildBase : public AUComplexGraphBase::Child,
                                public virtual AUGraphWrapperBase {
  public:
    explicit AUComplexGraphChildBase(const ChildConnection& connection) {
        SetConnection(connection);
    }

    uint32_t GetInputBus() override { return mBus; }
    AudioUnit GetOutputUnit() override { return GetNodeUnit(GetRootOutputNode()); }
    bool WaitsForConnection() override { return false; }
    bool HasReachedEnd() override { return AUGraphWrapperBase::HasReachedEnd(); }
    void DidConnect() override;
    void StopWithdrawn() override { DidDisconnect(); }
    void DidDisconnect() override;
    void DidConnectAndDisconnect() override;

    virtual void SetConnection(const ChildConnection& connection);
    virtual void PreDisconnect();
    virtual void PostConnect();
    // Stops a running child as it leaves its root.
    virtual void StopForDetach();
    void InitializeImpl() override;
    void UninitializeImpl() override;
    void StartImpl() override;
    void StopImpl() override;
    bool IsRunningImpl() override;
    bool IsRootDeviceRunning() override;
    void PostStart() override {}
    void PostStop() override {}
    void AddRenderNotifyImpl(AURenderCallback proc, void* userData) override;
    void RemoveRenderNotifyImpl(AURenderCallback proc, void* userData) override;

    AUComplexGraphBase* Root() const { return mRoot; }
    bool ConnectedToRoot() const { return mConnectedToRoot.load(); }

  protected:
    AudioUnit mRootMixer = nullptr;
    uint32_t mBus = 0;
    AUComplexGraphBase* mRoot = nullptr;
    std::atomic<bool> mConnectedToRoot{false};
    // Between the root's StartChild and StopChild: a stop made twice (by the
    // render thread and by the owner) is counted once.
    std::atomic<bool> mStartedAtRoot{false};
};

class AUPlayerChild : public AUPlayerBase, public AUComplexGraphChildBase {
  public:
    explicit AUPlayerChild(const ChildConnection& connection,
                           const AUPropertyData& inputProperty = {})
        : AUPlayerBase(inputProperty), AUComplexGraphChildBase(connection) {}
    AUNode GetRootOutputNode() override { return GetOutputNode(); }
    void StopForDetach() override;
    // Stops now, without a fade-out, and takes the child off its bus at once.
    void StopAtOnce();
};

class AUMixedPlayer : public AUPlayerChild {
  public:
    explicit AUMixedPlayer(const ChildConnection& connection,
                           const AUPropertyData& inputProperty = {})
        : AUPlayerChild(connection, inputProperty) {}
    ~AUMixedPlayer() override;

    void PreDisconnect() override;
    void PostConnect() override;
    virtual AUMixerWrapperBase* CreateMixerWrapper();
    void SetVolume(float volume) override;
    float GetVolume() override;
    void SetPan(float pan) override;
    float GetPan() override;
    void PostOpen() override;
    void PreClose() override;

    AUMixerWrapperBase* MixerWrapper() const { return mMixerWrapper; }

  protected:
    void EnsureMixerWrapper();
    void DeleteMixerWrapper();
    AUMixerWrapperBase* mMixerWrapper = nullptr;
};
