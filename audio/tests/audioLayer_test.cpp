#include "audio/audioLayer.h"
#include "audio/RAppleSpeechHandler.h"
#include "audio/players/QVPlayerGraphs.h"
#include "audio/tests/ToneContainer.h"

#include "framework/files/filePath.h"
#include "framework/memory/memory.h"
#include "platform/audio/null_device.h"
#include "platform/core/notify/NotificationCenter.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/core/tests/ScopedEnv.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/ipc/DistributedNotificationCenter.h"
#include "vdriver/audioObj.h"
#include "vdriver/sound/vdSoundForms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class AudioLayerTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(memInit(), 0);
        auto d = std::make_unique<plat::NullAudioDevice>(clock);
        device = d.get();
        ASSERT_EQ(audioLayerStartupWith(std::move(d)), 0);
    }
    void TearDown() override { audioLayerShutdown(); }
    void play(double seconds) {
        clock.advance(std::chrono::microseconds(int64_t(seconds * 1e6)));
        device->pump();
    }
    plat::VirtualClock clock;
    plat::NullAudioDevice* device = nullptr;
};

// Counts the ends (code 1); the notices of the calls are not ends.
struct Ended {
    std::atomic<int> count{0};
    std::atomic<int> kind{-1};
    static void callback(audioObject*, const audioEvent& e, void* value) {
        if (e.kind != 1) return;
        auto* self = static_cast<Ended*>(value);
        self->kind = e.kind;
        ++self->count;
    }
};

// A sound made through the driver's interface plays on the null device to
// its end and reports the end once.
TEST_F(AudioLayerTest, DriverSoundPlaysToItsEnd) {
    memObject* data = toneContainer();
    audioObject* sound = audioObjNewFromMemory(data, 0, nullptr);
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(audioObjOpen(sound, -1), 0);
    Ended ended;
    ASSERT_EQ(audioObjPlay(sound, Ended::callback, &ended), 0);
    EXPECT_TRUE(audioObjGetState(sound) & audioStatePlaying);
    play(0.5);
    EXPECT_EQ(ended.count, 0);
    play(0.6);
    play(0.1);
    EXPECT_EQ(ended.count, 1);
    EXPECT_EQ(ended.kind, 1);
    EXPECT_FALSE(audioObjGetState(sound) & audioStatePlaying);
    // Once ended it plays again from its start, to its end again.
    ASSERT_EQ(audioObjPlay(sound, Ended::callback, &ended), 0);
    play(1.2);
    EXPECT_EQ(ended.count, 2);
    EXPECT_EQ(audioObjDispose(sound), 0);
    memFreeHandle(data);
}

// Pause, resume, loop release and position answer by the object's state.
TEST_F(AudioLayerTest, CallsAnswerByTheSoundsState) {
    memObject* data = toneContainer(2205, true);
    audioObject* sound = audioObjNewFromMemory(data, 0, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(audioObjGetState(sound) & audioStateLooping);
    EXPECT_EQ(audioObjGetDuration(sound), 100u);
    ASSERT_EQ(audioObjOpen(sound, -1), 0);
    struct Step {
        const char* what;
        int32_t (*call)(audioObject*);
        int32_t code;
        uint16_t set, clear; // state bits after the call
    };
    const auto position = [](audioObject* s) { return audioObjSetPosition(s, 0); };
    const auto start = [](audioObject* s) { return audioObjPlay(s, nullptr, nullptr); };
    const auto marker = [](audioObject* s) { return audioObjSetPositionToMarker(s, "a", -1); };
    const Step steps[] = {
        {"pause while open", audioObjPause, audioErrNotPlaying, 0, audioStatePaused},
        {"resume while open", audioObjResume, audioErrNotPlaying, 0, audioStatePlaying},
        {"play", start, 0, audioStatePlaying, audioStatePaused},
        {"play while playing", start, audioCodePlaying, audioStatePlaying, 0},
        {"position while playing", position, audioCodePlaying, audioStatePlaying, 0},
        {"marker while playing", marker, audioCodePlaying, audioStatePlaying, 0},
        {"pause while playing", audioObjPause, 0, audioStatePaused, audioStatePlaying},
        {"play while paused", start, audioErrPlaying, audioStatePaused, audioStatePlaying},
        {"position while paused", position, audioErrPlaying, audioStatePaused, 0},
        {"pause while paused", audioObjPause, audioErrNotPlaying, audioStatePaused, 0},
        {"resume while paused", audioObjResume, 0, audioStatePlaying, audioStatePaused},
        {"release the loop", audioObjReleaseLoop, 0, audioStateLoopReleased | audioStateLooping, 0},
        {"stop", audioObjStop, 0, audioStateOpen, audioStatePlaying | audioStatePaused},
        {"position arms the loop again", position, 0, 0, audioStateLoopReleased},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.call(sound), step.code) << step.what;
        const uint16_t state = audioObjGetState(sound);
        EXPECT_EQ(state & step.set, step.set) << step.what;
        EXPECT_EQ(state & step.clear, 0) << step.what;
        play(0.02);
    }
    audioObjDispose(sound);
    for (int32_t (*call)(audioObject*) : {audioObjPause, audioObjResume, audioObjReleaseLoop})
        EXPECT_EQ(call(nullptr), audioErrBadObject);
    memFreeHandle(data);
}

// A looping sound plays on until its loop is released, then to its end once.
TEST_F(AudioLayerTest, AReleasedLoopEndsWithTheEndNotice) {
    memObject* data = toneContainer(2205, true);
    audioObject* sound = audioObjNewFromMemory(data, 0, nullptr);
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(audioObjOpen(sound, -1), 0);
    Ended ended;
    ASSERT_EQ(audioObjPlay(sound, Ended::callback, &ended), 0);
    play(0.5);
    play(0.5);
    EXPECT_EQ(ended.count, 0);
    EXPECT_TRUE(audioObjGetState(sound) & audioStatePlaying);
    ASSERT_EQ(audioObjReleaseLoop(sound), 0);
    play(0.2);
    play(0.1);
    EXPECT_EQ(ended.count, 1);
    EXPECT_EQ(ended.kind, 1);
    EXPECT_FALSE(audioObjGetState(sound) & audioStatePlaying);
    audioObjDispose(sound);
    memFreeHandle(data);
}

// While the application is inactive its sounds hold their place; a stopped
// sound never reports an end.
TEST_F(AudioLayerTest, InactiveSoundsWaitAndStoppedOnesStaySilent) {
    memObject* data = toneContainer();
    audioObject* a = audioObjNewFromMemory(data, 0, nullptr);
    audioObject* b = audioObjNewFromMemory(data, 0, nullptr);
    ASSERT_TRUE(a && b);
    Ended endedA, endedB;
    ASSERT_EQ(audioObjOpen(a, -1), 0);
    ASSERT_EQ(audioObjOpen(b, -1), 0);
    ASSERT_EQ(audioObjPlay(a, Ended::callback, &endedA), 0);
    ASSERT_EQ(audioObjPlay(b, Ended::callback, &endedB), 0);
    play(0.2);
    EXPECT_EQ(audioSetActive(false), 0);
    audioObjStop(b);
    play(5);
    EXPECT_EQ(endedA.count, 0);
    EXPECT_EQ(audioSetActive(true), 0);
    play(0.9);
    play(0.1);
    EXPECT_EQ(endedA.count, 1);
    EXPECT_EQ(endedB.count, 0);
    audioObjDispose(a);
    audioObjDispose(b);
    memFreeHandle(data);
}

// The start leaves a player parked on a running root, and the run's first
// sound takes it rather than making another.
TEST_F(AudioLayerTest, TheFirstSoundFindsAPlayerWarmedAtTheStart) {
    auto& pool = QVPlayerFactory::GetPlainFactory();
    ASSERT_EQ(pool.RootCount(), 1u);
    ASSERT_EQ(pool.ParkedCount(), 1u);
    const uint32_t children = pool.ChildCount();
    memObject* data = toneContainer();
    audioObject* sound = audioObjNewFromMemory(data, 0, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(pool.ParkedCount(), 0u);
    EXPECT_EQ(pool.ChildCount(), children);
    EXPECT_EQ(pool.RootCount(), 1u);
    ASSERT_EQ(audioObjOpen(sound, -1), 0);
    Ended ended;
    ASSERT_EQ(audioObjPlay(sound, Ended::callback, &ended), 0);
    play(1.2);
    EXPECT_EQ(ended.count, 1);
    audioObjClose(sound);
    audioObjDispose(sound);
    memFreeHandle(data);
}

// Another process of the user is a second distributed centre in the same
// folder: the default devices' notices reach it unchanged, others do not.
class DeviceNoticesTest : public AudioLayerTest {
  protected:
    void SetUp() override {
        AudioLayerTest::SetUp();
        ours = plat::DistributedNotificationCenter::open(loop);
        theirs = plat::DistributedNotificationCenter::open(loop);
        ASSERT_TRUE(ours && theirs);
        audioSetDistributedCenter(ours.get());
        theirs->addObserver({}, {}, [this](const plat::Notification& n) {
            seen.push_back(n.name + " " + std::get<std::string>(n.object));
        });
    }
    void TearDown() override {
        audioSetDistributedCenter(nullptr);
        AudioLayerTest::TearDown();
    }
    bool runUntil(size_t count) {
        loop.runUntil(plat::kDefaultMode, loop.now() + 5s, [&] { return seen.size() >= count; });
        return seen.size() >= count;
    }
    plat::testing::TempFolder folder;
    plat::testing::ScopedEnv runtime{"XDG_RUNTIME_DIR", folder.path().c_str()};
    plat::RunLoop loop{std::make_shared<plat::SteadyClock>()};
    std::unique_ptr<plat::DistributedNotificationCenter> ours, theirs;
    std::vector<std::string> seen;
};

TEST_F(DeviceNoticesTest, TheDefaultDevicesNoticesReachOtherProcesses) {
    plat::NotificationCenter& here = plat::NotificationCenter::defaultCenter();
    here.post("SomethingElse", std::string("Other"));
    // The output's death as its monitor tells it, then the input's change.
    device->simulate(plat::DeviceState::missing);
    here.post("AUAudioDidChangeNotification", std::string(kAUAudioInputDeviceObject));
    ASSERT_TRUE(runUntil(2));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "AUAudioDidChangeNotification AUAudioInputDeviceObject",
                        "AUAudioDidDieNotification AUAudioOutputDeviceObject"}));
}

TEST_F(AudioLayerTest, RefusesWhatIsNoSound) {
    memObject* junk = memAllocHandle(64);
    EXPECT_EQ(audioObjNewFromMemory(junk, 0, nullptr), nullptr);
    EXPECT_EQ(audioObjNewFromMemory(nullptr, 0, nullptr), nullptr);
    memFreeHandle(junk);
}

TEST_F(AudioLayerTest, TheDeviceIsThereUntilItGoes) {
    EXPECT_TRUE(audioOutputDeviceExists());
    EXPECT_TRUE(audioOutputDeviceAlive());
    device->simulate(plat::DeviceState::missing);
    EXPECT_FALSE(audioOutputDeviceExists());
    EXPECT_FALSE(audioOutputDeviceAlive());
}

TEST_F(AudioLayerTest, EnablingAsksForTheDeviceAndSwitchingTwiceDoesNothing) {
    EXPECT_EQ(audioEnable(0), 0);
    EXPECT_EQ(audioEnable(0), 0);
    EXPECT_EQ(audioEnable(1), 0);
    EXPECT_EQ(audioEnable(1), 0);
    device->simulate(plat::DeviceState::busy); // by nobody known
    EXPECT_EQ(audioEnable(1), 0);
    device->simulate(plat::DeviceState::busy, "Tuner");
    EXPECT_EQ(audioEnable(1), 10701);
    device->simulate(plat::DeviceState::missing);
    EXPECT_EQ(audioEnable(1), 10700);
    EXPECT_EQ(audioLastError(), 10700);
    // Switching off needs no device.
    EXPECT_EQ(audioEnable(0), 0);
}

TEST_F(AudioLayerTest, SoundExportRefusesWhatItCannotWrite) {
    memObject* data = toneContainer();
    // No format code, no container, no resource: nothing is written.
    EXPECT_EQ(audioExportFromMemory(data, "/nonexistent/x.aiff", 0, 0, nullptr), -50);
    EXPECT_EQ(audioLastError(), -50);
    EXPECT_EQ(audioExportFromMemory(nullptr, "/nonexistent/x.aiff", 0, 0, nullptr), 10704);
    EXPECT_EQ(audioExportFromResource(resObject{}, "/nonexistent/x.aiff", 0, 0, nullptr), 10704);
    memFreeHandle(data);
}

// The profile's "Audio" keys, each read as a boolean; what is missing (a
// key, or the whole file) keeps its default: MIDI on, no rate translation.
TEST(AudioProfile, TheAudioKeysAreReadAndMissingOnesKeepTheirDefaults) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("audio_profile_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const struct {
        const char* text;
        bool midi, translate;
    } cases[] = {
        {"[Audio]\nfEnableMidi=FALSE\nfTranslateWaveRateOnError=TRUE\n", false, true},
        {"[Audio]\nfEnableMidi=TRUE\nfTranslateWaveRateOnError=FALSE\n", true, false},
        {"[Audio]\nfTranslateWaveRateOnError=TRUE\n", true, true},
        {"[Other]\nfEnableMidi=FALSE\n", true, false},
        {nullptr, true, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        const std::filesystem::path ini = folder / ("DBSX" + std::to_string(n++) + ".ini");
        if (c.text) std::ofstream(ini) << c.text;
        const audioProfileSettings got =
            audioReadProfileSettings(fileSpec(ini.c_str(), fileEncodingPOSIX));
        EXPECT_EQ(got.enableMidi, c.midi);
        EXPECT_EQ(got.translateWaveRateOnError, c.translate);
    }
    std::filesystem::remove_all(folder);
}

TEST(SpeechHandler, ExistsOnlyOnceAsked) {
    EXPECT_FALSE(Pictorion::RAppleSpeechHandler::Exists());
    Pictorion::RAppleSpeechHandler* handler = Pictorion::RAppleSpeechHandler::Get();
    EXPECT_TRUE(Pictorion::RAppleSpeechHandler::Exists());
    EXPECT_EQ(Pictorion::RAppleSpeechHandler::Get(), handler);
    Pictorion::DestroySpeechHandler();
    EXPECT_FALSE(Pictorion::RAppleSpeechHandler::Exists());
}

} // namespace
