/*
 * Checks string lookup against small table files written to a temporary folder, and language order
 * against set environment variables. Each fixture test writes its `.lproj` folders first and then
 * builds a StringTables over them, since tables are kept once read.
 */
#include "platform/core/strings/StringTables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class StringTablesTest : public ::testing::Test {
  protected:
    // The test name keeps the folders of different tests apart, and clearing the folder first
    // removes what an aborted run left behind.
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("strings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Writes `body` as it stands, so a test can store a broken file. The temporary stream closes
    // at the end of its statement, before a lookup reads the file.
    void write(const std::string& language, const std::string& table, const std::string& body) {
        fs::create_directories(root_ / (language + ".lproj"));
        std::ofstream(root_ / (language + ".lproj") / (table + ".strings")) << body;
    }
    static std::string plist(const std::string& entries) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
               entries + "</dict></plist>\n";
    }

    fs::path root_;
};

TEST_F(StringTablesTest, LooksUpByLanguageInOrder) {
    write("fr", "Localizable", plist("<key>Hardware.Busy</key><string>Occupé</string>"));
    write("en", "Localizable",
          plist("<key>Hardware.Busy</key><string>Busy</string>"
                "<key>Hardware.Only</key><string>Only in English</string>"
                "<key>Number</key><integer>3</integer>"));
    // "fr_FR" has no folder and is passed over. "Hardware.Only" is missing from "fr" and so comes
    // from "en".
    plat::StringTables tables(root_, {"fr_FR", "fr", "en"});
    EXPECT_EQ(tables.lookup("Localizable", "Hardware.Busy"), "Occupé");
    EXPECT_EQ(tables.lookup("Localizable", "Hardware.Only"), "Only in English");
    // Values that are not strings and missing keys answer nothing.
    EXPECT_EQ(tables.lookup("Localizable", "Number"), std::nullopt);
    EXPECT_EQ(tables.lookup("Localizable", "Hardware.Missing"), std::nullopt);
    EXPECT_EQ(tables.lookup("Other", "Hardware.Busy"), std::nullopt);
}

TEST_F(StringTablesTest, BrokenFilesAndPathNamesCountAsMissing) {
    write("en", "Localizable", "<plist><dict><key>A</key>");
    write("en", "Good", plist("<key>A</key><string>a</string>"));
    plat::StringTables tables(root_, {"en"});
    EXPECT_EQ(tables.lookup("Localizable", "A"), std::nullopt);
    // Joined to the resources folder this would reach the Good table, so an empty answer shows
    // that the name itself was refused.
    EXPECT_EQ(tables.lookup("../en.lproj/Good", "A"), std::nullopt);
    EXPECT_EQ(tables.lookup("..", "A"), std::nullopt);
    EXPECT_EQ(tables.lookup("Good", "A"), "a");
}

TEST(PreferredLanguages, FromTheEnvironment) {
    struct Case {
        const char* language;
        const char* lang;
        std::vector<std::string> expected;
    };
    // "../../etc" is cut at its first dot, which leaves an empty name and so just "en".
    const Case cases[] = {
        {"", "pt_BR.UTF-8", {"pt_BR", "pt", "en"}},
        {"de:fr_CA", "pt_BR.UTF-8", {"de", "fr_CA", "fr", "pt_BR", "pt", "en"}},
        {"", "C", {"en"}},
        {"", "../../etc", {"en"}},
        {"", "en_GB@euro", {"en_GB", "en"}},
    };
    for (const Case& c : cases) {
        setenv("LANGUAGE", c.language, 1);
        // Both variables rank before LANG and would hide the value under test.
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(plat::preferredLanguages(), c.expected) << c.language << " " << c.lang;
    }
    unsetenv("LANGUAGE");
}

} // namespace
