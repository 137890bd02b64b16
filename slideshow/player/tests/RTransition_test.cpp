// The sequencer of a running show: which slides come, in what order, what
// each waits for, and how the show ends or starts over.

#include "slideshow/player/RTransition.h"
#include "slideshow/player/tests/ShowFakes.h"

#include "documents/prefs/RAppState.h"
#include "framework/events/RMessage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace showtest;
using State = RTransition::State;

// The sequencer gets plain pointers to the owner, the stage and the modes. They are declared
// before it and so destroyed after it. Unlike the player's fixture, this one shares its modes, and
// a change to them needs no copying.
class Sequencer : public ::testing::Test {
  protected:
    std::unique_ptr<RTransition> make(int16_t maxSlide = 96) {
        // The callback returns a copy of the slides as they are at the moment of the call, so a
        // slide added during a show is seen the next time the sequencer asks.
        return std::make_unique<RTransition>(&owner, &stage, [this] { return slides; }, &modes,
                                             maxSlide);
    }
    // Starts the show and runs it for `ms` in 10 ms idle steps; the slide
    // numbers shown.
    std::vector<int16_t> play(int16_t start = 0, uint32_t ms = 20000, int16_t maxSlide = 96) {
        // A new sequencer replaces the one before, but the stage, its clock and the owner's
        // counters carry over. A test that plays twice clears the counters itself.
        sequencer = make(maxSlide);
        started = sequencer->Start(start, &canvas, 0);
        return run(ms);
    }
    std::vector<int16_t> run(uint32_t ms) {
        std::vector<int16_t> shown;
        for (uint32_t t = 0; t < ms; t += 10) {
            // Idle gives a slide only in the pass that puts it up and null in the others, so each
            // showing is listed once, however long the slide stays.
            if (const ShowSlide* s = sequencer->Idle()) shown.push_back(s->number);
            stage.now += 10;
        }
        return shown;
    }
    void send(uint32_t id, int16_t value = 0) {
        RMessage message(id, nullptr, value);
        sequencer->ListenToMessage(message, value);
    }

    ShowSlides slides;
    RAppState modes;
    FakeStage stage;
    FakeCanvas canvas;
    FakeOwner owner;
    std::unique_ptr<RTransition> sequencer;
    int32_t started = -1;
};

TEST_F(Sequencer, SlidesPlayInNumberOrderWithinTheLargestProject) {
    slides = {slideOf(5), slideOf(1), slideOf(2)};
    // The slides are given as 5, 1, 2 and play by number; the gap between 2 and 5 is stepped over.
    EXPECT_EQ(play(), (std::vector<int16_t>{1, 2, 5}));
    EXPECT_EQ(owner.ended, 1);
    EXPECT_EQ(sequencer->GetState(), State::Stopped);
    EXPECT_EQ(sequencer->GetAdvanceMode(), RTransition::kStoppedMode);

    owner.ended = 0;
    // With 4 as the largest slide number, slide 5 is left out and the show ends after slide 2.
    EXPECT_EQ(play(0, 20000, 4), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(owner.ended, 1);
}

TEST_F(Sequencer, EachSlideStaysForItsInterval) {
    slides = {slideOf(1, 0, 2.0f), slideOf(2, 0, 1.0f)};
    sequencer = make();
    ASSERT_EQ(sequencer->Start(0, &canvas, 0), 0);
    const uint32_t t0 = stage.now;
    ASSERT_NE(sequencer->Idle(), nullptr);
    // The interval of 2.0 is 2000 ms from the moment the slide is shown. At 1990 ms repeated
    // passes change nothing, so it is time that counts and not the number of passes.
    stage.now = t0 + 1990;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sequencer->Idle(), nullptr);
    EXPECT_EQ(sequencer->GetState(), State::WaitingForInterval);
    stage.now = t0 + 2000;
    // The change takes three passes at the same time: one notices that the interval is over, one
    // picks the next slide, and the third shows it.
    EXPECT_EQ(sequencer->Idle(), nullptr); // advance
    EXPECT_EQ(sequencer->Idle(), nullptr); // next
    const ShowSlide* second = sequencer->Idle();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->number, 2);
}

TEST_F(Sequencer, TransitionsPlayAsTheSlideNamesThem) {
    struct Case {
        int16_t effect, sound;
        std::vector<int> randoms;
        std::vector<std::pair<int16_t, int16_t>> played;
    };
    // In the last case 95 % 30 gives effect 5 and 7 % 30 gives sound 7, so the effect is drawn
    // first. The pair 30 and 30 makes no call to the stage at all.
    const Case cases[] = {
        {30, 30, {}, {}},                      // no transition at all
        {7, 12, {}, {{7, 12}}},
        {30, 4, {}, {{30, 4}}},                // only one none: used as a number
        {31, 40, {95, 7}, {{5, 7}}},           // above 30: rand() % 30, each apart
    };
    for (const Case& c : cases) {
        slides = {slideOf(1)};
        slides[0].settings.transitionEffect = c.effect;
        slides[0].settings.transitionSound = c.sound;
        // The stage is shared by the cases, so the calls it recorded and its place in the list of
        // random numbers are set back each time.
        stage.transitions.clear();
        stage.randoms = c.randoms;
        stage.nextRandom = 0;
        play(0, 100);
        EXPECT_EQ(stage.transitions, c.played) << c.effect << "/" << c.sound;
    }
}

TEST_F(Sequencer, ASurpriseIsDrawnAnewAtEachPlay) {
    modes.loopSlideShow = 1;
    slides = {slideOf(1, 0, 0.1f)};
    slides[0].settings.transitionEffect = 31;
    slides[0].settings.transitionSound = 31;
    stage.randoms = {3, 14, 29, 60};
    play(0, 2000);
    // With an interval of a tenth of a second the slide comes up many times in 2 s. The first
    // showing draws 3 and 14, the second 29 and 60, and 60 % 30 is 0.
    ASSERT_GE(stage.transitions.size(), 2u);
    EXPECT_EQ(stage.transitions[0], (std::pair<int16_t, int16_t>{3, 14}));
    EXPECT_EQ(stage.transitions[1], (std::pair<int16_t, int16_t>{29, 0}));
}

TEST_F(Sequencer, WhatASlideWaitsForAndItsCursor) {
    struct Case {
        // The flags and the fake canvas say what the slide has to wait for; mode, cursor and state
        // are what should come of it.
        const char* what;
        uint8_t advance;
        bool flagA, flagB, text, sound, endingMovie;
        int16_t speech;
        int32_t mode;
        int16_t cursor;
        State state;
    };
    // Mode 3 needs flag B, text and speech turned on; mode 4 needs flag A and a sound or a movie
    // that ends. If one of these is missing, the slide falls back to mode 1 with the click cursor
    // 12, since what it was to wait for would not come.
    const Case cases[] = {
        {"interval", 0, true, true, false, false, false, 1, 0, 25, State::WaitingForInterval},
        {"click", 1, true, true, false, false, false, 1, 1, 12, State::WaitingForInput},
        {"key", 2, true, true, false, false, false, 1, 2, 26, State::WaitingForInput},
        {"speech", 3, true, true, true, false, false, 1, 3, 21, State::WaitingForSpeech},
        {"speech, flag B clear", 3, true, false, true, false, false, 1, 1, 12,
         State::WaitingForInput},
        {"speech without text", 3, true, true, false, false, false, 1, 1, 12,
         State::WaitingForInput},
        {"speech turned off", 3, true, true, true, false, false, 0, 1, 12, State::WaitingForInput},
        {"sounds", 4, true, true, false, true, false, 1, 4, 25, State::WaitingForInput},
        {"a movie that ends", 4, true, true, false, false, true, 1, 4, 25, State::WaitingForInput},
        {"only a looping movie", 4, true, true, false, false, false, 1, 1, 12,
         State::WaitingForInput},
        {"sounds, flag A clear", 4, false, true, false, true, false, 1, 1, 12,
         State::WaitingForInput},
        {"at once", 5, true, true, false, false, false, 1, 5, 25, State::WaitingForInput},
        {"never by itself", 9, true, true, false, false, false, 1, 9, 25, State::WaitingForInput},
    };
    for (const Case& c : cases) {
        slides = {slideOf(1, c.advance)};
        slides[0].settings.flagA = c.flagA;
        slides[0].settings.flagB = c.flagB;
        // A fresh canvas clears the text, sounds and movies that the case before put on slide 1.
        canvas = FakeCanvas();
        if (c.text) canvas.withText.insert(1);
        if (c.sound) canvas.withSound.insert(1);
        if (c.endingMovie) canvas.withEndingMovie.insert(1);
        modes.speechState = c.speech;
        owner.waits.clear();
        sequencer = make();
        ASSERT_EQ(sequencer->Start(0, &canvas, 0), 0);
        ASSERT_NE(sequencer->Idle(), nullptr) << c.what;
        EXPECT_EQ(sequencer->GetAdvanceMode(), c.mode) << c.what;
        EXPECT_EQ(stage.cursor, c.cursor) << c.what;
        EXPECT_EQ(sequencer->GetState(), c.state) << c.what;
        // Comparing with a list of one shows that the owner hears of the wait exactly once, and
        // with the mode after any fallback.
        EXPECT_EQ(owner.waits, std::vector<int32_t>{c.mode}) << c.what;
        // Nothing but the canvas's report or the child moves it on.
        run(20000);
        EXPECT_EQ(canvas.slide, 1) << c.what;
        // An interval slide runs out within the 20 s and ends the show by itself, so it is left
        // out of this check.
        if (c.advance != 0) {
            EXPECT_EQ(owner.ended, 0) << c.what;
        }
        owner.ended = 0;
    }
}

TEST_F(Sequencer, ShortSpeechStillWaitsASecond) {
    slides = {slideOf(1, 3), slideOf(2)};
    canvas.withText = {1};
    sequencer = make();
    ASSERT_EQ(sequencer->Start(0, &canvas, 0), 0);
    const uint32_t shownAt = stage.now;
    ASSERT_NE(sequencer->Idle(), nullptr);
    // The clock is set by hand here because run() would move it by its own steps. Speech ends 400
    // ms after the slide came up, and the remaining 600 ms are waited out as an interval.
    stage.now = shownAt + 400;
    send(RTransition::kMsgSpeechDone);
    EXPECT_EQ(sequencer->GetState(), State::WaitingForInterval);
    std::vector<int16_t> shown;
    for (uint32_t t = 400; t < 1000; t += 10) {
        stage.now = shownAt + t;
        if (const ShowSlide* s = sequencer->Idle()) shown.push_back(s->number);
    }
    EXPECT_TRUE(shown.empty());
    stage.now = shownAt + 1000;
    // At exactly 1000 ms the wait is over, and the ten passes of this run are enough to bring up
    // slide 2.
    EXPECT_EQ(run(100), std::vector<int16_t>{2});
}

TEST_F(Sequencer, SpeechThatTakesLongerAdvancesWhenItEnds) {
    slides = {slideOf(1, 3), slideOf(2)};
    canvas.withText = {1};
    sequencer = make();
    ASSERT_EQ(sequencer->Start(0, &canvas, 0), 0);
    ASSERT_NE(sequencer->Idle(), nullptr);
    EXPECT_TRUE(run(5000).empty());
    send(RTransition::kMsgSpeechDone);
    // The minimum of one second passed long ago, so the end of the speech leads straight to the
    // advance with no interval in between.
    EXPECT_EQ(sequencer->GetState(), State::Advance);
    EXPECT_EQ(run(100), std::vector<int16_t>{2});
}

TEST_F(Sequencer, AClickOrAKeyMovesOnWhenTheSlideWaitsForIt) {
    slides = {slideOf(1, 1), slideOf(2, 2), slideOf(3, 4)};
    canvas.withSound = {3};
    play(0, 1000);
    // play() has already listed slide 1, so the canvas is asked which slide it holds.
    EXPECT_EQ(canvas.slide, 1);
    send(RTransition::kMsgClick);
    EXPECT_EQ(run(100), std::vector<int16_t>{2});
    send(RTransition::kMsgKey, 'q');
    EXPECT_EQ(run(100), std::vector<int16_t>{3});
    // The canvas reports the slide's sounds ended.
    send(RTransition::kMsgMediaDone);
    run(100);
    EXPECT_EQ(owner.ended, 1);
}

TEST_F(Sequencer, ManualAdvanceIgnoresTheTimingButNotTheChild) {
    modes.manualAdvance = 1;
    slides = {slideOf(1, 0, 0.5f), slideOf(2, 4), slideOf(3, 5)};
    canvas.withSound = {2};
    // Half a second is the slide's interval, yet in 30 s nothing follows slide 1.
    EXPECT_TRUE(play(0, 30000).size() == 1);
    EXPECT_EQ(canvas.slide, 1);
    send(RTransition::kMsgKey, 'x');
    EXPECT_EQ(run(100), std::vector<int16_t>{2});
    // The end of the slide's sounds counts for nothing either.
    send(RTransition::kMsgMediaDone);
    EXPECT_TRUE(run(1000).empty());
    send(RTransition::kMsgClick);
    EXPECT_EQ(run(100), std::vector<int16_t>{3});
    // A slide that moves on at once still does.
    send(RTransition::kMsgNothingToWait);
    // Slide 3 is the last one, so moving on from it ends the show, and the owner is told once.
    run(100);
    EXPECT_EQ(owner.ended, 1);
}

TEST_F(Sequencer, ALoopingShowStartsAgainAtTheLowestSlide) {
    modes.loopSlideShow = 1;
    slides = {slideOf(2, 0, 1.0f), slideOf(4, 0, 1.0f)};
    sequencer = make();
    ASSERT_EQ(sequencer->Start(0, &canvas, 0), 0);
    // Slide 2 comes up at the start and slide 4 after about a second, so the run stops in the
    // middle of slide 4 and the new slide arrives before the show starts over.
    std::vector<int16_t> shown = run(1500);
    // The show is read again: a slide added meanwhile plays in its place.
    slides.push_back(slideOf(1, 0, 1.0f));
    // The rest of slide 4 passes, then 1, 2 and 4 follow about a second apart. The run ends before
    // the next round would begin.
    std::vector<int16_t> more = run(3500);
    shown.insert(shown.end(), more.begin(), more.end());
    EXPECT_EQ(shown, (std::vector<int16_t>{2, 4, 1, 2, 4}));
    EXPECT_EQ(owner.ended, 0);
}

TEST_F(Sequencer, ASingleSlideEndsAfterItselfEvenWhenLooping) {
    modes.loopSlideShow = 1;
    slides = {slideOf(1, 0, 1.0f), slideOf(2, 0, 1.0f), slideOf(3, 0, 1.0f)};
    // A start number other than 0 plays that slide alone. The 5 s would leave room for slide 3 or
    // a repeat, and neither comes.
    EXPECT_EQ(play(2, 5000), std::vector<int16_t>{2});
    EXPECT_EQ(owner.ended, 1);
}

TEST_F(Sequencer, ASlideNumberNoSlideHasDoesNotStart) {
    slides = {slideOf(1)};
    // One number is missing from the project, one is negative and one lies above the largest slide
    // number of 96. All are refused by Start with 1, not later by Idle.
    for (int16_t start : {int16_t(7), int16_t(-1), int16_t(200)}) {
        sequencer = make();
        EXPECT_EQ(sequencer->Start(start, &canvas, 0), 1) << start;
        EXPECT_EQ(sequencer->GetState(), State::Stopped);
        EXPECT_EQ(sequencer->Idle(), nullptr);
    }
    slides.clear();
    sequencer = make();
    // With no slides at all even the whole show, start 0, is refused.
    EXPECT_EQ(sequencer->Start(0, &canvas, 0), 1);
}

TEST_F(Sequencer, AnUnreadableFirstPictureEndsTheShowLoopingOrNot) {
    // A looping show whose first picture cannot be read would come back to that same picture each
    // round, so it has to end as the plain one does.
    for (int16_t loop : {int16_t(0), int16_t(1)}) {
        modes.loopSlideShow = loop;
        owner.ended = 0;
        slides = {slideOf(1), slideOf(2)};
        stage.unreadable = {1};
        EXPECT_TRUE(play(0, 3000).empty()) << loop;
        EXPECT_EQ(owner.ended, 1) << loop;
        EXPECT_EQ(sequencer->GetState(), State::Stopped);
    }
}

TEST_F(Sequencer, AnUnreadableLaterPictureEndsTheShow) {
    slides = {slideOf(1, 0, 1.0f), slideOf(2, 0, 1.0f), slideOf(3, 0, 1.0f)};
    stage.unreadable = {2};
    // Slide 3 could be read but is not reached: the show ends at the failure and does not skip
    // ahead.
    EXPECT_EQ(play(0, 5000), std::vector<int16_t>{1});
    EXPECT_EQ(owner.ended, 1);
}

TEST_F(Sequencer, AStoppedShowTakesNoMoreRequests) {
    slides = {slideOf(1, 1), slideOf(2, 1)};
    play(0, 100);
    send(RTransition::kMsgStop, 27);
    EXPECT_EQ(sequencer->GetState(), State::Stopped);
    EXPECT_EQ(sequencer->GetAdvanceMode(), RTransition::kStoppedMode);
    EXPECT_EQ(stage.cursor, RTransition::kCursorWait);
    send(RTransition::kMsgClick);
    EXPECT_TRUE(run(1000).empty());
    // A stop that was asked for is not reported as an end. The owner hears only of shows that end
    // by themselves.
    EXPECT_EQ(owner.ended, 0);
}

} // namespace

// --- one transition's steps and its sound ---

// An effect of `total` steps; the steps drawn so far are the sound's clock.
struct CountedSteps : RTransitionSteps {
    // With the default total of 0 the effect counts as finished before its first step, which the
    // last test uses.
    int32_t total = 0;
    int32_t drawn = 0;
    int waits = 0;
    bool started = false, stopped = false;
    void Start() override { started = true; }
    bool IsFinished() override { return drawn >= total; }
    void Step() override { ++drawn; }
    void WaitForNextStep() override { ++waits; }
    void Stop() override { stopped = true; }
};

// A sound that lasts `length` steps of the effect from each play, or cannot
// play at all; as the program's sound, one that cannot play counts as ended.
struct CountedSound : RTransitionSound {
    // The sound reads the step count from the effect, so the effect must be declared first and
    // outlive it.
    const CountedSteps& clock;
    int32_t length = 0;
    bool playable = true;
    std::vector<int32_t> playedAt; // the step of each play
    int stops = 0;
    explicit CountedSound(const CountedSteps& steps) : clock(steps) {}
    int32_t Play() override {
        playedAt.push_back(clock.drawn);
        return playable ? 0 : -1;
    }
    bool Ended() override {
        // A sound of length 30 played at step 60 has ended once 90 steps are drawn. One not yet
        // played also counts as ended, and so does one that cannot play, so a caller has to
        // remember the failed Play to avoid asking again.
        return !playable || playedAt.empty() || clock.drawn - playedAt.back() >= length;
    }
    void Stop() override { ++stops; }
};

// The effect has 120 steps. A sound of 30 plays at 0, 30, 60 and 90; at 120 it ends again, but so
// does the effect, and no further play starts. For the same reason a sound of 120 plays once.
TEST(TransitionSteps, TheSoundPlaysOnceAndAgainOnlyWhenItHasEnded) {
    const struct Case {
        const char* what;
        int32_t length;
        bool playable;
        std::vector<int32_t> playedAt;
    } cases[] = {
        {"longer than the effect: once", 500, true, {0}},
        {"as long as the effect: once", 120, true, {0}},
        {"a quarter of the effect: again at each end", 30, true, {0, 30, 60, 90}},
        {"one that cannot play is not asked again", 30, false, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountedSteps steps;
        steps.total = 120;
        CountedSound sound(steps);
        sound.length = c.length;
        sound.playable = c.playable;
        EXPECT_EQ(RunTransitionSteps(steps, &sound), 120);
        EXPECT_EQ(sound.playedAt, c.playedAt);
        // Stop comes once at the end, whether the sound has run out, is still playing or could not
        // play at all.
        EXPECT_EQ(sound.stops, 1);
        EXPECT_TRUE(steps.started && steps.stopped);
        EXPECT_EQ(steps.waits, 119); // none after the last step
    }
}

TEST(TransitionSteps, WithoutASoundOnlyTheEffectRuns) {
    CountedSteps steps;
    steps.total = 3;
    EXPECT_EQ(RunTransitionSteps(steps, nullptr), 3);
    EXPECT_TRUE(steps.stopped);
    // An effect over before its first step plays no sound.
    CountedSteps none;
    CountedSound sound(none);
    // No steps are drawn and no play is asked for, but the sound is still stopped once, so Stop
    // has to cope with a sound that has not been played.
    EXPECT_EQ(RunTransitionSteps(none, &sound), 0);
    EXPECT_TRUE(sound.playedAt.empty());
    EXPECT_EQ(sound.stops, 1);
}
