#pragma once
// The sound layer's process-wide settings and small helpers that the player
// pools and the sound objects share: the layer's codes and the translation
// of engine statuses into them, the spatial-sound switch (told to every
// process through the distributed notification centre handed in), the
// pointer source that spatial players follow, the listener area of the
// spatial mixers, the notification names of the output device and of the
// spatial settings, and a byte swap.

#include "platform/core/notify/NotificationCenter.h"

#include <cstdint>
#include <string>

namespace plat {
class DistributedNotificationCenter;
}

// The layer's codes.
inline constexpr int32_t audioCodeEngineFailed = 10700;    // also: no default output
inline constexpr int32_t audioCodeDeviceHogged = 10701;
inline constexpr int32_t audioCodeBeyondEnd = 10703;
inline constexpr int32_t audioCodeNotContainer = 10704;
inline constexpr int32_t audioCodeUnsupported = 10705;
inline constexpr int32_t audioCodeNoMarker = 10709;
inline constexpr int32_t audioCodeNotSoundObject = 10751;
inline constexpr int32_t audioCodeSoundOff = 10752;
inline constexpr int32_t audioCodeNotPaused = 10753;
inline constexpr int32_t audioCodeNotPlaying = 10754;
inline constexpr int32_t audioCodeNotOpen = 10755;
inline constexpr int32_t audioCodePaused = 10756;
inline constexpr int32_t audioCodePlaying = 10757;
inline constexpr int32_t audioCodeOpen = 10758;
inline constexpr int32_t audioCodeStartFailed = 10759;
inline constexpr int32_t audioCodeProtected = 10760;

// An engine status as a layer code; statuses the layer has no code for
// are returned unchanged.
int32_t audioTranslateStatus(int32_t status);
// Inside a catch block: the code for the exception being handled (an
// engine exception translated, a thrown number unchanged, anything else -1).
int32_t audioCodeOfCurrentException();
// Runs a player call: 0, or the code of what it threw.
template <class F> int32_t audioGuarded(F&& call) {
    try {
        call();
        return 0;
    } catch (...) {
        return audioCodeOfCurrentException();
    }
}

// Notification names and objects.
inline constexpr const char* kAUAudioOutputDeviceObject = "AUAudioOutputDeviceObject";
inline constexpr const char* kAUAudioInputDeviceObject = "AUAudioInputDeviceObject";
inline constexpr const char* kAUAudioDidDieNotification = "AUAudioDidDieNotification";
inline constexpr const char* kAUAudioDidReviveNotification = "AUAudioDidReviveNotification";
inline constexpr const char* kAUHogModeDidTakeByOtherProcessNotification =
    "AUHogModeDidTakeByOtherProcessNotification";
inline constexpr const char* kQVAudioHogModeDidReleaseByOtherProcessNotification =
    "QVAudioHogModeDidReleaseByOtherProcessNotification";
inline constexpr const char* kQVSpatialEnableDidChange = "QVSpatialEnableDidChange";
inline constexpr const char* kQVSpatialPseudoModeDidChange = "QVSpatialPseudoModeDidChange";

// The distributed centre the layer posts to and observes on (null: none,
// and notifications stay inside the process). Not owned.
void audioSetDistributedCenter(plat::DistributedNotificationCenter* center);
plat::DistributedNotificationCenter* audioDistributedCenter();
// The object of the spatial settings' notifications: the main bundle's
// identifier.
std::string audioBundleIdentifier();
// Posts on the distributed centre, or in the process (logged) without one.
void audioPostDistributed(const std::string& name, const std::string& object);

// An observation of a name and an object on the distributed centre there
// was when it was made (else on the process's centre); removed when it goes.
class audioDistributedObservation {
  public:
    audioDistributedObservation(const std::string& name, const std::string& object,
                                plat::NotificationCenter::Observer observer);
    ~audioDistributedObservation();
    audioDistributedObservation(const audioDistributedObservation&) = delete;
    audioDistributedObservation& operator=(const audioDistributedObservation&) = delete;

  private:
    plat::DistributedNotificationCenter* mDistributed;
    plat::NotificationCenter::Token mToken;
};

// The spatial-sound switch; a change is posted as kQVSpatialEnableDidChange.
int32_t audioSetSpatialEnabled(int32_t on);
int32_t audioSpatialEnabled();
// 1 while spatial players must not be used: the forced flag, or no vector
// unit of the kind the spatial mixer expects (there never is one here).
int32_t audioSpatialForcedPlain();
void audioSetSpatialForced(bool forced);
// For tests of the spatial pool: the vector unit is not asked.
void audioSetVectorUnitIgnoredForTesting(bool ignored);

// Where the pointer is, in stage coordinates: x in the low 16 bits, y in
// the high 16 bits of the function's answer.
struct audioPointerSource {
    int32_t (*function)(void* value) = nullptr;
    void* value = nullptr;
};
// Null removes the source.
int32_t audioSetPointerSource(const audioPointerSource* record);
// Writes the pointer position to `out` when a source is set; `out` stays
// as it was without one.
int32_t audioGetPointerPosition(int32_t* out);

// The listener rectangle of the spatial mixers from two packed points
// (x low, y high): {x1, y1, |x2 - x1|, |y2 - y1|}; {0, 0, 800, 600} until
// set. Null is ignored.
int32_t audioSetListenerArea(const int32_t* twoPoints);
void audioGetListenerArea(float out[4]);

// Whether the engine's default output device is there.
bool audioOutputDeviceAlive();

// Everything back to its start (the layer's shutdown; nothing is posted).
void audioResetGlobals();

inline uint32_t audioSwap32(uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}
