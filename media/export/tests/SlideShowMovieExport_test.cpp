// The slide show as a movie, read back by the movie reader and ffprobe:
// three slides of their colours behind two transitions, the time they
// take, a transition's frames between the two slides, the background
// sound under all, the poster; the question about the show's interval;
// how slides that wait for their media are timed; the statuses the child
// is told about and the file that a failure or a cancel takes away.
#include "media/export/SlideShowMovieExport.h"

#include "audio/SoundContainer.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/prefs/RAppState.h"
#include "documents/prefs/RGlobalSave.h"
#include "framework/cursors/dcCursor.h"
#include "media/export/tests/PaintedPage.h"
#include "media/export/ExportDestination.h"
#include "media/export/PageFrameRenderer.h"
#include "platform/audio/SoundFileWriter.h"
#include "platform/movie/Movie.h"
#include "slideshow/document/RDocument.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using namespace Pictorion;
using namespace pagetest;
namespace fs = std::filesystem;

constexpr uint32_t kRed = 0xD02030, kGreen = 0x20B040, kBlue = 0x2050E0;

class SlideShowMovie : public SavingTest {
  protected:
    void SetUp() override {
        SavingTest::SetUp();
        app.easel = true;
        const fs::path effects =
            fs::path(DAUBERY_DOCUMENTS_TEST_BUNDLE) / "Contents" / "Resources" / "Effects";
        TransitionResources resources;
        resources.effectsFolder = fileSpec(effects.c_str(), fileEncodingPOSIX);
        // Every transition a dissolve: its middle is half of each slide.
        resources.effectNames.assign(30, "Dissolve");
        previousResources = SetTransitionResources([resources] { return resources; });
        previousQuestion = SetIntervalQuestion([this](double) {
            ++questions;
            return goOn;
        });
        previousProgress = SetMovieExportProgress(nullptr);
    }
    void TearDown() override {
        SetIntervalQuestion(previousQuestion);
        SetMovieExportProgress(previousProgress);
        SetTransitionResources(previousResources);
        document.reset();
        SavingTest::TearDown();
    }

    std::string Path(const std::string& name) const {
        return (fs::path(spec("").path()) / name).string();
    }
    fileSpec Spec(const std::string& name) const {
        return fileSpec(Path(name).c_str(), fileEncodingPOSIX);
    }
    // A picture painted in one colour with a white spot, saved; an added
    // sound object of the length when given.
    fileSpec Picture(uint32_t colour, int soundMs = 0) {
        auto page = NewPage(spec(""));
        EXPECT_NE(page, nullptr);
        app.current = page.get();
        Paint(Canvas(), colour);
        Paint({60, 60, 120, 120}, 0xFFFFFF);
        RPageData* data = page->GetPageData();
        if (soundMs) {
            const std::vector<uint8_t> block = exporttest::ToneContainer(soundMs);
            data->AppendObject(
                Loose(kSoundObjectType, 1, {10, 10, 20, 20}, Bytes(block.begin(), block.end()), 0)
                    .release());
        }
        data->MarkModified(1);
        EXPECT_EQ(page->Save(false), 0);
        const fileSpec file = data->GetFile();
        app.current = nullptr;
        return file;
    }
    static SlideSettings Timed(float seconds, int16_t effect = 4, uint8_t advance = 0) {
        SlideSettings s;
        s.interval = seconds;
        s.transitionEffect = effect;
        s.transitionSound = 30;
        s.advanceFlag = advance;
        return s;
    }
    RDocument& Show(const std::vector<std::pair<uint32_t, SlideSettings>>& slides) {
        document = std::make_unique<RDocument>(Spec("show.dbp"), true);
        int16_t n = 1;
        for (const auto& [colour, settings] : slides)
            EXPECT_EQ(document->AddSlidePage(Picture(colour), n++, settings), 0);
        return *document;
    }
    // A tone of 330 Hz of the length, as the show's background sound.
    void BackgroundTone(int ms) {
        const std::string path = Path("music.aiff");
        std::unique_ptr<plat::SoundFileWriter> writer;
        ASSERT_EQ(plat::SoundFileWriter::create(path, 44100, 1, plat::AiffEncoding::pcm16, writer), 0);
        std::vector<float> samples(size_t(44100) * ms / 1000);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * float(std::sin(2 * M_PI * 330 * double(i) / 44100));
        writer->write(samples.data(), samples.size());
        writer->close();
        ASSERT_EQ(document->GetConfig().SetBackgroundSound(path, BackgroundSoundSettings{}), 0);
    }

    // As the export job does: the destination remembered, then written.
    static PageMovieResult Export(RDocument& show, const fileSpec& out, int16_t option,
                                  int16_t small) {
        RememberDestination(out);
        return ExportSlideShowAsMovie(show, out, option, small);
    }
    std::unique_ptr<plat::Movie> Open(const std::string& path) {
        std::unique_ptr<plat::Movie> movie;
        EXPECT_EQ(plat::Movie::openRange(path, 0, fs::file_size(path), {}, &movie), 0);
        return movie;
    }
    static plat::RGB At(plat::Movie& movie, int64_t ms, int x = 300, int y = 300) {
        plat::SurfaceRef picture;
        int64_t at = 0;
        EXPECT_EQ(movie.pictureAt(ms, &picture, &at), 0);
        return picture ? picture->colorOf(picture->pixel(x, y)) : plat::RGB{};
    }
    static int Distance(plat::RGB a, uint32_t rgb) {
        return std::abs(a.r - int(rgb >> 16 & 0xFF)) + std::abs(a.g - int(rgb >> 8 & 0xFF)) +
               std::abs(a.b - int(rgb & 0xFF));
    }
    // What ffprobe says of the file, one "key=value" line each.
    static std::string Probe(const std::string& path) {
        const std::string command = "ffprobe -v error -show_entries "
                                    "stream=codec_type,codec_name,time_base,width,height:"
                                    "stream_disposition=attached_pic -of default=nw=1 '" +
                                    path + "' 2>&1";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
            pclose(pipe);
        }
        return out;
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    std::unique_ptr<RDocument> document;
    int questions = 0;
    bool goOn = true;
    IntervalQuestion previousQuestion;
    TransitionResourcesSource previousResources;
    MovieExportProgress previousProgress = nullptr;
};

TEST_F(SlideShowMovie, ThreeSlidesBehindTwoTransitionsWithTheirMusic) {
    RDocument& show = Show({{kRed, Timed(1.0f)}, {kGreen, Timed(1.5f)}, {kBlue, Timed(1.0f)}});
    BackgroundTone(800);
    const fileSpec out = Spec("show.mov");
    const PageMovieResult r = Export(show, out, 0, 0);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.text, nullptr);
    auto movie = Open(out.path());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->width(), 600);
    EXPECT_EQ(movie->height(), 452);
    // The slides' own times and two seconds for each transition.
    EXPECT_NEAR(double(movie->durationMs()), 1000 + 2000 + 1500 + 2000 + 1000, 70.0);
    // Each slide in its colour, mid-slide.
    EXPECT_LT(Distance(At(*movie, 500), kRed), 60);
    EXPECT_LT(Distance(At(*movie, 3000 + 750), kGreen), 60);
    EXPECT_LT(Distance(At(*movie, 6500 + 500), kBlue), 60);
    // Mid-transition the picture is neither slide.
    const plat::RGB between = At(*movie, 1000 + 1000);
    EXPECT_GT(Distance(between, kRed), 60);
    EXPECT_GT(Distance(between, kGreen), 60);
    // The background sound repeats under the whole movie.
    ASSERT_TRUE(movie->hasSound());
    std::vector<int16_t> heard;
    ASSERT_EQ(movie->readSound(44100, 1, 44100 * 8, &heard), 0);
    for (int ms : {200, 2500, 5000, 7000})
        EXPECT_GT(exporttest::MeanLevel(heard, ms, ms + 200), 3000.0) << ms;
    // ffprobe: one H.264 stream at 1/600, one AAC stream, the poster.
    const std::string probe = Probe(out.path());
    EXPECT_EQ(Count(probe, "codec_name=h264"), 1u) << probe;
    EXPECT_EQ(Count(probe, "codec_name=aac"), 1u) << probe;
    EXPECT_NE(probe.find("time_base=1/600"), std::string::npos) << probe;
    EXPECT_NE(probe.find("attached_pic=1"), std::string::npos) << probe;
}

TEST_F(SlideShowMovie, OneSlideOrNoTransitionAddsNoTime) {
    const struct {
        const char* name;
        std::vector<std::pair<uint32_t, SlideSettings>> slides;
        double ms;
    } cases[] = {
        {"one slide", {{kRed, Timed(1.0f)}}, 1000},
        {"no transition", {{kRed, Timed(1.0f)}, {kBlue, Timed(1.0f, 30)}}, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RDocument& show = Show(c.slides);
        const fileSpec out = Spec(std::string(c.name) + ".mov");
        ASSERT_EQ(Export(show, out, 0, 0).status, 0);
        auto movie = Open(out.path());
        ASSERT_TRUE(movie);
        EXPECT_NEAR(double(movie->durationMs()), c.ms, 70.0);
        EXPECT_LT(Distance(At(*movie, int64_t(c.ms) - 300), c.slides.back().first), 60);
    }
}

TEST_F(SlideShowMovie, ASmallMovieIsAnMpeg4FileOf320By240) {
    RDocument& show = Show({{kRed, Timed(1.0f)}, {kGreen, Timed(1.0f)}});
    const fileSpec out = Spec("small.mp4");
    ASSERT_EQ(Export(show, out, 0, 1).status, 0);
    auto movie = Open(out.path());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->width(), 320);
    EXPECT_EQ(movie->height(), 240);
    EXPECT_NEAR(double(movie->durationMs()), 4000, 70.0);
    EXPECT_NE(Probe(out.path()).find("width=320"), std::string::npos);
}

TEST_F(SlideShowMovie, TheShowsIntervalIsAskedAboutOnce) {
    // Two slides that go on after the show's interval, one on its own time.
    RDocument& show = Show({{kRed, Timed(1.0f, 4, 1)}, {kGreen, Timed(1.0f)}, {kBlue, Timed(1.0f, 4, 2)}});
    ASSERT_EQ(Export(show, Spec("asked.mov"), 0, 0).status, 0);
    EXPECT_EQ(questions, 1);
    // Cancel there: nothing is written.
    goOn = false;
    const fileSpec out = Spec("cancelled.mov");
    const PageMovieResult r = Export(show, out, 0, 0);
    EXPECT_EQ(r.status, -128);
    EXPECT_EQ(r.text, nullptr);
    EXPECT_FALSE(fs::exists(out.path()));
    EXPECT_EQ(questions, 2);
    // A show timed by its slides alone is not asked about.
    questions = 0;
    RDocument& own = Show({{kRed, Timed(1.0f)}});
    ASSERT_EQ(Export(own, Spec("own.mov"), 0, 0).status, 0);
    EXPECT_EQ(questions, 0);
}

TEST_F(SlideShowMovie, ASlideThatWaitsForItsMediaLastsAsTheyDo) {
    RAppState modes;
    RAppState* previous = SetModeRecord(&modes);
    const struct {
        const char* name;
        int16_t attachedSounds;
        int soundMs;
        uint32_t ms;
    } cases[] = {
        {"sounds off, nothing to wait for", 0, 0, 100},
        {"sounds on, no media", 1, 0, 5000},
        {"sounds on, a 600 ms sound", 1, 600, 1000},
        {"sounds on, a 1700 ms sound", 1, 1700, 1700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modes.attachedSounds = c.attachedSounds;
        RPage page(Picture(kRed, c.soundMs), nullptr, 1, SlideSettings{}, false, 0);
        ASSERT_EQ(page.GetPageData()->Load(), 0);
        const SlideSettings waits = Timed(3.0f, 4, 4);
        EXPECT_EQ(GetSlideDuration(*page.GetPageData(), &waits, &modes), c.ms);
    }
    // Its own time, whatever is on it.
    RPage page(Picture(kRed, 600), nullptr, 1, SlideSettings{}, false, 0);
    const SlideSettings own = Timed(2.25f);
    EXPECT_EQ(GetSlideDuration(*page.GetPageData(), &own, &modes), 2250u);
    SetModeRecord(previous);
}

TEST_F(SlideShowMovie, ASlidesSoundIsHeardWhereItsSlidePlays) {
    // The second slide's 600 ms sound plays from its start, after the
    // first slide and the transition; before it the movie is quiet.
    document = std::make_unique<RDocument>(Spec("show.dbp"), true);
    ASSERT_EQ(document->AddSlidePage(Picture(kRed), 1, Timed(1.0f)), 0);
    ASSERT_EQ(document->AddSlidePage(Picture(kGreen, 600), 2, Timed(1.0f)), 0);
    const fileSpec out = Spec("sound.mov");
    ASSERT_EQ(Export(*document, out, 0, 0).status, 0);
    auto movie = Open(out.path());
    ASSERT_TRUE(movie && movie->hasSound());
    std::vector<int16_t> heard;
    ASSERT_EQ(movie->readSound(44100, 1, 44100 * 5, &heard), 0);
    EXPECT_LT(exporttest::MeanLevel(heard, 100, 2900), 200.0);
    EXPECT_GT(exporttest::MeanLevel(heard, 3100, 3500), 3000.0);
    EXPECT_LT(exporttest::MeanLevel(heard, 3700, 3950), 200.0);
}

TEST_F(SlideShowMovie, ASlideThatSpeaksIsHeardSayingItsText) {
    // The first slide's picture stays open with a text on it.
    auto page = NewPage(spec(""));
    ASSERT_NE(page, nullptr);
    app.current = page.get();
    Paint(Canvas(), kRed);
    page->GetPageData()->MarkModified(1);
    ASSERT_EQ(page->Save(false), 0);
    const dcRect where{100, 100, 200, 130};
    PaintingEditor editor(u"hello", where, 0x0000FF);
    auto* text = static_cast<RTextPageObject*>(CreatePageObject(
        page->GetPageData()->NextObjectId(kTextObjectType), kTextObjectType, &where, 0, nullptr,
        page->GetPageData()));
    text->SetEditor(&editor);
    page->GetPageData()->AppendObject(text);
    app.current = nullptr;
    auto owned = std::make_unique<exporttest::ToneSpeech>(400);
    exporttest::ToneSpeech* speech = owned.get();
    SetSpeechHandler(std::move(owned));

    document = std::make_unique<RDocument>(Spec("show.dbp"), true);
    ASSERT_EQ(document->AddSlidePage(page->GetPageData()->GetFile(), 1, Timed(1.0f)), 0);
    SlideSettings silent = Timed(1.0f);
    silent.flagB = 0; // this one does not read aloud
    ASSERT_EQ(document->AddSlidePage(page->GetPageData()->GetFile(), 2, silent), 0);
    const fileSpec out = Spec("spoken.mov");
    ASSERT_EQ(Export(*document, out, 0, 0).status, 0);
    EXPECT_EQ(speech->said, std::vector<std::string>{"hello "});
    auto movie = Open(out.path());
    ASSERT_TRUE(movie && movie->hasSound());
    std::vector<int16_t> heard;
    ASSERT_EQ(movie->readSound(44100, 1, 44100 * 5, &heard), 0);
    EXPECT_GT(exporttest::MeanLevel(heard, 50, 350), 3000.0);
    EXPECT_LT(exporttest::MeanLevel(heard, 500, 950), 200.0);
    EXPECT_LT(exporttest::MeanLevel(heard, 3050, 3950), 200.0);
    SetSpeechHandler(nullptr);
    page.reset();
}

TEST(SlideShowMovieStatus, WhatEachFailureShowsAndAnswers) {
    const struct {
        int32_t status;
        int32_t answer;
        const char* text;
    } cases[] = {
        {0, 0, nullptr},
        {-128, -128, nullptr},
        {10308, 10308, nullptr},
        {10307, 10307, "CantExportSSObject_DiskSpaceRequired"},
        {10313, 10313, "CantExportSSObject_DiskSpaceRequired"},
        {-36, -36, "CantExportSSObject_DiskSpaceRequired"},
        {-34, -34, "CantExportSSObject_DiskSpaceRequired"},
        {-47, -47, "CantReplaceFile_Busy"},
        // Locked files are told about, no longer kept quiet.
        {10300, 0, "FileLocked"},
        {-45, 0, "FileLocked"},
        {10311, 10311, "CantExportProjectAsMovie"},
        {-43, -43, "CantExportProjectAsMovie"},
        {1, 1, "CantExportProjectAsMovie"},
    };
    for (const auto& c : cases) {
        const PageMovieResult r = MapSlideShowMovieStatus(c.status);
        EXPECT_EQ(r.status, c.answer) << c.status;
        EXPECT_STREQ(r.text, c.text) << c.status;
    }
}

TEST_F(SlideShowMovie, FailuresAndCancelsLeaveNoFile) {
    RDocument& show = Show({{kRed, Timed(1.0f)}, {kGreen, Timed(1.0f)}});
    // A folder that is not there.
    const PageMovieResult missing = Export(show, Spec("gone/show.mov"), 0, 0);
    EXPECT_EQ(missing.status, kMovieBadArguments);
    EXPECT_STREQ(missing.text, "CantExportProjectAsMovie");
    // A background sound that is no file.
    fs::create_directory(Path("music"));
    ASSERT_EQ(show.GetConfig().SetBackgroundSound(Path("music"), BackgroundSoundSettings{}), 0);
    const fileSpec out = Spec("show.mov");
    const PageMovieResult sound = Export(show, out, 0, 0);
    EXPECT_EQ(sound.status, 10307);
    EXPECT_FALSE(fs::exists(out.path()));
    ASSERT_EQ(show.GetConfig().RemoveBackgroundSound(), 0);
    // Someone else made the file since it was chosen: theirs is kept.
    RememberDestination(out);
    std::ofstream(out.path()) << "theirs";
    const PageMovieResult changed = ExportSlideShowAsMovie(show, out, 0, 0);
    EXPECT_EQ(changed.status, 10308);
    EXPECT_EQ(fs::file_size(out.path()), 6u);
    fs::remove(out.path());

    // The child's Cancel in the progress, on the first slide or at 100 %
    // after writing.
    static int cancelAt, calls;
    static std::vector<int32_t> shown;
    static bool watchShown;
    watchShown = true;
    auto dialog = [](int16_t stage, int32_t fraction) -> int16_t {
        watchShown &= dcGetCursor() == dcCursorNumber(dcCursorWatch);
        if (stage != 1) return 0;
        shown.push_back(fraction);
        return ++calls == cancelAt ? 1 : 0;
    };
    SetMovieExportProgress(dialog);
    for (int at : {1, -1}) {
        calls = 0;
        shown.clear();
        cancelAt = at;
        if (at == -1) {
            // A dry run counts the calls; the last one is the cancel.
            ASSERT_EQ(Export(show, out, 0, 0).status, 0);
            EXPECT_EQ(shown.back(), 0x10000);
            for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
            cancelAt = calls;
            calls = 0;
        }
        const PageMovieResult r = Export(show, out, 0, 0);
        EXPECT_EQ(r.status, -128) << at;
        EXPECT_EQ(r.text, nullptr);
        EXPECT_FALSE(fs::exists(out.path())) << at;
        // The watch while the show was written, the arrow after the cancel.
        EXPECT_TRUE(watchShown) << at;
        EXPECT_EQ(dcGetCursor(), dcCursorNumber(dcCursorArrow)) << at;
    }
}

TEST(ExportProgressStages, NestedSharesMoveOneBar) {
    static std::vector<std::pair<int16_t, int32_t>> calls;
    calls.clear();
    MovieExportProgress previous = SetMovieExportProgress([](int16_t stage, int32_t fraction) -> int16_t {
        calls.emplace_back(stage, fraction);
        return 0;
    });
    ExportProgress* bar = ExportProgress::Get(ExportProgress::kMovieMode);
    ASSERT_EQ(ExportProgress::Get(0), bar); // one at a time
    EXPECT_EQ(calls.front().first, 0);
    bar->PushStage(50); // the first of two slides
    bar->PushStage(10); // its spoken text
    EXPECT_EQ(bar->SetStageProgress(50), 0);
    EXPECT_DOUBLE_EQ(bar->Value(), 2.5);
    bar->PopStage();
    EXPECT_DOUBLE_EQ(bar->Value(), 5.0);
    bar->PushStage(90); // its frames
    bar->Advance(50);
    EXPECT_DOUBLE_EQ(bar->Value(), 27.5);
    bar->PopStage();
    bar->PopStage();
    EXPECT_DOUBLE_EQ(bar->Value(), 50.0);
    bar->PushStage(50);
    bar->Advance(100);
    EXPECT_DOUBLE_EQ(bar->Value(), 100.0);
    ExportProgress::ReleaseIfIdle(); // a stage is open: it stays
    EXPECT_EQ(ExportProgress::Current(), bar);
    bar->PopStage();
    ExportProgress::ReleaseIfIdle();
    EXPECT_EQ(ExportProgress::Current(), nullptr);
    EXPECT_EQ(calls.back().first, 2);
    // Without a dialog the steps answer 1.
    SetMovieExportProgress(nullptr);
    EXPECT_EQ(ExportProgress::Get(200)->Advance(10), ExportProgress::kNoDialog);
    ExportProgress::ReleaseIfIdle();
    SetMovieExportProgress(previous);
}

} // namespace
