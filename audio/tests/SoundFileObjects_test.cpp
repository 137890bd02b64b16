// Sound objects made from sound files: the skinned button's click.

#include "audio/audioLayer.h"
#include "vdriver/audioObj.h"

#include "framework/files/filePath.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/null_device.h"
#include "platform/audio/wav_sink.h"
#include "platform/core/runloop/Clock.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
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

// What the hub's file holds is the file as the engine's units read it:
// resampled to 44100 Hz, from where it was asked to play.
TEST(SoundFileObjects, AFilePlaysThroughTheEnginesUnitsFromWhereItIsSet) {
    plat::testing::TempFolder folder;
    writeWave(folder.path() / "Click.wav", 4410, 22050);
    std::vector<float> samples, want;
    {
        std::unique_ptr<plat::SoundFile> file;
        ASSERT_EQ(plat::SoundFile::open(folder.path() / "Click.wav", file), plat::kAudioOK);
        ASSERT_EQ(file->readFloat(samples), plat::kAudioOK);
        ASSERT_EQ(plat::resample(samples, 1, 22050, 44100, want), plat::kAudioOK);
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
    // Each play is found whole in the mix: the first from frame 0 of the
    // sound, the second from frame 4400 (the position on a 16-frame step).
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
    const size_t first = findAt(0, 0, 8800);
    ASSERT_NE(first, size_t(-1));
    EXPECT_NE(findAt(first + 8800, 4400, 4400), size_t(-1));
}

} // namespace
