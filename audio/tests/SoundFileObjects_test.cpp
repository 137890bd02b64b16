// Sound objects made from sound files: the skinned button's click.

#include "audio/audioLayer.h"
#include "vdriver/audioObj.h"

#include "framework/files/filePath.h"
#include "platform/audio/null_device.h"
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

} // namespace
