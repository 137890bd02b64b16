// The applications helper: where the library files are found, the two
// folders standing for the applications, and the optional-string order.

#include "frameworks/albumport/tests/LibraryFixture.h"

#include <sys/stat.h>

namespace library_test {
namespace {

// Runs the recent-library lookups, the version and presence queries and the open calls against
// temporary folders. Tests write property lists, put their URL texts under a preference key with
// setRecent and read back what the lookups keep; others create or empty the music and pictures
// folders that stand in when no recent entry is usable. Alerts raised by a failed open gather in
// alerts, and a test that swaps the folder opener puts the old one back at its end.
class HelperTest : public LibraryFixture {
  protected:
    // A small XML property list at the path, and its URL text.
    std::string library(const fs::path& path) {
        writePlist(path, dict({{"Major Version", num(2)}}));
        return urlOf(path);
    }
};

TEST_F(HelperTest, TheFirstPhotoKeyThatYieldsAFileHidesTheSecond) {
    const std::string first = library(temp / "one/Photo Library.xml");
    const std::string second = library(temp / "two/Photo Library.xml");
    // Both keys name a usable file here, so a single result shows that the lookup stops at the
    // first key and does not join the two lists.
    setRecent("iPhotoRecentDatabases", {first});
    setRecent("iPhotoRecentDatabases1", {second});
    auto found = iAppsHelper::iPhotoRecentDatabases();
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0]->string(), first);

    // The second key counts once the first yields nothing usable.
    setRecent("iPhotoRecentDatabases", {urlOf(temp / "gone.xml"), "http://example.org/a.xml"});
    // One entry names a file that was never written and the other is no file URL, so both drop out
    // and the first key yields nothing.
    found = iAppsHelper::iPhotoRecentDatabases();
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0]->string(), second);
}

TEST_F(HelperTest, EntriesThatAreNoXMLPropertyListAreDroppedInOrder) {
    const std::string good = library(temp / "good.xml");
    // A sound property list, turned down for its binary form alone.
    writePlist(temp / "binary.plist", dict({{"Tracks", dict({})}}),
               plat::PropertyListFormat::Binary);
    // The dict and plist elements are never closed, so this does not parse.
    writeText(temp / "junk.xml", "<plist><dict><key>a</key>");
    // The lone byte e9 is Latin-1 and not valid UTF-8, which XML without an encoding declaration
    // is read as.
    writeText(temp / "latin1.xml", "<plist><string>caf\xe9</string></plist>");
    setRecent("iTunesRecentDatabases", {urlOf(temp / "binary.plist"), urlOf(temp / "junk.xml"),
                                        urlOf(temp / "latin1.xml"), good, good});
    auto found = iAppsHelper::iTunesRecentDatabases();
    ASSERT_TRUE(found);
    // Of five entries three drop out; the good one is listed twice and kept twice, so duplicates
    // are not merged.
    ASSERT_EQ(found->size(), 2u);
    EXPECT_EQ((*found)[0]->string(), good);
    EXPECT_EQ(number_of_iTunesRecentDatabases(), 2);

    // Only the binary one listed: the fallback finds no folder, no library.
    setRecent("iTunesRecentDatabases", {urlOf(temp / "binary.plist")});
    EXPECT_EQ(number_of_iTunesRecentDatabases(), 0);
}

TEST_F(HelperTest, WithoutTheFoldersNothingIsFoundPresentOrOpened) {
    EXPECT_EQ(number_of_iTunesRecentDatabases(), 0);
    EXPECT_EQ(number_of_iPhotoRecentDatabases(), 0);
    EXPECT_EQ(is_iTunesRecentDatabasesAccessWrite(), 0);
    EXPECT_EQ(iTunesApplicationVersion(), 0.0f);
    EXPECT_EQ(iPhotoApplicationVersion(), 0.0f);
    EXPECT_FALSE(iAppsHelper::iTunesApplicationVersionSupported());
    EXPECT_EQ(present_iTunesApplication(), 0);
    EXPECT_EQ(present_iPhotoApplication(), 0);

    // Static, so that a lambda without captures can still reach the counter.
    static int opened = 0;
    auto old = iApps::setFolderOpener([](const std::string&) { return ++opened, 0; });
    EXPECT_EQ(open_iTunesApplication(), 0);
    EXPECT_EQ(open_iPhotoApplication(), 0);
    iApps::setFolderOpener(old);
    // Without a folder the opener is not even called; each of the two open calls raises its own
    // alert instead.
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title, "There is no music here yet");
    EXPECT_EQ(alerts[0].defaultButton, "OK");
    EXPECT_EQ(alerts[0].level, plat::Notice::Level::Note);
    EXPECT_EQ(alerts[1].message,
              "There are no photos in your Pictures folder yet. Put some photos there, then try "
              "again!");
}

TEST_F(HelperTest, TheFoldersArePresentInTheIndexersVersionsAndOpen) {
    fs::create_directories(music);
    fs::create_directories(pictures);
    EXPECT_EQ(iTunesApplicationVersion(), 7.0f);
    EXPECT_EQ(iPhotoApplicationVersion(), 6.0f);
    EXPECT_TRUE(iAppsHelper::iPhotoApplicationVersionSupported());
    EXPECT_EQ(present_iTunesApplication(), 1);

    static std::string openedPath;
    auto old = iApps::setFolderOpener([](const std::string& path) { return openedPath = path, 0; });
    EXPECT_EQ(open_iPhotoApplication(), 1);
    // Both paths are normalised as text only, so a doubled separator or a dot does not make them
    // differ.
    EXPECT_EQ(fs::path(openedPath).lexically_normal(), pictures.lexically_normal());
    // An opener that fails ends in the alert.
    iApps::setFolderOpener([](const std::string&) { return -1; });
    EXPECT_EQ(open_iTunesApplication(), 0);
    iApps::setFolderOpener(old);
    EXPECT_EQ(alerts.size(), 1u);

    // A folder the user may not search is not present (root may search
    // anything, so this holds for other users only).
    if (::geteuid() != 0) {
        // Read permission without search permission lets the folder be listed but not entered, and
        // that already counts as not present.
        fs::permissions(music, fs::perms::owner_read);
        EXPECT_EQ(present_iTunesApplication(), 0);
        fs::permissions(music, fs::perms::owner_all);
    }
}

TEST_F(HelperTest, TheDefaultLocationIsIndexedBeforeItIsLookedAt) {
    writeText(music / "Tunes/hum.wav", "not really a sound");
    // Asking for the number is what writes the index into the caches folder. The file's content is
    // no real sound, yet it is counted.
    EXPECT_EQ(number_of_iTunesRecentDatabases(), 1);
    EXPECT_TRUE(fs::exists(caches / "Music Library.xml"));
    EXPECT_EQ(is_iTunesRecentDatabasesAccessWrite(), 1);
    EXPECT_EQ(number_of_iPhotoRecentDatabases(), 0);
    fs::remove(music / "Tunes/hum.wav");
    // With its last song gone the library is no longer counted and its index file is removed too,
    // so no stale library is left behind.
    EXPECT_EQ(number_of_iTunesRecentDatabases(), 0);
    EXPECT_FALSE(fs::exists(caches / "Music Library.xml"));
}

TEST(HelperVersions, TheLeadingNumberOfTheTextIsCompared) {
    struct Case {
        const char* text;
        float number;
        bool photoSupported;
    };
    // Reading stops at a second dot, so "7.6.1" gives 7.6, and an empty text gives 0. The photo
    // limit lies above 1.0 and no higher than 1.1.
    const Case cases[] = {
        {"1.1", 1.1f, true}, {"1.0.2", 1.0f, false}, {"7.6.1", 7.6f, true},
        {"", 0.0f, false},   {"6.0", 6.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const float number = iAppsHelper::versionNumber(c.text);
        EXPECT_FLOAT_EQ(number, c.number);
        EXPECT_EQ(number >= kiPhotoSupportedVersion, c.photoSupported);
    }
}

TEST(HelperStrings, MissingStringsOrderFirstAndTwoMissingAreEqual) {
    const CACFString none{nullptr};
    const CACFString a{plat::makeString("a")}, big{plat::makeString("B")};
    // A strict order may not place an item before itself, and this has to hold for the missing
    // string as well.
    EXPECT_FALSE(none < none);
    EXPECT_TRUE(none < a);
    EXPECT_FALSE(a < none);
    EXPECT_TRUE(big < a); // by code units: capitals first
    EXPECT_FALSE(a < big);
    EXPECT_FALSE(a < CACFString{plat::makeString("a")});
}

} // namespace
} // namespace library_test
