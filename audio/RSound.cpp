/*
 * Turns a memory block or an archive resource into an engine sound object and drives it through
 * play, pause, stop and unload. Every load path ends in openMade, the one place that puts an
 * object into sound_. The main thread changes playing_ and paused_, while finished_ is also set
 * from the engine's thread. An end travels from Ended through the message queue to EndListener and
 * DeliverEnd, which calls OnFinished only if the sound still exists and has not been started again
 * since.
 */
#include "audio/RSound.h"

#include "archive/objects/RQVKFile.h"
#include "audio/audioLayer.h"
#include "framework/events/CListener.h"
#include "framework/events/RMessage.h"
#include "framework/events/wkMessageQueue.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "vdriver/audioObj.h"
#include "vdriver/sound/vdSound.h"

#include <algorithm>

namespace Pictorion {

namespace {

constexpr uint32_t kSoundEndedMessage = fourCC("rsEn");
constexpr int32_t kUnity = 0x10000;

// An end of a sound on its way to the main thread.
struct PostedEnd {
    // Weak, so a queued end does not keep the token alive after its sound is gone.
    std::weak_ptr<void> token;
    uint32_t serial = 0;
};

} // namespace

namespace {

// Lives as long as the process, so the engine's thread can always post to it.
class EndListener final : public CListener {
  public:
    void ListenToMessage(RMessage& message, int) override;
};

EndListener& endListener() {
    static EndListener* listener = new EndListener();
    return *listener;
}

} // namespace

RSound::RSound() {
    // The other constructors delegate to this one, so a copied sound gets a token of its own and
    // never receives the ends of the original.
    token_ = std::make_shared<EndToken>();
    token_->sound = this;
}

RSound::RSound(int16_t id, int32_t readAhead, RQVKFile* archive) : RSound() {
    Reset();
    // A closed archive is opened on demand. Virtual calls made during construction stop at this
    // class, so a derived class's object factories are not used for this load.
    if (archive && (archive->IsOpen() || archive->Open() == 0))
        SetResource(id, readAhead, archive->Archive());
    id_ = id;
    // Reset left the volume and the fade levels at 0, so the audible defaults are put back here.
    volume_ = kUnity;
    fadeFirst_ = kUnity;
    fadeLast_ = 0;
    levelScale_ = 256;
    fadeDirection_ = 0;
}

RSound::RSound(const RSound& other) : RSound() {
    Reset();
    // The resource is preferred as the source. A sound that has only a block gets its own copy of
    // the data, so neither sound depends on the other's memory.
    if (resIsValid(other.resource_)) {
        archive_ = other.archive_;
        SetResourceRef(other.resource_, other.readAhead_);
    }
    else if (other.block_)
        LoadFromMemory(memDerefHandle(other.block_), memGetHandleSize(other.block_));
    id_ = other.id_;
    volume_ = other.volume_;
    pitch_ = other.pitch_;
    pan_ = other.pan_;
    fadeFirst_ = kUnity;
    fadeLast_ = 0;
    levelScale_ = 256;
    SetFade(other.fadeDirection_);
    if (other.fadeDirection_ == 0) fadeFirst_ = kUnity;
}

RSound::~RSound() {
    Unload();
    // Unload keeps a block that did not come from a resource, so it is released here.
    freeBlock();
}

void RSound::freeBlock() {
    // A block that is not owned is only forgotten; its memory stays with whoever handed it over.
    if (block_ && ownsBlock_) {
        memUnlockHandle(block_);
        memFreeHandle(block_);
    }
    block_ = nullptr;
    ownsBlock_ = false;
}

audioObject* RSound::NewObjectFromMemory(memObject* block) {
    return audioObjNewFromMemory(block, 0, nullptr);
}

audioObject* RSound::NewObjectFromResource(resObject resource, int32_t readAhead) {
    return audioObjNewFromResource(resource, readAhead, 0, nullptr);
}

// Takes charge of the new object: it is either kept in sound_ or disposed. When nothing was made
// and the layer reports no error, 1 is returned so that the failure is not read as success.
int32_t RSound::openMade(audioObject* made) {
    if (!made) {
        const int32_t error = audioLastError();
        return error ? error : 1;
    }
    if (const int32_t status = audioObjOpen(made, kvdDefaultOutput)) {
        audioObjDispose(made);
        return status;
    }
    sound_ = made;
    loaded_ = 1;
    const int step = vdMasterVolumeStep();
    // Only the master volume is set here; Play sends the sound's own volume combined with it.
    if (step >= 1 && step <= 32) audioObjSetVolume(sound_, vdVolumeTable(step));
    return 0;
}

int32_t RSound::Load() {
    if (loaded_ || !hasSource()) {
        const int32_t error = audioLastError();
        return error ? error : 1;
    }
    audioObject* made = readAhead_ && resIsValid(resource_)
                            ? NewObjectFromResource(resource_, readAhead_)
                            : (block_ ? NewObjectFromMemory(block_) : nullptr);
    return openMade(made);
}

int32_t RSound::LoadFromMemory(memObject* block, bool takeOwnership) {
    // Handing in the block already held must not free it, since it is about to be used again.
    if (block != block_) freeBlock();
    block_ = block;
    ownsBlock_ = block && takeOwnership;
    if (!block) return 1;
    return openMade(NewObjectFromMemory(block));
}

int32_t RSound::LoadFromMemory(const void* container, uint32_t size) {
    // The old sound and its owned block are gone before the copy is made, so the container must
    // not point into that block.
    Unload();
    freeBlock();
    if (!container || size == 0) return -1;
    memObject* copy = nullptr;
    if (NewHandleFromData(&copy, container, size) != 0 || !copy) return -1;
    // Locked for as long as the sound owns it; the matching unlock is in freeBlock.
    memLockHandle(copy);
    return LoadFromMemory(copy, true) == 0 ? 0 : -1;
}

void RSound::Unload() {
    // Playback stops and the object is disposed before the block is freed, because the object was
    // made from that block.
    Stop();
    finished_ = 0;
    if (sound_) {
        audioObjClose(sound_);
        audioObjDispose(sound_);
        sound_ = nullptr;
    }
    // A resource's data is made again from the resource; a block handed
    // over stays the sound's until it is replaced.
    if (resIsValid(resource_)) freeBlock();
    loaded_ = 0;
}

int32_t RSound::playVolume() const {
    const int step = vdMasterVolumeStep();
    if (step < 1 || step > 32) return volume_;
    // Both factors are 16.16, so the product needs 64 bits: 0x10000 times 0x10000 no longer fits
    // in 32. A volume of 0x8000 with a table value of 0x8000 gives 0x4000. For a step outside 1 to
    // 32 the stored volume is used alone.
    return int32_t((int64_t(volume_) * vdVolumeTable(step)) >> 16);
}

int32_t RSound::Play(int16_t playOnce) {
    if (!loaded_ && resIsValid(resource_) && !readAhead_ && !block_) {
        // Unloaded since: the data is read from the resource again.
        const resObject resource = resource_;
        // Unload freed the copied data and Load does not fetch it again. SetResourceRef copies it
        // only while no resource is set, so the reference is cleared first.
        resource_ = resObject{};
        if (const int32_t status = SetResourceRef(resource, 0)) {
            finished_ = 1;
            return status;
        }
    }
    const int32_t loadStatus = loaded_ ? 0 : Load();
    if (!loaded_) {
        finished_ = 1;
        return loadStatus;
    }
    audioObjSetVolume(sound_, playVolume());
    // Ended, its end not yet handed to the owner: played again.
    if (playing_ && finished_) playing_ = 0;
    if (playing_ || paused_) {
        if (paused_) Resume();
        return 0;
    }
    audioObjSetPosition(sound_, 0);
    if (playOnce) audioObjReleaseLoop(sound_);
    // Raised before the start, so an end still queued from an earlier one no longer matches: an
    // end posted with serial 5 is dropped once the serial is 6.
    token_->serial.fetch_add(1);
    const int32_t status = audioObjPlay(sound_, &RSound::Ended, this);
    if (status != 0) {
        finished_ = 1;
        return status;
    }
    finished_ = 0;
    playing_ = 1;
    return 0;
}

int32_t RSound::Play() {
    // Without the stop, Play(1) would let a playing sound go on, or resume a paused one where it
    // was.
    Stop();
    return Play(1);
}

// The engine's thread: the sound object does not call once Stop or Unload
// have returned, so the sound is still there; its end is posted on.
void RSound::Ended(audioObject*, const audioEvent& event, void* value) {
    if (event.kind != 1 || !value) return;
    auto* sound = static_cast<RSound*>(value);
    sound->finished_ = 1;
    auto posted = std::make_shared<PostedEnd>();
    posted->token = sound->token_;
    posted->serial = sound->token_->serial.load();
    RMessage m(kSoundEndedMessage, posted.get(), 0);
    // The message carries a raw pointer to the posted end, and this shared reference keeps that
    // end alive until the message is handled.
    m.owned = posted;
    m.target = &endListener();
    wkMessageQueue::Global().Post(m);
}

namespace {
void EndListener::ListenToMessage(RMessage& message, int) {
    if (message.messageId != kSoundEndedMessage || !message.data) return;
    const auto& posted = *static_cast<const PostedEnd*>(message.data);
    // Fails once the sound has been destroyed, and the end is then dropped.
    if (std::shared_ptr<void> alive = posted.token.lock())
        RSound::DeliverEnd(alive.get(), posted.serial);
}
} // namespace

void RSound::DeliverEnd(void* token, uint32_t serial) {
    auto* t = static_cast<EndToken*>(token);
    // The playing test also drops the end of a sound that was stopped or paused while the message
    // was waiting.
    if (t->serial.load() == serial && t->sound->playing_) t->sound->OnFinished();
}

void RSound::OnFinished() {
    playing_ = 0;
    paused_ = 0;
}

int32_t RSound::Stop() {
    // A paused sound still has to be stopped in the engine, so either flag is enough.
    if (loaded_ && sound_ && (playing_ || paused_)) audioObjStop(sound_);
    playing_ = 0;
    paused_ = 0;
    return 0;
}

void RSound::Pause() {
    if (!loaded_ || !playing_) return;
    audioObjPause(sound_);
    // The two flags trade places here and in Resume, so they are never both set.
    playing_ = 0;
    paused_ = 1;
}

void RSound::Resume() {
    if (!loaded_ || !paused_) return;
    audioObjResume(sound_);
    playing_ = 1;
    paused_ = 0;
}

void RSound::SetVolume(int32_t volume16_16) {
    // Kept even while nothing is loaded, since Play sends it at the next start.
    volume_ = volume16_16;
    if (loaded_) audioObjSetVolume(sound_, playVolume());
}

void RSound::SetPitch(int32_t pitch16_16) {
    pitch_ = pitch16_16;
    if (loaded_) audioObjSetPitch(sound_, pitch16_16);
}

void RSound::SetPan(int16_t pan) {
    pan_ = std::clamp<int16_t>(pan, -256, 256);
    if (loaded_) ApplyPan();
}

void RSound::ApplyPan() {
    // The pan is passed as its 16-bit pattern without sign extension: -256 becomes 65280, and 256
    // stays 256.
    if (audioPlayer* player = audioObjGetPlayer(sound_))
        audioPlayerSetPanRatio(player, int32_t(uint16_t(pan_)));
}

void RSound::SetFade(int16_t direction) {
    // Only the levels and the step are stored; nothing is sent to the sound object. A direction of
    // 0 leaves the earlier levels in place.
    if (direction == 1) {
        fadeFirst_ = vdVolumeTable(0);
        fadeLast_ = vdVolumeTable(16);
        fadeStep_ = 0;
    } else if (direction == -1) {
        fadeFirst_ = vdVolumeTable(16);
        fadeLast_ = vdVolumeTable(0);
        fadeStep_ = 16;
    }
    fadeDirection_ = direction;
}

int32_t RSound::SetResource(int16_t id, int32_t readAhead, resArchive archive) {
    const resObject found = resFind(kType, uint16_t(id), archive);
    // Nothing has changed up to here, so an unknown id leaves the current sound as it was.
    if (!resIsValid(found)) return kErrNoResource;
    archive_ = found.archive;
    id_ = id;
    return SetResourceRef(found, readAhead);
}

int32_t RSound::SetResourceRef(resObject resource, int32_t readAhead) {
    // Reset forgets pointers without freeing them, so the old object and block must be released
    // before it. The archive is carried across because SetResource has already stored the new one.
    if (resIsValid(resource_) && !resSameHandle(resource_, resource)) {
        Unload();
        freeBlock();
        const resArchive archive = archive_;
        Reset();
        archive_ = archive;
        // Another resource is another sound: heard at full volume, centred.
        volume_ = kUnity;
        fadeFirst_ = kUnity;
        levelScale_ = 256;
        pan_ = 0;
    }
    if (!resIsValid(resource_)) {
        if (!resIsValid(resource)) return 1;
        resource_ = resource;
        if (readAhead) {
            readAhead_ = readAhead;
        } else {
            // The data is copied out, so that a resource not yet written back
            // (a sound just recorded onto the page) stays in its archive.
            const bool wasLoaded = resGetLoadedData(resource) != nullptr;
            memObject* data = resLoad(resource, false);
            if (!data || data == resBadData) return 1;
            memObject* copy = nullptr;
            const int32_t made =
                NewHandleFromData(&copy, memDerefHandle(data), memGetHandleSize(data));
            // Resource data is released only if this call loaded it; data that was already in
            // memory stays for its other users.
            if (!wasLoaded) resReleaseData(resource, false);
            if (made != 0 || !copy) return 1;
            memLockHandle(copy);
            block_ = copy;
            ownsBlock_ = true;
        }
    }
    return Load();
}

// Only forgets: no object is closed and no block freed, so callers release those first. It also
// leaves the volume at 0, which callers must set again for the sound to be heard.
void RSound::Reset() {
    block_ = nullptr;
    ownsBlock_ = false;
    resource_ = resObject{};
    readAhead_ = 0;
    sound_ = nullptr;
    loaded_ = 0;
    playing_ = 0;
    paused_ = 0;
    finished_ = 1;
    fadeDirection_ = 0;
    levelScale_ = 1;
    fadeFirst_ = fadeLast_ = 0;
    volume_ = 0;
    pitch_ = 0;
    pan_ = 0;
}

uint32_t RSound::GetDuration() const {
    return loaded_ ? audioObjGetDuration(sound_) : 0;
}

bool RSound::IsLooping() const {
    if (!loaded_) return false;
    const uint16_t state = audioObjGetState(sound_);
    // The error value is compared as a whole before the bit is tested, so an error is not mistaken
    // for a looping sound.
    return state != audioStateError && (state & audioStateLooping) != 0;
}

bool RSound::IsLoopReleased() const {
    if (!loaded_) return false;
    const uint16_t state = audioObjGetState(sound_);
    return state != audioStateError && (state & audioStateLoopReleased) != 0;
}

} // namespace Pictorion
