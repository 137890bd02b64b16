// The file output unit over an input that gives a known ramp and then
// ends: files written on the caller's thread and on the unit's own, the
// calls refused while not running, the settings record, a source that
// gives out, and the second try in the input's own format.
#include "audio/engine/FileOutputUnit.h"

#include "platform/audio/SoundFile.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kAnyScope = plat::kUnitScopeGlobal; // the unit answers in every scope

struct FileOutputFixture : ::testing::Test {
    plat::testing::TempFolder folder;
    FileOutputUnit unit;
    // The ramp's length; 0 gives out at once. A length that is no whole
    // number of requests ends in a short render.
    size_t frames = 6 * kFileOutputFramesPerRequest;
    std::atomic<size_t> given{0};
    std::atomic<bool> ended{false}; // silence answered: the data is over

    // Left rises, right falls, then silence: the end of the data.
    static plat::UnitStatus input(void* refCon, uint32_t& flags, const plat::UnitTimeStamp&,
                                  uint32_t, uint32_t count, plat::UnitBufferList& io) {
        auto* self = static_cast<FileOutputFixture*>(refCon);
        if (self->given >= self->frames) {
            self->ended = true;
            flags |= plat::kRenderOutputIsSilence;
            return 0;
        }
        const uint32_t n = uint32_t(std::min<size_t>(count, self->frames - self->given));
        for (uint32_t i = 0; i < n; ++i) {
            const float v = Ramp(self->given + i);
            for (uint32_t b = 0; b < io.count; ++b)
                static_cast<float*>(io.buffers[b].data)[i] = b == 0 ? v : -v;
        }
        for (uint32_t b = 0; b < io.count; ++b)
            io.buffers[b].byteSize = n * uint32_t(sizeof(float));
        self->given += n;
        return 0;
    }
    static float Ramp(size_t at) { return float(at % 1000) / 1000.0f - 0.5f; }

    FileOutputFixture() {
        const plat::UnitRenderCallback cb{input, this};
        EXPECT_EQ(unit.setProperty(plat::kUnitPropSetRenderCallback, plat::kUnitScopeInput, 0, &cb,
                                   sizeof cb),
                  0);
        EXPECT_EQ(unit.initialize(), 0);
    }
    std::string SetPath(const char* name) {
        const std::string path = (folder / name).string();
        const char* p = path.c_str();
        EXPECT_EQ(unit.setProperty(kFileOutputPropPath, kAnyScope, 0, &p, sizeof p), 0);
        return path;
    }
    template <class T> plat::UnitStatus Set(uint32_t id, T value) {
        return unit.setProperty(id, kAnyScope, 0, &value, sizeof value);
    }
    template <class T> plat::UnitStatus Get(uint32_t id, T& value) {
        uint32_t size = sizeof value;
        return unit.getProperty(id, kAnyScope, 0, &value, size);
    }
    OSStatus Start() { return unit.dispatch(plat::kUnitSelectorStart); }
    OSStatus Stop() { return unit.dispatch(plat::kUnitSelectorStop); }

    // The file's frames, interleaved floats.
    std::vector<float> Read(const std::string& path, int* rate = nullptr, int* channels = nullptr) {
        std::unique_ptr<plat::SoundFile> file;
        std::vector<float> samples;
        EXPECT_EQ(plat::SoundFile::open(path, file), plat::kStatusOK) << path;
        if (!file) return samples;
        if (rate) *rate = file->info().rate;
        if (channels) *channels = file->info().channels;
        EXPECT_EQ(file->readFloat(samples), plat::kStatusOK);
        return samples;
    }
    void ExpectRamp(const std::vector<float>& samples) {
        ASSERT_EQ(samples.size(), frames * 2);
        for (size_t i = 0; i < frames; ++i) {
            ASSERT_NEAR(samples[i * 2], Ramp(i), 1e-3) << i;
            ASSERT_NEAR(samples[i * 2 + 1], -Ramp(i), 1e-3) << i;
        }
    }
};

TEST_F(FileOutputFixture, CallsThatNeedARunningUnitAreRefused) {
    EXPECT_EQ(Stop(), plat::kUnitErrCannotDoNow);
    uint8_t paused = 1;
    EXPECT_EQ(Set<uint8_t>(kFileOutputPropPaused, 1), plat::kUnitErrCannotDoNow);
    EXPECT_EQ(Get(kFileOutputPropPaused, paused), plat::kUnitErrCannotDoNow);
    uint8_t running = 1;
    EXPECT_EQ(Get(kFileOutputPropRunning, running), 0);
    EXPECT_EQ(running, 0);
    // No path yet.
    EXPECT_EQ(Start(), plat::kUnitErrFileNotSpecified);
    EXPECT_EQ(Stop(), 0);
    // A path where no file can be made.
    const char* nowhere = "/nonexistent-folder/x.aiff";
    EXPECT_EQ(unit.setProperty(kFileOutputPropPath, kAnyScope, 0, &nowhere, sizeof nowhere),
              plat::kUnitErrInvalidFile);
}

TEST_F(FileOutputFixture, UnthreadedStartReturnsWithTheFileWritten) {
    const std::string path = SetPath("ramp.aiff");
    ASSERT_EQ(Start(), 0);
    int rate = 0, channels = 0;
    ExpectRamp(Read(path, &rate, &channels));
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(Start(), plat::kUnitErrCannotDoNow); // still running until stopped
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(Stop(), plat::kUnitErrCannotDoNow);
}

TEST_F(FileOutputFixture, AShortLastRenderKeepsTheSoundsExactLength) {
    // Lengths that are no whole number of requests, on both threads.
    const struct {
        size_t frames;
        bool threaded;
    } cases[] = {{1000, false}, {44100 * 2 + 7, false}, {1, false}, {44100 * 2 + 7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        frames = c.frames;
        given = 0;
        ended = false;
        const std::string path = SetPath("exact.aiff");
        ASSERT_EQ(Set<uint8_t>(kFileOutputPropThreaded, c.threaded ? 1 : 0), 0);
        ASSERT_EQ(Start(), 0);
        if (c.threaded)
            while (!ended)
                std::this_thread::yield();
        EXPECT_EQ(Stop(), 0);
        ExpectRamp(Read(path));
    }
}

TEST_F(FileOutputFixture, ThreadedExportIsAnsweredByStop) {
    const std::string path = SetPath("threaded.aiff");
    ASSERT_EQ(Set<uint8_t>(kFileOutputPropThreaded, 1), 0);
    ASSERT_EQ(Start(), 0);
    uint8_t paused = 0;
    ASSERT_EQ(Set<uint8_t>(kFileOutputPropPaused, 1), 0);
    EXPECT_EQ(Get(kFileOutputPropPaused, paused), 0);
    EXPECT_EQ(paused, 1);
    ASSERT_EQ(Set<uint8_t>(kFileOutputPropPaused, 0), 0);
    // Once the data is over, Stop waits for the thread to finish the file.
    while (!ended)
        std::this_thread::yield();
    EXPECT_EQ(Stop(), 0);
    ExpectRamp(Read(path));
}

TEST_F(FileOutputFixture, AThreadedExportStartsAgainStraightAfterItsStop) {
    // The last export's thread may still be ending when the next Start
    // comes; that Start must wait for it rather than for a thread that was
    // never made (which would hang here until the test's time-out).
    frames = 0;
    SetPath("again.aiff");
    ASSERT_EQ(Set<uint8_t>(kFileOutputPropThreaded, 1), 0);
    for (int take = 0; take < 300; ++take) {
        SCOPED_TRACE(take);
        ended = false;
        ASSERT_EQ(Start(), 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!ended && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_TRUE(ended) << "the export's thread never asked for data";
        EXPECT_EQ(Stop(), 0);
    }
}

// An input that waits for frames that never come, as a recorder with no
// microphone does: it answers (silence) only once the unit is no longer
// running, or when the test lets it go after a failure.
struct InputWithoutFrames {
    explicit InputWithoutFrames(FileOutputUnit& u) : unit(u) {}
    FileOutputUnit& unit;
    std::atomic<bool> release{false};
    std::mutex mutex;
    std::condition_variable entered;
    bool waiting = false;

    static plat::UnitStatus input(void* refCon, uint32_t& flags, const plat::UnitTimeStamp&,
                                  uint32_t, uint32_t, plat::UnitBufferList&) {
        auto* self = static_cast<InputWithoutFrames*>(refCon);
        {
            std::lock_guard lock(self->mutex);
            self->waiting = true;
        }
        self->entered.notify_all();
        while (!self->release && self->Running())
            std::this_thread::yield();
        flags |= plat::kRenderOutputIsSilence;
        return 0;
    }
    bool Running() {
        uint8_t running = 0;
        uint32_t size = sizeof running;
        return unit.getProperty(kFileOutputPropRunning, kAnyScope, 0, &running, size) == 0 &&
               running != 0;
    }
    bool WaitForTheUnitsThread(std::chrono::seconds guard) {
        std::unique_lock lock(mutex);
        return entered.wait_for(lock, guard, [&] { return waiting; });
    }
};

TEST_F(FileOutputFixture, ThreadedStartAndStopDoNotWaitForAnInputWithoutFrames) {
    // Only a guard against a hang: each wait ends as soon as its call returns.
    constexpr auto kGuard = std::chrono::seconds(60);
    InputWithoutFrames waiting(unit);
    const plat::UnitRenderCallback cb{InputWithoutFrames::input, &waiting};
    ASSERT_EQ(unit.setProperty(plat::kUnitPropSetRenderCallback, plat::kUnitScopeInput, 0, &cb,
                               sizeof cb),
              0);
    SetPath("silent.aiff");
    ASSERT_EQ(Set<uint8_t>(kFileOutputPropThreaded, 1), 0);
    // A call that does not return in time fails the test; the input is then
    // let go so the unit's thread and the call can end.
    const auto returns = [&](std::future<OSStatus>& call, const char* what) {
        const bool returned = call.wait_for(kGuard) == std::future_status::ready;
        if (!returned) waiting.release = true;
        EXPECT_TRUE(returned) << what << " waited for the input";
        return call.get();
    };

    for (int take = 0; take < 2; ++take) {
        SCOPED_TRACE(take);
        {
            std::lock_guard lock(waiting.mutex);
            waiting.waiting = false;
        }
        std::future<OSStatus> started = std::async(std::launch::async, [&] { return Start(); });
        EXPECT_EQ(returns(started, "Start"), 0);
        // The thread now waits in the input for frames.
        const bool inInput = waiting.WaitForTheUnitsThread(kGuard);
        if (!inInput) waiting.release = true;
        EXPECT_TRUE(inInput);
        std::future<OSStatus> stopped = std::async(std::launch::async, [&] { return Stop(); });
        EXPECT_EQ(returns(stopped, "Stop"), 0);
        EXPECT_FALSE(waiting.Running());
        if (waiting.release) break;
    }
}

TEST_F(FileOutputFixture, EachSettingsReadGivesItsOwnRecord) {
    QTAtomContainer* first = nullptr;
    QTAtomContainer* second = nullptr;
    ASSERT_EQ(Get(kFileOutputPropSettings, first), 0);
    ASSERT_EQ(Get(kFileOutputPropSettings, second), 0);
    std::unique_ptr<QTAtomContainer> a(first), b(second);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    const struct {
        OSType parameter;
        int32_t size;
        uint32_t value;
    } cases[] = {{fourCC("ssct"), 4, fourCC("sowt")},
                 {fourCC("ssrt"), 4, 44100u << 16},
                 {fourCC("sscc"), 2, 2},
                 {fourCC("ssss"), 2, 16}};
    for (const auto& c : cases) {
        uint32_t four = 0;
        uint16_t two = 0;
        void* into = c.size == 4 ? static_cast<void*>(&four) : static_cast<void*>(&two);
        ASSERT_EQ(QT_MovieExporterSettingsGetSoundParameter(*b, c.parameter, c.size, into), 0)
            << fourCCText(c.parameter);
        EXPECT_EQ(c.size == 4 ? four : two, c.value) << fourCCText(c.parameter);
    }
    uint32_t value = 0;
    EXPECT_EQ(QT_MovieExporterSettingsGetSoundParameter(*a, fourCC("none"), 4, &value), -114);
    EXPECT_EQ(QT_MovieExporterSettingsGetSoundParameter(*a, fourCC("sscc"), 4, &value), -50);
    EXPECT_EQ(QT_MovieExporterSettingsGetSoundParameter(QTAtomContainer(), fourCC("sscc"), 2,
                                                        &value),
              -114);
    // Settings applied are what the next read gives, and what custom
    // tracks write: one channel.
    QTAtomContainer mono = *a;
    QT_AtomContainerSetParameter(mono, fourCC("soun"), fourCC("sscc"), 2,
                                 QTAtomContainer::bigEndian(1, 2).data());
    const QTAtomContainer* applied = &mono;
    ASSERT_EQ(Set(kFileOutputPropSettings, applied), 0);
    ASSERT_EQ(Set<uint32_t>(kFileOutputPropTrackMode, 0), 0);
    const std::string path = SetPath("mono.aiff");
    ASSERT_EQ(Start(), 0);
    int channels = 0;
    const std::vector<float> samples = Read(path, nullptr, &channels);
    EXPECT_EQ(channels, 1);
    ASSERT_EQ(samples.size(), frames);
    EXPECT_NEAR(samples[123], Ramp(123), 1e-3);
}

TEST_F(FileOutputFixture, ASourceThatGivesOutAnswersZeroForItsExportOnly) {
    frames = 0;
    SetPath("empty.aiff");
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(Stop(), 0);
    // The next export fails and says so: the lost source was that export's.
    frames = 6 * kFileOutputFramesPerRequest;
    ASSERT_EQ(Set<OSType>(kFileOutputPropFileType, fourCC("WAVE")), 0);
    EXPECT_EQ(Start(), plat::kUnitErrUnknownFileType);
    EXPECT_EQ(Stop(), 0);
}

TEST_F(FileOutputFixture, AFormatTheFileCannotTakeIsTriedAgainInTheInputsOwn) {
    // The input at 22050 Hz, one channel of floats: the file format follows
    // it, floats are not written, so the second try writes integer PCM at
    // the input's rate and channels.
    const plat::StreamFormat in = plat::makePCMStreamFormat(22050, 1, 32, true, false);
    ASSERT_EQ(unit.setProperty(plat::kUnitPropStreamFormat, plat::kUnitScopeInput, 0, &in,
                               sizeof in),
              0);
    EXPECT_TRUE(unit.FileFormat().isFloat());
    const std::string path = SetPath("again.aiff");
    ASSERT_EQ(Start(), 0);
    EXPECT_FALSE(unit.FileFormat().isFloat());
    int rate = 0, channels = 0;
    const std::vector<float> samples = Read(path, &rate, &channels);
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(channels, 1);
    // The first try took nothing from the input before it was refused.
    ASSERT_EQ(samples.size(), frames);
    EXPECT_NEAR(samples[999], Ramp(999), 1e-3);
}

TEST(EndianAtoms, TellTheByteOrder) {
    const std::vector<uint8_t> little = {0, 0, 0, 10, 'e', 'n', 'd', 'a', 0, 1,
                                         0, 0, 0, 8,  0,   0,   0,   0};
    EXPECT_EQ(CreateEndianAtomsList(true), little);
    std::vector<uint8_t> big = little;
    big[9] = 0;
    EXPECT_EQ(CreateEndianAtomsList(false), big);
}

} // namespace
