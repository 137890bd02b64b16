// The page as a movie, read back by the movie reader: its length from its
// sounds, its picture (plain, 3-D and small), its sound where the page
// plays it; the statuses the child is told about, and the file that a
// failure takes away.
#include "media/export/PageMovieExport.h"

#include "audio/SoundContainer.h"
#include "documents/pages/RTextPageObject.h"
#include "framework/cursors/CMCursorManager.h"
#include "framework/cursors/dcCursor.h"
#include "media/export/ExportDestination.h"
#include "media/export/PageFrameRenderer.h"
#include "media/export/tests/PaintedPage.h"
#include "platform/movie/Movie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using namespace Pictorion;
using namespace pagetest;
namespace fs = std::filesystem;

TEST(PageMovieStatus, WhatEachFailureShowsAndAnswers) {
    const struct {
        int32_t status;
        int32_t answer;
        const char* text;
    } cases[] = {
        {0, 0, nullptr},
        {-128, -128, nullptr},
        {10101, 0, "CantExportPageAsMovie_Memory"},
        {10103, 0, "CantExportPageAsMovie_Memory"},
        {10308, 10308, "GeneralErrorOccured"},
        {10313, 10313, "CantExportObject_DiskSpaceRequired"},
        {-34, -34, "CantExportObject_DiskSpaceRequired"},
        {-47, -47, "CantReplaceFile_Busy"},
        // Locked files are told about, no longer kept quiet.
        {10300, 0, "FileLocked"},
        {-45, 0, "FileLocked"},
        {1, 0, "CantExportPageAsMovie"},
        {10311, 0, "CantExportPageAsMovie"},
    };
    for (const auto& c : cases) {
        const PageMovieResult r = MapPageMovieStatus(c.status);
        EXPECT_EQ(r.status, c.answer) << c.status;
        EXPECT_STREQ(r.text, c.text) << c.status;
    }
}

class PageMovie : public exporttest::PaintedPageTest {
  protected:
    std::string Path(const char* name) const { return (fs::path(spec("").path()) / name).string(); }
    std::unique_ptr<plat::Movie> Open(const std::string& path) {
        std::unique_ptr<plat::Movie> movie;
        EXPECT_EQ(plat::Movie::openRange(path, 0, fs::file_size(path), {}, &movie), 0);
        return movie;
    }
    static plat::RGB At(plat::Movie& movie, int64_t ms, int x, int y) {
        plat::SurfaceRef picture;
        int64_t at = 0;
        EXPECT_EQ(movie.pictureAt(ms, &picture, &at), 0);
        return picture ? picture->colorOf(picture->pixel(x, y)) : plat::RGB{};
    }
    static bool Near(plat::RGB a, uint32_t rgb) {
        return std::abs(a.r - int(rgb >> 16 & 0xFF)) <= 30 &&
               std::abs(a.g - int(rgb >> 8 & 0xFF)) <= 30 && std::abs(a.b - int(rgb & 0xFF)) <= 30;
    }
    // A text object saying "hello" on the page.
    void AddText() {
        const dcRect where{100, 100, 200, 130};
        editor = std::make_unique<PaintingEditor>(u"hello", where, 0x0000FF);
        auto* text = static_cast<RTextPageObject*>(CreatePageObject(
            data->NextObjectId(kTextObjectType), kTextObjectType, &where, 0, nullptr, data));
        text->SetEditor(editor.get());
        data->AppendObject(text);
    }
    std::unique_ptr<PaintingEditor> editor;
    // A sound object of a 440 Hz tone of the length on the page.
    void AddSound(int ms) {
        const std::vector<uint8_t> block = exporttest::ToneContainer(ms);
        data->AppendObject(
            Loose(kSoundObjectType, 1, {10, 10, 20, 20}, Bytes(block.begin(), block.end()), 0)
                .release());
    }
};

TEST_F(PageMovie, AStillPageLastsFiveSecondsAsTheCanvasShowsIt) {
    const fileSpec out(Path("page.mov").c_str(), fileEncodingPOSIX);
    ASSERT_EQ(ExportPageAsMovie(*data, out, 0, 0).status, 0);
    auto movie = Open(out.path());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->width(), 600);
    EXPECT_EQ(movie->height(), 452);
    EXPECT_NEAR(double(movie->durationMs()), 5000.0, 70.0);
    // Two frames stand for the page: its first and the rest; the writer
    // repeats the last one just before the end.
    EXPECT_EQ(movie->frameTimes().size(), 3u);
    EXPECT_TRUE(Near(At(*movie, 2500, 100, 60), 0xD02030));
    EXPECT_TRUE(Near(At(*movie, 2500, 400, 300), 0x2050E0));
    EXPECT_TRUE(Near(At(*movie, 2500, 10, 420), 0xFFFFFF));
}

TEST_F(PageMovie, SmallAnd3DMovies) {
    const fileSpec small(Path("small.mov").c_str(), fileEncodingPOSIX);
    ASSERT_EQ(ExportPageAsMovie(*data, small, 1, 1).status, 0);
    auto movie = Open(small.path());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->width(), 320);
    EXPECT_EQ(movie->height(), 240);
    // The red rectangle's left edge: the first eye's red inside it, the
    // second eye's cyan-less red 7 pixels (scaled) to its left ...
    const plat::RGB inside = At(*movie, 1000, 70, 40);
    EXPECT_NEAR(inside.r, AnaglyphRed(0xD0, 0x20, 0x30), 30);
    EXPECT_NEAR(inside.g, 0x20, 30);
}

TEST_F(PageMovie, ItsSoundSetsItsLengthAndIsHeard) {
    AddSound(600);
    EXPECT_EQ(GetPageMovieDuration(*data), 1000u);
    const fileSpec out(Path("sound.mov").c_str(), fileEncodingPOSIX);
    ASSERT_EQ(ExportPageAsMovie(*data, out, 0, 0).status, 0);
    auto movie = Open(out.path());
    ASSERT_TRUE(movie && movie->hasSound());
    EXPECT_NEAR(double(movie->durationMs()), 1000.0, 70.0);
    std::vector<int16_t> heard;
    ASSERT_EQ(movie->readSound(44100, 1, 44100 * 2, &heard), 0);
    EXPECT_GT(exporttest::MeanLevel(heard, 100, 500), 3000.0);
    EXPECT_LT(exporttest::MeanLevel(heard, 700, 950), 200.0);
}

TEST_F(PageMovie, AMovieOnThePageIsSeenAndHeardAtItsTime) {
    // Fifteen tenths of a second with a tone, not looping: the page lasts
    // as long, each frame shows the movie's picture of its time.
    plat::MovieSound sound;
    sound.samples.resize(size_t(44100) * 3 / 2 * 2);
    for (size_t i = 0; i < sound.samples.size() / 2; ++i)
        sound.samples[2 * i] = sound.samples[2 * i + 1] =
            int16_t(12000 * std::sin(2 * M_PI * 440 * double(i) / 44100));
    ASSERT_NE(AddMovie({120, 100, 220, 180}, 15, 0, &sound), nullptr);
    EXPECT_EQ(GetPageMovieDuration(*data), 1500u);
    const fileSpec out(Path("movie.mov").c_str(), fileEncodingPOSIX);
    RememberDestination(out);
    ASSERT_EQ(ExportPageAsMovie(*data, out, 0, 0).status, 0);
    auto movie = Open(out.path());
    ASSERT_TRUE(movie && movie->hasSound());
    EXPECT_NEAR(double(movie->durationMs()), 1500.0, 70.0);
    for (int picture : {2, 7, 12}) {
        const plat::RGB seen = At(*movie, picture * 100 + 50, 150, 126);
        const plat::RGB want = exporttest::MovieColour(picture);
        EXPECT_NEAR(seen.r, want.r, 30) << picture;
        EXPECT_NEAR(seen.g, want.g, 30) << picture;
    }
    std::vector<int16_t> heard;
    ASSERT_EQ(movie->readSound(44100, 1, 44100 * 2, &heard), 0);
    EXPECT_GT(exporttest::MeanLevel(heard, 200, 1300), 3000.0);
}

TEST_F(PageMovie, ItsTextIsSpokenIntoItAndLengthensIt) {
    AddText();
    auto owned = std::make_unique<exporttest::ToneSpeech>(6000);
    exporttest::ToneSpeech* speech = owned.get();
    SetSpeechHandler(std::move(owned));
    const fileSpec out(Path("spoken.mov").c_str(), fileEncodingPOSIX);
    RememberDestination(out);
    ASSERT_EQ(ExportPageAsMovie(*page, out, 0, 0).status, 0);
    EXPECT_EQ(speech->said, std::vector<std::string>{"hello "});
    auto movie = Open(out.path());
    ASSERT_TRUE(movie && movie->hasSound());
    // Longer than a still page's five seconds: as long as the speech.
    EXPECT_NEAR(double(movie->durationMs()), 6000.0, 70.0);
    std::vector<int16_t> heard;
    ASSERT_EQ(movie->readSound(44100, 1, 44100 * 7, &heard), 0);
    EXPECT_GT(exporttest::MeanLevel(heard, 5500, 5900), 3000.0);
    SetSpeechHandler(nullptr);
}

TEST_F(PageMovie, AFailureLeavesNoFile) {
    // A destination that is a folder cannot be written; what was written
    // of a movie before a failure goes.
    const std::string folder = Path("folder.mov");
    fs::create_directory(folder);
    const PageMovieResult r =
        ExportPageAsMovie(*data, fileSpec(folder.c_str(), fileEncodingPOSIX), 0, 0);
    EXPECT_EQ(r.status, -36);
    EXPECT_STREQ(r.text, "CantExportObject_DiskSpaceRequired");
    EXPECT_EQ(ExportPageAsMovie(*data, fileSpec(), 0, 0).text,
              std::string("CantExportPageAsMovie"));
}

// The progress the child sees: stages 0, then 1 rising to the whole, then
// 2, under the watch cursor; a cancel on the frames or at 100 % after
// writing leaves no file.
struct ProgressScript {
    int cancelAtCall = -1; // the stage-1 call that answers "cancel"
    std::vector<std::pair<int16_t, int32_t>> calls;
    static ProgressScript* current;
    bool watchShown = true; // the watch was the cursor at every call
    static int16_t Call(int16_t stage, int32_t fraction) {
        current->calls.emplace_back(stage, fraction);
        current->watchShown &= dcGetCursor() == dcCursorNumber(dcCursorWatch);
        if (stage != 1) return 0;
        const int ones = int(std::count_if(current->calls.begin(), current->calls.end(),
                                           [](const auto& c) { return c.first == 1; }));
        return ones - 1 == current->cancelAtCall ? 1 : 0;
    }
};
ProgressScript* ProgressScript::current = nullptr;

TEST_F(PageMovie, ProgressIsShownAndACancelLeavesNoFile) {
    const struct {
        const char* name;
        int cancelAt;
        int32_t status;
    } cases[] = {{"to the end", -1, 0}, {"on the frames", 0, -128}, {"at 100 %", 1, -128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressScript script{c.cancelAt, {}};
        dcSetCursor(dcCursorNumber(dcCursorIBeam), nullptr, nullptr, kCMContentRegion);
        ProgressScript::current = &script;
        const MovieExportProgress previous = SetMovieExportProgress(&ProgressScript::Call);
        const fileSpec out(Path("progress.mov").c_str(), fileEncodingPOSIX);
        RememberDestination(out);
        const PageMovieResult r = ExportPageAsMovie(*data, out, 0, 0);
        SetMovieExportProgress(previous);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.text, nullptr);
        EXPECT_EQ(fs::exists(out.path()), c.status == 0);
        // The watch while it was written, the arrow after, also on a cancel.
        EXPECT_TRUE(script.watchShown);
        EXPECT_EQ(dcGetCursor(), dcCursorNumber(dcCursorArrow));
        ASSERT_GE(script.calls.size(), 3u);
        EXPECT_EQ(script.calls.front().first, 0);
        EXPECT_EQ(script.calls.back().first, 2);
        if (c.status == 0) {
            EXPECT_EQ(script.calls[script.calls.size() - 2].second, 0x10000);
        }
        for (size_t i = 2; i + 1 < script.calls.size(); ++i)
            EXPECT_GE(script.calls[i].second, script.calls[i - 1].second);
    }
}

// The quiet writer for publishing: no progress, the spoken text in it, an
// H.264 QuickTime movie at the canvas's size whatever was exported before.
TEST_F(PageMovie, TheQuietWriterShowsNothingAndWritesH264) {
    AddText();
    SetSpeechHandler(std::make_unique<exporttest::ToneSpeech>(6000));
    ProgressScript script;
    ProgressScript::current = &script;
    const MovieExportProgress previous = SetMovieExportProgress(&ProgressScript::Call);
    const fileSpec out(Path("quiet.mov").c_str(), fileEncodingPOSIX);
    EXPECT_EQ(WritePageMovie(*page, out, 0), 0);
    SetMovieExportProgress(previous);
    SetSpeechHandler(nullptr);
    EXPECT_TRUE(script.calls.empty());
    auto movie = Open(out.path());
    ASSERT_TRUE(movie && movie->hasSound());
    EXPECT_EQ(movie->width(), 600);
    EXPECT_EQ(movie->height(), 452);
    EXPECT_NEAR(double(movie->durationMs()), 6000.0, 70.0);
    EXPECT_TRUE(Near(At(*movie, 2500, 400, 300), 0x2050E0));
    std::string probe;
    const std::string command = "ffprobe -v error -show_entries stream=codec_name:format=format_name"
                                " -of default=nw=1 '" + std::string(out.path()) + "' 2>&1";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) probe += buffer;
        pclose(pipe);
    }
    EXPECT_NE(probe.find("codec_name=h264"), std::string::npos) << probe;
    EXPECT_NE(probe.find("format_name=mov"), std::string::npos) << probe;
}

TEST_F(PageMovie, TheQuietWriterAnswersItsFailures) {
    const std::string folder = Path("taken.mov");
    fs::create_directory(folder);
    const struct {
        const char* name;
        std::string path;
        int32_t status;
    } cases[] = {
        {"no destination", "", kMovieBadArguments},
        {"a folder that is not there", Path("gone/page.mov"), kMovieBadArguments},
        {"a folder in the way", folder, -36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fileSpec out = c.path.empty() ? fileSpec() : fileSpec(c.path.c_str(), fileEncodingPOSIX);
        EXPECT_EQ(WritePageMovie(*page, out, 0), c.status);
    }
    EXPECT_FALSE(fs::exists(Path("gone")));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
}

} // namespace
