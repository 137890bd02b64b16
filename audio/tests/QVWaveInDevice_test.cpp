// The wave-in interface over the headless microphone on a virtual clock:
// the test runs the device's I/O cycles itself.

#include "audio/QVWaveInDevice.h"

#include "audio/VoiceInputMonitor.h"
#include "audio/engine/AUDeviceMonitors.h"
#include "audio/tests/TestDeviceBackend.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/headless_capture.h"
#include "platform/audio/tests/AudioTestSupport.h"
#include "platform/core/runloop/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

using namespace std::chrono_literals;

// What the callback was told.
struct Call {
    uint32_t message;
    WAVEHDR* header;
    uint32_t length;
    bool operator==(const Call&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Call& c) {
    return o << c.message << " " << c.header << " " << c.length;
}

class WaveIn : public ::testing::Test {
  protected:
    void SetUp() override {
        QVWaveInDevice::SetCyclesByHand(true);
        SHCSetDeviceBackend(&backend);
        audioStartDeviceMonitors();
    }
    void TearDown() override {
        if (handle) {
            waveInReset(handle);
            waveInClose(handle);
        }
        audioSetCaptureDevice(nullptr);
        SHCSetDeviceBackend(nullptr);
        audioStartDeviceMonitors();
        QVWaveInDevice::SetCyclesByHand(false);
    }
    static int Record(HWAVEIN, uint32_t message, uintptr_t instance, uintptr_t p1, uintptr_t p2) {
        reinterpret_cast<WaveIn*>(instance)->calls.push_back({message, reinterpret_cast<WAVEHDR*>(p1), uint32_t(p2)});
        return 0;
    }
    static waveFormatRecord format(uint32_t rate, uint16_t channels, uint16_t bits = 16) {
        return {1, channels, rate, rate * channels * bits / 8u, uint16_t(channels * bits / 8), bits, 0};
    }
    void hear(std::unique_ptr<plat::HeadlessCaptureDevice> device) { audioSetCaptureDevice(std::move(device)); }
    int32_t open(const waveFormatRecord& f, uint32_t flags = 0) {
        return waveInOpen(&handle, 0, &f, Record, reinterpret_cast<uintptr_t>(this), flags);
    }
    // A prepared and queued buffer of `frames` 16-bit mono frames, filled with a mark.
    WAVEHDR& queue(size_t frames, uint16_t channels = 1) {
        storage.push_back(std::make_unique<std::vector<int16_t>>(frames * channels, int16_t(0x7F7F)));
        headers.push_back(std::make_unique<WAVEHDR>());
        WAVEHDR& h = *headers.back();
        h.data = reinterpret_cast<char*>(storage.back()->data());
        h.bufferLength = uint32_t(frames * channels * 2);
        EXPECT_EQ(waveInPrepareHeader(handle, &h), 0);
        EXPECT_EQ(waveInAddBuffer(handle, &h), 0);
        return h;
    }
    const std::vector<int16_t>& samples(size_t i) const { return *storage[i]; }
    void play(std::chrono::microseconds span) {
        clock.advance(span);
        QVWaveInDevice::Get().RunDueCycles();
    }

    TestDeviceBackend backend;
    plat::VirtualClock clock;
    HWAVEIN handle = nullptr;
    std::vector<Call> calls;
    std::vector<std::unique_ptr<std::vector<int16_t>>> storage;
    std::vector<std::unique_ptr<WAVEHDR>> headers;
};

// "tone:<hz>" is a sine of that frequency: its zero crossings over a
// captured second count twice the hertz.
TEST_F(WaveIn, TheToneSourceIsASineOfItsFrequency) {
    for (double hz : {440.0, 1000.0}) {
        SCOPED_TRACE(hz);
        hear(std::make_unique<plat::HeadlessCaptureDevice>(clock, hz));
        ASSERT_EQ(open(format(22050, 1)), 0);
        queue(22050);
        ASSERT_EQ(waveInStart(handle), 0);
        play(1100ms);
        ASSERT_EQ(headers[0]->flags & WHDR_DONE, WHDR_DONE);
        int crossings = 0;
        const std::vector<int16_t>& s = samples(0);
        for (size_t i = 1; i < s.size(); ++i)
            crossings += (s[i - 1] < 0) != (s[i] < 0);
        EXPECT_NEAR(crossings, 2 * hz, 2);
        EXPECT_NEAR(*std::max_element(s.begin(), s.end()), 16384, 200);
        ASSERT_EQ(waveInReset(handle), 0);
        ASSERT_EQ(waveInClose(handle), 0);
        handle = nullptr;
        storage.clear();
        headers.clear();
    }
}

// The device takes the sound in I/O buffers of 512 frames as the clock
// moves: nothing before one is whole, buffers complete in queue order with
// their length, and the next buffer goes on where the last one ended.
TEST_F(WaveIn, BuffersFillInIOBuffersOnTheClock) {
    hear(std::make_unique<plat::HeadlessCaptureDevice>(clock, 441.0));
    ASSERT_EQ(open(format(44100, 1)), 0);
    WAVEHDR& first = queue(1000);
    WAVEHDR& second = queue(1000);
    ASSERT_EQ(waveInStart(handle), 0);
    QVWaveInDevice& device = QVWaveInDevice::Get();
    // The capture service hands its 512-frame buffers over itself.
    EXPECT_TRUE(device.CallbackMode());
    play(std::chrono::microseconds(511 * 1000000 / 44100));
    EXPECT_EQ(device.sampleTime, 0u);
    play(std::chrono::microseconds(2 * 1000000 / 44100));
    EXPECT_EQ(device.sampleTime, 512u);
    EXPECT_EQ(calls, (std::vector<Call>{{WIM_OPEN, nullptr, 0}}));
    play(std::chrono::microseconds(512 * 1000000 / 44100 + 1));
    EXPECT_EQ(device.sampleTime, 1024u);
    EXPECT_EQ(calls, (std::vector<Call>{{WIM_OPEN, nullptr, 0}, {WIM_DATA, &first, 2000}}));
    EXPECT_EQ(first.bytesRecorded, 2000u);
    EXPECT_TRUE(first.flags & WHDR_DONE);
    EXPECT_FALSE(second.flags & WHDR_DONE);
    // The sine runs on across the buffers' seam: frame 1000 of the tone is
    // the second buffer's frame 0.
    const double expected = 0.5 * 32767 * std::sin(2 * std::numbers::pi * 441.0 * 1000 / 44100);
    EXPECT_NEAR(samples(1)[0], expected, 2);
    // Queued again while capturing, it comes after the one being filled.
    ASSERT_EQ(waveInAddBuffer(handle, &first), 0);
    play(60ms);
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2], (Call{WIM_DATA, &second, 2000}));
    EXPECT_EQ(calls[3], (Call{WIM_DATA, &first, 2000}));
}

// A second open answers 4 with the device already open; a query answers
// without opening; start with nothing queued captures nothing.
TEST_F(WaveIn, OpenQueryAndAnEmptyStart) {
    hear(std::make_unique<plat::HeadlessCaptureDevice>(clock, 500.0));
    HWAVEIN queried = nullptr;
    const waveFormatRecord mono = format(22050, 1), eightBit = format(22050, 1, 8);
    EXPECT_EQ(waveInOpen(&queried, 0, &mono, Record, reinterpret_cast<uintptr_t>(this), WAVE_FORMAT_QUERY), 0);
    EXPECT_EQ(waveInOpen(&queried, 0, &eightBit, Record, reinterpret_cast<uintptr_t>(this), WAVE_FORMAT_QUERY),
              WAVERR_BADFORMAT);
    EXPECT_FALSE(QVWaveInDevice::Get().open);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(waveInOpen(&queried, 0, nullptr, Record, 0, 0), WAVERR_BADFORMAT);

    ASSERT_EQ(open(mono), 0);
    HWAVEIN again = nullptr;
    EXPECT_EQ(waveInOpen(&again, 0, &mono, Record, 0, 0), MMSYSERR_ALLOCATED);
    EXPECT_EQ(again, handle);
    EXPECT_EQ(waveInStart(nullptr), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInStart(handle), 0);
    EXPECT_FALSE(QVWaveInDevice::Get().recording);
    play(100ms);
    EXPECT_EQ(QVWaveInDevice::Get().sampleTime, 0u);
    EXPECT_EQ(calls, (std::vector<Call>{{WIM_OPEN, nullptr, 0}}));
}

// No input: 6, and nothing is open.
TEST_F(WaveIn, NoMicrophoneIsNoDriver) {
    hear(std::make_unique<plat::HeadlessCaptureDevice>(clock, 500.0));
    backend.input = plat::DeviceState::missing;
    audioStartDeviceMonitors();
    EXPECT_EQ(open(format(22050, 1)), MMSYSERR_NODRIVER);
    EXPECT_FALSE(QVWaveInDevice::Get().open);
    handle = nullptr;
}

// 34 for a buffer never prepared, and at start for a queued one that lost
// its prepared mark; 33 for unprepare and close while recording.
TEST_F(WaveIn, PreparedBuffersAndRecordingRefusals) {
    hear(std::make_unique<plat::HeadlessCaptureDevice>(clock, 500.0));
    ASSERT_EQ(open(format(22050, 1)), 0);
    WAVEHDR loose;
    EXPECT_EQ(waveInAddBuffer(handle, &loose), WAVERR_UNPREPARED);
    WAVEHDR& h = queue(100);
    h.flags &= ~WHDR_PREPARED;
    EXPECT_EQ(waveInStart(handle), WAVERR_UNPREPARED);
    EXPECT_FALSE(QVWaveInDevice::Get().recording);
    h.flags |= WHDR_PREPARED;
    ASSERT_EQ(waveInStart(handle), 0);
    EXPECT_EQ(waveInUnPrepareHeader(handle, &h), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveInClose(handle), WAVERR_STILLPLAYING);
    ASSERT_EQ(waveInReset(handle), 0);
    EXPECT_EQ(waveInUnPrepareHeader(handle, &h), 0);
    EXPECT_FALSE(h.flags & WHDR_PREPARED);
    ASSERT_EQ(waveInClose(handle), 0);
    EXPECT_EQ(calls.back(), (Call{WIM_CLOSE, nullptr, 0}));
    EXPECT_EQ(calls.front(), (Call{WIM_OPEN, nullptr, 0}));
    handle = nullptr;
}

// A stop in the middle of a buffer zeroes its rest, and every buffer still
// queued comes back with a NULL callback (and no done mark).
TEST_F(WaveIn, AStopMidBufferZeroFillsAndHandsEverythingBack) {
    hear(std::make_unique<plat::HeadlessCaptureDevice>(clock, 1000.0));
    ASSERT_EQ(open(format(22050, 1)), 0);
    WAVEHDR& first = queue(2000);
    WAVEHDR& second = queue(2000);
    ASSERT_EQ(waveInStart(handle), 0);
    play(std::chrono::microseconds(600 * 1000000 / 22050)); // one I/O buffer: 512 frames
    ASSERT_EQ(QVWaveInDevice::Get().sampleTime, 512u);
    calls.clear();
    ASSERT_EQ(waveInReset(handle), 0);
    EXPECT_EQ(calls, (std::vector<Call>{{WIM_DATA, nullptr, 0}, {WIM_DATA, nullptr, 0}}));
    EXPECT_FALSE(first.flags & WHDR_DONE);
    EXPECT_FALSE(second.flags & WHDR_DONE);
    const std::vector<int16_t>& a = samples(0);
    EXPECT_TRUE(std::any_of(a.begin(), a.begin() + 512, [](int16_t s) { return s != 0 && s != 0x7F7F; }));
    EXPECT_TRUE(std::all_of(a.begin() + 512, a.end(), [](int16_t s) { return s == 0; }));
    EXPECT_TRUE(std::all_of(samples(1).begin(), samples(1).end(), [](int16_t s) { return s == 0; }));
    // Queued again after the stop, a buffer is the only one in the queue.
    ASSERT_EQ(waveInAddBuffer(handle, &first), 0);
    ASSERT_EQ(waveInStart(handle), 0);
    play(std::chrono::microseconds(2100 * 1000000 / 22050));
    EXPECT_EQ(calls.back(), (Call{WIM_DATA, &first, 4000}));
}

// A "wav:" microphone at 48000 Hz stereo into a 22050 Hz mono caller gives
// the file mixed to mono and resampled.
TEST_F(WaveIn, AFileMicrophoneReachesTheCallerResampled) {
    const plat::testing::AudioTempFolder folder;
    const std::filesystem::path file = folder / "wavein_48k.wav";
    std::vector<float> stereo;
    for (int f = 0; f < 48000; ++f) {
        const double t = f / 48000.0;
        stereo.push_back(float(0.4 * std::sin(2 * std::numbers::pi * 300 * t)));
        stereo.push_back(float(0.4 * std::sin(2 * std::numbers::pi * 300 * t + 0.3)));
    }
    ASSERT_TRUE(plat::testing::writeSoundFile(file, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2, stereo));
    hear(std::make_unique<plat::HeadlessCaptureDevice>(clock, file));
    ASSERT_EQ(open(format(22050, 1)), 0);
    queue(11025);
    ASSERT_EQ(waveInStart(handle), 0);
    play(600ms);
    ASSERT_TRUE(headers[0]->flags & WHDR_DONE);
    std::vector<float> mono;
    for (size_t f = 0; f < stereo.size() / 2; ++f)
        mono.push_back((stereo[2 * f] + stereo[2 * f + 1]) / 2);
    std::vector<float> expected;
    ASSERT_EQ(plat::resample(mono, 1, 48000, 22050, expected), plat::kAudioOK);
    double worst = 0;
    for (size_t i = 200; i < 11025; ++i)
        worst = std::max(worst, std::abs(samples(0)[i] / 32768.0 - expected[i]));
    EXPECT_LT(worst, 0.01);
}

} // namespace
