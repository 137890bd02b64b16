#include "audio/VoiceInputMonitor.h"

#include "audio/engine/AUDeviceMonitors.h"

#include "platform/audio/AudioCapture.h"
#include "platform/core/Log.h"
#include "platform/core/runloop/RunLoop.h"

#include <algorithm>

namespace {

// The main run loop's clock, whichever it is at the moment.
class MainLoopClock final : public plat::Clock {
  public:
    Micros now() const override { return plat::RunLoop::main().now(); }
    bool isVirtual() const override { return plat::RunLoop::main().clock().isVirtual(); }
    void advanceTo(Micros when) override { plat::RunLoop::main().clock().advanceTo(when); }
};

struct CaptureService {
    MainLoopClock clock;
    std::unique_ptr<plat::CaptureDevice> device;
};

CaptureService& service() {
    static CaptureService s;
    return s;
}

} // namespace

plat::CaptureDevice& audioCaptureDevice() {
    CaptureService& s = service();
    if (!s.device) {
        s.device = plat::chooseCaptureDevice(s.clock);
        SHCSetInputDevice(s.device.get());
    }
    return *s.device;
}

void audioSetCaptureDevice(std::unique_ptr<plat::CaptureDevice> device) {
    SHCSetInputDevice(device.get());
    service().device = std::move(device);
}

VoiceInputMonitor::VoiceInputMonitor() = default;

VoiceInputMonitor::~VoiceInputMonitor() {
    if (active_) CloseDevice();
    StopTimer();
}

void VoiceInputMonitor::StartTimer() {
    range_ = {};
    filling_.assign(kBufferSamples, 0);
    ready_.assign(kBufferSamples, 0);
    filled_ = 0;
    dataReady_ = false;
    if (!analyser_) {
        analyser_ = std::make_unique<SpectrumAnalyzer>();
        analyser_->Init(kPoints, kSampleRate);
    }
    active_ = false;
    if (timer_) return;
    plat::RunLoop& loop = plat::RunLoop::main();
    timer_ = std::make_shared<plat::RunLoopTimer>(
        loop.now(), plat::Clock::Micros(kTickMicros), [this](plat::RunLoopTimer&) { OnTimer(); });
    loop.addTimer(timer_, plat::kCommonModes);
}

bool VoiceInputMonitor::CanListen() {
    std::unique_ptr<plat::CaptureStream> stream;
    return audioCaptureDevice().openCapture({kSampleRate, 1, plat::SampleType::int16}, stream) ==
           plat::kAudioOK;
}

int16_t VoiceInputMonitor::OpenDevice() {
    if (active_) return 0;
    const plat::AudioFormat format{kSampleRate, 1, plat::SampleType::int16};
    std::unique_ptr<plat::CaptureStream> stream;
    plat::CaptureDevice& device = audioCaptureDevice();
    if (plat::Status status = device.openCapture(format, stream); status != plat::kAudioOK) {
        plat::logf(plat::LogLevel::Warning, "voice: the microphone (%s) cannot be opened, code %d",
                   device.name().c_str(), status);
        return -1;
    }
    if (plat::Status status = stream->start(); status != plat::kAudioOK) {
        plat::logf(plat::LogLevel::Warning, "voice: the microphone cannot start, code %d", status);
        return -1;
    }
    stream_ = std::move(stream);
    analyses_ = 0;
    filled_ = 0;
    dataReady_ = false;
    active_ = true;
    plat::logf(plat::LogLevel::Info, "voice: listening (%s)", device.name().c_str());
    return 0;
}

void VoiceInputMonitor::CloseDevice() {
    if (stream_)
        plat::logf(plat::LogLevel::Info, "voice: stopped listening after %u analyses", analyses_);
    if (stream_) stream_->stop();
    stream_.reset();
    active_ = false;
}

void VoiceInputMonitor::StopTimer() {
    if (timer_) {
        timer_->invalidate();
        plat::RunLoop::main().removeTimer(timer_);
        timer_.reset();
    }
    dataReady_ = false;
    filling_.clear();
    ready_.clear();
    analyser_.reset();
}

void VoiceInputMonitor::collect() {
    if (!stream_ || filling_.size() != kBufferSamples) return;
    for (;;) {
        const size_t got = stream_->read(filling_.data() + filled_, kBufferSamples - filled_);
        filled_ += got;
        if (filled_ < kBufferSamples) return;
        ready_.swap(filling_);
        filled_ = 0;
        dataReady_ = true;
    }
}

// Of the eight 512-sample blocks of a buffer only the last transform is
// ever read, and it is the transform of the buffer's newest 1024 samples.
void VoiceInputMonitor::OnTimer() {
    collect();
    if (!dataReady_ || !analyser_) return;
    dataReady_ = false;
    SpectrumAnalyzer::Block block{ready_.data(), uint16_t(kBufferSamples - kPoints), kPoints};
    analyser_->AddSamples(block);
    analyser_->Transform();
    if (++analyses_ == 1 || analyses_ % 10 == 0)
        plat::logf(plat::LogLevel::Info, "voice: %u analyses", analyses_);
}

int16_t VoiceInputMonitor::Analyse(uint16_t* levels, uint16_t* count, uint16_t* peakBin,
                                   uint16_t* peakLevel) {
    if (!analyser_ || analyser_->Dirty() || !levels || !count || !peakBin || !peakLevel)
        return -1;
    const uint16_t capacity = *count;
    *peakLevel = 0;
    *peakBin = 0;
    uint16_t lowBin = capacity, highBin = 0, lowLevel = 0;
    bool first = true;
    const uint16_t half = uint16_t(analyser_->Size() / 2);
    uint16_t i = 0;
    for (; i < half && i < capacity; ++i) {
        const double scaled = analyser_->Magnitude(i) * kLevelScale;
        const uint16_t level = uint16_t(std::min(scaled, 65535.0));
        levels[i] = level;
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
    range_.lowestBin = std::min(range_.lowestBin, lowBin);
    range_.highestBin = std::max(range_.highestBin, highBin);
    range_.lowestLevel = std::min(range_.lowestLevel, lowLevel);
    range_.highestLevel = std::max(range_.highestLevel, *peakLevel);
    return i < half ? -1 : 0;
}
