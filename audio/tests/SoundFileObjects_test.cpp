// Sound objects made from sound files: the skinned button's click.

#include "audio/audioLayer.h"
#include "audio/tests/ToneContainer.h"
#include "vdriver/audioObj.h"

#include "framework/files/filePath.h"
#include "platform/audio/AudioOutputHub.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/StreamConverter.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/null_device.h"
#include "platform/audio/wav_sink.h"
#include "platform/core/runloop/Clock.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>

namespace {

// A 16-bit mono WAVE file of `frames` frames of a square wave.
void writeWave(const std::filesystem::path& path, uint32_t frames, uint32_t rate) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i)
        u16(uint16_t((i / 20) % 2 ? 8000 : -8000));
}

TEST(SoundFileObjects, AFileBecomesASoundThatPlaysToItsEnd) {
    plat::testing::TempFolder folder;
    writeWave(folder.path() / "Click.wav", 2205, 22050);
    plat::VirtualClock clock;
    auto device = std::make_unique<plat::NullAudioDevice>(clock);
    plat::NullAudioDevice* null = device.get();
    ASSERT_EQ(audioLayerStartupWith(std::move(device)), 0);

    const fileSpec file((folder.path() / "Click.wav").c_str(), fileEncodingPOSIX);
    audioObject* click = audioObjNewFromFile(file, 0, 0, nullptr);
    ASSERT_NE(click, nullptr);
    // A plain sound file has no loop, and its length comes from its player.
    EXPECT_FALSE(audioObjGetState(click) & audioStateLooping);
    EXPECT_EQ(audioObjGetDuration(click), 100u);
    ASSERT_EQ(audioObjOpen(click, -1), 0);
    static std::atomic<int> ended;
    ended = 0;
    ASSERT_EQ(audioObjPlay(click, [](audioObject*, const audioEvent& e, void*) { ended += e.kind == 1; },
                           nullptr),
              0);
    clock.advance(std::chrono::milliseconds(200));
    null->pump();
    EXPECT_EQ(ended.load(), 1);

    EXPECT_EQ(audioObjNewFromFile(fileSpec((folder.path() / "None.wav").c_str(), fileEncodingPOSIX),
                                  0, 0, nullptr),
              nullptr);
    std::ofstream(folder.path() / "Text.wav") << "not a sound";
    EXPECT_EQ(audioObjNewFromFile(fileSpec((folder.path() / "Text.wav").c_str(), fileEncodingPOSIX),
                                  0, 0, nullptr),
              nullptr);
    EXPECT_EQ(audioObjNewFromFile(fileSpec(), 0, 0, nullptr), nullptr);
    audioObjDispose(click);
    audioLayerShutdown();
}

// A pool player's sound paused halfway holds its place however long it
// waits, and resumed plays its rest and ends once.
TEST(SoundFileObjects, APausedSoundWaitsAndResumesWhereItWas) {
    plat::testing::TempFolder folder;
    writeWave(folder.path() / "Click.wav", 8820, 22050); // 400 ms
    plat::VirtualClock clock;
    auto device = std::make_unique<plat::NullAudioDevice>(clock);
    plat::NullAudioDevice* null = device.get();
    ASSERT_EQ(audioLayerStartupWith(std::move(device)), 0);
    const auto run = [&](int ms) {
        for (int i = 0; i < ms / 10; ++i) {
            clock.advance(std::chrono::milliseconds(10));
            null->pump();
        }
    };
    audioObject* click = audioObjNewFromFile(
        fileSpec((folder.path() / "Click.wav").c_str(), fileEncodingPOSIX), 0, 0, nullptr);
    ASSERT_NE(click, nullptr);
    ASSERT_EQ(audioObjOpen(click, -1), 0);
    EXPECT_EQ(audioObjGetDuration(click), 400u);
    static std::atomic<int> ended;
    ended = 0;
    ASSERT_EQ(audioObjPlay(click, [](audioObject*, const audioEvent& e, void*) { ended += e.kind == 1; },
                           nullptr),
              0);
    run(200);
    ASSERT_EQ(audioObjPause(click), 0);
    EXPECT_TRUE(audioObjGetState(click) & audioStatePaused);
    run(1000);
    EXPECT_EQ(ended.load(), 0);
    EXPECT_EQ(audioObjSetPosition(click, 0), audioErrPlaying);
    ASSERT_EQ(audioObjResume(click), 0);
    EXPECT_TRUE(audioObjGetState(click) & audioStatePlaying);
    run(100);
    EXPECT_EQ(ended.load(), 0);
    run(300);
    EXPECT_EQ(ended.load(), 1);
    EXPECT_FALSE(audioObjGetState(click) & audioStatePlaying);
    audioObjDispose(click);
    audioLayerShutdown();
}

// What the hub's file holds is the file as a player of the plain pool reads
// it: resampled to 44100 Hz, from where it was asked to play.
TEST(SoundFileObjects, AFilePlaysThroughTheEnginesUnitsFromWhereItIsSet) {
    plat::testing::TempFolder folder;
    writeWave(folder.path() / "Click.wav", 4410, 22050);
    std::vector<float> samples, want;
    {
        std::unique_ptr<plat::SoundFile> file;
        ASSERT_EQ(plat::SoundFile::open(folder.path() / "Click.wav", file), plat::kAudioOK);
        ASSERT_EQ(file->readFloat(samples), plat::kAudioOK);
        // As the players' input converts it: the short filter (render quality 0).
        std::unique_ptr<plat::StreamConverter> converter;
        bool pulled = false;
        ASSERT_EQ(plat::StreamConverter::create(
                      {22050, 1}, {44100, 1}, plat::StreamConverter::kLowestQuality,
                      [&](size_t, const void** planes) -> size_t {
                          if (pulled) return 0;
                          pulled = true;
                          planes[0] = samples.data();
                          return samples.size();
                      },
                      converter),
                  plat::kAudioOK);
        want.resize(2 * samples.size() + 64);
        size_t got = 0;
        void* out[] = {want.data()};
        converter->fill(out, want.size(), got);
        want.resize(got);
    }
    plat::VirtualClock clock;
    auto device = std::make_unique<plat::WavSinkDevice>(clock, folder.path() / "out");
    plat::WavSinkDevice* sink = device.get();
    ASSERT_EQ(audioLayerStartupWith(std::move(device)), 0);
    const fileSpec spec((folder.path() / "Click.wav").c_str(), fileEncodingPOSIX);
    audioObject* click = audioObjNewFromFile(spec, 0, 0, nullptr);
    ASSERT_NE(click, nullptr);
    ASSERT_EQ(audioObjOpen(click, -1), 0);
    static std::atomic<int> ended;
    ended = 0;
    const audioCompletion done = [](audioObject*, const audioEvent& e, void*) {
        ended += e.kind == 1;
    };
    ASSERT_EQ(audioObjPlay(click, done, nullptr), 0);
    for (int i = 0; i < 30 && ended.load() == 0; ++i) {
        clock.advance(std::chrono::milliseconds(10));
        sink->pump();
    }
    ASSERT_EQ(ended.load(), 1);
    // Again from 100 ms (4410 frames) on.
    ASSERT_EQ(audioObjSetPosition(click, 100), 0);
    ASSERT_EQ(audioObjPlay(click, done, nullptr), 0);
    for (int i = 0; i < 30 && ended.load() == 1; ++i) {
        clock.advance(std::chrono::milliseconds(10));
        sink->pump();
    }
    ASSERT_EQ(ended.load(), 2);
    audioObjDispose(click);
    audioLayerShutdown();

    std::unique_ptr<plat::SoundFile> heard;
    std::vector<float> mix;
    ASSERT_EQ(plat::SoundFile::open(folder.path() / "out/stream-1.wav", heard), plat::kAudioOK);
    ASSERT_EQ(heard->readFloat(mix), plat::kAudioOK);
    // Each play is found in the mix between its 256-frame fade-in and its
    // fade-out at the end: the first from frame 0 of the sound, the second
    // from frame 4400 (the position on a 16-frame step).
    auto findAt = [&](size_t from, size_t wantFrom, size_t frames) {
        for (size_t at = from; 2 * (at + frames) <= mix.size(); ++at) {
            if (std::abs(mix[2 * at] - want[wantFrom]) > 2e-3) continue;
            float worst = 0;
            for (size_t i = 0; i < frames; ++i)
                worst = std::max({worst, std::abs(mix[2 * (at + i)] - want[wantFrom + i]),
                                  std::abs(mix[2 * (at + i) + 1] - want[wantFrom + i])});
            if (worst < 2e-3) return at;
        }
        return size_t(-1);
    };
    const size_t fade = 256;
    const size_t first = findAt(0, fade, 8800 - 2 * fade);
    ASSERT_NE(first, size_t(-1));
    EXPECT_NE(findAt(first + 8800 - fade, 4400 + fade, 4400 - 2 * fade), size_t(-1));
}

// One run of the sound layer into a WAV sink: the tone (a container sound)
// and the click (a file sound, opened only when it is played, as an alert's
// button opens it) each started after its delay, in 10 ms steps of the
// clock, until both have ended. The hub's one stream, interleaved stereo.
struct Overlap {
    int toneAfterMs = -1; // -1: not played
    int clickAfterMs = -1;
};

std::vector<float> mixOf(const std::filesystem::path& folder, const Overlap& run) {
    static int runs = 0;
    const std::filesystem::path out = folder / ("out-" + std::to_string(++runs));
    plat::VirtualClock clock;
    auto device = std::make_unique<plat::WavSinkDevice>(clock, out);
    plat::WavSinkDevice* sink = device.get();
    if (audioLayerStartupWith(std::move(device)) != 0) return {};
    memObject* container = toneContainer(2867);
    audioObject* tone = audioObjNewFromMemory(container, 0, nullptr);
    audioObject* click = nullptr;
    static std::atomic<int> ended;
    ended = 0;
    const audioCompletion done = [](audioObject*, const audioEvent& e, void*) {
        ended += e.kind == 1;
    };
    const int sounds = (run.toneAfterMs >= 0) + (run.clickAfterMs >= 0);
    for (int ms = 0; ms < 1000 && ended.load() < sounds; ms += 10) {
        if (ms == run.toneAfterMs && tone && audioObjOpen(tone, -1) == 0)
            audioObjPlay(tone, done, nullptr);
        if (ms == run.clickAfterMs) {
            const fileSpec spec((folder / "Click.wav").c_str(), fileEncodingPOSIX);
            click = audioObjNewFromFile(spec, 0, 0, nullptr);
            if (click && audioObjOpen(click, -1) == 0) audioObjPlay(click, done, nullptr);
        }
        clock.advance(std::chrono::milliseconds(10));
        sink->pump();
    }
    const bool allEnded = ended.load() == sounds;
    if (click) audioObjDispose(click);
    if (tone) audioObjDispose(tone);
    memFreeHandle(container);
    audioLayerShutdown();
    std::unique_ptr<plat::SoundFile> heard;
    std::vector<float> mix;
    if (!allEnded || plat::SoundFile::open(out / "stream-1.wav", heard) != plat::kAudioOK ||
        heard->readFloat(mix) != plat::kAudioOK)
        return {};
    return mix;
}

// The first frame of a stream louder than silence.
size_t firstLoud(const std::vector<float>& frames, size_t from = 0) {
    for (size_t i = from; i < frames.size(); ++i)
        if (std::abs(frames[i]) > 1e-4f) return i / 2;
    return frames.size() / 2;
}

// A click started while another sound plays, or the other way round, is
// mixed in whole: the one stream is the sum of each sound played alone,
// the later one from a slice boundary after the earlier one's start. The
// sound playing already loses nothing to the new one's opening (its file
// read, its buffer's prefill and priming) or to its start.
TEST(SoundFileObjects, SoundsStartedWhileOthersPlayAreMixedWhole) {
    ASSERT_EQ(memInit(), 0);
    plat::testing::TempFolder folder;
    writeWave(folder.path() / "Click.wav", 3088, 44100);
    const std::vector<float> toneAlone = mixOf(folder.path(), {0, -1});
    const std::vector<float> clickAlone = mixOf(folder.path(), {-1, 0});
    ASSERT_FALSE(toneAlone.empty());
    ASSERT_FALSE(clickAlone.empty());
    const size_t toneLead = firstLoud(toneAlone), clickLead = firstLoud(clickAlone);

    const struct {
        Overlap run;
        const char* what;
    } cases[] = {
        {{0, 0}, "both in the same step"},
        {{0, 60}, "the click 60 ms into the tone"},
        {{0, 120}, "the click at the tone's last slices"},
        {{40, 0}, "the tone 40 ms into the click"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> both = mixOf(folder.path(), c.run);
        ASSERT_FALSE(both.empty());
        const bool toneFirst = c.run.toneAfterMs <= c.run.clickAfterMs;
        const std::vector<float>& first = toneFirst ? toneAlone : clickAlone;
        const std::vector<float>& later = toneFirst ? clickAlone : toneAlone;
        const size_t firstLead = toneFirst ? toneLead : clickLead;
        const size_t laterLead = toneFirst ? clickLead : toneLead;
        // Where the later sound begins: the first frame that differs from the
        // earlier sound alone.
        size_t starts = both.size() / 2;
        for (size_t i = 0; i < both.size(); ++i)
            if (std::abs(both[i] - (i < first.size() ? first[i] : 0.f)) > 1e-4f) {
                starts = i / 2;
                break;
            }
        // Started in one step, the one that gets loud sooner is heard first
        // (both come in with their players' fade-in).
        ASSERT_EQ(firstLoud(both), c.run.toneAfterMs == c.run.clickAfterMs
                                       ? std::min(toneLead, clickLead)
                                       : firstLead);
        // Players start at the root's next pull, not on a slice boundary,
        // and the later one's fade-in first shows over the earlier sound a
        // few frames either side of where it starts: its start is the shift
        // near there that the mix matches best, and the sum below checks it.
        auto errorAt = [&](size_t shift) {
            float worst = 0;
            for (size_t i = 0; i < both.size(); ++i) {
                const float want = (i < first.size() ? first[i] : 0.f) +
                                   (i >= 2 * shift && i - 2 * shift < later.size()
                                        ? later[i - 2 * shift]
                                        : 0.f);
                worst = std::max(worst, std::abs(both[i] - want));
            }
            return worst;
        };
        const size_t slice = plat::AudioOutputHub::kSliceFrames;
        const size_t guess = starts > laterLead ? starts - laterLead : 0;
        size_t shift = guess;
        for (size_t s = guess > 64 ? guess - 64 : 0; s <= guess + 64; ++s)
            if (errorAt(s) < errorAt(shift)) shift = s;
        float worst = 0;
        size_t worstAt = 0;
        // Both are heard to their ends (what follows is silence).
        const size_t lastLoud =
            size_t(std::find_if(later.rbegin(), later.rend(),
                                [](float x) { return std::abs(x) > 1e-4f; }).base() -
                   later.begin());
        ASSERT_GE(both.size(), lastLoud + 2 * shift);
        // The later sound's end fade falls on the root's slices, which lie
        // elsewhere in the sound when it starts off a boundary: its last
        // slice (and the quiet tail after it) is left out of the exact sum.
        const size_t endsAt = 2 * (shift + lastLoud / 2 - std::min(lastLoud / 2, slice));
        for (size_t i = 0; i < both.size(); ++i) {
            if (i >= endsAt && i < 2 * (shift + slice) + lastLoud) continue;
            const float want = (i < first.size() ? first[i] : 0.f) +
                               (i >= 2 * shift && i - 2 * shift < later.size()
                                    ? later[i - 2 * shift]
                                    : 0.f);
            if (std::abs(both[i] - want) > worst) {
                worst = std::abs(both[i] - want);
                worstAt = i / 2;
            }
        }
        EXPECT_LT(worst, 1e-5f) << "at frame " << worstAt << ", the later sound from frame "
                                << shift;
    }
}

} // namespace
