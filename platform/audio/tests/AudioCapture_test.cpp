// The microphone service: its queue, the headless sources on a virtual
// clock, the file source's conversion, the errors of opening, the choice of
// source by DAUBERY_AUDIO_IN, and SDL's capture on its dummy driver.

#include "platform/audio/AudioCapture.h"
#include "platform/audio/headless_capture.h"
#include "platform/audio/sdl_capture.h"

#include "platform/audio/tests/AudioTestSupport.h"
#include "platform/core/runloop/Clock.h"
#include "platform/core/tests/ScopedEnv.h"

#include <gtest/gtest.h>

#include <numeric>

namespace plat {
namespace {

using namespace std::chrono_literals;
using testing::AudioTempFolder;
using testing::ScopedEnv;

// At this rate 100 ms is exactly 2205 frames but 10 ms is 220.5, so the tests also meet the
// rounding.
const AudioFormat kMono22k{22050, 1, SampleType::int16};

// Takes everything the stream has ready. The stream counts in frames and the vector in samples,
// hence the channel factor each way; the second resize cuts the vector to what read() really gave.
std::vector<int16_t> readAll(CaptureStream& stream) {
    std::vector<int16_t> out(stream.available() * size_t(stream.format().channels));
    out.resize(stream.read(out.data(), out.size() / size_t(stream.format().channels)) *
               size_t(stream.format().channels));
    return out;
}

// With room for four frames, pushing 1 2 3, taking two and pushing 4 5 6 leaves 3 4 5 6, which
// just fits. Without the take six frames meet four places, so 1 and 2 are lost. A single push of
// seven keeps its last four.
TEST(CaptureQueue, KeepsTheNewestFramesInOrderAcrossTheWrap) {
    struct Case {
        const char* what;
        std::vector<std::vector<int16_t>> pushes;
        size_t takeFirst; // frames taken after the first push
        // What the queue must still hold after all pushes, oldest first.
        std::vector<int16_t> rest;
    };
    const Case cases[] = {
        {"fits", {{1, 2, 3}, {4}}, 0, {1, 2, 3, 4}},
        {"wraps after a take", {{1, 2, 3}, {4, 5, 6}}, 2, {3, 4, 5, 6}},
        {"drops the oldest", {{1, 2, 3}, {4, 5, 6}}, 0, {3, 4, 5, 6}},
        {"keeps the end of a long push", {{1, 2, 3, 4, 5, 6, 7}}, 0, {4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptureQueue queue(sizeof(int16_t), 4);
        // Larger than the queue, so that the final take of 8 shows how many frames were really
        // there.
        std::vector<int16_t> taken(8);
        for (size_t p = 0; p < c.pushes.size(); ++p) {
            queue.push(c.pushes[p].data(), c.pushes[p].size());
            if (p == 0 && c.takeFirst) {
                EXPECT_EQ(c.takeFirst, queue.take(taken.data(), c.takeFirst));
            }
        }
        EXPECT_EQ(c.rest.size(), queue.size());
        taken.assign(8, 0);
        // The vector is cut to the count taken, so a missing or extra frame fails the comparison
        // as well as a wrong one.
        taken.resize(queue.take(taken.data(), 8));
        EXPECT_EQ(c.rest, taken);
        EXPECT_EQ(0u, queue.size());
    }
}

TEST(HeadlessCapture, TheNullSourceGivesSilenceAtTheClocksPaceOnlyWhileCapturing) {
    VirtualClock clock;
    HeadlessCaptureDevice device(clock);
    EXPECT_EQ("null", device.name());
    std::unique_ptr<CaptureStream> stream;
    ASSERT_EQ(kAudioOK, device.openCapture(kMono22k, stream));
    // Time passing before the start must not be made up for later: the 100 ms after it give 2205
    // frames, not 24255.
    clock.advance(1s);
    EXPECT_EQ(0u, stream->available()) << "nothing before the start";
    ASSERT_EQ(kAudioOK, stream->start());
    EXPECT_TRUE(stream->capturing());
    EXPECT_EQ(1, device.capturingStreams());
    clock.advance(100ms);
    std::vector<int16_t> got = readAll(*stream);
    EXPECT_EQ(2205u, got.size());
    EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](int16_t s) { return s == 0; }));
    clock.advance(10ms);
    // 110 ms since the start make 2425.5 frames, cut to 2425; 2205 have been read, which leaves
    // 220.
    EXPECT_EQ(220u, stream->available());
    stream->stop();
    EXPECT_FALSE(stream->capturing());
    EXPECT_EQ(0, device.capturingStreams());
    clock.advance(1s);
    // Covers two things: the 220 unread frames went with the stop, and the second that passed
    // after it added none.
    EXPECT_EQ(0u, stream->available());
    stream->start();
    // Destroyed while still capturing, so the device's count can only fall if the destructor stops
    // the stream.
    stream.reset();
    EXPECT_EQ(0, device.capturingStreams()) << "a stream that goes stops";
}

TEST(HeadlessCapture, AReaderThatFallsBehindGetsTheNewestTwoSeconds) {
    VirtualClock clock;
    HeadlessCaptureDevice device(clock);
    std::unique_ptr<CaptureStream> stream;
    ASSERT_EQ(kAudioOK, device.openCapture(kMono22k, stream));
    stream->start();
    clock.advance(60s);
    // A minute makes 1323000 frames due, far more than the queue holds; only its capacity is left
    // to read.
    EXPECT_EQ(size_t(22050 * kCaptureQueueSeconds), stream->available());
}

TEST(HeadlessCapture, TheFileSourceArrivesInTheStreamsFormatThenSilence) {
    AudioTempFolder folder;
    const auto path = folder / "tone.wav";
    // 0.5 s of 441 Hz in 44.1 kHz stereo.
    ASSERT_TRUE(testing::writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                        testing::sine(44100, 2, 22050, 441.0, 0.5)));
    VirtualClock clock;
    HeadlessCaptureDevice device(clock, path);
    EXPECT_EQ("wav", device.name());
    std::unique_ptr<CaptureStream> stream;
    ASSERT_EQ(kAudioOK, device.openCapture(kMono22k, stream));
    EXPECT_EQ(kMono22k, stream->format());
    stream->start();
    clock.advance(1s);
    std::vector<int16_t> got = readAll(*stream);
    ASSERT_EQ(22050u, got.size());
    // The sound ends at frame 11025, half a second at 22050 Hz. Frames 11000 to 11199 are left out
    // of both parts, because the rate conversion may blur the edge.
    const std::vector<int16_t> sound(got.begin(), got.begin() + 11000);
    const std::vector<int16_t> after(got.begin() + 11200, got.end());
    // 441 Hz for 0.5 s: about 441 sign changes; the two channels a quarter
    // turn apart average to a sine of 0.5 x sqrt(1/2).
    EXPECT_NEAR(441, testing::zeroCrossings(sound, 1), 4);
    const int16_t peak = *std::max_element(sound.begin(), sound.end());
    // About 11585, with 600 either way for the conversion.
    EXPECT_NEAR(0.5 * std::sqrt(0.5) * 32767, peak, 600);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](int16_t s) { return s == 0; }));

    // Every stream hears the file from its start.
    std::unique_ptr<CaptureStream> again;
    // Opened after the first stream has read past the end of the file, so a read position shared
    // between streams would give silence here.
    ASSERT_EQ(kAudioOK, device.openCapture(kMono22k, again));
    again->start();
    clock.advance(100ms);
    std::vector<int16_t> second = readAll(*again);
    ASSERT_EQ(2205u, second.size());
    EXPECT_EQ(std::vector<int16_t>(got.begin(), got.begin() + 2205), second);
}

// The callback mode: the same frames as the queue gives, in buffers of the
// I/O size, in order, on the pumping thread; a buffer not yet full waits,
// and a stop drops it. Not while capturing, and not with 0 frames.
TEST(HeadlessCapture, TheCallbackModeHandsOverFixedBuffersInOrder) {
    AudioTempFolder folder;
    const auto path = folder / "tone.wav";
    ASSERT_TRUE(testing::writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1,
                                        testing::sine(22050, 1, 22050, 441.0, 0.5)));
    VirtualClock clock;
    HeadlessCaptureDevice device(clock, path);
    // Two streams on the same file and clock: the queued one supplies the frames that the callback
    // one must hand over.
    std::unique_ptr<CaptureStream> queued, called;
    ASSERT_EQ(kAudioOK, device.openCapture(kMono22k, queued));
    ASSERT_EQ(kAudioOK, device.openCapture(kMono22k, called));
    // Keeps all samples in one run and the size of each buffer, so both the order and the cutting
    // can be checked. The stream passes the object back through the context pointer.
    struct Taker {
        std::vector<int16_t> samples;
        std::vector<size_t> sizes;
        static void take(void* self, const void* data, size_t frames) {
            auto* t = static_cast<Taker*>(self);
            const auto* s = static_cast<const int16_t*>(data);
            t->samples.insert(t->samples.end(), s, s + frames);
            t->sizes.push_back(frames);
        }
    } taker;
    EXPECT_EQ(kAudioParam, called->setCallback(0, &Taker::take, &taker));
    ASSERT_EQ(kAudioOK, called->setCallback(512, &Taker::take, &taker));
    queued->start();
    called->start();
    EXPECT_EQ(kAudioParam, called->setCallback(256, &Taker::take, &taker)) << "while capturing";
    // 4 x 512 = 2048, and 2205 - 2048 = 157.
    clock.advance(100ms); // 2205 frames: four buffers and 157 frames
    called->pump();
    EXPECT_EQ(taker.sizes, (std::vector<size_t>{512, 512, 512, 512}));
    EXPECT_EQ(0u, called->available()) << "nothing kept in the queue";
    const std::vector<int16_t> all = readAll(*queued);
    ASSERT_EQ(2205u, all.size());
    // The buffers joined together must equal the first 2048 queued samples, with no frame lost,
    // repeated or moved.
    EXPECT_EQ(std::vector<int16_t>(all.begin(), all.begin() + 2048), taker.samples);
    // 157 + 441 = 598, which is one more buffer of 512 and 86 frames left waiting.
    clock.advance(20ms); // 441 more: the waiting 157 and 355 make a buffer
    called->pump();
    EXPECT_EQ(taker.sizes.size(), 5u);
    called->stop();
    called->start();
    clock.advance(10ms); // 220 frames: the 86 left before the stop are gone
    called->pump();
    EXPECT_EQ(taker.sizes.size(), 5u);
}

TEST(HeadlessCapture, OpeningFailsWithTheCauseAndNoStream) {
    AudioTempFolder folder;
    const auto notSound = folder / "notes.wav";
    // The file exists but holds five bytes of text, which sets the wrong-content error apart from
    // the one for a missing file.
    testing::writeBytes(notSound, {'h', 'e', 'l', 'l', 'o'});
    VirtualClock clock;
    struct Case {
        const char* what;
        std::filesystem::path file;
        // The state simulated before opening; the rows with a file or a bad format use ready, so
        // that the device itself is not the cause of the failure.
        DeviceState state;
        AudioFormat format;
        Status expected;
    };
    const Case cases[] = {
        {"no such file", folder / "missing.wav", DeviceState::ready, kMono22k, kAudioFileNotFound},
        {"not a sound", notSound, DeviceState::ready, kMono22k, kAudioParam},
        {"no input", {}, DeviceState::missing, kMono22k, kAudioNoDevice},
        {"input held", {}, DeviceState::busy, kMono22k, kAudioDeviceUnavailable},
        {"bad format", {}, DeviceState::ready, {22050, 0, SampleType::int16}, kAudioParam},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty path picks the constructor without a file, so these rows run on the silent
        // source.
        auto device = c.file.empty() ? std::make_unique<HeadlessCaptureDevice>(clock)
                                     : std::make_unique<HeadlessCaptureDevice>(clock, c.file);
        device->simulate(c.state);
        std::unique_ptr<CaptureStream> stream;
        EXPECT_EQ(c.expected, device->openCapture(c.format, stream));
        // The caller must not be left with a stream after any of the failures.
        EXPECT_EQ(nullptr, stream);
    }
}

// With the variable unset, DAUBERY_TESTING decides between silence and SDL. A value that names a
// source wins over it. One that cannot be used, such as "wav:" without a path, "tone:x" without a
// number or an unknown word, ends at SDL even when testing.
TEST(ChooseCaptureDevice, FollowsDaubery_Audio_In) {
    VirtualClock clock;
    struct Case {
        const char* in;
        const char* testing;
        const char* name;
    };
    const Case cases[] = {
        {nullptr, "1", "null"},         {"null", nullptr, "null"}, {"wav:/tmp/x.wav", "1", "wav"},
        {"sdl", "1", "sdl"},            {nullptr, nullptr, "sdl"}, {"wav:", "1", "sdl"},
        {"tone:440", "1", "tone"},      {"tone:x", "1", "sdl"},
        {"microphone", "1", "sdl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in ? c.in : "(unset)");
        ScopedEnv in("DAUBERY_AUDIO_IN", c.in);
        ScopedEnv testing("DAUBERY_TESTING", c.testing);
        // Keeps the rows that choose SDL away from the machine's own sound hardware.
        ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
        auto device = chooseCaptureDevice(clock);
        ASSERT_NE(nullptr, device);
        EXPECT_EQ(c.name, device->name());
    }
    // The whole path after "wav:" must reach the device. The test does not create the file, since
    // choosing a source does not open it. The cast relies on this value giving a
    // HeadlessCaptureDevice.
    ScopedEnv in("DAUBERY_AUDIO_IN", "wav:/tmp/x.wav");
    auto device = chooseCaptureDevice(clock);
    EXPECT_EQ("/tmp/x.wav", static_cast<HeadlessCaptureDevice&>(*device).file());
}

TEST(SdlCapture, AMachineWithoutAudioAnswersNoDeviceAtOnce) {
    // Set before the device is made, because its session starts SDL audio in the constructor and
    // SDL reads the driver name then. The unknown name makes that fail, and openCapture answers
    // without trying to open anything.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    auto device = makeSdlCaptureDevice();
    std::unique_ptr<CaptureStream> stream;
    EXPECT_EQ(kAudioNoDevice, device->openCapture(kMono22k, stream));
    EXPECT_EQ(nullptr, stream);
}

// Whether the dummy driver offers capture depends on the SDL in use, so both outcomes are accepted
// and each is checked for consistency.
TEST(SdlCapture, TheDummyDriverOpensOrRefusesAndStopsCleanly) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto device = makeSdlCaptureDevice();
    std::unique_ptr<CaptureStream> stream;
    const Status status = device->openCapture(kMono22k, stream);
    if (status != kAudioOK) {
        // A driver without capture: refused with a device code, no stream.
        EXPECT_TRUE(status == kAudioNoDevice || status == kAudioDeviceUnavailable) << status;
        EXPECT_EQ(nullptr, stream);
        return;
    }
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(kAudioOK, stream->start());
    EXPECT_TRUE(stream->capturing());
    stream->stop();
    EXPECT_FALSE(stream->capturing());
    // The driver may have delivered blocks between start and stop; the stop has to discard them.
    EXPECT_EQ(0u, stream->available());
}

} // namespace
} // namespace plat
