// A tool sound over the sound-object calls: it finds its resource in the
// open archives when it is prepared or played, plays as stored or once,
// tells whether it still sounds, stops, is heard from its point, and stays
// silent while the stage's sound is off.

#include "audio/RSpatialSound.h"
#include "audio/RSound.h"

#include "framework/events/wkDispatcher.h"
#include "vdriver/tests/StageFixture.h"
#include "vdriver/tests/sound/FakeSoundServices.h"

#include <gtest/gtest.h>

namespace {

using namespace Pictorion;
using namespace vdsoundtest;

class Layer : public FakeSoundLayer {
  public:
    int32_t releaseLoop(audioObject* s) override {
        // Logged before the base does the work, so a test can count releases as well as see their
        // effect on the state.
        log.push_back("release loop");
        return FakeSoundLayer::releaseLoop(s);
    }
    int32_t playerSetSpatialMode(audioPlayer*, int32_t mode) override {
        log.push_back("mode " + std::to_string(mode));
        return 0;
    }
    int32_t playerGlideTo(audioPlayer*, const int32_t* target) override {
        // A null target is logged as -1, so a call without a glide target can still be told from
        // no call.
        log.push_back("glide " + std::to_string(target ? *target : -1));
        return 0;
    }
};

class SpatialSound : public vdtest::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        add(kvdSoundType, 12, vdtest::Bytes(64, 1));
        add(kvdSoundType, 13, vdtest::Bytes(64, 2));
        // The stage's sound must be on, or Play does nothing; one test turns it off to show that.
        driver.soundOn = 1;
    }
    Layer layer;
    // The driver is built from the layer, so it has to be declared after it: members are
    // constructed in order and destroyed in reverse.
    FakeSoundDriver driver{layer};
};

TEST_F(SpatialSound, PrepareLoadsAndPlayPlaysUntilStopped) {
    RSpatialSound sound(12, 0, nullptr, 1, nullptr);
    EXPECT_TRUE(layer.sounds.empty()); // nothing is read before Prepare
    sound.Prepare();
    ASSERT_EQ(layer.sounds.size(), 1u);
    EXPECT_FALSE(sound.IsPlaying());
    sound.Play(0);
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_EQ(layer.log.back(), "play 0");
    sound.Stop();
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_EQ(layer.log.back(), "stop 0");
}

TEST_F(SpatialSound, ItStopsSoundingWhenItEnds) {
    RSpatialSound sound(12, 0, nullptr, 1, nullptr);
    sound.Play(0);
    ASSERT_TRUE(sound.IsPlaying());
    layer.send(sound.Sound()->soundObject(), 1);
    // Checked before the dispatch: IsPlaying follows the sound's state at once and does not wait
    // for the end to be handed over on the main thread.
    EXPECT_FALSE(sound.IsPlaying());
    wkDispatcher::DispatchPending();
    EXPECT_FALSE(sound.IsPlaying());
}

TEST_F(SpatialSound, NonZeroPlaysALoopOnceAndZeroAsStored) {
    struct Case {
        int16_t flag;
        bool released;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        RSpatialSound sound(12, 0, nullptr, 1, nullptr);
        // Both cases share one layer and its log, so only the lines from this Play are counted;
        // otherwise the release of the first case would be found in the second.
        const size_t before = layer.log.size();
        sound.Play(c.flag);
        const std::vector<std::string> log(layer.log.begin() + std::ptrdiff_t(before),
                                           layer.log.end());
        EXPECT_EQ(std::count(log.begin(), log.end(), "release loop"), c.released ? 1 : 0)
            << c.flag;
    }
}

TEST_F(SpatialSound, TwoSoundsPlayTogetherAndStopAlone) {
    RSpatialSound a(12, 0, nullptr, 1, nullptr), b(13, 0, nullptr, 1, nullptr);
    a.Play(0);
    b.Play(0);
    a.Stop();
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_TRUE(b.IsPlaying());
}

TEST_F(SpatialSound, WithTheStagesSoundOffNothingPlays) {
    driver.soundOn = 0;
    RSpatialSound sound(12, 0, nullptr, 1, nullptr);
    sound.Play(0);
    EXPECT_FALSE(sound.IsPlaying());
    // With the sound off, Play does not even load: no sound object is made.
    EXPECT_TRUE(layer.sounds.empty());
}

TEST_F(SpatialSound, AMissingResourceIsLookedForAgainAtPlay) {
    RSpatialSound sound(14, 0, nullptr, 1, nullptr);
    sound.Prepare();
    sound.Play(0);
    EXPECT_FALSE(sound.IsPlaying());
    add(kvdSoundType, 14, vdtest::Bytes(64, 3));
    // The two earlier failures are not remembered. Once the archive holds id 14, the same object
    // finds it at its next Play.
    sound.Play(0);
    EXPECT_TRUE(sound.IsPlaying());
}

TEST_F(SpatialSound, ItIsHeardFromItsPointInItsMode) {
    const int32_t point = 0x00280014;
    RSpatialSound placed(12, 0, &point, 1, nullptr);
    // A mode of 0 given together with a point reads back as 2, while an explicit mode, such as the
    // 5 below, is kept.
    EXPECT_EQ(placed.Mode(), 2);
    placed.Prepare();
    EXPECT_EQ(layer.sounds.back()->positions, std::vector<int32_t>{point});
    placed.SetPosition(0x00100010);
    EXPECT_EQ(layer.sounds.back()->positions, (std::vector<int32_t>{point, 0x00100010}));
    RSpatialSound moded(13, 5, nullptr, 1, nullptr);
    EXPECT_EQ(moded.Mode(), 5);
}

TEST_F(SpatialSound, ItsModeAndGlideTargetReachThePlayerOnceLoaded) {
    const int32_t point = 0x00280014, target = 0x00500060;
    RSpatialSound gliding(12, 1, &point, 1, &target);
    // The constructor only stores the mode, point and target; none of them reaches the player
    // before Prepare has loaded the sound.
    EXPECT_TRUE(layer.log.empty());
    gliding.Prepare();
    // The mode first, then the place, then where it glides to.
    const std::vector<std::string> want = {"mode 1", "glide " + std::to_string(target)};
    std::vector<std::string> spatial;
    // Load and open lines are filtered out, leaving the order of mode and glide. The place is
    // checked through positions instead.
    for (const std::string& line : layer.log)
        if (line.rfind("mode", 0) == 0 || line.rfind("glide", 0) == 0) spatial.push_back(line);
    EXPECT_EQ(spatial, want);
    EXPECT_EQ(layer.sounds.back()->positions, std::vector<int32_t>{point});
}

TEST_F(SpatialSound, TheMakerGivesTheInstalledKindOfSound) {
    EXPECT_EQ(RSpatialSound::Make(12)->SoundId(), 12);
    // The maker lambda captures nothing, so its counter has to be static for it to reach.
    static int made = 0;
    const RSpatialSoundMaker previous = RSpatialSound::SetMaker([](int16_t id) {
        ++made;
        return std::make_unique<RSpatialSound>(id, 0, nullptr, 1, nullptr);
    });
    EXPECT_EQ(RSpatialSound::Make(7)->SoundId(), 7);
    // Make ran twice, but the first call came before this maker was installed, so only the second
    // is counted.
    EXPECT_EQ(made, 1);
    // The maker is shared by the whole process, so the previous one is put back; otherwise later
    // tests would get their sounds from this lambda.
    RSpatialSound::SetMaker(previous);
}

} // namespace
