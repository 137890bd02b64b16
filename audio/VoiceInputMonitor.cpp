/*
 * The microphone is captured into a ring of buffers and its spectrum is taken on the main run
 * loop. The wave-in callback only raises a flag; the timer then copies the next buffer, transforms
 * its newest samples and queues the buffer again, and Analyse turns the last transform into levels
 * when asked. StartTimer has to come before OpenDevice because it makes the buffers and the
 * analyser. The device must be closed before StopTimer frees them. The capture device itself is
 * shared by the whole process and chosen on first use.
 */
#include "audio/VoiceInputMonitor.h"

#include "audio/engine/AUDeviceMonitors.h"

#include "platform/audio/AudioCapture.h"
#include "platform/core/Log.h"
#include "platform/core/runloop/RunLoop.h"

#include <algorithm>
#include <cstring>

namespace {

// The main run loop's clock, whichever it is at the moment.
class MainLoopClock final : public plat::Clock {
  public:
    Micros now() const override { return plat::RunLoop::main().now(); }
    bool isVirtual() const override { return plat::RunLoop::main().clock().isVirtual(); }
    void advanceTo(Micros when) override { plat::RunLoop::main().clock().advanceTo(when); }
};

// The clock is declared first so that it is destroyed last, after the device that was chosen with
// it.
struct CaptureService {
    MainLoopClock clock;
    std::unique_ptr<plat::CaptureDevice> device;
};

CaptureService& service() {
    static CaptureService s;
    return s;
}

} // namespace

// The device is made once and registered with the wave-in side at the same moment; later calls
// return the same one.
plat::CaptureDevice& audioCaptureDevice() {
    CaptureService& s = service();
    if (!s.device) {
        s.device = plat::chooseCaptureDevice(s.clock);
        SHCSetInputDevice(s.device.get());
    }
    return *s.device;
}

// The new device is registered before the assignment below destroys the old one, so the wave-in
// side is not left with a dead pointer. Null drops the present device and has a default one chosen
// again.
void audioSetCaptureDevice(std::unique_ptr<plat::CaptureDevice> device) {
    SHCSetInputDevice(device.get());
    service().device = std::move(device);
    // The wave-in asks the input's monitor whether there is a microphone:
    // another capture device is another input.
    if (!service().device) audioCaptureDevice();
    AUIODeviceMonitor::GetSharedInstance().input.MonitorDeviceChanged();
}

namespace {

// One monitor captures at a time: the wave-in's callback has no instance.
std::atomic<bool> gDataReady{false};
// Set while a callback runs; a second call that finds it set returns at once.
std::atomic<bool> gInCallback{false};

// Plain 16-bit mono: one sample is one frame of 2 bytes, so the byte rate is twice the sample
// rate.
waveFormatRecord monitorFormat() {
    waveFormatRecord f;
    f.formatTag = 1;
    f.channels = 1;
    f.samplesPerSec = VoiceInputMonitor::kSampleRate;
    f.avgBytesPerSec = VoiceInputMonitor::kSampleRate * 2;
    f.blockAlign = 2;
    f.bitsPerSample = 16;
    return f;
}

} // namespace

VoiceInputMonitor::VoiceInputMonitor() = default;

// The device goes first, since its queued headers point into memory that StopTimer frees. The
// timer has to go as well because its function holds this object's pointer.
VoiceInputMonitor::~VoiceInputMonitor() {
    if (active_ || waveIn_) CloseDevice();
    StopTimer();
}

bool VoiceInputMonitor::DataReady() { return gDataReady; }

// The finished header is not remembered: OnTimer takes the buffers in the order they were queued.
int VoiceInputMonitor::OnBufferDone(HWAVEIN, uint32_t message, uintptr_t, uintptr_t param1, uintptr_t) {
    if (message != WIM_DATA || !param1) return 0;
    if (gInCallback.exchange(true)) return 0;
    if (reinterpret_cast<const WAVEHDR*>(param1)->bufferLength <= kBufferBytes) gDataReady = true;
    gInCallback = false;
    return 0;
}

// Calling this again renews the buffers and the range but keeps a timer that is already running.
void VoiceInputMonitor::StartTimer() {
    range_ = {};
    area_.assign(kBufferSamples * kBufferCount, 0);
    headers_.assign(kBufferCount, WAVEHDR{});
    for (int i = 0; i < kBufferCount; ++i) {
        // All buffers share one block of memory. With 4096 samples each, buffer 2 begins at sample
        // 8192. The block must not be resized while the headers point into it.
        headers_[size_t(i)].data = reinterpret_cast<char*>(area_.data() + size_t(i) * kBufferSamples);
        headers_[size_t(i)].bufferLength = uint32_t(kBufferBytes);
    }
    gDataReady = false;
    if (!analyser_) {
        analyser_ = std::make_unique<SpectrumAnalyzer>();
        analyser_->Init(kPoints, kSampleRate);
    }
    active_ = false;
    copy_.assign(kBufferSamples, 0);
    if (timer_) return;
    plat::RunLoop& loop = plat::RunLoop::main();
    timer_ = std::make_shared<plat::RunLoopTimer>(
        loop.now(), plat::Clock::Micros(kTickMicros), [this](plat::RunLoopTimer&) { OnTimer(); });
    loop.addTimer(timer_, plat::kCommonModes);
}

// A query only: no handle is passed and nothing stays open.
bool VoiceInputMonitor::CanListen() {
    const waveFormatRecord format = monitorFormat();
    return waveInOpen(nullptr, 0xFFFF, &format, OnBufferDone, 0, WAVE_FORMAT_QUERY) == MMSYSERR_NOERROR;
}

int16_t VoiceInputMonitor::OpenDevice() {
    if (active_) return 0;
    if (headers_.size() != size_t(kBufferCount)) return -1; // the timer was not started
    const waveFormatRecord format = monitorFormat();
    waveInOpen(nullptr, 0xFFFF, &format, OnBufferDone, 0, WAVE_FORMAT_QUERY);
    const int32_t opened = waveInOpen(&waveIn_, 0xFFFF, &format, OnBufferDone, 0, 0);
    if (opened != MMSYSERR_NOERROR) {
        // Held by another client (a recording) or no microphone: nothing
        // of it is ours.
        plat::logf(plat::LogLevel::Warning, "voice: the microphone (%s) cannot be opened, code %d",
                   audioCaptureDevice().name().c_str(), int(opened));
        waveIn_ = nullptr;
        return -1;
    }
    // The headers are queued from the first on, so the ring index has to start at 0 to stay in
    // step with them.
    ring_ = 0;
    for (WAVEHDR& header : headers_) {
        header.bytesRecorded = 0;
        // Every buffer is queued before the start, so the first samples have somewhere to go. A
        // failure halfway closes the device with whatever was queued.
        if (waveInPrepareHeader(waveIn_, &header) != 0 || waveInAddBuffer(waveIn_, &header) != 0) {
            CloseDevice();
            return -1;
        }
    }
    if (int32_t status = waveInStart(waveIn_); status != 0) {
        plat::logf(plat::LogLevel::Warning, "voice: the microphone cannot start, code %d", int(status));
        CloseDevice();
        return -1;
    }
    analyses_ = 0;
    gDataReady = false;
    active_ = true;
    plat::logf(plat::LogLevel::Info, "voice: listening (%s)", audioCaptureDevice().name().c_str());
    return 0;
}

void VoiceInputMonitor::CloseDevice() {
    if (active_) plat::logf(plat::LogLevel::Info, "voice: stopped listening after %u analyses", analyses_);
    if (waveIn_) {
        // The reset gives back the buffers still queued; a header cannot be unprepared while the
        // device holds it, and the close needs them all returned.
        waveInReset(waveIn_);
        for (WAVEHDR& header : headers_)
            waveInUnPrepareHeader(waveIn_, &header);
        waveInClose(waveIn_);
    }
    waveIn_ = nullptr;
    active_ = false;
}

// With the analyser gone, Analyse answers -1 until a new start has been followed by a transform.
void VoiceInputMonitor::StopTimer() {
    if (timer_) {
        timer_->invalidate();
        plat::RunLoop::main().removeTimer(timer_);
        timer_.reset();
    }
    gDataReady = false;
    headers_.clear();
    area_.clear();
    copy_.clear();
    analyser_.reset();
}

// Of the eight 512-sample blocks of a buffer only the last transform is
// ever read, and it is the transform of the buffer's newest 1024 samples.
void VoiceInputMonitor::OnTimer() {
    // What the microphone has given up to now reaches the buffers first (on
    // a virtual clock the device's thread may not have run yet).
    if (active_) QVWaveInDevice::Get().RunDueCycles();
    if (!gDataReady || !analyser_ || headers_.size() != size_t(kBufferCount)) return;
    gDataReady = false;
    WAVEHDR& header = headers_[size_t(ring_)];
    // The copy is taken before the buffer is queued again, because the device may then write over
    // it.
    std::memcpy(copy_.data(), header.data, kBufferBytes);
    // Reading starts at 4096 - 1024 = 3072, so samples 3072 to 4095 go in. The block is as long as
    // the history and replaces it entirely.
    SpectrumAnalyzer::Block block{copy_.data(), uint16_t(kBufferSamples - kPoints), kPoints};
    analyser_->AddSamples(block);
    analyser_->Transform();
    if (waveIn_) {
        header.bytesRecorded = 0;
        waveInPrepareHeader(waveIn_, &header);
        waveInAddBuffer(waveIn_, &header);
    }
    ring_ = (ring_ + 1) % kBufferCount;
    if (++analyses_ == 1 || analyses_ % 10 == 0)
        plat::logf(plat::LogLevel::Info, "voice: %u analyses", analyses_);
}

// The count goes in as the room in levels and comes out as the number written. Too little room
// still fills what fits, but the answer is -1.
int16_t VoiceInputMonitor::Analyse(uint16_t* levels, uint16_t* count, uint16_t* peakBin,
                                   uint16_t* peakLevel) {
    if (!analyser_ || analyser_->Dirty() || !levels || !count || !peakBin || !peakLevel)
        return -1;
    const uint16_t capacity = *count;
    *peakLevel = 0;
    *peakBin = 0;
    uint16_t lowBin = capacity, highBin = 0, lowLevel = 0;
    bool first = true;
    // The input is real, so the upper half of the spectrum mirrors the lower: of 1024 bins, 0 to
    // 511 are read.
    const uint16_t half = uint16_t(analyser_->Size() / 2);
    uint16_t i = 0;
    for (; i < half && i < capacity; ++i) {
        const double scaled = analyser_->Magnitude(i) * kLevelScale;
        // The limit comes before the cast, since converting a double beyond the range of uint16_t
        // is undefined.
        const uint16_t level = uint16_t(std::min(scaled, 65535.0));
        levels[i] = level;
        // Only a strictly greater level moves the peak, so of equal peaks in bins 3 and 9 the
        // answer is 3.
        if (level > *peakLevel) {
            if (first && *peakLevel != 0) {
                lowLevel = *peakLevel;
                lowBin = i;
                first = false;
            }
            *peakLevel = level;
            *peakBin = i;
        } else if (level != 0) {
            lowLevel = std::min(lowLevel, level);
            if (i < lowBin)
                lowBin = i;
            else
                highBin = std::max(highBin, i);
        }
    }
    *count = i;
    // The range gathers over all calls since StartTimer last cleared it.
    range_.lowestBin = std::min(range_.lowestBin, lowBin);
    range_.highestBin = std::max(range_.highestBin, highBin);
    range_.lowestLevel = std::min(range_.lowestLevel, lowLevel);
    range_.highestLevel = std::max(range_.highestLevel, *peakLevel);
    return i < half ? -1 : 0;
}
