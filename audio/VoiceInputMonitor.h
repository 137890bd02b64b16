#pragma once
// The microphone level and pitch monitor of the voice brushes. Its brush
// calls, in this order: StartTimer (buffers, analyser and a 0.1-s timer on
// the main run loop), OpenDevice (the wave-in at 22050 Hz, 16-bit mono),
// Analyse on every brush step, CloseDevice, StopTimer.
//
// The wave-in fills a ring of three buffers of 8192 bytes (4096 samples);
// each timer tick that finds a filled buffer transforms its newest 1024
// samples and queues it again, so Analyse gives the spectrum of the newest
// sound about every fifth of a second.

#include "audio/QVWaveInDevice.h"
#include "audio/VoiceAnalysis.h"

#include <atomic>

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {
class CaptureDevice;
class CaptureStream;
class RunLoopTimer;
} // namespace plat

class VoiceInputMonitor {
  public:
    static constexpr int32_t kSampleRate = 22050;
    static constexpr uint16_t kPoints = 1024;
    static constexpr uint16_t kBands = kPoints / 2;
    static constexpr size_t kBufferBytes = 8192;
    static constexpr size_t kBufferSamples = kBufferBytes / sizeof(int16_t);
    static constexpr int kBufferCount = 3;
    static constexpr int64_t kTickMicros = 100000;
    // A magnitude divided by this is a band's level.
    static constexpr double kLevelScale = 0.00390625;

    // The smallest and largest bins and levels Analyse has seen since the
    // timer started (the minima start at 0).
    struct Range {
        uint16_t lowestBin = 0;
        uint16_t highestBin = 0;
        uint16_t lowestLevel = 0;
        uint16_t highestLevel = 0;
    };

    VoiceInputMonitor();
    // Closes the device and stops the timer when its brush has not.
    ~VoiceInputMonitor();
    VoiceInputMonitor(const VoiceInputMonitor&) = delete;
    VoiceInputMonitor& operator=(const VoiceInputMonitor&) = delete;

    void StartTimer();
    // 0 when capture runs; -1 when the microphone cannot be opened or started
    // (the cause goes to the debug log).
    int16_t OpenDevice();
    // -1 while the analyser waits for a transform (also before the first
    // tick). Otherwise stores the level (magnitude / 256, truncated) of each
    // band below both *count and 512, the loudest band (the first of equal
    // ones) and its level, and answers 0, or -1 when *count stopped it before
    // 512 bands. *count becomes the number of levels stored.
    int16_t Analyse(uint16_t* levels, uint16_t* count, uint16_t* peakBin, uint16_t* peakLevel);
    void CloseDevice();
    void StopTimer();

    // A timer tick: takes a filled buffer, when there is one, into the
    // analyser and queues it again.
    void OnTimer();
    // The wave-in's callback (its thread): a filled buffer (960 with its
    // header) sets dataReady.
    static int OnBufferDone(HWAVEIN handle, uint32_t message, uintptr_t instance, uintptr_t param1,
                            uintptr_t param2);
    static bool DataReady();
    // The ring index of the next buffer to analyse, and the buffers.
    int RingIndex() const { return ring_; }
    const WAVEHDR* Header(int i) const { return &headers_[size_t(i)]; }

    // Whether the capture service can open the microphone now.
    static bool CanListen();

    bool IsRunning() const { return active_; }
    bool TimerRunning() const { return timer_ != nullptr; }
    const Range& GetRange() const { return range_; }

  private:
    std::shared_ptr<plat::RunLoopTimer> timer_;
    HWAVEIN waveIn_ = nullptr;
    std::unique_ptr<SpectrumAnalyzer> analyser_;
    bool active_ = false;
    Range range_;
    // The capture area (three buffers) and their headers, made by
    // StartTimer; the analysis copy.
    std::vector<int16_t> area_;
    std::vector<WAVEHDR> headers_;
    std::vector<int16_t> copy_;
    int ring_ = 0;
    // Buffers analysed since the device opened (the debug log tells them).
    unsigned analyses_ = 0;
};

// The capture service the monitors open: the one chosen for the run
// (DAUBERY_AUDIO_IN, paced by the main run loop's clock), made on first use,
// or the one installed (tests; none: back to the run's).
plat::CaptureDevice& audioCaptureDevice();
void audioSetCaptureDevice(std::unique_ptr<plat::CaptureDevice> device);
