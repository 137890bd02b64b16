// Sound channels: queueing, the service after each stage redraw, starting,
// opening, finding, stopping and releasing channels, and the events of
// playing sounds.

#include "vdriver/sound/vdSound.h"

#include "framework/events/CListener.h"
#include "framework/events/RMessage.h"
#include "framework/events/wkMessageQueue.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/graphics/InterfaceServices.h"
#include "platform/core/String.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

vdSoundDriver* gDriver = nullptr;
uint16_t gNextSerial = 0;

constexpr uint32_t kSoundEventMessage = Pictorion::fourCC("sEvt");
constexpr int32_t kIgnoreValue = 0x8000;

// Each operation refuses to run inside itself; the flag clears on return.
struct Reentry {
    explicit Reentry(bool& flag) : flag_(flag), entered_(!flag) {
        if (entered_) flag_ = true;
    }
    ~Reentry() {
        if (entered_) flag_ = false;
    }
    bool refused() const { return !entered_; }
    bool& flag_;
    bool entered_;
};
bool gInStop, gInRelease, gInFind, gInOpen, gInStart;

vdSoundChannelTable* table() {
    return gDriver ? gDriver->Channels() : nullptr;
}
bool soundOn() {
    return gDriver && gDriver->SoundOn() && table();
}
vdSoundChannel* channelAt(int i) {
    vdSoundChannelTable* t = table();
    return (t && i >= 0 && i < kvdSoundChannels) ? &t->channels[i] : nullptr;
}

void clearRecord(vdSoundChannel& c) {
    c = vdSoundChannel();
}

// The status word gets its final value and is forgotten.
void finishStatus(vdSoundChannel& c, int16_t value) {
    if (c.statusWord) *c.statusWord = value;
    c.statusWord = nullptr;
}

audioPlacement placementOf(int16_t mode, const int32_t* position) {
    audioPlacement p;
    p.mode = mode;
    if (position) {
        p.position = *position;
        p.hasPosition = true;
    }
    return p;
}

int channelHolding(uint16_t soundId) {
    vdSoundChannelTable* t = table();
    for (int i = 0; t && i < kvdSoundChannels; ++i)
        if (t->channels[i].soundId == soundId) return i;
    return -1;
}

// The event as posted: which start of which channel it belongs to, and a
// copy of its text, made before the sound layer's bytes can go away.
struct PostedEvent {
    audioObject* sound;
    int channel;
    uint16_t serial;
    int16_t kind;
    std::vector<uint8_t> text;
};

// Applies an event on the main thread, only while its channel still plays
// the start it belongs to: a stopped, released or reused channel ignores it.
void applyEvent(const PostedEvent& e) {
    vdSoundChannel* c = channelAt(e.channel);
    if (!c || c->sound != e.sound || c->playSerial != e.serial || c->state != kvdChannelPlaying)
        return;
    if (e.kind == kvdSoundEventText) {
        if (c->textBuffer && c->textCapacity) {
            const size_t n = std::min(e.text.size(), c->textCapacity - 1);
            std::memcpy(c->textBuffer, e.text.data(), n);
            c->textBuffer[n] = 0;
        }
        if (c->doneWord) *c->doneWord = 1;
    } else if (e.kind == kvdSoundEventEnded) {
        c->busy = 0;
        finishStatus(*c, int16_t(c->soundId));
        c->state = kvdChannelFinished;
    }
}

// Receives the posted events on the main thread; lives as long as the
// process, so that the sound layer's thread can always address it.
class SoundEventListener : public Pictorion::CListener {
  public:
    void ListenToMessage(Pictorion::RMessage& message, int) override {
        if (message.messageId == kSoundEventMessage && message.data)
            applyEvent(*static_cast<const PostedEvent*>(message.data));
    }
};
SoundEventListener& eventListener() {
    static SoundEventListener* listener = new SoundEventListener();
    return *listener;
}

// Runs the alert about the output device; its button.
int16_t deviceAlert(const char* key) {
    tString text;
    GetLocalizedString(text, "HardwareStrings", key);
    return VDriverRunAlert(text, kvdAudioAlertKind, 0, nullptr, 1, 1);
}

bool isOpen(audioObject* sound) {
    const uint16_t state = audioObjGetState(sound);
    return state != audioStateError && (state & audioStateOpen);
}

bool noUsableDevice(int32_t status) {
    return (status >= audioErrNoDevice && status <= audioErrNoDevice + 2) ||
           status == audioErrNoData;
}

// Opens the sound on the default output, asking the user while the device
// cannot be used: button 0 gives up, 2 quits, any other tries again. An
// alert nobody could see gives up too, rather than asking for ever.
// 0 when open; -1 when the user asked to quit; another code otherwise.
int32_t openAsking(audioObject* sound) {
    for (;;) {
        int16_t button;
        if (audioDeviceIsHogged()) {
            // The alert text names the program holding the device.
            Pictorion::RParamText hog("hog-application", plat::makeString(audioDeviceHogName()),
                                      true);
            button = deviceAlert("AudioDeviceBusy");
        } else {
            const int32_t status = audioObjOpen(sound, kvdDefaultOutput);
            if (!noUsableDevice(status)) return status;
            button = deviceAlert("NoAudioDevices");
        }
        if (button == kvdAlertQuit) {
            wkxRequestQuit();
            return -1;
        }
        if (button == kvdAlertGiveUp || button == kvdAlertNotShown) return audioErrNoDevice;
    }
}

// The volume: the 16.16 product of the channel's and the driver's levels,
// or the one of them that is set.
void applyVolume(const vdSoundChannel& c) {
    const int32_t own = vdSoundVolumeOfLevel(c.volume);
    const int32_t global = vdSoundVolumeOfLevel(gDriver->VolumeLevel());
    if (own && global)
        audioObjSetVolume(c.sound, int32_t((int64_t(own) * global) >> 16));
    else if (own || global)
        audioObjSetVolume(c.sound, own ? own : global);
}

} // namespace

vdSoundDriver* vdSetSoundDriver(vdSoundDriver* driver) {
    std::swap(gDriver, driver);
    return driver;
}
vdSoundDriver* vdGetSoundDriver() {
    return gDriver;
}

// Level 1 is 1/256; level k is k/16 for k = 2 to 32.
int32_t vdSoundVolumeOfLevel(int level) {
    if (level < 1 || level > 32) return 0;
    return level == 1 ? 0x100 : level * 0x1000;
}

int vdMasterVolumeStep() {
    return gDriver ? gDriver->VolumeLevel() : 0;
}

int16_t vdSoundPlay(uint16_t soundId, uint16_t owner, bool music, int32_t* doneWord,
                    uint8_t* textBuffer, size_t textCapacity, int16_t* statusWord,
                    int16_t placementMode, const int32_t* position) {
    if (!soundOn()) return 1;
    vdSoundChannelTable* t = table();
    int chosen = channelHolding(soundId);
    if (chosen >= 0) {
        vdSoundStopChannel(chosen);
    } else {
        for (int i = 0; i < kvdSoundChannels && chosen < 0; ++i)
            if (t->channels[i].state == kvdChannelFree) chosen = i;
        // A free channel may still hold another sound's object and
        // resource; they must not play for this id.
        if (chosen >= 0 && (t->channels[chosen].sound || t->channels[chosen].soundId))
            vdSoundReleaseChannel(chosen);
        if (chosen < 0) {
            for (int i = 0; i < kvdSoundChannels; ++i) {
                const vdSoundChannel& c = t->channels[i];
                if (c.state == kvdChannelOpened &&
                    (chosen < 0 || c.startTime < t->channels[chosen].startTime))
                    chosen = i;
            }
            if (chosen < 0) return 1;
            vdSoundReleaseChannel(chosen);
        }
    }
    vdSoundChannel& c = t->channels[chosen];
    c.state = kvdChannelQueued;
    c.owner = owner ? owner : 1;
    c.reserved = 0;
    c.soundId = soundId;
    c.type = music ? kvdMusicType : kvdSoundType;
    c.startTime = 0;
    c.statusWord = statusWord;
    c.doneWord = doneWord;
    c.textBuffer = textBuffer;
    c.textCapacity = textBuffer ? textCapacity : 0;
    c.placement = placementOf(placementMode, position);
    return 0;
}

void vdSoundStopAll() {
    for (int i = 0; i < kvdSoundChannels; ++i)
        vdSoundReleaseChannel(i);
}

void vdSoundStopById(uint16_t soundId) {
    if (!soundOn()) return;
    const int i = channelHolding(soundId);
    if (i >= 0) vdSoundReleaseChannel(i);
}

void vdSoundStopOwner(uint16_t owner) {
    if (!soundOn()) return;
    vdSoundChannelTable* t = table();
    for (int i = 0; i < kvdSoundChannels; ++i)
        if (owner == 0 || (t->channels[i].owner & ~kvdSecondVoice) == owner)
            vdSoundReleaseChannel(i);
}

void vdSoundStopChannel(int channel) {
    Reentry guard(gInStop);
    vdSoundChannel* c = channelAt(channel);
    if (guard.refused() || !c) return;
    c->state = kvdChannelFree;
    c->owner = 0;
    c->busy = 0;
    finishStatus(*c, 1);
    if (c->sound && audioObjGetState(c->sound) != audioStateError &&
        (audioObjGetState(c->sound) & audioStatePlaying))
        audioObjStop(c->sound);
}

void vdSoundReleaseChannel(int channel) {
    Reentry guard(gInRelease);
    vdSoundChannel* c = channelAt(channel);
    if (guard.refused() || !c) return;
    finishStatus(*c, 1);
    if (c->sound) {
        vdSoundStopChannel(channel);
        if (isOpen(c->sound)) audioObjClose(c->sound);
        audioObjDispose(c->sound);
    }
    if (!c->streamed) gDriver->ReleaseResource(&c->resource);
    clearRecord(*c);
}

int vdSoundFindChannel() {
    Reentry guard(gInFind);
    vdSoundChannelTable* t = table();
    if (guard.refused() || !t) return -1;
    for (int i = 0; i < kvdSoundChannels; ++i) {
        if (t->channels[i].soundId == 0) {
            clearRecord(t->channels[i]);
            return i;
        }
    }
    int oldest = -1;
    for (int i = 0; i < kvdSoundChannels; ++i) {
        const vdSoundChannel& c = t->channels[i];
        if (!c.busy && (oldest < 0 || c.startTime < t->channels[oldest].startTime)) oldest = i;
    }
    if (oldest >= 0) vdSoundReleaseChannel(oldest);
    return oldest;
}

int vdSoundOpenChannel(uint16_t soundId, uint32_t type, uint8_t volume, int16_t placementMode,
                       const int32_t* position) {
    Reentry guard(gInOpen);
    if (guard.refused() || !soundOn()) return -1;
    int i = channelHolding(soundId);
    if (i < 0) i = vdSoundFindChannel();
    if (i < 0) return -1;
    vdSoundChannel& c = table()->channels[i];
    if (volume) c.volume = volume;
    c.soundId = soundId;
    c.type = type;
    c.startTime = gDriver->StageClock();
    c.placement = placementOf(placementMode, position);

    if (!gDriver->ResourceValid(c.resource) && !gDriver->FindResource(&c.resource, type, soundId)) {
        clearRecord(c);
        return -1;
    }
    if (c.sound) {
        audioPlayerSetPosition(audioObjGetPlayer(c.sound), position);
    } else {
        if (gDriver->ResourceSize(c.resource) < kvdStreamedSoundSize) {
            memObject* data = gDriver->ResourceData(c.resource);
            c.sound = data ? audioObjNewFromMemory(data, placementMode, position) : nullptr;
            c.streamed = 0;
        } else {
            c.streamed = 1;
            c.sound =
                audioObjNewFromResource(c.resource, kvdStreamBuffering, placementMode, position);
        }
        if (!c.sound) {
            clearRecord(c);
            return -1;
        }
    }
    if (!isOpen(c.sound)) {
        const int32_t status = openAsking(c.sound);
        if (status) {
            // The record is dropped; its sound object goes with it.
            audioObjDispose(c.sound);
            gDriver->ReleaseResource(&c.resource);
            clearRecord(c);
            return -1;
        }
    }
    c.state = kvdChannelOpened;
    applyVolume(c);
    return i;
}

int vdSoundStart(uint16_t soundId, uint32_t type, uint16_t owner, int16_t placementMode,
                 const int32_t* position) {
    Reentry guard(gInStart);
    if (guard.refused() || !table() || !gDriver || gDriver->UpdatesFrozen()) return 0;
    // A request whose sound cannot be opened is dropped with its record;
    // whoever waits on its status word hears that it failed to start.
    vdSoundChannel* request = channelAt(channelHolding(soundId));
    int16_t* const requestStatus = request ? request->statusWord : nullptr;
    const int i = vdSoundOpenChannel(soundId, type, 0, placementMode, position);
    if (i < 0) {
        if (requestStatus && request->soundId != soundId) *requestStatus = 1;
        return 0;
    }
    vdSoundChannel& c = table()->channels[i];
    c.owner = owner;
    const uint16_t serial = uint16_t(++gNextSerial & 0x7FFF);
    const int32_t value = int32_t(uint32_t(serial) << 16 | uint32_t(i));
    if (isOpen(c.sound) && audioObjSetPosition(c.sound, 0) == 0 &&
        audioObjPlay(c.sound, vdSoundEvent, reinterpret_cast<void*>(uintptr_t(value))) == 0) {
        c.playSerial = serial;
        c.startTime = gDriver->StageClock();
        c.busy = 1;
        if (c.statusWord) *c.statusWord = 0;
        if (c.doneWord) *c.doneWord = 0;
        if (c.textBuffer) std::memset(c.textBuffer, 0, std::min<size_t>(4, c.textCapacity));
        c.state = kvdChannelPlaying;
        return 1;
    }
    c.busy = 0;
    if (c.statusWord) *c.statusWord = 1;
    return 0;
}

void vdSoundService() {
    if (!soundOn()) return;
    vdSoundChannelTable* t = table();
    auto queued = [&](int i) { return t->channels[i].state == kvdChannelQueued; };
    bool any = false;
    for (int i = 0; i < kvdSoundChannels; ++i)
        any = any || queued(i);
    if (!any) return;

    for (int i = 0; i < kvdSoundChannels; ++i)
        if (t->channels[i].state == kvdChannelFinished) vdSoundReleaseChannel(i);
    std::vector<uint16_t> owners;
    for (int i = 0; i < kvdSoundChannels; ++i)
        if (queued(i) &&
            std::find(owners.begin(), owners.end(), t->channels[i].owner) == owners.end())
            owners.push_back(t->channels[i].owner);
    for (uint16_t owner : owners) {
        for (int i = 0; i < kvdSoundChannels; ++i) {
            const vdSoundChannel& c = t->channels[i];
            if (c.owner == owner && c.state == kvdChannelPlaying && c.busy)
                vdSoundReleaseChannel(i);
        }
        for (int i = 0; i < kvdSoundChannels; ++i) {
            const vdSoundChannel c = t->channels[i];
            if (c.owner != owner || c.state != kvdChannelQueued) continue;
            const int32_t* position = c.placement.hasPosition ? &c.placement.position : nullptr;
            if (vdSoundStart(c.soundId, c.type, owner, c.placement.mode, position) &&
                c.type == kvdMusicType)
                gDriver->SetMusicStarted(true);
        }
    }
}

void vdSoundResetBookkeeping() {
    if (soundOn()) gDriver->SetMusicStarted(false);
}

// Any thread: the event is only posted, with its own copy of the text.
void vdSoundEvent(audioObject* sound, const audioEvent& event, void* callerValue) {
    const uint32_t value = uint32_t(uintptr_t(callerValue));
    if (value & kIgnoreValue) return;
    auto posted = std::make_shared<PostedEvent>();
    posted->sound = sound;
    posted->channel = int(value & 0xFF);
    posted->serial = uint16_t(value >> 16);
    posted->kind = event.kind;
    if (event.kind == kvdSoundEventText && event.bytes) {
        const auto* bytes = static_cast<const uint8_t*>(event.bytes);
        posted->text.assign(bytes, bytes + std::min<size_t>(event.byteCount, kvdSoundTextMax));
    }
    Pictorion::RMessage m(kSoundEventMessage, posted.get(), 0);
    m.owned = posted;
    m.target = &eventListener();
    Pictorion::wkMessageQueue::Global().Post(m);
}
