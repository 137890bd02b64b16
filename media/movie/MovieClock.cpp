#include "media/movie/MovieClock.h"

#include "audio/FileSoundChain.h"
#include "framework/events/wkxToolbox.h"

#include <algorithm>

namespace Pictorion {

namespace {

RMovieClock::MillisecondsSource gSource = nullptr;

uint32_t milliseconds() {
    return gSource ? gSource() : wkxMilliseconds();
}

void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}

} // namespace

RMovieClock::MillisecondsSource RMovieClock::SetMillisecondsSource(MillisecondsSource source) {
    MillisecondsSource previous = gSource;
    gSource = source;
    return previous;
}

RMovieClock::RMovieClock(const std::vector<uint8_t>* soundContainer) {
    if (soundContainer && !soundContainer->empty())
        sound_ = audiolayer::FileSoundChain::openContainer(*soundContainer);
}

RMovieClock::~RMovieClock() = default;

int64_t RMovieClock::SoundMs() const {
    return int64_t(sound_->position() * 1000.0 / audiolayer::FileSoundChain::kRate);
}

void RMovieClock::Start(int64_t fromMs) {
    Stop();
    startMs_ = std::max<int64_t>(0, fromMs);
    startedAt_ = milliseconds();
    running_ = true;
    if (sound_) {
        const double frames = double(startMs_) * audiolayer::FileSoundChain::kRate / 1000.0;
        if (frames < sound_->frames()) {
            sound_->moveTo(frames);
            sound_->play(nullptr);
        }
    }
}

void RMovieClock::Stop() {
    if (!running_) return;
    stoppedMs_ = NowMs();
    running_ = false;
    if (sound_ && sound_->playing()) sound_->stop();
}

int64_t RMovieClock::NowMs() const {
    if (!running_) return stoppedMs_;
    const int64_t wall = startMs_ + int64_t(uint32_t(milliseconds() - startedAt_));
    if (!sound_) return wall;
    // While the sound plays its position is the time; after its end the
    // milliseconds go on.
    return sound_->playing() ? SoundMs() : wall;
}

std::vector<uint8_t> MakePcmSoundContainer(const std::vector<int16_t>& samples, int rate,
                                           int channels) {
    std::vector<uint8_t> b;
    if (channels < 1 || channels > 2 || rate <= 0 || rate > 0xFFFF) return b;
    const uint32_t frames = uint32_t(samples.size() / size_t(channels));
    const uint32_t bytes = frames * uint32_t(channels) * 2;
    constexpr uint32_t kDataHeader = 28;
    b.reserve(20 + kDataHeader + bytes);
    put32(b, 0x5152564B); // 'QRVK'
    put32(b, 4 + kDataHeader + bytes); // what follows the size
    put32(b, 0x57415645); // 'WAVE'
    put32(b, 0x44617461); // 'Data'
    put32(b, kDataHeader + bytes);
    put16(b, uint32_t(rate));
    put32(b, frames);
    b.push_back(16);
    b.push_back(uint8_t(channels));
    put16(b, 0); // linear PCM
    put16(b, 0); // no loop
    put32(b, 0);
    put32(b, 0);
    for (size_t i = 0; i < size_t(frames) * size_t(channels); ++i) put16(b, uint16_t(samples[i]));
    return b;
}

} // namespace Pictorion
