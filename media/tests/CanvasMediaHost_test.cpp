// The canvas's media host: the export save panel's popup choosing the
// format and the name's extension, its boxes and what each export kind
// remembers of them, the destination kept and a change made to it by
// someone else answered before anything is written; the import dialog
// listing the files of its kind and the backgrounds' library box; what is
// not here yet answering with its status.
#include "media/CanvasMediaHost.h"
#include "media/tests/MediaHostFixture.h"
#include "platform/movie/Movie.h"
#include "media/PictureExport.h"
#include "media/import/MediaImportTypes.h"
#include "media/import/RMediaImporter.h"

#include "documents/DocumentServices.h"
#include "documents/file/RIterator.h"
#include "documents/files/AiffWriter.h"
#include "documents/library/RLibrary.h"
#include "documents/folders/OpenDialogStuff.h"
#include "documents/pictures/PictureFiles.h"
#include "documents/tests/pages/SavingFixture.h"
#include "framework/global/NeighbourServices.h"
#include "paintzone/PaintZoneServices.h"
#include "platform/image/ImageFormat.h"
#include "vdriver/audioObj.h"
#include "platform/navigation/ScriptedNav.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace pagetest;
namespace fs = std::filesystem;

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
        int entry; // -1: the popup untouched
        uint32_t format;
        const char* name;
    } cases[] = {{-1, kPopupJPEG, "Boat.jpg"},
                 {0, kPopupBMP, "Boat.bmp"},
                 {2, kPopupPDF, "Boat.pdf"},
                 {3, kPopupPICT, "Boat.pict"},
                 {4, kPopupTIFF, "Boat.tif"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Forget(2);
        fileSpec path(spec("Boat.dbx"));
        ExportRequest request;
        std::vector<plat::NavStep> steps = {plat::NavStep::goTo(folder.string())};
        if (c.entry >= 0) steps.push_back(plat::NavStep::popup(uint32_t(c.entry)));
        steps.push_back(plat::NavStep::accept("Boat"));
        ASSERT_TRUE(Choose(steps, &path, &request));
        EXPECT_EQ(request.format, c.format);
        EXPECT_EQ(fs::path(path.path()), folder / c.name);
    }
    const plat::NavRecord& shown = *nav->records().back();
    EXPECT_EQ(shown.options.popupItems, (std::vector<std::string>{"BMP", "JPEG", "PDF", "PICT", "TIFF", "Movie"}));
    // A new user's panel starts on JPEG.
    EXPECT_EQ(shown.options.popupChoice, 1u);
    EXPECT_EQ(shown.options.saveFileName, "Boat.jpg");
    EXPECT_EQ(shown.controlLists, std::vector<int16_t>{kExportPanelItems});
    EXPECT_NE(shown.options.windowTitle.find("Daubery"), std::string::npos);
}

// An accepted panel leaves its entry and boxes for the kind's next one; a
// cancelled one, a fixed format and another kind leave them alone.
TEST_F(MediaHost, TheKindRemembersTheEntryAndTheBoxesOfAnAcceptedPanel) {
    fileSpec path(spec("Boat.dbx"));
    ExportRequest request;
    ASSERT_TRUE(Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::popup(0),
                        Press(kExportOptionBox), plat::NavStep::accept("Boat.bmp")},
                       &path, &request));
    EXPECT_EQ(request.format, kPopupBMP);
    EXPECT_EQ(request.option, 1);
    EXPECT_EQ(Control(kExportOptionBox).value, 1);

    const auto startsOn = [&](int16_t kind, ExportRequest preset, uint32_t entry, const char* name,
                              int16_t option) {
        ExportRequest again = preset;
        fileSpec there(spec("Boat.dbx"));
        ASSERT_TRUE(Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::accept(name)},
                           &there, &again, kind));
        const plat::NavRecord& shown = *nav->records().back();
        EXPECT_EQ(shown.options.popupChoice, entry) << name;
        EXPECT_EQ(shown.options.saveFileName, name);
        EXPECT_EQ(again.option, option) << name;
        EXPECT_EQ(Control(kExportOptionBox).value, option) << name;
    };
    startsOn(17, {}, 0, "Boat.bmp", 1);

    // Cancelled after another choice: the next panel still starts on BMP.
    ASSERT_FALSE(Choose({plat::NavStep::popup(3), Press(kExportOptionBox), plat::NavStep::cancel()},
                        &path, &request));
    startsOn(17, {}, 0, "Boat.bmp", 1);
    // The caller's fixed format is where the panel starts, and is not
    // remembered.
    startsOn(17, {kPopupTIFF, 0, 1, 0}, 4, "Boat.tif", 0);
    startsOn(17, {}, 0, "Boat.bmp", 1);
    // The other picture export kind has its own memory.
    startsOn(3, {}, 1, "Boat.jpg", 0);
    // A remembered entry the popup does not have counts as none.
    OpenDialogStuff::ForKind(2)->formatChoice = 6;
    startsOn(17, {}, 1, "Boat.jpg", 0);
}

// The small-movie box cannot be used for a picture: it stays clear,
// whatever was remembered or pressed; the option box and its label toggle.
TEST_F(MediaHost, OnlyTheOptionBoxCanBeUsedForAPicture) {
    OpenDialogStuff::ForKind(2)->exportBytes[1] = 1;
    fileSpec path(spec("Boat.dbx"));
    ExportRequest request;
    ASSERT_TRUE(
        Choose({plat::NavStep::goTo(folder.string()), Press(kExportSmallBox),
                Press(kExportSmallLabel), Press(kExportOptionLabel), plat::NavStep::accept("Boat")},
               &path, &request));
    EXPECT_EQ(request.small, 0);
    EXPECT_EQ(request.option, 1);
    EXPECT_FALSE(Control(kExportSmallBox).enabled);
    EXPECT_FALSE(Control(kExportSmallLabel).enabled);
    EXPECT_EQ(Control(kExportSmallBox).value, 0);
    EXPECT_TRUE(Control(kExportOptionBox).enabled);
    EXPECT_EQ(Control(kExportOptionBox).value, 1);
    EXPECT_FALSE(Control(kExportOptionLabel).text.empty());
    EXPECT_FALSE(Control(kExportSmallLabel).text.empty());
    // The box that could not be used keeps what was remembered for it.
    EXPECT_EQ(OpenDialogStuff::ForKind(2)->exportBytes[1], 1);
}

// A format the picture popup does not offer, fixed by the caller: the
// child is told and no panel opens.
TEST_F(MediaHost, AFixedFormatThePopupLacksIsRefusedBeforeAnyPanel) {
    fileSpec path(spec("Boat.dbx"));
    ExportRequest request{kFormatSlideShowMovie, 1, 1, 0};
    const size_t panels = nav->records().size();
    EXPECT_FALSE(Choose({plat::NavStep::accept("Boat")}, &path, &request, 3));
    EXPECT_EQ(nav->records().size(), panels);
    ASSERT_EQ(alerts.shown.size(), 1u);
    tString text;
    GetLocalizedString(text, "ImportExport", "MediaWindowMissing");
    EXPECT_EQ(alerts.shown[0], text.cfString()->utf8());
}

// The popup's movie: the small box can be used, and the page is written
// as a small MPEG-4 movie the movie reader reads back.
TEST_F(MediaHost, TheMovieEntryWritesThePageAsAMovie) {
    fileSpec path(spec("Boat.dbx"));
    ExportRequest request;
    ASSERT_TRUE(Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::popup(5),
                        Press(kExportSmallBox), plat::NavStep::accept("Boat")},
                       &path, &request));
    EXPECT_EQ(request.format, kFormatPageMovie);
    EXPECT_EQ(request.small, 1);
    EXPECT_TRUE(Control(kExportSmallBox).enabled);
    EXPECT_EQ(fs::path(path.path()), folder / "Boat.mov");
    ASSERT_EQ(host.Export(path, request, 0), 0);
    EXPECT_TRUE(alerts.shown.empty());
    std::unique_ptr<plat::Movie> movie;
    ASSERT_EQ(plat::Movie::openRange(path.path(), 0, fs::file_size(path.path()), {}, &movie), 0);
    EXPECT_EQ(movie->width(), 320);
    EXPECT_EQ(movie->height(), 240);
    EXPECT_NEAR(double(movie->durationMs()), 5000.0, 70.0);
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
    ASSERT_TRUE(Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::popup(0),
                        plat::NavStep::accept("Boat.bmp")},
                       &path, &request));
    ASSERT_EQ(host.Export(path, request, 0), 0);
    const auto written = fs::file_size(path.path());
    EXPECT_GT(written, 0u);

    // Chosen again, then written by someone else before the export.
    ASSERT_TRUE(Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::popup(0),
                        plat::NavStep::accept("Boat.bmp")},
                       &path, &request));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    std::ofstream(path.path()) << "someone else's";
    EXPECT_EQ(host.Export(path, request, 0), kExportChangedOutside);
    EXPECT_EQ(fs::file_size(path.path()), std::string("someone else's").size());

    // A file that appeared after the panel is someone else's too.
    fs::path fresh = folder / "Fresh.bmp";
    fileSpec freshPath(fresh.c_str(), fileEncodingPOSIX);
    ASSERT_TRUE(Choose({plat::NavStep::goTo(folder.string()), plat::NavStep::popup(0),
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
    EXPECT_EQ(zone.fileErrors, std::vector<int32_t>{int32_t(fourCC("EPnP"))});
}

TEST_F(MediaHost, TheImportDialogListsTheFilesOfItsKind) {
    for (const char* name :
         {"sun.png", "sea.JPG", "song.wav", "tune.aifc", "film.mov", "clip.mp4", "notes.txt"})
        std::ofstream(folder / name) << "x";
    const struct {
        int16_t dialogKind, folderKind;
        uint32_t menuItem; // the type menu's item chosen, 0: all types
        std::vector<std::string> listed;
        uint32_t type;
    } cases[] = {
        {115, 5, 0, {"sea.JPG", "sun.png"}, fourCC("JPEG")},
        {111, 6, 0, {"sea.JPG", "sun.png"}, fourCC("JPEG")},
        // PNG is the type menu's eighth entry (after "ALL" and "-").
        {111, 6, 7, {"sun.png"}, fourCC("PNGf")},
        {112, 8, 0, {"song.wav", "tune.aifc"}, fourCC("WAVE")},
        // "AIFF" in the menu also lists AIFC files.
        {112, 8, 2, {"tune.aifc"}, fourCC("AIFC")},
        // Movies are chosen in the open panel.
        {113, 7, 0, {"clip.mp4", "film.mov"}, fourCC("mpg4")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialogKind);
        std::vector<plat::NavStep> steps = {plat::NavStep::goTo(folder.string())};
        if (c.menuItem) steps.push_back(plat::NavStep::popup(c.menuItem));
        steps.push_back(plat::NavStep::select({c.listed[0]}));
        steps.push_back(plat::NavStep::accept());
        nav->push(std::move(steps));
        fileSpec chosen;
        uint32_t type = 1;
        int16_t mode = 0, box = 1;
        ASSERT_TRUE(host.ChooseFile(&chosen, &type, c.dialogKind, &mode, c.folderKind, nullptr,
                                    &box));
        EXPECT_EQ(fs::path(chosen.path()), folder / c.listed[0]);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(box, 0);
        // No placement remembered: the picture keeps its own size.
        EXPECT_EQ(mode, kPictureCenter);
        const plat::NavRecord& shown = *nav->records().back();
        std::vector<std::string> listed;
        for (const std::string& n : shown.listed)
            if (n != "exports" && n.find('-') == std::string::npos) listed.push_back(n);
        std::vector<std::string> tail(listed.end() - long(std::min(listed.size(), c.listed.size())),
                                      listed.end());
        EXPECT_EQ(tail, c.listed);
    }
    nav->push({plat::NavStep::cancel()});
    fileSpec none;
    EXPECT_FALSE(host.ChooseFile(&none, nullptr, 115, nullptr, 5, nullptr, nullptr));
}

// The pictures' and backgrounds' dialogs have the preview column: the
// library box (only the backgrounds' can be used), remembered once a file
// is chosen; the placement buttons, remembered by the kind; the preview
// box and the file's lines.
TEST_F(MediaHost, ThePictureDialogsKeepTheirBoxesAndPlacement) {
    std::ofstream(folder / "sun.png") << "x";
    int16_t mode = 0;
    const auto choose = [&](int16_t kind, std::vector<plat::NavStep> presses, bool accept) {
        std::vector<plat::NavStep> steps = {plat::NavStep::goTo(folder.string()),
                                            plat::NavStep::select({"sun.png"})};
        steps.insert(steps.end(), presses.begin(), presses.end());
        steps.push_back(accept ? plat::NavStep::accept() : plat::NavStep::cancel());
        nav->push(std::move(steps));
        fileSpec chosen;
        int16_t box = -1;
        host.ChooseFile(&chosen, nullptr, kind == 5 ? 115 : 111, &mode, kind, nullptr, &box);
        return box;
    };
    EXPECT_EQ(choose(5, {}, true), 0);
    EXPECT_EQ(nav->records().back()->controlLists, std::vector<int16_t>{143});
    EXPECT_EQ(choose(5, {Press(kLibraryBoxItem)}, true), 1);
    // Remembered for the next time; a cancelled dialog leaves it as it was.
    EXPECT_EQ(choose(5, {}, true), 1);
    EXPECT_EQ(Control(kLibraryBoxItem).value, 1);
    choose(5, {Press(kLibraryBoxItem)}, false);
    EXPECT_EQ(choose(5, {}, true), 1);
    // The pictures' dialog cannot keep one.
    EXPECT_EQ(choose(6, {Press(kLibraryBoxItem)}, true), 0);
    EXPECT_FALSE(Control(kLibraryBoxItem).enabled);

    // The second placement button makes it fit; the kind remembers it.
    choose(6, {Press(kFirstPlacementItem + 1)}, true);
    EXPECT_EQ(mode, kPictureFit);
    EXPECT_EQ(Control(kFirstPlacementItem + 1).value, 1);
    EXPECT_EQ(Control(kFirstPlacementItem + 2).value, 0);
    mode = 0;
    choose(6, {}, true);
    EXPECT_EQ(mode, kPictureFit);
    EXPECT_EQ(Control(kFirstPlacementItem + 1).value, 1);
    OpenDialogStuff::ForKind(6)->fileTypeChoice = kPictureCenter;

    // The preview box is remembered with an accepted dialog.
    const uint8_t before = OpenDialogStuff::ForKind(6)->firstOption;
    choose(6, {Press(kPreviewBoxItem)}, true);
    EXPECT_NE(OpenDialogStuff::ForKind(6)->firstOption, before);
    EXPECT_EQ(Control(kPreviewBoxItem).value, OpenDialogStuff::ForKind(6)->firstOption);
    OpenDialogStuff::ForKind(6)->firstOption = before;
}

// The sound layer asked for the files a preview plays; it makes none.
struct PreviewSounds : AudioObjectServices {
    audioObject* newFromMemory(memObject*, int16_t, const int32_t*) override { return nullptr; }
    audioObject* newFromResource(resObject, int32_t, int16_t, const int32_t*) override {
        return nullptr;
    }
    audioObject* newFromFile(const char* path, int16_t, const int32_t*) override {
        asked.push_back(fs::path(path).filename().string());
        return nullptr;
    }
    uint16_t getState(audioObject*) override { return 0; }
    int32_t open(audioObject*, int32_t) override { return 0; }
    int32_t setPosition(audioObject*, uint32_t) override { return 0; }
    int32_t play(audioObject*, audioCompletion, void*) override { return 0; }
    int32_t stop(audioObject*) override { return 0; }
    int32_t close(audioObject*) override { return 0; }
    int32_t dispose(audioObject*) override { return 0; }
    void setVolume(audioObject*, int32_t) override {}
    audioPlayer* getPlayer(audioObject*) override { return nullptr; }
    int32_t playerSetPosition(audioPlayer*, const int32_t*) override { return 0; }
    bool deviceIsHogged() override { return false; }
    const char* deviceHogName() override { return ""; }
    std::vector<std::string> asked;
};

// A selected sound is played with the preview box on, and not with it
// off; the box pressed on plays the selection at once.
TEST_F(MediaHost, TheSoundsDialogPlaysWhatIsPickedOnlyWithThePreviewBoxOn) {
    std::ofstream(folder / "song.wav") << "x";
    PreviewSounds sounds;
    AudioObjectServices* previous = audioSetServices(&sounds);
    OpenDialogStuff* kind = OpenDialogStuff::ForKind(8);
    const uint8_t was = kind->firstOption;
    const auto pick = [&](std::vector<plat::NavStep> presses) {
        std::vector<plat::NavStep> steps = {plat::NavStep::goTo(folder.string()),
                                            plat::NavStep::select({"song.wav"})};
        steps.insert(steps.end(), presses.begin(), presses.end());
        steps.push_back(plat::NavStep::cancel());
        nav->push(std::move(steps));
        fileSpec chosen;
        host.ChooseFile(&chosen, nullptr, 112, nullptr, 8, nullptr, nullptr);
    };
    kind->firstOption = 0;
    pick({});
    EXPECT_TRUE(sounds.asked.empty());
    pick({Press(kPreviewBoxItem)});
    EXPECT_EQ(sounds.asked, std::vector<std::string>{"song.wav"});
    kind->firstOption = 1;
    pick({});
    EXPECT_EQ(sounds.asked.size(), 2u);
    kind->firstOption = was;
    audioSetServices(previous);
}

// A selected file's lines under the preview: its kind, size and dates.
TEST_F(MediaHost, TheSelectionShowsItsKindSizeAndDates) {
    std::ofstream(folder / "song.wav") << std::string(2048, 'x');
    RMediaImporter job(nullptr, 0);
    const bool was = RMediaImporter::PreviewOn();
    RMediaImporter::SetPreviewOn(false);
    job.UpdatePreview((folder / "song.wav").string(), 184, 204);
    const MediaPreview& preview = job.Preview();
    EXPECT_EQ(preview.type, fourCC("WAVE"));
    ASSERT_EQ(preview.lines.size(), 4u);
    EXPECT_NE(preview.lines[1].find("2 KB"), std::string::npos) << preview.lines[1];
    EXPECT_FALSE(preview.picture);
    // With the box on a sound shows its notes; a folder shows nothing.
    RMediaImporter::SetPreviewOn(true);
    job.UpdatePreview((folder / "song.wav").string(), 184, 204);
    ASSERT_TRUE(job.Preview().picture);
    const dcRect area = RMediaImporter::PreviewArea(184, 204);
    const plat::Surface& notes = *job.Preview().picture;
    size_t coloured = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            coloured += notes.colorOf(notes.pixel(x, y)) != plat::RGB{0xFF, 0xFF, 0xFF};
    EXPECT_GT(coloured, 200u);
    job.UpdatePreview(folder.string(), 184, 204);
    EXPECT_TRUE(job.Preview().lines.empty());
    EXPECT_FALSE(job.Preview().picture);
    RMediaImporter::SetPreviewOn(was);
}

// The preview box shows the picture in the preview area; off, the area
// stays empty.
TEST_F(MediaHost, APictureIsPreviewedOnlyWithThePreviewBoxOn) {
    auto surface = plat::Surface::create(64, 48, 32);
    ASSERT_TRUE(surface);
    const uint32_t blue = surface->valueOf({0, 0, 0xFF});
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            surface->setPixel(x, y, blue);
    std::vector<uint8_t> png;
    ASSERT_EQ(plat::encodeImage(*surface, plat::ImageKind::Png, 90, &png), 0);
    const fs::path file = folder / "blue.png";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                std::streamsize(png.size()));
    RMediaImporter job(nullptr, 0);
    const bool was = RMediaImporter::PreviewOn();
    RMediaImporter::SetPreviewOn(false);
    job.UpdatePreview(file.string(), 184, 204);
    EXPECT_FALSE(job.Preview().picture);
    RMediaImporter::SetPreviewOn(true);
    job.UpdatePreview(file.string(), 184, 204);
    ASSERT_TRUE(job.Preview().picture);
    const dcRect area = RMediaImporter::PreviewArea(184, 204);
    const plat::Surface& drawn = *job.Preview().picture;
    EXPECT_EQ(drawn.pixel((area.left + area.right) / 2, (area.top + area.bottom) / 2), blue);
    RMediaImporter::SetPreviewOn(was);
}

// A saved picture is previewed by its whole picture; a slide show that
// cannot be read shows none.
TEST_F(MediaHost, TheProgramsOwnDocumentsArePreviewed) {
    const fs::path picture = folder / "My Picture.dbx";
    ASSERT_EQ(page->SaveAs(fileSpec(picture.c_str(), fileEncodingPOSIX), 0, false), 0);
    const fs::path show = folder / "My Show.dbp";
    std::ofstream(show) << "no slides here";
    RMediaImporter job(nullptr, 0);
    const bool was = RMediaImporter::PreviewOn();
    RMediaImporter::SetPreviewOn(true);
    job.UpdatePreview(picture.string(), 184, 208);
    EXPECT_EQ(job.Preview().type, GetPictureFileType());
    EXPECT_TRUE(job.Preview().picture);
    job.UpdatePreview(show.string(), 184, 208);
    EXPECT_FALSE(job.Preview().picture);
    RMediaImporter::SetPreviewOn(was);
}

// A slide show is previewed by the first slide, in slide order, whose
// picture can be opened; the show's file is left as it was.
TEST_F(MediaHost, AShowIsPreviewedByItsFirstSlideThatIsThere) {
    const fs::path picture = folder / "Sun.dbx";
    ASSERT_EQ(page->SaveAs(fileSpec(picture.c_str(), fileEncodingPOSIX), 0, false), 0);
    const fs::path junk = folder / "Junk.dbx";
    std::ofstream(junk) << "no picture here";
    const std::string missing = (folder / "Gone.dbx").string();
    const struct {
        const char* name;
        std::vector<std::pair<int, std::string>> pages; // as the file lists them
        bool previewed;
    } cases[] = {
        {"the first picture missing", {{1, missing}, {2, picture.string()}}, true},
        {"listed out of order", {{3, picture.string()}, {2, missing}}, true},
        {"the first picture unreadable", {{1, junk.string()}, {2, picture.string()}}, true},
        {"every picture missing", {{1, missing}, {2, (folder / "Gone2.dbx").string()}}, false},
        {"no slides", {}, false},
    };
    const bool was = RMediaImporter::PreviewOn();
    RMediaImporter::SetPreviewOn(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int highest = 0;
        std::string text = "[Pages]\r";
        for (const auto& [n, path] : c.pages)
            highest = std::max(highest, n);
        text += "Page_highnumber=" + std::to_string(highest) + "\r";
        for (const auto& [n, path] : c.pages)
            text += "Page" + std::to_string(n) + "=" + path + "\r";
        text += "[SlideShow]\rBackgroundColor=0\r";
        const fs::path show = folder / (std::string(c.name) + ".dbp");
        std::ofstream(show, std::ios::binary) << text;
        RMediaImporter job(nullptr, 0);
        job.UpdatePreview(show.string(), 184, 208);
        EXPECT_EQ(job.Preview().type, GetProjectFileType());
        EXPECT_EQ(bool(job.Preview().picture), c.previewed);
        std::ifstream in(show, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    }
    RMediaImporter::SetPreviewOn(was);
}

// The Idea Machine's dialog opens only on its folder, there under its own
// name.
TEST_F(MediaHost, TheIdeaMachineDialogNeedsItsFolder) {
    OpenDialogStuff* ideas = OpenDialogStuff::ForKind(OpenDialogStuff::kIdeaMachineKind);
    fileSpec kept;
    ideas->GetFolder(&kept);
    const fs::path other = folder / "Not the Ideas";
    fs::create_directories(other);
    ideas->SetFolder(fileSpec(other.c_str(), fileEncodingPOSIX));
    RMediaImporter job(nullptr, 0);
    const size_t dialogs = nav->records().size();
    const size_t shown = alerts.shown.size();
    fileSpec chosen;
    int32_t placement = 0;
    EXPECT_FALSE(job.ChooseFile(&chosen, nullptr, kDialogIdeaMachine, &placement, 4, nullptr,
                                nullptr));
    EXPECT_EQ(nav->records().size(), dialogs);
    EXPECT_EQ(alerts.shown.size(), shown + 1);
    if (kept.isValid()) ideas->SetFolder(kept);
}

// The dialogs that open the program's documents get a preview column; the
// song's dialog says what of a song comes in.
TEST_F(MediaHost, DocumentDialogsPreviewAndTheSongDialogExplains) {
    const struct {
        int32_t dialogKind, folderKind;
        std::vector<int16_t> lists;
    } cases[] = {
        {kDialogOpenPicture, 2, {kDocumentDialogItems}},
        {kDialogOpenProject, 3, {kDocumentDialogItems}},
        {kDialogImportSong, 9, {kSoundDialogItems}},
        {kDialogAddFlash, 10, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialogKind);
        nav->push({plat::NavStep::cancel()});
        RMediaImporter job(nullptr, 0);
        fileSpec chosen;
        EXPECT_FALSE(job.ChooseFile(&chosen, nullptr, c.dialogKind, nullptr, c.folderKind, nullptr,
                                    nullptr));
        const plat::NavRecord& shown = *nav->records().back();
        EXPECT_EQ(shown.controlLists, c.lists);
        // The scripted dialogs number their first custom control 1000.
        const auto banner = shown.controls.find(int16_t(1000 + kPlacementLabelItem));
        tString text;
        GetLocalizedString(text, "NavigationStrings", "importGarageBandSoundDlgBannerMessage");
        if (c.dialogKind == kDialogImportSong) {
            ASSERT_NE(banner, shown.controls.end());
            EXPECT_EQ(banner->second.text, text.cfString()->utf8());
        } else {
            EXPECT_TRUE(banner == shown.controls.end() || banner->second.text.empty());
        }
    }
}

// A chosen item that is no file is refused with the file error 'PFnA'.
TEST_F(MediaHost, AChoiceThatIsNoFileIsRefused) {
    fs::create_directories(folder / "pics");
    nav->push({plat::NavStep::goTo(folder.string()), plat::NavStep::select({"pics"}),
               plat::NavStep::accept()});
    fileSpec chosen;
    EXPECT_FALSE(host.ChooseFile(&chosen, nullptr, 111, nullptr, 6, nullptr, nullptr));
    EXPECT_EQ(zone.fileErrors, std::vector<int32_t>{int32_t(fourCC("PFnA"))});
}

TEST_F(MediaHost, WhatIsNotHereYetAnswersWithItsStatus) {
    fileSpec file;
    int16_t box = 0, as = 0, placement = 0;
    EXPECT_THROW(host.ImportFromMusicLibrary(&file, &box), RMediaStatus);
    EXPECT_THROW(host.ImportFromPhotoLibrary(&file, &box, &as, &placement), RMediaStatus);
    EXPECT_EQ(host.ExportToIMovie(&file), kVideoEditorMissing);
    EXPECT_FALSE(host.RunWindow("RVideoRecordingWindowController"));
    EXPECT_EQ(alerts.shown.size(), 1u);
}

// A song the music library gave is kept in the library under the name its
// options carry; without one, under the file's name less its ending.
TEST_F(MediaHost, ASongFromTheMusicLibraryIsKeptUnderItsName) {
    const fs::path library = folder / "Sounds.qvk";
    const RMediaImporter::LibrarySource previous = RMediaImporter::SetLibrarySource(
        [&](uint32_t) { return fileSpec(library.c_str(), fileEncodingPOSIX); });
    std::vector<int16_t> samples;
    for (int i = 0; i < 2205; ++i)
        samples.push_back(int16_t(8000 * std::sin(i * 0.1)));
    const fs::path tonePath = folder / "duck.tune.aif";
    const fileSpec tone(tonePath.c_str(), fileEncodingPOSIX);
    ASSERT_EQ(WriteAiffFile(tone, samples, 1, 44100), 0);
    const auto info = [](plat::Dictionary entries) {
        return plat::Value::dictionary(
            {{"kSelectedFileInfoKey", plat::Value::dictionary(std::move(entries))}});
    };
    const struct {
        plat::ValueRef options;
        const char* kept;
    } cases[] = {
        {info({{"Name", plat::Value::string(std::string_view("Duck Song"))}}), "Duck Song"},
        {info({{"Name", plat::Value::string(std::string_view("Canci\xc3\xb3n"))}}),
         "Canci\xc3\xb3n"},
        {info({{"Artist", plat::Value::string(std::string_view("Ducks"))}}), "duck.tune"},
        {info({{"Name", plat::Value::integer(7)}}), "duck.tune"},
        {plat::Value::dictionary({{"kIsSoundLoopedKey", plat::Value::boolean(true)}}),
         "duck.tune"},
        {nullptr, "duck.tune"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        fs::remove(library);
        host.ImportSong(tone, fourCC("AIFF"), kPictureCenter, 1, c.options);
        RLibrary lib(fileSpec(library.c_str(), fileEncodingPOSIX), fourCC("tWAV"), true, true);
        ASSERT_EQ(lib.ReadHeader(), 0);
        RIterator it;
        int16_t id = 0, value = 0;
        ASSERT_TRUE(lib.GetNextItem(it, &id, &value));
        memObject* title = nullptr;
        lib.ReadItemResource(nullptr, id, &title, kLibReadText);
        ASSERT_TRUE(title);
        EXPECT_EQ(std::string(static_cast<const char*>(memDerefHandle(title)),
                              memGetHandleSize(title)),
                  c.kept);
        memFreeHandle(title);
        EXPECT_FALSE(lib.GetNextItem(it, &id, &value));
    }
    EXPECT_TRUE(alerts.shown.empty());
    RMediaImporter::SetLibrarySource(previous);
}

} // namespace
