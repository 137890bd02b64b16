/*
 * Plays a preview of one song by sharing a small set of atomics between the main thread and the
 * output stream's render callback. The setters keep the range and fades as fractions, ApplyRange
 * turns them into frame numbers in Shared, and Shared::render reads, scales and copies the frames.
 * SetURL has to load a song before Play does anything; Play opens the stream at its first use and
 * starts the timer. Render posts nothing itself: it moves the position and counts repeats, and
 * TimerTick turns these into notices on the main loop.
 */
#include "plugins/tunepane/TunepanePlayer.h"

#include "frameworks/soundbed/AUFileDataProvider.h"

#include "platform/audiounit/DefaultOutputUnit.h"
#include "platform/audiounit/UnitBuffers.h"
#include "platform/core/Log.h"
#include "platform/core/notify/NotificationCenter.h"
#include "platform/core/runloop/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

// What the render thread and the main thread share.
struct iTunesSoundPlayer::Shared {
    AULimitedDataProvider* provider = nullptr; // read by render only while playing
    uint32_t channels = 2;
    std::atomic<int64_t> start{0}, stop{0};      // frames of the song
    std::atomic<int64_t> fadeInEnd{0}, fadeOutStart{0};
    std::atomic<int64_t> position{0};            // the next frame rendered
    std::atomic<bool> looped{false};
    std::atomic<uint64_t> loops{0};              // times the range began again

    // The gain at a frame: up from the start to the fade-in's end, down from
    // the fade-out's start to the stop.
    float gainAt(int64_t frame) const {
        // Each fade is a straight line over song frames. With start 0, fade-in end 100, fade-out
        // start 900 and stop 1000, frames 50 and 950 both get 50/100 = 0.5. Where the slopes
        // overlap the lower gain wins, and a fade of no length is skipped, which also avoids a
        // division by zero.
        const int64_t a = start.load(), b = stop.load();
        const int64_t in = fadeInEnd.load(), out = fadeOutStart.load();
        float gain = 1.0f;
        if (frame < in && in > a) gain = std::min(gain, float(frame - a) / float(in - a));
        if (frame >= out && b > out) gain = std::min(gain, float(b - frame) / float(b - out));
        return std::clamp(gain, 0.0f, 1.0f);
    }

    // Returns the number of frames written; fewer than asked for means that the range ended
    // without looping or that a read gave nothing.
    size_t render(float* out, size_t frames) {
        size_t done = 0;
        while (done < frames) {
            int64_t pos = position.load();
            const int64_t end = stop.load();
            if (pos >= end) {
                // An empty range must end here even when looped, or the loop would jump back to
                // the start for ever without writing a frame.
                if (!looped.load() || end <= start.load()) break;
                pos = start.load();
                position.store(pos);
                loops.fetch_add(1);
            }
            // Reading stops at the range's end: with 512 frames asked for and 100 left, this pass
            // takes at most 100 and, when looped, later passes fill the rest from the start.
            uint32_t want = uint32_t(std::min<int64_t>(int64_t(frames - done), end - pos));
            plat::UnitBufferList list;
            if (provider->GetRawData(plat::sampleTimeStamp(double(pos)), want, list, nullptr) != 0 ||
                want == 0 || list.count == 0)
                break;
            const float* in = static_cast<const float*>(list.buffers[0].data);
            for (uint32_t f = 0; f < want; ++f) {
                const float gain = gainAt(pos + f);
                for (uint32_t c = 0; c < channels; ++c)
                    out[(done + f) * channels + c] = in[f * channels + c] * gain;
            }
            done += want;
            position.store(pos + want);
        }
        return done;
    }
};

namespace {
void disposeProvider(AULimitedDataProvider* provider) {
    AUFileDataProvider::Dispose(provider);
}
constexpr plat::Clock::Micros kTick{100000};
} // namespace

iTunesSoundPlayer::iTunesSoundPlayer(plat::AudioDevice* device)
    : mDevice(device), mProvider(nullptr, disposeProvider), mShared(std::make_shared<Shared>()) {}

iTunesSoundPlayer::~iTunesSoundPlayer() {
    // The timer's callback holds a bare this, so it is cancelled first. The stream goes before
    // mProvider, which render reaches through a plain pointer. No SoundDidStop is posted here.
    if (mTimer) mTimer->invalidate();
    mStream.reset();
}

bool iTunesSoundPlayer::CanPlayURL(const CFURLRef& url) {
    std::error_code error;
    return url && std::filesystem::exists(url->path(), error) &&
           !std::filesystem::is_directory(url->path(), error);
}

void iTunesSoundPlayer::SetURL(const CFURLRef& url) {
    const std::string path = url ? url->path() : std::string();
    if (path == mPath) return;
    // The order matters: the stream is stopped and dropped before the provider that its callback
    // reads is freed. Dropping it also makes the next Play open one in the new song's format.
    Stop();
    mStream.reset();
    mShared->provider = nullptr;
    mProvider.reset();
    mPath = path;
    if (!CanPlayURL(url)) return;
    mProvider.reset(AUFileDataProvider::Create(plat::String::fromUTF8(path)));
    if (!mProvider) {
        plat::logf(plat::LogLevel::Info, "tunepane: cannot read %s", path.c_str());
        return;
    }
    mProvider->ApplyMinFrameCount(1024);
    mShared->provider = mProvider.get();
    mShared->channels = mProvider->GetSourceFormat().mChannelsPerFrame;
    ApplyRange(false);
    mShared->position.store(mShared->start.load());
}

double iTunesSoundPlayer::GetDuration() const {
    if (!mProvider) return 0.0;
    const double rate = mProvider->GetSourceFormat().mSampleRate;
    return rate > 0 ? mProvider->GetDuration() / rate : 0.0;
}

double iTunesSoundPlayer::GetCurrentTime() const {
    if (!mProvider) return 0.0;
    const double rate = mProvider->GetSourceFormat().mSampleRate;
    return rate > 0 ? double(mShared->position.load()) / rate : 0.0;
}

// The present stop is the upper bound, so the order of the two setters counts: to move the range
// from 0-0.05 to 0.5-0.55 the stop must be set first, since a start of 0.5 set first is cut to
// 0.05.
void iTunesSoundPlayer::SetStartPercent(double fraction) {
    // At least 0, at most the stop fraction (a NaN counts as 0).
    const double start = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, mStop);
    if (start == mStart) return;
    mStart = start;
    ApplyRange(true);
}

void iTunesSoundPlayer::SetStopPercent(double fraction) {
    // A NaN falls back to the start, which leaves an empty range.
    const double stop = std::isnan(fraction) ? mStart : std::clamp(fraction, mStart, 1.0);
    if (stop == mStop) return;
    mStop = stop;
    ApplyRange(true);
}

// The fades are kept as given: one before the range's start or past its
// stop makes no slope inside the range. A NaN always counts as a change.
void iTunesSoundPlayer::SetFadeInStopPercent(double fraction) {
    if (fraction == mFadeIn) return;
    mFadeIn = fraction;
    ApplyRange(false);
}

void iTunesSoundPlayer::SetFadeOutStartPercent(double fraction) {
    if (fraction == mFadeOut) return;
    mFadeOut = fraction;
    ApplyRange(false);
}

// For a song of 200000 frames, a start of 0, a stop of 0.05 and a fade-out start of 0.9 give a
// range of frames 0 to 10000 with the fade from frame 9000. The notice goes out even with no song
// loaded, and before the new frames are stored.
void iTunesSoundPlayer::ApplyRange(bool restartWhenOutside) {
    if (restartWhenOutside) Post(RangeDidChange);
    if (!mProvider) return;
    const double frames = mProvider->GetDuration();
    const int64_t start = int64_t(mStart * frames);
    const int64_t stop = std::max(start, int64_t(mStop * frames));
    const double length = double(stop - start);
    Shared& s = *mShared;
    // A fraction to a frame without overflow; NaN: no fade of that kind.
    const auto frameAt = [&](double fraction, int64_t otherwise) {
        if (std::isnan(fraction)) return otherwise;
        return start + int64_t(std::clamp(fraction, -1e6, 1e6) * length);
    };
    s.fadeInEnd.store(frameAt(mFadeIn, start));
    s.fadeOutStart.store(frameAt(mFadeOut, stop));
    s.start.store(start);
    s.stop.store(stop);
    const int64_t at = s.position.load();
    // The stop itself counts as outside: at frame 6000, a stop moved to 8000 lets the preview go
    // on, and one moved to 6000 sends it back to the start.
    if (!restartWhenOutside || (at >= start && at < stop)) return;
    if (!mPlaying || !mStream) {
        s.position.store(start);
        return;
    }
    // The playing point left the range: the preview starts again.
    mStream->stop();
    // Render stores the position after each block, so it is rewound only once the stream is
    // stopped; a running block could otherwise write the old place back.
    s.position.store(start);
    if (!mPaused) mStream->start();
}

void iTunesSoundPlayer::SetLooped(bool looped) {
    mShared->looped.store(looped);
}

void iTunesSoundPlayer::Post(const char* name) {
    plat::NotificationCenter::defaultCenter().post(name, static_cast<const void*>(this));
}

void iTunesSoundPlayer::Play() {
    if (!mProvider || mPlaying) return;
    plat::AudioDevice* device = mDevice ? mDevice : plat::defaultOutputDevice();
    if (!device) return;
    Shared& s = *mShared;
    s.position.store(s.start.load());
    if (!mStream) {
        const auto& source = mProvider->GetSourceFormat();
        plat::StreamConfig config;
        config.format = {int(source.mSampleRate), int(s.channels), plat::SampleType::float32};
        // The callback captures its own reference to Shared and not this, so the atomics live as
        // long as the stream can call it.
        std::shared_ptr<Shared> shared = mShared;
        config.render = [shared](void* out, size_t frames) {
            return shared->render(static_cast<float*>(out), frames);
        };
        if (device->openStream(config, mStream) != 0 || !mStream) {
            mStream.reset();
            plat::logf(plat::LogLevel::Info, "tunepane: no output for the preview");
            return;
        }
    } else {
        mStream->stop();
    }
    if (mStream->start() != 0) return;
    mPlaying = true;
    mPaused = false;
    // The repeat count is never set back, so the present value is the baseline; otherwise repeats
    // of an earlier preview would be told as new ones.
    mLoopsSeen = s.loops.load();
    if (!mTimer) {
        mTimer = std::make_shared<plat::RunLoopTimer>(plat::RunLoop::main().now() + kTick, kTick,
                                                      [this](plat::RunLoopTimer&) { TimerTick(); });
        plat::RunLoop::main().addTimer(mTimer, plat::kCommonModes);
    }
    plat::logf(plat::LogLevel::Info, "tunepane: preview %s from %.3f to %.3f", mPath.c_str(), mStart,
               mStop);
    Post(SoundDidStart);
}

void iTunesSoundPlayer::Stop() {
    if (!mPlaying) return;
    if (mStream) mStream->stop();
    mPlaying = false;
    mPaused = false;
    if (mTimer) {
        mTimer->invalidate();
        mTimer.reset();
    }
    mShared->position.store(mShared->start.load());
    plat::logf(plat::LogLevel::Info, "tunepane: preview stopped");
    // Posted last, so that an observer already finds IsPlaying false and the position back at the
    // range's start.
    Post(SoundDidStop);
}

void iTunesSoundPlayer::Pause() {
    if (!mPlaying || mPaused || !mStream) return;
    mStream->pause();
    // mPlaying stays true, so a paused preview still counts as playing and Play leaves it alone.
    mPaused = true;
}

void iTunesSoundPlayer::Resume() {
    if (!mPlaying || !mPaused || !mStream) return;
    mStream->resume();
    mPaused = false;
}

void iTunesSoundPlayer::TimerTick() {
    if (!mPlaying) return;
    Post(kTimeDidChange);
    const uint64_t loops = mShared->loops.load();
    // Compares for a difference only, so several repeats of a very short range between two ticks
    // give one stop and start pair.
    if (loops != mLoopsSeen) {
        mLoopsSeen = loops;
        Post(SoundDidStop);
        Post(SoundDidStart);
    }
    if (mStream && mStream->state() == plat::StreamState::ended) Stop();
}
