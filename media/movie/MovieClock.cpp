/*
 * Keeps a movie's time from two sources, the position of its sound while that plays and the
 * milliseconds elapsed since Start otherwise. Start ends any earlier run before it sets a new base
 * for both. Stop freezes the last reading, which NowMs then answers until the next Start.
 */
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
        // From a start at or past the sound's end nothing is played, and NowMs runs on
        // milliseconds alone.
        if (frames < sound_->frames()) {
            sound_->moveTo(frames);
            sound_->play(nullptr);
        }
    }
}

void RMovieClock::Stop() {
    if (!running_) return;
    // Read before running_ falls and the sound stops, else NowMs would answer the previous stop's
    // time or the wall time.
    stoppedMs_ = NowMs();
    running_ = false;
    if (sound_ && sound_->playing()) sound_->stop();
}

int64_t RMovieClock::NowMs() const {
    if (!running_) return stoppedMs_;
    // The unsigned difference survives a wrap of the counter: from 0xFFFFFF00 to 0x00000100 is 512
    // ms.
    const int64_t wall = startMs_ + int64_t(uint32_t(milliseconds() - startedAt_));
    if (!sound_) return wall;
    // While the sound plays its position is the time; after its end the
    // milliseconds go on.
    return sound_->playing() ? SoundMs() : wall;
}

} // namespace Pictorion
