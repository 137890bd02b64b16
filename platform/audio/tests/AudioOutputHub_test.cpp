/*
 * Plays several client streams through one AudioOutputHub and checks what reaches the device below
 * it. In the fixture that device is a WAV sink on a virtual clock: play() moves the clock and
 * pumps the sink, then heard() reads the file back for comparison frame by frame. Time moves only
 * when a test says so, which makes exact sample positions predictable. The last test instead lets
 * a null device render on a real thread while clients come and go.
 */
#include "platform/audio/AudioOutputHub.h"

#include "platform/audio/SoundFile.h"
#include "platform/audio/tests/AudioTestSupport.h"
#include "platform/audio/wav_sink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace plat {
namespace {

using namespace std::chrono_literals;
using testing::AudioTempFolder;

constexpr size_t kSlice = AudioOutputHub::kSliceFrames;
// 10 ms at the hub's rate: exactly 441 frames.
constexpr size_t kTenMs = 441;

// A stereo float voice of the hub's own format: frame i is (f(i), -f(i)).
struct Voice {
    // The position counts frames rendered, which runs ahead of the frames heard, because the hub
    // asks for whole slices.
    double level, step;
    std::atomic<size_t> at{0};
    float value(size_t i) const { return float(level * std::sin(step * double(i))); }
    AudioRender render() {
        // The lambda points back at the Voice, so the Voice must outlive the stream that renders
        // it. The tests declare voices before streams for that reason.
        return [this](void* out, size_t frames) {
            auto* to = static_cast<float*>(out);
            for (size_t i = 0; i < frames; ++i) {
                to[2 * i] = value(at + i);
                to[2 * i + 1] = -value(at + i);
            }
            at += frames;
            return frames;
        };
    }
};

// Member order matters: the hub uses the sink, and the sink uses the clock and writes into the
// folder. Destruction runs backwards, so the hub goes first and the folder last.
struct HubTest : ::testing::Test {
    AudioTempFolder folder;
    VirtualClock clock;
    WavSinkDevice sink{clock, folder / "out"};
    AudioOutputHub hub{sink};

    std::unique_ptr<AudioStream> open(AudioRender render, AudioFormat format = {
                                                              44100, 2, SampleType::float32}) {
        StreamConfig config;
        config.format = format;
        config.render = std::move(render);
        std::unique_ptr<AudioStream> stream;
        // EXPECT and not ASSERT, because a gtest ASSERT cannot be used in a function that returns
        // a value. After a failure the caller gets whatever openStream left in the pointer.
        EXPECT_EQ(hub.openStream(config, stream), kAudioOK);
        return stream;
    }
    // Plays `tens` times 10 ms of the clock.
    void play(int tens) {
        // The clock has to move before the pump, which then plays the time that has passed: 441
        // frames for each 10 ms.
        clock.advance(std::chrono::microseconds(10000 * tens));
        sink.pump();
    }
    // The interleaved frames of the sink's file `n` (1 first).
    std::vector<float> heard(int n = 1) {
        std::unique_ptr<SoundFile> file;
        std::vector<float> samples;
        // Tests call this while the hub's stream is still open, so the sink's file must be
        // readable before the stream is closed.
        EXPECT_EQ(SoundFile::open(folder / ("out/stream-" + std::to_string(n) + ".wav"), file),
                  kAudioOK);
        if (file) {
            EXPECT_EQ(file->readFloat(samples), kAudioOK);
        }
        return samples;
    }
};

TEST_F(HubTest, TwoClientsAreSummedSampleForSampleIntoOneStream) {
    Voice a{0.25, 0.05}, b{0.3, 0.031};
    auto first = open(a.render());
    auto second = open(b.render());
    ASSERT_EQ(first->start(), kAudioOK);
    ASSERT_EQ(second->start(), kAudioOK);
    play(10);
    ASSERT_EQ(sink.files().size(), 1u);
    EXPECT_EQ(sink.files()[0].filename(), "stream-1.wav");
    const std::vector<float> mix = heard();
    ASSERT_EQ(mix.size(), 2 * 10 * kTenMs);
    for (size_t i = 0; i < mix.size() / 2; ++i) {
        // Exact equality works because the expected value is the same float sum. The peaks add up
        // to at most 0.25 + 0.3 = 0.55, so the clamp never touches it.
        ASSERT_EQ(mix[2 * i], a.value(i) + b.value(i)) << "frame " << i;
        ASSERT_EQ(mix[2 * i + 1], -a.value(i) + -b.value(i)) << "frame " << i;
    }
}

TEST_F(HubTest, TheSumIsClampedAtTheDevice) {
    auto loud = [](void* out, size_t frames) {
        std::fill_n(static_cast<float*>(out), 2 * frames, 0.8f);
        return frames;
    };
    auto first = open(loud);
    auto second = open(loud);
    first->start();
    second->start();
    // 0.8 + 0.8 gives 1.6, which must come out as 1.0.
    play(1);
    for (float sample : heard())
        ASSERT_EQ(sample, 1.0f);
}

TEST_F(HubTest, ClientsJoinAndLeaveAtTheNextSlice) {
    Voice a{0.25, 0.05}, b{0.3, 0.031};
    auto first = open(a.render());
    auto second = open(b.render());
    first->start();
    play(1); // the first slice is made with the first voice alone
    second->start();
    play(1); // the rest of the first slice, then the second with both
    // 882 frames have been played, but the second slice was already mixed with the first voice in
    // it. That voice is therefore heard up to frame 2 * kSlice, not up to 882.
    first->stop();
    EXPECT_TRUE(hub.streamPlaying());
    play(2);
    const std::vector<float> mix = heard();
    ASSERT_EQ(mix.size(), 2 * 4 * kTenMs);
    for (size_t i = 0; i < mix.size() / 2; ++i) {
        float expected = 0;
        if (i < 2 * kSlice) expected += a.value(i);
        // The second voice was started after 441 frames but enters at the slice boundary, with its
        // own frame 0. These positions hold as long as a slice is at least 441 and under 882
        // frames.
        if (i >= kSlice) expected += b.value(i - kSlice);
        ASSERT_EQ(mix[2 * i], expected) << "frame " << i;
    }
    // The last playing client's stop pauses the stream; a start plays it.
    second->stop();
    EXPECT_FALSE(hub.streamPlaying());
    second->start();
    EXPECT_TRUE(hub.streamPlaying());
}

TEST_F(HubTest, AClientMayStopOrDestroyItselfInsideItsRender) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "stopped");
        std::unique_ptr<AudioStream> self;
        size_t rendered = 0;
        self = open([&](void* out, size_t frames) {
            std::fill_n(static_cast<float*>(out), 2 * frames, 0.5f);
            rendered += frames;
            // The limit is reached within the first play(5), which is 2205 frames, so the removal
            // happens before the count is noted.
            if (rendered >= 600) {
                // The stream being stopped or destroyed is the one whose render is running. After
                // a reset the stream is gone before this call returns, and the lambda then uses
                // nothing but its frames argument.
                if (destroy)
                    self.reset();
                else
                    self->stop();
            }
            return frames;
        });
        self->start();
        play(5);
        const size_t afterRemoval = rendered;
        play(5);
        EXPECT_EQ(rendered, afterRemoval);
        // A stopped client still belongs to the hub and could start again; destroying it takes it
        // off the count.
        EXPECT_EQ(hub.clientCount(), destroy ? 0u : 1u);
        if (!destroy) {
            EXPECT_EQ(self->state(), StreamState::idle);
        }
        self.reset();
        EXPECT_EQ(hub.clientCount(), 0u);
    }
    // The hub plays on for the next client.
    Voice v{0.2, 0.1};
    auto next = open(v.render());
    next->start();
    play(1);
    EXPECT_GT(v.at.load(), 0u);
}

TEST_F(HubTest, TheStreamClosesWithTheDeviceAndOpensAgainWhenItIsBack) {
    Voice a{0.25, 0.05};
    auto voice = open(a.render());
    voice->start();
    play(1);
    EXPECT_TRUE(hub.streamOpen());

    // Losing the device closes the hub's stream but keeps the client, which is not told to stop by
    // the test.
    sink.simulate(DeviceState::missing);
    EXPECT_FALSE(hub.streamOpen());
    StreamConfig config;
    config.format = AudioOutputHub::streamFormat();
    config.render = [](void*, size_t frames) { return frames; };
    std::unique_ptr<AudioStream> refused;
    EXPECT_EQ(hub.openStream(config, refused), kAudioNoDevice);

    // The hub reopens and plays by itself; nobody calls start() on the voice again. The new stream
    // gets a file of its own, stream-2.wav.
    sink.simulate(DeviceState::ready);
    EXPECT_TRUE(hub.streamOpen());
    EXPECT_TRUE(hub.streamPlaying());
    play(1);
    ASSERT_EQ(sink.files().size(), 2u);
    // The voice goes on after the one slice it gave the old stream.
    const std::vector<float> again = heard(2);
    ASSERT_FALSE(again.empty());
    // One slice was rendered for the old stream and 441 frames of it were heard. The rest is lost
    // with that stream, and the voice is not rewound.
    EXPECT_EQ(again[0], a.value(kSlice));
}

TEST_F(HubTest, AnotherFormatIsConvertedAndItsEndIsTold) {
    // 0.1 s of a 22050 Hz mono square wave.
    std::vector<int16_t> samples(2205);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t((i / 20) % 2 ? 8000 : -8000);
    size_t at = 0;
    auto notices = std::make_shared<AudioNoticeQueue>();
    StreamConfig config;
    config.format = {22050, 1, SampleType::int16};
    config.notices = notices;
    config.tag = 7;
    config.render = [&](void* out, size_t frames) {
        // Near the end fewer frames are left than asked for; returning the smaller number tells
        // the hub that the sound is over.
        const size_t n = std::min(frames, samples.size() - at);
        std::copy_n(samples.begin() + ptrdiff_t(at), n, static_cast<int16_t*>(out));
        at += n;
        return n;
    };
    std::unique_ptr<AudioStream> sound;
    ASSERT_EQ(hub.openStream(config, sound), kAudioOK);
    sound->start();
    // 200 ms is twice the length of the sound, so its end falls well inside.
    play(20);
    const std::vector<AudioNotice> told = notices->take();
    ASSERT_EQ(told.size(), 1u);
    // The notice counts frames at the client's own rate: 2205, not the 4410 frames they become at
    // 44100 Hz.
    EXPECT_EQ(told[0], (AudioNotice{AudioNotice::Kind::ended, 7, 2205}));
    EXPECT_EQ(sound->state(), StreamState::ended);

    const std::vector<float> mix = heard();
    size_t sounding = 0;
    for (size_t i = 0; i < mix.size() / 2; ++i) {
        ASSERT_EQ(mix[2 * i], mix[2 * i + 1]);
        // The wave's level is 8000 / 32768, about 0.24, so 0.1 separates sound from silence.
        // Samples near the wave's sign changes may fall below it, hence the margin of 200 around
        // 4410.
        if (std::abs(mix[2 * i]) > 0.1f) ++sounding;
    }
    EXPECT_NEAR(double(sounding), 4410.0, 200.0);

    // Played again from its start.
    at = 0;
    sound->start();
    play(20);
    EXPECT_EQ(notices->take().size(), 1u);
}

TEST_F(HubTest, RefusesWhatNoDeviceCouldPlay) {
    StreamConfig config;
    config.format = {22050, 9, SampleType::int16};
    config.render = [](void*, size_t frames) { return frames; };
    std::unique_ptr<AudioStream> stream;
    EXPECT_EQ(hub.openStream(config, stream), kAudioParam);
    // With the channel count valid again, the missing render is the one reason left to refuse.
    config.format.channels = 2;
    config.render = nullptr;
    EXPECT_EQ(hub.openStream(config, stream), kAudioParam);
    EXPECT_EQ(stream, nullptr);
}

// The device's own thread renders while clients come, play and go on this
// one; some go from inside their render. Run under the thread sanitizer.
TEST(AudioOutputHubThreads, ClientsComeAndGoWhileTheDeviceRenders) {
    SteadyClock clock;
    NullAudioDevice device(clock);
    AudioOutputHub hub(device);
    device.startThread(1ms);
    std::atomic<size_t> rendered{0};
    for (int round = 0; round < 150; ++round) {
        std::vector<std::unique_ptr<AudioStream>> streams(3);
        for (size_t n = 0; n < streams.size(); ++n) {
            StreamConfig config;
            config.format = {n == 0 ? 22050 : 44100, int(n % 2) + 1, SampleType::int16};
            // The address of the slot stays valid because the vector has its three elements from
            // the start and is not resized while streams play.
            std::unique_ptr<AudioStream>* self = &streams[n];
            const bool leavesByItself = n == 2;
            config.render = [&rendered, self, leavesByItself](void* out, size_t frames) {
                std::fill_n(static_cast<std::byte*>(out), frames * 4, std::byte{0});
                // fetch_add returns the total from before this call, so the test is true for a
                // call that starts less than its own length past a multiple of 3000. With 6100
                // before and 512 frames, 100 < 512 holds and the third stream stops itself.
                if (rendered.fetch_add(frames) % 3000 < frames && leavesByItself) (*self)->stop();
                return frames;
            };
            ASSERT_EQ(hub.openStream(config, streams[n]), kAudioOK);
            streams[n]->start();
        }
        // Wait for the device's thread to render them.
        const size_t before = rendered.load();
        // The deadline turns a stuck device thread into a failure instead of an endless loop.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (rendered.load() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_GT(rendered.load(), before);
        // The rounds take turns: streams are destroyed with one paused, with one stopped, or with
        // neither done from this thread.
        if (round % 3 == 0) streams[0]->pause();
        if (round % 3 == 1) streams[1]->stop();
        streams.clear();
    }
    EXPECT_EQ(hub.clientCount(), 0u);
    EXPECT_FALSE(hub.streamPlaying());
}

} // namespace
} // namespace plat
