// The library panels' entry: the panels loaded once and a failed load
// tried again; a missing panel or library answered before any panel is
// made; the easel's size and the photo panel's results as the panel hands
// them over.
#include "media/library/ImportPanels.h"

#include "paintzone/canvas/RCanvasMedia.h"

#include "documents/files/FileMediaServices.h"
#include "framework/files/FileException.h"
#include "frameworks/albumport/iAppsHelper.h"
#include "frameworks/albumport/iAppsImportPanelBase.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Pictorion {
namespace {

struct CountingLoader {
    CountingLoader() {
        previous = SetPanelLoader([this](const std::string& folder) {
            ++calls;
            this->folder = folder;
            return answer;
        });
    }
    ~CountingLoader() { SetPanelLoader(previous); }
    int calls = 0;
    int32_t answer = 0;
    std::string folder;
    PanelLoader previous;
};

TEST(ImportPanels, LoadOnceAndTryAFailedLoadAgain) {
    CountingLoader loader;
    loader.answer = -43;
    EXPECT_EQ(LoadImportPanels(), -43);
    EXPECT_EQ(LoadImportPanels(), -43);
    EXPECT_EQ(loader.calls, 2);
    EXPECT_TRUE(loader.folder.ends_with("/Contents/Resources/PlugIns")) << loader.folder;
    loader.answer = 0;
    EXPECT_EQ(LoadImportPanels(), 0);
    EXPECT_EQ(LoadImportPanels(), 0);
    EXPECT_EQ(loader.calls, 3);
}

// No panel registered under the names: "not installed", for photos and
// for both music variants; a failed load answers false without a word.
TEST(ImportPanels, APanelNotInstalledIsThrownBeforeAnyRun) {
    CountingLoader loader;
    fileSpec file;
    int16_t add = 0, as = 0, how = 0;
    const auto code = [](auto run) {
        try {
            run();
        } catch (const RMediaStatus& status) {
            return status.code;
        }
        return int32_t(0);
    };
    EXPECT_EQ(code([&] { ImportFromPhotoLibrary(&file, &add, &as, &how); }),
              kLibraryAppNotInstalled);
    EXPECT_EQ(code([&] { ImportFromMusicLibrary(&file, &add); }), kLibraryAppNotInstalled);
    EXPECT_EQ(code([&] { ImportFromMusicLibrary(&file, &add, nullptr, true); }),
              kLibraryAppNotInstalled);
    EXPECT_EQ(code([&] { ImportFromMusicLibrary(nullptr, &add); }), kLibraryMissingArgument);
    CountingLoader failing;
    failing.answer = -43;
    EXPECT_FALSE(ImportFromMusicLibrary(&file, &add));
}

// The panels are there, but the libraries were never opened (an empty
// home): each entry throws its "no library" code before any panel is made.
TEST(ImportPanels, NoRecentLibraryIsThrownBeforeAnyPanel) {
    CountingLoader loader;
    plat::testing::TempFolder home;
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", home.path().c_str(), 1);
    int made = 0;
    for (const char* name : {kPhotoPanelClass, kMusicPanelClass, kBuilderMusicPanelClass})
        iAppsPanelRegistry::shared().add({name,
                                          [&made]() -> iAppsImportPanelBase* {
                                              ++made;
                                              return nullptr;
                                          },
                                          [] { return true; }});
    fileSpec file;
    int16_t add = 0, as = 0, how = 0;
    const struct {
        std::function<void()> run;
        int32_t thrown;
    } cases[] = {
        {[&] { ImportFromPhotoLibrary(&file, &add, &as, &how); }, kPhotoLibraryNoDatabase},
        {[&] { ImportFromMusicLibrary(&file, &add); }, kMusicLibraryNoDatabase},
        {[&] { ImportFromMusicLibrary(&file, &add, nullptr, true); }, kMusicLibraryNoDatabase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thrown);
        int32_t thrown = 0;
        try {
            c.run();
        } catch (const RMediaStatus& status) {
            thrown = status.code;
        }
        EXPECT_EQ(thrown, c.thrown);
    }
    EXPECT_EQ(made, 0);
    iAppsPanelRegistry::shared().clear();
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

// The music panel lists the files the sound layer reads, by type and by
// name ending; every file when the sound layer cannot tell.
TEST(ImportPanels, TheMusicPanelListsWhatTheSoundLayerReads) {
    struct Sounds : RFileMediaServices {
        std::vector<uint32_t> GetSupportedFileTypes() override {
            if (fails) throw CAException(-50);
            return types;
        }
        std::vector<uint32_t> types;
        bool fails = false;
    } sounds;
    RFileMediaServices* previous = SetFileMediaServices(&sounds);
    const struct {
        std::vector<uint32_t> types;
        bool fails;
        std::vector<std::string> listed;
    } cases[] = {
        {{fourCC("WAVE"), fourCC("AIFF")}, false, {"'WAVE'", "wav", "'AIFF'", "aif", "aiff"}},
        // AAC only once the sound layer has its reader.
        {{fourCC("WAVE"), fourCC("M4A ")}, false, {"'WAVE'", "wav", "'M4A '", "m4a", "aac"}},
        // Both MP3 codes share their ending.
        {{fourCC("Mp3 "), fourCC("MPG3")}, false, {"'Mp3 '", "mp3", "'MPG3'"}},
        // A type without a known ending is listed by its code alone.
        {{fourCC("QRVK")}, false, {"'QRVK'"}},
        {{}, false, {}},
        {{fourCC("WAVE")}, true, {}},
    };
    for (const auto& c : cases) {
        sounds.types = c.types;
        sounds.fails = c.fails;
        EXPECT_EQ(MusicPanelFileTypes(), c.listed);
    }
    SetFileMediaServices(previous);
}

TEST(ImportPanels, TheEaselSizeIsItsWidthThenItsHeight) {
    const std::array<uint8_t, 8> data = EaselSizeData({0, 0, 800, 600});
    float size[2];
    std::memcpy(size, data.data(), sizeof size);
    EXPECT_EQ(size[0], 800.0f);
    EXPECT_EQ(size[1], 600.0f);
}

TEST(ImportPanels, ThePhotoPanelsResults) {
    const auto options = [](bool add, int64_t as, bool withHow) {
        plat::Dictionary d{{kPhotoAddToLibraryKey, plat::Value::boolean(add)},
                           {kPhotoImportAsKey, plat::Value::integer(as)}};
        if (withHow) d[kPhotoImportHowKey] = plat::Value::integer(2);
        return plat::Value::dictionary(std::move(d));
    };
    int16_t add = -1, as = -1, how = -1;
    ASSERT_TRUE(ReadPhotoOptions(options(true, 2, true), &add, &as, &how));
    EXPECT_EQ(add, 1);
    EXPECT_EQ(as, 2);
    EXPECT_EQ(how, 2);
    // Brought in as an object: never kept in the library.
    ASSERT_TRUE(ReadPhotoOptions(options(true, 1, true), &add, &as, &how));
    EXPECT_EQ(add, 0);
    EXPECT_FALSE(ReadPhotoOptions(options(true, 2, false), &add, &as, &how));
    EXPECT_FALSE(ReadPhotoOptions(nullptr, &add, &as, &how));
}

// The "open the photos" answer shows the user's Pictures folder.
TEST(ImportPanels, OpeningALibraryShowsItsFolder) {
    const struct {
        bool (*open)();
        const char* folder;
    } cases[] = {{OpenPhotoLibrary, "Pictures"}, {OpenMusicLibrary, "Music"}};
    for (const auto& c : cases) {
        plat::testing::TempFolder home;
        std::filesystem::create_directories(home / c.folder);
        const char* oldHome = std::getenv("HOME");
        const std::string savedHome = oldHome ? oldHome : "";
        ::setenv("HOME", home.path().c_str(), 1);
        static std::vector<std::string> opened;
        opened.clear();
        const iApps::FolderOpener previous = iApps::setFolderOpener([](const std::string& path) {
            opened.push_back(path);
            return 0;
        });
        EXPECT_TRUE(c.open());
        iApps::setFolderOpener(previous);
        if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
        ASSERT_EQ(opened.size(), 1u) << c.folder;
        EXPECT_EQ(std::filesystem::path(opened[0]).lexically_normal(),
                  (home / c.folder).lexically_normal());
    }
}

} // namespace
} // namespace Pictorion
