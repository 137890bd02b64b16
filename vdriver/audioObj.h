#pragma once
// What the media driver needs of the sound layer: sound objects made from a
// sound container in memory or in an archive, opened on an output, played
// with a completion callback, stopped, closed and freed, and the placement
// record that says where a sound sits. The sound layer installs its
// services at start-up; tests install a fake. Until then every sound is
// refused.

#include "archive/resArchive.h"

#include <cstdint>

class memObject;
class fileSpec;

// Where a sound is placed: a mode and an optional position (packed point).
struct audioPlacement {
    int16_t mode = 0;
    int32_t position = 0;
    bool hasPosition = false;
};
// Mode 0, position 0, no position.
void audioPlacementInit(audioPlacement* placement);

// Opaque handles: a sound object of the sound layer (its audioObj) and a
// player it plays through.
struct audioObject;
struct audioPlayer;

// The completion callback's event: kind 1 means the sound has ended; for
// kind 0 a byte count and an address.
struct audioEvent {
    int16_t kind = 0;
    uint32_t byteCount = 0;
    const void* bytes = nullptr;
};
using audioCompletion = void (*)(audioObject* sound, const audioEvent& event, void* value);

// State bits of audioObjGetState.
constexpr uint16_t audioStateOpen = 0x1;
constexpr uint16_t audioStatePaused = 0x2;
constexpr uint16_t audioStatePlaying = 0x4;
constexpr uint16_t audioStateLoopReleased = 0x8;
constexpr uint16_t audioStateLooping = 0x10;
constexpr uint16_t audioStateError = 0xFFFF;

// Codes the callers tell apart.
constexpr int32_t audioErrNoDevice = 10700; // 10700-10702: no usable output device
constexpr int32_t audioErrNotContainer = 10704;
constexpr int32_t audioErrNoData = 10752;
constexpr int32_t audioErrNotOpen = 10755;
constexpr int32_t audioErrPlaying = 10756; // and 10757
constexpr int32_t audioErrAlreadyOpen = 10758;
constexpr int32_t audioErrBadObject = 10751;  // NULL, disposed or foreign object
constexpr int32_t audioErrNotPaused = 10753;  // resume of a sound that is not paused
constexpr int32_t audioErrNotPlaying = 10754; // pause of a sound that is not playing

class AudioObjectServices {
  public:
    virtual ~AudioObjectServices() = default;
    virtual audioObject* newFromMemory(memObject* container, int16_t mode,
                                       const int32_t* position) = 0;
    virtual audioObject* newFromResource(resObject resource, int32_t buffering, int16_t mode,
                                         const int32_t* position) = 0;
    // A WAVE or AIFF sound file at a path; none by default.
    virtual audioObject* newFromFile(const char* /*path*/, int16_t /*mode*/,
                                     const int32_t* /*position*/) {
        return nullptr;
    }
    virtual uint16_t getState(audioObject* sound) = 0;
    virtual int32_t open(audioObject* sound, int32_t output) = 0;
    virtual int32_t setPosition(audioObject* sound, uint32_t milliseconds) = 0;
    virtual int32_t play(audioObject* sound, audioCompletion callback, void* value) = 0;
    virtual int32_t stop(audioObject* sound) = 0;
    virtual int32_t close(audioObject* sound) = 0;
    virtual int32_t dispose(audioObject* sound) = 0;
    virtual void setVolume(audioObject* sound, int32_t volume16_16) = 0;
    virtual audioPlayer* getPlayer(audioObject* sound) = 0;
    virtual int32_t playerSetPosition(audioPlayer* player, const int32_t* position) = 0;
    // Pauses a playing sound where it got to; resumes a paused one from
    // there. Not supported by default.
    virtual int32_t pause(audioObject* /*sound*/) { return audioErrNotPlaying; }
    virtual int32_t resume(audioObject* /*sound*/) { return audioErrNotPaused; }
    // The sound plays through its loop end once and on to its end.
    virtual int32_t releaseLoop(audioObject* /*sound*/) { return 0; }
    // 16.16 pitch factor; 0 and 1.0 play the sound as stored.
    virtual int32_t setPitch(audioObject* /*sound*/, int32_t /*pitch16_16*/) { return 0; }
    // The sound's length in milliseconds, 0 when unknown.
    virtual uint32_t duration(audioObject* /*sound*/) { return 0; }
    // Where the sound has got to, in milliseconds; 0 when unknown.
    virtual uint32_t position(audioObject* /*sound*/) { return 0; }
    // The pan word of a page or tool sound (its low 16 bits: -256 left to
    // 256 right) becomes the pan of the player's mixer input.
    virtual int32_t playerSetPanRatio(audioPlayer* /*player*/, int32_t /*panWord*/) { return 0; }
    // The player moves its sound step by step toward the target (a packed
    // point); a null target changes nothing.
    virtual int32_t playerGlideTo(audioPlayer* /*player*/, const int32_t* /*target*/) { return 0; }
    // 0 off, 1 follows the pointer, 2 stays where it is placed.
    virtual int32_t playerSetSpatialMode(audioPlayer* /*player*/, int32_t /*mode*/) { return 0; }
    // Moves the position to the first marker whose name begins with the
    // name (ignoring case; length -1: zero-terminated); 10709 when none.
    virtual int32_t setPositionToMarker(audioObject* /*sound*/, const char* /*name*/,
                                        int32_t /*length*/) {
        return 10709;
    }
    virtual bool deviceIsHogged() = 0;
    // The name of the program that holds the output, empty when none.
    virtual const char* deviceHogName() = 0;
};

// The previous services.
AudioObjectServices* audioSetServices(AudioObjectServices* services);

audioObject* audioObjNewFromMemory(memObject* container, int16_t mode, const int32_t* position);
audioObject* audioObjNewFromResource(resObject resource, int32_t buffering, int16_t mode,
                                     const int32_t* position);
// A sound object from the WAVE or AIFF file of the file record (the flags
// are not used); none when it is missing or cannot be read.
audioObject* audioObjNewFromFile(const fileSpec& file, int32_t flags, int16_t mode,
                                 const int32_t* position);
uint16_t audioObjGetState(audioObject* sound);
int32_t audioObjOpen(audioObject* sound, int32_t output);
int32_t audioObjSetPosition(audioObject* sound, uint32_t milliseconds);
int32_t audioObjPlay(audioObject* sound, audioCompletion callback, void* value);
int32_t audioObjStop(audioObject* sound);
int32_t audioObjClose(audioObject* sound);
int32_t audioObjDispose(audioObject* sound);
void audioObjSetVolume(audioObject* sound, int32_t volume16_16);
audioPlayer* audioObjGetPlayer(audioObject* sound);
int32_t audioObjPause(audioObject* sound);
int32_t audioObjResume(audioObject* sound);
int32_t audioObjReleaseLoop(audioObject* sound);
int32_t audioObjSetPitch(audioObject* sound, int32_t pitch16_16);
// What no length or position can be given for: no sound object (or no
// sound layer).
constexpr uint32_t audioNoTime = 0xFFFFFFFF; // -1
// Milliseconds; audioNoTime on error.
uint32_t audioObjGetDuration(audioObject* sound);
// The play position in milliseconds (truncated); audioNoTime on error.
uint32_t audioObjGetPosition(audioObject* sound);
// The pan word's low 16 bits, -256 (left) to 256 (right), place the
// player's sound on its mixer input.
int32_t audioPlayerSetPanRatio(audioPlayer* player, int32_t panWord);
// On a player of audioObjGetPlayer; 5 without one. The position stops a
// glide; the glide target is moved toward step by step.
int32_t audioPlayerSetPosition(audioPlayer* player, const int32_t* position);
int32_t audioPlayerGlideTo(audioPlayer* player, const int32_t* target);
int32_t audioPlayerSetSpatialMode(audioPlayer* player, int32_t mode);
// Paused 10756; 10709 when the sound has no marker of the name.
int32_t audioObjSetPositionToMarker(audioObject* sound, const char* name, int32_t length);
bool audioDeviceIsHogged();
const char* audioDeviceHogName();
