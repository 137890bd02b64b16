/*
 * Points the environment, main bundle and notice handling at a temporary home for each test, and
 * gives short builders for the plists the tests write. SetUp fixes the paths first, then the
 * environment and bundle, and only then drops cached preferences, defaults and folder scans, so
 * nothing read under an earlier home is reused. TearDown drops them again and takes back the
 * notice handler, which refers to the fixture.
 */
#pragma once
// What the library tests stand on: a home folder of the test's own (with
// its Pictures, Music, caches and preferences folders), a program bundle
// holding the test import panel's resources, and small builders of
// property-list values and library files.

#include "frameworks/albumport/LibraryIndex.h"
#include "frameworks/albumport/XUserDefaults.h"
#include "frameworks/albumport/iAppsHelper.h"
#include "frameworks/albumport/iAppsImportPanelDataProvider.h"

#include "platform/core/PropertyList.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/core/prefs/PreferencesDomain.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/display/SystemNotice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

namespace library_test {

namespace fs = std::filesystem;
using plat::Value;
using plat::ValueRef;

inline ValueRef str(const std::string& text) {
    return Value::string(std::string_view(text));
}
inline ValueRef num(int64_t n) {
    return Value::integer(n);
}
inline ValueRef flag(bool b) {
    return Value::boolean(b);
}
inline ValueRef dict(std::initializer_list<std::pair<const char*, ValueRef>> entries) {
    auto d = Value::dictionary();
    for (const auto& [key, value] : entries)
        d->set(key, value);
    return d;
}
inline ValueRef arr(std::initializer_list<ValueRef> items) {
    return Value::array(items);
}

inline void writePlist(const fs::path& path, const ValueRef& value,
                       plat::PropertyListFormat format = plat::PropertyListFormat::XML) {
    fs::create_directories(path.parent_path());
    // The value must not be null. A failed ASSERT leaves only this helper, and the calling test
    // runs on.
    ASSERT_EQ(plat::writePropertyListFile(*value, format, path), plat::kStatusOK) << path;
}

inline void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << text;
}

// A four-character code from a text of four characters.
inline uint32_t code(const std::string& text) {
    // Each character shifts the earlier ones up a byte, so "ABCD" gives 0x41424344. Longer text is
    // cut to four characters, and the uint8_t cast stops a negative char from filling the upper
    // bits.
    uint32_t out = 0;
    for (char c : text.substr(0, 4))
        out = (out << 8) | uint8_t(c);
    return out;
}

inline std::string utf8(const plat::StringRef& s) {
    return s ? s->utf8() : std::string("(none)");
}

// The names of a folder's subfolders, each followed by its own in parentheses.
inline std::string namesOf(iAppsFolder* folder) {
    // A folder with children A and D, where A holds B and C, gives "A(B C) D"; the folder's own
    // name is left out.
    std::string out;
    for (long i = 0; i < folder->numberOfSubfolders(); ++i) {
        iAppsFolder* child = folder->subfolderAtIndex(i);
        out += (out.empty() ? "" : " ") + utf8(child->displayName());
        if (child->numberOfSubfolders()) out += "(" + namesOf(child) + ")";
    }
    return out;
}

class LibraryFixture : public ::testing::Test {
  protected:
    plat::testing::TempFolder temp;
    fs::path home, pictures, music, caches, bundle;
    std::vector<plat::Notice> alerts;

    void SetUp() override {
        home = temp / "home";
        pictures = home / "Pictures";
        music = home / "Music";
        // Has to lie under the XDG_CACHE_HOME set below, where the indexer writes its library
        // files.
        caches = home / "cache/daubery";
        bundle = temp / "Test.app";
        // Only the home folder is made here; Pictures and Music exist once a test writes into
        // them.
        fs::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        // The test panel's resources, in a program bundle of the test's own.
        const fs::path fixtures = fs::path(DAUBERY_TEST_FIXTURES) / "TestImportPanel";
        fs::create_directories(bundle / "Contents/Resources/en.lproj");
        fs::copy_file(fixtures / "Info.plist", bundle / "Contents/Info.plist");
        for (const char* file : {"DefaultOptions.plist", "TestPanel.plist"})
            fs::copy_file(fixtures / file, bundle / "Contents/Resources" / file);
        fs::copy_file(fixtures / "InfoPlist.strings",
                      bundle / "Contents/Resources/en.lproj/InfoPlist.strings");
        plat::Bundle::setMainForTesting(bundle);
        plat::PreferencesDomain::forgetAll();
        XUserDefaults::standardUserDefaults().resetRegistrationDomain();
        LibraryIndex::forgetScans();
        // Notices are recorded for the test to inspect and get a default answer at once.
        plat::setNoticeAnswerer([this](const plat::Notice& notice) {
            alerts.push_back(notice);
            return plat::NoticeAnswer{};
        });
    }

    void TearDown() override {
        // The handler holds this fixture's address, so it must go before the fixture does.
        plat::setNoticeAnswerer(nullptr);
        plat::PreferencesDomain::forgetAll();
        XUserDefaults::standardUserDefaults().resetRegistrationDomain();
        LibraryIndex::forgetScans();
        plat::Bundle::setMainForTesting("");
    }

    // The shared domain's entry: URL texts under a key.
    void setRecent(const char* key, std::initializer_list<std::string> urls) {
        auto list = Value::array();
        // The list takes the texts as given, so callers pass URL strings such as urlOf() returns,
        // not plain paths.
        for (const std::string& url : urls)
            list->asArray()->push_back(str(url));
        auto domain = plat::PreferencesDomain::named(kiAppsPreferenceDomain);
        ASSERT_TRUE(domain);
        ASSERT_EQ(domain->setValue(key, list), plat::kStatusOK);
    }

    static std::string urlOf(const fs::path& path) {
        return plat::FileURL::fromPath(path.string())->string();
    }
};

} // namespace library_test
