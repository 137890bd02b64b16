#pragma once
// The application's players and the two pools that hand them out. A pool
// keeps its roots (each a mixer in front of the default output, 64 buses)
// and gives each sound a child player on a free bus of its newest root;
// players given back are parked (at most 32 per pool, by key when they
// have one, so the same sound plays again without refilling) and handed
// out again. The plain pool mixes on stereo mixers; the spatial pool on
// '3dmx' mixers, for sounds placed on the stage. Roots and players follow
// the output device's death and return.

#include "audio/engine/AUComplexGraph.h"
#include "audio/players/audioGlobals.h"
#include "frameworks/extrabase/CANotificationCenter.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class QVSpatialSoundPlayer;

namespace QVPlayerFactory {

class QVSpatialTyper {
  public:
    virtual ~QVSpatialTyper() = default;
    virtual void SetSpatialType(int32_t mode) = 0;
};

} // namespace QVPlayerFactory

class QVPlayerRoot : public AUMixedPlayerRoot {
  public:
    QVPlayerRoot();
    ~QVPlayerRoot() override;
    void Stop() override;
    void PostOpen() override;
    void SetupStreamFormats(CAStreamBasicDescription& source, CAStreamBasicDescription& render,
                            CAStreamBasicDescription& output) override;
    ComponentDescription GetMixerUnitDescription() override;
    unsigned GetVersion() const override { return 2; }
    virtual void OutputDeviceDidDie();
    virtual void OutputDeviceDidRevive();

    bool outputUnavailable = false;
    bool wasRunning = false;

  private:
    std::vector<std::unique_ptr<audioDistributedObservation>> mObservations;
};

class QVSpatialPlayerRoot : public QVPlayerRoot {
  public:
    ComponentDescription GetMixerUnitDescription() override;
};

class QVSoundPlayer : public AUMixedPlayer, public QVPlayerFactory::QVSpatialTyper {
  public:
    static constexpr uint32_t kSpatialStepFrames = 1024;

    explicit QVSoundPlayer(const ChildConnection& connection);
    ~QVSoundPlayer() override;

    void PostOpen() override;
    AUMixerWrapperBase* CreateMixerWrapper() override;
    unsigned GetVersion() const override { return 2; }
    void SetSpatialType(int32_t mode) override;
    virtual void ApplySpatialMode() {}
    virtual void ApplyPosition() {}
    virtual void StartGlide() {}
    virtual void StepGlide(double, uint32_t) {}
    virtual void FollowPointer(double, uint32_t) {}
    virtual void OutputDeviceDidDie();
    virtual void OutputDeviceDidRevive();

    // Called by the sound objects.
    void SetSpatialMode(int32_t mode);
    void SetPosition(int32_t packedPoint);
    void GlideTo(int32_t packedPoint);
    // Once per render pass, with the frames rendered.
    void StepSpatial(double time, uint32_t frames);
    void ReapplySpatialMode();
    // -222222 while the spatial mode is off.
    AU2DHalfMixer* GetSpatialMixer();
    void ApplyMixerPan();

    bool pseudo = false;
    uint16_t reuseKey = 0;
    int32_t spatialMode = 0;
    std::atomic<bool> gliding{false};
    // Points packed x (low 16 bits) and y (high 16 bits): written by the
    // owner's thread, read on the render thread.
    std::atomic<int32_t> position{0};
    std::atomic<int32_t> glideTarget{0};
    bool outputUnavailable = false;
    float stepX = 0, stepY = 0;
    uint32_t framesSinceStep = 0;
    int32_t mixerMode = 0;

  protected:
    AU2DHalfMixer* Mixer() const;

  private:
    static void DeviceNotification(void* observer, const plat::Notification& notification);
    std::vector<std::unique_ptr<audioDistributedObservation>> mObservations;
};

class QVSpatialSoundPlayer : public QVSoundPlayer {
  public:
    explicit QVSpatialSoundPlayer(const ChildConnection& connection)
        : QVSoundPlayer(connection) {}
    void SetSpatialType(int32_t mode) override;
    void ApplySpatialMode() override;
    void ApplyPosition() override;
    void StartGlide() override;
    void StepGlide(double time, uint32_t frames) override;
    void FollowPointer(double time, uint32_t frames) override;
};

template <class Root, class Player> class AUComplexGraphFactory {
  public:
    AUComplexGraphFactory() = default;
    virtual ~AUComplexGraphFactory();
    AUComplexGraphFactory(const AUComplexGraphFactory&) = delete;
    AUComplexGraphFactory& operator=(const AUComplexGraphFactory&) = delete;

    virtual Player* NewChild();
    virtual void DeleteChild(Player* child);
    virtual void DetachChild(Player* child);
    virtual void AttachChild(Player* child);
    virtual Root* GetRoot();
    virtual void RemoveGraph(Root* root);
    virtual Root* GetLastRoot();

    size_t RootCount();
    std::vector<Root*> Roots();

  protected:
    void DestroyRoot(Root* root);

    std::vector<Root*> roots;
    CAGuard mGuard{"AUComplexGraphFactory Guard"};
};

template <class Root> class QVGraphFactory : public AUComplexGraphFactory<Root, QVSpatialSoundPlayer> {
    using Base = AUComplexGraphFactory<Root, QVSpatialSoundPlayer>;

  public:
    static constexpr uint32_t kMostParked = 32;

    ~QVGraphFactory() override;
    QVSpatialSoundPlayer* NewChild() override;
    QVSpatialSoundPlayer* NewKeyedChild(uint16_t key);
    void DeleteChild(QVSpatialSoundPlayer* child) override;
    void RemoveGraph(Root* root) override;
    bool HasRunningChild();
    // A player that never opened, or one that leaves for the other pool.
    void DestroyChild(QVSpatialSoundPlayer* child);
    // A player coming from or leaving for the other pool.
    void Adopt(QVSpatialSoundPlayer* child);
    void Disown(QVSpatialSoundPlayer* child);

    uint32_t ChildCount();
    size_t ParkedCount();
    bool IsParkedUnderKey(uint16_t key, const QVSpatialSoundPlayer* child);

  private:
    QVSpatialSoundPlayer* TakeFreeChild();
    void Revive(QVSpatialSoundPlayer* child, bool holdOnReset);

    std::set<QVSpatialSoundPlayer*> freeChildren;
    std::map<uint16_t, QVSpatialSoundPlayer*> keyedChildren;
    CAGuard mFreeChildsGuard{"QVGraphFactory::mFreeChildsGuard"};
    // The children made by this pool and not destroyed (the count of them
    // decides parking); the pool destroys those left when it goes.
    std::set<QVSpatialSoundPlayer*> liveChildren;
};

namespace QVPlayerFactory {

QVGraphFactory<QVPlayerRoot>& GetPlainFactory();
QVGraphFactory<QVSpatialPlayerRoot>& GetSpatialFactory();
// Closes both pools (the sound layer's shutdown, before the output goes).
void DestroyPools();

int IsBusy();
QVSoundPlayer* GetPlayer(int32_t mode, uint16_t key);
void ReleasePlayer(QVSoundPlayer* player);
void MovePlayer(QVSoundPlayer* player, int32_t previousMode);
void SpatialSettingsChanged(QVSoundPlayer* observer);

} // namespace QVPlayerFactory

// The pan word of the page and tool sounds: p = the low 16 bits as a signed
// number from -256 (left) to 256 (right); the bus pan is
// 1 - min(65535, 128 (256 - p)) / 65535.
float audioPanFromWord(int32_t panWord);
// 0, 5 for no player, else the translated failure.
int32_t audioPlayerSetPanRatio(QVSoundPlayer* player, int32_t panWord);
