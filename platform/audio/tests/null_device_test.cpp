/*
 * Tests NullAudioDevice against a clock that moves only when told to, so the number of frames due
 * can be worked out exactly. A test opens a stream on a RampSource, starts it, advances the clock
 * and calls pump(), which pulls the frames that elapsed time owes at the stream's rate. The source
 * counts what was taken from it, and the notice queue shows whether the stream reported its end.
 * Without an advance nothing is due, and without a pump a due frame is normally not pulled;
 * pause() and the device's own thread are the exceptions tested here.
 */
#include "platform/audio/null_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace plat {
namespace {

using namespace std::chrono_literals;

// A 16-bit source of `total` frames: frame i holds i + c in channel c. It
// records how many frames each pull asked for.
struct RampSource {
    // Without a total the source practically never runs out.
    explicit RampSource(int channels = 1, size_t total = SIZE_MAX)
        : channels(channels), total(total) {}
    int channels;
    size_t total;
    // Belongs to the source, not the stream: starting a stream again does not take it back to 0.
    size_t position = 0;
    // Gets an entry for each pull, also one that yields nothing, so an unchanged size proves that
    // no pull happened.
    std::vector<size_t> asks;

    // The callback captures `this`, so the source has to stay in place for as long as a stream may
    // pull.
    AudioRender render() {
        return [this](void* out, size_t frames) {
            asks.push_back(frames);
            // Returning fewer frames than asked is how the source says it has ended. `position`
            // never passes `total`, so the subtraction cannot wrap.
            size_t n = std::min(frames, total - position);
            auto* samples = static_cast<int16_t*>(out);
            // The mask keeps the ramp within 0 to 32767, so it starts over at 0 instead of turning
            // negative.
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    samples[i * size_t(channels) + size_t(c)] =
                        int16_t((position + i + size_t(c)) & 0x7FFF);
            position += n;
            return n;
        };
    }
};

// Member order matters: the device is built on the clock, so the clock comes first and is
// destroyed after it.
struct Fixture {
    VirtualClock clock;
    NullAudioDevice device{clock};
    std::shared_ptr<AudioNoticeQueue> notices = std::make_shared<AudioNoticeQueue>();

    std::unique_ptr<AudioStream> open(RampSource& source, int rate, uint64_t tag = 0) {
        StreamConfig config;
        // Channels come from the source, so that what its callback writes per frame matches the
        // stream's format.
        config.format = {rate, source.channels, SampleType::int16};
        config.render = source.render();
        config.notices = notices;
        config.tag = tag;
        std::unique_ptr<AudioStream> stream;
        EXPECT_EQ(device.openStream(config, stream), kAudioOK);
        return stream;
    }
};

TEST(NullAudioDevice, ConsumesRateFramesPerSecondOfClockTime) {
    struct Case {
        int rate;
        int channels;
        std::chrono::microseconds step;
        int steps;
        size_t expected;
    };
    // Frames are the whole part of rate times total time. 3000 steps of 333 us make 0.999 s, and
    // 44100 * 0.999 = 44055.9 gives 44055; rounding each step down to 14 frames would give only
    // 42000. Likewise 1000 steps of 1 us at 11025 Hz give 11, though no single step is worth a
    // frame.
    const Case cases[] = {
        {22050, 1, 1s, 1, 22050},
        {44100, 2, 10ms, 100, 44100},
        // Whole frames of the total time, no drift from rounding each step.
        {44100, 1, 333us, 3000, 44055},
        {11025, 2, 1us, 1000, 11},
        {8000, 1, 2500ms, 1, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz, step " << c.step.count() << " us");
        Fixture f;
        RampSource source(c.channels);
        auto stream = f.open(source, c.rate);
        ASSERT_EQ(stream->start(), kAudioOK);
        for (int i = 0; i < c.steps; ++i) {
            f.clock.advance(c.step);
            f.device.pump();
        }
        EXPECT_EQ(source.position, c.expected);
        EXPECT_EQ(stream->framesPlayed(), c.expected);
        // A long step is split into several pulls, none larger than a period, even when one pump
        // owes a whole second.
        for (size_t ask : source.asks)
            EXPECT_LE(ask, NullAudioDevice::kPeriodFrames);
        EXPECT_EQ(f.notices->size(), 0u);
    }
}

TEST(NullAudioDevice, PullsNothingUntilStartedOrWhileTheClockStands) {
    Fixture f;
    RampSource source;
    auto stream = f.open(source, 22050);
    EXPECT_EQ(stream->state(), StreamState::idle);
    // Time passed while idle must not be owed later: counting it would make the final position
    // 24255 instead of 2205.
    f.clock.advance(1s);
    f.device.pump();
    EXPECT_TRUE(source.asks.empty());

    stream->start();
    f.device.pump();
    f.device.pump();
    EXPECT_TRUE(source.asks.empty());
    f.clock.advance(100ms);
    f.device.pump();
    EXPECT_EQ(source.position, 2205u);
}

TEST(NullAudioDevice, EndsOnceWhenTheSourceRunsOutAndRestartsFromNothing) {
    Fixture f;
    RampSource source(2, 1500);
    auto stream = f.open(source, 11025, 7);
    stream->start();
    // 11025 frames fall due but the source has 1500, so the count and the notice have to show what
    // was really played.
    f.clock.advance(1s);
    f.device.pump();

    EXPECT_EQ(stream->state(), StreamState::ended);
    EXPECT_EQ(stream->framesPlayed(), 1500u);
    // take() also empties the queue, so the size of 0 checked below means that no second notice
    // came.
    EXPECT_EQ(f.notices->take(), (std::vector<AudioNotice>{{AudioNotice::Kind::ended, 7, 1500}}));

    size_t pulls = source.asks.size();
    f.clock.advance(1s);
    f.device.pump();
    EXPECT_EQ(source.asks.size(), pulls);
    EXPECT_EQ(f.notices->size(), 0u);

    // A new start counts from 0 and pulls again; the source decides what it gives.
    source.total = 3000;
    stream->start();
    EXPECT_EQ(stream->framesPlayed(), 0u);
    f.clock.advance(1s);
    f.device.pump();
    // The source stayed at 1500 through the restart, so raising its total to 3000 leaves 1500 for
    // this run, and the count covers this run alone.
    EXPECT_EQ(f.notices->take(), (std::vector<AudioNotice>{{AudioNotice::Kind::ended, 7, 1500}}));
}

// A pull that is filled completely does not show that the source is empty. The end is noticed only
// when a later pull comes back short.
TEST(NullAudioDevice, SourceEndingOnAPeriodBoundaryEndsAtTheNextPull) {
    Fixture f;
    RampSource source(1, NullAudioDevice::kPeriodFrames);
    auto stream = f.open(source, 10240);
    stream->start();
    f.clock.advance(100ms); // exactly 1024 frames
    f.device.pump();
    EXPECT_EQ(stream->state(), StreamState::playing);
    // 10240 Hz for 1 ms makes 10 whole frames due, enough to cause one more pull, which gets
    // nothing.
    f.clock.advance(1ms);
    f.device.pump();
    EXPECT_EQ(stream->state(), StreamState::ended);
    EXPECT_EQ(f.notices->take().at(0).framesPlayed, NullAudioDevice::kPeriodFrames);
}

TEST(NullAudioDevice, PauseHoldsThePlaceAndPlaysWhatWasDueBeforeIt) {
    Fixture f;
    RampSource source;
    auto stream = f.open(source, 8000);
    stream->start();
    f.clock.advance(250ms);
    f.device.pump();
    EXPECT_EQ(source.position, 2000u);

    f.clock.advance(100ms);
    // There is no pump() after the advance: pause() itself has to pull the 800 frames due for
    // those 100 ms, taking the position from 2000 to 2800.
    stream->pause();
    EXPECT_EQ(stream->state(), StreamState::paused);
    EXPECT_EQ(source.position, 2800u);
    // A second at 8000 Hz would be 8000 frames; none may be pulled now, nor made up for after
    // resume().
    f.clock.advance(1s);
    f.device.pump();
    EXPECT_EQ(source.position, 2800u);

    stream->resume();
    // 125 ms at 8000 Hz is 1000 frames, counted from the resume: 2800 + 1000 = 3800.
    f.clock.advance(125ms);
    f.device.pump();
    EXPECT_EQ(source.position, 3800u);
    EXPECT_EQ(stream->framesPlayed(), 3800u);

    // start() on a paused stream goes on too, without resetting the count.
    stream->pause();
    stream->start();
    f.clock.advance(125ms);
    f.device.pump();
    EXPECT_EQ(stream->framesPlayed(), 4800u);
}

// The ended notice is for a source that runs out; a stop by the caller returns the stream to idle
// and posts nothing.
TEST(NullAudioDevice, StopEndsPullingWithoutANotice) {
    Fixture f;
    RampSource source;
    auto stream = f.open(source, 22050);
    stream->start();
    f.clock.advance(10ms);
    f.device.pump();
    stream->stop();
    EXPECT_EQ(stream->state(), StreamState::idle);
    size_t pulls = source.asks.size();
    f.clock.advance(1s);
    f.device.pump();
    EXPECT_EQ(source.asks.size(), pulls);
    EXPECT_EQ(f.notices->size(), 0u);
}

TEST(NullAudioDevice, StreamsRunAtTheirOwnRates) {
    Fixture f;
    RampSource slow, fast(2);
    auto a = f.open(slow, 11025);
    auto b = f.open(fast, 44100);
    a->start();
    f.clock.advance(500ms);
    // Half a second after the first stream, so one pump later owes this one 44100 * 0.5 = 22050
    // frames and the other 11025 * 1 = 11025. Each stream counts from its own start.
    b->start();
    f.clock.advance(500ms);
    f.device.pump();
    EXPECT_EQ(slow.position, 11025u);
    EXPECT_EQ(fast.position, 22050u);
}

TEST(NullAudioDevice, FakeReportsMissingAndBusyAndOpeningFails) {
    struct Case {
        DeviceState state;
        const char* holder;
        Status open;
        const char* reportedHolder;
    };
    // A holder's name is reported only for a busy device; the one given with the missing state has
    // to be dropped.
    const Case cases[] = {
        {DeviceState::ready, "", kAudioOK, ""},
        {DeviceState::missing, "ignored", kAudioNoDevice, ""},
        {DeviceState::busy, "Studio Mixer", kAudioDeviceUnavailable, "Studio Mixer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        Fixture f;
        f.device.simulate(c.state, c.holder);
        EXPECT_EQ(f.device.state(), c.state);
        EXPECT_EQ(f.device.holderName(), c.reportedHolder);
        RampSource source;
        // The null queue is allowed: a stream can be opened without anyone listening for notices.
        StreamConfig config{{22050, 1, SampleType::int16}, source.render(), nullptr, 0};
        std::unique_ptr<AudioStream> stream;
        EXPECT_EQ(f.device.openStream(config, stream), c.open);
        EXPECT_EQ(stream != nullptr, c.open == kAudioOK);

        // Back to ready: a retry succeeds.
        f.device.simulate(DeviceState::ready);
        // Uses the same device and config again, so a refused open may not leave anything behind
        // that blocks the next one.
        EXPECT_EQ(f.device.openStream(config, stream), kAudioOK);
    }
}

TEST(NullAudioDevice, RefusesFormatsAndConfigsItCannotPlay) {
    RampSource source;
    // Each row has one thing wrong: three rates, two channel counts, a sample type outside the
    // enum and a missing render callback.
    const StreamConfig cases[] = {
        {{0, 1, SampleType::int16}, source.render(), nullptr, 0},
        {{999, 1, SampleType::int16}, source.render(), nullptr, 0},
        {{400000, 1, SampleType::int16}, source.render(), nullptr, 0},
        {{22050, 0, SampleType::int16}, source.render(), nullptr, 0},
        {{22050, 9, SampleType::float32}, source.render(), nullptr, 0},
        {{22050, 1, SampleType(7)}, source.render(), nullptr, 0},
        {{22050, 1, SampleType::int16}, nullptr, nullptr, 0},
    };
    Fixture f;
    for (const StreamConfig& config : cases) {
        // Fresh for each row, so the null check speaks for this call alone.
        std::unique_ptr<AudioStream> stream;
        EXPECT_EQ(f.device.openStream(config, stream), kAudioParam);
        EXPECT_EQ(stream, nullptr);
    }
}

TEST(NullAudioDevice, AStreamOutlivingItsDeviceIsHarmless) {
    RampSource source;
    std::unique_ptr<AudioStream> stream;
    // Declared outside the block so that it outlives the device and can still be advanced after
    // the device is gone.
    VirtualClock clock;
    {
        NullAudioDevice device(clock);
        StreamConfig config{{22050, 1, SampleType::int16}, source.render(), nullptr, 0};
        ASSERT_EQ(device.openStream(config, stream), kAudioOK);
        stream->start();
    }
    clock.advance(1s);
    // With a live device this would pull the second's worth of due frames, as the pause test
    // shows; here it may not touch the source.
    stream->pause();
    stream->resume();
    stream->stop();
    EXPECT_TRUE(source.asks.empty());
}

TEST(NullAudioDevice, PumpsOnItsOwnThread) {
    Fixture f;
    RampSource source(1, 2205);
    // Declared after the source and the fixture, so the stream is destroyed before the source it
    // pulls from and before the device.
    auto stream = f.open(source, 22050, 3);
    stream->start();
    // The test never calls pump() from here on; the device's thread has to notice the advance by
    // itself.
    f.device.startThread(1ms);
    f.clock.advance(1s);
    // These 10 s are real time and only an upper limit, since the virtual clock stands still after
    // the advance. The second owes 22050 frames, well past the source's 2205, so the end is
    // certain to fall due.
    ASSERT_TRUE(f.notices->waitFor(10s));
    EXPECT_EQ(f.notices->take(), (std::vector<AudioNotice>{{AudioNotice::Kind::ended, 3, 2205}}));
}

} // namespace
} // namespace plat
