#pragma once
// Sound channels of the media driver: sixteen channels, each binding one
// sound resource ('tWAV' sounds, 'tMID' music) to a sound object of the
// sound layer. vdSoundPlay queues a request; vdSoundService, run after
// every stage redraw, starts the queued sounds so that they begin in step
// with the frame that asked for them. Every channel belongs to an owner
// (usually a stage object's id; bit 0x8000 marks its second voice), and an
// owner's new sound stops the one it is playing.
//
// Events of playing sounds come from the sound layer's thread; they are
// posted to the message queue and applied to their channel on the main
// thread, only while the channel still plays that sound.

#include "vdriver/audioObj.h"
#include "vdriver/vdChannelService.h"

#include "archive/resArchive.h"

#include <cstddef>
#include <cstdint>

constexpr int kvdSoundChannels = 16;
constexpr uint32_t kvdSoundType = 0x74574156; // 'tWAV'
constexpr uint32_t kvdMusicType = 0x744D4944; // 'tMID'
// Sounds of this many bytes and more play straight from the archive file.
constexpr uint32_t kvdStreamedSoundSize = 0x6000;
constexpr int32_t kvdStreamBuffering = 2000;
// The alert kind of the audio device alerts and its buttons.
constexpr int16_t kvdAudioAlertKind = 4105;
constexpr int16_t kvdAlertGiveUp = 0;
constexpr int16_t kvdAlertQuit = 2;
constexpr int16_t kvdAlertTryAgain = 8;
// What an alert that could not be shown at all answers (its cancel).
constexpr int16_t kvdAlertNotShown = 1;
// The longest text an event copies, whatever the buffer holds.
constexpr size_t kvdSoundTextMax = 1024;

enum vdChannelState : uint16_t {
    kvdChannelFree = 0,
    kvdChannelQueued = 1,
    kvdChannelPlaying = 2,
    kvdChannelFinished = 3,
    kvdChannelOpened = 4,
};

struct vdSoundChannel {
    uint16_t state = kvdChannelFree;
    uint16_t owner = 0; // never 0 while queued
    uint16_t reserved = 0;
    uint16_t soundId = 0; // kept after a stop, so the same sound finds its channel
    uint32_t type = 0;
    resObject resource;
    audioObject* sound = nullptr;
    uint32_t startTime = 0; // stage clock when opened or started; the oldest is reused first
    uint8_t busy = 0;       // playing with a completion callback
    uint8_t volume = 0;     // level 1-32; 0 none
    uint16_t streamed = 0;  // plays from the archive file
    int16_t* statusWord =
        nullptr; // 0 at the start; the sound id at the end, 1 when stopped or failed
    int32_t* doneWord = nullptr;   // 0 at the start, 1 when a text event arrives
    uint8_t* textBuffer = nullptr; // text events, ended by 0
    size_t textCapacity = 0;       // bytes the text buffer holds
    audioPlacement placement;
    uint16_t playSerial = 0; // which start the channel's events belong to
};

// The sixteen channels, held by the driver state.
struct vdSoundChannelTable {
    vdSoundChannel channels[kvdSoundChannels];
};

// What the channels need of the media driver's state: its flags, volume
// level, stage clock and channel table, and its resource cache functions.
class vdSoundDriver {
  public:
    virtual ~vdSoundDriver() = default;
    virtual bool SoundOn() const = 0;
    virtual bool UpdatesFrozen() const = 0;
    virtual uint16_t VolumeLevel() const = 0; // 1-32, 0 none
    virtual uint32_t StageClock() const = 0;
    virtual void SetMusicStarted(bool on) = 0;
    virtual vdSoundChannelTable* Channels() = 0;
    // Looks the resource up into the cache without loading it (the
    // driver's fetch with noLoad); whether the cache then holds a valid one.
    virtual bool FindResource(resObject* cache, uint32_t type, uint16_t id) = 0;
    virtual bool ResourceValid(const resObject& resource) = 0;
    virtual uint32_t ResourceSize(const resObject& resource) = 0;
    // The resource's data, loaded (unlocked) when needed; NULL on failure.
    virtual memObject* ResourceData(const resObject& resource) = 0;
    // Unlocks and releases the loaded data; the cache becomes the null handle.
    virtual void ReleaseResource(resObject* cache) = 0;
};

// The driver state while it exists (NULL: none); answers the previous one.
vdSoundDriver* vdSetSoundDriver(vdSoundDriver* driver);
vdSoundDriver* vdGetSoundDriver();

// 0 when queued; 1 without a driver, with sound off or without a channel.
// The text buffer receives at most textCapacity bytes, its ending 0
// included.
int16_t vdSoundPlay(uint16_t soundId, uint16_t owner, bool music, int32_t* doneWord,
                    uint8_t* textBuffer, size_t textCapacity, int16_t* statusWord,
                    int16_t placementMode, const int32_t* position);
void vdSoundStopAll();
void vdSoundStopById(uint16_t soundId);
// 0 stops everybody's sounds.
void vdSoundStopOwner(uint16_t owner);
void vdSoundStopChannel(int channel);
void vdSoundReleaseChannel(int channel);
int vdSoundFindChannel();
int vdSoundOpenChannel(uint16_t soundId, uint32_t type, uint8_t volume, int16_t placementMode,
                       const int32_t* position);
int vdSoundStart(uint16_t soundId, uint32_t type, uint16_t owner, int16_t placementMode,
                 const int32_t* position);
void vdSoundService();
void vdSoundResetBookkeeping();
// The completion callback handed to the sound layer; any thread.
// The caller's value holds the channel index (low byte) and the start's
// serial (high half); bit 0x8000 marks an event to ignore.
void vdSoundEvent(audioObject* sound, const audioEvent& event, void* value);

constexpr int16_t kvdSoundEventText = 0;
constexpr int16_t kvdSoundEventEnded = 1;
constexpr int32_t kvdDefaultOutput = -1;

// The 16.16 volume of a level 1-32 (level 16 is 1.0); 0 outside.
int32_t vdSoundVolumeOfLevel(int level);
// The same as the driver's volume table: entry 0 is 0, 16 is 1.0, 32 2.0.
inline int32_t vdVolumeTable(int entry) {
    return vdSoundVolumeOfLevel(entry);
}
// The driver's master volume step (its VolumeLevel, 1-32); 0 without one.
int vdMasterVolumeStep();
