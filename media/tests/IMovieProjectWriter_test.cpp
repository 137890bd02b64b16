// The video-editor export over a recording framework: the panel's
// standard and kind of project, the clips the send job makes and hands
// over, a drop-box folder built privately and copied in, a location that
// appears meanwhile, a full disk told with its size, the exporter state,
// the refused names and formats.
#include "media/IMovieProjectWriter.h"
#include "media/tests/MediaHostFixture.h"

#include "documents/files/FileMediaServices.h"
#include "media/export/ExportProgress.h"

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

namespace {

// The framework as a recorder: what it was given, and the failures a case
// injects. Its flush writes a project folder with one file in it.
struct FakeFramework : IMovieExportFramework {
    struct Track {
        std::string movie, name;
        double rate;
        std::uintmax_t size;
    };
    iMovieExporterRef New() override {
        ++made;
        return noExporter ? nullptr : reinterpret_cast<iMovieExporterRef>(&made);
    }
    int32_t Dispose(iMovieExporterRef exporter) override {
        if (exporter) ++disposed;
        return exporter ? 0 : -50;
    }
    int32_t GetDefaultVideoStandardID() override { return 1; }
    DVStreamDescription GetDefaultDVStreamDescription() override { return {44100.0, 0}; }
    int32_t SetProgressObserver(iMovieExporterRef, const IMovieProgressObserver* o) override {
        observer = o;
        return 0;
    }
    int32_t SetDestination(iMovieExporterRef, const std::string& project, int32_t* standard,
                           uint32_t mode, bool bundle) override {
        destination = project;
        this->standard = *standard;
        this->mode = mode;
        this->bundle = bundle;
        return 0;
    }
    int32_t AddTrackFromQTMovie(iMovieExporterRef, const std::string& movie,
                                const std::string& name,
                                const DVStreamDescription& description) override {
        std::error_code ec;
        tracks.push_back({movie, name, description.audioSampleRate, fs::file_size(movie, ec)});
        if (whileWriting) whileWriting();
        return 0;
    }
    int32_t Flush(iMovieExporterRef, bool, bool, bool) override {
        if (flushStatus != 0) return flushStatus;
        fs::create_directories(destination);
        std::ofstream(fs::path(destination) / "project.mlt") << "clips";
        return 0;
    }
    double GetEstimatedByteSize(iMovieExporterRef) override { return estimated; }
    std::string GetTemporaryDirectory() override {
        fs::create_directories(temporary);
        return temporary.string();
    }

    fs::path temporary;
    int made = 0, disposed = 0;
    bool noExporter = false;
    const IMovieProgressObserver* observer = nullptr;
    std::string destination;
    int32_t standard = 0;
    uint32_t mode = 0;
    bool bundle = false;
    std::vector<Track> tracks;
    std::function<void()> whileWriting;
    int32_t flushStatus = 0;
    double estimated = 0;
};

// The easel is the current module.
struct EaselMedia : RFileMediaServices {
    bool IsEaselCurrent() override { return true; }
};

class VideoEditor : public MediaHost {
  protected:
    void SetUp() override {
        MediaHost::SetUp();
        framework.temporary = folder / "framework-temp";
        saved = GetExporterSeams();
        GetExporterSeams().videoEditor = &framework;
        GetExporterSeams().exportProgress = &Progress;
        previousMedia = SetFileMediaServices(&easel);
        progressCalls.clear();
        progressDone.clear();
        movieDialogs = 0;
        previousMovieDialog = SetMovieExportProgress(&MovieDialog);
    }
    void TearDown() override {
        SetMovieExportProgress(previousMovieDialog);
        SetFileMediaServices(previousMedia);
        GetExporterSeams() = saved;
        MediaHost::TearDown();
    }
    static bool Progress(void*, int32_t, const char*, const char*, int32_t notification,
                         int32_t doneBy, int16_t*) {
        progressCalls.push_back(notification);
        if (notification == 1) progressDone.push_back(doneBy);
        return false;
    }
    // The movie export's own dialog: opened only when no other bar is up.
    static int16_t MovieDialog(int16_t stage, int32_t) {
        movieDialogs += stage == 0;
        return 0;
    }
    std::vector<std::string> FilesIn(const fs::path& where) const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(where, ec))
            names.push_back(e.path().filename().string());
        return names;
    }
    // The panels' scripts in order (a panel that comes again takes the
    // next).
    int32_t Send(std::vector<plat::NavStep> steps, std::vector<plat::NavStep> again = {}) {
        nav->push(std::move(steps));
        if (!again.empty()) nav->push(std::move(again));
        fileSpec destination = page->GetPageData()->GetFile();
        return host.ExportToIMovie(&destination);
    }

    FakeFramework framework;
    EaselMedia easel;
    RFileMediaServices* previousMedia = nullptr;
    ExporterSeams saved;
    static inline std::vector<int32_t> progressCalls;
    static inline std::vector<int32_t> progressDone; // 16.16
    static inline int movieDialogs = 0;
    MovieExportProgress previousMovieDialog = nullptr;
};

// "Sun" on PAL: the page goes as one movie clip named after the project,
// the request's standard and the framework's sound rate with it; the
// clip's movie reports into the video editor's one bar, inside its first
// tenth, with the modal state told around it; the bar is closed at the
// end and the clip is gone.
TEST_F(VideoEditor, ThePageGoesAsAClipWithThePanelsStandard) {
    ASSERT_EQ(Send({plat::NavStep::goTo(folder.string()),
                    plat::NavStep::mouseDown({5, 5}, int16_t(kFirstControl + kEditorStandard2)),
                    plat::NavStep::accept("Sun")}),
              0);
    const plat::NavRecord& shown = *nav->records().back();
    EXPECT_EQ(shown.controlLists, std::vector<int16_t>{kVideoEditorPanelItems});
    EXPECT_FALSE(Control(kEditorOpenWhenDone).enabled) << "no video editor here";
    EXPECT_EQ(Control(kEditorStandard2).value, 1);
    EXPECT_EQ(framework.destination, (folder / "Sun").string());
    EXPECT_EQ(framework.standard, 2);
    EXPECT_EQ(framework.mode, kIMovieNewProjectOnly);
    EXPECT_FALSE(framework.bundle);
    ASSERT_EQ(framework.tracks.size(), 1u);
    EXPECT_EQ(framework.tracks[0].name, "Sun");
    EXPECT_EQ(fs::path(framework.tracks[0].movie).extension(), ".mov");
    EXPECT_GT(framework.tracks[0].size, 1000u);
    EXPECT_DOUBLE_EQ(framework.tracks[0].rate, 44100.0);
    EXPECT_TRUE(fs::exists(folder / "Sun/project.mlt"));
    EXPECT_TRUE(FilesIn(framework.temporary).empty()) << "the clips are removed";
    EXPECT_EQ(framework.made, framework.disposed);
    EXPECT_EQ(movieDialogs, 0) << "no dialog of the movie's own";
    ASSERT_FALSE(progressCalls.empty());
    EXPECT_EQ(progressCalls.front(), 0);
    EXPECT_EQ(std::count(progressCalls.begin(), progressCalls.end(), 0), 1) << "one bar";
    EXPECT_EQ(progressCalls.back(), 4);
    ASSERT_FALSE(progressDone.empty()) << "the clip's movie moved the bar";
    for (const int32_t done : progressDone) {
        EXPECT_GE(done, 0);
        EXPECT_LE(done, 0x10000 / 10 + 1);
    }
    EXPECT_EQ(ExportProgress::Current(), nullptr);
    EXPECT_EQ(zone.told, (std::vector<std::pair<uint32_t, int16_t>>{{5578, 1}, {5573, 0}}));
    EXPECT_EQ(GetIMovieExporterState(), 2);
    // The kind remembers the standard for the next panel.
    EXPECT_EQ(OpenDialogStuff::ForKind(14)->formatChoice, 2);
}

TEST_F(VideoEditor, TheProjectBundleTakesItsExtension) {
    ASSERT_EQ(Send({plat::NavStep::goTo(folder.string()),
                    plat::NavStep::mouseDown({5, 5}, int16_t(kFirstControl + kEditorProjectBundle)),
                    plat::NavStep::accept("Sun")}),
              0);
    EXPECT_EQ(framework.destination, (folder / "Sun.iMovieProject").string());
    EXPECT_TRUE(framework.bundle);
    ASSERT_EQ(framework.tracks.size(), 1u);
    EXPECT_EQ(framework.tracks[0].name, "Sun");
}

// The names the panel cannot take: too long, or a project already there
// (told, and the panel comes again).
TEST_F(VideoEditor, ALongNameOrATakenOneIsRefused) {
    EXPECT_EQ(Send({plat::NavStep::goTo(folder.string()), plat::NavStep::accept(std::string(246, 's'))}),
              kVideoEditorNameTooLong);
    EXPECT_TRUE(framework.tracks.empty());

    fs::create_directories(folder / "Taken");
    const size_t panels = nav->records().size();
    EXPECT_EQ(Send({plat::NavStep::goTo(folder.string()), plat::NavStep::accept("Taken")},
                   {plat::NavStep::goTo(folder.string()), plat::NavStep::accept("Fresh")}),
              0);
    EXPECT_EQ(nav->records().size(), panels + 2);
    EXPECT_EQ(Shown("RDlgWarnings", "NameAlreadyUsed").size(), 1u);
    EXPECT_EQ(framework.destination, (folder / "Fresh").string());

    // Cancelled: nothing sent.
    framework.destination.clear();
    EXPECT_EQ(Send({plat::NavStep::cancel()}), 0);
    EXPECT_TRUE(framework.destination.empty());
}

TEST_F(VideoEditor, WithoutTheFrameworkTheVideoEditorIsNotThere) {
    GetExporterSeams().videoEditor = nullptr;
    const size_t panels = nav->records().size();
    EXPECT_EQ(Send({plat::NavStep::accept("Sun")}), kVideoEditorMissing);
    EXPECT_EQ(nav->records().size(), panels);
}

// A folder the child may put things in but not look into: the project is
// built in a private folder and copied in.
TEST_F(VideoEditor, ADropBoxGetsAProjectBuiltPrivately) {
    const fs::path box = folder / "box";
    fs::create_directories(box);
    ASSERT_EQ(::chmod(box.c_str(), 0300), 0);
    EXPECT_EQ(Send({plat::NavStep::goTo(folder.string()), plat::NavStep::accept("box/Sun")}), 0)
        << "the slash is refused";
    // The scripted panel chooses the box itself.
    EXPECT_EQ(Send({plat::NavStep::goTo(box.string()), plat::NavStep::accept("Sun")}), 0);
    ::chmod(box.c_str(), 0700);
    EXPECT_NE(framework.destination, (box / "Sun").string());
    EXPECT_EQ(fs::path(framework.destination).filename(), "Sun");
    EXPECT_TRUE(fs::exists(box / "Sun/project.mlt"));
    EXPECT_FALSE(fs::exists(framework.destination)) << "the private copy goes";
}

TEST_F(VideoEditor, ALocationThatAppearsMeanwhileIsAnswered) {
    framework.whileWriting = [&] { fs::create_directories(folder / "Sun"); };
    EXPECT_EQ(Send({plat::NavStep::goTo(folder.string()), plat::NavStep::accept("Sun")}),
              kVideoEditorChangedOutside);
    EXPECT_FALSE(fs::exists(folder / "Sun/project.mlt"));
    // The framework's own "it exists" is the same answer.
    fs::remove_all(folder / "Sun");
    framework.whileWriting = nullptr;
    framework.flushStatus = kIMovieBundleExists;
    EXPECT_EQ(Send({plat::NavStep::goTo(folder.string()), plat::NavStep::accept("Sun")}),
              kVideoEditorChangedOutside);
}

// A flush that fails is taken for a full disk: the child hears how many
// MB are wanted, and the export counts as done; a cancel is not told.
TEST_F(VideoEditor, AFullDiskIsToldWithTheSizeInMegabytes) {
    framework.flushStatus = -34;
    framework.estimated = 5.5 * 1024 * 1024;
    EXPECT_EQ(Send({plat::NavStep::goTo(folder.string()), plat::NavStep::accept("Sun")}), 0);
    const auto told = Shown("FileStrings", "CantExportObjectAsIMovie_DiskSpaceRequired");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("6 MB"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("Sun"), std::string::npos) << told[0];

    alerts.shown.clear();
    framework.flushStatus = kIMovieCancelled;
    EXPECT_EQ(Send({plat::NavStep::goTo(folder.string()), plat::NavStep::accept("Sun")}),
              kIMovieCancelled);
    EXPECT_TRUE(alerts.shown.empty());
}

// The writer's own statuses and the exporter state it leaves.
TEST_F(VideoEditor, TheWritersStatusesAndState) {
    RExporter exporter;
    IMovieProjectWriter writer(framework, exporter);
    IMovieRequest request;
    framework.noExporter = true;
    EXPECT_EQ(writer.Export((folder / "A").string(), nullptr, request), kIMovieNoExporter);
    framework.noExporter = false;

    // The standard the framework reports keeps its state and its name for
    // every clip, and its failures are not taken for a full disk.
    request.standard = 100;
    framework.flushStatus = -34;
    EXPECT_EQ(writer.Export((folder / "B").string(), nullptr, request), -34);
    EXPECT_EQ(GetIMovieExporterState(), 102);
    ASSERT_EQ(framework.tracks.size(), 1u);
    EXPECT_EQ(framework.tracks[0].name, "B");
    EXPECT_EQ(framework.disposed, 1) << "only an exporter that was made";
}

// The send job: "JPGF" a JPEG picture, anything but that and 0 refused
// without a file; an empty clip is no movie.
TEST_F(VideoEditor, TheSendJobsFormats) {
    RExporter exporter;
    const fs::path out = folder / "clips";
    fs::create_directories(out);
    {
        SendJob job(exporter, "Mail", fourCC("PDFx"), 0, out.string());
        EXPECT_EQ(job.Run(), kSendJobNoFormat);
        EXPECT_FALSE(job.HasClips());
        EXPECT_TRUE(FilesIn(out).empty());
    }
    {
        SendJob job(exporter, "Mail", fourCC("JPGF"), 0, out.string());
        EXPECT_EQ(job.Run(), 0);
        ASSERT_TRUE(job.HasClips());
        EXPECT_EQ(fs::path(job.Clips()[0].Path()), out / "Mail.jpeg");
        std::ifstream in(job.Clips()[0].Path(), std::ios::binary);
        EXPECT_EQ(in.get(), 0xFF);
        EXPECT_EQ(in.get(), 0xD8);
        // A second job of the name takes another file.
        SendJob second(exporter, "Mail", fourCC("JPGF"), 0, out.string());
        EXPECT_EQ(second.Run(), 0);
        ASSERT_TRUE(second.HasClips());
        EXPECT_NE(second.Clips()[0].Path(), job.Clips()[0].Path());
    }
    EXPECT_TRUE(FilesIn(out).empty()) << "the clips go with their jobs";

    std::ofstream(out / "empty.mov").close();
    SendClip empty((out / "empty.mov").string());
    EXPECT_EQ(empty.GetName(), "empty");
    try {
        empty.GetMovie();
        ADD_FAILURE() << "an empty clip opened";
    } catch (int32_t status) {
        EXPECT_EQ(status, kSendClipEmpty);
    }
}

} // namespace
