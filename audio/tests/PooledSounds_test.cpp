// Sound objects played through players of the pools: sounds handed over in
// memory, looping sounds (their loop kept by the player), the notices of
// the calls, markers, and sounds placed at a point or gliding across the
// listener area. What is heard is read back from the WAV sink.

#include "audio/QVAudioNotifyTranslator.h"
#include "audio/waveObj.h"
#include "framework/events/wkxTask.h"
#include "frameworks/extrabase/CAAutoRemovableObject.h"
#include "audio/audioLayer.h"
#include "audio/players/QVPlayerGraphs.h"
#include "audio/tests/PoolCounts.h"
#include "audio/tests/ToneContainer.h"
#include "vdriver/audioObj.h"

#include "platform/audio/SoundFile.h"
#include "platform/audio/wav_sink.h"
#include "platform/core/runloop/Clock.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

// What a sound's callback was told, from any thread.
struct Told {
    std::mutex mutex;
    std::vector<std::string> notices; // "4", "2", ..., "0:name"

    static void callback(audioObject*, const audioEvent& e, void* self) {
        auto* told = static_cast<Told*>(self);
        std::string n = std::to_string(e.kind);
        if (e.kind == 0 && e.bytes)
            n += ":" + std::string(static_cast<const char*>(e.bytes), e.byteCount);
        std::lock_guard lock(told->mutex);
        told->notices.push_back(n);
    }
    std::vector<std::string> all() {
        std::lock_guard lock(mutex);
        return notices;
    }
    bool has(const std::string& n) {
        const std::vector<std::string> now = all();
        return std::find(now.begin(), now.end(), n) != now.end();
    }
    void clear() {
        std::lock_guard lock(mutex);
        notices.clear();
    }
};

// The tone container with a 'Cue#' chunk of markers (frame, name) put in
// before its other chunks.
memObject* toneWithMarkers(size_t frames,
                           const std::vector<std::pair<uint32_t, std::string>>& markers) {
    memObject* plain = toneContainer(frames);
    const auto* p = static_cast<const uint8_t*>(memDerefHandle(plain));
    std::vector<uint8_t> bytes(p, p + memGetHandleSize(plain));
    memFreeHandle(plain);
    std::vector<uint8_t> body;
    auto be = [](std::vector<uint8_t>& to, uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) to.push_back(uint8_t(v >> (8 * i)));
    };
    be(body, uint32_t(markers.size()), 2);
    for (const auto& [frame, name] : markers) {
        be(body, frame, 4);
        body.push_back(uint8_t(name.size()));
        body.insert(body.end(), name.begin(), name.end());
        if ((5 + name.size()) % 2) body.push_back(0);
    }
    std::vector<uint8_t> chunk = {'C', 'u', 'e', '#'};
    be(chunk, uint32_t(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    bytes.insert(bytes.begin() + 12, chunk.begin(), chunk.end());
    const uint32_t length = (uint32_t(bytes[4]) << 24 | uint32_t(bytes[5]) << 16 |
                             uint32_t(bytes[6]) << 8 | bytes[7]) +
                            uint32_t(chunk.size());
    for (int i = 0; i < 4; ++i) bytes[4 + size_t(i)] = uint8_t(length >> (8 * (3 - i)));
    memObject* h = memAllocHandle(uint32_t(bytes.size()));
    std::memcpy(memDerefHandle(h), bytes.data(), bytes.size());
    return h;
}

class PooledSounds : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(memInit(), 0);
        auto device = std::make_unique<plat::WavSinkDevice>(clock, folder.path() / "out");
        sink = device.get();
        ASSERT_EQ(audioLayerStartupWith(std::move(device)), 0);
    }
    void TearDown() override {
        if (up) audioLayerShutdown();
        for (memObject* h : handles) memFreeHandle(h);
    }
    memObject* keep(memObject* h) {
        handles.push_back(h);
        return h;
    }
    audioObject* opened(memObject* container, int16_t mode = 0, const int32_t* at = nullptr) {
        audioObject* s = audioObjNewFromMemory(container, mode, at);
        if (s && audioObjOpen(s, -1) != 0) return nullptr;
        return s;
    }
    // Pumps the sink 10 ms at a time until `done` or `mostMs` have passed;
    // the milliseconds pumped.
    int pumpUntil(const std::function<bool()>& done, int mostMs) {
        int ms = 0;
        while (!done() && ms < mostMs) {
            clock.advance(std::chrono::milliseconds(10));
            sink->pump();
            ms += 10;
        }
        return ms;
    }
    // Shuts the layer down and reads what the sink wrote (stereo floats).
    std::vector<float> heard() {
        audioLayerShutdown();
        up = false;
        std::unique_ptr<plat::SoundFile> file;
        std::vector<float> mix;
        if (plat::SoundFile::open(folder.path() / "out/stream-1.wav", file) != plat::kAudioOK)
            return mix;
        file->readFloat(mix);
        return mix;
    }

    plat::testing::TempFolder folder;
    plat::VirtualClock clock;
    plat::WavSinkDevice* sink = nullptr;
    bool up = true;
    std::vector<memObject*> handles;
    Told told;
};

// The first and last frames whose left or right sample is above `level`.
std::pair<size_t, size_t> soundingSpan(const std::vector<float>& mix, float level = 0.05f) {
    size_t first = SIZE_MAX, last = 0;
    for (size_t f = 0; 2 * f + 1 < mix.size(); ++f) {
        if (std::abs(mix[2 * f]) > level || std::abs(mix[2 * f + 1]) > level) {
            first = std::min(first, f);
            last = f;
        }
    }
    return {first, last};
}

// The longest run of frames quieter than `level` between `from` and `to`.
size_t longestQuiet(const std::vector<float>& mix, size_t from, size_t to, float level = 0.01f) {
    size_t run = 0, longest = 0;
    for (size_t f = from; f <= to && 2 * f + 1 < mix.size(); ++f) {
        const bool quiet = std::abs(mix[2 * f]) < level && std::abs(mix[2 * f + 1]) < level;
        run = quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

double energy(const std::vector<float>& mix, size_t from, size_t to, int channel) {
    double sum = 0;
    for (size_t f = from; f < to && 2 * f + 1 < mix.size(); ++f)
        sum += double(mix[2 * f + size_t(channel)]) * mix[2 * f + size_t(channel)];
    return sum;
}

TEST_F(PooledSounds, AMemorySoundBorrowsAPlayerAndTellsEachCallInside) {
    const uint32_t before = plainPlayersInUse();
    audioObject* tone = opened(keep(toneContainer(4410)));
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(plainPlayersInUse(), before + 1);
    EXPECT_NE(audioObjGetPlayer(tone), nullptr);

    // Each call's notice is told before it returns; a stop of a sound that
    // neither plays nor is paused tells nothing.
    struct Step {
        const char* call;
        std::function<int32_t()> run;
        std::vector<std::string> after;
    };
    const std::vector<Step> steps = {
        {"play", [&] { return audioObjPlay(tone, &Told::callback, &told); }, {"4"}},
        {"pause", [&] { return audioObjPause(tone); }, {"4", "2"}},
        {"resume", [&] { return audioObjResume(tone); }, {"4", "2", "3"}},
        {"stop", [&] { return audioObjStop(tone); }, {"4", "2", "3", "5"}},
        {"stop again", [&] { return audioObjStop(tone); }, {"4", "2", "3", "5"}},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.run(), 0) << step.call;
        EXPECT_EQ(told.all(), step.after) << step.call;
    }

    // Played again, it plays to its end through the pool.
    told.clear();
    ASSERT_EQ(audioObjSetPosition(tone, 0), 0);
    ASSERT_EQ(audioObjPlay(tone, &Told::callback, &told), 0);
    pumpUntil([&] { return told.has("1"); }, 1000);
    EXPECT_EQ(told.all(), (std::vector<std::string>{"4", "1"}));
    EXPECT_FALSE(audioObjGetState(tone) & audioStatePlaying);

    // Never opened: refused, nothing told.
    audioObject* closed = audioObjNewFromMemory(handles[0], 0, nullptr);
    ASSERT_NE(closed, nullptr);
    told.clear();
    EXPECT_EQ(audioObjPlay(closed, &Told::callback, &told), audioErrNotOpen);
    EXPECT_TRUE(told.all().empty());
    EXPECT_EQ(audioObjSetPitch(closed, 0x18000), 0);
    EXPECT_EQ(audioObjSetPitch(nullptr, 0x10000), audioErrBadObject);
    audioObjDispose(closed);
    audioObjClose(tone);
    audioObjDispose(tone);

    const std::vector<float> mix = heard();
    const auto [first, last] = soundingSpan(mix);
    ASSERT_LT(first, last);
    // The second play whole: 0.2 s at 44100 Hz, within the fades.
    EXPECT_NEAR(double(last - first), 8820.0, 600.0);
}

TEST_F(PooledSounds, ALoopingSoundLoopsInItsPlayerUntilItsLoopIsReleased) {
    const uint32_t before = plainPlayersInUse();
    audioObject* loop = opened(keep(toneContainer(2205, true))); // 0.1 s
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(plainPlayersInUse(), before + 1);
    EXPECT_TRUE(audioObjGetState(loop) & audioStateLooping);
    ASSERT_EQ(audioObjPlay(loop, &Told::callback, &told), 0);
    // Five of its lengths and more: still playing, no end told.
    pumpUntil([] { return false; }, 600);
    EXPECT_TRUE(audioObjGetState(loop) & audioStatePlaying);
    EXPECT_FALSE(told.has("1"));

    ASSERT_EQ(audioObjReleaseLoop(loop), 0);
    EXPECT_TRUE(audioObjGetState(loop) & audioStateLoopReleased);
    const int tail = pumpUntil([&] { return told.has("1"); }, 1000);
    EXPECT_TRUE(told.has("1"));
    // It plays on to its end: within one more length and the pool's slices.
    EXPECT_LE(tail, 200);

    // A move of the position arms the loop again.
    ASSERT_EQ(audioObjSetPosition(loop, 0), 0);
    EXPECT_FALSE(audioObjGetState(loop) & audioStateLoopReleased);
    audioObjClose(loop);
    audioObjDispose(loop);

    const std::vector<float> mix = heard();
    const auto [first, last] = soundingSpan(mix);
    ASSERT_LT(first, last);
    // 0.6 s and the tail, with no gap at the loop's seams.
    EXPECT_GE(double(last - first), 0.6 * 44100);
    EXPECT_LE(double(last - first), 0.9 * 44100);
    // The square wave keeps its level across the seams: no fade at a loop's
    // turn, which would hold it low for a hundred frames and more (the
    // start's fade-in and the end's fade-out left out).
    EXPECT_LT(longestQuiet(mix, first + 300, last - 300, 0.2f), 64u);
}

TEST_F(PooledSounds, AStoppedSoundsBlockMayBeFreedAtOnceWhileItsFadeStillPlays) {
    memObject* block = toneContainer(22050);
    audioObject* s = opened(block);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(audioObjPlay(s, nullptr, nullptr), 0);
    pumpUntil([] { return false; }, 200);
    // Stopped, let go of and its block freed before the player renders the
    // stop's fade: what is still rendered comes from the player's own copy.
    ASSERT_EQ(audioObjStop(s), 0);
    ASSERT_EQ(audioObjClose(s), 0);
    ASSERT_EQ(audioObjDispose(s), 0);
    memFreeHandle(block);
    pumpUntil([] { return false; }, 200);
    const std::vector<float> mix = heard();
    const auto [first, last] = soundingSpan(mix);
    ASSERT_LT(first, last);
    // About the 0.2 s it played and its fade, nothing of the rest.
    EXPECT_LT(double(last - first), 0.3 * 44100);
    EXPECT_LT(longestQuiet(mix, first, last), 64u);
}

// A sound let go of while its stop still fades is kept by its deleter, out
// of every call's reach, until its graph has stopped; then it goes with
// its player given back. Shut down before that, it goes at once.
TEST_F(PooledSounds, ADisposedSoundWaitsForItsGraphToStopThenGoes) {
    for (const bool shutDownFirst : {false, true}) {
        SCOPED_TRACE(shutDownFirst ? "shut down while it waits" : "its deleter frees it");
        if (!up) {
            ASSERT_EQ(audioLayerStartupWith(std::make_unique<plat::WavSinkDevice>(
                          clock, folder.path() / "again")),
                      0);
            up = true;
        }
        const uint32_t before = plainPlayersInUse();
        const size_t waiting = CAAutoRemovableObject::PendingCount();
        audioObject* s = opened(keep(toneContainer(22050)));
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(audioObjPlay(s, &Told::callback, &told), 0);
        pumpUntil([] { return false; }, 100);
        ASSERT_EQ(audioObjDispose(s), 0);
        EXPECT_EQ(CAAutoRemovableObject::PendingCount(), waiting + 1);
        EXPECT_EQ(audioObjGetState(s), audioStateError);
        EXPECT_EQ(audioObjPlay(s, nullptr, nullptr), audioErrBadObject);
        EXPECT_EQ(plainPlayersInUse(), before + 1);
        if (shutDownFirst) {
            audioLayerShutdown();
            up = false;
        } else {
            // Its graph stops once the fade is out; the next tick frees it.
            pumpUntil([] { return false; }, 100);
            // Tasks run while the program is active.
            wkxEnableTasks(true);
            wkxRunAllTasks();
            wkxRunAllTasks();
            wkxEnableTasks(false);
            EXPECT_EQ(plainPlayersInUse(), before);
        }
        if (shutDownFirst) {
            EXPECT_EQ(CAAutoRemovableObject::PendingCount(), 0u);
        }
    }
}

// When the rate the player's input delivers at changes, every time of the
// player is carried to the same place in the sound.
TEST_F(PooledSounds, AnOutputRateChangeKeepsEveryTimeInPlace) {
    audioObject* s = opened(keep(toneContainer(22050, true))); // 1 s at 22050 Hz, looping
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(audioObjSetPosition(s, 500), 0);
    auto* player = reinterpret_cast<QVSoundPlayer*>(audioObjGetPlayer(s));
    ASSERT_NE(player, nullptr);
    const float at = player->GetCurrentTime(), end = player->GetEndTime();
    const float loopStart = player->GetLoopStartTime(), loopEnd = player->GetLoopEndTime();
    // The time manager keeps its times to 16 frames.
    constexpr float kGrain = 16;
    EXPECT_NEAR(at, 22050.f, kGrain);
    EXPECT_NEAR(loopEnd, 44100.f, kGrain);

    CAStreamBasicDescription format;
    player->InputUnit()->GetUnitStreamFormat(format, plat::kUnitScopeOutput, 0);
    format.mSampleRate = 48000;
    player->InputUnit()->SetUnitStreamFormat(format, plat::kUnitScopeOutput, 0);
    const float scale = 48000.f / 44100.f;
    EXPECT_NEAR(player->GetCurrentTime(), at * scale, kGrain);
    EXPECT_NEAR(player->GetEndTime(), end * scale, kGrain);
    EXPECT_NEAR(player->GetLoopStartTime(), loopStart * scale, kGrain);
    EXPECT_NEAR(player->GetLoopEndTime(), loopEnd * scale, kGrain);
    // The same format again moves nothing.
    const float moved = player->GetCurrentTime();
    player->InputUnit()->SetUnitStreamFormat(format, plat::kUnitScopeOutput, 0);
    EXPECT_EQ(player->GetCurrentTime(), moved);
    audioObjDispose(s);
}

TEST(PooledSoundMarkers, TheFirstMarkerInASliceIsTheOneTold) {
    const std::vector<waveMarker> markers = {{512, "a"}, {1024, "b"}, {1030, "c"}};
    struct Case {
        const char* what;
        double start;
        uint32_t frames;
        double rate;
        int want;
    };
    const Case cases[] = {
        {"at the slice's start", 512, 512, 44100, 0},
        {"at start + count: the next slice's", 0, 512, 44100, -1},
        {"two in one slice: the first", 1000, 512, 44100, 1},
        {"between markers", 1031, 256, 44100, -1},
        {"in frames of a 22050 Hz sound", 1024, 512, 22050, 0},
        {"the half rate's end is exclusive too", 0, 1024, 22050, -1},
        {"a negative start counts from 0", -10, 600, 44100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVAudioNotifyTranslator::MarkerInSlice(markers, c.start, c.frames, c.rate), c.want)
            << c.what;
}

TEST_F(PooledSounds, MarkersAreToldAsThePlayPassesThemAndCanBeMovedTo) {
    memObject* marked =
        keep(toneWithMarkers(11025, {{2205, "one"}, {5512, "Two"}, {8820, "three"}}));
    audioObject* s = opened(marked);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(audioObjPlay(s, &Told::callback, &told), 0);
    pumpUntil([&] { return told.has("1"); }, 2000);
    EXPECT_EQ(told.all(), (std::vector<std::string>{"4", "0:one", "0:Two", "0:three", "1"}));

    // Moved to a marker by its name (case folded, a prefix of it will do):
    // only the markers after it are passed.
    struct Move {
        const char* name;
        int32_t length;
        int32_t want;
    };
    const Move moves[] = {{"zzz", -1, audioCodeNoMarker}, {"threes", -1, audioCodeNoMarker},
                          {"twx", 2, 0}, {"TWO", -1, 0}};
    for (const Move& m : moves)
        EXPECT_EQ(audioObjSetPositionToMarker(s, m.name, m.length), m.want) << m.name;
    told.clear();
    ASSERT_EQ(audioObjPlay(s, &Told::callback, &told), 0);
    pumpUntil([&] { return told.has("1"); }, 2000);
    const std::vector<std::string> after = told.all();
    EXPECT_FALSE(std::find(after.begin(), after.end(), "0:one") != after.end());
    EXPECT_TRUE(std::find(after.begin(), after.end(), "0:three") != after.end());

    // Paused: refused.
    ASSERT_EQ(audioObjSetPosition(s, 0), 0);
    ASSERT_EQ(audioObjPlay(s, nullptr, nullptr), 0);
    ASSERT_EQ(audioObjPause(s), 0);
    EXPECT_EQ(audioObjSetPositionToMarker(s, "one", -1), audioErrPlaying);
    EXPECT_EQ(audioObjSetPositionToMarker(nullptr, "one", -1), audioErrBadObject);
    audioObjStop(s);
    audioObjClose(s);
    audioObjDispose(s);
}

// The listener area is {0, 0, 800, 600}: x 0 is its left edge, 800 its right.
constexpr int32_t kLeft = 300 << 16 | 0, kRight = 300 << 16 | 800;

class PlacedSounds : public PooledSounds {
  protected:
    // A 1 s tone in mode 2 at `at`, gliding to `to` when given, played to
    // its end; what the sink heard and the sounding span.
    std::vector<float> play(int32_t at, const int32_t* to) {
        audioSetSpatialEnabled(1);
        audioObject* s = opened(keep(toneContainer(22050)), 2, &at);
        EXPECT_NE(s, nullptr);
        if (!s) return {};
        audioPlayer* player = audioObjGetPlayer(s);
        EXPECT_NE(player, nullptr);
        EXPECT_EQ(audioPlayerSetSpatialMode(player, 2), 0);
        EXPECT_EQ(audioPlayerGlideTo(player, to), 0);
        EXPECT_EQ(audioObjPlay(s, &Told::callback, &told), 0);
        pumpUntil([&] { return told.has("1"); }, 2000);
        EXPECT_TRUE(told.has("1"));
        audioObjClose(s);
        audioObjDispose(s);
        audioSetSpatialEnabled(0);
        return heard();
    }
};

TEST_F(PlacedSounds, APlacedSoundIsHeardFromItsPoint) {
    // Without a player there is nothing to place.
    EXPECT_EQ(audioPlayerGlideTo(nullptr, &kRight), 5);
    EXPECT_EQ(audioPlayerSetPosition(nullptr, &kRight), 5);
    EXPECT_EQ(audioPlayerSetSpatialMode(nullptr, 2), 5);
    const std::vector<float> mix = play(kLeft, nullptr);
    const auto [first, last] = soundingSpan(mix);
    ASSERT_LT(first, last);
    EXPECT_GT(energy(mix, first, last, 0), 2 * energy(mix, first, last, 1));
}

TEST_F(PlacedSounds, AGlideCarriesItFromItsPointToTheTarget) {
    const std::vector<float> mix = play(kLeft, &kRight);
    const auto [first, last] = soundingSpan(mix);
    ASSERT_LT(first, last);
    const size_t fifth = (last - first) / 5;
    EXPECT_GT(energy(mix, first, first + fifth, 0), 1.5 * energy(mix, first, first + fifth, 1));
    EXPECT_GT(energy(mix, last - fifth, last, 1), 1.5 * energy(mix, last - fifth, last, 0));
}

} // namespace
