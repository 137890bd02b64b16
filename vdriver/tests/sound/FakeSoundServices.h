/*
 * Lets the sound channels run without audio hardware or a real resource file. The layer and the
 * driver each install themselves on construction and put the previous instance back on
 * destruction, so they serve only while alive. The driver writes the id of an added sound into the
 * layer's map, which is how a sound made from memory gets its id in the log. Tests steer outcomes
 * through public fields, then read the log and the recorded objects.
 */
#pragma once
// Doubles for the sound channels' tests: a media driver state with its
// flags, clock and a table of sound resources, and a sound layer whose
// objects record what is done to them.

#include "vdriver/sound/vdSound.h"

#include "framework/memory/memory.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vdsoundtest {

// A sound object of the fake layer, handed out as an audioObject pointer.
struct FakeSound {
    uint16_t id = 0; // the resource it was made from
    bool fromResource = false;
    memObject* container = nullptr; // what a sound from memory was made from
    int32_t buffering = 0;
    uint16_t state = 0;
    int32_t volume = -1; // -1: never set
    std::vector<int32_t> positions;
    audioCompletion callback = nullptr;
    void* value = nullptr;
    bool disposed = false;
};

// The cast only undoes the one in make, so it holds for pointers this layer handed out and no
// others.
inline FakeSound* fake(audioObject* sound) {
    return reinterpret_cast<FakeSound*>(sound);
}

class FakeSoundLayer : public AudioObjectServices {
  public:
    FakeSoundLayer() { previous_ = audioSetServices(this); }
    ~FakeSoundLayer() override { audioSetServices(previous_); }

    audioObject* make(uint16_t id, bool fromResource) {
        // Each object has its own allocation, so pointers handed out stay valid when the vector
        // grows.
        sounds.push_back(std::make_unique<FakeSound>());
        FakeSound* s = sounds.back().get();
        s->id = id;
        s->fromResource = fromResource;
        return reinterpret_cast<audioObject*>(s);
    }
    audioObject* newFromMemory(memObject* container, int16_t, const int32_t*) override {
        log.push_back("memory");
        auto it = dataIds.find(container);
        // A container that no addSound registered gets id 0, and the log then reads "play 0".
        audioObject* s = make(it == dataIds.end() ? 0 : it->second, false);
        fake(s)->container = container;
        return s;
    }
    audioObject* newFromResource(resObject resource, int32_t buffering, int16_t,
                                 const int32_t*) override {
        log.push_back("resource");
        audioObject* s = make(resource.index, true);
        fake(s)->buffering = buffering;
        return s;
    }
    uint16_t getState(audioObject* s) override { return fake(s)->state; }
    int32_t open(audioObject* s, int32_t) override {
        log.push_back("open");
        // Results are used up from the front: with {5, 0} the first open returns 5 and leaves the
        // sound closed, the second succeeds, and later ones return 0 from the empty list.
        const int32_t r = openResults.empty() ? 0 : openResults.front();
        if (!openResults.empty()) openResults.erase(openResults.begin());
        if (r == 0) fake(s)->state |= audioStateOpen;
        return r;
    }
    int32_t setPosition(audioObject* s, uint32_t ms) override {
        fake(s)->positions.push_back(int32_t(ms));
        return 0;
    }
    int32_t play(audioObject* s, audioCompletion callback, void* value) override {
        log.push_back("play " + std::to_string(fake(s)->id));
        // A refused play is already in the log but stores no callback and does not set the playing
        // bit.
        if (playResult) return playResult;
        fake(s)->callback = callback;
        fake(s)->value = value;
        fake(s)->state |= audioStatePlaying;
        return 0;
    }
    int32_t stop(audioObject* s) override {
        log.push_back("stop " + std::to_string(fake(s)->id));
        fake(s)->state &= uint16_t(~audioStatePlaying);
        // The hook runs after the playing bit is cleared, so it sees the sound as stopped.
        if (onStop) onStop(s);
        return 0;
    }
    int32_t close(audioObject* s) override {
        fake(s)->state &= uint16_t(~audioStateOpen);
        return 0;
    }
    int32_t dispose(audioObject* s) override {
        log.push_back("dispose " + std::to_string(fake(s)->id));
        // Only marked: the object stays in sounds until the layer is destroyed, so a test can
        // still inspect it after disposal.
        fake(s)->disposed = true;
        return 0;
    }
    void setVolume(audioObject* s, int32_t v) override { fake(s)->volume = v; }
    // Player and sound are the same pointer, so positions set through either land in one list.
    audioPlayer* getPlayer(audioObject* s) override { return reinterpret_cast<audioPlayer*>(s); }
    int32_t playerSetPosition(audioPlayer* p, const int32_t* position) override {
        // A null position is recorded as -1.
        fake(reinterpret_cast<audioObject*>(p))->positions.push_back(position ? *position : -1);
        return 0;
    }
    bool deviceIsHogged() override { return hogged; }
    const char* deviceHogName() override { return "Tuner"; }

    // Sends the sound's callback an event, as the layer's thread would.
    void send(audioObject* s, int16_t kind, const std::string& text = {}) {
        // The callback is the one stored by an accepted play, so play has to come first. The
        // event's bytes point into text and hold only for the length of the call.
        audioEvent e;
        e.kind = kind;
        e.byteCount = uint32_t(text.size());
        e.bytes = text.data();
        fake(s)->callback(s, e, fake(s)->value);
    }

    std::vector<std::unique_ptr<FakeSound>> sounds;
    std::vector<std::string> log;
    std::vector<int32_t> openResults;
    int32_t playResult = 0;
    bool hogged = false;
    std::function<void(audioObject*)> onStop;
    std::map<memObject*, uint16_t> dataIds;

  private:
    AudioObjectServices* previous_;
};

class FakeSoundDriver : public vdSoundDriver {
  public:
    explicit FakeSoundDriver(FakeSoundLayer& layer) : layer_(layer) {
        previous_ = vdSetSoundDriver(this);
    }
    ~FakeSoundDriver() override {
        vdSetSoundDriver(previous_);
        for (auto& [id, r] : resources)
            memFreeHandle(r.data);
    }
    // A 'tWAV' or 'tMID' resource of the size.
    void addSound(uint16_t id, uint32_t size) {
        Resource& r = resources[id];
        // This size is only what ResourceSize reports; the handle is 16 bytes whatever it says, so
        // a large sound costs no memory.
        r.size = size;
        r.data = memAllocHandle(16);
        layer_.dataIds[r.data] = id;
    }

    bool SoundOn() const override { return soundOn; }
    bool UpdatesFrozen() const override { return frozen; }
    uint16_t VolumeLevel() const override { return volumeLevel; }
    uint32_t StageClock() const override { return clock; }
    void SetMusicStarted(bool on) override { musicStarted = on; }
    vdSoundChannelTable* Channels() override { return hasTable ? &table : nullptr; }
    bool FindResource(resObject* cache, uint32_t, uint16_t id) override {
        // The type is ignored and the id itself becomes the index. As index 0 means no resource,
        // sounds need ids from 1 up.
        if (!resources.count(id)) return false;
        cache->index = id;
        return true;
    }
    bool ResourceValid(const resObject& r) override { return r.index != 0; }
    uint32_t ResourceSize(const resObject& r) override { return resources.at(r.index).size; }
    memObject* ResourceData(const resObject& r) override { return resources.at(r.index).data; }
    void ReleaseResource(resObject* cache) override {
        // Clearing the index afterwards makes a second release of the same cache record nothing.
        if (cache->index) released.push_back(cache->index);
        cache->index = 0;
    }

    vdSoundChannel& channel(int i) { return table.channels[i]; }

    struct Resource {
        uint32_t size = 0;
        memObject* data = nullptr;
    };
    std::map<uint16_t, Resource> resources;
    std::vector<uint16_t> released;
    vdSoundChannelTable table;
    bool hasTable = true;
    bool soundOn = true;
    bool frozen = false;
    uint16_t volumeLevel = 0;
    uint32_t clock = 0;
    bool musicStarted = false;

  private:
    FakeSoundLayer& layer_;
    vdSoundDriver* previous_;
};

} // namespace vdsoundtest
