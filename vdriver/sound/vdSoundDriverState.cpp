/*
 * Joins the sound channels to the media driver through two adapters: one answers the channels'
 * questions from the global driver state, the other forwards the driver's calls to the vdSound
 * functions. They meet in the channel table, which the service creates and deletes and the driver
 * adapter hands out. While no state exists, the flag, level, clock and table queries answer false,
 * 0 or NULL.
 */
#include "vdriver/sound/vdSoundDriverState.h"

#include "vdriver/vdCore.h"

namespace {

class StateSoundDriver : public vdSoundDriver {
  public:
    bool SoundOn() const override { return vdGetState() && vdGetState()->soundOn; }
    bool UpdatesFrozen() const override { return vdGetState() && vdGetState()->updatesFrozen; }
    uint16_t VolumeLevel() const override { return vdGetState() ? vdGetState()->volumeLevel : 0; }
    uint32_t StageClock() const override { return vdGetState() ? vdGetState()->stageClock : 0; }
    void SetMusicStarted(bool on) override {
        if (vdGetState()) vdGetState()->musicStarted = on;
    }
    vdSoundChannelTable* Channels() override {
        return vdGetState() ? static_cast<vdSoundChannelTable*>(vdGetState()->channels) : nullptr;
    }
    bool FindResource(resObject* cache, uint32_t type, uint16_t id) override {
        vdResFetch(cache, type, int16_t(id), 0, true);
        return resIsValid(*cache);
    }
    bool ResourceValid(const resObject& resource) override { return resIsValid(resource); }
    uint32_t ResourceSize(const resObject& resource) override { return resGetSize(resource); }
    memObject* ResourceData(const resObject& resource) override { return vdResLoad(resource); }
    void ReleaseResource(resObject* cache) override { vdResRelease(cache); }
};

class SoundChannelService : public vdChannelService {
  public:
    void createChannels(vdState& state) override {
        if (!state.channels) state.channels = new vdSoundChannelTable();
    }
    // Sounds are stopped while their table still exists. The pointer is then cleared, so
    // Channels() answers NULL and createChannels can build a new table.
    void destroyChannels(vdState& state) override {
        vdSoundStopAll();
        delete static_cast<vdSoundChannelTable*>(state.channels);
        state.channels = nullptr;
    }
    void resetChannels(vdState&) override { vdSoundResetBookkeeping(); }
    void service(vdState&) override { vdSoundService(); }
    void stopAll(vdState&) override { vdSoundStopAll(); }
    // The cast keeps the bits: owner -32767 becomes 0x8001, so the second-voice bit survives.
    // Owner 0 stops everybody.
    void stopOwner(vdState&, int16_t owner) override { vdSoundStopOwner(uint16_t(owner)); }
    bool play(vdState&, int16_t soundId, int16_t owner, const audioPlacement& placement,
              int16_t* done) override {
        // Points into the caller's placement; NULL tells a missing position from a position of 0.
        const int32_t* position = placement.hasPosition ? &placement.position : nullptr;
        return vdSoundPlay(uint16_t(soundId), uint16_t(owner), false, nullptr, nullptr, 0, done,
                           placement.mode, position) == 0;
    }
};

StateSoundDriver gDriver;
SoundChannelService gService;
vdSoundDriver* gPreviousDriver = nullptr;
vdChannelService* gPreviousService = nullptr;

} // namespace

// One previous pair is remembered, so each install is to be undone by a remove before the next.
void vdInstallSoundChannels() {
    gPreviousDriver = vdSetSoundDriver(&gDriver);
    gPreviousService = vdSetChannelService(&gService);
}

void vdRemoveSoundChannels() {
    vdSetSoundDriver(gPreviousDriver);
    vdSetChannelService(gPreviousService);
}
