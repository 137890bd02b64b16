// The application's sound handle over the sound-object calls: what Play,
// Pause, Stop and the settings do to the sound object, that settings made
// while unloaded reach it, that another resource makes a new sound, that
// the master volume scales every play, and that the end of a sound reaches
// its owner on the main thread.

#include "audio/RSound.h"

#include "framework/events/wkDispatcher.h"
#include "vdriver/tests/StageFixture.h"
#include "vdriver/tests/sound/FakeSoundServices.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace Pictorion;
using namespace vdsoundtest;

// The fake layer with the calls the sound handle adds.
class Layer : public FakeSoundLayer {
  public:
    int32_t pause(audioObject* s) override {
        log.push_back("pause");
        // Clearing the playing bit and setting the paused bit happen in one assignment, so a fake
        // sound is never both at once, and the looping and loop-released bits pass through
        // untouched. resume does the reverse.
        fake(s)->state = uint16_t((fake(s)->state & ~audioStatePlaying) | audioStatePaused);
        return 0;
    }
    int32_t resume(audioObject* s) override {
        log.push_back("resume");
        fake(s)->state = uint16_t((fake(s)->state & ~audioStatePaused) | audioStatePlaying);
        return 0;
    }
    int32_t releaseLoop(audioObject* s) override {
        log.push_back("release loop");
        fake(s)->state |= audioStateLoopReleased;
        return 0;
    }
    int32_t setPosition(audioObject* s, uint32_t ms) override {
        // Moving the position takes back a loop release. This is what lets a plain Play after a
        // Play(1) loop again, and it means a release has to follow the seek, because one made
        // before it would be lost here.
        fake(s)->state &= uint16_t(~audioStateLoopReleased);
        return FakeSoundLayer::setPosition(s, ms);
    }
    int32_t playerSetPanRatio(audioPlayer*, int32_t word) override {
        // The whole word is kept; the pan test reads only its low 16 bits.
        panWords.push_back(word);
        return 0;
    }
    std::vector<int32_t> panWords;
};

class Sound : public vdtest::StageTest {
  protected:
    // The base fixture is set up first, then two resources of the same type with different
    // contents are added. Id 99 is left out, which the missing-resource test depends on.
    void SetUp() override {
        StageTest::SetUp();
        add(RSound::kType, 12, vdtest::Bytes(64, 1));
        add(RSound::kType, 13, vdtest::Bytes(64, 2));
    }
    // The sound object the handle made last.
    FakeSound& made() { return *layer.sounds.back(); }
    // Pass the log size noted before the action; the copy then holds only the calls made since. An
    // empty result means the sound layer logged nothing.
    std::vector<std::string> logSince(size_t from) const {
        return {layer.log.begin() + std::ptrdiff_t(from), layer.log.end()};
    }
    Layer layer;
};

TEST_F(Sound, AResourceIsLoadedIntoMemoryAndOpenedAtOnce) {
    RSound sound;
    ASSERT_EQ(sound.SetResource(12, 0, archive), 0);
    EXPECT_TRUE(sound.loaded());
    EXPECT_EQ(layer.log, (std::vector<std::string>{"memory", "open"}));
    EXPECT_NE(made().container, nullptr);
    // The same resource again only tries to load, and is loaded.
    EXPECT_EQ(sound.SetResource(12, 0, archive), 1);
    // The 1 returned above is not a failed open: the first sound object is kept and no second one
    // is made.
    EXPECT_EQ(layer.sounds.size(), 1u);
}

TEST_F(Sound, AReadAheadStreamsFromTheResource) {
    RSound sound;
    // A read-ahead of 0 gives a sound held in memory, while a nonzero one, here 500, opens from
    // the resource and arrives as the buffering value.
    ASSERT_EQ(sound.SetResource(12, 500, archive), 0);
    EXPECT_TRUE(made().fromResource);
    EXPECT_EQ(made().buffering, 500);
}

TEST_F(Sound, AMissingResourceLeavesItEmptyAndPlayOnlyFinishes) {
    RSound sound;
    EXPECT_EQ(sound.SetResource(99, 0, archive), RSound::kErrNoResource);
    EXPECT_FALSE(sound.hasSource());
    sound.Play(0);
    // With no source, Play still ends in the finished state, so code that waits for the end is not
    // left waiting, although no sound object was ever made.
    EXPECT_TRUE(sound.finished());
    EXPECT_FALSE(sound.playing());
    EXPECT_TRUE(layer.sounds.empty());
}

TEST_F(Sound, AFailedOpenDisposesTheObjectAndPlayFinishes) {
    // Two failures are queued because an open can be tried twice: once in SetResource and again in
    // Play, which loads a sound that is not loaded.
    layer.openResults = {10700, 10700};
    RSound sound;
    EXPECT_EQ(sound.SetResource(12, 0, archive), 10700);
    EXPECT_FALSE(sound.loaded());
    EXPECT_TRUE(made().disposed);
    sound.Play(0);
    EXPECT_TRUE(sound.finished());
    EXPECT_FALSE(sound.playing());
}

TEST_F(Sound, PlayGoesOnWhilePlayingAndResumesWhenPaused) {
    RSound sound;
    ASSERT_EQ(sound.SetResource(12, 0, archive), 0);
    sound.Play(0);
    EXPECT_TRUE(sound.playing());
    EXPECT_FALSE(sound.finished());
    size_t before = layer.log.size();
    sound.Play(0);
    // A second Play while sounding must not reach the layer at all; a restart would show here as
    // another log line.
    EXPECT_EQ(logSince(before), std::vector<std::string>{});
    sound.Pause();
    EXPECT_TRUE(sound.paused());
    EXPECT_FALSE(sound.playing());
    before = layer.log.size();
    sound.Play(0);
    EXPECT_EQ(logSince(before), std::vector<std::string>{"resume"});
    EXPECT_TRUE(sound.playing());
    EXPECT_FALSE(sound.paused());
}

TEST_F(Sound, PlayOnceReleasesTheLoopAndAPlainPlayLoopsAgain) {
    RSound sound;
    ASSERT_EQ(sound.SetResource(12, 0, archive), 0);
    // The loop bit is set by hand on the fake object, so that there is a loop for Play(1) to
    // release.
    made().state |= audioStateLooping;
    sound.Play(1);
    EXPECT_TRUE(sound.IsLoopReleased());
    // Play(1) goes to 0 and still ends up released. Since the fake's setPosition clears the
    // release, this holds only if the seek comes before the release.
    EXPECT_EQ(made().positions, std::vector<int32_t>{0});
    sound.Stop();
    size_t before = layer.log.size();
    sound.Play(0);
    EXPECT_EQ(logSince(before), std::vector<std::string>{"play 0"});
    // The second 0 is the rewind of the plain Play. Seeks leave no log line, so they show only in
    // positions, and this one is what cleared the release.
    EXPECT_EQ(made().positions, (std::vector<int32_t>{0, 0}));
    EXPECT_TRUE(sound.IsLooping());
    EXPECT_FALSE(sound.IsLoopReleased());
}

TEST_F(Sound, StopWhilePausedStopsSoUnloadCanFreeIt) {
    RSound sound;
    ASSERT_EQ(sound.SetResource(12, 0, archive), 0);
    sound.Play(0);
    sound.Pause();
    const size_t before = layer.log.size();
    sound.Stop();
    // The playing bit is already clear while paused, so a Stop that looked only at that bit would
    // skip the call and leave the sound paused.
    EXPECT_EQ(logSince(before), std::vector<std::string>{"stop 0"});
    EXPECT_FALSE(sound.paused());
    sound.Unload();
    EXPECT_TRUE(made().disposed);
    EXPECT_FALSE(sound.loaded());
    // The resource stays: the next Play makes the sound again.
    sound.Play(0);
    // From here made() means the second object, so the first one's disposal had to be checked
    // before this Play.
    EXPECT_EQ(layer.sounds.size(), 2u);
    EXPECT_TRUE(sound.playing());
}

TEST_F(Sound, PanIsLimitedAndReachesThePlayersMixerInput) {
    struct Case {
        int16_t given, stored;
    };
    for (const Case c : {Case{-1000, -256}, Case{1000, 256}, Case{0, 0}, Case{-100, -100}}) {
        RSound sound;
        sound.SetPan(c.given); // unloaded: only stored
        EXPECT_EQ(sound.pan(), c.stored) << c.given;
        ASSERT_EQ(sound.SetResource(12, 0, archive), 0);
        // Loading may send a pan of its own, so the words are cleared to count just the one from
        // the next SetPan.
        layer.panWords.clear();
        sound.SetPan(c.given);
        ASSERT_EQ(layer.panWords.size(), 1u) << c.given;
        // The cast brings back the sign: -256 sits in the low half as 0xFF00, which without it
        // would compare as 65280.
        EXPECT_EQ(int16_t(layer.panWords[0] & 0xFFFF), c.stored) << c.given;
    }
}

TEST_F(Sound, SettingsMadeWhileUnloadedReachTheSoundAtPlay) {
    RSound sound;
    // A volume set before there is any source survives the first SetResource. Changing from one
    // resource to another resets it instead, as a later test shows.
    sound.SetVolume(0x8000);
    ASSERT_EQ(sound.SetResource(12, 0, archive), 0);
    sound.Play(0);
    EXPECT_EQ(made().volume, 0x8000);
}

TEST_F(Sound, EveryPlayIsScaledByTheMasterVolume) {
    FakeSoundDriver driver(layer);
    struct Case {
        // Level 16 is unity, so heard is stored * level / 16: 0x10000 * 8 / 16 = 0x8000, and
        // 0x8000 * 32 / 16 = 0x10000.
        uint16_t level;
        int32_t stored, heard;
    };
    // Level 8 is half the volume, 32 twice; 0 leaves the stored volume.
    for (const Case c : {Case{8, 0x10000, 0x8000}, Case{32, 0x8000, 0x10000},
                         Case{0, 0x6000, 0x6000}, Case{16, 0x6000, 0x6000}}) {
        driver.volumeLevel = c.level;
        RSound sound;
        ASSERT_EQ(sound.SetResource(12, 0, archive), 0);
        sound.SetVolume(c.stored);
        sound.Play(0);
        EXPECT_EQ(made().volume, c.heard) << c.level;
        // Played again: scaled once, not once more.
        sound.Stop();
        sound.Play(0);
        // If Play wrote the scaled value back as the stored volume, the level 8 case would give
        // 0x4000 here.
        EXPECT_EQ(made().volume, c.heard) << c.level;
    }
}

TEST_F(Sound, AnotherResourceComesOutAsANewSound) {
    RSound sound;
    ASSERT_EQ(sound.SetResource(12, 0, archive), 0);
    sound.SetVolume(0);
    sound.SetPan(-200);
    sound.Play(0);
    ASSERT_EQ(sound.SetResource(13, 0, archive), 0);
    // The fake layer keeps disposed objects in its list, so the first sound can still be inspected
    // after the second has replaced it.
    EXPECT_TRUE(layer.sounds.front()->disposed);
    EXPECT_EQ(sound.volume(), 0x10000);
    EXPECT_EQ(sound.pan(), 0);
    EXPECT_EQ(sound.fadeFirstLevel(), 0x10000);
    EXPECT_EQ(sound.levelScale(), 256);
    EXPECT_FALSE(sound.playing());
    sound.Play(0);
    EXPECT_EQ(made().volume, 0x10000);
}

TEST_F(Sound, FadeDirectionsSetTheLevelsAndTheStep) {
    struct Case {
        int16_t direction;
        int32_t first, last;
        int16_t step;
    };
    // The two directions are not mirror images: fading in runs from 0 to 0x10000 with step 0,
    // fading out runs back down with step 16.
    for (const Case c : {Case{1, 0, 0x10000, 0}, Case{-1, 0x10000, 0, 16}}) {
        RSound sound;
        sound.SetFade(c.direction);
        EXPECT_EQ(sound.fadeDirection(), c.direction);
        EXPECT_EQ(sound.fadeFirstLevel(), c.first);
        EXPECT_EQ(sound.fadeLastLevel(), c.last);
        EXPECT_EQ(sound.fadeStep(), c.step);
    }
}

TEST_F(Sound, ACopyHasTheSameSourceAndSettings) {
    RSound sound;
    ASSERT_EQ(sound.SetResource(12, 0, archive), 0);
    sound.SetVolume(0x4000);
    sound.SetPan(50);
    sound.SetFade(-1);
    RSound copy(sound);
    EXPECT_TRUE(copy.loaded());
    // The copy opens a sound object of its own, so playing or stopping one handle does not act on
    // the other's object.
    EXPECT_NE(copy.soundObject(), sound.soundObject());
    EXPECT_EQ(copy.volume(), 0x4000);
    EXPECT_EQ(copy.pan(), 50);
    EXPECT_EQ(copy.fadeDirection(), -1);
}

// Records where its end was handed over.
class Owned : public RSound {
  public:
    void OnFinished() override {
        RSound::OnFinished();
        ++ends;
        onMainThread = std::this_thread::get_id() == mainThread;
    }
    int ends = 0;
    bool onMainThread = false;
    // Taken when the object is constructed, so an Owned must be made on the thread that counts as
    // the main one.
    std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(Sound, TheEndReachesTheOwnerOnTheMainThreadOnce) {
    Owned sound;
    ASSERT_EQ(sound.SetResource(12, 0, archive), 0);
    sound.Play(0);
    audioObject* object = sound.soundObject();
    // The end is sent from a second thread, as a sound engine would do it. The join comes before
    // the checks, so they do not race with the sends.
    std::thread engine([&] {
        layer.send(object, 0); // not an end
        layer.send(object, 1);
    });
    engine.join();
    EXPECT_TRUE(sound.finished());
    EXPECT_FALSE(sound.playing());
    // The state changes as soon as the end is sent, but OnFinished waits until the main thread
    // dispatches. Between the two, a sound is finished while its owner has not yet been told.
    EXPECT_EQ(sound.ends, 0);
    wkDispatcher::DispatchPending();
    EXPECT_EQ(sound.ends, 1);
    EXPECT_TRUE(sound.onMainThread);
    wkDispatcher::DispatchPending();
    EXPECT_EQ(sound.ends, 1);
}

TEST_F(Sound, AnEndOfAnEarlierStartOrOfAGoneSoundIsDropped) {
    {
        auto gone = std::make_unique<Owned>();
        ASSERT_EQ(gone->SetResource(12, 0, archive), 0);
        gone->Play(0);
        // The end is queued and the owner destroyed at the closing brace, so the dispatch below
        // meets an end whose sound no longer exists.
        layer.send(gone->soundObject(), 1);
    }
    wkDispatcher::DispatchPending(); // nothing to reach, nothing breaks

    Owned sound;
    ASSERT_EQ(sound.SetResource(13, 0, archive), 0);
    sound.Play(0);
    layer.send(sound.soundObject(), 1);
    // Played again before the end was handed over: the new start plays on.
    sound.Play(0);
    EXPECT_TRUE(sound.playing());
    wkDispatcher::DispatchPending();
    // The queued end belongs to the first start. Handing it over now would call OnFinished on a
    // sound that is playing again.
    EXPECT_EQ(sound.ends, 0);
    EXPECT_TRUE(sound.playing());
}

} // namespace
