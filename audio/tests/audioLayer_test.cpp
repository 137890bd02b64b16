/*
 * Drives the sound layer through its calls against a null output on a virtual clock, so that a
 * second of sound takes no real second and ends fall at known points. The main fixture starts the
 * layer; a test then puts a container in a memory handle, builds a sound object on it, opens and
 * plays it, moves the time on and reads states, error codes and end notices. The handle stays the
 * test's own to free. A derived fixture adds two distributed centres on a real-time loop, and the
 * tests without a fixture cover a refused start, the profile keys and the speech handler.
 */
#include "audio/audioLayer.h"
#include "audio/RAppleSpeechHandler.h"
#include "audio/players/QVPlayerGraphs.h"
#include "audio/tests/ToneContainer.h"
#include "audio/waveObj.h"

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
        // The containers live in memory handles, so the memory layer has to be up first. A failed
        // assertion here keeps the test body from running.
        ASSERT_EQ(memInit(), 0);
        auto d = std::make_unique<plat::NullAudioDevice>(clock);
        // The layer takes the device over; this plain pointer is what is left to pump it and set
        // its state, and is good only while the layer keeps the device.
        device = d.get();
        ASSERT_EQ(audioLayerStartupWith(std::move(d)), 0);
    }
    void TearDown() override { audioLayerShutdown(); }
    void play(double seconds) {
        // The clock moves before the pump, so that the pump finds the new time. Half a second is
        // 500000 microseconds.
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
    // The value is the pointer given to audioObjPlay, so one function serves several counters at
    // once.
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
    // The object does not take the handle over: the test frees it itself, after the dispose.
    audioObject* sound = audioObjNewFromMemory(data, 0, nullptr);
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(audioObjOpen(sound, -1), 0);
    Ended ended;
    ASSERT_EQ(audioObjPlay(sound, Ended::callback, &ended), 0);
    EXPECT_TRUE(audioObjGetState(sound) & audioStatePlaying);
    // The 22050 frames last 1 s: no end at 0.5 s, one by 1.1 s, and the last 0.1 s shows that it
    // is not told twice.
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

// Every call answers by the state of the sound it is given, and a call
// that is refused leaves the state as it was. "off" is an open sound while
// the layer is switched off: it answers as an open one and waits.
TEST_F(AudioLayerTest, EachCallAnswersByTheSoundsState) {
    // The loop keeps a playing sound from running out in the middle of a check.
    memObject* data = toneContainer(2205, true);
    enum State { kClosed, kOpen, kPlaying, kPaused, kOff, kStates };
    const char* const names[kStates] = {"closed", "open", "playing", "paused", "off"};
    // Makes a new sound and brings it to the state by the calls themselves: opened, then played,
    // then paused. For the off state it is opened before the layer is switched off.
    const auto soundIn = [&](State state) {
        audioObject* s = audioObjNewFromMemory(data, 0, nullptr);
        if (!s || state == kClosed) return s;
        EXPECT_EQ(audioObjOpen(s, -1), 0);
        if (state == kOff) { EXPECT_EQ(audioEnable(0), 0); }
        if (state == kPlaying || state == kPaused) { EXPECT_EQ(audioObjPlay(s, nullptr, nullptr), 0); }
        if (state == kPaused) { EXPECT_EQ(audioObjPause(s), 0); }
        play(0.02);
        return s;
    };
    using Call = int32_t (*)(audioObject*);
    // Most refusals name the state: 10755 a closed sound, 10756 a paused one, 10757 a playing one,
    // 10758 one already open. Pause and resume answer 10754 and 10753 in each state but the one
    // they apply to. A new row needs all five answers, since one left out counts as 0.
    const struct Row {
        const char* call;
        Call run;
        int32_t codes[kStates]; // closed, open, playing, paused, off
    } rows[] = {
        {"open", [](audioObject* s) { return audioObjOpen(s, -1); },
         {0, 10758, 10758, 10758, 10758}},
        {"play", [](audioObject* s) { return audioObjPlay(s, nullptr, nullptr); },
         {10755, 0, 10757, 10756, 0}},
        {"stop", audioObjStop, {10755, 0, 0, 0, 0}},
        {"pause", audioObjPause, {10754, 10754, 0, 10754, 10754}},
        {"resume", audioObjResume, {10753, 10753, 10753, 0, 10753}},
        {"close", audioObjClose, {10755, 0, 10757, 10756, 0}},
        {"release the loop", audioObjReleaseLoop, {10755, 0, 0, 0, 0}},
        {"position", [](audioObject* s) { return audioObjSetPosition(s, 0); },
         {0, 0, 10757, 10756, 0}},
        {"marker", [](audioObject* s) { return audioObjSetPositionToMarker(s, "a", -1); },
         {10709, 10709, 10757, 10756, 10709}},
        {"player", [](audioObject* s) { return audioObjGetPlayer(s) ? 0 : audioLastError(); },
         {10755, 0, 0, 0, 0}},
    };
    for (const Row& row : rows)
        for (int state = 0; state < kStates; ++state) {
            SCOPED_TRACE(std::string(row.call) + " while " + names[state]);
            audioObject* s = soundIn(State(state));
            ASSERT_NE(s, nullptr);
            const uint16_t before = audioObjGetState(s);
            EXPECT_EQ(row.run(s), row.codes[state]);
            // A call that succeeds leaves 0 as the last error, so an older code does not stay
            // behind.
            EXPECT_EQ(audioLastError(), row.codes[state]);
            if (row.codes[state] != 0) { EXPECT_EQ(audioObjGetState(s), before); }
            // Stop comes before close because close refuses a playing or paused sound. The two
            // answers go unchecked, as a closed sound refuses both with 10755.
            audioObjStop(s);
            audioObjClose(s);
            EXPECT_EQ(audioObjDispose(s), 0);
            // Undoes the off state, which belongs to the whole layer and would otherwise reach the
            // next row's sounds.
            EXPECT_EQ(audioEnable(1), 0);
        }
    memFreeHandle(data);
}

// A move back to the start arms a released loop again; any other move
// leaves it released. -1 moves to the end.
TEST_F(AudioLayerTest, OnlyAMoveToTheStartArmsTheLoopAgain) {
    memObject* data = toneContainer(2205, true);
    audioObject* sound = audioObjNewFromMemory(data, 0, nullptr);
    ASSERT_NE(sound, nullptr);
    // Times are in milliseconds: 2205 frames at 22050 Hz are 100.
    EXPECT_EQ(audioObjGetDuration(sound), 100u);
    ASSERT_EQ(audioObjOpen(sound, -1), 0);
    ASSERT_EQ(audioObjReleaseLoop(sound), 0);
    EXPECT_TRUE(audioObjGetState(sound) & audioStateLoopReleased);
    // The move to 0 stands last because it ends the released state that the other two have to
    // keep.
    const struct {
        uint32_t to;
        bool released;
        uint32_t at;
    } moves[] = {{50, true, 50}, {uint32_t(-1), true, 100}, {0, false, 0}};
    for (const auto& m : moves) {
        SCOPED_TRACE(int32_t(m.to));
        ASSERT_EQ(audioObjSetPosition(sound, m.to), 0);
        EXPECT_EQ(bool(audioObjGetState(sound) & audioStateLoopReleased), m.released);
        // A release sets a mark of its own and leaves the looping mark standing, wherever the
        // sound moves.
        EXPECT_TRUE(audioObjGetState(sound) & audioStateLooping);
        // 50 ms is 1102.5 frames, not a whole number, so 1 ms either way is allowed.
        EXPECT_NEAR(double(audioObjGetPosition(sound)), double(m.at), 1.0);
    }
    audioObjClose(sound);
    audioObjDispose(sound);
    memFreeHandle(data);
}

// NULL, a disposed object and a pointer to something else are no sound
// objects: every call answers 10751, the queries their error values.
TEST_F(AudioLayerTest, WhatIsNoSoundObjectIsRefusedByEveryCall) {
    memObject* data = toneContainer();
    audioObject* disposed = audioObjNewFromMemory(data, 0, nullptr);
    ASSERT_NE(disposed, nullptr);
    ASSERT_EQ(audioObjDispose(disposed), 0);
    // The tag value alone does not make an object: the calls get the address of a single word that
    // holds it.
    int32_t other = 0x414F424A; // 'AOBJ', but no object
    using Call = int32_t (*)(audioObject*);
    // The lambdas fill in the further arguments, so that calls of different shapes fit one
    // function type.
    const Call calls[] = {
        [](audioObject* s) { return audioObjOpen(s, -1); },
        [](audioObject* s) { return audioObjPlay(s, nullptr, nullptr); },
        audioObjStop, audioObjPause, audioObjResume, audioObjClose, audioObjReleaseLoop,
        audioObjDispose,
        [](audioObject* s) { return audioObjSetPosition(s, 0); },
        [](audioObject* s) { return audioObjSetPitch(s, 0x10000); },
        [](audioObject* s) { return audioObjSetPositionToMarker(s, "a", -1); },
    };
    for (audioObject* bad : {static_cast<audioObject*>(nullptr), disposed,
                             reinterpret_cast<audioObject*>(&other)}) {
        SCOPED_TRACE(bad == nullptr ? "null" : bad == disposed ? "disposed" : "foreign");
        for (Call call : calls) {
            // The last error is cleared each time, so the code found afterwards was set by this
            // call and not by the one before.
            audioNoteError(0);
            EXPECT_EQ(call(bad), audioErrBadObject);
            EXPECT_EQ(audioLastError(), audioErrBadObject);
        }
        // The queries return values and not codes, so each has its own error value and the reason
        // is read from the last error.
        EXPECT_EQ(audioObjGetState(bad), audioStateError);
        EXPECT_EQ(audioObjGetDuration(bad), audioNoTime);
        EXPECT_EQ(audioObjGetPosition(bad), audioNoTime);
        EXPECT_EQ(audioObjGetPlayer(bad), nullptr);
        EXPECT_EQ(audioLastError(), audioErrBadObject);
    }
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
    // One second is ten passes of the 0.1 s loop, and none of them counts as an end.
    play(0.5);
    play(0.5);
    EXPECT_EQ(ended.count, 0);
    EXPECT_TRUE(audioObjGetState(sound) & audioStatePlaying);
    ASSERT_EQ(audioObjReleaseLoop(sound), 0);
    // After the release at most one pass of 0.1 s is left, so 0.2 s reaches the end; the next step
    // shows that no second notice follows.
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
    // Two objects can stand on one handle, each with its own state and place.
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
    // Five seconds would carry the first sound far past its end if it moved on while inactive.
    play(5);
    EXPECT_EQ(endedA.count, 0);
    EXPECT_EQ(audioSetActive(true), 0);
    // The first sound had played 0.2 s of its 1 s, so 0.9 s more brings it to its end.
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
    // Making the object already takes the parked player, before any open or play. The child count
    // stays the same because that player was counted before.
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
        // Both centres open in the folder named by XDG_RUNTIME_DIR, which the runtime member has
        // set by now.
        ours = plat::DistributedNotificationCenter::open(loop);
        theirs = plat::DistributedNotificationCenter::open(loop);
        ASSERT_TRUE(ours && theirs);
        // The layer gets a plain pointer and the fixture keeps the centre, so TearDown takes it
        // back before the members are destroyed.
        audioSetDistributedCenter(ours.get());
        theirs->addObserver({}, {}, [this](const plat::Notification& n) {
            seen.push_back(n.name + " " + std::get<std::string>(n.object));
        });
    }
    void TearDown() override {
        audioSetDistributedCenter(nullptr);
        AudioLayerTest::TearDown();
    }
    // Answers false if the notices have not come within 5 s. The loop has a steady clock, so this
    // is real time and not the device's virtual time.
    bool runUntil(size_t count) {
        loop.runUntil(plat::kDefaultMode, loop.now() + 5s, [&] { return seen.size() >= count; });
        return seen.size() >= count;
    }
    plat::testing::TempFolder folder;
    // The order of these members matters: the folder exists before the variable names it, and the
    // centres, declared after the loop, are destroyed before it.
    plat::testing::ScopedEnv runtime{"XDG_RUNTIME_DIR", folder.path().c_str()};
    plat::RunLoop loop{std::make_shared<plat::SteadyClock>()};
    std::unique_ptr<plat::DistributedNotificationCenter> ours, theirs;
    std::vector<std::string> seen;
};

TEST_F(DeviceNoticesTest, TheDefaultDevicesNoticesReachOtherProcesses) {
    plat::NotificationCenter& here = plat::NotificationCenter::defaultCenter();
    // This one is not a device notice; a forwarded copy of it would spoil the exact comparison
    // below.
    here.post("SomethingElse", std::string("Other"));
    // The output's death as its monitor tells it, then the input's change.
    device->simulate(plat::DeviceState::missing);
    here.post("AUAudioDidChangeNotification", std::string(kAUAudioInputDeviceObject));
    ASSERT_TRUE(runUntil(2));
    // Sorting keeps the order of arrival out of the check; DidChange sorts before DidDie.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "AUAudioDidChangeNotification AUAudioInputDeviceObject",
                        "AUAudioDidDieNotification AUAudioOutputDeviceObject"}));
}

// A block is a sound container only with 'QRVK', a length word of at
// least 4 and 'WAVE' at its head; a handle that is none gives the memory
// layer's reason.
TEST_F(AudioLayerTest, RefusesWhatIsNoSoundContainer) {
    memObject* good = toneContainer();
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(good));
    const std::vector<uint8_t> sound(bytes, bytes + memGetHandleSize(good));
    // Writes over part of a copy of the good container: the tag is at byte 0, the length word,
    // high byte first, at 4, and 'WAVE' at 8.
    const auto with = [&](size_t at, std::vector<uint8_t> word) {
        std::vector<uint8_t> b = sound;
        std::copy(word.begin(), word.end(), b.begin() + std::ptrdiff_t(at));
        return b;
    };
    const struct {
        const char* what;
        // The head is 12 bytes long, so the 11 bytes of the last case cut into 'WAVE'.
        std::vector<uint8_t> block;
    } cases[] = {
        {"zeros", std::vector<uint8_t>(64, 0)},
        {"length word 3", with(4, {0, 0, 0, 3})},
        {"length word 0", with(4, {0, 0, 0, 0})},
        {"no WAVE", with(8, {'W', 'A', 'V', 'X'})},
        {"no QRVK", with(0, {'Q', 'R', 'V', 'J'})},
        {"the head cut short", std::vector<uint8_t>(sound.begin(), sound.begin() + 11)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        memObject* h = memAllocHandle(uint32_t(c.block.size()));
        std::memcpy(memDerefHandle(h), c.block.data(), c.block.size());
        // A refused handle stays with the test, which frees it.
        EXPECT_EQ(audioObjNewFromMemory(h, 0, nullptr), nullptr);
        EXPECT_EQ(audioLastError(), audioErrNotContainer);
        memFreeHandle(h);
    }
    // Any length word from 4 up is taken.
    memObject* h = memAllocHandle(uint32_t(sound.size()));
    // The length word is not held against the real size of the block: 4 is taken though far more
    // bytes follow.
    const std::vector<uint8_t> four = with(4, {0, 0, 0, 4});
    std::memcpy(memDerefHandle(h), four.data(), four.size());
    audioObject* taken = audioObjNewFromMemory(h, 0, nullptr);
    EXPECT_NE(taken, nullptr);
    audioObjDispose(taken);
    memFreeHandle(h);
    EXPECT_EQ(audioObjNewFromMemory(nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(audioLastError(), memErrBadHandle);
    memFreeHandle(good);
}

// After the shutdown no object lives and no decoder is registered: the
// layer reads no container until it starts again. Decoding outside the
// layer (checks, tools) still reads the standard encodings.
TEST_F(AudioLayerTest, AfterTheShutdownNoContainerIsReadUntilTheStart) {
    memObject* data = toneContainer();
    audioObject* left = audioObjNewFromMemory(data, 0, nullptr);
    ASSERT_NE(left, nullptr);
    ASSERT_EQ(audioObjOpen(left, -1), 0);
    // The sound is still playing when the layer shuts down, and the test does not dispose it
    // afterwards.
    ASSERT_EQ(audioObjPlay(left, nullptr, nullptr), 0);
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(data));
    // The span looks at the handle's own bytes, so the handle is freed only after the last read.
    // It outlives the shutdown, being the memory layer's.
    const std::span<const uint8_t> block(bytes, memGetHandleSize(data));
    audioLayerShutdown();
    EXPECT_FALSE(audioLayerRunning());
    EXPECT_EQ(audioObjNewFromMemory(data, 0, nullptr), nullptr);
    EXPECT_EQ(waveObjReadBlock(block), nullptr);
    EXPECT_EQ(audioLastError(), audioCodeUnsupported);
    waveObj* standard = waveObjReadBlockStandard(block);
    EXPECT_NE(standard, nullptr);
    waveObjRelease(standard);

    auto d = std::make_unique<plat::NullAudioDevice>(clock);
    // The fixture's pointer has to follow the restart, as the first device was handed to the layer
    // that was shut down.
    device = d.get();
    ASSERT_EQ(audioLayerStartupWith(std::move(d)), 0);
    waveObj* again = waveObjReadBlock(block);
    EXPECT_NE(again, nullptr);
    waveObjRelease(again);
    audioObject* sound = audioObjNewFromMemory(data, 0, nullptr);
    EXPECT_NE(sound, nullptr);
    audioObjDispose(sound);
    memFreeHandle(data);
}

TEST(AudioLayerStart, WithoutAnOutputTheEngineDoesNotStart) {
    // There is no fixture here, as it would start the layer with a device. The start fails, so
    // nothing has to be shut down.
    EXPECT_EQ(audioLayerStartupWith(nullptr), audioCodeStartFailed);
    EXPECT_EQ(audioLastError(), audioCodeStartFailed);
    EXPECT_FALSE(audioLayerRunning());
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
    // The layer is already on, yet the device is asked again. Busy counts only with a known
    // holder, as 10701; a missing device gives 10700.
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
    // The format code is 0 here as well, so the answer 10704 and not -50 shows that the source is
    // checked before the format.
    EXPECT_EQ(audioExportFromMemory(nullptr, "/nonexistent/x.aiff", 0, 0, nullptr), 10704);
    EXPECT_EQ(audioExportFromResource(resObject{}, "/nonexistent/x.aiff", 0, 0, nullptr), 10704);
    memFreeHandle(data);
}

// The profile's "Audio" keys, each read as a boolean; what is missing (a
// key, or the whole file) keeps its default: MIDI on, no rate translation.
TEST(AudioProfile, TheAudioKeysAreReadAndMissingOnesKeepTheirDefaults) {
    // The process id in the name keeps test runs side by side out of each other's files.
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
        // Each case has a file name of its own, so the case without a file cannot read an earlier
        // one's.
        const std::filesystem::path ini = folder / ("DBSX" + std::to_string(n++) + ".ini");
        // The stream is a temporary that closes at the end of this statement, so the text is
        // written out before it is read.
        if (c.text) std::ofstream(ini) << c.text;
        const audioProfileSettings got =
            audioReadProfileSettings(fileSpec(ini.c_str(), fileEncodingPOSIX));
        EXPECT_EQ(got.enableMidi, c.midi);
        EXPECT_EQ(got.translateWaveRateOnError, c.translate);
    }
    // The checks in the loop do not end the test when they fail, so the folder is still removed.
    std::filesystem::remove_all(folder);
}

TEST(SpeechHandler, ExistsOnlyOnceAsked) {
    // This holds only if nothing in the process has called Get before, and asking must not itself
    // create the handler.
    EXPECT_FALSE(Pictorion::RAppleSpeechHandler::Exists());
    Pictorion::RAppleSpeechHandler* handler = Pictorion::RAppleSpeechHandler::Get();
    EXPECT_TRUE(Pictorion::RAppleSpeechHandler::Exists());
    EXPECT_EQ(Pictorion::RAppleSpeechHandler::Get(), handler);
    // Destroying the handler brings back the state before the first Get, so it is not left for
    // later tests.
    Pictorion::DestroySpeechHandler();
    EXPECT_FALSE(Pictorion::RAppleSpeechHandler::Exists());
}

} // namespace
