#include "audio/RRecord.h"

#include "audio/VoiceInputMonitor.h"
#include "platform/audio/AudioCapture.h"

#include <algorithm>

namespace Pictorion {

RRecord::RRecord() = default;

RRecord::~RRecord() {
    if (stream_) stream_->stop();
}

int32_t RRecord::SetFormat(int32_t seconds, int32_t inRate, int32_t /*outRate*/, int16_t bits,
                           int16_t channels) {
    if (bits != 16 || seconds <= 0 || channels < 1) return -1;
    plat::AudioFormat format;
    format.rate = inRate;
    format.channels = channels;
    format.sampleType = plat::SampleType::int16;
    std::unique_ptr<plat::CaptureStream> stream;
    const plat::Status status = audioCaptureDevice().openCapture(format, stream);
    if (status != 0 || !stream) return status ? status : -1;
    stream_ = std::move(stream);
    rate_ = inRate;
    channels_ = channels;
    limit_ = size_t(seconds) * size_t(inRate) * size_t(channels);
    samples_.clear();
    return 0;
}

int32_t RRecord::Record() {
    if (!stream_) return -1;
    samples_.clear();
    const plat::Status status = stream_->start();
    recording_ = status == 0;
    return status;
}

void RRecord::drain() {
    if (!stream_ || !recording_) return;
    const size_t channels = size_t(channels_);
    for (;;) {
        const size_t frames = stream_->available();
        if (frames == 0 || samples_.size() >= limit_) break;
        const size_t room = (limit_ - samples_.size()) / channels;
        const size_t take = std::min(frames, room);
        if (take == 0) break;
        const size_t at = samples_.size();
        samples_.resize(at + take * channels);
        const size_t got = stream_->read(samples_.data() + at, take);
        samples_.resize(at + got * channels);
        if (got == 0) break;
    }
}

bool RRecord::recordingFinished() {
    drain();
    if (recording_ && samples_.size() >= limit_) {
        Stop();
        return true;
    }
    return false;
}

int32_t RRecord::Stop() {
    if (!recording_) return -1;
    drain();
    stream_->stop();
    recording_ = false;
    return 0;
}

std::vector<int16_t> RRecord::TakeRecording() {
    return std::move(samples_);
}

std::vector<int16_t> KeptPartOfRecording(std::vector<int16_t> samples, int32_t rate,
                                         int16_t channels) {
    const size_t half = size_t(rate) * size_t(std::max<int16_t>(1, channels)) / 2;
    if (samples.size() > half) samples.resize(samples.size() - half);
    return samples;
}

} // namespace Pictorion
