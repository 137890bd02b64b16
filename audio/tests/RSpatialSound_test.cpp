// A tool sound over the media driver's sound channels: it plays on a
// channel of its own, tells whether it still sounds, stops, and never
// leaves a channel writing into it once it has gone.

#include "audio/RSpatialSound.h"

#include "framework/events/wkDispatcher.h"
#include "vdriver/sound/vdSoundDriverState.h"
#include "vdriver/tests/StageFixture.h"
#include "vdriver/tests/sound/FakeSoundServices.h"

#include <gtest/gtest.h>

namespace {

using namespace Pictorion;
using namespace vdsoundtest;

class SpatialSound : public vdtest::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        vdInstallSoundChannels();
        add(kvdSoundType, 12, vdtest::Bytes(64, 1));
        add(kvdSoundType, 13, vdtest::Bytes(64, 2));
        start();
    }
    void TearDown() override {
        StageTest::TearDown();
        vdRemoveSoundChannels();
    }
    FakeSoundLayer layer;
};

TEST_F(SpatialSound, ItPlaysOnTheNextScreenUpdateUntilStopped) {
    RSpatialSound sound(12, 0, nullptr, 1, nullptr);
    sound.Prepare();
    EXPECT_FALSE(sound.IsPlaying());
    sound.Play(0);
    EXPECT_TRUE(sound.IsPlaying());
    vdScreenUpdate(true);
    EXPECT_EQ(layer.log.back(), "play 0");
    sound.Stop();
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_TRUE(layer.sounds.back()->disposed);
}

TEST_F(SpatialSound, ItStopsSoundingWhenItEnds) {
    RSpatialSound sound(12, 0, nullptr, 1, nullptr);
    sound.Play(0);
    vdScreenUpdate(true);
    layer.send(reinterpret_cast<audioObject*>(layer.sounds.back().get()), 1);
    wkDispatcher::DispatchPending();
    EXPECT_FALSE(sound.IsPlaying());
}

TEST_F(SpatialSound, TwoSoundsPlayTogetherAndStopAlone) {
    RSpatialSound a(12, 0, nullptr, 1, nullptr), b(13, 0, nullptr, 1, nullptr);
    a.Play(0);
    b.Play(0);
    vdScreenUpdate(true);
    a.Stop();
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_TRUE(b.IsPlaying());
}

TEST_F(SpatialSound, WithTheStagesSoundOffNothingPlays) {
    state.soundOn = 0;
    RSpatialSound sound(12, 0, nullptr, 1, nullptr);
    sound.Play(0);
    EXPECT_FALSE(sound.IsPlaying());
}

TEST_F(SpatialSound, AGoneSoundIsNotWrittenToBySoundsSwitchedOffMeanwhile) {
    {
        RSpatialSound sound(12, 0, nullptr, 1, nullptr);
        sound.Play(0);
        state.soundOn = 0; // the stop now does nothing to the channel
    }
    state.soundOn = 1;
    // Releasing every channel would write a status into the sound.
    vdSoundStopOwner(0);
}

TEST_F(SpatialSound, TheMakerGivesTheInstalledKindOfSound) {
    EXPECT_EQ(RSpatialSound::Make(12)->SoundId(), 12);
    static int made = 0;
    const RSpatialSoundMaker previous = RSpatialSound::SetMaker([](int16_t id) {
        ++made;
        return std::make_unique<RSpatialSound>(id, 0, nullptr, 1, nullptr);
    });
    EXPECT_EQ(RSpatialSound::Make(7)->SoundId(), 7);
    EXPECT_EQ(made, 1);
    RSpatialSound::SetMaker(previous);
}

} // namespace
