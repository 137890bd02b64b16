// The show canvas over a slide's page: which sounds play in which sound
// mode, their volume while something else on the slide plays, and when the
// wait for the slide's sounds is over.

#include "slideshow/player/RSlideShowCanvas.h"

#include "audio/RAppleSpeechHandler.h"
#include "platform/speech/Speech.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/file/RPcnFile.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/prefs/RAppState.h"
#include "documents/tests/pages/EngineFakes.h"
#include "documents/tests/pages/PageFixture.h"
#include "vdriver/packedPoint.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"

#include <gtest/gtest.h>

namespace {

using namespace pagetest;

// A page sound whose length the test gives and whose once-only play the
// test ends.
struct TimedSound : RPageSound {
    uint32_t length = 0;
    bool playing = false, once = false;
    int32_t volume = 0x10000;
    std::unique_ptr<RPageSound> Clone() const override { return std::make_unique<TimedSound>(*this); }
    void Play(bool loop) override {
        playing = true;
        once = !loop;
    }
    void Stop() override { playing = false; }
    void SetVolume(int32_t v) override { volume = v; }
    int32_t GetVolume() const override { return volume; }
    uint32_t GetDuration() const override { return length; }
    bool IsPlayingOnce() const override { return playing && once; }
};

struct TimedMaker : RPageSoundMaker {
    std::vector<uint32_t> lengths;
    std::vector<TimedSound*> made;
    std::unique_ptr<RPageSound> MakeSound(uint16_t, int16_t, resArchive) override {
        auto sound = std::make_unique<TimedSound>();
        sound->length = made.size() < lengths.size() ? lengths[made.size()] : 1000;
        made.push_back(sound.get());
        return sound;
    }
};

class ShowCanvas : public PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        previousSounds = SetPageSoundMaker(&maker);
        holder = PageOn(spec("slide.dbx"));
    }
    void TearDown() override {
        canvas.reset();
        holder.reset();
        SetPageSoundMaker(previousSounds);
        PageTest::TearDown();
    }
    TimedSound* AddSound(int16_t id, uint32_t length) {
        maker.lengths.push_back(length);
        RPageData* data = holder->GetPageData();
        const dcRect r{200, 100, 240, 140};
        auto* object = static_cast<RSoundPageObject*>(
            CreatePageObject(id, kSoundObjectType, &r, 0, nullptr, data));
        data->AppendObject(object);
        object->CreateRuntime(0);
        return maker.made.empty() ? nullptr : maker.made.back();
    }
    RTextPageObject* AddText(const std::u16string& words) {
        RPageData* data = holder->GetPageData();
        const dcRect r{50, 300, 250, 340};
        auto* text = static_cast<RTextPageObject*>(
            CreatePageObject(1, kTextObjectType, &r, 0, nullptr, data));
        editors.push_back(std::make_unique<FakeEditor>(words, r));
        text->SetEditor(editors.back().get());
        data->AppendObject(text);
        return text;
    }
    // The canvas on the holder's slide, waiting for `condition`.
    void Show(uint16_t flagB = 1, int32_t condition = RSlideShowCanvas::kWaitNothing) {
        canvas = std::make_unique<RSlideShowCanvas>(kStage, &modes, [this](int32_t c) {
            reports.push_back(c);
        });
        ShowSlide slide;
        slide.number = 1;
        slide.file = spec("slide.dbx");
        slide.settings.flagB = flagB;
        ASSERT_TRUE(canvas->SetSlide(slide));
        canvas->SetRunning(true);
        canvas->SetWaitCondition(condition);
    }

    TimedMaker maker;
    RPageSoundMaker* previousSounds = nullptr;
    std::unique_ptr<RPage> holder;
    std::vector<std::unique_ptr<FakeEditor>> editors;
    RAppState modes;
    std::unique_ptr<RSlideShowCanvas> canvas;
    std::vector<int32_t> reports;
};

TEST_F(ShowCanvas, OnlyTheSoundModesForShowsPlayTheSlidesSounds) {
    TimedSound* sound = AddSound(1, 1000);
    ASSERT_NE(sound, nullptr);
    for (auto [mode, plays] : {std::pair{0, false}, {1, true}, {2, true}, {3, false}}) {
        modes.attachedSounds = int16_t(mode);
        Show();
        canvas->StartSounds();
        EXPECT_EQ(sound->playing, plays) << mode;
        canvas->StopSounds();
        EXPECT_FALSE(sound->playing) << mode;
    }
}

TEST_F(ShowCanvas, SoundsAreQuieterWhileTheTextIsReadAndGetTheirVolumeBack) {
    TimedSound* sound = AddSound(1, 1000);
    AddText(u"caf\u00e9 et cr\u00e8me");
    // Without reading aloud the text plays nothing: the sound keeps its volume.
    Show(0);
    canvas->StartSounds();
    EXPECT_EQ(sound->volume, 0x10000);
    canvas->StopSounds();

    Show(1);
    canvas->StartSounds();
    canvas->StartSounds();
    EXPECT_NEAR(sound->volume, 0.7 * 0x10000, 2) << "lowered once";
    canvas->StopSounds();
    EXPECT_NEAR(sound->volume, 0x10000, 2);
    EXPECT_FALSE(sound->playing);
}

TEST_F(ShowCanvas, TheLongestSoundPlaysOnceAndItsEndEndsTheWait) {
    TimedSound* longest = AddSound(1, 4000);
    TimedSound* shorter = AddSound(2, 1500);
    Show(1, RSlideShowCanvas::kWaitMedia);
    canvas->StartSounds();
    EXPECT_TRUE(longest->once);
    EXPECT_FALSE(shorter->once) << "the shorter one loops until then";
    canvas->Idle(0);
    EXPECT_TRUE(reports.empty());
    longest->playing = false; // it came to its end
    canvas->Idle(0);
    EXPECT_EQ(reports, std::vector<int32_t>{RSlideShowCanvas::kWaitMedia});
    EXPECT_EQ(canvas->WaitCondition(), RSlideShowCanvas::kWaitNone);
    canvas->Idle(0);
    EXPECT_EQ(reports.size(), 1u) << "reported once";
}

// The slide's movies: the fake movie layer plays them, each from its own
// resource of a picture file the slide's objects read from.
class ShowCanvasWithMovies : public ShowCanvas {
  protected:
    void SetUp() override {
        ShowCanvas::SetUp();
        previousMovies = SetPageMovieLayer(&movies);
        file = std::make_unique<RPcnFile>(spec("movies.dbx"), false);
        ASSERT_EQ(file->Create(), 0);
        owner.archive = file.get();
    }
    void TearDown() override {
        canvas.reset();
        holder.reset();
        SetPageMovieLayer(previousMovies);
        file.reset();
        ShowCanvas::TearDown();
    }
    // A movie of `ms` on the slide, looping or not; its player.
    enginefakes::FakeMovieLayer::Player* AddMovie(int16_t id, uint32_t ms, bool loop) {
        const uint32_t units = ms * movies.timeScale / 1000;
        const Bytes bytes{uint8_t(units >> 24), uint8_t(units >> 16), uint8_t(units >> 8),
                          uint8_t(units)};
        EXPECT_EQ(file->WriteResource(uint16_t(id), kMoviePageObjectType, bytes.data(), 4), 0);
        RPageData* data = holder->GetPageData();
        const dcRect r{10, 10, 170, 130};
        auto* movie = static_cast<RMoviePageObject*>(
            CreatePageObject(id, kMoviePageObjectType, &r, 0, nullptr, data));
        movie->SetOwner(&owner);
        movie->SetLoopFlag(loop ? 1 : 0);
        EXPECT_EQ(movie->CreateRuntime(1), 0);
        data->AppendObject(movie);
        return enginefakes::FakeMovieLayer::Of(movie->GetPlayer());
    }

    enginefakes::FakeMovieLayer movies;
    RPageMovieLayer* previousMovies = nullptr;
    std::unique_ptr<RPcnFile> file;
    FakeOwner owner;
};

// Beside a looping movie a 4 s sound is the longest thing that ends: it
// plays once and its end ends the wait. A longer movie that ends is waited
// for instead, and the sound loops until the movie is over.
TEST_F(ShowCanvasWithMovies, TheWaitEndsWithTheLongestOfTheSoundAndTheMoviesThatEnd) {
    const struct {
        const char* what;
        bool loop;
        bool soundOnce;
        bool movieEnds; // the wait is the movie's
    } cases[] = {
        {"a looping movie", true, true, false},
        {"a 10 s movie", false, false, true},
    };
    for (const auto& c : cases) {
        holder = PageOn(spec(std::string("slide-") + (c.loop ? "loop" : "once") + ".dbx"));
        maker.lengths.clear();
        maker.made.clear();
        TimedSound* sound = AddSound(1, 4000);
        auto* player = AddMovie(c.loop ? 2 : 3, 10000, c.loop);
        ASSERT_NE(sound, nullptr);
        ASSERT_NE(player, nullptr);
        reports.clear();
        canvas = std::make_unique<RSlideShowCanvas>(kStage, &modes, [this](int32_t w) {
            reports.push_back(w);
        });
        ShowSlide slide;
        slide.number = 1;
        slide.file = holder->GetPageData()->GetFile();
        slide.settings.flagB = 1;
        ASSERT_TRUE(canvas->SetSlide(slide)) << c.what;
        canvas->SetRunning(true);
        canvas->SetWaitCondition(RSlideShowCanvas::kWaitMedia);
        player->playing = true;
        canvas->StartSounds();
        EXPECT_EQ(sound->once, c.soundOnce) << c.what;
        canvas->Idle(0);
        EXPECT_TRUE(reports.empty()) << c.what;
        sound->playing = c.movieEnds; // the sound came to its end (or loops on)
        canvas->Idle(0);
        if (c.movieEnds) {
            EXPECT_TRUE(reports.empty()) << c.what << ": the movie still plays";
            player->playing = false;
            canvas->Idle(0);
        }
        EXPECT_EQ(reports, std::vector<int32_t>{RSlideShowCanvas::kWaitMedia}) << c.what;
        canvas.reset();
    }
}

// A playing movie lowers the slide's sounds to 0.7 once; they get their
// volume back when the slide goes. A movie that is not playing lowers
// nothing.
TEST_F(ShowCanvasWithMovies, SoundsAreQuieterWhileAMoviePlaysAndGetTheirVolumeBack) {
    TimedSound* sound = AddSound(1, 1000);
    auto* player = AddMovie(2, 3000, true);
    ASSERT_NE(player, nullptr);
    Show();
    canvas->StartSounds();
    EXPECT_EQ(sound->volume, 0x10000);
    canvas->StopSounds();

    player->playing = true;
    canvas->StartSounds();
    canvas->StartSounds();
    EXPECT_NEAR(sound->volume, 0.7 * 0x10000, 2) << "lowered once";
    canvas->StopSounds();
    EXPECT_NEAR(sound->volume, 0x10000, 2);
    EXPECT_FALSE(sound->playing);
}

TEST_F(ShowCanvas, NothingIsReportedOnceTheShowStopped) {
    AddSound(1, 4000);
    Show(1, RSlideShowCanvas::kWaitMedia);
    canvas->StartSounds();
    canvas->SetRunning(false);
    canvas->Idle(0);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(maker.made[0]->playing) << "a stopped show stops its sounds";
}

// A speech handler that keeps the whole text it was given and the length
// passed with it.
struct HeardSpeech : RAppleSpeechHandler {
    HeardSpeech() : RAppleSpeechHandler(nullptr) {}
    int32_t Speak(const char* text, int32_t length, int16_t, int16_t, int16_t, int16_t utf8,
                  const char*) override {
        said.emplace_back(text, length);
        isUtf8 = utf8;
        return 0;
    }
    int16_t IsSpeaking() const override { return speaking; }
    std::vector<std::pair<std::string, int32_t>> said;
    int16_t isUtf8 = 0;
    int16_t speaking = 1;
};

TEST_F(ShowCanvas, TheTextIsSpokenWholeAndItsEndIsReported) {
    auto owned = std::make_unique<HeardSpeech>();
    HeardSpeech* speech = owned.get();
    SetSpeechHandler(std::move(owned));
    AddText(u"caf\u00e9 et cr\u00e8me");
    Show(1, RSlideShowCanvas::kWaitSpeech);
    canvas->SpeakSlideText();
    // The UTF-8 text whole, with its length in UTF-16 units (the handler
    // reads the text to its end).
    ASSERT_EQ(speech->said.size(), 1u);
    EXPECT_EQ(speech->said[0].first, "caf\u00e9 et cr\u00e8me ");
    EXPECT_EQ(speech->said[0].second, 14);
    EXPECT_EQ(speech->isUtf8, 1);
    canvas->Idle(0);
    EXPECT_TRUE(reports.empty()) << "still speaking";
    speech->speaking = 0;
    canvas->Idle(0);
    EXPECT_EQ(reports, std::vector<int32_t>{RSlideShowCanvas::kWaitSpeech});
    canvas.reset();
    SetSpeechHandler(nullptr);
}

TEST_F(ShowCanvas, TheSlidesPathsPlayWhileItIsShownAndTheObjectsGoBackWhenStopped) {
    RTextPageObject* text = AddText(u"walk");
    int32_t before[2] = {};
    text->GetRect(&before[0], &before[1]);
    Show();
    canvas->StartPathAnimations();
    EXPECT_FALSE(canvas->PathsPlaying()) << "a slide without paths plays none";
    RPathAnimationsRegistry* paths = holder->GetPageData()->GetPathAnimations();
    ASSERT_NE(nullptr, paths);
    paths->SetSteps(text, {PackPoint(3, 0), PackPoint(3, 0)}, false);
    canvas->StartPathAnimations();
    EXPECT_TRUE(canvas->PathsPlaying());
    EXPECT_TRUE(text->IsPathAnimated());
    canvas->StopPathAnimations();
    EXPECT_FALSE(canvas->PathsPlaying());
    EXPECT_FALSE(text->IsPathAnimated());
    int32_t after[2] = {};
    text->GetRect(&after[0], &after[1]);
    EXPECT_EQ(before[0], after[0]);
    EXPECT_EQ(before[1], after[1]);
}

// The Flash layer, keeping what was asked of which movie (by frame count).
struct PlayingFlash : enginefakes::FakeFlashLayer {
    std::vector<std::string> calls;
    void Note(const char* what, FlashMovieRecord* m) {
        calls.push_back(std::string(what) + " " + std::to_string(Of(m)->frames));
    }
    void Start(FlashMovieRecord* m) override { Note("start", m); }
    void Stop(FlashMovieRecord* m) override { Note("stop", m); }
    void Rewind(FlashMovieRecord* m) override { Note("rewind", m); }
};

// The slide's moving Flash and frame animations play from their first
// frame while it is shown and stop with it; a one-frame sticker is left
// alone.
TEST_F(ShowCanvas, TheSlidesAnimationsStartFromTheirFirstFrameAndStopWithItOrOnlyTheSelectedOne) {
    PlayingFlash flash;
    RFlashMovieLayer* previousFlash = SetFlashMovieLayer(&flash);
    RPcnFile file(spec("stickers.dbx"), false);
    ASSERT_EQ(file.Create(), 0);
    FakeOwner owner;
    owner.archive = &file;
    struct Item {
        uint32_t type;
        uint16_t frames;
    };
    const Item items[] = {{kFlashObjectType, 1}, {kFlashObjectType, 12}, {k3DAnimationObjectType, 5}};
    RPageData* data = holder->GetPageData();
    int16_t id = 1;
    for (const Item& item : items) {
        const auto swf = enginefakes::SwfWithFrames(item.frames);
        ASSERT_EQ(file.WriteResource(uint16_t(id), item.type, swf.data(), uint32_t(swf.size())), 0);
        const dcRect r{10, 10, 60, 60};
        RPageObject* object = CreatePageObject(id++, item.type, &r, 0, nullptr, data);
        ASSERT_NE(object, nullptr);
        object->SetOwner(&owner);
        ASSERT_EQ(object->CreateRuntime(1), 0);
        data->AppendObject(object);
    }
    Show();
    canvas->SetMediaState(RSlideShowCanvas::kMediaStart);
    EXPECT_EQ(flash.calls,
              (std::vector<std::string>{"rewind 12", "start 12", "rewind 5", "start 5"}));
    flash.calls.clear();
    canvas->StopMedia();
    EXPECT_EQ(flash.calls, (std::vector<std::string>{"stop 12", "stop 5"}));
    // 6608 starts only the selected one, and nothing without a selection.
    flash.calls.clear();
    canvas->SetMediaState(RSlideShowCanvas::kMediaSelected);
    EXPECT_TRUE(flash.calls.empty());
    RPageData* shown = canvas->Page()->GetPageData();
    RPageObject* last = nullptr;
    shown->ForEachObject([&](RPageObject* object) { last = object; });
    shown->SetSelectedObject(last);
    canvas->SetMediaState(RSlideShowCanvas::kMediaSelected);
    EXPECT_EQ(flash.calls, (std::vector<std::string>{"rewind 5", "start 5"}));
    canvas.reset();
    holder.reset();
    SetFlashMovieLayer(previousFlash);
}

} // namespace
