// The media import job putting files on a page and into a library: a
// sound, a song package with and without its mixed-down sound, a file that
// cannot be read, the library item's name, a damaged library (Cancel keeps
// the page only, Continue moves it aside and makes a new one); the
// interaction messages around every import.
#include "media/import/RMediaImporter.h"

#include "documents/file/RIterator.h"
#include "documents/files/AiffWriter.h"
#include "documents/library/RLibrary.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RPageObject.h"
#include "documents/files/FileTypes.h"
#include "framework/global/globals.h"
#include "framework/text/tString.h"
#include "media/movie/RMovie.h"
#include "media/movie/RMovieLayer.h"
#include "platform/movie/MovieFileWriter.h"
#include "documents/tests/pages/SavingFixture.h"
#include "framework/global/NeighbourServices.h"
#include "framework/memory/memory.h"
#include "paintzone/PaintZoneServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace pagetest;
namespace fs = std::filesystem;

// The application's side: the page, the canvas and the messages told.
struct Zone : RPaintZoneServices {
    void TellApplication(RMessage& message) override { told.push_back(message.messageId); }
    RModule* GetCurrentModule() override { return nullptr; }
    RPage* GetCurrentPage() override { return page; }
    void SetCurrentPage(std::unique_ptr<RPage>) override {}
    std::unique_ptr<RPage> CreateUntitledPage() override { return nullptr; }
    uint16_t GetOffscreenPort() override { return 0; }
    dcRect GetCanvasRect() override { return {0, 0, 800, 600}; }
    void AddMainWindowListener(CListener*) override {}
    void RemoveMainWindowListener(CListener*) override {}
    int16_t ReportFileError(int32_t, int32_t) override { return 0; }
    RPage* page = nullptr;
    std::vector<uint32_t> told;
};

// Alerts answered with `answer`, their texts kept.
struct Alerts : RAlertService {
    int16_t RunAlert(const tString& text, int16_t, int32_t, const tString*, int16_t,
                     int16_t) override {
        shown.push_back(text.cfString() ? text.cfString()->utf8() : std::string());
        return answer;
    }
    int16_t answer = 1;
    std::vector<std::string> shown;
};

class Importer : public NewPageTest {
  protected:
    void SetUp() override {
        NewPageTest::SetUp();
        zone.page = page.get();
        previousZone = SetPaintZoneServices(&zone);
        previousAlerts = SetAlertService(&alerts);
        folder = fs::path(spec("").path()).parent_path() /
                 ("import-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        library = folder / "Sounds.qvk";
        previousLibrary = RMediaImporter::SetLibrarySource([this](uint32_t) {
            return fileSpec(library.c_str(), fileEncodingPOSIX);
        });
    }
    void TearDown() override {
        RMediaImporter::SetLibrarySource(previousLibrary);
        SetAlertService(previousAlerts);
        SetPaintZoneServices(previousZone);
        fs::remove_all(folder);
        NewPageTest::TearDown();
    }
    // A short tone as an AIFF file.
    fileSpec Tone(const fs::path& path) {
        std::vector<int16_t> samples;
        for (int i = 0; i < 4410; ++i)
            samples.push_back(int16_t(8000 * std::sin(i * 0.1)));
        const fileSpec file(path.c_str(), fileEncodingPOSIX);
        EXPECT_EQ(WriteAiffFile(file, samples, 1, 44100), 0);
        return file;
    }
    int Objects(uint32_t type) const {
        int n = 0;
        RIterator it;
        RPageObject* o = nullptr;
        while (data->GetNextObject(it, &o, type) && o)
            ++n;
        return n;
    }
    int Sounds() const { return Objects(kSoundObjectType); }
    // The library's item names.
    std::vector<std::string> Items() {
        std::vector<std::string> names;
        RLibrary lib(fileSpec(library.c_str(), fileEncodingPOSIX), fourCC("tWAV"), true, true);
        if (lib.ReadHeader() != 0) return names;
        RIterator it;
        int16_t id = 0, value = 0;
        while (lib.GetNextItem(it, &id, &value)) {
            memObject* title = nullptr;
            lib.ReadItemResource(nullptr, id, &title, kLibReadText);
            names.push_back(title ? std::string(static_cast<const char*>(memDerefHandle(title)),
                                                memGetHandleSize(title))
                                  : std::string());
            if (title) memFreeHandle(title);
        }
        return names;
    }
    bool Bracketed() const {
        return zone.told.size() >= 2 && zone.told.front() == kMsgImportBegins &&
               zone.told.back() == kMsgImportEnds;
    }

    Zone zone;
    Alerts alerts;
    RPaintZoneServices* previousZone = nullptr;
    RAlertService* previousAlerts = nullptr;
    RMediaImporter::LibrarySource previousLibrary;
    fs::path folder, library;
    RMediaImporter job{nullptr, 0};
};

TEST_F(Importer, ASoundGoesOnThePage) {
    const fileSpec tone = Tone(folder / "tone.aif");
    uint32_t type = fourCC("AIFF");
    EXPECT_EQ(job.ImportFile(tone, &type, 7, 0, page.get(), 1), 0);
    EXPECT_EQ(Sounds(), 1);
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_TRUE(Bracketed());
    EXPECT_TRUE(Items().empty());
}

// A song package is its mixed-down sound; without one nothing comes in.
TEST_F(Importer, ASongPackageBringsItsMixedDownSound) {
    const fs::path song = folder / "My Song.band";
    fs::create_directories(song / "Output");
    uint32_t type = fourCC("band");
    const fileSpec package(song.c_str(), fileEncodingPOSIX);
    EXPECT_NE(job.ImportFile(package, &type, 7, 0, page.get(), 1), 0);
    EXPECT_EQ(Sounds(), 0);
    EXPECT_EQ(alerts.shown.size(), 1u);
    EXPECT_TRUE(Bracketed());
    Tone(song / "Output/Output.aif");
    zone.told.clear();
    EXPECT_EQ(job.ImportFile(package, &type, 7, 0, page.get(), 1), 0);
    EXPECT_EQ(type, fourCC("AIFC"));
    EXPECT_EQ(Sounds(), 1);
    EXPECT_TRUE(Bracketed());
}

TEST_F(Importer, AFileThatCannotBeReadIsReportedAndNothingComesIn) {
    const fs::path junk = folder / "noise.wav";
    std::ofstream(junk) << "not a sound at all";
    uint32_t type = fourCC("WAVE");
    EXPECT_NE(job.ImportFile(fileSpec(junk.c_str(), fileEncodingPOSIX), &type, 7, 1, page.get(), 1),
              0);
    EXPECT_EQ(Sounds(), 0);
    EXPECT_EQ(alerts.shown.size(), 1u);
    EXPECT_TRUE(Bracketed());
    EXPECT_TRUE(Items().empty());
}

// The library item is named after the song's name when a music library
// gave one, else after the file without its last extension.
TEST_F(Importer, TheLibraryItemIsNamedAfterTheSongOrTheFile) {
    const fileSpec tone = Tone(folder / "a.b.aif");
    uint32_t type = fourCC("AIFF");
    EXPECT_EQ(job.ImportFile(tone, &type, 7, 1, page.get(), 1), 0);
    EXPECT_EQ(job.ImportFile(tone, &type, 7, 1, page.get(), 1, "Morning Song"), 0);
    EXPECT_EQ(Items(), (std::vector<std::string>{"a.b", "Morning Song"}));
    EXPECT_EQ(Sounds(), 2);
    EXPECT_TRUE(alerts.shown.empty());
}

// A damaged library: Cancel brings the sound onto the page only; Continue
// keeps the damaged file aside, makes a new library and adds it to both.
TEST_F(Importer, ADamagedLibraryIsKeptAsideOnlyWhenTheChildGoesOn) {
    std::ofstream(library) << "this is no library";
    const fileSpec tone = Tone(folder / "tone.aif");
    uint32_t type = fourCC("AIFF");
    alerts.answer = 1; // Cancel
    EXPECT_EQ(job.ImportFile(tone, &type, 7, 1, page.get(), 1), 0);
    EXPECT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(Sounds(), 1);
    EXPECT_FALSE(fs::exists(folder / "Sounds.qvk.damaged"));
    alerts.answer = 16; // Continue
    EXPECT_EQ(job.ImportFile(tone, &type, 7, 1, page.get(), 1), 0);
    EXPECT_EQ(alerts.shown.size(), 2u);
    EXPECT_EQ(Sounds(), 2);
    std::ifstream aside(folder / "Sounds.qvk.damaged");
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "this is no library");
    EXPECT_EQ(Items(), std::vector<std::string>{"tone"});
}

// Movies of both forms come in centred on the canvas at their clamped size
// (64 x 48 raised to 64 x 56); a file that is no movie is reported with
// the memory text and brings nothing; without a page nothing happens and
// nothing is said.
TEST_F(Importer, MoviesOfEitherFormComeInAndAFileThatIsNoneIsReported) {
    const auto movie = [&](const char* name, plat::MovieFileForm form) {
        const fs::path path = folder / name;
        plat::MovieFileSettings settings;
        settings.width = 64;
        settings.height = 48;
        settings.form = form;
        std::unique_ptr<plat::MovieFileWriter> writer;
        EXPECT_EQ(plat::MovieFileWriter::create(path.string(), settings, &writer), plat::kStatusOK);
        plat::SurfaceRef picture = plat::Surface::create(64, 48, 32);
        EXPECT_TRUE(writer && picture);
        if (writer && picture) {
            EXPECT_EQ(writer->addPicture(*picture, 0, 600), plat::kStatusOK);
            EXPECT_EQ(writer->finish({}), plat::kStatusOK);
        }
        return fileSpec(path.c_str(), fileEncodingPOSIX);
    };
    // The program's movie layer plays the page's movies.
    RMovie manager{0, {0, 0, 800, 600}};
    RMovieLayer layer(&manager);
    RPageMovieLayer* previousLayer = SetPageMovieLayer(&layer);
    // A job made now takes the canvas's rectangle.
    RMediaImporter movies(nullptr, 0);
    const fileSpec mp4 = movie("clip.mp4", plat::MovieFileForm::mp4);
    const fileSpec mov = movie("clip.mov", plat::MovieFileForm::mov);
    const fs::path junkPath = folder / "junk.mp4";
    std::ofstream(junkPath) << "no movie at all";
    const fileSpec junk(junkPath.c_str(), fileEncodingPOSIX);
    tString memory;
    GetLocalizedString(memory, "FileStrings", "PictureFullMemErr");
    const std::string memoryText = memory.cfString() ? memory.cfString()->utf8() : "?";
    const struct {
        const char* name;
        const fileSpec& file;
        uint32_t type;
        bool onAPage;
        int movies;
        std::vector<std::string> shown; // up to the texts' first placeholder
    } cases[] = {
        {"an MP4 movie", mp4, fourCC("mpg4"), true, 1, {}},
        {"a QuickTime movie", mov, fourCC("MooV"), true, 1, {}},
        {"no movie", junk, fourCC("mpg4"), true, 0, {memoryText}},
        {"no page", mp4, fourCC("mpg4"), false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The type is the one detection gives the file.
        EXPECT_EQ(GetFileTypeCode(c.file), c.type);
        alerts.shown.clear();
        zone.told.clear();
        zone.page = c.onAPage ? page.get() : nullptr;
        const int before = Objects(kMoviePageObjectType);
        uint32_t type = c.type;
        RPageObject* placed = nullptr;
        EXPECT_EQ(movies.ImportFile(c.file, &type, 7, 0, nullptr, 1, {}, &placed), 0);
        EXPECT_EQ(Objects(kMoviePageObjectType) - before, c.movies);
        EXPECT_EQ(placed != nullptr, c.movies == 1);
        if (placed) {
            const dcRect r = placed->GetBounds();
            EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}),
                      std::vector<int>({368, 272, 432, 328}));
        }
        EXPECT_EQ(alerts.shown.size(), c.shown.size());
        for (size_t i = 0; i < std::min(c.shown.size(), alerts.shown.size()); ++i) {
            const std::string fixed = c.shown[i].substr(0, c.shown[i].find_first_of("$%^"));
            EXPECT_EQ(alerts.shown[i].substr(0, fixed.size()), fixed);
        }
        EXPECT_TRUE(Bracketed());
    }
    // The page's movies go with the layer that plays them.
    zone.page = nullptr;
    data = nullptr;
    page.reset();
    SetPageMovieLayer(previousLayer);
}

} // namespace
