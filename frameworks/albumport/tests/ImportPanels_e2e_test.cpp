// One import as the program makes it, headless: the test import panel
// loaded by dlopen from the PlugIns folder through the framework's
// functions, made by its class name, set up, run (its scripted window ends
// with OK) and read back, with a Pictures and Music tree in a home folder
// of the test's own. The options come back and are in the user's defaults
// file.

#include "frameworks/albumport/LibraryIndex.h"
#include "frameworks/albumport/XUserDefaults.h"
#include "frameworks/albumport/iAppsImport.h"
#include "frameworks/albumport/iAppsImportPanelBase.h"

#include "platform/core/PropertyList.h"
#include "platform/core/prefs/PreferencesDomain.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

void writeSong(const fs::path& path, const char* title) {
    fs::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(file);
    sf_set_string(file, SF_STR_TITLE, title);
    std::vector<short> samples(4000, 0);
    sf_writef_short(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
}

TEST(ImportPanels, ASongIsImportedThroughAPanelLoadedFromItsBundle) {
    plat::testing::TempFolder temp;
    const fs::path home = temp / "home";
    writeSong(home / "Music/Animals/duck.wav", "Duck Song");
    fs::create_directories(home / "Pictures");
    std::ofstream(home / "Pictures/sun.png") << "x";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    plat::PreferencesDomain::forgetAll();

    // A copy outside the program's PlugIns folder is not loaded.
    const fs::path elsewhere = temp / "PlugIns";
    fs::create_directories(elsewhere);
    fs::copy(fs::path(DAUBERY_TEST_PLUGINS) / "TestImportPanel.importPanel",
             elsewhere / "TestImportPanel.importPanel", fs::copy_options::recursive);
    EXPECT_EQ(iAppsImportLoadImportPanelsFromURL(plat::FileURL::fromPath(elsewhere, true)), noErr);
    EXPECT_FALSE(iAppsPanelRegistry::shared().find("TestImportPanel"));

    // Once per process, and again loading nothing new; a bundle without
    // code is skipped.
    CFURLRef plugIns = plat::FileURL::fromPath(DAUBERY_TEST_PLUGINS, true);
    fs::create_directories(fs::path(DAUBERY_TEST_PLUGINS) / "Empty.importPanel/Contents");
    ASSERT_EQ(iAppsImportLoadImportPanelsFromURL(plugIns), noErr);
    const iAppsPanelClass* loaded = iAppsPanelRegistry::shared().find("TestImportPanel");
    ASSERT_TRUE(loaded);
    ASSERT_EQ(iAppsImportLoadImportPanelsFromURL(plugIns), noErr);
    EXPECT_EQ(iAppsPanelRegistry::shared().find("TestImportPanel"), loaded);
    EXPECT_EQ(iAppsImportLoadImportPanelsFromURL(plat::FileURL::fromPath("/nowhere", true)), noErr);

    const CFStringRef name = plat::makeString("TestImportPanel");
    ASSERT_TRUE(iAppsImportSourceApplicationPresents(name));
    ASSERT_TRUE(iAppsImportPanelIsThereITunesRecentDatabases());
    iAppsImportPanelRef panel = iAppsImportPanelNew(name);
    ASSERT_TRUE(panel);
    EXPECT_EQ(iAppsImportPanelClassName(panel)->utf8(), "TestImportPanel");
    ASSERT_EQ(iAppsImportPanelSetAllowsMultipleSelection(panel, 0), noErr);
    ASSERT_EQ(iAppsImportPanelSetCanChooseDirectories(panel, 0), noErr);
    ASSERT_EQ(iAppsImportPanelSetCanChooseFiles(panel, 1), noErr);
    auto kept = plat::Value::dictionary();
    kept->set("Volume", plat::Value::integer(75));
    ASSERT_EQ(iAppsImportPanelSetOptions(panel, kept), noErr);

    auto types = plat::Value::array({plat::Value::string("wav"), plat::Value::string("ogg")});
    ASSERT_EQ(iAppsImportPanelRunModalForTypes(panel, types), 1);
    CFURLArrayRef urls = iAppsImportPanelCopyURLs(panel);
    ASSERT_TRUE(urls);
    ASSERT_FALSE(urls->empty());
    EXPECT_EQ(fs::path(urls->front()->path()),
              fs::path(home / "Music/Animals/duck.wav").lexically_normal());
    CFDictionaryRef options = iAppsImportPanelOptions(panel);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->get("Volume")->asInteger(), 75);
    EXPECT_EQ(options->get("FadeIn")->asBoolean(), true);
    ASSERT_TRUE(options->get("kSelectedFileInfoKey"));
    EXPECT_EQ(options->get("kSelectedFileInfoKey")->get("Name")->asUTF8(), "Duck Song");
    EXPECT_EQ(iAppsImportPanelDispose(panel), noErr);

    // The options are in the preferences file on disk.
    auto domain = plat::PreferencesDomain::application();
    ASSERT_TRUE(domain && domain->filePath());
    auto read = plat::readPropertyListFile(*domain->filePath());
    ASSERT_TRUE(read.value);
    auto stored = read.value->get("TestImportPanelOptions");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get("Volume")->asInteger(), 75);
    EXPECT_EQ(stored->get("kSelectedFileInfoKey")->get("Name")->asUTF8(), "Duck Song");
    fs::remove_all(fs::path(DAUBERY_TEST_PLUGINS) / "Empty.importPanel");
}

} // namespace
