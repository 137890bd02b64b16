#pragma once
// What the sound channels ask of the sound layer: sound objects made from a
// sound container in memory or in an archive, opened on an output, played
// with a completion callback, stopped, closed and disposed, their volume
// and placement, and the state of the default output device. The sound
// layer sits above the media driver, so it installs its implementation
// here at start-up; tests install doubles. Without one no sound object can
// be made.

#include "archive/resArchive.h"
#include "framework/text/tString.h"

#include <cstdint>

class memObject;

struct audioObj; // a sound object of the sound layer, opaque here
struct audioPlayer;

// How a sound is placed: a mode and an optional position (a packed point).
struct vdSoundPlacement {
    int16_t mode = 0;
    int32_t position = 0;
    bool hasPosition = false;
};

// An event of a playing sound. Kind 0 carries `count` bytes of text at
// `bytes`; kind 1 says the sound has ended.
struct vdSoundLayerEvent {
    int16_t kind = 0;
    uint32_t count = 0;
    const uint8_t* bytes = nullptr;
};
constexpr int16_t kAudioEventText = 0;
constexpr int16_t kAudioEventEnded = 1;

// Called by the sound layer, on any thread, with the caller's value.
using vdSoundLayerCallback = void (*)(audioObj* sound, const vdSoundLayerEvent* event,
                                      int32_t value);

// State bits of a sound object; 0xFFFF on error.
constexpr uint16_t kAudioStateOpen = 0x1;
constexpr uint16_t kAudioStatePlaying = 0x2;
constexpr uint16_t kAudioStatePlayingAsync = 0x4;
constexpr uint16_t kAudioStatePaused = 0x8;
constexpr uint16_t kAudioStateLooping = 0x10;

// The output the sound layer chooses itself.
constexpr int16_t kAudioDefaultOutput = -1;

// Open failures that mean no usable output device.
constexpr int32_t kAudioErrNoDevice = 10700;
constexpr int32_t kAudioErrDeviceUnavailable = 10701;
constexpr int32_t kAudioErrFormat = 10702;
constexpr int32_t kAudioErrNoData = 10752;

class vdSoundLayer {
  public:
    virtual ~vdSoundLayer() = default;
    virtual audioObj* NewFromMemory(memObject* container, const vdSoundPlacement& placement) = 0;
    virtual audioObj* NewFromResource(resObject resource, int32_t buffering,
                                      const vdSoundPlacement& placement) = 0;
    virtual uint16_t GetState(audioObj* sound) = 0;
    virtual int32_t Open(audioObj* sound, int16_t output) = 0;
    virtual int32_t SetPosition(audioObj* sound, uint32_t milliseconds) = 0;
    virtual int32_t Play(audioObj* sound, vdSoundLayerCallback callback, int32_t value) = 0;
    virtual int32_t Stop(audioObj* sound) = 0;
    virtual int32_t Close(audioObj* sound) = 0;
    virtual int32_t Dispose(audioObj* sound) = 0;
    virtual int32_t SetVolume(audioObj* sound, int32_t volume16_16) = 0;
    virtual audioPlayer* GetPlayer(audioObj* sound) = 0;
    virtual int32_t PlayerSetPosition(audioPlayer* player, const int32_t* position) = 0;
    // Whether another program holds the default output exclusively, and its
    // name.
    virtual bool DeviceIsHogged() = 0;
    virtual tString DeviceHogName() = 0;
};

// Installs the sound layer (NULL: none); answers the previous one.
vdSoundLayer* vdSetSoundLayer(vdSoundLayer* layer);
vdSoundLayer* vdGetSoundLayer();
