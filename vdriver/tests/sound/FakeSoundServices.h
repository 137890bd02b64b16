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

// A sound object of the fake layer.
struct audioObj {
    uint16_t id = 0; // the resource it was made from
    bool fromResource = false;
    int32_t buffering = 0;
    uint16_t state = 0;
    int32_t volume = -1; // -1: never set
    std::vector<int32_t> positions;
    vdSoundLayerCallback callback = nullptr;
    int32_t value = 0;
    bool disposed = false;
};

class FakeSoundLayer : public vdSoundLayer {
  public:
    FakeSoundLayer() { previous_ = vdSetSoundLayer(this); }
    ~FakeSoundLayer() override { vdSetSoundLayer(previous_); }

    audioObj* make(uint16_t id, bool fromResource) {
        sounds.push_back(std::make_unique<audioObj>());
        audioObj* s = sounds.back().get();
        s->id = id;
        s->fromResource = fromResource;
        return s;
    }
    audioObj* NewFromMemory(memObject* container, const vdSoundPlacement&) override {
        log.push_back("memory");
        auto it = dataIds.find(container);
        return make(it == dataIds.end() ? 0 : it->second, false);
    }
    audioObj* NewFromResource(resObject resource, int32_t buffering,
                              const vdSoundPlacement&) override {
        log.push_back("resource");
        audioObj* s = make(resource.index, true);
        s->buffering = buffering;
        return s;
    }
    uint16_t GetState(audioObj* s) override { return s->state; }
    int32_t Open(audioObj* s, int16_t) override {
        log.push_back("open");
        const int32_t r = openResults.empty() ? 0 : openResults.front();
        if (!openResults.empty()) openResults.erase(openResults.begin());
        if (r == 0) s->state |= kAudioStateOpen;
        return r;
    }
    int32_t SetPosition(audioObj* s, uint32_t ms) override {
        s->positions.push_back(int32_t(ms));
        return 0;
    }
    int32_t Play(audioObj* s, vdSoundLayerCallback callback, int32_t value) override {
        log.push_back("play " + std::to_string(s->id));
        if (playResult) return playResult;
        s->callback = callback;
        s->value = value;
        s->state |= kAudioStatePlayingAsync;
        return 0;
    }
    int32_t Stop(audioObj* s) override {
        log.push_back("stop " + std::to_string(s->id));
        s->state &= uint16_t(~(kAudioStatePlaying | kAudioStatePlayingAsync));
        if (onStop) onStop(s);
        return 0;
    }
    int32_t Close(audioObj* s) override {
        s->state &= uint16_t(~kAudioStateOpen);
        return 0;
    }
    int32_t Dispose(audioObj* s) override {
        log.push_back("dispose " + std::to_string(s->id));
        s->disposed = true;
        return 0;
    }
    int32_t SetVolume(audioObj* s, int32_t v) override {
        s->volume = v;
        return 0;
    }
    audioPlayer* GetPlayer(audioObj* s) override { return reinterpret_cast<audioPlayer*>(s); }
    int32_t PlayerSetPosition(audioPlayer* p, const int32_t* position) override {
        reinterpret_cast<audioObj*>(p)->positions.push_back(position ? *position : -1);
        return 0;
    }
    bool DeviceIsHogged() override { return hogged; }
    tString DeviceHogName() override { return tString("Tuner", 0); }

    // Sends the sound's callback an event, as the layer's thread would.
    void send(audioObj* s, int16_t kind, const std::string& text = {}) {
        vdSoundLayerEvent e;
        e.kind = kind;
        e.count = uint32_t(text.size());
        e.bytes = reinterpret_cast<const uint8_t*>(text.data());
        s->callback(s, &e, s->value);
    }

    std::vector<std::unique_ptr<audioObj>> sounds;
    std::vector<std::string> log;
    std::vector<int32_t> openResults;
    int32_t playResult = 0;
    bool hogged = false;
    std::function<void(audioObj*)> onStop;
    std::map<memObject*, uint16_t> dataIds;

  private:
    vdSoundLayer* previous_;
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
        if (!resources.count(id)) return false;
        cache->index = id;
        return true;
    }
    bool ResourceValid(const resObject& r) override { return r.index != 0; }
    uint32_t ResourceSize(const resObject& r) override { return resources.at(r.index).size; }
    memObject* ResourceData(const resObject& r) override { return resources.at(r.index).data; }
    void ReleaseResource(resObject* cache) override {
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
