#pragma once
// The sound-object layer's start and its application-wide switches: the
// output device chosen for the run (DAUBERY_AUDIO; the null device in
// tests) with the one output hub on it, the sound objects over the hub
// installed as the media driver's sound services, the service of
// self-deleting objects, the player pools (closed at shutdown), the screen
// rectangle positional sound is placed in, and pausing every
// sound while the application is inactive. Main thread only.

#include "audio/players/audioGlobals.h"
#include "framework/graphics/rects.h"
#include "vdriver/audioObj.h"

#include <cstdint>
#include <memory>

namespace plat {
class AudioDevice;
}

// 0 when the layer runs: the run's output device is chosen, the sound
// objects are installed and the standard decoders registered; else 10759
// (10701 when the engine said 4), also audioLastError.
int32_t audioLayerStartup();
// The same over a given device (tests).
int32_t audioLayerStartupWith(std::unique_ptr<plat::AudioDevice> device);
// Stops and frees every sound object and the speech handler that speaks
// through the device, removes the services, every decoder and the device.
void audioLayerShutdown();
// The output every sound of the run plays through while the layer runs
// (the one output hub over the run's device), else none.
plat::AudioDevice* audioLayerDevice();
bool audioLayerRunning();

// Pauses (false) or resumes (true) the sounds that play; 0 on success,
// else the failure of the sound that could not come on (and every sound
// is off again).
int32_t audioSetActive(bool active);
int32_t audioLastError();
// Records a code as the last error (for the layer's parts that answer null).
void audioNoteError(int32_t code);
// Whether the output device is there (it may be busy).
bool audioOutputDeviceExists();
void audioSetScreenRect(const dcRect& screen);
dcRect audioScreenRect();

class fileSpec;
// The profile's "Audio" keys: "fEnableMidi" (on by default) and
// "fTranslateWaveRateOnError" (off), booleans; a missing key keeps its
// default.
struct audioProfileSettings {
    bool enableMidi = true;
    bool translateWaveRateOnError = false;
};
audioProfileSettings audioReadProfileSettings(const fileSpec& profile);
// What audioStartup read from the program's profile ("DBSX.ini" in the
// bundle's resources), the defaults before it ran.
const audioProfileSettings& audioSettings();

// The sound-object interface's names for the layer's calls (the device
// questions audioOutputDeviceAlive, audioOutputHogged and
// audioCopyHogProcessName are the device monitors', audioSetListenerArea
// the player globals').
// audioLayerStartup, after reading the profile's "Audio" keys; audioLayerShutdown.
int32_t audioStartup();
void audioShutdown();
// Switches every sound off (0) or on again (non-zero): 10700 while the
// output device is missing, 10701 while another program (named) holds it;
// a switch asked for while one runs does nothing.
int32_t audioEnable(int16_t on);

// Writing sounds out into AIFF files (audio/SoundExport.h).
int32_t audioExportToFile(const fileSpec& source, const char* destination, uint32_t fileType,
                          uint32_t format, void* progress, uint32_t start, uint32_t end,
                          uint32_t fadeIn, uint32_t fadeOutStart);
int32_t audioExportFromMemory(memObject* container, const char* destination, uint32_t fileType,
                              uint32_t format, void* progress);
int32_t audioExportFromResource(resObject resource, const char* destination, uint32_t fileType,
                                uint32_t format, void* progress);
