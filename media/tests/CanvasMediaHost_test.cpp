// The canvas's media host: the export save panel's popup choosing the
// format and the name's extension, the destination kept and a change made
// to it by someone else answered before anything is written; the import
// dialog listing the files of its kind; what is not here yet answering
// with its status.
#include "media/CanvasMediaHost.h"
#include "media/PictureExport.h"

#include "documents/pictures/PictureFiles.h"
#include "documents/tests/pages/SavingFixture.h"
#include "framework/global/NeighbourServices.h"
#include "paintzone/PaintZoneServices.h"
#include "platform/navigation/ScriptedNav.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace pagetest;
namespace fs = std::filesystem;

struct PageZone : RPaintZoneServices {
    void TellApplication(RMessage&) override {}
    RModule* GetCurrentModule() override { return nullptr; }
    RPage* GetCurrentPage() override { return page; }
    void SetCurrentPage(std::unique_ptr<RPage>) override {}
    std::unique_ptr<RPage> CreateUntitledPage() override { return nullptr; }
    uint16_t GetOffscreenPort() override { return 0; }
    dcRect GetCanvasRect() override { return GetAppCanvasRect(); }
    void AddMainWindowListener(CListener*) override {}
    void RemoveMainWindowListener(CListener*) override {}
    int16_t ReportFileError(int32_t code, int32_t) override {
        fileErrors.push_back(code);
        return 0;
    }
    RPage* page = nullptr;
    std::vector<int32_t> fileErrors;
};

struct Alerts : RAlertService {
    int16_t RunAlert(const tString& text, int16_t, int32_t, const tString*, int16_t,
                     int16_t) override {
        shown.push_back(text.cfString() ? text.cfString()->utf8() : std::string());
        return 1;
    }
    std::vector<std::string> shown;
};

class MediaHost : public NewPageTest {
  protected:
    void SetUp() override {
        NewPageTest::SetUp();
        zone.page = page.get();
        previousZone = SetPaintZoneServices(&zone);
        previousAlerts = SetAlertService(&alerts);
        plat::setNavService(nav);
        // A folder of this process's: cases run at once in other processes.
        folder = fs::path(spec("").path()).parent_path() /
                 ("exports-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        plat::setNavService(nullptr);
        SetAlertService(previousAlerts);
        SetPaintZoneServices(previousZone);
        NewPageTest::TearDown();
    }
    bool Choose(std::vector<plat::NavStep> steps, fileSpec* path, ExportRequest* request) {
        nav->push(std::move(steps));
        return host.ChooseDestination(path, request, 17);
    }

    CanvasMediaHost host;
    PageZone zone;
    Alerts alerts;
    RPaintZoneServices* previousZone = nullptr;
    RAlertService* previousAlerts = nullptr;
    std::shared_ptr<plat::ScriptedNavService> nav = std::make_shared<plat::ScriptedNavService>();
    fs::path folder;
};

TEST(ExportExtension, TheEntrysExtensionReplacesTheNamesOwn) {
    const struct {
        const char* name;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"Boat", "jpg", "Boat.jpg"},       {"Boat.jpg", "bmp", "Boat.bmp"},
        {"Boat.JPG", "jpg", "Boat.JPG"},   {"Boat.jpeg", "jpg", "Boat.jpeg"},
        {"Boat.tiff", "tif", "Boat.tiff"}, {"my.boat.png", "pdf", "my.boat.pdf"},
        {".hidden", "tif", ".hidden.tif"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithExportExtension(c.name, c.extension), c.expected) << c.name;
}

TEST_F(MediaHost, ThePopupChoosesTheFormatAndTheExtension) {
    const struct {
        uint32_t entry;
        uint32_t format;
        const char* name;
    } cases[] = {{0, kPopupJPEG, "Boat.jpg"},
                 {1, kPopupTIFF, "Boat.tif"},
                 {2, kPopupBMP, "Boat.bmp"},
                 {3, kPopupPDF, "Boat.pdf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fileSpec path(spec("Boat.dbx"));
        ExportRequest request;
        std::vector<plat::NavStep> steps = {plat::NavStep::goTo(folder.string())};
        if (c.entry != 0) steps.push_back(plat::NavStep::popup(c.entry));
        steps.push_back(plat::NavStep::accept("Boat"));
        ASSERT_TRUE(Choose(steps, &path, &request));
        EXPECT_EQ(request.format, c.format);
        EXPECT_EQ(fs::path(path.path()), folder / c.name);
    }
    const plat::NavRecord& shown = *nav->records().back();
    EXPECT_EQ(shown.options.popupItems, (std::vector<std::string>{"JPEG", "TIFF", "BMP", "PDF"}));
    EXPECT_EQ(shown.options.saveFileName, "Boat.jpg");
    EXPECT_NE(shown.options.windowTitle.find("Daubery"), std::string::npos);
}

TEST_F(MediaHost, ACancelledPanelExportsNothing) {
    fileSpec path(spec("Boat.dbx"));
    ExportRequest request;
    EXPECT_FALSE(Choose({plat::NavStep::cancel()}, &path, &request));
    EXPECT_EQ(fs::path(path.path()).filename(), "Boat.dbx");
}

TEST_F(MediaHost, AFileChangedAfterThePanelIsAnsweredBeforeItIsWritten) {
    fileSpec path(spec("Boat.dbx"));
    ExportRequest request;
    ASSERT_TRUE(Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::popup(2),
                        plat::NavStep::accept("Boat.bmp")},
                       &path, &request));
    ASSERT_EQ(host.Export(path, request, 0), 0);
    const auto written = fs::file_size(path.path());
    EXPECT_GT(written, 0u);

    // Chosen again, then written by someone else before the export.
    ASSERT_TRUE(Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::popup(2),
                        plat::NavStep::accept("Boat.bmp")},
                       &path, &request));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    std::ofstream(path.path()) << "someone else's";
    EXPECT_EQ(host.Export(path, request, 0), kExportChangedOutside);
    EXPECT_EQ(fs::file_size(path.path()), std::string("someone else's").size());

    // A file that appeared after the panel is someone else's too.
    fs::path fresh = folder / "Fresh.bmp";
    fileSpec freshPath(fresh.c_str(), fileEncodingPOSIX);
    ASSERT_TRUE(Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::popup(2),
                        plat::NavStep::accept("Fresh.bmp")},
                       &freshPath, &request));
    std::ofstream(fresh) << "x";
    EXPECT_EQ(host.Export(freshPath, request, 0), kExportChangedOutside);
    EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(MediaHost, AnExportThatFailsTellsTheChildAndAsksNothingMore) {
    fileSpec path(spec("Boat.dbx"));
    ExportRequest request;
    ASSERT_TRUE(Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::accept("Boat.jpg")},
                       &path, &request));
    // The folder went while the panel was closing.
    fs::remove_all(folder);
    const int16_t result = host.Export(path, request, 0);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(alerts.shown.size(), 1u);
    tString text;
    GetLocalizedString(text, "FileStrings", "CantExportFile_NoAccess");
    EXPECT_EQ(alerts.shown[0], text.cfString()->utf8());
}

TEST_F(MediaHost, TheImportDialogListsTheFilesOfItsKind) {
    for (const char* name : {"sun.png", "sea.JPG", "song.wav", "film.mov", "notes.txt"})
        std::ofstream(folder / name) << "x";
    const struct {
        int16_t kind;
        std::vector<std::string> listed;
    } cases[] = {{5, {"sea.JPG", "sun.png"}}, {7, {"film.mov"}}, {8, {"song.wav"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        nav->push({plat::NavStep::goTo(folder.string()), plat::NavStep::select({c.listed[0]}),
                   plat::NavStep::accept()});
        fileSpec chosen;
        uint32_t type = 1;
        int16_t mode = 0, box = 1;
        ASSERT_TRUE(host.ChooseFile(&chosen, &type, 115, &mode, c.kind, nullptr, &box));
        EXPECT_EQ(fs::path(chosen.path()), folder / c.listed[0]);
        EXPECT_EQ(box, 0);
        // Without placement buttons the picture keeps its own size.
        EXPECT_EQ(mode, kPictureCenter);
        const plat::NavRecord& shown = *nav->records().back();
        std::vector<std::string> listed;
        for (const std::string& n : shown.listed)
            if (n != "exports") listed.push_back(n);
        std::vector<std::string> tail(listed.end() - long(std::min(listed.size(), c.listed.size())),
                                      listed.end());
        EXPECT_EQ(tail, c.listed);
    }
    nav->push({plat::NavStep::cancel()});
    fileSpec none;
    EXPECT_FALSE(host.ChooseFile(&none, nullptr, 115, nullptr, 5, nullptr, nullptr));
}

TEST_F(MediaHost, WhatIsNotHereYetAnswersWithItsStatus) {
    fileSpec file;
    int16_t box = 0, as = 0, placement = 0;
    EXPECT_THROW(host.ImportFile(file, 0, 0, 0), RMediaStatus);
    EXPECT_THROW(host.ImportFromMusicLibrary(&file, &box), RMediaStatus);
    EXPECT_THROW(host.ImportFromPhotoLibrary(&file, &box, &as, &placement), RMediaStatus);
    EXPECT_EQ(host.ExportToIMovie(&file), kVideoEditorMissing);
    EXPECT_FALSE(host.RunWindow("RVideoRecordingWindowController"));
    EXPECT_EQ(alerts.shown.size(), 1u);
}

} // namespace
