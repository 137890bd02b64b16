/*
 * Exercises the sixteen sound channels through a fake driver and a fake sound layer that log calls
 * and replay scripted results. A request marks a channel as queued; vdSoundService later opens the
 * sound, starts it and reports into the caller's status word. Events from the layer are queued and
 * take effect when the main thread dispatches messages, so the tests run the service or the
 * dispatcher before looking for such a change. The fixture supplies the fakes, and its teardown
 * stops the channels while they are still alive.
 */
#include "vdriver/sound/vdSound.h"
#include "vdriver/tests/sound/FakeSoundServices.h"

#include "framework/events/wkDispatcher.h"
#include "framework/events/wkMessageQueue.h"
#include "framework/global/NeighbourServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

using namespace vdsoundtest;

using Pictorion::wkDispatcher;
using Pictorion::wkMessageQueue;

// Stands in for the user: it notes what was shown and answers with the listed buttons in turn,
// then with 0 when the list has run out.
struct RecordingAlert : Pictorion::RAlertService {
    int16_t RunAlert(const tString& text, int16_t kind, int32_t, const tString*, int16_t,
                     int16_t) override {
        texts.push_back(text.c_str());
        kinds.push_back(kind);
        if (buttons.empty()) return 0;
        const int16_t b = buttons.front();
        buttons.erase(buttons.begin());
        return b;
    }
    std::vector<std::string> texts;
    std::vector<int16_t> kinds;
    std::vector<int16_t> buttons;
};

// The driver is built from the layer and so is declared after it. TearDown runs before the members
// are destroyed, which lets the final stop still reach both.
struct SoundChannels : ::testing::Test {
    FakeSoundLayer layer;
    FakeSoundDriver driver{layer};
    RecordingAlert alerts;
    Pictorion::RAlertService* previousAlerts = nullptr;
    // Status words the channels write into, here so that they outlive the
    // channels TearDown releases (each release writes 1 into its word).
    int16_t status = -7, first = -7, second = -7;

    void SetUp() override {
        previousAlerts = Pictorion::SetAlertService(&alerts);
        Pictorion::RMessage stale;
        // The queue is shared by the whole process; an event left by an earlier test would
        // otherwise be dispatched into this one.
        while (wkMessageQueue::Global().Pop(stale)) {
        }
        for (uint16_t id = 1; id <= 20; ++id)
            driver.addSound(id, 1000);
    }
    void TearDown() override {
        vdSoundStopAll();
        Pictorion::SetAlertService(previousAlerts);
    }
    // Queues a request with plain settings. The result is 0 when it was accepted and 1 when it was
    // refused; a later failure to open or start the sound shows in the status word instead.
    int16_t play(uint16_t id, uint16_t owner, int16_t* status = nullptr, bool music = false) {
        return vdSoundPlay(id, owner, music, nullptr, nullptr, 0, status, 0, nullptr);
    }
    // The channel holding the id, or -1.
    int channelOf(uint16_t id) {
        for (int i = 0; i < kvdSoundChannels; ++i)
            if (driver.channel(i).soundId == id) return i;
        return -1;
    }
};

TEST_F(SoundChannels, AQueuedSoundStartsAtTheNextService) {
    int32_t done = -7;
    uint8_t text[8];
    // A fill that the start would not write, so the checks below can tell the four cleared bytes
    // from the untouched fifth.
    std::memset(text, 0xAA, sizeof text);
    ASSERT_EQ(vdSoundPlay(3, 0, false, &done, text, sizeof text, &status, 2, nullptr), 0);
    const int c = channelOf(3);
    ASSERT_GE(c, 0);
    EXPECT_EQ(driver.channel(c).state, kvdChannelQueued);
    EXPECT_EQ(driver.channel(c).owner, 1); // owner 0 becomes 1
    EXPECT_EQ(driver.channel(c).type, kvdSoundType);
    // The request alone makes no call to the sound layer; opening is left to the service.
    EXPECT_TRUE(layer.log.empty());

    driver.clock = 1234;
    vdSoundService();
    const vdSoundChannel& ch = driver.channel(c);
    EXPECT_EQ(ch.state, kvdChannelPlaying);
    EXPECT_EQ(ch.busy, 1);
    EXPECT_EQ(ch.startTime, 1234u);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(text[0] | text[1] | text[2] | text[3], 0);
    EXPECT_EQ(text[4], 0xAA);
    EXPECT_EQ(layer.log, (std::vector<std::string>{"memory", "open", "play 3"}));
    ASSERT_NE(ch.sound, nullptr);
    EXPECT_EQ(fake(ch.sound)->positions, std::vector<int32_t>{0});
}

TEST_F(SoundChannels, PlayingTheSameIdAgainRestartsItOnTheSameChannel) {
    play(4, 9, &first);
    vdSoundService();
    const int c = channelOf(4);
    audioObject* sound = driver.channel(c).sound;
    play(4, 9, &second);
    EXPECT_EQ(first, 1); // stopped
    EXPECT_EQ(channelOf(4), c);
    EXPECT_EQ(driver.channel(c).state, kvdChannelQueued);
    vdSoundService();
    EXPECT_EQ(driver.channel(c).sound, sound); // the sound object is reused
    EXPECT_EQ(driver.channel(c).state, kvdChannelPlaying);
    EXPECT_EQ(second, 0);
    // No second open in the log: the channel keeps its sound object, which is stopped and then
    // played again.
    EXPECT_EQ(layer.log,
              (std::vector<std::string>{"memory", "open", "play 4", "stop 4", "play 4"}));
}

TEST_F(SoundChannels, AnOwnersNewSoundStopsItsOldOneButNotItsSecondVoice) {
    play(1, 5);
    vdSoundService();
    // The flag makes the owner differ when a new sound looks for the one it replaces, while
    // vdSoundStopOwner disregards it and stops both voices.
    play(3, 5 | kvdSecondVoice);
    vdSoundService();
    ASSERT_EQ(driver.channel(channelOf(1)).state, kvdChannelPlaying);
    ASSERT_EQ(driver.channel(channelOf(3)).state, kvdChannelPlaying);
    play(2, 5);
    EXPECT_EQ(driver.channel(channelOf(1)).state, kvdChannelPlaying); // until the service
    vdSoundService();
    EXPECT_EQ(channelOf(1), -1); // released
    EXPECT_EQ(driver.channel(channelOf(2)).state, kvdChannelPlaying);
    EXPECT_EQ(driver.channel(channelOf(3)).state, kvdChannelPlaying);
    EXPECT_TRUE(layer.sounds[0]->disposed);

    vdSoundStopOwner(5);
    EXPECT_EQ(channelOf(2), -1);
    EXPECT_EQ(channelOf(3), -1); // the second voice is the same owner
}

TEST_F(SoundChannels, StoppingByIdReleasesOnlyThatSoundAndOnlyWithSoundOn) {
    play(1, 5, &first);
    play(2, 6, &second);
    vdSoundService();
    driver.soundOn = false;
    // With sound off the stop does nothing at all, so the channel still plays when sound returns.
    vdSoundStopById(1);
    EXPECT_EQ(driver.channel(channelOf(1)).state, kvdChannelPlaying);
    driver.soundOn = true;
    vdSoundStopById(1);
    EXPECT_EQ(channelOf(1), -1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(driver.channel(channelOf(2)).state, kvdChannelPlaying);
    EXPECT_EQ(second, 0);
    vdSoundStopById(9); // not playing: nothing
    EXPECT_EQ(driver.channel(channelOf(2)).state, kvdChannelPlaying);
}

TEST_F(SoundChannels, AFreeChannelHoldingAnotherSoundDoesNotPlayItForANewId) {
    play(1, 5);
    vdSoundService();
    const int c = channelOf(1);
    vdSoundStopChannel(c); // keeps its sound object and id
    // Stopped, the channel counts as free but still holds sound 1. Opening sound 2 must replace
    // that object rather than play it.
    EXPECT_NE(driver.channel(c).sound, nullptr);
    play(2, 5);
    vdSoundService();
    const vdSoundChannel& ch = driver.channel(channelOf(2));
    ASSERT_NE(ch.sound, nullptr);
    EXPECT_EQ(fake(ch.sound)->id, 2);
    EXPECT_TRUE(layer.sounds[0]->disposed);
}

TEST_F(SoundChannels, MusicSetsTheMusicStartedFlagUntilTheBookkeepingReset) {
    play(6, 2, nullptr, true);
    EXPECT_EQ(driver.channel(channelOf(6)).type, kvdMusicType);
    vdSoundService();
    EXPECT_TRUE(driver.musicStarted);
    vdSoundResetBookkeeping();
    EXPECT_FALSE(driver.musicStarted);
}

TEST_F(SoundChannels, RefusalsWithoutDriverSoundOrChannel) {
    driver.soundOn = false;
    EXPECT_EQ(play(1, 1), 1);
    driver.soundOn = true;
    // Without a driver a request is refused and the service has to return without work. The old
    // driver goes back before the rest of the test.
    vdSoundDriver* saved = vdSetSoundDriver(nullptr);
    EXPECT_EQ(play(1, 1), 1);
    vdSoundService();
    vdSetSoundDriver(saved);

    // Sixteen sounds playing with callbacks: no channel for a seventeenth.
    for (uint16_t id = 1; id <= 16; ++id)
        ASSERT_EQ(play(id, id), 0);
    vdSoundService();
    for (int i = 0; i < kvdSoundChannels; ++i)
        ASSERT_EQ(driver.channel(i).state, kvdChannelPlaying);
    EXPECT_EQ(play(17, 17), 1);
    EXPECT_EQ(vdSoundFindChannel(), -1);
    for (int i = 0; i < kvdSoundChannels; ++i)
        EXPECT_EQ(driver.channel(i).soundId, i + 1);

    // Out-of-range channels are ignored.
    vdSoundStopChannel(-1);
    vdSoundReleaseChannel(16);
}

TEST_F(SoundChannels, FindingAChannelReusesTheOldestIdleOne) {
    for (uint16_t id = 1; id <= 16; ++id) {
        // Distinct clock values give each channel its own age: channel 0 opens at 100, channel 1
        // at 200.
        driver.clock = 100u * id;
        ASSERT_EQ(vdSoundOpenChannel(id, kvdSoundType, 0, 0, nullptr), id - 1);
    }
    // Channels 0-15 are open (state 4) and idle; the one opened first goes.
    driver.channel(0).busy = 1;
    EXPECT_EQ(vdSoundFindChannel(), 1);
    EXPECT_EQ(driver.channel(1).soundId, 0);
    EXPECT_TRUE(layer.sounds[1]->disposed);
    // Without a free channel a request takes the oldest opened one.
    driver.channel(1).soundId = 99; // not free
    driver.channel(1).state = kvdChannelPlaying;
    // The request goes by state and age and disregards busy: channel 0, opened at 100, is taken
    // before the idle channel 2, opened at 300.
    EXPECT_EQ(play(18, 3), 0);
    EXPECT_EQ(channelOf(18), 0);
    EXPECT_TRUE(layer.sounds[0]->disposed);
}

TEST_F(SoundChannels, VolumeIsTheProductOfTheChannelAndDriverLevels) {
    // Level 16 is full volume, 0x10000, and other levels are their share of that, except 1, which
    // is 0x100. Levels 2 and 8 give 2/16 * 8/16 = 1/16, or 0x1000. A level of 0 or above 32 counts
    // as not set: 40 with 16 leaves 16 alone, and with neither set the volume is not touched.
    struct Case {
        uint8_t channelLevel;
        uint16_t driverLevel;
        int32_t volume; // -1: left alone
    } cases[] = {
        {0, 1, 0x100}, // "lowVol": every sound at 1/256
        {16, 0, 0x10000},  {32, 0, 0x20000}, {0, 0, -1},
        {16, 32, 0x20000}, {2, 8, 0x1000},   {40, 16, 0x10000},
    };
    uint16_t id = 1;
    for (const Case& c : cases) {
        driver.volumeLevel = c.driverLevel;
        const int i = vdSoundOpenChannel(id, kvdSoundType, c.channelLevel, 0, nullptr);
        ASSERT_GE(i, 0);
        EXPECT_EQ(fake(driver.channel(i).sound)->volume, c.volume)
            << int(c.channelLevel) << " x " << c.driverLevel;
        ++id;
    }
    EXPECT_EQ(vdSoundVolumeOfLevel(1), 0x100);
    EXPECT_EQ(vdSoundVolumeOfLevel(16), 0x10000);
    EXPECT_EQ(vdSoundVolumeOfLevel(0), 0);
    EXPECT_EQ(vdSoundVolumeOfLevel(33), 0);
}

TEST_F(SoundChannels, LargeSoundsPlayStraightFromTheArchive) {
    // The limit itself is streamed and one byte less is loaded.
    driver.addSound(30, kvdStreamedSoundSize);
    driver.addSound(31, kvdStreamedSoundSize - 1);
    const int big = vdSoundOpenChannel(30, kvdSoundType, 0, 0, nullptr);
    const int small = vdSoundOpenChannel(31, kvdSoundType, 0, 0, nullptr);
    ASSERT_GE(big, 0);
    ASSERT_GE(small, 0);
    EXPECT_EQ(driver.channel(big).streamed, 1);
    EXPECT_TRUE(fake(driver.channel(big).sound)->fromResource);
    EXPECT_EQ(fake(driver.channel(big).sound)->buffering, kvdStreamBuffering);
    EXPECT_EQ(driver.channel(small).streamed, 0);
    EXPECT_FALSE(fake(driver.channel(small).sound)->fromResource);
    // Releasing keeps a streamed sound's resource, frees a loaded one.
    vdSoundReleaseChannel(big);
    vdSoundReleaseChannel(small);
    EXPECT_EQ(driver.released, std::vector<uint16_t>{31});
}

TEST_F(SoundChannels, AMissingResourceOrSoundLayerGivesNoChannel) {
    EXPECT_EQ(vdSoundOpenChannel(77, kvdSoundType, 0, 0, nullptr), -1);
    // Even with a resource, opening needs the sound layer's services; a failure must leave no id
    // behind in a channel.
    AudioObjectServices* saved = audioSetServices(nullptr);
    EXPECT_EQ(vdSoundOpenChannel(1, kvdSoundType, 0, 0, nullptr), -1);
    audioSetServices(saved);
    for (int i = 0; i < kvdSoundChannels; ++i)
        EXPECT_EQ(driver.channel(i).soundId, 0);
}

TEST_F(SoundChannels, ARequestWhoseSoundCannotBeOpenedReportsStatus1) {
    struct Case {
        uint16_t id;
        std::vector<int32_t> openResults;
        std::vector<int16_t> buttons;
    } cases[] = {
        {77, {}, {}},                   // no such resource
        {2, {10701}, {kvdAlertGiveUp}}, // no output device, the user gives up
        {3, {-50}, {}},                 // another open failure
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        layer.openResults = c.openResults;
        alerts.buttons = c.buttons;
        status = -7;
        // The request is accepted although the sound cannot be opened, since opening is not tried
        // until the service runs.
        ASSERT_EQ(play(c.id, 4, &status), 0);
        vdSoundService();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(channelOf(c.id), -1);
    }
}

TEST_F(SoundChannels, FrozenUpdatesHoldQueuedSoundsBack) {
    play(1, 1, &status);
    driver.frozen = true;
    vdSoundService();
    EXPECT_EQ(driver.channel(channelOf(1)).state, kvdChannelQueued);
    EXPECT_EQ(status, -7); // neither started nor failed yet
    driver.frozen = false;
    vdSoundService();
    EXPECT_EQ(driver.channel(channelOf(1)).state, kvdChannelPlaying);
}

TEST_F(SoundChannels, AFailedPlayReportsStatus1) {
    layer.playResult = 10756;
    play(1, 1, &status);
    vdSoundService();
    EXPECT_EQ(status, 1);
    // A sound that opened but would not start stays on its channel, opened and not busy, so the
    // channel can be used again.
    EXPECT_EQ(driver.channel(channelOf(1)).busy, 0);
    EXPECT_EQ(driver.channel(channelOf(1)).state, kvdChannelOpened);
}

// ---- the output device ----------------------------------------------------------------

TEST_F(SoundChannels, ABusyDeviceAsksTheUserAndRetries) {
    layer.hogged = true;
    alerts.buttons = {kvdAlertTryAgain};
    // The alert's retry finds the device free again.
    layer.onStop = nullptr;
    struct Unhog : Pictorion::RAlertService {
        FakeSoundLayer* layer;
        RecordingAlert* inner;
        int16_t RunAlert(const tString& t, int16_t k, int32_t i, const tString* s, int16_t a,
                         int16_t b) override {
            // Freed before the answer comes back, so the open that follows the user's retry
            // succeeds; without this the busy alert would come up again.
            layer->hogged = false;
            return inner->RunAlert(t, k, i, s, a, b);
        }
    } unhog;
    unhog.layer = &layer;
    unhog.inner = &alerts;
    Pictorion::SetAlertService(&unhog);
    const int c = vdSoundOpenChannel(1, kvdSoundType, 0, 0, nullptr);
    Pictorion::SetAlertService(&alerts);
    ASSERT_GE(c, 0);
    EXPECT_EQ(alerts.texts, std::vector<std::string>{"HardwareStrings.AudioDeviceBusy"});
    EXPECT_EQ(alerts.kinds, std::vector<int16_t>{kvdAudioAlertKind});
    EXPECT_EQ(driver.channel(c).state, kvdChannelOpened);
}

TEST_F(SoundChannels, NoOutputDeviceAlertsAndGivingUpLeavesTheSoundSilent) {
    // openResults are handed out one per attempt, buttons one per alert. An open that fails for
    // want of a device asks the user and tries again after kvdAlertTryAgain; the other answers
    // here end it.
    struct Case {
        std::vector<int32_t> openResults;
        std::vector<int16_t> buttons;
        bool opened;
        size_t alerts;
    } cases[] = {
        {{10700, 0}, {kvdAlertTryAgain}, true, 1}, // retry, then the device is there
        {{10701}, {kvdAlertGiveUp}, false, 1},
        {{10752, 10702}, {kvdAlertTryAgain, kvdAlertQuit}, false, 2},
        {{10700, 10700}, {kvdAlertNotShown}, false, 1}, // nobody saw it: no asking for ever
        {{-50}, {}, false, 0}, // another failure: no alert
    };
    uint16_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(id);
        layer.openResults = c.openResults;
        alerts.buttons = c.buttons;
        alerts.texts.clear();
        // The resource is fetched before the sound is opened, so a failed open has to give it back
        // exactly once.
        const size_t releasedBefore = driver.released.size();
        const int ch = vdSoundOpenChannel(id, kvdSoundType, 0, 0, nullptr);
        EXPECT_EQ(ch >= 0, c.opened);
        EXPECT_EQ(alerts.texts.size(), c.alerts);
        for (const std::string& t : alerts.texts)
            EXPECT_EQ(t, "HardwareStrings.NoAudioDevices");
        if (!c.opened) {
            EXPECT_EQ(channelOf(id), -1);
            EXPECT_EQ(driver.released.size(), releasedBefore + 1);
            EXPECT_TRUE(layer.sounds.back()->disposed);
        }
        ++id;
    }
}

// ---- events from the sound layer ----------------------------------------------------------

TEST_F(SoundChannels, EventsFromTheSoundThreadAreAppliedOnTheMainThread) {
    int32_t done = -7;
    // Six bytes hold five characters and the terminator, which is where the text is cut.
    uint8_t text[6];
    ASSERT_EQ(vdSoundPlay(8, 4, false, &done, text, sizeof text, &status, 0, nullptr), 0);
    vdSoundService();
    const int c = channelOf(8);
    audioObject* sound = driver.channel(c).sound;

    std::thread audio([&] { layer.send(sound, kvdSoundEventText, "HELLO WORLD"); });
    // Joined before anything is checked, so an unchanged word shows that the event is queued and
    // not merely late.
    audio.join();
    EXPECT_EQ(done, 0); // nothing written from the other thread
    wkDispatcher::DispatchPending();
    EXPECT_EQ(done, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(text), "HELLO"); // cut to the buffer

    std::thread end([&] { layer.send(sound, kvdSoundEventEnded); });
    end.join();
    EXPECT_EQ(driver.channel(c).state, kvdChannelPlaying);
    wkDispatcher::DispatchPending();
    EXPECT_EQ(driver.channel(c).state, kvdChannelFinished);
    EXPECT_EQ(driver.channel(c).busy, 0);
    // A normal end leaves 8 here, where a stopped or failed sound leaves 1.
    EXPECT_EQ(status, 8);

    // The next service with a queued request releases the finished channel.
    play(9, 4);
    vdSoundService();
    EXPECT_EQ(channelOf(8), -1);
}

TEST_F(SoundChannels, EventsOfAStoppedOrReusedChannelAreIgnored) {
    play(8, 4, &status);
    vdSoundService();
    const int c = channelOf(8);
    audioObject* sound = driver.channel(c).sound;
    // The value given to the layer at a start comes back with its events, which is how an event of
    // an earlier start is told from a current one.
    void* const oldValue = fake(sound)->value;
    vdSoundStopChannel(c);
    EXPECT_EQ(status, 1);
    layer.send(sound, kvdSoundEventEnded);
    wkDispatcher::DispatchPending();
    EXPECT_EQ(driver.channel(c).state, kvdChannelFree);
    EXPECT_EQ(status, 1);

    // Started again, an event of the earlier start does not end it.
    play(8, 4, &status);
    vdSoundService();
    ASSERT_EQ(driver.channel(c).state, kvdChannelPlaying);
    audioEvent ended;
    ended.kind = kvdSoundEventEnded;
    vdSoundEvent(sound, ended, oldValue);
    // Marked to be ignored.
    vdSoundEvent(sound, ended, reinterpret_cast<void*>(uintptr_t(fake(sound)->value) | 0x8000));
    wkDispatcher::DispatchPending();
    EXPECT_EQ(driver.channel(c).state, kvdChannelPlaying);
    // The same event with the current value does end the sound, so it was the value that held the
    // others back.
    layer.send(sound, kvdSoundEventEnded);
    wkDispatcher::DispatchPending();
    EXPECT_EQ(driver.channel(c).state, kvdChannelFinished);
}

TEST_F(SoundChannels, EachOperationRefusesToRunInsideItself) {
    play(1, 1);
    vdSoundService();
    const int c = channelOf(1);
    // The layer's stop calls back into the operations that are running.
    layer.onStop = [&](audioObject*) {
        // Without the guards each stop would call back into another stop, and the nested release
        // would dispose the sound under the outer one.
        vdSoundStopChannel(c);
        vdSoundReleaseChannel(c);
    };
    vdSoundReleaseChannel(c);
    // One stop and one dispose, in that order, show that the nested calls did nothing.
    EXPECT_EQ(layer.log,
              (std::vector<std::string>{"memory", "open", "play 1", "stop 1", "dispose 1"}));
    EXPECT_EQ(channelOf(1), -1);
}

} // namespace
