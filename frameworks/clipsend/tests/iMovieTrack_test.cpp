// Clips: DV stream files read for their standard, frames and duration,
// copied into a clip folder under unique names with their progress
// reports; file-name rules; provided clips.

#include "frameworks/clipsend/iMovieTrack.h"

#include "frameworks/clipsend/iMovieProject.h"

#include "frameworks/clipsend/tests/ClipsendTestSupport.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/movie/DVStream.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using clipsend_test::FakeTrack;
using clipsend_test::statusOf;

// A DV stream of `frames` pictures of one colour.
void writeDV(const std::string& path, plat::DVStandard standard, int frames) {
    // The ASSERT macros return from this helper alone and need it to return void. After a failure
    // the calling test is marked as failed but carries on.
    std::unique_ptr<plat::DVStreamWriter> writer;
    ASSERT_EQ(plat::DVStreamWriter::create(path, standard, 48000, &writer), plat::kStatusOK);
    // The same 720 by 480 picture serves for PAL too. The standard of the stream comes from
    // create(), and the clip tests read it back from the file.
    auto picture = plat::Surface::create(720, 480, 32);
    ASSERT_EQ(writer->addFrame(*picture, frames), plat::kStatusOK);
    ASSERT_EQ(writer->finish(), plat::kStatusOK);
}

struct Report {
    int process;
    std::string name;
    int notification;
    double progress;
};

// Keeps every report in order and can answer back in two ways: with a starting state when it is
// asked for one, and with a request to cancel from a chosen report on.
class RecordingObserver : public iMovieExportProgressObserver {
  public:
    bool shouldCancelProcess(int process, const std::string& name, const std::string& description, int notification,
                             double progress, int* state) override {
        reports.push_back({process, name, notification, progress});
        descriptions.push_back(description);
        // `state` may be null, and it is answered only for the query; other notifications leave it
        // alone.
        if (state && notification == iMovieExportNotificationQueryState) *state = stateAnswer;
        // The report was stored first, so `cancelAt` is its zero-based index: with 3, the fourth
        // call makes the size 4 and is the first to answer true, as is every later one. A negative
        // value never cancels.
        return cancelAt >= 0 && int(reports.size()) > cancelAt;
    }
    std::vector<Report> reports;
    std::vector<std::string> descriptions;
    int stateAnswer = 0;
    int cancelAt = -1;
};

// Writes a DV stream of the given standard for each asked clip.
class DVProvider : public iMovieTrackProviding {
  public:
    bool writeTrack(const std::string& name, int standard, const std::string& path) override {
        // Recorded before the outcome is decided, so failed requests are listed too. Only the last
        // part of the path is kept, which leaves the changing name of the temporary folder out of
        // the expected texts.
        asked.push_back(name + " " + std::to_string(standard) + " " + std::filesystem::path(path).filename().string());
        if (!succeed) return false;
        // The stream is always NTSC with 12 pictures, whatever standard was asked for; the tests
        // check the request through `asked`.
        writeDV(path, plat::DVStandard::NTSC, 12);
        return true;
    }
    // Far longer than 12 pictures last, so a test can tell that the duration came from the
    // provider and not from the file.
    double duration() override { return 7.0; }
    std::vector<std::string> asked;
    bool succeed = true;
};

class Clips : public ::testing::Test {
  protected:
    void SetUp() override {
        // Copies go into "Media" while the sources lie beside it, so a first copy can keep its
        // source's name.
        std::filesystem::create_directories(folder / "Media");
        writeDV(path("pal.dv"), plat::DVStandard::PAL, 10);
        writeDV(path("ntsc.dv"), plat::DVStandard::NTSC, 10);
    }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    plat::testing::TempFolder folder;
};

TEST_F(Clips, ADVFileBecomesAClipOfItsStandard) {
    struct Case {
        const char* file;
        int standard;
    };
    for (const Case& k : {Case{"pal.dv", iMovieExportVideoStandardPAL}, Case{"ntsc.dv", iMovieExportVideoStandardNTSC}}) {
        auto track = iMovieTrack::trackWithContentsOfFile(path(k.file));
        EXPECT_EQ(track->videoStandardID(), k.standard) << k.file;
        EXPECT_TRUE(track->videoStandardIsReadOnly());
        EXPECT_EQ(track->frameCount(), 10u);
        // Ten pictures last 0.4 seconds in PAL and about 0.33 in NTSC; durations are cut down to
        // whole seconds, which leaves 0.
        EXPECT_EQ(track->duration(), 0.0) << "10 pictures last less than a whole second";
        EXPECT_EQ(track->filename(), k.file);
        EXPECT_EQ(track->trackName(), std::filesystem::path(k.file).stem().string());
        // A file fixes its clip's standard. Setting the same one again passes, and only a
        // different one is refused.
        EXPECT_EQ(statusOf([&] { track->setVideoStandardID(k.standard); }), noErr);
        EXPECT_EQ(statusOf([&] { track->setVideoStandardID(iMovieExportVideoStandardIPod); }),
                  iMovieExportErrVideoStandard);
    }
    EXPECT_EQ(iMovieTrack::trackWithContentsOfFile(path("pal.dv"), "Holiday")->trackName(), "Holiday");

    // A PAL clip cannot join a project whose file fixes NTSC.
    std::ofstream(path("ntsc.project"), std::ios::binary) << "ExternalVersion: 1.0\rVersion: 1.0\rVideoStandard: NTSC\r";
    auto project = iMovieProject::projectWithProjectFilePath(path("ntsc.project"));
    EXPECT_EQ(statusOf([&] { project->addTrack(iMovieTrack::trackWithContentsOfFile(path("pal.dv"))); }),
              iMovieExportErrVideoStandard);
    project->addTrack(iMovieTrack::trackWithContentsOfFile(path("ntsc.dv")));
    // Only the NTSC clip counts; the refused PAL clip was not kept.
    EXPECT_EQ(project->tracksCount(), 1u);
}

TEST_F(Clips, FrameSizesAndDurationsAsTheEstimateCountsThem) {
    struct Size {
        int width, height, standard;
    };
    // The sign of a size is ignored, so -720 by -576 is still PAL. Sizes with no standard of their
    // own, such as 640 by 480 or 1 by 1, come out as 1, NTSC.
    for (const Size& k : {Size{720, 480, 1}, Size{720, 576, 2}, Size{320, 240, 100}, Size{640, 480, 1},
                          Size{-720, -576, 2}, Size{1, 1, 1}})
        EXPECT_EQ(iMovieTrackFileParser::videoStandardForSize(k.width, k.height), k.standard)
            << k.width << "x" << k.height;
    struct Length {
        TimeValue units;
        TimeScale scale;
        double seconds;
    };
    // Units are divided by the scale and the rest is dropped: 3599 / 600 is 5.998 and gives 5, not
    // 6. A scale of 0 must give 0 and never reach the division.
    for (const Length& k : {Length{3599, 600, 5.0}, Length{3600, 600, 6.0}, Length{599, 600, 0.0}, Length{10, 0, 0.0}})
        EXPECT_EQ(iMovieTrackFileParser::wholeSeconds(k.units, k.scale), k.seconds) << k.units << "/" << k.scale;

    std::ofstream(path("letter.dv")) << "Dear grandma";
    // A file that is there but holds no DV stream and a file that is missing give different
    // errors.
    EXPECT_EQ(statusOf([&] { iMovieTrack::trackWithContentsOfFile(path("letter.dv")); }), kClipsendParamError);
    EXPECT_EQ(statusOf([&] { iMovieTrack::trackWithContentsOfFile(path("gone.dv")); }), -43);
}

TEST_F(Clips, LongOrNonRomanFileNamesBecomeTheDefaultName) {
    struct Case {
        std::string file;
        int standard;
        std::string kept;
    };
    // For standards 1 and 2 a name may have 31 characters, the extension included, and must fit
    // Mac OS Roman; otherwise the whole name is replaced. Characters are counted, not bytes, and
    // the accented name fits although it is longer in UTF-8. Standard 100 has neither limit.
    const Case cases[] = {
        {std::string(28, 'a') + ".dv", 1, std::string(28, 'a') + ".dv"}, // 31 characters
        {std::string(29, 'a') + ".dv", 1, "Clip.dv"},                     // 32 characters
        {"\xE7\x8C\xAB.dv", 2, "Clip.dv"},                                // outside Mac OS Roman
        {"Caf\xC3\xA9.dv", 1, "Caf\xC3\xA9.dv"},
        {std::string(29, 'a') + ".dv", 100, std::string(29, 'a') + ".dv"},
        {"\xE7\x8C\xAB.dv", 100, "\xE7\x8C\xAB.dv"},
    };
    for (const Case& k : cases) EXPECT_EQ(FakeTrack(k.file, 1, k.standard, true).filename(), k.kept) << k.file;
}

TEST_F(Clips, ACopyIsMadeUniqueAndReportsItsSteps) {
    auto observer = std::make_shared<RecordingObserver>();
    auto first = iMovieTrack::trackWithContentsOfFile(path("ntsc.dv"));
    first->setProgressObserver(observer);
    ASSERT_TRUE(first->writeToFileMakingUnique(path("Media/ntsc.dv")));
    std::vector<int> notifications;
    std::vector<double> progress;
    for (const Report& r : observer->reports) {
        EXPECT_EQ(r.process, iMovieExportProcessTrack);
        EXPECT_EQ(r.name, "ntsc");
        notifications.push_back(r.notification);
        progress.push_back(r.progress);
    }
    // The first report is the query for the observer's state, which has to come before any step
    // because its answer sets where the progress starts.
    EXPECT_EQ(notifications, (std::vector<int>{5, 0, 1, 1, 1, 2}));
    // The answer was 0, so the three steps divide the full range into thirds.
    EXPECT_EQ(progress, (std::vector<double>{0.0, 0.0, 0.0, 1.0 / 3, 2.0 / 3, 1.0}));
    EXPECT_EQ(observer->descriptions.at(1), "Making the clip ntsc");

    // The same name again: the second copy takes a number; the observer
    // already shows 40 %, so the steps start there.
    observer->reports.clear();
    observer->stateAnswer = 40;
    auto second = iMovieTrack::trackWithContentsOfFile(path("ntsc.dv"));
    second->setProgressObserver(observer);
    ASSERT_TRUE(second->writeToFileMakingUnique(path("Media/ntsc.dv")));
    EXPECT_EQ(second->filename(), "ntsc 1.dv");
    EXPECT_TRUE(std::filesystem::exists(folder / "Media" / "ntsc 1.dv"));
    EXPECT_EQ(std::filesystem::file_size(folder / "Media" / "ntsc 1.dv"), std::filesystem::file_size(path("ntsc.dv")));
    ASSERT_EQ(observer->reports.size(), 6u);
    // The query itself still reports 0. The answer 40 then moves the start to 0.4, and the three
    // steps share the remaining 0.6: 0.4, 0.6, 0.8, 1.0. The scaled values are subject to
    // rounding, hence the small tolerance.
    const double expected[] = {0.0, 0.4, 0.4, 0.6, 0.8, 1.0};
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(observer->reports[i].progress, expected[i], 1e-9) << i;
}

TEST_F(Clips, TheObserverStopsACopyAndAFailedCopyAnswersFalse) {
    auto observer = std::make_shared<RecordingObserver>();
    observer->cancelAt = 3; // the fourth report: after the unique name, before the copy
    auto track = iMovieTrack::trackWithContentsOfFile(path("pal.dv"));
    track->setProgressObserver(observer);
    // Canceling surfaces as an error status, whereas a copy that fails answers false, so a caller
    // has to handle both.
    EXPECT_EQ(statusOf([&] { track->writeToFileMakingUnique(path("Media/pal.dv")); }), iMovieExportErrCanceled);
    EXPECT_FALSE(std::filesystem::exists(folder / "Media" / "pal.dv"));

    // A clip folder that cannot be written to.
    auto unwritable = iMovieTrack::trackWithContentsOfFile(path("pal.dv"));
    EXPECT_FALSE(unwritable->writeToFileMakingUnique(path("Missing/pal.dv")));
}

TEST_F(Clips, AProvidedClipIsWrittenByItsProvider) {
    auto provider = std::make_shared<DVProvider>();
    auto track = iMovieTrack::trackWithName("Bouncing Ball", "Clip 01", provider);
    EXPECT_EQ(track->filename(), "Clip 01.dv");
    EXPECT_EQ(track->trackName(), "Bouncing Ball");
    EXPECT_FALSE(track->videoStandardIsReadOnly());
    EXPECT_EQ(track->frameCount(), 0u) << "nothing written yet";
    EXPECT_EQ(track->duration(), 7.0);
    // Has to come before the write, because the provider is told the standard; it shows up as the
    // 1 in the recorded requests.
    track->setVideoStandardID(iMovieExportVideoStandardNTSC);
    ASSERT_TRUE(track->writeToFileMakingUnique(path("Media/Clip 01.dv")));
    // The count was 0 until the provider had written the file; now it is that of the new stream.
    EXPECT_EQ(track->frameCount(), 12u);
    // A name that ends in a number counts on from it.
    ASSERT_TRUE(track->writeToFileMakingUnique(path("Media/Clip 01.dv")));
    EXPECT_EQ(provider->asked, (std::vector<std::string>{"Bouncing Ball 1 Clip 01.dv", "Bouncing Ball 1 Clip 2.dv"}));
    EXPECT_EQ(track->filename(), "Clip 2.dv");

    // For the pocket standard the file is named after the clip, without an
    // extension, and a second one of the same name replaces the first.
    auto pocket = iMovieTrack::trackWithName("Ball", "Clip 02", provider);
    pocket->setVideoStandardID(iMovieExportVideoStandardIPod);
    EXPECT_EQ(pocket->filename(), "Ball.dv");
    provider->asked.clear();
    ASSERT_TRUE(pocket->writeToFileMakingUnique(path("Media/Ball.dv")));
    ASSERT_TRUE(pocket->writeToFileMakingUnique(path("Media/Ball.dv")));
    EXPECT_EQ(provider->asked, (std::vector<std::string>{"Ball 100 Ball", "Ball 100 Ball"}));
    // Writing changes the answer: before it the name was "Ball.dv", and afterwards it is that of
    // the file on disk.
    EXPECT_EQ(pocket->filename(), "Ball");

    // The provider is shared by all three clips, so this has to stay after the writes that are
    // meant to succeed.
    provider->succeed = false;
    auto failing = iMovieTrack::trackWithName("Oops", "Clip 03", provider);
    EXPECT_FALSE(failing->writeToFileMakingUnique(path("Media/Clip 03.dv")));
    EXPECT_EQ(failing->frameCount(), 0u);
}

} // namespace
