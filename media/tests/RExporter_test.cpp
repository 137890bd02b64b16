// The export job: the slide show's panel (movie or project folder), the
// project folder written into a new or an existing folder or refused over
// a file in its way, a destination changed by someone else, movies made
// beside the old file, the failure codes and the mail's own text.
#include "media/RExporter.h"
#include "media/tests/MediaHostFixture.h"

#include "documents/pictures/PictureFiles.h"
#include "slideshow/document/RDocument.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

int32_t Code(const char (&c)[5]) {
    return int32_t(fourCC(c));
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// A slide show of two pictures in the builder.
class Exporter : public MediaHost {
  protected:
    void SetUp() override {
        MediaHost::SetUp();
        fs::create_directories(folder / "pictures");
        std::ofstream(folder / "pictures/sun.dbx") << "sun";
        std::ofstream(folder / "pictures/sea.dbx") << "sea";
        const fs::path file = folder / "pictures/Trip.dbp";
        show = std::make_unique<RDocument>(fileSpec(file.c_str(), fileEncodingPOSIX), true);
        show->SetNewProjectItems();
        ASSERT_EQ(show->AddSlidePage(Spec("pictures/sun.dbx"), 1, SlideSettings{}), 0);
        ASSERT_EQ(show->AddSlidePage(Spec("pictures/sea.dbx"), 2, SlideSettings{}), 0);
        ASSERT_EQ(show->SaveToFile(show->GetFile(), false), 0);
        saved = GetExporterSeams();
        GetExporterSeams().currentShow = [this] { return show.get(); };
    }
    void TearDown() override {
        GetExporterSeams() = saved;
        show.reset();
        MediaHost::TearDown();
    }
    fileSpec Spec(const std::string& relative) const {
        const fs::path p = folder / relative;
        return fileSpec(p.c_str(), fileEncodingPOSIX);
    }
    // The slide show's panel of kind 13 accepted with the name, on the
    // popup's entry.
    bool ChooseShow(uint32_t entry, const std::string& name, fileSpec* path,
                    ExportRequest* request) {
        *path = show->GetFile();
        return Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::popup(entry),
                       plat::NavStep::accept(name)},
                      path, request, 13);
    }
    std::vector<std::string> Shown(const char* key) const {
        return MediaHost::Shown("FileStrings", key);
    }

    std::unique_ptr<RDocument> show;
    ExporterSeams saved;
};

TEST_F(Exporter, TheSlideShowPanelOffersTheMovieAndTheProjectFolder) {
    fileSpec path;
    ExportRequest request;
    // A new user's panel starts on the project folder, its boxes dimmed.
    ASSERT_TRUE(ChooseShow(1, "Trip", &path, &request));
    const plat::NavRecord& first = *nav->records().back();
    EXPECT_EQ(first.controlLists, std::vector<int16_t>{kSlideShowPanelItems});
    EXPECT_EQ(first.options.popupItems.size(), 2u);
    EXPECT_EQ(first.options.popupChoice, 1u);
    EXPECT_EQ(first.options.saveFileName, "Trip");
    EXPECT_EQ(request.format, ProjectExportFormat());
    EXPECT_EQ(fs::path(path.path()), folder / "Trip");
    EXPECT_FALSE(Control(kExportOptionBox).enabled);
    EXPECT_FALSE(Control(kExportSmallBox).enabled);

    // The movie: both boxes can be used, the name ends in ".mov", and the
    // kind's next panel starts there with the boxes as they were.
    path = show->GetFile();
    ASSERT_TRUE(Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::popup(0),
                        Press(kExportOptionBox), Press(kExportSmallBox),
                        plat::NavStep::accept("Trip")},
                       &path, &request, 13));
    EXPECT_EQ(request.format, kFormatSlideShowMovie);
    EXPECT_EQ(request.option, 1);
    EXPECT_EQ(request.small, 1);
    EXPECT_EQ(fs::path(path.path()), folder / "Trip.mov");
    path = show->GetFile();
    ASSERT_TRUE(Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::accept("Trip.mov")},
                       &path, &request, 13));
    EXPECT_EQ(nav->records().back()->options.popupChoice, 0u);
    EXPECT_EQ(request.small, 1);
    // Kind 18 is mode 12, which remembers on its own.
    ASSERT_TRUE(Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::accept("Trip")}, &path,
                       &request, 18));
    EXPECT_EQ(nav->records().back()->options.popupChoice, 1u);
}

TEST_F(Exporter, ANameWithASlashIsRefusedInEitherPanel) {
    for (int16_t kind : {int16_t(17), int16_t(13)}) {
        SCOPED_TRACE(kind);
        alerts.shown.clear();
        fileSpec path = show->GetFile();
        ExportRequest request;
        EXPECT_FALSE(Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::accept("a/b")},
                            &path, &request, kind));
        EXPECT_EQ(Shown("CantExportFile").size(), 1u);
    }
}

TEST_F(Exporter, TheProjectFolderHoldsTheShowAndItsPicturesAndOpensAgain) {
    fileSpec path;
    ExportRequest request;
    ASSERT_TRUE(ChooseShow(1, "Holiday", &path, &request));
    EXPECT_EQ(host.Export(path, request, 0), 0);
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_TRUE(zone.fileErrors.empty());
    EXPECT_EQ(Read(folder / "Holiday/sun.dbx"), "sun");
    EXPECT_EQ(Read(folder / "Holiday/sea.dbx"), "sea");
    RDocument again(Spec("Holiday/Holiday.dbp"), false);
    ASSERT_EQ(again.LoadSlides(0), 0);
    ASSERT_EQ(again.Slides().size(), 2u);
    EXPECT_EQ(fs::path(again.Slides()[0].file.path()), folder / "Holiday/sun.dbx");
}

// A folder that was there when the panel chose it is written into; a
// file in its way is replaced only when the child says so.
TEST_F(Exporter, AnExistingFolderIsWrittenIntoAndAFileInTheWayIsAskedAbout) {
    fs::create_directories(folder / "Keep");
    std::ofstream(folder / "Keep/mine.txt") << "mine";
    fileSpec path;
    ExportRequest request;
    ASSERT_TRUE(ChooseShow(1, "Keep", &path, &request));
    EXPECT_EQ(host.Export(path, request, 0), 0);
    EXPECT_TRUE(alerts.shown.empty()) << "no question for a folder";
    EXPECT_TRUE(fs::exists(folder / "Keep/Keep.dbp"));
    EXPECT_EQ(Read(folder / "Keep/mine.txt"), "mine");

    const struct {
        int16_t answer;
        bool replaced;
    } cases[] = {{2, false}, {16, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        fs::remove_all(folder / "Taken");
        std::ofstream(folder / "Taken") << "a file";
        alerts.shown.clear();
        alerts.answer = c.answer;
        ASSERT_TRUE(ChooseShow(1, "Taken", &path, &request));
        EXPECT_EQ(host.Export(path, request, 0), 0);
        EXPECT_EQ(Shown("ReplaceToGO").size(), 1u);
        EXPECT_EQ(fs::is_directory(folder / "Taken"), c.replaced);
        if (c.replaced)
            EXPECT_TRUE(fs::exists(folder / "Taken/Taken.dbp"));
        else
            EXPECT_EQ(Read(folder / "Taken"), "a file");
    }
}

// Someone else made or changed the folder after the panel: the child
// hears it was not saved, the caller gets 10308 to ask again, and the
// folder, not the export's, stays.
TEST_F(Exporter, AFolderChangedMeanwhileIsNotWrittenAndIsAnsweredWith10308) {
    fileSpec path;
    ExportRequest request;
    ASSERT_TRUE(ChooseShow(1, "Theirs", &path, &request));
    fs::create_directories(folder / "Theirs");
    std::ofstream(folder / "Theirs/theirs.txt") << "theirs";
    EXPECT_EQ(host.Export(path, request, 0), kExportChangedOutside);
    EXPECT_EQ(zone.fileErrors, std::vector<int32_t>{Code("SvEr")});
    EXPECT_EQ(Read(folder / "Theirs/theirs.txt"), "theirs");
    EXPECT_FALSE(fs::exists(folder / "Theirs/Theirs.dbp"));
}

TEST_F(Exporter, ProjectAndPictureFailuresHaveTheirCodes) {
    const struct {
        int32_t status, picture;
    } cases[] = {
        {10302, Code("R_bs")}, {10313, Code("EPdf")}, {10103, Code("EPdf")},
        {-34, Code("EPdf")},   {10356, Code("FeNs")}, {10300, 10300},
        {kExportFailed, Code("EPnP")}, {-36, Code("SvEr")}, {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapPictureFailure(c.status), c.picture) << c.status;
    // An empty PDF is no picture: the disk-space text.
    EXPECT_EQ(MapPictureFailure(WritePdfFile(Spec("empty.pdf"), {})), Code("EPdf"));
}

// A movie is made beside the destination: a failed one leaves the old
// movie as it was and nothing beside it; a finished one takes its place
// and is opened unless the caller said not to.
TEST_F(Exporter, AMovieIsWrittenBesideTheOldOneAndOnlyReplacesItWhenDone) {
    std::ofstream(folder / "Trip.mov") << "old movie";
    int32_t writerStatus = 10313;
    std::vector<std::string> opened;
    GetExporterSeams().slideShowMovie = [&](RDocument& s, const fileSpec& file, int16_t option,
                                            int16_t small) {
        EXPECT_EQ(&s, show.get());
        EXPECT_EQ(option, 1);
        EXPECT_EQ(small, 0);
        EXPECT_NE(fs::path(file.path()), folder / "Trip.mov");
        EXPECT_EQ(fs::path(file.path()).parent_path(), folder);
        std::ofstream(file.path()) << "new movie";
        return writerStatus;
    };
    GetExporterSeams().openFile = [&](const std::string& path) {
        opened.push_back(path);
        return int32_t(0);
    };
    const auto run = [&](int16_t dontOpen) {
        fileSpec path = show->GetFile();
        ExportRequest request{kFormatSlideShowMovie, 1, 1, 0};
        EXPECT_TRUE(Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::accept("Trip")},
                           &path, &request, 18));
        return host.Export(path, request, dontOpen);
    };
    EXPECT_EQ(run(0), 0);
    EXPECT_EQ(Read(folder / "Trip.mov"), "old movie");
    EXPECT_TRUE(opened.empty());
    const auto entries = [&] {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(folder)) n += e.is_regular_file();
        return n;
    };
    EXPECT_EQ(entries(), 1u) << "nothing left beside it";

    writerStatus = 0;
    EXPECT_EQ(run(1), 0);
    EXPECT_EQ(Read(folder / "Trip.mov"), "new movie");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(run(0), 0);
    EXPECT_EQ(opened, std::vector<std::string>{(folder / "Trip.mov").string()});
    EXPECT_EQ(entries(), 1u);
}

// The program's own slide-show movie: a show whose pictures cannot be
// read tells the child, and neither a movie nor its work file is left.
TEST_F(Exporter, AFailingSlideShowMovieIsToldAndLeavesNothing) {
    GetExporterSeams().slideShowMovie = nullptr;
    fileSpec path = show->GetFile();
    ExportRequest request{kFormatSlideShowMovie, 0, 1, 0};
    ASSERT_TRUE(Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::accept("Trip")}, &path,
                       &request, 18));
    EXPECT_EQ(host.Export(path, request, 0), 0);
    EXPECT_EQ(alerts.shown.size(), 1u);
    EXPECT_FALSE(fs::exists(folder / "Trip.mov"));
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_NE(e.path().extension(), ".mov") << e.path();
}

// While the mail's picture is written, a failure shows the mail's text,
// once; the next failing export shows its own.
TEST_F(Exporter, AFailingMailedPictureShowsTheMailTextOnce) {
    const fileSpec nowhere = Spec("gone/Picture.jpg");
    RExporter exporter;
    SetMailExport(true);
    const int32_t failure = exporter.ExportPicture(nowhere, kPopupJPEG, 0);
    EXPECT_NE(failure, 0);
    EXPECT_EQ(Shown("CantMailObject_DiskSpaceRequired").size(), 1u);
    EXPECT_TRUE(zone.fileErrors.empty());
    EXPECT_FALSE(IsMailExport());
    EXPECT_EQ(exporter.ExportPicture(nowhere, kPopupJPEG, 0), failure);
    EXPECT_EQ(Shown("CantMailObject_DiskSpaceRequired").size(), 1u);
    EXPECT_EQ(zone.fileErrors, std::vector<int32_t>{failure});
}

// A writer that throws and a picture the system refuses to write (10300)
// are each told once, with the file's name; the old movie stays and no
// work file is left beside it.
TEST_F(Exporter, AThrowingWriterAndARefusedPictureAreToldOnce) {
    std::ofstream(folder / "Trip.mov") << "old movie";
    GetExporterSeams().slideShowMovie = [](RDocument&, const fileSpec& file, int16_t,
                                           int16_t) -> int32_t {
        std::ofstream(file.path()) << "half a movie";
        throw std::runtime_error("the writer broke");
    };
    fileSpec path = show->GetFile();
    ExportRequest request{kFormatSlideShowMovie, 0, 1, 0};
    ASSERT_TRUE(Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::accept("Trip")}, &path,
                       &request, 18));
    EXPECT_EQ(host.Export(path, request, 1), kExportException);
    EXPECT_EQ(Shown("CantSaveFile").size(), 1u);
    EXPECT_EQ(alerts.shown.size(), 1u);
    ASSERT_FALSE(alerts.shown.empty());
    EXPECT_NE(alerts.shown[0].find("Trip"), std::string::npos) << alerts.shown[0];
    EXPECT_TRUE(zone.fileErrors.empty());
    EXPECT_EQ(Read(folder / "Trip.mov"), "old movie");
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_FALSE(e.is_regular_file() && e.path().filename() != "Trip.mov") << e.path();

    // sysfs lets nobody, not even the administrator, make a file.
    alerts.shown.clear();
    const fileSpec refused("/sys/Boat.pdf", fileEncodingPOSIX);
    EXPECT_EQ(host.Export(refused, ExportRequest{kPopupPDF, 0, 0, 0}, 1), 0);
    EXPECT_EQ(zone.fileErrors, std::vector<int32_t>{kExportLocked});
    EXPECT_TRUE(alerts.shown.empty());
}

// The PICT entry writes a picture the readers know again.
TEST_F(Exporter, ThePictEntryWritesAPicture) {
    fileSpec path = show->GetFile();
    ExportRequest request;
    ASSERT_TRUE(Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::popup(3),
                        plat::NavStep::accept("Boat")},
                       &path, &request, 3));
    EXPECT_EQ(fs::path(path.path()), folder / "Boat.pict");
    EXPECT_EQ(host.Export(path, request, 0), 0);
    EXPECT_TRUE(zone.fileErrors.empty());
    EXPECT_GT(fs::file_size(path.path()), 512u);
}

} // namespace
