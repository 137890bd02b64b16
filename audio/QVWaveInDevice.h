#pragma once
// The microphone behind a small wave-in interface: the caller opens the
// input with a wave format and a callback, prepares and queues its own
// buffers (WAVEHDR), starts, is called back once per filled buffer (960)
// on the device's thread, and stops, unprepares and closes. Behind it is one
// process-wide QVWaveInDevice over the run's capture service, which hands
// it the microphone's sound in the caller's format; the device's thread
// takes it in I/O buffers of a fixed size and fills the queued buffers.

#include "audio/waveObj.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {
class CaptureStream;
}

// The caller's buffer record.
struct WAVEHDR {
    char* data = nullptr;
    uint32_t bufferLength = 0;
    uint32_t bytesRecorded = 0;
    uint32_t user = 0;
    uint32_t flags = 0;
    uint32_t loops = 0;
    WAVEHDR* next = nullptr;
    uint32_t reserved = 0;
};

inline constexpr uint32_t WHDR_DONE = 1;
inline constexpr uint32_t WHDR_PREPARED = 2;
inline constexpr uint32_t WAVE_FORMAT_QUERY = 1;

inline constexpr int32_t MMSYSERR_NOERROR = 0;
inline constexpr int32_t MMSYSERR_ALLOCATED = 4;
inline constexpr int32_t MMSYSERR_INVALHANDLE = 5;
inline constexpr int32_t MMSYSERR_NODRIVER = 6;
inline constexpr int32_t WAVERR_BADFORMAT = 32;
inline constexpr int32_t WAVERR_STILLPLAYING = 33;
inline constexpr int32_t WAVERR_UNPREPARED = 34;

inline constexpr uint32_t WIM_OPEN = 958;
inline constexpr uint32_t WIM_CLOSE = 959;
inline constexpr uint32_t WIM_DATA = 960;

class QVWaveInDevice;
using HWAVEIN = QVWaveInDevice*;
using waveInCallback = int (*)(HWAVEIN handle, uint32_t message, uintptr_t instance, uintptr_t param1,
                               uintptr_t param2);

class QVWaveInDevice {
  public:
    // The device's I/O buffer in frames.
    static constexpr uint32_t kDefaultInputBufferFrameSize = 512;

    // The one device, made on first use.
    static QVWaveInDevice& Get();
    ~QVWaveInDevice();

    // Copies the format and initialises: the capture stream in that format,
    // the queue emptied, 958 to the callback. The capture service's code
    // when the input cannot be opened.
    int32_t SetFormat(const waveFormatRecord& format);
    int32_t Initialize();
    // Closes the capture stream; 959.
    void TearDown();
    // 34 (thrown as the int) when a queued header is not prepared.
    void Start();
    void Stop();
    // The I/O procedure: one I/O buffer of captured bytes into the queue.
    void IOProc(const uint8_t* captured, uint32_t bytes);
    // Runs every I/O cycle the capture service has ready (the device's
    // thread does this by itself unless cycles are run by hand; a client
    // may run them too, to have what is due now). Any thread. In the
    // capture service's callback mode its buffers reach IOProc as they
    // come; this makes a headless source's due frames come now.
    void RunDueCycles();
    // Whether the capture stream hands its buffers to IOProc itself.
    bool CallbackMode() const { return callbackMode_; }
    // Tests on a virtual clock run the cycles themselves.
    static void SetCyclesByHand(bool byHand);

    // The wave-in functions' state.
    bool open = false;
    int32_t openDeviceID = -1;
    waveFormatRecord clientFormat{};
    waveInCallback callback = nullptr;
    uintptr_t callbackInstance = 0;

    // The queue, under mBufferGuard (the callback may queue again from
    // inside it, so the guard is recursive).
    std::recursive_mutex mBufferGuard;
    WAVEHDR* head = nullptr;
    WAVEHDR* current = nullptr;
    char* writePointer = nullptr;
    uint32_t bytesLeft = 0;
    uint32_t bytesPerCycle = 0;
    // Frames delivered since the start.
    std::atomic<uint64_t> sampleTime{0};
    std::atomic<bool> recording{false};
    std::atomic<bool> delivered{false};

  private:
    QVWaveInDevice() = default;
    void Advance(uint32_t bytes);
    static void Captured(void* device, const void* data, size_t frames);
    void StartThread();
    void StopThread();

    std::unique_ptr<plat::CaptureStream> stream_;
    std::mutex cycleGuard_;
    std::vector<uint8_t> own_; // one I/O buffer, made before capture starts
    bool callbackMode_ = false;
    std::thread thread_;
    std::atomic<bool> threadQuit_{false};
};

int32_t waveInOpen(HWAVEIN* handle, uint32_t deviceID, const waveFormatRecord* format, waveInCallback callback,
                   uintptr_t instance, uint32_t flags);
int32_t waveInClose(HWAVEIN handle);
int32_t waveInPrepareHeader(HWAVEIN handle, WAVEHDR* header);
int32_t waveInUnPrepareHeader(HWAVEIN handle, WAVEHDR* header);
int32_t waveInAddBuffer(HWAVEIN handle, WAVEHDR* header);
int32_t waveInStart(HWAVEIN handle);
int32_t waveInReset(HWAVEIN handle);

// The sound engine's start-up (the sound layer's), its code in 16 bits.
int16_t audioEngineStart();
// Nothing to acquire: 0.
int32_t audioAcquireOutput();
