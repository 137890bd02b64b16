// The sounds of sound objects on a page, through the running sound layer
// over the WAV-file sink: a page's 'tWAV' plays from its archive, a loop
// asked for goes on looping, a play without loop plays a looping sound
// once, and a resource the archive lacks makes no sound.

#include "shell/RPageSounds.h"

#include "audio/audioLayer.h"
#include "audio/tests/ToneContainer.h"

#include "archive/resArchive.h"
#include "framework/files/filePath.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/wav_sink.h"
#include "platform/core/runloop/Clock.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Pictorion;

constexpr uint16_t kPlain = 1, kLooping = 2;
constexpr size_t kFrames = 2205; // 0.1 s at 22050 Hz

class PageSounds : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(memInit(), 0);
        auto device = std::make_unique<plat::WavSinkDevice>(clock, folder.path() / "out");
        sink = device.get();
        ASSERT_EQ(audioLayerStartupWith(std::move(device)), 0);
        fileSpec path((folder.path() / "page.qvk").c_str(), fileEncodingPOSIX);
        ASSERT_EQ(resCreateArchive(&path), 0);
        archive = resOpenArchive(&path, false);
        ASSERT_NE(archive, nullptr);
        for (const auto& [id, data] : {std::pair{kPlain, toneContainer(kFrames)},
                                       std::pair{kLooping, toneContainer(kFrames, true)}}) {
            resUseArchive(archive);
            ASSERT_EQ(resWriteData(resAdd(resFourCC("tWAV"), id, nullptr), memDerefHandle(data),
                                   memGetHandleSize(data), 0),
                      0);
            memFreeHandle(data);
        }
    }
    void TearDown() override {
        resCloseArchive(archive, false, true);
        audioLayerShutdown();
    }
    // Plays on for `ms` of the device's time.
    void run(int ms) {
        for (int i = 0; i < ms / 10; ++i) {
            clock.advance(std::chrono::milliseconds(10));
            sink->pump();
        }
    }
    // The mix so far, interleaved stereo.
    std::vector<float> mix() {
        std::unique_ptr<plat::SoundFile> heard;
        std::vector<float> samples;
        if (plat::SoundFile::open(folder.path() / "out/stream-1.wav", heard) != plat::kAudioOK ||
            heard->readFloat(samples) != plat::kAudioOK)
            return {};
        return samples;
    }
    // The mean loudness of the mix from `fromMs` to `toMs` after the
    // sample `origin`.
    double loudness(int fromMs, int toMs, size_t origin = 0) {
        const std::vector<float> mix = this->mix();
        const size_t from = origin + size_t(fromMs) * 441 / 10 * 2,
                     to = origin + size_t(toMs) * 441 / 10 * 2;
        double sum = 0;
        for (size_t i = from; i < to && i < mix.size(); ++i)
            sum += std::abs(mix[i]);
        return to > from ? sum / double(to - from) : 0;
    }

    plat::testing::TempFolder folder;
    plat::VirtualClock clock;
    plat::WavSinkDevice* sink = nullptr;
    resArchive archive = nullptr;
    RAudioPageSoundMaker maker;
};

TEST_F(PageSounds, APagesSoundPlaysFromItsArchiveAndEnds) {
    std::unique_ptr<RPageSound> sound = maker.MakeSound(kPlain, 0, archive);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetVolume(), 0x10000);
    sound->Play(false);
    run(400);
    EXPECT_GT(loudness(0, 100), 0.1);
    EXPECT_LT(loudness(250, 400), 1e-4);
}

TEST_F(PageSounds, ALoopingSoundLoopsOnlyWhenAsked) {
    struct Case {
        bool loop;
        bool heardLate;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        std::unique_ptr<RPageSound> sound = maker.MakeSound(kLooping, 0, archive);
        ASSERT_NE(sound, nullptr);
        // The output may rest while nothing plays: the case's sound starts
        // where the mix has got to.
        const size_t origin = mix().size();
        sound->Play(c.loop);
        run(500);
        EXPECT_GT(loudness(0, 100, origin), 0.05) << c.loop;
        const double late = loudness(300, 500, origin);
        EXPECT_EQ(late > 0.05, c.heardLate) << c.loop << " " << late;
        sound->Stop();
        run(100);
    }
}

TEST_F(PageSounds, ACloneAndAMissingResource) {
    std::unique_ptr<RPageSound> sound = maker.MakeSound(kPlain, 0, archive);
    ASSERT_NE(sound, nullptr);
    sound->SetVolume(0x8000);
    std::unique_ptr<RPageSound> copy = sound->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetVolume(), 0x8000);
    sound.reset();
    copy->Play(false);
    run(200);
    EXPECT_GT(loudness(0, 100), 0.05);
    EXPECT_EQ(maker.MakeSound(99, 0, archive), nullptr);
    EXPECT_EQ(maker.MakeSound(kPlain, 0, nullptr), nullptr);
}

} // namespace
