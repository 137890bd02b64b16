// The player screen: the background sound's volume curve, what keys and
// clicks do to a running show, and the way back.

#include "slideshow/player/RSlideShowModule.h"
#include "slideshow/player/RSlideShowCanvas.h"
#include "slideshow/player/tests/ShowFakes.h"

#include "documents/prefs/RAppState.h"
#include "framework/events/RMessage.h"
#include "framework/tests/config/ProfileFixture.h"
#include "framework/tests/events/EventTestSetup.h"
#include "vdriver/audioObj.h"
#include "interface/slideshows/RSlideShowDocument.h"
#include "platform/toolbox/EventManager.h"
#include "slideshow/document/RDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace showtest;

// ---- the background sound's curve ----

TEST(BackgroundCurve, TheThreeShapesOfTheSound) {
    struct Case {
        const char* what;
        BackgroundSoundSettings settings;
        bool shaped;
        int32_t stop;
        std::vector<std::pair<int32_t, double>> levels; // position, volume as a gain
    };
    // Positions are milliseconds of a 10000 ms sound. With the last setting at 0.5 the fade runs
    // from 5000 to 10000, so 7500 lies halfway and has half of 1.0625, which is 0.53125. With 0.25
    // and 0.75 as the bounds the part runs from 2500 to 7500, and the stop moves to 7500 with it.
    const Case cases[] = {
        {"the whole sound", {0.0f, 1.0f, 1, 1.0f}, false, 10000,
         {{0, 1.0625}, {5000, 1.0625}, {10000, 1.0625}}},
        {"fading from the middle", {0.0f, 1.0f, 1, 0.5f}, true, 10000,
         {{0, 1.0625}, {5000, 1.0625}, {7500, 0.53125}, {10000, 0.0}}},
        {"a part of it", {0.25f, 0.75f, 1, 1.0f}, true, 7500,
         {{2500, 1.0625}, {7500, 1.0625}}},
    };
    for (const Case& c : cases) {
        CAVolumeCurve curve;
        int32_t stop = 0;
        // The result says whether the settings shape the sound at all. Even when it is false the
        // curve and the stop are filled in, since both are checked for the plain case too.
        EXPECT_EQ(BuildBackgroundCurve(10000, c.settings, curve, &stop), c.shaped) << c.what;
        EXPECT_EQ(stop, c.stop) << c.what;
        // Volumes are fixed point with 65536 as a gain of 1, so 1.0625 is 69632. The tolerance of
        // 40 is less than a thousandth of full gain and leaves room for rounding.
        for (auto [at, gain] : c.levels)
            EXPECT_NEAR(CurveVolume(curve, at), gain * 65536.0, 40.0) << c.what << " at " << at;
    }
}

// ---- the screen ----

// A canvas whose slides need no files.
class PaperCanvas : public RSlideShowCanvas {
  public:
    using RSlideShowCanvas::RSlideShowCanvas;
    // Records the number and reports success without opening the picture, so the one-byte files
    // that makeShow writes are enough. A number of 0 means that no slide has reached the canvas.
    bool SetSlide(const ShowSlide& slide) override {
        number = slide.number;
        return true;
    }
    int16_t number = 0;
};

// The module owns the host, and the fixture keeps a plain pointer to it for looking at the
// counters. That pointer is good only until the module is reset.
struct Host : RSlideShowHost {
    RDocument* document = nullptr;
    RAppState modes;
    FakeStage* stage = nullptr;
    int returns = 0;
    RDocument* CurrentDocument() override { return document; }
    const RAppState* Modes() override { return &modes; }
    dcRect CanvasRect() override { return {0, 0, 480, 640}; }
    int16_t MaxSlide() override { return 96; }
    // The caller gets ownership of the stage, while the host remembers its address so that a test
    // can move the stage's clock.
    std::unique_ptr<RShowStage> MakeStage(const dcRect&) override {
        auto made = std::make_unique<FakeStage>();
        stage = made.get();
        return made;
    }
    std::unique_ptr<RSlideShowCanvas> MakeCanvas(const dcRect& canvas,
                                                 std::function<void(int32_t)> report) override {
        // The canvas gets a pointer to the host's own copy of the modes, not to the fixture's, so
        // the host has to outlive the canvas.
        return std::make_unique<PaperCanvas>(canvas, &modes, std::move(report));
    }
    void PostToApplication(uint32_t, int16_t) override {}
    void ReturnFromShow() override { ++returns; }
    void ShowStarting(const dcRect&) override {}
    // Show time is the fake stage's clock, which idle() moves on by hand. Before a stage has been
    // made the time is 0.
    uint32_t Now() override { return stage ? stage->now : 0; }
    int32_t ReleaseCurrentDocument() override {
        ++releases;
        return 0;
    }
    int releases = 0;
};

// The builder's save prompt, answered as told.
struct SavePrompt : RSlideShowBuilderServices {
    RSlideShowDocument* CurrentSlideShow() override { return nullptr; }
    CListener* CurrentBuilder() override { return nullptr; }
    const void* BuilderStrip() override { return nullptr; }
    void EnableTransitionMenuItem(bool) override {}
    // Each request is kept in order, so a test can check both which text was used and that it was
    // asked just once.
    int32_t AskToSaveShow(const char* textKey) override {
        asked.push_back(textKey);
        return answer;
    }
    std::vector<std::string> asked;
    int32_t answer = 0;
};

// A test sets the modes, calls makeShow, then start, and after that drives the module with idle,
// type and direct mouse calls. Leaving out makeShow leaves the document null, which is how a show
// without a document is tested.
class PlayerScreen : public ProfileFixture {
  protected:
    // A project of slides with the advance modes, numbered from 1.
    void makeShow(std::initializer_list<uint8_t> advances) {
        // The project is written as text and read back through the document. For two slides it
        // holds Page1, Page2 and Page_highnumber=2, with carriage returns as the line ends.
        std::string text = "[Pages]\r";
        int n = 0;
        for (uint8_t advance : advances) {
            ++n;
            const std::string picture = "p" + std::to_string(n) + ".dbx";
            tree.write(picture, "x");
            SlideSettings s;
            s.advanceFlag = advance;
            // Each slide has an interval of one second, which the waits of 1100 ms in the tests
            // below are measured against.
            s.interval = 1.0f;
            text += "Page" + std::to_string(n) + "=" + tree.path(picture) + "," +
                    FormatSlideSettings(s) + "\r";
        }
        text += "Page_highnumber=" + std::to_string(n) + "\r[SlideShow]\rBackgroundColor=3\r";
        // A project file of its own each time: the profile layer keeps what
        // it read of a path.
        const std::string name = "show" + std::to_string(++shows) + ".dbp";
        tree.write(name, text);
        // This destroys the document before it. A running module's host still points at that one,
        // so a test that makes several shows resets the module first.
        document = std::make_unique<RDocument>(spec(name.c_str()), false);
        ASSERT_EQ(document->LoadSlides(0), 0);
        ASSERT_EQ(document->Slides().size(), advances.size());
    }
    void start(int16_t slide = 0) {
        auto made = std::make_unique<Host>();
        host = made.get();
        host->document = document.get();
        // The modes are copied here, so a change to the fixture's modes has to come before
        // start(); a later one does not reach the running show.
        host->modes = modes;
        module = std::make_unique<RSlideShowModule>(std::move(made));
        ASSERT_EQ(module->Open(), 0);
        // Slide 0 asks for the whole show, any other number for a start at that slide. The number
        // travels both in the message and as the listener's parameter.
        RMessage play(RSlideShowModule::kMsgStart, nullptr, slide);
        module->ListenToMessage(play, slide);
    }
    // Idle passes over `ms`; the slide on the canvas afterwards.
    int16_t idle(uint32_t ms = 50) {
        // Time moves in steps of 10 ms, after the passes of each step. The default of 50 ms gives
        // five passes, enough for the sequencer to leave one slide and show the next, which takes
        // it several passes. The canvas is fetched anew each time because the module may have let
        // go of it.
        for (uint32_t t = 0; t < ms; t += 10) {
            module->Idle(0);
            if (module->Canvas()) module->Canvas()->Idle(0);
            if (host->stage) host->stage->now += 10;
        }
        // The cast holds because the host's MakeCanvas makes nothing but a PaperCanvas. The result
        // is 0 both without a canvas and with one that has had no slide.
        auto* canvas = static_cast<PaperCanvas*>(module->Canvas());
        return canvas ? canvas->number : 0;
    }
    // The character sits above the low 16 bits of the key word, so 'q' (0x71) becomes 0x710000.
    // Going through uint8_t first keeps a negative char from spreading its sign.
    void type(char c) {
        // A key comes both as a key and as its text; it counts once.
        const wkxKeyWord key = wkxKeyWord(uint8_t(c)) << 16;
        module->KeyDown(key);
        module->TextInput(int8_t(c), nullptr, 0);
        module->KeyUp(key);
    }
    // Modifier keys are set through the platform's event layer and not through the module, so
    // their state is not tied to one module and TearDown has to release Shift again.
    static void hold(uint8_t key, bool down) {
        plat::InputEvent e;
        e.kind = down ? plat::InputEvent::Kind::KeyDown : plat::InputEvent::Kind::KeyUp;
        e.keyCode = key;
        plat::events().deliverInput(e);
    }
    void TearDown() override {
        hold(plat::kVKShift, false);
        // The module goes before the document because its host holds a plain pointer to the
        // document.
        module.reset();
        document.reset();
        ProfileFixture::TearDown();
    }

    RAppState modes;
    int shows = 0;
    std::unique_ptr<RDocument> document;
    std::unique_ptr<RSlideShowModule> module;
    Host* host = nullptr;
};

TEST_F(PlayerScreen, LowerCaseQAdvancesAKeySlideAndCapitalQStops) {
    makeShow({2, 2, 2});
    start();
    EXPECT_EQ(idle(), 1);
    type('q');
    EXPECT_EQ(idle(), 2);
    EXPECT_EQ(host->returns, 0);
    type('Q');
    EXPECT_EQ(host->returns, 1);
    // Stopping leaves the sequencer and the canvas in place, so their state can still be read; a
    // shutdown during a show drops both.
    EXPECT_EQ(module->Sequencer()->GetState(), RTransition::State::Stopped);
    EXPECT_FALSE(module->Canvas()->IsRunning());
    // Nothing more moves, and the way back is asked for once.
    type('x');
    type(27);
    EXPECT_EQ(idle(), 2);
    EXPECT_EQ(host->returns, 1);
}

TEST_F(PlayerScreen, EscapeStopsAndKeysDoNothingOnAClickSlide) {
    makeShow({1, 1});
    start();
    EXPECT_EQ(idle(), 1);
    type('a');
    EXPECT_EQ(idle(), 1);
    // Press and release together count as one click: the show goes from slide 1 to slide 2 and
    // stays there.
    module->MouseDown(0, 0, 0, 0);
    module->MouseUp(0, 0);
    EXPECT_EQ(idle(), 2);
    type(27);
    EXPECT_EQ(host->returns, 1);
}

TEST_F(PlayerScreen, AModifiedClickStopsEvenOnAClickSlide) {
    makeShow({1, 1});
    start();
    EXPECT_EQ(idle(), 1);
    hold(plat::kVKShift, true);
    module->MouseDown(0, 0, 0, 0);
    // The way back is asked for within the press itself, before any idle pass, and slide 1 stays
    // on the canvas.
    EXPECT_EQ(host->returns, 1);
    EXPECT_EQ(idle(), 1);
}

TEST_F(PlayerScreen, ManualAdvanceLetsAnyClickOrKeyMoveOn) {
    modes.manualAdvance = 1;
    makeShow({0, 0, 0});
    start();
    // The slides have an interval of 1 s, yet after 5 s the first one is still there, because
    // manual advance sets the timing aside.
    EXPECT_EQ(idle(5000), 1);
    module->MouseDown(0, 0, 0, 0);
    EXPECT_EQ(idle(), 2);
    type('z');
    EXPECT_EQ(idle(), 3);
}

TEST_F(PlayerScreen, TheShowEndsAfterItsLastSlideAndGoesBack) {
    makeShow({0, 0});
    start();
    EXPECT_EQ(idle(), 1);
    // Slide 1 came up in the first 50 ms. Another 1100 ms covers the rest of its second and the
    // passes of the change, but not the whole second of slide 2.
    EXPECT_EQ(idle(1100), 2);
    idle(1100);
    EXPECT_EQ(host->returns, 1);
}

TEST_F(PlayerScreen, AStartAtASlideNoSlideHasGoesStraightBack) {
    makeShow({0, 0});
    start(5);
    // The start message alone brings the return; no idle pass is needed, and no slide ever reaches
    // the canvas.
    EXPECT_EQ(host->returns, 1);
    EXPECT_EQ(idle(), 0);
}

TEST_F(PlayerScreen, WithoutADocumentNothingPlays) {
    start();
    EXPECT_EQ(host->returns, 1);
    EXPECT_EQ(module->Sequencer(), nullptr);
}

TEST_F(PlayerScreen, TheCanvasWaitsAsTheSequencerSays) {
    struct Case {
        uint8_t advance;
        int32_t wait;
    };
    // Modes 3 to 6 are the canvas's to watch; the others leave it nothing.
    for (const Case& c : {Case{0, 7}, Case{1, 7}, Case{2, 7}, Case{5, 5}, Case{6, 6}}) {
        makeShow({c.advance, 0});
        start();
        // One pass of the module alone puts the slide up. The canvas gets no pass yet, so in mode
        // 5 its wait can be read before it reports and the show moves on.
        module->Idle(0);
        EXPECT_EQ(module->Canvas()->WaitCondition(), c.wait) << int(c.advance);
        // At once: the canvas reports and the show moves on.
        if (c.advance == 5) {
            EXPECT_EQ(idle(), 2);
        }
        // The host still points at this document, and the next makeShow destroys it, so the module
        // has to go first.
        module.reset();
    }
}

// Quitting while a show plays: the show stops, the child is asked about the
// show's changes once, and the show is let go whatever the answer.
TEST_F(PlayerScreen, QuittingDuringAShowAsksToSaveItAndLetsItGo) {
    for (const int32_t answer : {0, 1}) {
        SavePrompt prompt;
        prompt.answer = answer;
        // The services are reached through a pointer to the local prompt, so the earlier ones are
        // put back before each round ends.
        RSlideShowBuilderServices* before = SetSlideShowBuilderServices(&prompt);
        makeShow({0, 0});
        start();
        EXPECT_EQ(idle(), 1);
        RMessage quitting(RSlideShowModule::kMsgShutdown, nullptr, 0);
        module->ListenToMessage(quitting, 0);
        EXPECT_EQ(module->Canvas(), nullptr);
        EXPECT_EQ(module->Sequencer(), nullptr);
        EXPECT_EQ(prompt.asked, std::vector<std::string>{"SaveProjectPrompt"}) << answer;
        // The host belongs to the module, which outlives its show here; the counter is therefore
        // read before the module is reset.
        EXPECT_EQ(host->releases, 1) << answer;
        SetSlideShowBuilderServices(before);
        module.reset();
    }
}

// ---- the background sound's fade ----

// A sound object whose play position the test moves.
struct HeldSound {
    uint32_t at = 0;
    bool playing = false;
};

// The sound layer holding that one sound of 10 s; what was asked of it.
struct HeldSounds : AudioObjectServices {
    HeldSound sound;
    std::vector<int32_t> volumes;
    int plays = 0, stops = 0;
    audioObject* newFromMemory(memObject*, int16_t, const int32_t*) override { return nullptr; }
    audioObject* newFromResource(resObject, int32_t, int16_t, const int32_t*) override {
        return nullptr;
    }
    audioObject* newFromFile(const char*, int16_t, const int32_t*) override {
        // The handle is just the address of the one sound. The calls below ignore the handle they
        // are given and work on that sound directly.
        return reinterpret_cast<audioObject*>(&sound);
    }
    uint16_t getState(audioObject*) override {
        return sound.playing ? audioStateOpen | audioStatePlaying : audioStateOpen;
    }
    int32_t open(audioObject*, int32_t) override { return 0; }
    int32_t setPosition(audioObject*, uint32_t ms) override {
        sound.at = ms;
        return 0;
    }
    // The completion is neither kept nor called. The end of the sound can be seen only from its
    // position and its playing state, both of which the test sets.
    int32_t play(audioObject*, audioCompletion, void*) override {
        ++plays;
        sound.playing = true;
        return 0;
    }
    int32_t stop(audioObject*) override {
        ++stops;
        sound.playing = false;
        return 0;
    }
    int32_t close(audioObject*) override { return 0; }
    int32_t dispose(audioObject*) override { return 0; }
    void setVolume(audioObject*, int32_t v) override { volumes.push_back(v); }
    audioPlayer* getPlayer(audioObject*) override { return nullptr; }
    int32_t playerSetPosition(audioPlayer*, const int32_t*) override { return 0; }
    uint32_t duration(audioObject*) override { return 10000; }
    uint32_t position(audioObject*) override { return sound.at; }
    bool deviceIsHogged() override { return false; }
    const char* deviceHogName() override { return ""; }
};

// A looped sound fading out from its middle: the fade follows where the
// sound has got to, on the framework's timer, whatever the clock says;
// at its end the sound is silenced and starts again from its start.
TEST_F(PlayerScreen, TheBackgroundFadeFollowsTheSoundOnTheFrameworkTimer) {
    // The framework's timer runs on this virtual clock, which moves only when the test advances
    // it. It is separate from the stage's clock that idle() moves.
    auto clock = std::make_shared<plat::VirtualClock>();
    resetHeadlessToolbox(clock);
    RInputObjectList inputs;
    startIdleList(inputs);
    HeldSounds sounds;
    AudioObjectServices* previous = audioSetServices(&sounds);

    // A slide that waits for a key does not move on by itself, so the show keeps running through
    // all the timer ticks below.
    makeShow({2});
    tree.write("tune.aiff", "la");
    BackgroundSoundSettings fading;
    fading.fadeOutStart = 0.5f;
    ASSERT_EQ(document->GetConfig().SetBackgroundSound(tree.path("tune.aiff"), fading, 1), 0);
    CAVolumeCurve curve;
    int32_t end = 0;
    // The same settings and the same length as the fake sound's 10000 ms give the curve that the
    // module's volumes are compared with; its end is 10000.
    ASSERT_TRUE(BuildBackgroundCurve(10000, fading, curve, &end));
    start();
    ASSERT_NE(module->BackgroundSound(), nullptr);
    ASSERT_TRUE(module->FadeTimerRuns());
    ASSERT_EQ(sounds.plays, 1);

    // The sound, held up, stands at 7.5 s after only a tenth of a second.
    const size_t before = sounds.volumes.size();
    sounds.sound.at = 7500;
    module->Idle(0);
    EXPECT_EQ(sounds.volumes.size(), before) << "the idle pass does not fade";
    clock->advance(std::chrono::milliseconds(RSlideShowModule::kFadeTickMs));
    idlePass(inputs);
    // One tick sets the volume exactly once. At 7500 the gain is 0.53125, a volume of about 34816,
    // although the clock has moved by only one tick.
    ASSERT_EQ(sounds.volumes.size(), before + 1);
    EXPECT_EQ(sounds.volumes.back(), CurveVolume(curve, 7500));

    sounds.sound.at = uint32_t(end);
    clock->advance(std::chrono::milliseconds(RSlideShowModule::kFadeTickMs));
    idlePass(inputs);
    // The restart does not raise the volume in the same pass: the last value set is still the
    // silence.
    EXPECT_EQ(sounds.volumes.back(), 0);
    EXPECT_EQ(sounds.stops, 1);
    EXPECT_EQ(sounds.sound.at, 0u) << "from its start again";
    EXPECT_EQ(sounds.plays, 2);
    EXPECT_TRUE(module->FadeTimerRuns());

    // Played out a millisecond short of the end by its own count: ended all
    // the same, and it starts again.
    clock->advance(std::chrono::milliseconds(RSlideShowModule::kFadeTickMs));
    idlePass(inputs);
    // The position stays one short of the end, at 9999, so a test of the position alone would not
    // see it. The missing playing state is what marks the sound as ended.
    sounds.sound.at = uint32_t(end - 1);
    sounds.sound.playing = false;
    clock->advance(std::chrono::milliseconds(RSlideShowModule::kFadeTickMs));
    idlePass(inputs);
    EXPECT_EQ(sounds.plays, 3);
    EXPECT_EQ(sounds.sound.at, 0u);

    type('Q');
    EXPECT_FALSE(module->FadeTimerRuns());
    EXPECT_EQ(module->BackgroundSound(), nullptr);
    // The module is destroyed while the fake sound layer is still in place, and only then are the
    // earlier services restored. The input list is a local as well, so it is taken out before the
    // test returns.
    module.reset();
    audioSetServices(previous);
    SetMainInputList(nullptr);
    wkxResetToolboxForTesting();
}

TEST_F(PlayerScreen, QuittingWithoutAShowAsksNothing) {
    SavePrompt prompt;
    RSlideShowBuilderServices* before = SetSlideShowBuilderServices(&prompt);
    start();
    // The module is open but has no show, so the shutdown succeeds without a prompt and without
    // releasing a document.
    EXPECT_EQ(module->Shutdown(), 0);
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(host->releases, 0);
    SetSlideShowBuilderServices(before);
}

} // namespace
