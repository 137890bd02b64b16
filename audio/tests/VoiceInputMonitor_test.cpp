// The voice-input monitor on the virtual clock of the main run loop, fed by
// the headless microphone with the test sounds, and its analyser alone.

#include "audio/VoiceAnalysis.h"
#include "audio/VoiceInputMonitor.h"

#include "platform/audio/headless_capture.h"
#include "platform/core/runloop/RunLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace std::chrono_literals;

std::string voiceSound(const char* name) {
    return std::string(DAUBERY_VOICE_SOUNDS) + "/" + name + ".wav";
}

class MonitorTest : public ::testing::Test {
  protected:
    // The main run loop takes its time from clock_, so nothing in a test moves on until runFor
    // lets it.
    void SetUp() override { plat::RunLoop::resetMain(clock_); }
    void TearDown() override {
        // The monitor goes first, while the capture device and the loop its timer was set on are
        // still there. The loop then gets a real clock, so later tests do not inherit this one's.
        monitor_.reset();
        audioSetCaptureDevice(nullptr);
        plat::RunLoop::resetMain(std::make_shared<plat::SteadyClock>());
    }

    // The microphone hears the named test sound (none: the null source).
    plat::HeadlessCaptureDevice& hear(const char* sound) {
        auto device = sound ? std::make_unique<plat::HeadlessCaptureDevice>(*clock_, voiceSound(sound))
                            : std::make_unique<plat::HeadlessCaptureDevice>(*clock_);
        // The reference is taken before the move empties the pointer, and holds only until another
        // device is installed.
        plat::HeadlessCaptureDevice& kept = *device;
        audioSetCaptureDevice(std::move(device));
        return kept;
    }
    // A monitor as the brushes start one.
    VoiceInputMonitor& start() {
        // A second call in one test builds the new monitor before the old one is destroyed, and
        // ends the references to the old one.
        monitor_ = std::make_unique<VoiceInputMonitor>();
        monitor_->StartTimer();
        return *monitor_;
    }
    void runFor(std::chrono::milliseconds span) {
        plat::RunLoop& loop = plat::RunLoop::main();
        // The condition never holds, so the loop runs for the whole span.
        loop.runUntil(plat::kDefaultMode, loop.now() + span, [] { return false; });
    }

    struct Analysis {
        int16_t result = 0;
        uint16_t count = 0, peakBin = 0, peakLevel = 0;
        std::vector<uint16_t> levels;
    };
    Analysis analyse(uint16_t capacity = VoiceInputMonitor::kBands) {
        Analysis a;
        // The fill value shows which levels the call wrote. The count goes in as the capacity and
        // comes back as the number filled.
        a.levels.assign(VoiceInputMonitor::kBands, 0xBEEF);
        a.count = capacity;
        a.result = monitor_->Analyse(a.levels.data(), &a.count, &a.peakBin, &a.peakLevel);
        return a;
    }

    std::shared_ptr<plat::VirtualClock> clock_ = std::make_shared<plat::VirtualClock>();
    std::unique_ptr<VoiceInputMonitor> monitor_;
};

TEST_F(MonitorTest, BeforeTheFirstAnalysedBufferAnalyseAnswersMinusOne) {
    hear("tone1k");
    VoiceInputMonitor& m = start();
    EXPECT_TRUE(m.TimerRunning());
    EXPECT_EQ(-1, analyse().result);
    ASSERT_EQ(0, m.OpenDevice());
    EXPECT_TRUE(m.IsRunning());
    // 4096 samples take 186 ms: the ticks before that find no full buffer.
    runFor(150ms);
    EXPECT_EQ(-1, analyse().result);
    // This makes 250 ms in all, past the 186 ms of the first full buffer.
    runFor(100ms);
    EXPECT_EQ(0, analyse().result);
}

TEST_F(MonitorTest, SilenceGivesNoLevelsAndPeakBinZero) {
    // The cast gives both entries one type, without which the loop could not deduce its list.
    for (const char* sound : {"silence", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(sound ? sound : "null source");
        hear(sound);
        VoiceInputMonitor& m = start();
        ASSERT_EQ(0, m.OpenDevice());
        runFor(500ms);
        const Analysis a = analyse();
        EXPECT_EQ(0, a.result);
        EXPECT_EQ(VoiceInputMonitor::kBands, a.count);
        EXPECT_EQ(0, a.peakBin);
        EXPECT_EQ(0, a.peakLevel);
        EXPECT_TRUE(std::all_of(a.levels.begin(), a.levels.end(), [](uint16_t l) { return l == 0; }));
    }
}

TEST_F(MonitorTest, AOneKilohertzTonePeaksAtBin46Or47) {
    hear("tone1k");
    VoiceInputMonitor& m = start();
    ASSERT_EQ(0, m.OpenDevice());
    for (int tick = 0; tick < 10; ++tick) {
        // Each step is longer than the 186 ms of a buffer, so each reading follows fresh samples.
        runFor(200ms);
        const Analysis a = analyse();
        ASSERT_EQ(0, a.result);
        // With 1024 points at 22050 Hz a bin is about 21.5 Hz wide, so 1000 Hz lies at 46.4,
        // between these two.
        EXPECT_TRUE(a.peakBin == 46 || a.peakBin == 47) << a.peakBin;
        // A sine at 0.3 of full scale: |X| about 0.3 x 32767 x 512 / 32,
        // a level near 600 spread over the two bins beside 1 kHz.
        EXPECT_GT(a.peakLevel, 250);
        EXPECT_LT(a.peakLevel, 650);
        EXPECT_EQ(a.levels[a.peakBin], a.peakLevel);
    }
    EXPECT_GE(m.GetRange().highestLevel, 250);
}

TEST_F(MonitorTest, ASmallCapacityFillsThatManyAndAnswersMinusOne) {
    hear("tone1k");
    VoiceInputMonitor& m = start();
    ASSERT_EQ(0, m.OpenDevice());
    runFor(300ms);
    // A capacity of 40 ends below the tone's own bins 46 and 47, so the peak has to come from bins
    // 0 to 39.
    const Analysis a = analyse(40);
    EXPECT_EQ(-1, a.result);
    EXPECT_EQ(40, a.count);
    EXPECT_EQ(0xBEEF, a.levels[40]) << "nothing past the capacity";
    EXPECT_LT(a.peakBin, 40);
    EXPECT_EQ(0, analyse(VoiceInputMonitor::kBands).result);
}

TEST_F(MonitorTest, ClosingStopsTheCaptureAndTheTimerGoesWithStopTimer) {
    hear("tone1k");
    VoiceInputMonitor& m = start();
    ASSERT_EQ(0, m.OpenDevice());
    runFor(300ms);
    m.CloseDevice();
    EXPECT_FALSE(m.IsRunning());
    // Closing the device leaves the timer on the loop; it goes after StopTimer, once the loop has
    // run again.
    EXPECT_EQ(1u, plat::RunLoop::main().timerCount());
    m.StopTimer();
    EXPECT_FALSE(m.TimerRunning());
    runFor(100ms);
    EXPECT_EQ(0u, plat::RunLoop::main().timerCount());
    EXPECT_EQ(-1, analyse().result) << "no analyser after the stop";
}

TEST_F(MonitorTest, AMicrophoneThatCannotOpenAnswersMinusOne) {
    for (plat::DeviceState state : {plat::DeviceState::missing, plat::DeviceState::busy}) {
        hear(nullptr).simulate(state);
        VoiceInputMonitor& m = start();
        EXPECT_EQ(-1, m.OpenDevice());
        EXPECT_FALSE(m.IsRunning());
        runFor(500ms);
        EXPECT_EQ(-1, analyse().result);
    }
    // This device is not set to fail, but its sound file does not exist, and opening it is refused
    // in the same way.
    audioSetCaptureDevice(
        std::make_unique<plat::HeadlessCaptureDevice>(*clock_, voiceSound("no-such-sound")));
    EXPECT_EQ(-1, start().OpenDevice());
}

TEST(SpectrumAnalyzer, AddsSamplesIntoItsHistoryAndTransformsThem) {
    SpectrumAnalyzer a;
    ASSERT_TRUE(a.Init(1024, 22050));
    EXPECT_EQ(10, a.Stages());
    EXPECT_TRUE(a.Dirty());
    std::vector<int16_t> samples(2048);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(std::lround(8000 * std::sin(2 * std::numbers::pi * 64 * double(i) / 1024)));
    // Too many at once: nothing changes.
    SpectrumAnalyzer::Block tooMany{samples.data(), 0, 1025};
    // Transforming the empty history clears the dirty mark, so the check after AddSamples can tell
    // that a refused block did not set it.
    a.Transform();
    a.AddSamples(tooMany);
    EXPECT_FALSE(a.Dirty());
    EXPECT_EQ(0u, tooMany.readIndex);
    for (uint16_t bin : {0, 1, 64, 511})
        EXPECT_EQ(0.0, a.Magnitude(bin));
    // Two blocks of 512: a sine of exactly bin 64 at amplitude 8000 gives
    // 8000 x 512 / 32 there and nothing elsewhere.
    SpectrumAnalyzer::Block block{samples.data(), 0, 512};
    a.AddSamples(block);
    // The block keeps its own read index: this call goes on from sample 512, and the two together
    // fill the 1024 points.
    a.AddSamples(block);
    EXPECT_EQ(1024u, block.readIndex);
    EXPECT_TRUE(a.Dirty());
    a.Transform();
    EXPECT_FALSE(a.Dirty());
    // That is 128000. The sine fits 64 whole periods into 1024 samples, so nothing leaks into bin
    // 63; the tolerance leaves room for samples rounded to integers.
    EXPECT_NEAR(8000.0 * 512 / 32, a.Magnitude(64), 2.0);
    EXPECT_NEAR(0.0, a.Magnitude(63), 2.0);
    EXPECT_NEAR(0.0, a.Magnitude(0), 2.0);
}

} // namespace
