/*
 * Hands out sound players from two pools, one on stereo mixers and one on spatial mixers, and
 * moves a player between them when its spatial mode or the settings change. GetPlayer picks a
 * pool, which revives a parked child or builds one on a root's free input; ReleasePlayer parks or
 * destroys it. spatialMode and pseudo together tell which pool holds a player, so they must agree
 * with where it is attached. StepSpatial moves the sound during rendering, by glide or by pointer.
 * The device's death and revival stop and restart roots and switch the players' guards.
 */
#include "audio/players/QVPlayerGraphs.h"

#include "audio/engine/AUInputUnits.h"
#include "audio/engine/TimeManagerUnit.h"
#include "frameworks/soundbed/AUSystem.h"
#include "platform/audiounit/StereoMixerUnit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kRenderQualityAltiVec = 127;

// The render quality the units run at: the highest only with the vector
// unit the engine has special paths for (never here).
uint32_t RenderQuality() {
    return CAVectorUnit::CheckVectorUnit() > 0 ? kRenderQualityAltiVec : 0;
}

// The cast to int16_t brings the sign back: 0xFFFE0003 unpacks to x = 3, y = -2.
int16_t PointX(int32_t p) {
    return int16_t(uint32_t(p) & 0xFFFF);
}
int16_t PointY(int32_t p) {
    return int16_t(uint32_t(p) >> 16);
}

// Fractions are cut towards zero, and both values must then fit in int16_t. The step through
// uint16_t keeps the sign bits of a negative x out of the y half: (-1, 2) packs to 0x0002FFFF.
int32_t PackPoint(double x, double y) {
    return int32_t(uint32_t(uint16_t(int16_t(x))) | (uint32_t(uint16_t(int16_t(y))) << 16));
}

// IsDeath compares against exactly these two entries, so a name added here must be added there
// too; otherwise QVSoundPlayer takes its notification for a revival.
const char* const kDeathNames[] = {kAUAudioDidDieNotification,
                                   kAUHogModeDidTakeByOtherProcessNotification};
const char* const kRevivalNames[] = {kAUAudioDidReviveNotification,
                                     kQVAudioHogModeDidReleaseByOtherProcessNotification};

bool IsDeath(const std::string& name) {
    return name == kDeathNames[0] || name == kDeathNames[1];
}

} // namespace

// --- roots ---

QVPlayerRoot::QVPlayerRoot() : outputUnavailable(!audioOutputDeviceAlive()) {
    for (const char* name : kDeathNames)
        mObservations.push_back(std::make_unique<audioDistributedObservation>(
            name, kAUAudioOutputDeviceObject,
            [this](const plat::Notification&) { OutputDeviceDidDie(); }));
    for (const char* name : kRevivalNames)
        mObservations.push_back(std::make_unique<audioDistributedObservation>(
            name, kAUAudioOutputDeviceObject,
            [this](const plat::Notification&) { OutputDeviceDidRevive(); }));
}

// The callbacks hold a bare `this`, so the observations go before any other part of the root is
// torn down.
QVPlayerRoot::~QVPlayerRoot() {
    mObservations.clear();
}

// With the device gone the stop is forced to be immediate. The override lasts for this one call:
// the caller's mStopAtOnce comes back on the normal path and when the base throws.
void QVPlayerRoot::Stop() {
    const bool atOnce = mStopAtOnce;
    if (outputUnavailable) mStopAtOnce = true;
    try {
        AUMixedPlayerRoot::Stop();
    } catch (...) {
        mStopAtOnce = atOnce;
        throw;
    }
    mStopAtOnce = atOnce;
}

// The base runs first, because mOutputUnit is used right after it without a check.
void QVPlayerRoot::PostOpen() {
    AUMixedPlayerRoot::PostOpen();
    const uint32_t quality = RenderQuality();
    mOutputUnit->GetUnit()->setProperty(plat::kUnitPropRenderQuality, plat::kUnitScopeGlobal, 0,
                                        &quality, sizeof quality);
}

// The mixer's output format decides: source, render and output all become what its output bus 0
// reports, so mixer and output unit agree. The call names AUGraphWrapperBase, so a version in
// AUMixedPlayerRoot would be bypassed.
void QVPlayerRoot::SetupStreamFormats(CAStreamBasicDescription& source,
                                      CAStreamBasicDescription& render,
                                      CAStreamBasicDescription& output) {
    AUGraphWrapperBase::SetupStreamFormats(source, render, output);
    // Without both units the formats set by the base stand.
    if (!mMixerUnit || !mOutputUnit) return;
    mMixerUnit->GetUnitStreamFormat(render, plat::kUnitScopeOutput, 0);
    source = output = render;
    CAStreamBasicDescription now;
    mOutputUnit->GetUnitStreamFormat(now, plat::kUnitScopeInput, 0);
    if (!(now == render)) mOutputUnit->SetUnitStreamFormat(render, plat::kUnitScopeInput, 0);
}

ComponentDescription QVPlayerRoot::GetMixerUnitDescription() {
    return plat::stereoMixerDescription();
}

// The order matters: the running state is read before Stop can change it, and outputUnavailable is
// set before Stop because Stop reads it to decide whether to stop at once.
void QVPlayerRoot::OutputDeviceDidDie() {
    wasRunning = IsStartRequested();
    outputUnavailable = true;
    if (wasRunning) Stop();
}

// The flag is cleared before Start, and only a root that was running when the device died starts
// again.
void QVPlayerRoot::OutputDeviceDidRevive() {
    outputUnavailable = false;
    if (wasRunning) Start();
}

ComponentDescription QVSpatialPlayerRoot::GetMixerUnitDescription() {
    return plat::spatialMixerDescription();
}

// --- players ---

QVSoundPlayer::QVSoundPlayer(const ChildConnection& connection)
    : AUMixedPlayer(connection), outputUnavailable(!audioOutputDeviceAlive()) {
    CANotificationCenter& center = CANotificationCenter::GetDefaultCenter();
    for (const char* name : kDeathNames)
        center.AddObserver(this, DeviceNotification, name, std::string(kAUAudioOutputDeviceObject));
    for (const char* name : kRevivalNames)
        center.AddObserver(this, DeviceNotification, name, std::string(kAUAudioOutputDeviceObject));
    // The two spatial settings are observed under the application's own bundle identifier, unlike
    // the device names above, which use the output device object.
    const std::string bundle = audioBundleIdentifier();
    for (const char* name : {kQVSpatialPseudoModeDidChange, kQVSpatialEnableDidChange})
        mObservations.push_back(std::make_unique<audioDistributedObservation>(
            name, bundle,
            [this](const plat::Notification&) { QVPlayerFactory::SpatialSettingsChanged(this); }));
    // Starts the guards in the state the death and revival handlers keep later, for a player made
    // while the device is already gone.
    SetGuardsEnabled(!outputUnavailable);
}

// Each removal repeats the name and object given to AddObserver in the constructor; the two lists
// must stay alike, or the center keeps a pointer to a dead player.
QVSoundPlayer::~QVSoundPlayer() {
    mObservations.clear();
    CANotificationCenter& center = CANotificationCenter::GetDefaultCenter();
    for (const char* name : kDeathNames)
        center.RemoveObserver(this, name, std::string(kAUAudioOutputDeviceObject));
    for (const char* name : kRevivalNames)
        center.RemoveObserver(this, name, std::string(kAUAudioOutputDeviceObject));
}

void QVSoundPlayer::DeviceNotification(void* observer, const plat::Notification& notification) {
    // The constructor registered a QVSoundPlayer pointer, so the cast must name that same type.
    // The class has two bases, and casting the void pointer to one of them could give a wrong
    // address.
    auto* self = static_cast<QVSoundPlayer*>(observer);
    if (IsDeath(notification.name)) self->OutputDeviceDidDie();
    else self->OutputDeviceDidRevive();
}

void QVSoundPlayer::PostOpen() {
    AUMixedPlayer::PostOpen();
    const uint32_t quality = RenderQuality();
    mInputUnit->GetUnit()->setProperty(plat::kUnitPropRenderQuality, plat::kUnitScopeGlobal, 0,
                                       &quality, sizeof quality);
    mFadesEnabled = true;
}

// Gives null while there is no root mixer; Mixer and ApplyMixerPan cope with a missing wrapper. An
// empty listener area is passed on as null, not as a rectangle of no size.
AUMixerWrapperBase* QVSoundPlayer::CreateMixerWrapper() {
    if (!mRootMixer) return nullptr;
    float area[4];
    audioGetListenerArea(area);
    const AURect rect{area[0], area[1], area[2], area[3]};
    return CreatePseudo2DHalfMixer(mRootMixer, GetInputBus(),
                                   rect.width > 0 && rect.height > 0 ? &rect : nullptr);
}

AU2DHalfMixer* QVSoundPlayer::Mixer() const {
    return dynamic_cast<AU2DHalfMixer*>(mMixerWrapper);
}

// Records the mode without changing pools, since GetPlayer has already chosen one; SetSpatialMode
// is the call that moves a player. Pan is enabled only for a spatial sound that plays on a plain
// stereo mixer.
void QVSoundPlayer::SetSpatialType(int32_t mode) {
    spatialMode = mode;
    SetPanEnabled(pseudo && mode != 0);
}

void QVSoundPlayer::OutputDeviceDidDie() {
    outputUnavailable = true;
    SetGuardsEnabled(false);
}

void QVSoundPlayer::OutputDeviceDidRevive() {
    outputUnavailable = false;
    SetGuardsEnabled(true);
}

// The new mode is stored before MovePlayer, which reads it from the player and needs the old one
// as an argument. MovePlayer also refreshes pseudo, so the pan decision has to come after it, and
// ApplySpatialMode then works on the mixer of the new pool.
void QVSoundPlayer::SetSpatialMode(int32_t mode) {
    if (!audioSpatialEnabled()) mode = 0;
    const int32_t previous = spatialMode;
    spatialMode = mode;
    QVPlayerFactory::MovePlayer(this, previous);
    if (spatialMode != 0) ApplySpatialMode();
    SetPanEnabled(pseudo && spatialMode != 0);
    if (IsLooped() && mode == 1) SetBufferEnabled(false);
}

// Ending the glide first keeps StepSpatial from pulling the sound on towards the old target. With
// the mode off the point is only remembered.
void QVSoundPlayer::SetPosition(int32_t packedPoint) {
    gliding = false;
    position = packedPoint;
    if (spatialMode != 0) ApplyPosition();
}

void QVSoundPlayer::GlideTo(int32_t packedPoint) {
    gliding = true;
    glideTarget = packedPoint;
    if (spatialMode != 0) StartGlide();
}

// A glide takes precedence over following the pointer. In mode 2 without a glide nothing moves.
void QVSoundPlayer::StepSpatial(double time, uint32_t frames) {
    if (gliding && spatialMode != 0) StepGlide(time, frames);
    else if (spatialMode == 1) FollowPointer(time, frames);
}

// Passes the current mode again because SetSpatialMode reads the settings afresh, and these can
// change the pool while the mode stays the same. The player is stopped first, since the move takes
// it off its root.
void QVSoundPlayer::ReapplySpatialMode() {
    PushState();
    StopAndWait();
    SetSpatialMode(spatialMode);
    PopState();
}

// Does not return null: a mode of 0 and a missing or different kind of mixer wrapper each throw,
// with different codes.
AU2DHalfMixer* QVSoundPlayer::GetSpatialMixer() {
    if (spatialMode == 0) throw CAException(kAUMixerBadModeErr);
    AU2DHalfMixer* mixer = Mixer();
    if (!mixer) throw CAException(plat::kUnitNoObject);
    return mixer;
}

// Sends the pan the wrapper already holds once more; the position methods call this after they
// move the sound.
void QVSoundPlayer::ApplyMixerPan() {
    if (mPanEnabled && mMixerWrapper) SetPan(mMixerWrapper->mPan);
}

void QVSpatialSoundPlayer::SetSpatialType(int32_t mode) {
    QVSoundPlayer::SetSpatialType(mode);
    // Mode 0 leaves mixerMode at its last usable value, which ApplyPosition hands to the mixer.
    if (mode == 1 || mode == 2) mixerMode = mode;
}

// The check comes before the assignment, so a bad mode leaves mixerMode as it was.
void QVSpatialSoundPlayer::ApplySpatialMode() {
    if (spatialMode != 1 && spatialMode != 2) throw CAException(kAUMixerBadModeErr);
    mixerMode = spatialMode;
    GetSpatialMixer()->SetMode(mixerMode);
}

void QVSpatialSoundPlayer::ApplyPosition() {
    AU2DHalfMixer* mixer = GetSpatialMixer();
    // One load for both halves, so x and y belong to the same point even if another thread stores
    // a new one meanwhile.
    const int32_t p = position.load();
    mixer->SetPosition(PointX(p), PointY(p));
    // StartGlide switches the mixer to mode 2; this puts the sound's own mode back.
    mixer->SetMode(mixerMode);
    ApplyMixerPan();
}

// Divides the way to the target into one step per 1024 units of remaining time (0.0009765625 is
// 1/1024, matching kSpatialStepFrames). With 10240 left and x going from 0 to 50 there are 10
// steps of 5.
void QVSpatialSoundPlayer::StartGlide() {
    AU2DHalfMixer* mixer = GetSpatialMixer();
    // At least one step: at the end the glide goes straight to its target.
    const float steps =
        std::max(1.f, (GetEndTime() - GetCurrentTime()) * 0.0009765625f);
    const int32_t target = glideTarget.load();
    stepX = float(PointX(target) - mixer->mPosition.x) / steps;
    stepY = float(PointY(target) - mixer->mPosition.y) / steps;
    framesSinceStep = 0;
    mixer->SetMode(2);
}

void QVSpatialSoundPlayer::StepGlide(double, uint32_t frames) {
    framesSinceStep += frames;
    // The step comes only once the count exceeds 1024, and the surplus is dropped: passes of 512
    // frames move the sound on the third, at 1536.
    if (framesSinceStep <= kSpatialStepFrames) return;
    framesSinceStep = 0;
    AU2DHalfMixer* mixer = GetSpatialMixer();
    const int32_t target = glideTarget.load();
    const double tx = PointX(target), ty = PointY(target);
    // Each axis stops at the target instead of passing it.
    auto toward = [](double from, double step, double to) {
        const double next = from + step;
        return (step >= 0 ? next >= to : next <= to) ? to : next;
    };
    // From x = 48 with a step of 5 and a target of 50, the sum 53 is past the target, so 50 is
    // used.
    const AUPoint at{toward(mixer->mPosition.x, stepX, tx), toward(mixer->mPosition.y, stepY, ty)};
    mixer->SetPosition(at);
    // The exact comparison works because `toward` returns the target itself on arrival, and a
    // 16-bit whole number has an exact floating-point value.
    if (at.x == tx && at.y == ty) gliding = false;
    ApplyMixerPan();
}

void QVSpatialSoundPlayer::FollowPointer(double, uint32_t frames) {
    framesSinceStep += frames;
    if (framesSinceStep <= kSpatialStepFrames) return;
    framesSinceStep = 0;
    AU2DHalfMixer* mixer = GetSpatialMixer();
    // Without a pointer source the sound stays where it is.
    int32_t pointer = PackPoint(mixer->mPosition.x, mixer->mPosition.y);
    audioGetPointerPosition(&pointer);
    mixer->SetPosition(PointX(pointer), PointY(pointer));
    ApplyMixerPan();
}

// --- the generic pool ---

template <class Root, class Player> AUComplexGraphFactory<Root, Player>::~AUComplexGraphFactory() {
    // The list is emptied under the guard and the roots are closed outside it. A failing Close is
    // swallowed, because an exception must not leave a destructor, and the root is still deleted.
    std::vector<Root*> all;
    {
        CAMutex::Locker lock(mGuard);
        all.swap(roots);
    }
    for (Root* root : all) {
        try {
            if (root->IsOpen()) root->Close();
        } catch (...) {
        }
        delete root;
    }
}

template <class Root, class Player> Root* AUComplexGraphFactory<Root, Player>::GetLastRoot() {
    CAMutex::Locker lock(mGuard);
    return roots.empty() ? nullptr : roots.back();
}

template <class Root, class Player> size_t AUComplexGraphFactory<Root, Player>::RootCount() {
    CAMutex::Locker lock(mGuard);
    return roots.size();
}

// Returns a copy of the list; the roots themselves still belong to the pool and can be destroyed
// by a later detach.
template <class Root, class Player>
std::vector<Root*> AUComplexGraphFactory<Root, Player>::Roots() {
    CAMutex::Locker lock(mGuard);
    return roots;
}

// Looks only at the newest root; free inputs on older ones are not searched. The unique_ptr owns
// the new root until it is in the list, so a throw from Open or push_back deletes it.
template <class Root, class Player> Root* AUComplexGraphFactory<Root, Player>::GetRoot() {
    Root* last = GetLastRoot();
    if (last && last->HasFreeInput()) return last;
    auto root = std::make_unique<Root>();
    root->Open();
    CAMutex::Locker lock(mGuard);
    roots.push_back(root.get());
    return root.release();
}

template <class Root, class Player> Player* AUComplexGraphFactory<Root, Player>::NewChild() {
    Root* root = GetRoot();
    if (!root) return nullptr;
    return new Player(root->TakeFreeInput());
}

// Failures while detaching or closing are swallowed so that the delete is reached either way.
template <class Root, class Player>
void AUComplexGraphFactory<Root, Player>::DeleteChild(Player* child) {
    if (!child) return;
    try {
        DetachChild(child);
    } catch (...) {
    }
    try {
        if (child->IsOpen()) child->Close();
    } catch (...) {
    }
    delete child;
}

// The root is fetched before the input is returned, and may be gone when this ends: RemoveGraph
// runs once its last child has left. Throws for a child that has no root.
template <class Root, class Player>
void AUComplexGraphFactory<Root, Player>::DetachChild(Player* child) {
    if (!child || !child->Root()) throw CAException(plat::kUnitNoObject);
    auto* root = static_cast<Root*>(child->Root());
    child->PreDisconnect();
    root->ReturnInput(child);
    if (!root->HasChildren()) RemoveGraph(root);
}

template <class Root, class Player>
void AUComplexGraphFactory<Root, Player>::AttachChild(Player* child) {
    Root* root = GetRoot();
    if (!root || !child) throw CAException(plat::kUnitNoObject);
    child->SetConnection(root->TakeFreeInput());
    child->PostConnect();
}

template <class Root, class Player>
void AUComplexGraphFactory<Root, Player>::RemoveGraph(Root* root) {
    DestroyRoot(root);
}

// Taken off the list before it closes, so GetRoot cannot hand out an input on a root that is going
// away.
template <class Root, class Player>
void AUComplexGraphFactory<Root, Player>::DestroyRoot(Root* root) {
    {
        CAMutex::Locker lock(mGuard);
        roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    }
    try {
        if (root->IsOpen()) root->Close();
    } catch (...) {
    }
    delete root;
}

// --- the application's pools ---

template <class Root> QVGraphFactory<Root>::~QVGraphFactory() {
    std::vector<QVSpatialSoundPlayer*> all;
    {
        CAMutex::Locker lock(mFreeChildsGuard);
        all.assign(liveChildren.begin(), liveChildren.end());
        liveChildren.clear();
        freeChildren.clear();
        keyedChildren.clear();
    }
    for (QVSpatialSoundPlayer* child : all)
        Base::DeleteChild(child);
}

template <class Root> void QVGraphFactory<Root>::Adopt(QVSpatialSoundPlayer* child) {
    CAMutex::Locker lock(mFreeChildsGuard);
    liveChildren.insert(child);
}

template <class Root> void QVGraphFactory<Root>::Disown(QVSpatialSoundPlayer* child) {
    CAMutex::Locker lock(mFreeChildsGuard);
    liveChildren.erase(child);
}

// Counts parked children as well as those in use.
template <class Root> uint32_t QVGraphFactory<Root>::ChildCount() {
    CAMutex::Locker lock(mFreeChildsGuard);
    return uint32_t(liveChildren.size());
}

// Unkeyed children go first, because a keyed one may still be wanted for its own sound. When only
// keyed ones are left the highest key is given up: of 3, 17 and 40, the child under 40.
template <class Root> QVSpatialSoundPlayer* QVGraphFactory<Root>::TakeFreeChild() {
    CAMutex::Locker lock(mFreeChildsGuard);
    if (!freeChildren.empty()) {
        auto last = std::prev(freeChildren.end());
        QVSpatialSoundPlayer* child = *last;
        freeChildren.erase(last);
        return child;
    }
    if (!keyedChildren.empty()) {
        auto highest = std::prev(keyedChildren.end());
        QVSpatialSoundPlayer* child = highest->second;
        keyedChildren.erase(highest);
        return child;
    }
    return nullptr;
}

// The units are reset while the child is still detached, and the hold setting must be in place
// before that reset. It is true only for a child that returns under its own key.
template <class Root> void QVGraphFactory<Root>::Revive(QVSpatialSoundPlayer* child, bool hold) {
    child->SetHoldOnReset(hold);
    child->ResetUnits();
    this->AttachChild(child);
}

template <class Root> QVSpatialSoundPlayer* QVGraphFactory<Root>::NewChild() {
    QVSpatialSoundPlayer* child = TakeFreeChild();
    if (child) {
        Revive(child, false);
    } else {
        child = Base::NewChild();
        // Only a newly built child is adopted; a revived one never left liveChildren when it was
        // parked.
        if (child) Adopt(child);
    }
    // A child taken from a key still carries that key and would be parked under it again.
    if (child) child->reuseKey = 0;
    return child;
}

// The guard covers only the lookup, as NewChild takes it again in TakeFreeChild. The key is
// written last because NewChild sets it to 0, the value that means no key.
template <class Root> QVSpatialSoundPlayer* QVGraphFactory<Root>::NewKeyedChild(uint16_t key) {
    QVSpatialSoundPlayer* child = nullptr;
    {
        CAMutex::Locker lock(mFreeChildsGuard);
        auto it = keyedChildren.find(key);
        if (it != keyedChildren.end()) {
            child = it->second;
            keyedChildren.erase(it);
        }
    }
    if (child) Revive(child, true);
    else child = NewChild();
    if (child) child->reuseKey = key;
    return child;
}

// Disowned first, so the pool's destructor cannot find a deleted child.
template <class Root> void QVGraphFactory<Root>::DestroyChild(QVSpatialSoundPlayer* child) {
    Disown(child);
    Base::DeleteChild(child);
}

template <class Root> void QVGraphFactory<Root>::DeleteChild(QVSpatialSoundPlayer* child) {
    if (!child) return;
    try {
        // The child being given back is in the count: with 33 live children it is destroyed, with
        // 32 it is parked.
        if (ChildCount() > kMostParked) {
            DestroyChild(child);
            return;
        }
        child->StopAtOnce();
        this->DetachChild(child);
        QVSpatialSoundPlayer* displaced = nullptr;
        {
            CAMutex::Locker lock(mFreeChildsGuard);
            if (child->reuseKey != 0) {
                // operator[] creates a null slot for a new key, hence the test for null. If two
                // players with key 7 are given back in turn, the second takes the slot and the
                // first is destroyed, after the guard is released because Disown locks it too.
                QVSpatialSoundPlayer*& slot = keyedChildren[child->reuseKey];
                if (slot && slot != child) displaced = slot;
                slot = child;
            } else {
                freeChildren.insert(child);
            }
        }
        // A child pushed out of its key could never be handed out again.
        if (displaced) DestroyChild(displaced);
    } catch (...) {
    }
}

// Keeps the last root open even without children, so the next sound need not open a new one.
template <class Root> void QVGraphFactory<Root>::RemoveGraph(Root* root) {
    if (this->RootCount() > 1) this->DestroyRoot(root);
}

template <class Root> bool QVGraphFactory<Root>::HasRunningChild() {
    CAMutex::Locker lock(this->mGuard);
    for (Root* root : this->roots)
        if (root->StartedChildren() != 0) return true;
    return false;
}

template <class Root> size_t QVGraphFactory<Root>::ParkedCount() {
    CAMutex::Locker lock(mFreeChildsGuard);
    return freeChildren.size() + keyedChildren.size();
}

template <class Root>
bool QVGraphFactory<Root>::IsParkedUnderKey(uint16_t key, const QVSpatialSoundPlayer* child) {
    CAMutex::Locker lock(mFreeChildsGuard);
    auto it = keyedChildren.find(key);
    return it != keyedChildren.end() && it->second == child;
}

// The template bodies live in this source file, so other files can link only against the
// instantiations listed here; a new root type needs its own two lines.
template class AUComplexGraphFactory<QVPlayerRoot, QVSpatialSoundPlayer>;
template class AUComplexGraphFactory<QVSpatialPlayerRoot, QVSpatialSoundPlayer>;
template class QVGraphFactory<QVPlayerRoot>;
template class QVGraphFactory<QVSpatialPlayerRoot>;

// --- the free functions ---

namespace QVPlayerFactory {

namespace {
std::unique_ptr<QVGraphFactory<QVPlayerRoot>> gPlain;
std::unique_ptr<QVGraphFactory<QVSpatialPlayerRoot>> gSpatial;

// Works out the pool from the player's flags, not from its root. A pseudo player has a spatial
// mode but sits in the plain pool.
bool InSpatialPool(const QVSoundPlayer* player) {
    return player->spatialMode != 0 && !player->pseudo;
}
} // namespace

QVGraphFactory<QVPlayerRoot>& GetPlainFactory() {
    if (!gPlain) gPlain = std::make_unique<QVGraphFactory<QVPlayerRoot>>();
    return *gPlain;
}

QVGraphFactory<QVSpatialPlayerRoot>& GetSpatialFactory() {
    if (!gSpatial) gSpatial = std::make_unique<QVGraphFactory<QVSpatialPlayerRoot>>();
    return *gSpatial;
}

// References obtained earlier from the getters are dead after this; a later getter call builds a
// fresh pool.
void DestroyPools() {
    gPlain.reset();
    gSpatial.reset();
}

// Tests the pointers directly, because asking through the getters would create the pools.
int IsBusy() {
    return (gPlain && gPlain->HasRunningChild()) || (gSpatial && gSpatial->HasRunningChild())
               ? 1
               : 0;
}

// With spatial sound off the mode becomes 0. When plain mixing is forced, a nonzero mode is kept
// but the player comes from the plain pool. A failure to get a player gives null.
QVSoundPlayer* GetPlayer(int32_t mode, uint16_t key) {
    const bool forced = audioSpatialForcedPlain() != 0;
    if (!audioSpatialEnabled()) mode = 0;
    QVSpatialSoundPlayer* player = nullptr;
    try {
        if (mode == 0 || forced)
            player = key ? GetPlainFactory().NewKeyedChild(key) : GetPlainFactory().NewChild();
        else
            player = key ? GetSpatialFactory().NewKeyedChild(key) : GetSpatialFactory().NewChild();
    } catch (...) {
        return nullptr;
    }
    if (!player) return nullptr;
    try {
        static_cast<QVSpatialTyper*>(player)->SetSpatialType(mode);
    } catch (...) {
    }
    // Must record the choice made above, as ReleasePlayer and MovePlayer find the player's pool
    // from it.
    player->pseudo = forced;
    return player;
}

void ReleasePlayer(QVSoundPlayer* player) {
    if (!player) return;
    auto* child = dynamic_cast<QVSpatialSoundPlayer*>(player);
    // A player of another class belongs to neither pool and is simply deleted.
    if (!child) {
        delete player;
        return;
    }
    // A player that never opened still holds its bus: it is given back and
    // destroyed.
    const bool spatial = InSpatialPool(child);
    if (!child->IsOpen()) {
        if (spatial) GetSpatialFactory().DestroyChild(child);
        else GetPlainFactory().DestroyChild(child);
        return;
    }
    if (spatial) GetSpatialFactory().DeleteChild(child);
    else GetPlainFactory().DeleteChild(child);
}

// Compares the pool the player should be in now with the one it is in. If mode 1 stays but plain
// mixing becomes forced, `before` is true and `now` false, so it moves to the plain pool.
void MovePlayer(QVSoundPlayer* player, int32_t previousMode) {
    if (!player) return;
    const bool forced = audioSpatialForcedPlain() != 0;
    const bool now = player->spatialMode != 0 && !forced;
    const bool before = previousMode != 0 && !player->pseudo;
    auto* child = dynamic_cast<QVSpatialSoundPlayer*>(player);
    if (child && now != before && child->Root()) {
        if (now) {
            GetPlainFactory().DetachChild(child);
            GetPlainFactory().Disown(child);
            GetSpatialFactory().AttachChild(child);
            GetSpatialFactory().Adopt(child);
        } else {
            GetSpatialFactory().DetachChild(child);
            GetSpatialFactory().Disown(child);
            GetPlainFactory().AttachChild(child);
            GetPlainFactory().Adopt(child);
        }
    }
    // Written last, since `before` needs the old value.
    player->pseudo = forced;
}

// A player without a root has no place in a graph to change. Exceptions stop here, as the caller
// is a notification callback.
void SpatialSettingsChanged(QVSoundPlayer* observer) {
    if (!observer || !observer->Root()) return;
    try {
        observer->ReapplySpatialMode();
    } catch (...) {
    }
}

} // namespace QVPlayerFactory

// p = -256 gives 65536, clamped to 65535, so pan 0; p = 0 gives 32768, so just under 0.5; p = 256
// gives 0, so pan 1. Values of p outside that range end at the nearer side.
float audioPanFromWord(int32_t panWord) {
    const int32_t p = int16_t(uint32_t(panWord) & 0xFFFF);
    const int32_t v = std::clamp(128 * (256 - p), 0, 65535);
    return 1.f - float(v) / 65535.f;
}

int32_t audioPlayerSetPanRatio(QVSoundPlayer* player, int32_t panWord) {
    if (!player) return 5;
    try {
        AUMixerWrapperBase* mixer = player->MixerWrapper();
        if (!mixer) throw CAException(plat::kUnitNoObject);
        const float pan = audioPanFromWord(panWord);
        // An unchanged pan is not sent again. mPan is stored first because ApplyPan takes no
        // argument.
        if (pan != mixer->mPan) {
            mixer->mPan = pan;
            mixer->ApplyPan();
        }
        return 0;
    } catch (...) {
        // Has to be called inside the handler, while the exception is still current.
        return audioCodeOfCurrentException();
    }
}
