/*
 * Sounds are made, checked and driven here, each as a graph object that borrows a player. A
 * creating call checks its bytes, builds the object and links it into a newest-first list and a
 * set. Later calls turn a handle back into an object through that set, and those that change a
 * sound work under the object's lock and note their result. Player calls get a player pointer
 * instead and search the list for its owner. Disposal frees the object at once, or leaves it to a
 * deleter while its graph still renders; both ways end in Destroy.
 */
#include "audio/SoundObjects.h"

#include "audio/QVAudioNotifyTranslator.h"
#include "audio/audioGraphObj.h"
#include "audio/audioLayer.h"
#include "audio/players/QVPlayerGraphs.h"
#include "audio/players/audioGlobals.h"

#include "framework/memory/memory.h"
#include "platform/audio/AudioDevice.h"

#include <algorithm>

namespace audiolayer {

namespace {

// A player call without a player.
constexpr int32_t kNoPlayer = 5;
// The most bytes a sound resource may hold.
constexpr uint32_t kMaxResourceBytes = 64u << 20;
// How long switching sound off waits for an object's lock.
constexpr int32_t kSwitchLockTimeout = 3000;

// The layer's objects, for the deleters that free them late.
SoundObjects* gObjects = nullptr;

// Hands the code back so that a caller can note and answer it in one statement; where a pointer is
// due, the comma form drops the code and returns null.
int32_t noted(int32_t code) {
    audioNoteError(code);
    return code;
}

// A sound container begins with 'QRVK', a big-endian length of at least 4
// and 'WAVE'.
bool hasContainerHead(const uint8_t* bytes, uint32_t size) {
    // Each byte is widened before the shift, so a high first byte cannot run into a sign bit. The
    // bytes 00 00 00 04 give 4.
    auto word = [&](int at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
               uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
    };
    // The size test stands first because word(8) reads bytes 8 to 11; a shorter block is turned
    // down unread.
    return size >= 12 && word(0) == 0x5152564B && word(4) >= 4 && word(8) == 0x57415645;
}

// The object locked for one call, its result noted, unlocked again.
template <class F> int32_t locked(audioObj* object, F&& f) {
    // Without the lock the work is not run, and the lock's own error is the answer.
    if (object->Lock(-1) != 0) return audioLastError();
    const int32_t result = f();
    object->Unlock();
    return noted(result);
}

} // namespace

// Destroy is static and finds the list through this pointer, so it is set before an object can
// exist.
SoundObjects::SoundObjects(plat::AudioDevice& device) : device_(device) {
    gObjects = this;
}

// The loop ends because Destroy unlinks the head each time. It does so through gObjects, which is
// therefore cleared only after the loop.
SoundObjects::~SoundObjects() {
    // Newest first: stopped, closed and freed, deleters or not.
    while (head_) {
        audioObj* object = head_;
        object->Stop();
        if (object->open) object->Close();
        Destroy(static_cast<audioGraphObj*>(object));
    }
    if (gObjects == this) gObjects = nullptr;
}

// The list gives the order for walks and the set answers whether a pointer is live; both must
// change together.
void SoundObjects::link(audioObj* object) {
    object->previous = nullptr;
    object->next = head_;
    if (head_) head_->previous = object;
    head_ = object;
    live_.insert(object);
}

// Handles the head, middle and tail alike. With C, B, A in the list, removing C finds no previous
// object, so head_ becomes B and B's previous becomes null. The links are cleared last because the
// lines before still read them.
void SoundObjects::unlink(audioObj* object) {
    if (object->previous) object->previous->next = object->next;
    else if (head_ == object) head_ = object->next;
    if (object->next) object->next->previous = object->previous;
    object->next = object->previous = nullptr;
    live_.erase(object);
}

// Dispose arrives here holding the object's lock, which the Unlock below gives back. Unlinking
// must come before the delete, since it reads the object's neighbours and takes its pointer out of
// the live set.
void SoundObjects::Destroy(audioGraphObj* object) {
    if (!object) return;
    // A deleter still waiting lets go of it: it is freed here.
    if (QVAudioNotifyTranslator* notifier = object->Notifier())
        if (QVAudioNotifyTranslator::Deleter* deleter = notifier->TakeDeleter()) deleter->Forget();
    object->Unlock();
    object->Release();
    if (gObjects) gObjects->unlink(object);
    delete object;
}

// The set is searched before the tag is read, so the tag of an already freed object is never
// touched. An object waiting for its deleter is still in the set, but dispose has zeroed its tag,
// so its handle is refused too.
audioObj* SoundObjects::live(audioObject* sound) const {
    audioObj* object = audioObj::FromHandle(sound);
    if (!sound || !live_.count(object) || object->tag != audioObj::kTag) {
        audioNoteError(audioCodeNotSoundObject);
        return nullptr;
    }
    return object;
}

// Linking comes before the handle is given out, because live() refuses an object that is not in
// the set.
audioObject* SoundObjects::adopt(audioGraphObj* made) {
    link(made);
    noted(0);
    return made->Handle();
}

audioObject* SoundObjects::make(std::vector<uint8_t> container, int origin, uint16_t resourceId,
                                int32_t readAheadMs, int16_t mode, const int32_t* position) {
    auto* made = new audioGraphObj(audioGraphObj::Origin(origin), resourceId, readAheadMs, active_);
    const int32_t result = audioGuarded([&] {
        if (origin == audioGraphObj::kFromFile)
            made->OpenFromFile(std::string(container.begin(), container.end()), mode, position);
        else
            made->OpenFromWave(std::move(container), mode, position);
    });
    // The failed object was never linked, so a plain delete is enough and Destroy is not used.
    if (result != 0) {
        delete made;
        noted(result);
        return nullptr;
    }
    return adopt(made);
}

audioObject* SoundObjects::newFromMemory(memObject* container, int16_t mode,
                                         const int32_t* position) {
    const uint32_t size = memGetHandleSize(container);
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(container));
    // A handle that cannot be dereferenced: the memory layer's reason.
    if (!bytes) return noted(memGetLastError() ? memGetLastError() : memErrBadHandle), nullptr;
    if (!hasContainerHead(bytes, size)) return noted(audioCodeNotContainer), nullptr;
    // The object plays from its own copy: the caller may free the block as
    // soon as it has let go of the object.
    return make(std::vector<uint8_t>(bytes, bytes + size), audioGraphObj::kFromMemory, 0, 0, mode,
                position);
}

audioObject* SoundObjects::newFromResource(resObject resource, int32_t buffering, int16_t mode,
                                           const int32_t* position) {
    const uint32_t size = resGetSize(resource);
    // The lower bound is the 12 bytes of the container head; the upper one, 64 shifted left by 20,
    // is 67108864 bytes and limits the allocation that follows.
    if (!resIsValid(resource) || size < 12 || size > kMaxResourceBytes)
        return noted(audioCodeNotContainer), nullptr;
    std::vector<uint8_t> bytes(size);
    uint32_t count = size;
    // The count goes in as the bytes wanted and is compared afterwards, so a short read fails even
    // when the code is 0.
    if (int32_t e = resReadPartial(resource, bytes.data(), &count, 0); e != 0 || count != size)
        return noted(e ? e : audioCodeNotContainer), nullptr;
    if (!hasContainerHead(bytes.data(), size)) return noted(audioCodeNotContainer), nullptr;
    return make(std::move(bytes), audioGraphObj::kFromResource, 0, buffering, mode, position);
}

audioObject* SoundObjects::newFromFile(const char* path, int16_t mode, const int32_t* position) {
    if (!path || !*path) return noted(-43), nullptr;
    const std::string p = path;
    // The path travels as bytes in the container argument, and make turns them back into a string
    // for this origin.
    return make(std::vector<uint8_t>(p.begin(), p.end()), audioGraphObj::kFromFile, 0, 0, mode,
                position);
}

// The flags are independent bits, so one answer can carry several, such as open with looping. This
// reads them without taking the object's lock.
uint16_t SoundObjects::getState(audioObject* sound) {
    audioObj* s = live(sound);
    if (!s) return audioStateError;
    uint16_t state = 0;
    if (s->open) state |= audioStateOpen;
    if (s->paused) state |= audioStatePaused;
    if (s->playing) state |= audioStatePlaying;
    if (s->loopReleased) state |= audioStateLoopReleased;
    if (s->looping) state |= audioStateLooping;
    noted(0);
    return state;
}

int32_t SoundObjects::open(audioObject* sound, int32_t output) {
    audioObj* s = live(sound);
    if (!s) return audioCodeNotSoundObject;
    return locked(s, [&] {
        if (s->open) return audioCodeOpen;
        return s->Open(output);
    });
}

// Moving is for a sound at rest. Paused is tested before playing, so a sound with both flags set
// answers audioCodePaused. After a move to 0 the answer is that of arming the loop.
int32_t SoundObjects::setPosition(audioObject* sound, uint32_t milliseconds) {
    audioObj* s = live(sound);
    if (!s) return audioCodeNotSoundObject;
    return locked(s, [&] {
        if (s->paused) return audioCodePaused;
        if (s->playing) return audioCodePlaying;
        const int32_t result = s->SetPositionMs(int32_t(milliseconds));
        // Back at the start the loop is armed again (a released one too);
        // any other move leaves it as it is.
        if (result == 0 && milliseconds == 0) return s->ApplyLoop();
        return result;
    });
}

// A paused sound is refused here and has to go through resume, which keeps the callback and value
// of a running play from being replaced.
int32_t SoundObjects::play(audioObject* sound, audioCompletion callback, void* value) {
    audioObj* s = live(sound);
    if (!s) return audioCodeNotSoundObject;
    return locked(s, [&] {
        if (!s->open) return audioCodeNotOpen;
        if (s->paused) return audioCodePaused;
        if (s->playing) return audioCodePlaying;
        return s->Play(callback, value);
    });
}

// Only being open is required, so stopping a sound that is not playing still reaches the object.
int32_t SoundObjects::stop(audioObject* sound) {
    audioObj* s = live(sound);
    if (!s) return audioCodeNotSoundObject;
    return locked(s, [&] {
        if (!s->open) return audioCodeNotOpen;
        return s->Stop();
    });
}

// Unlike dispose, this does not stop the sound itself: a playing or paused one is refused and must
// be stopped first.
int32_t SoundObjects::close(audioObject* sound) {
    audioObj* s = live(sound);
    if (!s) return audioCodeNotSoundObject;
    return locked(s, [&] {
        if (!s->open) return audioCodeNotOpen;
        if (s->paused) return audioCodePaused;
        if (s->playing) return audioCodePlaying;
        return s->Close();
    });
}

// The lock is taken by hand because locked() would unlock after the call, when the object may
// already be deleted. On both ways out the matching Unlock is the one in Destroy.
int32_t SoundObjects::dispose(audioObject* sound) {
    audioObj* s = live(sound);
    if (!s) return audioCodeNotSoundObject;
    if (s->Lock(-1) != 0) return audioLastError();
    // An open sound is stopped and closed first: its owner lets go of it.
    s->Stop();
    if (s->open) s->Close();
    auto* graph = static_cast<audioGraphObj*>(s);
    // A graph that still renders (a stop's fade) keeps the object until it
    // has stopped; the caller's block may go at once, the object plays
    // from its own copy.
    if (graph->Notifier() && graph->PlayerRuns() && audioOutputDeviceAlive()) {
        graph->DetachMemory();
        auto* deleter = new QVAudioNotifyTranslator::Deleter(graph);
        // The notifier must know the deleter before it is scheduled, so that Destroy can find it
        // and make it forget the object if the whole layer goes first.
        graph->Notifier()->SetDeleter(deleter);
        // From here the handle is dead to callers and the on and off switches pass the object by,
        // though it stays in the list until Destroy.
        graph->tag = 0;
        deleter->Schedule();
        return noted(0);
    }
    Destroy(graph);
    return noted(0);
}

int32_t SoundObjects::pause(audioObject* sound) {
    audioObj* s = live(sound);
    if (!s) return audioCodeNotSoundObject;
    return locked(s, [&] {
        if (!s->playing) return audioCodeNotPlaying;
        return s->Pause();
    });
}

int32_t SoundObjects::resume(audioObject* sound) {
    audioObj* s = live(sound);
    if (!s) return audioCodeNotSoundObject;
    return locked(s, [&] {
        if (!s->paused) return audioCodeNotPaused;
        return s->Resume();
    });
}

int32_t SoundObjects::releaseLoop(audioObject* sound) {
    audioObj* s = live(sound);
    if (!s) return audioCodeNotSoundObject;
    return locked(s, [&] {
        if (!s->open) return audioCodeNotOpen;
        return s->ReleaseLoop();
    });
}

// The factor is 16.16, so 0x10000 is 1.0 and 0x18000 is 1.5. It may be set in any state, open or
// not.
int32_t SoundObjects::setPitch(audioObject* sound, int32_t pitch16_16) {
    audioObj* s = live(sound);
    if (!s) return audioCodeNotSoundObject;
    return locked(s, [&] { return s->SetPitch(pitch16_16); });
}

// A dead handle answers 0, with the error noted by live().
int32_t SoundObjects::pitch(audioObject* sound) const {
    audioObj* s = live(sound);
    return s ? s->pitch : 0;
}

int32_t SoundObjects::setPositionToMarker(audioObject* sound, const char* name, int32_t length) {
    audioObj* s = live(sound);
    if (!s) return audioCodeNotSoundObject;
    return locked(s, [&] {
        if (s->paused) return audioCodePaused;
        if (s->playing) return audioCodePlaying;
        return s->SetPositionToMarker(name, length);
    });
}

uint32_t SoundObjects::duration(audioObject* sound) {
    audioObj* s = live(sound);
    if (!s) return audioNoTime;
    noted(0);
    return s->duration;
}

// audioNoTime has two causes, told apart by the noted code: a handle that is not live, or an
// engine that gave no position.
uint32_t SoundObjects::position(audioObject* sound) {
    audioObj* s = live(sound);
    if (!s) return audioNoTime;
    const uint32_t at = s->GetPositionMs();
    noted(at == audioNoTime ? audioCodeEngineFailed : 0);
    return at;
}

// A negative volume becomes 0, while no upper limit is set here. With no return value, a failure
// shows only in the noted error.
void SoundObjects::setVolume(audioObject* sound, int32_t volume16_16) {
    audioObj* s = live(sound);
    if (!s) return;
    locked(s, [&] { return s->SetVolume(std::max(0, volume16_16)); });
}

audioPlayer* SoundObjects::getPlayer(audioObject* sound) {
    audioObj* s = live(sound);
    if (!s) return nullptr;
    if (!s->open) return noted(audioCodeNotOpen), nullptr;
    noted(0);
    return reinterpret_cast<audioPlayer*>(s->GetPlayer());
}

// The given pointer is only compared, never followed, so one whose sound is gone simply finds no
// match.
QVSoundPlayer* SoundObjects::playerOf(audioPlayer* player) const {
    if (!player) return nullptr;
    for (audioObj* s = head_; s; s = s->next)
        if (s->GetPlayer() && reinterpret_cast<audioPlayer*>(s->GetPlayer()) == player)
            return s->GetPlayer();
    return nullptr;
}

// An unknown player answers audioCodeNotSoundObject here, where the three calls below answer
// kNoPlayer.
int32_t SoundObjects::playerSetPanRatio(audioPlayer* player, int32_t panWord) {
    QVSoundPlayer* p = playerOf(player);
    return p ? ::audioPlayerSetPanRatio(p, panWord) : audioCodeNotSoundObject;
}

// The player is checked before the position, so an unknown player is reported even when the
// position is null; a null position for a known one changes nothing and answers 0.
int32_t SoundObjects::playerSetPosition(audioPlayer* player, const int32_t* position) {
    QVSoundPlayer* p = playerOf(player);
    if (!p) return kNoPlayer;
    if (!position) return 0;
    return audioGuarded([&] { p->SetPosition(*position); });
}

int32_t SoundObjects::playerGlideTo(audioPlayer* player, const int32_t* target) {
    QVSoundPlayer* p = playerOf(player);
    if (!p) return kNoPlayer;
    if (!target) return 0;
    return audioGuarded([&] { p->GlideTo(*target); });
}

int32_t SoundObjects::playerSetSpatialMode(audioPlayer* player, int32_t mode) {
    QVSoundPlayer* p = playerOf(player);
    if (!p) return kNoPlayer;
    return audioGuarded([&] { p->SetSpatialMode(mode); });
}

bool SoundObjects::deviceIsHogged() {
    return device_.state() == plat::DeviceState::busy;
}

// The name is kept in a member because the caller gets a bare pointer into it, good until the next
// call. It is empty when the device is not busy.
const char* SoundObjects::deviceHogName() {
    hogName_ = deviceIsHogged() ? device_.holderName() : std::string();
    return hogName_.c_str();
}

// The wait is bounded so that one busy object cannot hold up the switch for good; an object whose
// lock does not come in time is passed over.
void SoundObjects::switchOff() {
    for (audioObj* s = head_; s; s = s->next) {
        if (s->tag != audioObj::kTag) continue; // waiting for its deleter
        if (s->Lock(kSwitchLockTimeout) != 0) continue;
        s->SetEnabled(false);
        s->Unlock();
    }
    active_ = false;
}

int32_t SoundObjects::setActive(bool active) {
    // A switch asked for while one runs (from a sound's notice) does nothing.
    if (switching_ || active == active_) return 0;
    switching_ = true;
    int32_t result = 0;
    if (!active) {
        switchOff();
    } else {
        for (audioObj* s = head_; s && result == 0; s = s->next) {
            if (s->tag != audioObj::kTag) continue;
            if (s->Lock(-1) != 0) {
                // The result must not stay 0 after a failed lock, or the rollback below would be
                // skipped and sound declared on.
                result = audioLastError() ? audioLastError() : audioCodeEngineFailed;
                break;
            }
            // If the second of three objects fails, the first is already on and the third
            // untouched; switchOff then goes over all three.
            result = s->SetEnabled(true);
            s->Unlock();
        }
        // One that cannot come on: all go off again, and sound stays off.
        if (result != 0) switchOff();
        else active_ = true;
    }
    switching_ = false;
    return result;
}

} // namespace audiolayer
